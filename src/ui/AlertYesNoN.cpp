/*
 * Drives the two-button alerts, which carry an image pair and a text pair of buttons for the same
 * two answers. Waking wires all four, the caption setters choose the text pair, and Yes or No
 * passes the stored callbacks to the shared helpers. The registration at the end covers the error
 * alert too.
 */
#include "ui/AlertYesNoN.h"

#include "ui/AlertErrorN.h"
#include "ui/UiPrivate.h"
#include "engine/ComponentRegistry.h"

namespace bx {


void AlertYesNoN::Awake() {
    // Waking drops both answer callbacks, so they have to be set after the alert has woken; the
    // button click callback is left as it is.
    _yesCallback = nullptr;
    _noCallback = nullptr;
    // Both pairs are wired up front, so ShowTextButtons can switch between them without touching
    // the listeners.
    uidetail::alert::Listen(_btnImgNo, this, &AlertYesNoN::No);
    uidetail::alert::Listen(_btnTxtNo, this, &AlertYesNoN::No);
    uidetail::alert::Listen(_btnImgYes, this, &AlertYesNoN::Yes);
    uidetail::alert::Listen(_btnTxtYes, this, &AlertYesNoN::Yes);
    AlertBase::Awake();
}

AlertYesNoN* AlertYesNoN::SetYesCallback(engine::Delegate<void(AlertYesNoN*)> callback) {
    _yesCallback = std::move(callback);
    return this;
}
AlertYesNoN* AlertYesNoN::SetNoCallback(engine::Action callback) {
    _noCallback = std::move(callback);
    return this;
}
AlertYesNoN* AlertYesNoN::SetButtonClickCallback(engine::Action callback) {
    _buttonClickCallback = std::move(callback);
    return this;
}

// Switches both answers at once: after setting just the Yes caption, No is a text button too and
// shows whatever caption it already has.
void AlertYesNoN::ShowTextButtons() {
    if (_btnImgYes) _btnImgYes->gameObject()->SetActive(false);
    if (_btnImgNo) _btnImgNo->gameObject()->SetActive(false);
    if (_btnTxtYes) _btnTxtYes->gameObject()->SetActive(true);
    if (_btnTxtNo) _btnTxtNo->gameObject()->SetActive(true);
}

AlertYesNoN* AlertYesNoN::SetYesButonText(const std::string& text) {
    ShowTextButtons();
    if (_textBtnYes) _textBtnYes->text = text;
    return this;
}

AlertYesNoN* AlertYesNoN::SetNoButonText(const std::string& text) {
    ShowTextButtons();
    if (_textBtnNo) _textBtnNo->text = text;
    return this;
}

void AlertYesNoN::Yes() { uidetail::alert::Yes(*this, _yesCallback, _buttonClickCallback); }

void AlertYesNoN::No() { uidetail::alert::No(*this, _noCallback, _buttonClickCallback); }

}  // namespace bx

// Templates stored as data make the two-button alerts by their type names.
namespace {
// A can be AlertErrorN because it inherits every field named here; each type still needs its own
// registration under its own name.
template <class A>
void RegisterTwoButtonAlert(const char* name) {
    using R = engine::ComponentRegistry;
    R::Register<A>(name);
    R::Field(&A::_alertText, name, "_alertText");
    R::Field(&A::_canvas, name, "_canvas");
    R::Field(&A::_btnImgYes, name, "_btnImgYes");
    R::Field(&A::_btnImgNo, name, "_btnImgNo");
    R::Field(&A::_btnTxtYes, name, "_btnTxtYes");
    R::Field(&A::_btnTxtNo, name, "_btnTxtNo");
    R::Field(&A::_textBtnYes, name, "_textBtnYes");
    R::Field(&A::_textBtnNo, name, "_textBtnNo");
}
const bool kRegistered = [] {
    RegisterTwoButtonAlert<bx::AlertYesNoN>("AlertYesNoN");
    RegisterTwoButtonAlert<bx::AlertErrorN>("AlertErrorN");
    return true;
}();
}  // namespace
