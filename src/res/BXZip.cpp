// Sections: [SECTION] library errors and entry checks, extraction, sliced
// extraction, archive creation, text codec.
#include "res/BXZip.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/FileSystem.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "net/Compression.h"

namespace bx {

namespace fs = std::filesystem;

// Compared after a whole entry is written, so a single entry larger than this is still extracted
// within one frame.
int64_t BXZip::Threshold = 512000;
// Static because Zip gives libzip the address of this function as callback state, and that address
// must stay valid until zip_close returns.
std::function<void(float)> BXZip::_onProgress;
// Unzip and Zip clear this at their start and stop at the first failure, so it holds the text of
// the entry or step that ended the run.
std::optional<std::string> BXZip::_error;

// ---- [SECTION] library errors and entry checks --------------------------------

namespace {

// The one place that turns libzip's codes into text.
std::string ZipErrorText(int code, int systemCode = 0) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // A system code of zero keeps what the initialisation set; another value makes codes that
    // carry an errno read with the caller's errno.
    if (systemCode) error.sys_err = systemCode;
    // The text belongs to the error object, so it is copied into a string before zip_error_fini
    // releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}
std::string ZipErrorText(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }
std::string ZipFileErrorText(zip_file_t* file) { return zip_error_strerror(zip_file_get_error(file)); }

// Discarding closes the archive without writing pending changes, so an exception during creation
// does not write out a partial archive.
struct ArchiveCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Entries are opened by index rather than by name, which keeps two entries with the same name
// apart.
struct EntryInfo {
    std::string name;
    uint64_t index = 0;
    uint64_t compressed = 0;
    bool isDir = false;
};

// Answers an empty text for an entry that may be extracted and the reason otherwise. Trailing
// slashes are taken off first so that folders pass the same check as files: "a/b/" is checked as
// "a/b".
std::string EntryRefusal(zip_t* z, uint64_t i, const std::string& name) {
    std::string bare = name;
    while (!bare.empty() && bare.back() == '/') bare.pop_back();
    if (!bare.empty() && !engine::FileSystem::IsConfined(bare)) return "unsafe entry name '" + name + "': it leaves the target folder";
    // For entries made on Unix the upper 16 bits of the attributes hold the file mode. A link with
    // mode 0120777 is stored as 0xA1FF0000; shifted it is 0xA1FF, and masked with S_IFMT it is
    // 0xA000, which equals S_IFLNK.
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX &&
        ((attributes >> 16) & S_IFMT) == S_IFLNK)
        return "unsafe entry '" + name + "': symbolic links are not extracted";
    return "";
}

// Every entry in archive order, after checking them all.
std::vector<EntryInfo> ListEntries(zip_t* z) {
    // The list is complete before the caller sees it, so a refusal of the last entry still comes
    // before the first write. Call this ahead of any extraction.
    std::vector<EntryInfo> out;
    zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) throw engine::IOException(ZipErrorText(z));
        EntryInfo e;
        e.index = static_cast<uint64_t>(i);
        // The valid bits tell which fields libzip filled in. An entry without a known compressed
        // size counts as 0, which affects progress and slicing but not the extracted data.
        e.name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
        e.compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        // A zip archive marks a folder by a trailing slash in its name.
        e.isDir = !e.name.empty() && e.name.back() == '/';
        auto refusal = EntryRefusal(z, e.index, e.name);
        if (!refusal.empty()) throw engine::IOException(refusal);
        out.push_back(std::move(e));
    }
    return out;
}

Archive OpenArchive(const std::string& path, const std::string& password) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    // A failed open leaves no archive object to ask, so the text is built from the returned code
    // and errno.
    if (!z) throw engine::IOException("cannot open archive " + path + ": " + ZipErrorText(code, errno));
    if (!password.empty()) zip_set_default_password(z, password.c_str());
    return Archive(z);
}

// The buffer source neither copies nor frees the bytes (third argument 0), and the reference held
// here ends on return. The caller must therefore keep the string alive and unchanged while the
// archive is open; UnZipAsync does so through the capture in its opening function.
Archive OpenArchive(std::shared_ptr<std::string> bytes, const std::string& password) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
    if (!src) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw engine::IOException("cannot read archive stream: " + text);
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!z) {
        // zip_open_from_source takes over the source only when it succeeds, so on failure it has
        // to be freed here.
        zip_source_free(src);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw engine::IOException("cannot read archive stream: " + text);
    }
    zip_error_fini(&error);
    if (!password.empty()) zip_set_default_password(z, password.c_str());
    return Archive(z);
}

