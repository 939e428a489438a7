/*
 * Keeps one login in the player preferences and runs the panel that edits it. Start copies the
 * stored pair into the statics and the inputs, the end of an edit overwrites the matching static,
 * and a login click stores the statics and hands them to OnClose. All panel instances share these
 * statics. The click reads them rather than the inputs, so typed text counts only once its
 * end-edit listener has run.
 */
#include "platform/LocalAccount.h"

#include "app/BXAppConfiguration.h"
#include "engine/PlayerPrefs.h"
#include "platform/ProtectedText.h"
#include "engine/ComponentRegistry.h"

namespace bx {

std::string LocalAccount::Account;
std::string LocalAccount::Passwords;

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
    // The listeners keep a Ref and resolve it at click time, so a click that finds no component
    // does nothing.
    engine::Ref<LocalAccount> self(this);
    if (_btnLogin) _btnLogin->AddListener([self] {
        if (auto* p = self.Get()) p->OnLoginClick();
    });
    if (_btnCancel) _btnCancel->AddListener([self] {
        if (auto* p = self.Get()) p->gameObject()->SetActive(false);
    });
}

void LocalAccount::OnLoginClick() {
    // Hiding comes first, so a handler that shows the panel again is not undone afterwards.
    gameObject()->SetActive(false);
    StoreLogin(Account, Passwords);
    // Storing comes before the call, so the handler already finds the new login. It runs from a
    // copy, which stays alive even if the handler assigns OnClose anew.
    if (auto cb = OnClose) cb(Account, Passwords);
}

}  // namespace bx

// Templates stored as data make the panel by its type name.
namespace {
// Runs during static initialisation, with no explicit call. The names are plain strings, so
// renaming a member does not change them.
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    R::Register<bx::LocalAccount>("LocalAccount");
    R::Field(&bx::LocalAccount::AccountField, "LocalAccount", "AccountField");
    R::Field(&bx::LocalAccount::PasswordField, "LocalAccount", "PasswordField");
    R::Field(&bx::LocalAccount::_btnLogin, "LocalAccount", "_btnLogin");
    R::Field(&bx::LocalAccount::_btnCancel, "LocalAccount", "_btnCancel");
    return true;
}();
}  // namespace
