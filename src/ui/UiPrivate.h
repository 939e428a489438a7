#pragma once
// Internals shared by the .cpp files of src/ui.
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx::uidetail {

// The first `maxUnits` UTF-16 units of `text`, never splitting a character.
std::string CutUtf16(const std::string& text, size_t maxUnits);

// The button and close core both alert sets share.
namespace alert {
// The wake step of an alert: its canvas above the game, then its set's one open callback.
void Open(engine::ui::Canvas* canvas, const engine::Action& openCallback);
// Destroys the alert's object (end of frame) when it still exists.
void Close(engine::Component& alert);
// Sets a text when it differs from the current one.
void SetText(engine::ui::Text* text, const std::string& value);
// A click on `button` calls `onClick` of the alert while the alert lives.
template <class A>
void Listen(const engine::Ref<engine::ui::Button>& button, A* self, void (A::*onClick)()) {
    if (!button) return;
    engine::Ref<A> alive(self);
    button->AddListener([alive, onClick] {
        if (auto* a = alive.Get()) (a->*onClick)();
    });
}
// The one button: the callback, then the alert's Close when `autoClose`.
template <class A>
void Ok(A& alert, const engine::Action& callback, bool autoClose) {
    auto keep = alert.shared_from_this();
    if (auto cb = callback) cb();
    if (autoClose) alert.Close();
}
// Yes runs the yes callback with the alert and leaves it open; No runs the
// alert's Close first. Both then run the click callback.
template <class A>
void Yes(A& alert, const engine::Delegate<void(A*)>& yes, const engine::Action& click) {
    auto keep = alert.shared_from_this();
    if (auto cb = yes) cb(&alert);
    if (auto cb = click) cb();
}
template <class A>
void No(A& alert, const engine::Action& no, const engine::Action& click) {
    auto keep = alert.shared_from_this();
    alert.Close();
    if (auto cb = no) cb();
    if (auto cb = click) cb();
}
}  // namespace alert

}  // namespace bx::uidetail

