/*
 * Adds a button with caption and callback to AlertBase, and registers the type for templates. The
 * button and Dismiss both end in OnClick, so dismissing from the top has the same effect as a
 * click.
 */
#include "ui/AlertOkN.h"

#include "ui/UiPrivate.h"
#include "engine/ComponentRegistry.h"

namespace bx {

void AlertOkN::Awake() {
    uidetail::alert::Listen(_btn, this, &AlertOkN::OnClick);
    AlertBase::Awake();
}

AlertOkN* AlertOkN::SetCallback(engine::Action callback) {
    _callback = std::move(callback);
    return this;
}

AlertOkN* AlertOkN::SetButtonText(const std::string& text) {
    if (_txtBtn) _txtBtn->text = text;
    return this;
}

const std::string& AlertOkN::ButtonText() const {
    // The result is a reference, so the fallback for a missing caption must outlive the call;
    // hence the static.
    static const std::string none;
    return _txtBtn ? _txtBtn->text : none;
}

void AlertOkN::OnClick() {
    uidetail::alert::Ok(*this, _callback, _autoClose);
}

}  // namespace bx

// Templates stored as data make the alert by its type name.
namespace {
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    R::Register<bx::AlertOkN>("AlertOkN");
    R::Field(&bx::AlertOkN::_alertText, "AlertOkN", "_alertText");
    R::Field(&bx::AlertOkN::_canvas, "AlertOkN", "_canvas");
    R::Field(&bx::AlertOkN::_btn, "AlertOkN", "_btn");
    R::Field(&bx::AlertOkN::_txtBtn, "AlertOkN", "_txtBtn");
    return true;
}();
}  // namespace
