#pragma once
// The one-button alert (template "AlertOkN"). A click runs the callback,
// then closes the alert when AutoClose.
#include <memory>

#include "ui/AlertBase.h"

namespace bx {

class AlertOkN : public AlertBase {
public:

    // Set in the template.
    engine::Ref<engine::ui::Button> _btn;
    engine::Ref<engine::ui::Text> _txtBtn;

    bool AutoClose() const { return _autoClose; }
    void set_AutoClose(bool value) { _autoClose = value; }
    AlertOkN* SetCallback(engine::Action callback);
    AlertOkN* SetButtonText(const std::string& text);
    const std::string& ButtonText() const;
    void OnClick();
    bool Dismiss() override {
        OnClick();
        return true;
    }

protected:
    void Awake() override;
    void OnDestroy() override { _callback = nullptr; }

private:
    bool _autoClose = true;
    engine::Action _callback;
};

}  // namespace bx
