#pragma once
// The frame-rate display on the template "pfb_FpsCounter": refreshes its
// text about twice a second with the rate over the last interval.
#include <memory>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class FpsCounter : public engine::Component {
public:
    static constexpr float UpdateInterval = 0.5f;

    void SwitchFpsShown(bool isVisible);
    bool IsVisible() const;
    float LastRate() const { return _lastRate; }


protected:
    void Start() override;
    void Update() override;

private:
    int _frames = 0;
    float _fps = 0;
    float _time = 0;
    float _lastRate = 0;
    engine::Ref<engine::ui::Text> _text;
};

// A panel of loading times that the gameplay code fills.
class LoadingProfiler : public engine::Component {
public:
    engine::Ref<engine::ui::Text> TimeConnect, TimeLogin, TimeEntryLoading, TimeUinfo, TimeLoadScene, TimeDelay;

    static engine::Ref<LoadingProfiler> Instance;

    static void SetTimeConnect(float time);
    static void SetTimeLogin(float time);
    static void SetTimeEntryLoading(float time);
    static void SetTimeUinfo(float time);
    static void SetTimeLoadScene(float time);

protected:
    void Awake() override;
};

}  // namespace bx
