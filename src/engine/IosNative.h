#pragma once
// The native entry of the iOS application: one function that takes a
// function name and a parameter text and answers a text. The application's
// native side registers it at start-up; a build without that side has none,
// and every call then answers the empty text. Main thread only, like the
// platform calls that use it.
#include <functional>
#include <string>

namespace engine::IosNative {

using Entry = std::function<std::string(const std::string& funcName, const std::string& param)>;

// Replaces the entry; none removes it.
void RegisterEntry(Entry entry);
bool HasEntry();
// The entry's answer; the empty text when none is registered.
std::string Call(const std::string& funcName, const std::string& param);

}  // namespace engine::IosNative
