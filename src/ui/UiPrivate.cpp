/*
 * Cuts text to a UTF-16 length and carries out the small steps by which alerts open, close and
 * change text.
 */
#include "ui/UiPrivate.h"

#include "ui/ZOrder.h"

namespace bx::uidetail {

std::string CutUtf16(const std::string& text, size_t maxUnits) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > text.size()) n = text.size() - i;
        // A four-byte character is a surrogate pair and costs two units: "a" followed by one, cut
        // to 2, gives just "a".
        size_t u = n == 4 ? 2 : 1;
        if (units + u > maxUnits) return text.substr(0, i);
        units += u;
        i += n;
    }
    return text;
}

}  // namespace bx::uidetail

namespace bx::uidetail::alert {

void Open(engine::ui::Canvas* canvas, const engine::Action& openCallback) {
    if (canvas) canvas->sortingOrder = ZOrder::Alert;
    // Runs a copy, so the callback may replace the delegate it was read from.
    if (auto cb = openCallback) cb();
}

void Close(engine::Component& alert) {
    if (!alert.IsDestroyed() && alert.gameObject()) engine::Object::Destroy(alert.gameObject());
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

}  // namespace bx::uidetail::alert

