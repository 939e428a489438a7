#pragma once
// The application object: the one engine component through which the engine
// drives the framework. It lives on the scene object "BXApplication" of the
// first scene, with a child "UiAdapterCamera" carrying a camera.
//
// Start-up:
//   creation (Awake)    stored debug level -> single instance -> survive
//                       scene loads -> seven services registered -> engine
//                       settings -> services woken by priority
//   first frame (Start) frame counter -> platform told once per process ->
//                       services started (the version service checks)
//   check finished      update applied: RestartGame; otherwise next frame
//                       the enter step fires "OnEnterGame" with "EnterGame"
// Each frame: Updater, then every service's Update; after the frame's
// updates, LateUpdater. Quit disposes; destruction terminates the services
// that are still registered.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DebugLevel.h"
#include "app/IBXService.h"
#include "util/Updater.h"
#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace engine::ui {
class Image;
}

namespace bx {

class FpsCounter;

class BXApplication : public engine::Component {
public:
    using EventCallback = engine::Delegate<void(const std::string&)>;
    using TimestampCallback = engine::Delegate<void(uint64_t)>;
    using TipsClickCallback = engine::Delegate<void(engine::ui::Image*, const std::string&)>;

    static constexpr const char* EventOnApplicationPause = "OnApplicationPause";
    static constexpr const char* EventOnApplicationQuit = "OnApplicatonQuit";
    static constexpr const char* EventOnDebugLevelChange = "OnDebugLevelChange";
    static constexpr const char* EventOnEnterGame = "OnEnterGame";
    static constexpr const char* EventOnForceRefreshServerList = "OnForceRefreshServerList";
    static constexpr const char* EventOnSwitchServerOnOff = "OnSwitchServerListOnOff";

    // Fields set in the editor (the scene sets them before the object wakes).
    engine::Ref<engine::GameObject> _reporter;
    DebugLevel _debugLevel = DebugLevel::Dev;
    std::string _version = "9.9.9.9";
    AppMode _appmode = AppMode::None;

    // The live application object; throws a null-reference exception
    // "application error!" when there is none.
    static BXApplication& Instance();
    // The object in the single-instance slot while it lives, else null.
    static BXApplication* TryInstance();

    DebugLevel debugLevel() const { return _debugLevel; }
    // A change stores the level, shows or hides the console and the frame
    // counter and fires "OnDebugLevelChange" (which still sees the old level);
    // the field then takes the new level, even when one of those steps fails.
    void set_debugLevel(DebugLevel value);
    bool DebugEnable() const { return _debugLevel != DebugLevel::Release; }
    const std::string& version() const { return _version; }
    void set_version(std::string v) { _version = std::move(v); }
    AppMode appMode() const { return _appmode; }
    void set_appMode(AppMode mode) { _appmode = mode; }
    bool alreadyQuit() const { return _alreadyQuit; }
    static bool IsFirstEntryGame() { return s_isFirstEntryGame; }
    engine::Camera* uiAdapterCamera() const { return _uiAdapterCamera.Get(); }
    // The per-frame callback lists; throw a null-reference exception when the
    // creation step failed before making them.
    Updater& updater() const;
    Updater& lateUpdater() const;
    FpsCounter* fpsCounter() const;

    // The server-timestamp hook, null when nothing is registered.
    static const std::vector<TimestampCallback>* SynchronizeTimeStamp();
    static const TipsClickCallback* TipsClickCallbackHook();

    // Holds `callback` once per key; registering it again moves it to the
    // end. Always true. A null callback throws an argument-null exception.
    bool RegisterEvent(const std::string& evt, EventCallback callback);
    // Calls the callbacks of `evt` with `text`, in the order registered.
    void FireEvent(const std::string& evt, const std::string& text);
    bool HasEvent(const std::string& evt) const { return _events.count(evt) > 0; }

    static void PerformInNextFrame(engine::Action callback);
    // Calls back after `delayTime` seconds of scaled game time.
    static engine::RoutineHandle PerformWithDelay(float delayTime, engine::Action callback);
    static void Stop(const engine::RoutineHandle& handle);
    static void RegisterSyncTimestamp(TimestampCallback callback);
    static void RegisterTipClickCallback(TipsClickCallback callback);
    static void ReportException(const std::exception& exception, const std::string& message);
    static void SetUid(const std::string& uid);
    static void FoceRefreshServerList();
    static void SwitchServerOnOff(bool on = false);
    static void Quit();
    void Dispose();
    // The frame step (Updater, then every service's Update) and the late
    // frame step (LateUpdater); the engine runs them every frame.
    void FrameStep();
    void LateFrameStep();

    // The registry, for diagnostics and tests: names in registration order.
    std::vector<std::string> ServiceNames() const;
    IBXService* FindService(const std::string& className) const;
    size_t ServiceCount() const { return _services.size(); }
    // Forgets the process-level state (first entry, hooks, slot): a new run
    // in the same process, as tests make.
    static void ResetProcessState();
    // Registers a service (the built-in seven are registered at creation).
    bool RegisterService(std::shared_ptr<IBXService> service, uint32_t priority = 0);
    // Registers the services of a run at creation, before they wake. The
    // start-up wiring installs the built-in seven; without an installer the
    // object starts with none.
    using ServiceInstaller = std::function<void(BXApplication&)>;
    static void SetServiceInstaller(ServiceInstaller installer);

protected:
    void Awake() override;        // creation step
    void Start() override;        // first-frame step
    void Update() override;       // frame step
    void LateUpdate() override;   // late frame step
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    bool InitAppConfiguration();
    void InitFpsShow();
    void OnCheckFinished();
    void EnterGame();
    void RestartGame();
    void HandleApplicationError(const std::string& errorInfo);
    void OnDebugLevelChange(const std::string& msg);
    std::string ErrorText(const char* pattern, const std::exception_ptr& failure) const;
    void ShowError(const char* pattern, const std::exception_ptr& failure);
    static BXApplication& Slot();  // the slot for the calls that use it directly

    engine::Ref<FpsCounter> _fpsCounter;
    bool _alreadyQuit = false;
    engine::Ref<engine::Camera> _uiAdapterCamera;
    std::unique_ptr<Updater> _updater, _lateUpdater;
    std::map<std::string, std::vector<EventCallback>> _events;
    std::vector<std::pair<std::string, std::shared_ptr<IBXService>>> _services;

    static engine::Ref<BXApplication> s_application;
    static bool s_isFirstEntryGame;
    static std::vector<TimestampCallback> s_synchronizeTimeStamp;
    static TipsClickCallback s_onTipsClickCallback;
    static ServiceInstaller s_installServices;
};

}  // namespace bx
