#pragma once
// Text helpers over UTF-8 texts that work on ASCII only: case, trimming and
// replacing. Bytes outside ASCII are left as they are.
#include <string>
#include <string_view>

namespace engine::strings {

// ASCII letters to lower / upper case.
std::string Lower(std::string text);
std::string Upper(std::string text);
// Without the leading and trailing characters of `spaces`.
std::string Trim(std::string_view text, std::string_view spaces = " \t\r\n\v\f");
// Every occurrence of `from` (left to right, not overlapping) replaced by `to`;
// an empty `from` changes nothing.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace engine::strings
