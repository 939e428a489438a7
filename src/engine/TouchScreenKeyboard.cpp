/*
 * Keeps one keyboard record, reached through K(), which the open, hide and height calls change and
 * the area and window-frame calculations read.
 */
#include "engine/TouchScreenKeyboard.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Engine.h"

namespace engine {

namespace {
struct Keyboard {
    const Engine* engine = nullptr;
    bool visible = false;
    int height = 0;
};
// The keyboard of the running engine: a new engine starts with none shown.
Keyboard& K() {
    static Keyboard keyboard;
    const Engine* current = Engine::TryCurrent();
    // Compares addresses only; the engine is not dereferenced.
    if (keyboard.engine != current) keyboard = Keyboard{current};
    return keyboard;
}
}  // namespace

void TouchScreenKeyboard::Open() { K().visible = true; }
void TouchScreenKeyboard::Hide() { K().visible = false; }
bool TouchScreenKeyboard::visible() { return K().visible; }

Rect TouchScreenKeyboard::area() {
    if (!K().visible) return {};
    // Capped at the screen's height, so the visible frame below cannot get a negative height.
    float height = static_cast<float>(std::min(K().height, Screen::height()));
    return {0, 0, static_cast<float>(Screen::width()), height};
}

int TouchScreenKeyboard::playerKeyboardHeight() { return K().height; }
void TouchScreenKeyboard::set_playerKeyboardHeight(int pixels) { K().height = std::max(0, pixels); }

Rect AndroidPlayer::GetWindowVisibleDisplayFrame() {
    Rect keyboard = TouchScreenKeyboard::area();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Y counts up from the bottom: a 300 pixel keyboard on a 1000 pixel screen leaves y = 300,
    // height 700.
    return {0, keyboard.height, w, h - keyboard.height};
}

}  // namespace engine
