#pragma once
// The desktop side of the player: opening an address in the system browser,
// the clipboard and the device identifier. Main thread only.
#include <string>
#include <vector>

namespace engine {

namespace UrlOpener {
enum class Mode {
    Record,   // headless player and tests: record and log the address
    Desktop,  // also spawn the desktop's opener ("xdg-open") with the address as one argument
};
void SetMode(Mode mode);
// Opens an http or https address. Anything else (another scheme, spaces or
// control characters) is refused with a log line and false; the address
// never passes through a shell.
bool OpenURL(const std::string& url);
// The addresses opened so far, oldest first.
const std::vector<std::string>& Opened();
void Clear();
}  // namespace UrlOpener

namespace Clipboard {
// The clipboard's text, "" when there is none.
std::string GetText();
void SetText(const std::string& text);
}  // namespace Clipboard

namespace SystemInfo {
// A stable identifier of this device: 40 hexadecimal digits made once and
// kept in "device-id" in the writable folder.
std::string deviceUniqueIdentifier();
// Replaces it for this process (tests); "" returns to the stored one.
void OverrideDeviceUniqueIdentifier(const std::string& id);
}  // namespace SystemInfo

}  // namespace engine
