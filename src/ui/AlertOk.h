#pragma once
// The one-button alert of the second set: it wakes with the order
// ZOrder::Alert, wires its own button, runs its own open callback, and
// destroys itself after the click when EnableClickCloseAuto. Nothing in the
// Alert factory makes it; a template carries it.
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class AlertOk : public engine::Component {
public:
    engine::Ref<engine::ui::Text> AlertText;  // set in the template
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::Button> _btn;
    engine::Ref<engine::ui::Text> _txtBtn;
    bool EnableClickCloseAuto = true;

    static void SetOpenCallback(engine::Action callback);
    AlertOk* SetCallback(engine::Action callback);
    AlertOk* SetButtonText(const std::string& text);
    void SetText(const std::string& msg);
    void Close();
    void OnClick();

protected:
    void Awake() override;

private:
    engine::Action _callback;
    static engine::Action s_openCallback;
};

}  // namespace bx
