#include "engine/UI.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::ui {

namespace {
// Decodes one UTF-8 sequence at `i` (advancing it); malformed bytes count as one character.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return c;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += extra + 1;
    return cp;
}
}  // namespace

float Text::preferredHeight() const {
    const float size = static_cast<float>(std::max(fontSize, 1));
    const float lineHeight = size * 1.2f;
    const RectTransform* rt = rectTransform();
    const float rectWidth = rt ? rt->rect().width : defaultSize().x;
    const float width = rectWidth > 0 ? rectWidth : 1e9f;
    if (text.empty()) return 0;
    int lines = 1;
    float x = 0;
    for (size_t i = 0; i < text.size();) {
        if (supportRichText && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        uint32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            ++lines;
            x = 0;
            continue;
        }
        float w = cp < 0x80 ? size * 0.5f : size;
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines * lineHeight;
}

float Text::rectHeight() const { return std::max(preferredHeight(), static_cast<float>(std::max(fontSize, 1)) * 1.2f); }

}  // namespace engine::ui
