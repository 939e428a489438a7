#pragma once
// Paths under the writable and read-only roots, and the one atomic writer.
//
// Every path built from outside input goes through ConfinedPath, which
// refuses absolute names, ".." parts and empty names with an
// ArgumentException, so that nothing outside the root can be named.
//
// Writing never goes through a symbolic link. A file is written under a
// root (a folder the caller trusts: the writable folder, an extraction
// folder) and a relative name; each folder on the way below the root is
// opened without following links (created when missing), the file is
// written to a temporary name in its own folder, flushed to disk, and
// renamed over its real name, and the folder is flushed too. A link on the
// way, or at the name itself, is refused with an IOException naming it, and
// nothing is written. The forms without a root trust the file's folder and
// check only its last part.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::FileSystem {

// root + "/" + relative, after checking `relative`; "\\" counts as a separator.
std::string ConfinedPath(const std::string& root, std::string_view relative);
// True when `relative` would be accepted by ConfinedPath.
bool IsConfined(std::string_view relative);

// The streaming form of the atomic writer: Write as often as needed, then
// Commit. Until Commit the real name keeps its old content (or stays
// absent); a writer destroyed without Commit removes its temporary file.
// Throws IOException (and ArgumentException for an unconfined name).
class AtomicWriter {
public:
    // `relative` under `root`: every folder below the root is checked.
    AtomicWriter(const std::string& root, std::string_view relative);
    // A whole path: its folder is created when missing and trusted.
    explicit AtomicWriter(const std::string& path);
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    void Write(const void* data, size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes the file, renames it over its real name and flushes the folder.
    void Commit();
    // The real name being written.
    const std::string& path() const { return _path; }

private:
    void Open(const std::string& root, std::string_view relative);
    void Discard() noexcept;

    std::string _path;
    std::string _name;     // last part of the real name
    std::string _tmpName;  // in the same folder
    int _dirFd = -1;
    int _fd = -1;
    bool _committed = false;
};

// Writes a whole file atomically, as AtomicWriter does.
void WriteFileAtomic(const std::string& path, std::string_view bytes);
void WriteFileAtomic(const std::string& root, std::string_view relative, std::string_view bytes);

// Moves the finished file `from` (a file of the same file system) to
// `relative` under `root` by one rename, with the writer's checks on the
// target's way, then flushes the target's folder. IOException on failure,
// `from` then left where it was.
void MoveFileInto(const std::string& from, const std::string& root, std::string_view relative);

// Throws the writer's IOException when writing `relative` under `root`
// would go through a symbolic link (folders that do not exist yet pass).
void CheckWritablePath(const std::string& root, std::string_view relative);

// Flushes every file written so far on the file system of `folder`.
void SyncFileSystem(const std::string& folder);

// Reads a whole file; throws IOException when it cannot.
std::string ReadFile(const std::string& path);

}  // namespace engine::FileSystem
