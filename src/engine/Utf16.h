#pragma once
// UTF-8 texts to UTF-16 code units and back. Character indices of text
// meshes, regular-expression positions and text lengths that the UI counts
// are UTF-16 units; every boundary of the system speaks UTF-8.
#include <string>
#include <string_view>

namespace engine {

// Ill-formed sequences become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

}  // namespace engine
