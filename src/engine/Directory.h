#pragma once
// Directories of the file system: existence, listing, creation, recursive
// deletion and file copying. Listings are sorted by name so that every walk
// over a folder happens in the same order on every machine. Failures throw
// IOException with the path and the system's reason.
#include <string>
#include <vector>

namespace engine::Directory {

bool Exists(const std::string& path);
bool FileExists(const std::string& path);
// Creates the directory and its missing parents; an existing one is fine.
void CreateDirectory(const std::string& path);
// Deletes the directory with everything in it; a missing one is fine.
void Delete(const std::string& path);
// Full paths of the direct subdirectories / files, sorted by name. Throws
// IOException when `path` is not a directory that can be listed.
std::vector<std::string> GetDirectories(const std::string& path);
std::vector<std::string> GetFiles(const std::string& path);
// Copies one file, overwriting an existing destination.
void CopyFile(const std::string& from, const std::string& to);
// The absolute, normalised form of `path` (no "." or ".." parts, symbolic
// links resolved where they exist).
std::string FullPath(const std::string& path);
// The last name of a path ("a/b/c.txt" -> "c.txt").
std::string FileName(const std::string& path);
// dir + "/" + name.
std::string Combine(const std::string& dir, const std::string& name);
// True when `inner` is `outer` or lies below it (both taken as full paths).
bool IsSameOrInside(const std::string& inner, const std::string& outer);

}  // namespace engine::Directory
