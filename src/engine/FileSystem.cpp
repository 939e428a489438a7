/*
 * Writes, moves, checks and reads files, and keeps names given relative to a root inside that
 * root. A relative name is first checked as text and split into parts; then its folders are opened
 * one after another, each from its parent's descriptor, and the last part is examined before a
 * file is put there. The atomic writer fills a temporary file beside the target and renames it on
 * commit. The batch walks the same way but keeps the opened folders in a map, so that later names
 * can reuse them.
 */
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Exceptions.h"

namespace engine::FileSystem {

// Judges the text alone and touches no file; links are dealt with when the folders are opened.
// "a/..b" passes, while "a/../b" is refused although it would stay inside.
bool IsConfined(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    if (relative.size() >= 2 && relative[1] == ':') return false;  // drive letters
    // System calls take C strings, so a zero byte would cut the name short and another file would
    // be reached.
    if (relative.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        std::string_view part = relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::string ConfinedPath(const std::string& root, std::string_view relative) {
    if (!IsConfined(relative))
        throw ArgumentException("path '" + std::string(relative) + "' is not inside its folder");
    std::string out = root;
    // An empty root gets no slash, which leaves the result relative to the current folder. "data"
    // and "data/" both turn "a/b" into "data/a/b".
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(relative);
    return out;
}

// ---- [SECTION] folders on the way ----

namespace {
std::string ErrnoText(int error) { return std::strerror(error); }

// The code is passed in because clean-up done before the throw can change errno.
[[noreturn]] void Fail(const std::string& path, int error) {
    throw IOException("cannot write " + path + ": " + ErrnoText(error));
}
[[noreturn]] void RefuseLink(const std::string& path) {
    throw IOException("refused to write through the symbolic link " + path);
}

// Owns one descriptor and closes it on every way out of a scope, exceptions included; -1 means it
// holds none.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        // The swap hands the old descriptor to the right-hand temporary, whose destructor closes
        // it once the assignment is done.
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// The parts of a confined relative name ("\\" counts as a separator; empty
// and "." parts name no folder).
std::vector<std::string> Parts(std::string_view relative) {
    if (!IsConfined(relative))
        throw ArgumentException("path '" + std::string(relative) + "' is not inside its folder");
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = relative.find_first_of("/\\", start);
        std::string part(relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // "a//./b/c.txt" gives "a", "b" and "c.txt". No ".." can turn up here, since IsConfined
        // has refused it.
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Callers use parts.back() and parts.size() - 1 unchecked, so the list must never be empty;
    // "./" ends here.
    if (parts.empty()) throw ArgumentException("path '" + std::string(relative) + "' names no file");
    return parts;
}

std::string Join(const std::string& root, const std::vector<std::string>& parts, size_t count) {
    std::string out = root;
    for (size_t i = 0; i < count; ++i) {
        if (!out.empty() && out.back() != '/') out.push_back('/');
        out += parts[i];
    }
    return out;
}

// The root folder, created with `create` when missing; -1 when missing
// without it.
int OpenRoot(const std::string& root, bool create) {
    const std::string rootPath = root.empty() ? "." : root;
    // O_NOFOLLOW is absent here, unlike for the folders below: the root itself may be a link.
    Fd dir(::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 && errno == ENOENT) {
        if (!create) return -1;
        std::error_code ec;
        // The error code is not looked at because the open that follows fails as well when the
        // folder could not be made, and its errno is reported.
        std::filesystem::create_directories(rootPath, ec);
        dir = Fd(::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (dir.fd < 0) Fail(rootPath, errno);
    return dir.Release();
}

// Folder i of `parts` (whose way is parts 0..i) in its opened parent, never
// through a link; created with `create` when missing, -1 when missing
// without it.
int OpenPart(int parent, const std::string& root, const std::vector<std::string>& parts, size_t i, bool create) {
    const char* part = parts[i].c_str();
    int next = ::openat(parent, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
        if (!create) return -1;
        // EEXIST is fine: someone else made the entry in the meantime, and the second open still
        // refuses it if it is a link or not a folder.
        if (::mkdirat(parent, part, 0755) != 0 && errno != EEXIST) Fail(Join(root, parts, i + 1), errno);
        next = ::openat(parent, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
        // Saved before fstatat can overwrite it. The open's error need not tell a link from a
        // plain file, so the entry itself is examined to choose the message.
        int error = errno;
        struct stat st {};
        if (::fstatat(parent, part, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            RefuseLink(Join(root, parts, i + 1));
        Fail(Join(root, parts, i + 1), error);
    }
    return next;
}

// The folder that holds the last part, opened part by part from the root
// without following links. With `create`, missing folders are made; without
// it, a missing folder gives -1 (nothing on the way is a link).
int OpenFolderOfLast(const std::string& root, const std::vector<std::string>& parts, bool create) {
    Fd dir(OpenRoot(root, create));
    // The last part is left out: for "a/b/c.txt" the root, "a" and "b" are opened. The parent
    // stays open until OpenPart has returned, and a missing folder ends the loop with -1.
    for (size_t i = 0; dir.fd >= 0 && i + 1 < parts.size(); ++i) dir = Fd(OpenPart(dir.fd, root, parts, i, create));
    return dir.Release();
}

// The last part may be absent or a file, never a link or a folder.
void CheckLast(int dirFd, const std::string& name, const std::string& path) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        Fail(path, errno);
    }
    if (S_ISLNK(st.st_mode)) RefuseLink(path);
    // No call has failed at this point, so the code is supplied to give the message its reason.
    if (S_ISDIR(st.st_mode)) Fail(path, EISDIR);
}

// "out/a.txt" gives "out" and "a.txt"; a bare "a.txt" gives an empty folder, which OpenRoot reads
// as the current one.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    std::filesystem::path p(path);
    std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") throw ArgumentException("path '" + path + "' names no file");
    return {p.has_parent_path() ? p.parent_path().string() : std::string(), name};
}
}  // namespace

// ---- [SECTION] the atomic writer ----

AtomicWriter::AtomicWriter(const std::string& root, std::string_view relative) { Open(root, relative); }

AtomicWriter::AtomicWriter(const std::string& path) {
    auto [folder, name] = SplitPath(path);
    Open(folder, name);
}

void AtomicWriter::Open(const std::string& root, std::string_view relative) {
    auto parts = Parts(relative);
    _path = Join(root, parts, parts.size());
    _name = parts.back();
    // Being in the same folder keeps both names on one file system, which the rename in Commit
    // needs.
    _tmpName = _name + ".tmp";
    _dirFd = OpenFolderOfLast(root, parts, true);
    CheckLast(_dirFd, _name, _path);
    // A temporary file left by a killed writer goes first (unlinking a link
    // removes the link, not what it names).
    if (::unlinkat(_dirFd, _tmpName.c_str(), 0) != 0 && errno != ENOENT) {
        int error = errno;
        Discard();
        Fail(_path, error);
    }
    // O_EXCL makes the open fail if the name has appeared again since the unlink, so the bytes
    // only go into a file created here.
    _fd = ::openat(_dirFd, _tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (_fd < 0) {
        int error = errno;
        Discard();
        Fail(_path, error);
    }
}

AtomicWriter::~AtomicWriter() { Discard(); }

// Can be called repeatedly, since each descriptor is set to -1 once closed. Clearing _fd also
// makes later Write and Commit calls throw.
void AtomicWriter::Discard() noexcept {
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    if (_dirFd >= 0) {
        // Must come before the folder is closed, because the name is resolved through _dirFd.
        // After a commit the temporary name has been renamed away.
        if (!_committed) ::unlinkat(_dirFd, _tmpName.c_str(), 0);
        ::close(_dirFd);
        _dirFd = -1;
    }
}

void AtomicWriter::Write(const void* data, size_t size) {
    if (_fd < 0) throw InvalidOperationException("the file " + _path + " is no longer open for writing");
    const char* p = static_cast<const char*>(data);
    // One call may take only part of the bytes: if 4 of 10 are written, p moves on by 4 and 6
    // remain. An interrupted call is simply repeated.
    while (size > 0) {
        ssize_t n = ::write(_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so EIO stands in; without leaving here the loop could
            // spin forever.
            int error = n < 0 ? errno : EIO;
            Discard();
            Fail(_path, error);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void AtomicWriter::Commit(Flush flush) {
    if (_fd < 0) throw InvalidOperationException("the file " + _path + " is no longer open for writing");
    // Holds the first failure; later steps do not replace it, and the rename is skipped once it is
    // set.
    int error = 0;
    // The bytes must reach the disk before the rename, or a crash could leave the real name on a
    // file with missing content.
    if (flush == Flush::Now && ::fsync(_fd) != 0) error = errno;
    if (::close(_fd) != 0 && !error) error = errno;
    // Cleared even when close reported an error, so that Discard does not close the same number
    // twice.
    _fd = -1;
    if (!error && ::renameat(_dirFd, _tmpName.c_str(), _dirFd, _name.c_str()) != 0) error = errno;
    if (error) {
        Discard();
        Fail(_path, error);
    }
    _committed = true;
    // The rename is a change to the folder, so the folder needs its own flush. NameOnly does this
    // one alone, Later neither.
    if (flush != Flush::Later) ::fsync(_dirFd);
    Discard();
}

// If Write or Commit throws, the writer's destructor removes the temporary file and the old
// content stays in place.
void WriteFileAtomic(const std::string& path, std::string_view bytes, Flush flush) {
    AtomicWriter writer(path);
    writer.Write(bytes);
    writer.Commit(flush);
}

void WriteFileAtomic(const std::string& root, std::string_view relative, std::string_view bytes, Flush flush) {
    AtomicWriter writer(root, relative);
    writer.Write(bytes);
    writer.Commit(flush);
}

// ---- [SECTION] moves, checks, reads ----

void MoveFileInto(const std::string& from, const std::string& root, std::string_view relative) {
    auto parts = Parts(relative);
    const std::string path = Join(root, parts, parts.size());
    Fd dir(OpenFolderOfLast(root, parts, true));
    CheckLast(dir.fd, parts.back(), path);
    // `from` is resolved from the current folder, with links on its way followed. A rename cannot
    // cross file systems; it then fails and is reported under the target's path.
    if (::renameat(AT_FDCWD, from.c_str(), dir.fd, parts.back().c_str()) != 0) Fail(path, errno);
    ::fsync(dir.fd);
}

// A batch for one name: it creates nothing, and its folders are closed at the end of the
// statement.
void CheckWritablePath(const std::string& root, std::string_view relative) { FileBatch(root).Check(relative); }

// ---- [SECTION] batches ----

namespace {
// Folders a batch keeps open at most; past it they are opened again as needed.
constexpr size_t kBatchFolders = 64;

// Built from the cleaned parts, so "a//b/x" and "a/b/y" share the key "a/b". A count of 0 gives
// "", the root.
std::string FolderKey(const std::vector<std::string>& parts, size_t count) {
    std::string key;
    for (size_t i = 0; i < count; ++i) {
        if (i) key.push_back('/');
        key += parts[i];
    }
    return key;
}
}  // namespace

FileBatch::FileBatch(std::string root) : _root(std::move(root)) {}

FileBatch::~FileBatch() { CloseAll(); }

// Entries of -1 are dropped too, so folders remembered as missing are looked up afresh afterwards.
void FileBatch::CloseAll() noexcept {
    for (auto& [key, fd] : _folders)
        if (fd >= 0) ::close(fd);
    _folders.clear();
}

int FileBatch::Folder(const std::vector<std::string>& parts, size_t count, bool create) {
    std::string key = FolderKey(parts, count);
    auto it = _folders.find(key);
    // A remembered -1 answers only callers that do not create; with `create` the folder is tried
    // again and the entry replaced below.
    if (it != _folders.end() && (it->second >= 0 || !create)) return it->second;
    Fd dir;
    if (count == 0) {
        dir = Fd(OpenRoot(_root, create));
    } else {
        // Recurses towards the root and stores every level: "a/b" asks for "a", which asks for "".
        // A missing parent leaves this folder at -1 without a system call.
        int parent = Folder(parts, count - 1, create);
        if (parent >= 0) dir = Fd(OpenPart(parent, _root, parts, count - 1, create));
    }
    // The map takes over the descriptor, so callers must not close what Folder returns.
    int fd = dir.Release();
    _folders[key] = fd;
    return fd;
}

void FileBatch::Check(std::string_view relative) {
    auto parts = Parts(relative);
    // Done only before the first look-up, never inside Folder, because descriptors already handed
    // out must stay valid for the rest of the call. One call may therefore exceed the limit for a
    // while.
    if (_folders.size() > kBatchFolders) CloseAll();
    int dir = Folder(parts, parts.size() - 1, false);
    // With the folder missing there can be no link at the name, so the check passes.
    if (dir >= 0) CheckLast(dir, parts.back(), Join(_root, parts, parts.size()));
}

bool FileBatch::IsFile(std::string_view relative) {
    auto parts = Parts(relative);
    if (_folders.size() > kBatchFolders) CloseAll();
    int dir = Folder(parts, parts.size() - 1, false);
    struct stat st {};
    // A missing folder, a failed look-up, a link and a folder all give false.
    return dir >= 0 && ::fstatat(dir, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

void FileBatch::Move(std::string_view from, std::string_view to) {
    auto source = Parts(from);
    auto parts = Parts(to);
    if (_folders.size() > kBatchFolders) CloseAll();
    const std::string path = Join(_root, parts, parts.size());
    // The source's folders are never created; if one is missing, the error names the source,
    // whereas a failed rename names the target.
    int sourceDir = Folder(source, source.size() - 1, false);
    if (sourceDir < 0) Fail(Join(_root, source, source.size()), ENOENT);
    int dir = Folder(parts, parts.size() - 1, true);
    CheckLast(dir, parts.back(), path);
    // Both descriptors belong to the map and stay open for further moves.
    if (::renameat(sourceDir, source.back().c_str(), dir, parts.back().c_str()) != 0) Fail(path, errno);
}

void SyncFileSystem(const std::string& folder) {
    // The descriptor only picks out the file system, so any folder on it will do.
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0) throw IOException("cannot flush the file system of " + folder + ": " + ErrnoText(errno));
    if (::syncfs(fd.fd) != 0) throw IOException("cannot flush the file system of " + folder + ": " + ErrnoText(errno));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not find file \"" + path + "\"");
    // Copies the raw bytes, line ends and zero bytes included; an empty file gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace engine::FileSystem
