#include "platform/LocalAccount.h"

#include "app/BXAppConfiguration.h"
#include "engine/PlayerPrefs.h"
#include "engine/Template.h"
#include "platform/ProtectedText.h"

namespace bx {

std::string LocalAccount::Account;
std::string LocalAccount::Passwords;

std::shared_ptr<engine::ObjectTemplate> LocalAccount::CreateTemplate() {
    return std::make_shared<engine::ObjectTemplate>(TemplateName, [](engine::GameObject* parent) {
        using namespace engine;
        auto* root = GameObject::Create(TemplateName, parent);
        root->SetActive(false);
        root->AddComponent<ui::Canvas>()->sortingOrder = 600;
        auto* account = GameObject::Create("AccountField", root)->AddComponent<ui::InputField>();
        auto* password = GameObject::Create("PasswordField", root)->AddComponent<ui::InputField>();
        password->isPassword = true;
        auto* login = GameObject::Create("BtnLogin", root)->AddComponent<ui::Button>();
        auto* cancel = GameObject::Create("BtnCancel", root)->AddComponent<ui::Button>();
        auto* panel = root->AddComponent<LocalAccount>();
        panel->AccountField = account;
        panel->PasswordField = password;
        panel->_btnLogin = login;
        panel->_btnCancel = cancel;
        root->SetActive(true);
        return root;
    });
}

std::string LocalAccount::StoredName() { return engine::PlayerPrefs::GetString(LocalSave::LoginName, ""); }

std::string LocalAccount::StoredPassword() {
    return ProtectedText::Unprotect(engine::PlayerPrefs::GetString(LocalSave::LoginPasswords, ""));
}

void LocalAccount::StoreLogin(const std::string& name, const std::string& password) {
    engine::PlayerPrefs::SetString(LocalSave::LoginName, name);
    engine::PlayerPrefs::SetString(LocalSave::LoginPasswords, ProtectedText::Protect(password));
    engine::PlayerPrefs::Save();
}

void LocalAccount::Start() {
    if (AccountField) AccountField->AddEndEditListener([](const std::string& t) { Account = t; });
    if (PasswordField) PasswordField->AddEndEditListener([](const std::string& t) { Passwords = t; });
    Account = StoredName();
    Passwords = StoredPassword();
    if (AccountField) AccountField->set_text(Account);
    if (PasswordField) PasswordField->set_text(Passwords);
    engine::Ref<LocalAccount> self(this);
    if (_btnLogin) _btnLogin->AddListener([self] {
        if (auto* p = self.Get()) p->OnLoginClick();
    });
    if (_btnCancel) _btnCancel->AddListener([self] {
        if (auto* p = self.Get()) p->gameObject()->SetActive(false);
    });
}

void LocalAccount::OnLoginClick() {
    gameObject()->SetActive(false);
    StoreLogin(Account, Passwords);
    if (auto cb = OnClose) cb(Account, Passwords);
}

}  // namespace bx
