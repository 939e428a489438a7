#include "ui/AlertYesNo.h"

#include "ui/ZOrder.h"

namespace bx {

engine::Action AlertYesNo::s_openCallback;

void AlertYesNo::SetOpenCallback(engine::Action callback) { s_openCallback = std::move(callback); }

void AlertYesNo::Awake() {
    if (_canvas) _canvas->sortingOrder = ZOrder::Alert;
    engine::Ref<AlertYesNo> self(this);
    if (_btnYes) _btnYes->AddListener([self] {
        if (auto* a = self.Get()) a->Yes();
    });
    if (_btnNo) _btnNo->AddListener([self] {
        if (auto* a = self.Get()) a->No();
    });
    if (auto cb = s_openCallback) cb();
}

void AlertYesNo::Close() {
    if (!IsDestroyed()) engine::Object::Destroy(gameObject());
}

void AlertYesNo::SetText(const std::string& msg) {
    if (AlertText && AlertText->text != msg) AlertText->text = msg;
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

void AlertYesNo::Yes() {
    auto keep = shared_from_this();
    if (auto cb = _yesCallback) cb(this);
    if (auto cb = _buttonClickCallback) cb();
}

void AlertYesNo::No() {
    auto keep = shared_from_this();
    Close();
    if (auto cb = _noCallback) cb();
    if (auto cb = _buttonClickCallback) cb();
}

}  // namespace bx
