#include "ui/UiPrivate.h"

namespace bx::uidetail {

std::string FillPlaceholders(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && index < 100000) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                out += args[index];
                i = j + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string CutUtf16(const std::string& text, size_t maxUnits) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > text.size()) n = text.size() - i;
        size_t u = n == 4 ? 2 : 1;
        if (units + u > maxUnits) return text.substr(0, i);
        units += u;
        i += n;
    }
    return text;
}

}  // namespace bx::uidetail

namespace bx::uidetail {

engine::ui::Text* AddText(engine::GameObject* parent, const char* name, int fontSize, engine::Vector2 size) {
    auto* text = engine::GameObject::Create(name, parent)->AddComponent<engine::ui::Text>();
    text->fontSize = fontSize;
    text->rectTransform()->set_sizeDelta(size);
    return text;
}

engine::ui::Button* AddButton(engine::GameObject* parent, const char* name, const char* text, engine::ui::Text** caption) {
    auto* object = engine::GameObject::Create(name, parent);
    object->AddComponent<engine::ui::Image>();
    auto* button = object->AddComponent<engine::ui::Button>();
    auto* label = AddText(object, "Text", 30, {200, 60});
    label->text = text;
    if (caption) *caption = label;
    return button;
}

}  // namespace bx::uidetail
