#include "res/HotfixMetaInfo.h"

#include <algorithm>
#include <charconv>

#include "engine/Exceptions.h"
#include "engine/Format.h"

namespace bx {

namespace {
int32_t ParseSize(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw engine::FormatException("Input string was not in a correct format.");
    return value;
}
}  // namespace

std::string HotfixMetaInfo::ToString() const { return engine::FormatText("path={0}, md5=={1}, size={2}", _path, _md5, _size); }

void HotfixMetaInfo::Parse(std::string_view text, const std::function<void(const HotfixMetaInfo&)>& callback) {
    std::string field;
    field.reserve(256);
    HotfixMetaInfo record;
    bool firstBar = true;
    auto finish = [&] {
        record._size = ParseSize(field);
        field.clear();
        if (callback) callback(record);
        record = HotfixMetaInfo();
        firstBar = true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '\t':
            case '\r':
            case ' ': break;
            case '|':
                (firstBar ? record._path : record._md5) = field;
                firstBar = false;
                field.clear();
                break;
            case '\n': finish(); break;
            default:
                field.push_back(c);
                if (i + 1 == text.size()) finish();
        }
    }
}

std::vector<HotfixMetaInfo> HotfixMetaInfo::ToList(std::string_view text) {
    std::vector<HotfixMetaInfo> list;
    list.reserve(1024);
    Parse(text, [&](const HotfixMetaInfo& r) { list.push_back(r); });
    return list;
}

HotfixMetaInfo::Dictionary HotfixMetaInfo::ToDictionary(std::string_view text) {
    Dictionary dictionary;
    Parse(text, [&](const HotfixMetaInfo& r) { dictionary.Add(r); });
    return dictionary;
}

void HotfixMetaInfo::Dictionary::Add(const HotfixMetaInfo& record) {
    if (_index.count(record.Path()))
        throw engine::ArgumentException("An item with the same key has already been added. Key: " + record.Path());
    _index.emplace(record.Path(), _records.size());
    _records.push_back(record);
}

void HotfixMetaInfo::Dictionary::Set(const HotfixMetaInfo& record) {
    auto it = _index.find(record.Path());
    if (it == _index.end()) Add(record);
    else _records[it->second] = record;
}

const HotfixMetaInfo* HotfixMetaInfo::Dictionary::Find(const std::string& path) const {
    auto it = _index.find(path);
    return it == _index.end() ? nullptr : &_records[it->second];
}

std::string HotfixMetaInfo::ToString(const std::vector<HotfixMetaInfo>& list) {
    std::string out;
    out.reserve(10240);
    for (auto& r : list) out += r.Path() + "|" + r.Md5() + "|" + std::to_string(r.Size()) + "\n";
    return out;
}

bool HotfixMetaInfo::SameMd5(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool HotfixMetaInfo::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        start = end + 1;
    }
    return true;
}

std::string HotfixMetaInfo::ToString(const Dictionary& dictionary) { return ToString(dictionary.Records()); }

}  // namespace bx
