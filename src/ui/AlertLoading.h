#pragma once
// The loading alert (template "AlertLoading"): a text over an optional
// background image; its template carries the order ZOrder::Loading.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class AlertLoading : public engine::Component {
public:

    // Set in the template.
    engine::Ref<engine::ui::Text> _alertText;
    engine::Ref<engine::ui::Image> _imageBg;

    AlertLoading* SetText(const std::string& msg);
    // Shows or hides the background image's object.
    AlertLoading* SetBackgroundEnable(bool enable);
    bool BackgroundEnabled() const;
    // Destroys the loading alert's object when it still exists.
    void Close();
};

}  // namespace bx
