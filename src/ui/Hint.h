#pragma once
// A floating message (a toast). The owner takes a hint from its pool, sets
// Text's text, calls Show(delay) and gets the hint back through the destroy
// callback once it has popped in, risen and faded out; Reset before reuse.
// All motion applies to Root (the first child). Main thread only.
//
// Time line of a show (game time): pop-in of Root's scale (1.5,0,1) ->
// (1,1,1) over 0.18 s; after 0.6 s the rise by Distance over Time seconds,
// with the plate and the text fading to alpha 0 (in-cubic) over the same
// time; the destroy callback when the rise completes.
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace bx {

class Hint : public engine::Component {
public:
    static constexpr const char* TemplateName = "pfb_Hint";
    static constexpr int DefaultFontSize = 26;
    static constexpr float DefaultTime = 2;
    static constexpr float DefaultDistance = 300;
    static constexpr float _waitTime = 0.6f;
    static engine::Color DefaultColor();

    // Set in the template.
    engine::Ref<engine::ui::Text> Text;
    engine::Ref<engine::ui::Image> _back;
    float Time = DefaultTime;
    float Distance = DefaultDistance;

    // Appears once `delay` seconds of game time have passed; a positive
    // delay parks Root off screen meanwhile. A second Show while one is
    // pending only replaces the delay.
    void Show(float delay);
    // Default text, colours, position, Time and Distance (300 x the UI
    // camera viewport's height).
    void Reset();
    void SetDestroyCallback(engine::Delegate<void(Hint*)> callback) { _onDestroy = std::move(callback); }
    void SetOnShowCallback(engine::Action callback) { _onShow = std::move(callback); }
    Hint* SetPosition(engine::Vector3 pos);
    Hint* SetColor(engine::Color color);
    Hint* SetFontSize(int fontSize);
    Hint* SetDistance(float dis);
    Hint* SetTime(float time);
    engine::Transform* Root() const;
    void set_Root(engine::Transform* root);
    bool pending() const { return _toShow; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void RunShow();
    engine::Routine FitBack();

    engine::Ref<engine::GameObject> _root;
    engine::Delegate<void(Hint*)> _onDestroy;
    engine::Action _onShow;
    engine::Vector3 _initPosition;
    bool _toShow = false;
    float _delay = 0;
};

}  // namespace bx
