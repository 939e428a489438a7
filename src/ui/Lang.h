#pragma once
// The translation front that every user-visible text passes through. The
// Chinese source text is the key; while translation is off the text comes
// back unchanged.
#include <string>

namespace bx {

class Lang {
public:
    static std::string Get(const std::string& text);
};

}  // namespace bx
