/*
 * Passes the steps common to the modal alerts on to the uidetail::alert helpers, with the message
 * text, the canvas and one static open callback that all subclasses share.
 */
#include "ui/AlertBase.h"

#include "ui/UiPrivate.h"

namespace bx {

engine::Action AlertBase::s_openCallback;

void AlertBase::SetOpenCallback(engine::Action callback) { s_openCallback = std::move(callback); }

void AlertBase::Awake() {
    if (_alertText) _alertText->supportRichText = true;
    uidetail::alert::Open(_canvas.Get(), s_openCallback);
}

void AlertBase::SetText(const std::string& msg) {
    uidetail::alert::SetText(_alertText.Get(), msg);
}

void AlertBase::Close() {
    uidetail::alert::Close(*this);
}

}  // namespace bx
