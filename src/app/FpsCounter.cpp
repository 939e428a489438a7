/*
 * Averages the frame rate over intervals of unscaled time and writes it to a text, and separately
 * puts loading times on a panel. The counter looks up its text in Start, then Update gathers
 * frames and time until an interval is full. The static setters reach the panel through Instance,
 * which Awake fills, so times reported before that are dropped.
 */
#include "app/FpsCounter.h"

#include "engine/ComponentRegistry.h"
#include "engine/Format.h"
#include "engine/Time.h"

namespace bx {

// ---- [SECTION] FpsCounter ----------------------------------------------------

void FpsCounter::SwitchFpsShown(bool isVisible) { gameObject()->SetActive(isVisible); }

bool FpsCounter::IsVisible() const { return gameObject()->activeSelf(); }

void FpsCounter::Start() {
    _text = gameObject()->GetComponentInChildren<engine::ui::Text>(true);
    _frames = 0;
    _time = 0;
}

void FpsCounter::Update() {
    ++_frames;
    _time += engine::Time::unscaledDeltaTime();
    if (_time >= UpdateInterval) {
        // Dividing by the time really elapsed, not by UpdateInterval, keeps long frames right: two
        // frames of 0.25 s give 2 / 0.5 = 4, one of 2 s gives 0.5.
        float rate = static_cast<float>(_frames) / _time;
        _frames = 0;
        _time = 0;
        _lastRate = rate;
        if (_text) _text->text = engine::FormatFloating(rate, true, "f2");
        _fps = 0;
    }
}

// ---- [SECTION] LoadingProfiler ---------------------------------------------------

engine::Ref<LoadingProfiler> LoadingProfiler::Instance;

void LoadingProfiler::Awake() { Instance = engine::Ref<LoadingProfiler>(this); }

namespace {
// Does nothing without a panel, but throws when the panel's chosen text is unset. Times come in
// seconds: 0.25 is shown as 250.
void SetTime(engine::Ref<engine::ui::Text> LoadingProfiler::*field, const char* pattern, float time) {
    auto* profiler = LoadingProfiler::Instance.Get();
    if (!profiler) return;
    auto& text = profiler->*field;
    if (!text) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    text->text = engine::FormatText(pattern, time * 1000.0f);
}
}  // namespace

void LoadingProfiler::SetTimeConnect(float time) { SetTime(&LoadingProfiler::TimeConnect, "ConnectTime: {0}ms", time); }
void LoadingProfiler::SetTimeLogin(float time) { SetTime(&LoadingProfiler::TimeLogin, "LoginTime: {0}ms", time); }
void LoadingProfiler::SetTimeEntryLoading(float time) {
    SetTime(&LoadingProfiler::TimeEntryLoading, "EntryLoadingTime: {0}ms", time);
}
void LoadingProfiler::SetTimeUinfo(float time) { SetTime(&LoadingProfiler::TimeUinfo, "UinfoInitTime: {0}ms", time); }
void LoadingProfiler::SetTimeLoadScene(float time) {
    SetTime(&LoadingProfiler::TimeLoadScene, "LoadSceneTime: {0}ms", time);
}

}  // namespace bx

// Templates stored as data make the counter by its type name.
namespace {
// The constant exists for its initialiser, which registers the type during static initialisation.
const bool kFpsCounterRegistered = [] {
    engine::ComponentRegistry::Register<bx::FpsCounter>("FpsCounter");
    return true;
}();
}  // namespace
