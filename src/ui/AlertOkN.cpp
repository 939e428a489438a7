#include "ui/AlertOkN.h"

#include "engine/Template.h"
#include "ui/UiPrivate.h"

namespace bx {

std::shared_ptr<engine::ObjectTemplate> AlertOkN::CreateTemplate() {
    return std::make_shared<engine::ObjectTemplate>("AlertOkN", [](engine::GameObject* parent) {
        using namespace engine;
        auto* root = GameObject::Create("AlertOkN", parent);
        root->SetActive(false);
        auto* canvas = root->AddComponent<ui::Canvas>();
        auto* text = uidetail::AddText(root, "Text", 28, {600, 300});
        auto* button = GameObject::Create("Button", root);
        button->AddComponent<ui::Image>();
        auto* btn = button->AddComponent<ui::Button>();
        auto* caption = uidetail::AddText(button, "Text", 30, {200, 60});
        caption->text = "确定";
        auto* alert = root->AddComponent<AlertOkN>();
        alert->_alertText = text;
        alert->_canvas = canvas;
        alert->_btn = btn;
        alert->_txtBtn = caption;
        root->SetActive(true);
        return root;
    });
}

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
    static const std::string none;
    return _txtBtn ? _txtBtn->text : none;
}

void AlertOkN::OnClick() {
    uidetail::alert::Ok(*this, _callback, _autoClose);
}

}  // namespace bx
