#include "ui/AlertYesNoN.h"

#include "engine/Template.h"
#include "ui/AlertErrorN.h"
#include "ui/UiPrivate.h"

namespace bx {

template <class T>
std::shared_ptr<engine::ObjectTemplate> AlertYesNoN::MakeTemplate(const char* name) {
    return std::make_shared<engine::ObjectTemplate>(name, [name](engine::GameObject* parent) {
        using namespace engine;
        auto* root = GameObject::Create(name, parent);
        root->SetActive(false);
        auto* canvas = root->AddComponent<ui::Canvas>();
        auto* text = uidetail::AddText(root, "Text", 28, {600, 300});
        ui::Text *yesCaption = nullptr, *noCaption = nullptr;
        auto* imgYes = uidetail::AddButton(root, "BtnImgYes", "", nullptr);
        auto* imgNo = uidetail::AddButton(root, "BtnImgNo", "", nullptr);
        auto* txtYes = uidetail::AddButton(root, "BtnTxtYes", "确定", &yesCaption);
        auto* txtNo = uidetail::AddButton(root, "BtnTxtNo", "取消", &noCaption);
        txtYes->gameObject()->SetActive(false);
        txtNo->gameObject()->SetActive(false);
        auto* alert = root->AddComponent<T>();
        alert->_alertText = text;
        alert->_canvas = canvas;
        alert->_btnImgYes = imgYes;
        alert->_btnImgNo = imgNo;
        alert->_btnTxtYes = txtYes;
        alert->_btnTxtNo = txtNo;
        alert->_textBtnYes = yesCaption;
        alert->_textBtnNo = noCaption;
        root->SetActive(true);
        return root;
    });
}

std::shared_ptr<engine::ObjectTemplate> AlertYesNoN::CreateTemplate() { return MakeTemplate<AlertYesNoN>("AlertYesNoN"); }
std::shared_ptr<engine::ObjectTemplate> AlertErrorN::CreateTemplate() { return MakeTemplate<AlertErrorN>("AlertErrorN"); }

void AlertYesNoN::Awake() {
    _yesCallback = nullptr;
    _noCallback = nullptr;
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
