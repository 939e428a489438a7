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
//
// Flush::Later leaves the flushes to the caller, who writes many files and
// then flushes the whole file system once (SyncFileSystem) before anything
// relies on them: one wait for the disk instead of two per file.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::FileSystem {

enum class Flush {
    Now,       // the file and its folder reach the disk before the call returns
    NameOnly,  // the bytes were flushed before (SyncFileSystem): only the rename is
    Later,     // renamed into place, not flushed: the caller flushes the file system
};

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
    // Flushes the file, renames it over its real name and flushes the folder
    // (as `flush` says).
    void Commit(Flush flush = Flush::Now);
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
void WriteFileAtomic(const std::string& path, std::string_view bytes, Flush flush = Flush::Now);
void WriteFileAtomic(const std::string& root, std::string_view relative, std::string_view bytes,
                     Flush flush = Flush::Now);

// Moves the finished file `from` (a file of the same file system) to
// `relative` under `root` by one rename, with the writer's checks on the
// target's way, then flushes the target's folder. IOException on failure,
// `from` then left where it was.
void MoveFileInto(const std::string& from, const std::string& root, std::string_view relative);

// Throws the writer's IOException when writing `relative` under `root`
// would go through a symbolic link (folders that do not exist yet pass).
void CheckWritablePath(const std::string& root, std::string_view relative);

// Many files under one root, reached as the writer reaches them: each folder
// on their ways is opened once, never through a link, and kept open while
// the batch lives (a bounded number at a time), so that a check or a move
// costs a look-up of the file's own name. Check and Move refuse what
// CheckWritablePath and MoveFileInto refuse, with their texts; nothing is
// flushed: the caller flushes the file system once after the batch.
class FileBatch {
public:
    explicit FileBatch(std::string root);
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // As CheckWritablePath(root, relative).
    void Check(std::string_view relative);
    // True when `relative` is a file (not a link); a link on its way is
    // refused as Check refuses it.
    bool IsFile(std::string_view relative);
    // As MoveFileInto(root + "/" + from, root, to), without the folder's
    // flush; `from` is reached without a link too.
    void Move(std::string_view from, std::string_view to);

private:
    // The folder of the first `count` parts (-1: missing and not created).
    int Folder(const std::vector<std::string>& parts, size_t count, bool create);
    void CloseAll() noexcept;

    std::string _root;
    std::unordered_map<std::string, int> _folders;  // by relative path ("" is the root); -1: missing
};

// Flushes every file written so far on the file system of `folder`;
// IOException when the file system reports that some of it failed to reach
// the disk.
void SyncFileSystem(const std::string& folder);

// Reads a whole file; throws IOException when it cannot.
std::string ReadFile(const std::string& path);

}  // namespace engine::FileSystem
