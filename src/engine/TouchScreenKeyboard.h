#pragma once
// The on-screen keyboard of a phone and the part of the window it leaves
// visible. Headless, the player says whether a keyboard is up and how tall
// it is (a player setting, like the screen's size): it covers that many
// pixels at the bottom of the screen while it is shown. Each engine starts
// with the keyboard hidden and no height.
#include "engine/Math.h"

namespace engine {

class TouchScreenKeyboard {
public:
    // Shows or hides the keyboard.
    static void Open();
    static void Hide();
    static bool visible();
    // The keyboard's rectangle on the screen, in pixels (empty while hidden).
    static Rect area();

    // The player's keyboard height in pixels (0 by default).
    static int playerKeyboardHeight();
    static void set_playerKeyboardHeight(int pixels);
};

// What Android's player view reports of its window.
namespace AndroidPlayer {
// The window's visible display frame (View.getWindowVisibleDisplayFrame):
// the screen above the keyboard while it is shown, the whole screen
// otherwise; in pixels.
Rect GetWindowVisibleDisplayFrame();
}  // namespace AndroidPlayer

}  // namespace engine
