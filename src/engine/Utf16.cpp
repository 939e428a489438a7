/*
 * Converts text between UTF-8 and UTF-16 through ICU: each way sizes its buffer for the worst
 * case, converts once and trims to the length ICU reports.
 */
#include "engine/Utf16.h"

#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace engine {

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    if (utf8.empty()) return out;
    // A UTF-8 text never has more UTF-16 units than bytes.
    out.resize(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // Text that fills the buffer exactly, such as plain ASCII, raises only a missing-terminator
    // warning, which U_FAILURE does not count.
    if (U_FAILURE(status)) return std::u16string();
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    if (utf16.empty()) return out;
    // Three bytes per unit are enough: a euro sign needs 3 for one unit, an emoji 4 for two.
    out.resize(utf16.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string();
    out.resize(static_cast<size_t>(length));
    return out;
}

}  // namespace engine
