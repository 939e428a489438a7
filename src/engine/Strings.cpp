/*
 * Changes texts byte by byte on copies, with ASCII ranges written out so that the locale plays no
 * part.
 */
#include "engine/Strings.h"

namespace engine::strings {

std::string Lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Trim(std::string_view text, std::string_view spaces) {
    size_t b = text.find_first_not_of(spaces);
    if (b == std::string_view::npos) return std::string();
    size_t e = text.find_last_not_of(spaces);
    return std::string(text.substr(b, e - b + 1));
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Goes on behind the inserted text, so a `to` that contains `from` is not replaced again:
        // "a" to "aa" turns "aa" into "aaaa" and ends.
        pos += to.size();
    }
    return text;
}

}  // namespace engine::strings
