#pragma once
// One record of the hot-update file list "_files.txt", and the list's reader
// and writer. A list is UTF-8 text, one record per line:
//     path|md5|size\n
// path is relative to the writable folder and to the hot-fix address ("/"
// separated), md5 is 32 hex digits, size a decimal 32-bit length.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bx {

class HotfixMetaInfo {
public:
    const std::string& Path() const { return _path; }
    const std::string& Md5() const { return _md5; }
    int32_t Size() const { return _size; }
    // "path={0}, md5=={1}, size={2}"
    std::string ToString() const;

    // A path-keyed list that keeps insertion order; a replaced value keeps
    // its place.
    class Dictionary {
    public:
        // Adds a record; a path already present throws an argument exception.
        void Add(const HotfixMetaInfo& record);
        // Replaces the record of that path in place, or appends it.
        void Set(const HotfixMetaInfo& record);
        const HotfixMetaInfo* Find(const std::string& path) const;
        const std::vector<HotfixMetaInfo>& Records() const { return _records; }
        size_t Count() const { return _records.size(); }

    private:
        std::vector<HotfixMetaInfo> _records;
        std::unordered_map<std::string, size_t> _index;
    };

    // Reads `text` record by record: blanks, tabs and CRs vanish wherever
    // they stand; "|" ends a field (the first is the path, any later one the
    // md5); "\n" or the last character ends the record. A record whose size
    // is not a 32-bit decimal number throws a format exception.
    static void Parse(std::string_view text, const std::function<void(const HotfixMetaInfo&)>& callback);
    static std::vector<HotfixMetaInfo> ToList(std::string_view text);
    // A repeated path throws an argument exception.
    static Dictionary ToDictionary(std::string_view text);
    // Every record as "path|md5|size\n"; an empty collection gives "".
    static std::string ToString(const std::vector<HotfixMetaInfo>& list);
    static std::string ToString(const Dictionary& dictionary);

    // True when `path` names a file inside its root: not empty, relative,
    // "/" separated without empty, "." or ".." parts, and free of "\\",
    // ":" and control characters. Lists name only such paths.
    static bool IsSafePath(std::string_view path);

    // MD5 texts are compared ignoring case, wherever the list's are.
    static bool SameMd5(std::string_view a, std::string_view b);

    // The file list's name, in the writable and read-only folders and under
    // the hot-fix address.
    static constexpr const char* FileListName = "_files.txt";
    // The largest list the client takes: records, the longest record
    // (path, md5, size, separators and some blanks), and so its bytes.
    static constexpr size_t MaxRecords = 65536;
    static constexpr size_t MaxRecordBytes = 512;
    static constexpr size_t MaxListBytes = MaxRecords * MaxRecordBytes;

    HotfixMetaInfo() = default;
    HotfixMetaInfo(std::string path, std::string md5, int32_t size)
        : _path(std::move(path)), _md5(std::move(md5)), _size(size) {}

private:
    std::string _path;
    std::string _md5;
    int32_t _size = 0;
};

}  // namespace bx