// "out" becomes "out/" and "out/" stays as it is, so callers can append entry names directly.
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// Copies one entry to `name` under `root` through the atomic writer: a
// temporary file flushed to disk and renamed, never through a link.
void WriteEntry(zip_t* z, const EntryInfo& e, const std::string& root, const std::string& name, std::vector<char>& buffer) {
    engine::FileSystem::AtomicWriter out(root, name);
    zip_file_t* f = zip_fopen_index(z, e.index, 0);
    if (!f) throw engine::IOException("cannot read entry " + e.name + ": " + ZipErrorText(z));
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(f, zip_fclose);
    for (;;) {
        // A read may return fewer bytes than the buffer holds, and zero marks the end. libzip
        // checks the CRC on reaching the end, so reading must go on until zero for a damaged entry
        // to throw ahead of the commit.
        zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
        if (n < 0) throw engine::IOException("cannot read entry " + e.name + ": " + ZipFileErrorText(f));
        if (n == 0) break;
        out.Write(buffer.data(), static_cast<size_t>(n));
    }
    // Reached only after the whole entry was read; an exception above leaves the writer
    // uncommitted.
    out.Commit();
}

// One entry of the entry-by-entry forms: its folder, then its file.
void ExtractEntry(zip_t* z, const EntryInfo& e, const std::string& root, bool overWrite, std::vector<char>& buffer) {
    std::error_code rootError;
    fs::create_directories(root, rootError);
    // "a/b/c.txt" splits into "a/b/" and "c.txt", "c.txt" has an empty folder part, and "a/b/" has
    // an empty file part.
    auto slash = e.name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : e.name.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? e.name : e.name.substr(slash + 1);
    std::error_code ec;
    if (!folder.empty()) {
        fs::create_directories(root + folder, ec);
        if (ec) throw engine::IOException("cannot create folder " + root + folder + ": " + ec.message());
    }
    // A folder entry is finished once its folder exists.
    if (file.empty()) return;
    std::string target = root + folder + file;
    // Without overWrite an existing file is kept and the entry passes silently; callers have
    // already counted its bytes in the progress.
    if (!overWrite && fs::exists(target, ec)) return;
    WriteEntry(z, e, root, folder + file, buffer);
}

void Report(const std::function<void(float)>& progress, float value) {
    // Calling an empty std::function throws, so callers without a progress callback are handled
    // here.
    if (progress) progress(value);
}

}  // namespace

// ---- [SECTION] extraction ------------------------------------------------------------

std::optional<std::string> BXZip::Unzip(const std::string& zipPath, const std::string& outputDir,
                                        std::function<void(float)> onProgress) {
    _error.reset();
    _onProgress = std::move(onProgress);
    try {
        auto z = OpenArchive(zipPath, "");
        auto entries = ListEntries(z.get());
        // Progress is weighed by compressed size against the sum of all entries, so it reaches 100
        // with the last one. Entries of 300 and 100 bytes report 75 and then 100.
        uint64_t total = 0, done = 0;
        for (auto& e : entries) total += e.compressed;
        std::string root = WithSlash(outputDir);
        std::vector<char> buffer(1 << 20);
        std::error_code ec;
        fs::create_directories(root, ec);
        for (auto& e : entries) {
            if (e.isDir) {
                fs::create_directories(root + e.name, ec);
                if (ec) {
                    _error = engine::FormatText("dir error, file ={0}, err={1} ", e.name, ec.message());
                    engine::Debug::LogError(*_error);
                    // Leaves the loop with the error set; entries extracted before this one stay
                    // on disk.
                    break;
                }
            } else if (!e.name.empty()) {
                // The inner handler adds the entry's name to the text, while the outer one takes
                // failures to open or list the archive.
                try {
                    auto slash = e.name.rfind('/');
                    // An archive need not contain entries for its folders, so the parents of a
                    // file are created here.
                    if (slash != std::string::npos) fs::create_directories(root + e.name.substr(0, slash), ec);
                    WriteEntry(z.get(), e, root, e.name, buffer);
                } catch (const std::exception& ex) {
                    _error = engine::FormatText("file error, file ={0}, err={1} ", e.name, std::string(ex.what()));
                    engine::Debug::LogError(*_error);
                    break;
                }
            }
            done += e.compressed;
            // When every entry has a compressed size of 0 the total is 0 as well, and 100 is
            // reported instead of dividing by it.
            if (_onProgress) _onProgress(total ? static_cast<float>(100.0 * static_cast<double>(done) / static_cast<double>(total)) : 100.0f);
        }
        if (!_error) engine::Debug::Log(engine::FormatText("zip decompressing finish: {0}", zipPath));
    } catch (const std::exception& e) {
        _error = e.what();
        engine::Debug::LogError(*_error);
    }
    // Drops the callback so that whatever it captured does not live on in the static.
    _onProgress = nullptr;
    return _error;
}

