#pragma once
// Paths under the writable and read-only roots. Every path built from
// outside input goes through ConfinedPath, which refuses absolute names, ".."
// parts and empty names with an ArgumentException, so that nothing outside
// the root can be named.
#include <string>
#include <string_view>

namespace engine::FileSystem {

// root + "/" + relative, after checking `relative`; "\\" counts as a separator.
std::string ConfinedPath(const std::string& root, std::string_view relative);
// True when `relative` would be accepted by ConfinedPath.
bool IsConfined(std::string_view relative);
// Writes a file atomically: temporary file, flush, rename. Creates the folder.
void WriteFileAtomic(const std::string& path, std::string_view bytes);
// Reads a whole file; throws IOException when it cannot.
std::string ReadFile(const std::string& path);

}  // namespace engine::FileSystem
