/*
 * Wraps std::filesystem for callers that use plain strings. Listing, creation, deletion and
 * copying take the error_code overloads and hand a failure to Fail, which throws the engine's
 * IOException, while the two existence checks answer false instead. GetDirectories and GetFiles
 * are the two halves of List, and IsSameOrInside compares the results of FullPath.
 */
#include "engine/Directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Exceptions.h"

namespace fs = std::filesystem;

namespace engine::Directory {

namespace {

// The one translation of file-system error codes into the engine's exception.
[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::error_code& ec) {
    throw IOException(what + " '" + path + "': " + ec.message());
}

// Whatever is not a directory counts as a file, including an entry whose type cannot be read. A
// link to a directory counts as a directory, because is_directory follows links.
std::vector<std::string> List(const std::string& path, bool directories) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) Fail("Could not find a part of the path", path, std::make_error_code(std::errc::no_such_file_or_directory));
    std::vector<std::string> out;
    fs::directory_iterator it(path, ec), end;
    if (ec) Fail("Cannot list", path, ec);
    for (; it != end; it.increment(ec)) {
        if (ec) Fail("Cannot list", path, ec);
        std::error_code typeEc;
        bool isDir = it->is_directory(typeEc);
        if (isDir == directories) out.push_back(it->path().string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // is seen only here.
    if (ec) Fail("Cannot list", path, ec);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

void CreateDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error counts only if the directory is still absent, so one that another process made
    // meanwhile is accepted.
    if (ec && !Exists(path)) Fail("Cannot create the directory", path, ec);
}

void Delete(const std::string& path) {
    std::error_code ec;
    // A path that names a file also returns here, so only directories are ever removed.
    if (!Exists(path)) return;
    fs::remove_all(path, ec);
    if (ec) Fail("Cannot delete", path, ec);
}

std::vector<std::string> GetDirectories(const std::string& path) { return List(path, true); }
std::vector<std::string> GetFiles(const std::string& path) { return List(path, false); }

void CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    // Fail puts the quotes around `to`, which gives "Cannot copy 'a' to 'b': reason".
    if (ec) Fail("Cannot copy '" + from + "' to", to, ec);
}

std::string FullPath(const std::string& path) {
    std::error_code ec;
    // Resolves links in the part of the path that exists and normalises the rest as text; if that
    // fails, the whole path is normalised as text only.
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p = fs::absolute(path).lexically_normal();
    // Trailing slashes go so that "/a/b/" and "/a/b" compare equal; the length test keeps the root
    // "/" itself.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

std::string Combine(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
    std::string a = FullPath(inner), b = FullPath(outer);
    if (a == b) return true;
    // The root already ends in a slash, so the test below would look one character too far: for
    // "/x" it would find 'x'.
    if (b == "/") return true;
    // The slash test stops a shared prefix from matching: "/data/ab" starts with "/data/a", but
    // its character 7 is 'b', so it is not inside.
    return a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/';
}

}  // namespace engine::Directory
