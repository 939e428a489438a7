#include "ui/UiPrivate.h"

#include "ui/ZOrder.h"

namespace bx::uidetail {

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
    text->sizeDelta = size;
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

namespace bx::uidetail::alert {

void Open(engine::ui::Canvas* canvas, const engine::Action& openCallback) {
    if (canvas) canvas->sortingOrder = ZOrder::Alert;
    if (auto cb = openCallback) cb();
}

void Close(engine::Component& alert) {
    if (!alert.IsDestroyed() && alert.gameObject()) engine::Object::Destroy(alert.gameObject());
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

}  // namespace bx::uidetail::alert

