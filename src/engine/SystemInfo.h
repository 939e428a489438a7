#pragma once
// What the device is: the facts a native SDK is told at game start. The
// headless engine reads them from the host; it draws with no graphics
// device, so the graphics facts name the null device. (The device
// identifier is in engine/Desktop.h.)
#include <string>

namespace engine::SystemInfo {

// The machine's model name; "PC" when the host does not say.
std::string deviceModel();
// The graphics device and the kind of graphics interface in use.
std::string graphicsDeviceName();
std::string graphicsDeviceType();
// The processor's model name; "unknown" when the host does not say.
std::string processorType();
// The system memory in megabytes.
int systemMemorySize();
// The operating system with its release ("Linux 6.1.0-18-amd64").
std::string operatingSystem();

}  // namespace engine::SystemInfo
