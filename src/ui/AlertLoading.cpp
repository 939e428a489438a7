/*
 * Fills in and toggles the parts of the loading alert, and registers the type with its two
 * template fields. The setters tolerate a missing part and return the alert, so calls can be
 * chained.
 */
#include "ui/AlertLoading.h"

#include "ui/UiPrivate.h"
#include "ui/ZOrder.h"
#include "engine/ComponentRegistry.h"

namespace bx {

AlertLoading* AlertLoading::SetText(const std::string& msg) {
    if (_alertText) _alertText->text = msg;
    return this;
}

AlertLoading* AlertLoading::SetBackgroundEnable(bool enable) {
    if (_imageBg) _imageBg->gameObject()->SetActive(enable);
    return this;
}

bool AlertLoading::BackgroundEnabled() const { return _imageBg && _imageBg->gameObject()->activeSelf(); }

void AlertLoading::Close() {
    if (!IsDestroyed()) engine::Object::Destroy(gameObject());
}

}  // namespace bx

// Templates stored as data make the loading alert by its type name.
namespace {
// The constant exists so that the lambda runs during static initialization, without a call from
// elsewhere.
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    R::Register<bx::AlertLoading>("AlertLoading");
    R::Field(&bx::AlertLoading::_alertText, "AlertLoading", "_alertText");
    R::Field(&bx::AlertLoading::_imageBg, "AlertLoading", "_imageBg");
    return true;
}();
}  // namespace
