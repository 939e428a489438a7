#pragma once
// Alerts stacked above the UI. Each alert lives on its own scene object;
// Alert::Destroy removes every alert that is open.
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"

namespace bx {

class AlertBase : public engine::Component {
public:
    const std::string& Text() const { return _text; }

    // Set by the Alert factory when the alert is made.
    std::string _text;
};

// A message with one button.
class AlertOkN : public AlertBase {
public:
    AlertOkN* SetButtonText(const std::string& text);
    AlertOkN* SetCallback(engine::Action callback);
    const std::string& ButtonText() const { return _buttonText; }
    // The player presses the button: the alert closes, then the callback runs.
    void Press();

private:
    std::string _buttonText;
    engine::Action _callback;
};

// A loading message, optionally over a dimmed background.
class AlertLoading : public AlertBase {
public:
    AlertLoading* SetBackgroundEnable(bool enable);
    bool BackgroundEnabled() const { return _background; }
    // Destroys the loading alert's object at once when it still exists.
    void Close();

private:
    bool _background = false;
};

struct Alert {
    static AlertOkN* OkN(const std::string& text);
    static AlertLoading* Loading(const std::string& text);
    // Destroys every open alert.
    static void Destroy();
    // The open alerts, oldest first (the last is on top).
    static std::vector<AlertBase*> Open();
};

}  // namespace bx
