#pragma once
// The base of the framework's modal alerts: a message text on a canvas.
// When the alert wakes its text takes rich text, its canvas the order
// ZOrder::Alert, and the one open callback runs. Main thread only.
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class AlertBase : public engine::Component {
public:
    // Set in the template.
    engine::Ref<engine::ui::Text> _alertText;
    engine::Ref<engine::ui::Canvas> _canvas;

    engine::ui::Text* AlertText() const { return _alertText.Get(); }
    // Sets the message when it differs from the current one.
    virtual void SetText(const std::string& msg);
    // Destroys the alert's object (end of frame) when it still exists.
    virtual void Close();
    // What dismissing the alert from the top does (its button's answer);
    // false for an alert that cannot be dismissed.
    virtual bool Dismiss() { return false; }
    // Replaces the one open callback of every alert; none clears it.
    static void SetOpenCallback(engine::Action callback);

protected:
    // The wake step; subclasses wire their buttons first, then call this.
    void Awake() override;

private:
    static engine::Action s_openCallback;
};

}  // namespace bx
