/*
 * Drives a two-button alert with a scrolling message. Waking wires both buttons and then runs the
 * open step; each answer later goes to a shared helper with its own callback and the common button
 * click callback.
 */
#include "ui/AlertYesNo.h"

#include "ui/UiPrivate.h"

namespace bx {

engine::Action AlertYesNo::s_openCallback;

// AlertError inherits this static rather than getting its own, so one callback serves both types.
void AlertYesNo::SetOpenCallback(engine::Action callback) { s_openCallback = std::move(callback); }

void AlertYesNo::Awake() {
    uidetail::alert::Listen(_btnYes, this, &AlertYesNo::Yes);
    uidetail::alert::Listen(_btnNo, this, &AlertYesNo::No);
    uidetail::alert::Open(_canvas.Get(), s_openCallback);
}

void AlertYesNo::Close() {
    uidetail::alert::Close(*this);
}

void AlertYesNo::SetText(const std::string& msg) {
    uidetail::alert::SetText(AlertText.Get(), msg);
    // In a scroll view 1 is the top and 0 the bottom, so a new message shows from its first line
    // even if the old one was scrolled down.
    if (_scrollRect) _scrollRect->set_verticalNormalizedPosition(1);
}

AlertYesNo* AlertYesNo::SetYesCallback(engine::Delegate<void(AlertYesNo*)> callback) {
    _yesCallback = std::move(callback);
    return this;
}
AlertYesNo* AlertYesNo::SetNoCallback(engine::Action callback) {
    _noCallback = std::move(callback);
    return this;
}
AlertYesNo* AlertYesNo::SetButtonClickCallback(engine::Action callback) {
    _buttonClickCallback = std::move(callback);
    return this;
}
AlertYesNo* AlertYesNo::SetYesButonText(const std::string& text) {
    if (_textBtnYes) _textBtnYes->text = text;
    return this;
}
AlertYesNo* AlertYesNo::SetNoButonText(const std::string& text) {
    if (_textBtnNo) _textBtnNo->text = text;
    return this;
}

void AlertYesNo::Yes() { uidetail::alert::Yes(*this, _yesCallback, _buttonClickCallback); }

void AlertYesNo::No() { uidetail::alert::No(*this, _noCallback, _buttonClickCallback); }

}  // namespace bx