std::optional<std::string> BXZip::UnZip(const std::string& zipedFile, const std::string& strDirectory,
                                        const std::string& password, bool overWrite,
                                        std::function<void(float)> onProgress) {
    try {
        std::string root = WithSlash(strDirectory);
        auto z = OpenArchive(zipedFile, password);
        auto entries = ListEntries(z.get());
        std::error_code ec;
        double total = static_cast<double>(fs::file_size(zipedFile, ec));
        uint64_t sum = 0;
        for (auto& e : entries) {
            sum += e.compressed;
            // Reported before the entry is extracted, as a fraction and not in percent. The file
            // length also covers headers and the directory: a 1000 byte archive with entries of
            // 400 and 500 bytes reports 0.4 and 0.9.
            Report(onProgress, total > 0 ? static_cast<float>(static_cast<double>(sum) / total) : 1.0f);
            std::vector<char> buffer(2048);
            ExtractEntry(z.get(), e, root, overWrite, buffer);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

// ---- [SECTION] sliced extraction --------------------------------------------------------

namespace {
// The parameters are taken by value because they must live in the coroutine frame across
// suspensions. Opening happens through a function called inside the try block, so a failed open
// takes the same error path as a failed entry.
engine::Routine SlicedExtraction(std::function<Archive()> open, double total, std::string strDirectory, bool overWrite,
                                 std::function<void(float)> onProgress, BXZip::ErrorCallback onError) {
    std::optional<std::string> failure;
    try {
        std::string root = WithSlash(strDirectory);
        Archive z = open();
        auto entries = ListEntries(z.get());
        std::vector<char> buffer(2048);
        uint64_t sum = 0;
        int64_t slice = 0;
        for (auto& e : entries) {
            sum += e.compressed;
            Report(onProgress, total > 0 ? static_cast<float>(static_cast<double>(sum) / total) : 1.0f);
            ExtractEntry(z.get(), e, root, overWrite, buffer);
            slice += static_cast<int64_t>(e.compressed);
            // With the threshold at 512000 and entries of 300000 bytes, the count is 300000 after
            // the first and 600000 after the second, which yields and starts again from 0. The
            // archive stays open across the pause.
            if (slice > BXZip::Threshold) {
                slice = 0;
                engine::Wait nextFrame = engine::NextFrame();
                co_yield nextFrame;
            }
        }
        z.reset();
    } catch (const std::exception& e) {
        if (!onError) {
            // A caller that watches only the progress sees the failure as -1.
            Report(onProgress, -1.0f);
            throw;
        }
        failure = e.what();
    }
    // The callback runs outside the handler, when the archive is already closed and an exception
    // of its own is not caught here.
    if (failure) {
        onError(failure->empty() ? std::string("the archive cannot be extracted") : *failure);
        co_return;
    }
    // Sent separately because the fractions above usually end below 1.0 and an archive without
    // entries reports none.
    Report(onProgress, 1.0f);
}
}  // namespace

engine::Routine BXZip::UnZipAsync(std::string zipedFile, std::string strDirectory, std::string password, bool overWrite,
                                  std::function<void(float)> onProgress, ErrorCallback onError) {
    std::error_code ec;
    double total = static_cast<double>(fs::file_size(zipedFile, ec));
    // file_size answers the largest integer on failure, which would make a meaningless divisor.
    // The missing file itself is reported when the routine opens it.
    if (ec) total = 0;
    return SlicedExtraction([zipedFile, password] { return OpenArchive(zipedFile, password); }, total,
                            std::move(strDirectory), overWrite, std::move(onProgress), std::move(onError));
}

engine::Routine BXZip::UnZipAsync(std::shared_ptr<std::istream> stream, std::string strDirectory, std::string password,
                                  bool overWrite, std::function<void(float)> onProgress, ErrorCallback onError) {
    auto bytes = std::make_shared<std::string>();
    // This function is not a coroutine, so the stream is read during the call itself and is not
    // needed afterwards.
    if (stream) bytes->assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
    double total = static_cast<double>(bytes->size());
    return SlicedExtraction([bytes, password, hasStream = stream != nullptr] {
        // Thrown from the opening function so that a null stream arrives through onError or
        // progress -1 like other failures, not out of the call.
        if (!hasStream) throw engine::ArgumentNullException("Value cannot be null. Parameter name: stream");
        return OpenArchive(bytes, password);
    }, total, std::move(strDirectory), overWrite, std::move(onProgress), std::move(onError));
}

// ---- [SECTION] archive creation ---------------------------------------------------------

bool BXZip::KeepInArchive(const std::string& relativePath) {
    // Matches anywhere in the path, folders included, and is case-sensitive: "ui/a.png.meta" and
    // "metal/a.png" are dropped, "Meta/a.png" is kept.
    return relativePath.find("meta") == std::string::npos && relativePath.find("manifest") == std::string::npos;
}

namespace {
void ZipProgress(zip_t*, double done, void* state) {
    auto* progress = static_cast<std::function<void(float)>*>(state);
    // libzip reports a fraction from 0 to 1, scaled here to percent.
    if (progress && *progress) (*progress)(static_cast<float>(done * 100.0));
}
}  // namespace

std::optional<std::string> BXZip::Zip(const std::string& outPutDir, const std::string& sourceDir,
                                      std::function<void(float)> onProgress) {
    _error.reset();
    _onProgress = std::move(onProgress);
    try {
        fs::path source = fs::path(sourceDir).lexically_normal();
        // A path with a trailing slash has an empty last part: "/data/res/" becomes "/data/res",
        // which names the archive "res.zip".
        if (source.filename().empty()) source = source.parent_path();
        std::string archiveName = source.filename().string() + ".zip";
        fs::path archivePath = fs::path(outPutDir) / archiveName;
        std::error_code ec;
        fs::create_directories(outPutDir, ec);
        // Resolved even if the archive does not exist yet, so it can be compared with the files
        // found below.
        fs::path archiveAbs = fs::weakly_canonical(archivePath, ec);
        std::vector<std::pair<std::string, bool>> items;  // relative path, is folder
        for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
            std::string rel = fs::relative(it->path(), source).generic_string();
            if (it->is_directory()) {
                // Other folders are implied by the paths of their files. A folder holding nothing
                // but filtered files is not empty on disk and gets no entry.
                if (fs::is_empty(it->path())) items.push_back({rel + "/", true});
                continue;
            }
            if (!it->is_regular_file()) continue;
            if (fs::weakly_canonical(it->path(), ec) == archiveAbs) continue;  // never swallow itself
            if (!KeepInArchive(rel)) continue;
            items.push_back({rel, false});
        }
        // Directory iteration has no fixed order; sorting gives the same entry order for the same
        // tree.
        std::sort(items.begin(), items.end());
        int code = 0;
        zip_t* z = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!z) throw engine::IOException("cannot create " + archivePath.string() + ": " + ZipErrorText(code, errno));
        Archive guard(z);
        for (auto& [rel, isDir] : items) {
            if (isDir) {
                if (zip_dir_add(z, rel.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                    _error = engine::FormatText("dir error, file ={0}, err={1} ", rel, ZipErrorText(z));
                    engine::Debug::LogError(*_error);
                    break;
                }
                continue;
            }
            zip_source_t* src = zip_source_file(z, (source / rel).c_str(), 0, -1);
            if (!src || zip_file_add(z, rel.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                // The archive takes over the source only when the add succeeds, so a source that
                // was refused is freed here.
                if (src) zip_source_free(src);
                _error = engine::FormatText("file error, file ={0}, err={1} ", rel, ZipErrorText(z));
                engine::Debug::LogError(*_error);
                break;
            }
        }
        // The guard discards the archive on this return, so nothing is written.
        if (_error) {
            _onProgress = nullptr;
            return _error;
        }
        // Adding files only records them; zip_close reads and compresses them, so the callback is
        // registered just before it. The 0.01 spaces the reports about one percent apart.
        zip_register_progress_callback_with_state(z, 0.01, ZipProgress, nullptr, &_onProgress);
        if (zip_close(z) != 0) throw engine::IOException("cannot write " + archivePath.string() + ": " + ZipErrorText(z));
        // A successful zip_close has freed the archive, so the guard must let go of it. After a
        // failed close the archive is still open and the guard discards it.
        guard.release();
        engine::Debug::Log(engine::FormatText("zip compressing finish: {0}", archiveName));
    } catch (const std::exception& e) {
        _error = e.what();
        engine::Debug::LogError(*_error);
    }
    _onProgress = nullptr;
    return _error;
}

// ---- [SECTION] text codec -----------------------------------------------------------------
// The gzip and Base64 codec of the HTTP bodies, with its bound on the output.

std::string BXZip::CompressString(const std::string& str) { return Compression::CompressString(str); }

std::string BXZip::DecompressString(const std::string& str) {
    try {
        // Handlers are tried in order, so the one for FormatException must stay ahead of the
        // broader one to pass bad Base64 on unchanged. Other engine exceptions become IOException.
        return Compression::DecompressString(str);
    } catch (const engine::FormatException&) {
        throw;
    } catch (const engine::Exception& e) {
        throw engine::IOException(std::string("The data is not a whole gzip stream: ") + e.what());
    }
}

}  // namespace bx
