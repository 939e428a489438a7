/*
 * Drives a one-button alert: waking wires the click before the open step runs, and a click hands
 * the stored callback and the auto-close flag to the shared Ok helper. Its open callback is
 * separate from the one in AlertBase.
 */
#include "ui/AlertOk.h"

#include "ui/UiPrivate.h"

namespace bx {

engine::Action AlertOk::s_openCallback;

void AlertOk::SetOpenCallback(engine::Action callback) { s_openCallback = std::move(callback); }

void AlertOk::Awake() {
    uidetail::alert::Listen(_btn, this, &AlertOk::OnClick);
    uidetail::alert::Open(_canvas.Get(), s_openCallback);
}

AlertOk* AlertOk::SetCallback(engine::Action callback) {
    _callback = std::move(callback);
    return this;
}

AlertOk* AlertOk::SetButtonText(const std::string& text) {
    if (_txtBtn) _txtBtn->text = text;
    return this;
}

void AlertOk::SetText(const std::string& msg) {
    uidetail::alert::SetText(AlertText.Get(), msg);
}

void AlertOk::Close() {
    uidetail::alert::Close(*this);
}

void AlertOk::OnClick() {
    uidetail::alert::Ok(*this, _callback, EnableClickCloseAuto);
}

}  // namespace bx
