#include "ui/AlertBase.h"

#include "ui/ZOrder.h"

namespace bx {

engine::Action AlertBase::s_openCallback;

void AlertBase::SetOpenCallback(engine::Action callback) { s_openCallback = std::move(callback); }

void AlertBase::Awake() {
    if (_alertText) _alertText->supportRichText = true;
    if (_canvas) _canvas->sortingOrder = ZOrder::Alert;
    if (auto cb = s_openCallback) cb();
}

void AlertBase::SetText(const std::string& msg) {
    if (_alertText && _alertText->text != msg) _alertText->text = msg;
}

void AlertBase::Close() {
    if (!IsDestroyed() && gameObject()) engine::Object::Destroy(gameObject());
}

}  // namespace bx
