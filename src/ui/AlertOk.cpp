#include "ui/AlertOk.h"

#include "ui/ZOrder.h"

namespace bx {

engine::Action AlertOk::s_openCallback;

void AlertOk::SetOpenCallback(engine::Action callback) { s_openCallback = std::move(callback); }

void AlertOk::Awake() {
    if (_canvas) _canvas->sortingOrder = ZOrder::Alert;
    engine::Ref<AlertOk> self(this);
    if (_btn) _btn->AddListener([self] {
        if (auto* a = self.Get()) a->OnClick();
    });
    if (auto cb = s_openCallback) cb();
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
    if (AlertText && AlertText->text != msg) AlertText->text = msg;
}

void AlertOk::Close() {
    if (!IsDestroyed()) engine::Object::Destroy(gameObject());
}

void AlertOk::OnClick() {
    auto keep = shared_from_this();
    if (auto cb = _callback) cb();
    if (EnableClickCloseAuto) Close();
}

}  // namespace bx
