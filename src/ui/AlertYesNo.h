#pragma once
// The two-button alert of the second set: like AlertYesNoN, with the text
// inside a scroll view (SetText scrolls it to the top), its own open
// callback, and caption setters that only set the caption. AlertError is the
// same alert under another template.
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class AlertYesNo : public engine::Component {
public:
    engine::Ref<engine::ui::Text> AlertText;  // set in the template
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::Button> _btnYes, _btnNo;
    engine::Ref<engine::ui::Text> _textBtnYes, _textBtnNo;
    engine::Ref<engine::ui::ScrollRect> _scrollRect;

    static void SetOpenCallback(engine::Action callback);
    virtual void Close();
    virtual void SetText(const std::string& msg);
    AlertYesNo* SetYesCallback(engine::Delegate<void(AlertYesNo*)> callback);
    AlertYesNo* SetNoCallback(engine::Action callback);
    AlertYesNo* SetButtonClickCallback(engine::Action callback);
    AlertYesNo* SetYesButonText(const std::string& text);
    AlertYesNo* SetNoButonText(const std::string& text);
    void Yes();
    void No();

protected:
    void Awake() override;

private:
    engine::Delegate<void(AlertYesNo*)> _yesCallback;
    engine::Action _noCallback, _buttonClickCallback;
    static engine::Action s_openCallback;
};

class AlertError : public AlertYesNo {};

}  // namespace bx
