#pragma once
// The two-button alert (template "AlertYesNoN"). The template shows the
// image buttons; setting a caption switches to the text buttons. Yes runs
// the yes callback with the alert and leaves it open; No closes it first.
#include <memory>

#include "ui/AlertBase.h"

namespace bx {

class AlertYesNoN : public AlertBase {
public:

    // Set in the template.
    engine::Ref<engine::ui::Button> _btnImgYes, _btnImgNo, _btnTxtYes, _btnTxtNo;
    engine::Ref<engine::ui::Text> _textBtnYes, _textBtnNo;

    AlertYesNoN* SetYesCallback(engine::Delegate<void(AlertYesNoN*)> callback);
    AlertYesNoN* SetNoCallback(engine::Action callback);
    AlertYesNoN* SetButtonClickCallback(engine::Action callback);
    AlertYesNoN* SetYesButonText(const std::string& text);
    AlertYesNoN* SetNoButonText(const std::string& text);
    void Yes();
    void No();
    bool Dismiss() override {
        No();
        return true;
    }

protected:
    void Awake() override;

private:
    void ShowTextButtons();
    engine::Delegate<void(AlertYesNoN*)> _yesCallback;
    engine::Action _noCallback, _buttonClickCallback;
};

}  // namespace bx
