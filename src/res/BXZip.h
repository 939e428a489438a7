#pragma once
// Zip and gzip utilities. Operations that answer a text answer none on
// success and the failure's text otherwise.
//
// Entry names are confined to the target folder: an archive with an entry
// that is absolute, has ".." parts or is a symbolic link is refused as a
// whole before anything is written ("unsafe entry ..."). Each file is
// written to a temporary name, flushed and renamed, so a crash never leaves
// a half-written file under its real name, and never through a symbolic
// link found in the target folder.
// Main thread only; Unzip and Zip share their progress state (one at a time).
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.h"

namespace bx {

class BXZip {
public:
    // Compressed bytes handled per frame by the sliced extraction.
    static int64_t Threshold;

    // The whole archive at once, overwriting; progress in percent (0 to 100).
    static std::optional<std::string> Unzip(const std::string& zipPath, const std::string& outputDir,
                                            std::function<void(float)> onProgress);
    // Entry by entry in one call; progress = compressed bytes so far / file length.
    static std::optional<std::string> UnZip(const std::string& zipedFile, const std::string& strDirectory,
                                            const std::string& password, bool overWrite,
                                            std::function<void(float)> onProgress);
    // The same in per-frame slices of about Threshold compressed bytes; ends
    // with progress 1.0. A failure ends the routine: with `onError` it is
    // handed the failure's full text (and progress stops short of 1.0);
    // without, progress -1 is reported and the failure raised to whatever
    // runs the routine.
    using ErrorCallback = std::function<void(const std::string& error)>;
    static engine::Routine UnZipAsync(std::string zipedFile, std::string strDirectory, std::string password,
                                      bool overWrite, std::function<void(float)> onProgress,
                                      ErrorCallback onError = nullptr);
    // The same for a readable stream (read whole when the routine starts).
    static engine::Routine UnZipAsync(std::shared_ptr<std::istream> stream, std::string strDirectory,
                                      std::string password, bool overWrite, std::function<void(float)> onProgress,
                                      ErrorCallback onError = nullptr);
    // Writes outPutDir + "/" + (last part of sourceDir) + ".zip" of every file
    // below sourceDir whose path below it contains neither "meta" nor
    // "manifest", and every empty folder; an archive inside its source folder
    // never includes itself. Progress in percent.
    static std::optional<std::string> Zip(const std::string& outPutDir, const std::string& sourceDir,
                                          std::function<void(float)> onProgress);

    // UTF-8 bytes, gzip, Base64.
    static std::string CompressString(const std::string& str);
    // Base64, gunzip, UTF-8. Throws FormatException on a text that is not
    // Base64 and IOException on data that is not a gzip stream.
    static std::string DecompressString(const std::string& str);

    // Whether the archive filter keeps a path below the source folder.
    static bool KeepInArchive(const std::string& relativePath);

private:
    static std::function<void(float)> _onProgress;
    static std::optional<std::string> _error;
};

}  // namespace bx
