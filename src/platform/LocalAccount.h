#pragma once
// The local platform's account panel (template "pfb_LocalAccount"): a name
// field, a password field, a login and a cancel button. The login button
// hides the panel, stores the name under "loginName" and the password in
// protected form under "loginPasswords", then calls OnClose(name, password).
// Cancel only hides it. Main thread only.
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class LocalAccount : public engine::Component {
public:
    static constexpr const char* TemplateName = "pfb_LocalAccount";

    // The stored login: the name and the password read back ("" when absent).
    static std::string StoredName();
    static std::string StoredPassword();
    static void StoreLogin(const std::string& name, const std::string& password);

    // Set in the template.
    engine::Ref<engine::ui::InputField> AccountField, PasswordField;
    engine::Ref<engine::ui::Button> _btnLogin, _btnCancel;

    // The last name and password typed or loaded.
    static std::string Account, Passwords;
    engine::Delegate<void(const std::string&, const std::string&)> OnClose;

protected:
    void Start() override;

private:
    void OnLoginClick();
};

}  // namespace bx
