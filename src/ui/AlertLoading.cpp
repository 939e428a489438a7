#include "ui/AlertLoading.h"

#include "engine/Template.h"
#include "ui/UiPrivate.h"
#include "ui/ZOrder.h"

namespace bx {

std::shared_ptr<engine::ObjectTemplate> AlertLoading::CreateTemplate() {
    return std::make_shared<engine::ObjectTemplate>("AlertLoading", [](engine::GameObject* parent) {
        using namespace engine;
        auto* root = GameObject::Create("AlertLoading", parent);
        root->SetActive(false);
        root->AddComponent<ui::Canvas>()->sortingOrder = ZOrder::Loading;
        auto* bgObject = GameObject::Create("Background", root);
        auto* bg = bgObject->AddComponent<ui::Image>();
        bg->color = Color{0, 0, 0, 0.5f};
        bgObject->SetActive(false);
        auto* text = uidetail::AddText(root, "Text", 26, {600, 60});
        auto* alert = root->AddComponent<AlertLoading>();
        alert->_alertText = text;
        alert->_imageBg = bg;
        root->SetActive(true);
        return root;
    });
}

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
