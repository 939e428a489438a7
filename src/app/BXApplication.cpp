/*
 * Drives the game's life through one application object held in a static slot. Awake configures
 * the engine and wakes the registered services, Start starts them and hooks the version check,
 * whose result leads either to a restart or to entering the game. Each frame then runs the
 * updaters and the services. Quitting goes through Dispose, while a restart destroys the object
 * and loads the first scene again. The slot, the first-entry flag and the hooks are static, so
 * they are shared by successive application objects and must be reset when one goes.
 */
#include "app/BXApplication.h"

#include <algorithm>

#include "app/BXAppConfiguration.h"
#include "app/BXDebug.h"
#include "app/FpsCounter.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "net/BXServerConfig.h"
#include "net/BXSocketManager.h"
#include "platform/BXSDKService.h"
#include "platform/PlatformSdk.h"
#include "res/BXResources.h"
#include "res/BXVersionService.h"
#include "res/VersionManager.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

namespace bx {

using engine::Debug::Log;

engine::Ref<BXApplication> BXApplication::s_application;
// OnDestroy sets this to false, so after a restart in the same process Start does not report the
// game's initialisation to the platform again.
bool BXApplication::s_isFirstEntryGame = true;
std::vector<BXApplication::TimestampCallback> BXApplication::s_synchronizeTimeStamp;
BXApplication::TipsClickCallback BXApplication::s_onTipsClickCallback;
BXApplication::ServiceInstaller BXApplication::s_installServices;

namespace {
constexpr const char* kInitFailed = "[{0}]很抱歉，游戏初始化出错，请重试或联系客服.\n[{1}]";
constexpr const char* kStartFailed = "[{0}]很抱歉，游戏启动出错，请重试或联系客服.\n[{1}]";
constexpr const char* kNullReference = "Object reference not set to an instance of an object";

// Rethrowing is how the exception behind the pointer is reached. `failure` must not be null, which
// std::rethrow_exception does not allow.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
}  // namespace

// ---- [SECTION] instance and properties -----------------------------------------

BXApplication& BXApplication::Instance() {
    auto* app = s_application.Get();
    if (!app) throw engine::NullReferenceException("application error!");
    return *app;
}

BXApplication* BXApplication::TryInstance() { return s_application.Get(); }

BXApplication& BXApplication::Slot() {
    auto* app = s_application.Get();
    if (!app) throw engine::NullReferenceException(kNullReference);
    return *app;
}

// Throws until InitAppConfiguration has created the updater; the frame steps test the pointer
// themselves instead.
Updater& BXApplication::updater() const {
    if (!_updater) throw engine::NullReferenceException(kNullReference);
    return *_updater;
}

Updater& BXApplication::lateUpdater() const {
    if (!_lateUpdater) throw engine::NullReferenceException(kNullReference);
    return *_lateUpdater;
}

FpsCounter* BXApplication::fpsCounter() const { return _fpsCounter.Get(); }

// Gives null instead of an empty list when nothing is registered, so callers must test the
// pointer.
const std::vector<BXApplication::TimestampCallback>* BXApplication::SynchronizeTimeStamp() {
    return s_synchronizeTimeStamp.empty() ? nullptr : &s_synchronizeTimeStamp;
}

const BXApplication::TipsClickCallback* BXApplication::TipsClickCallbackHook() {
    return s_onTipsClickCallback ? &s_onTipsClickCallback : nullptr;
}

std::vector<std::string> BXApplication::ServiceNames() const {
    std::vector<std::string> names;
    for (auto& [name, service] : _services) names.push_back(name);
    return names;
}

// The pointer does not own the service: it is good only while the service stays registered or is
// held elsewhere.
IBXService* BXApplication::FindService(const std::string& className) const {
    for (auto& [name, service] : _services)
        if (name == className) return service.get();
    return nullptr;
}

void BXApplication::SetServiceInstaller(ServiceInstaller installer) { s_installServices = std::move(installer); }

// The service installer is kept, so the next application object still gets its services.
void BXApplication::ResetProcessState() {
    s_application.Reset();
    s_isFirstEntryGame = true;
    s_synchronizeTimeStamp.clear();
    s_onTipsClickCallback = nullptr;
}

// ---- [SECTION] creation step ---------------------------------------------------

void BXApplication::Awake() {
    _alreadyQuit = false;
    BXAppConfiguration::GetDebugLevel(_debugLevel);
    // Only an empty slot is filled. A second application object does not displace the first, which
    // is why a restart destroys the old one before loading the scene.
    if (!s_application) s_application = engine::Ref<BXApplication>(this);
    _services.reserve(10);
    engine::DontDestroyOnLoad(gameObject());
    // Runs before the list is copied below, so services registered here take part in the awake
    // pass.
    if (s_installServices) s_installServices(*this);
    try {
        InitAppConfiguration();
        Log("init app config!");
        // A copy is sorted, so the list itself keeps its registration order for start, update,
        // pause and quit. Higher priorities wake first and equal ones keep their order: A, B, C
        // with 5, 10, 5 wake as B, A, C.
        auto order = _services;
        std::stable_sort(order.begin(), order.end(),
                         [](auto& a, auto& b) { return a.second->priority > b.second->priority; });
        for (auto& [name, service] : order) {
            service->OnApplicationAwake(*this);
            Log("finish " + name + " 's awake");
        }
        Log("app awake success! ");
    } catch (...) {
        ShowError(kInitFailed, std::current_exception());
        throw;
    }
}

// Either returns true or throws; the camera child and the reporter are both required. A missing
// camera throws before the updaters exist.
bool BXApplication::InitAppConfiguration() {
    engine::QualitySettings::set_vSyncCount(0);
    engine::Application::set_targetFrameRate(BXAppConfiguration::MaxFps);
    engine::Screen::set_sleepTimeout(engine::Screen::NeverSleep);
    engine::Time::set_fixedDeltaTime(BXAppConfiguration::FixedDeltaTime);
    auto* child = transform().Find("UiAdapterCamera");
    auto* camera = child ? child->gameObject()->GetComponent<engine::Camera>() : nullptr;
    if (!camera) throw engine::NullReferenceException(kNullReference);
    _uiAdapterCamera = engine::Ref<engine::Camera>(camera);
    _updater = std::make_unique<Updater>();
    _lateUpdater = std::make_unique<Updater>();
    if (!_reporter) throw engine::NullReferenceException(kNullReference);
    _reporter->SetActive(DebugEnable());
    return true;
}

// ---- [SECTION] first-frame step and entry --------------------------------------------

void BXApplication::Start() {
    try {
        InitFpsShow();
        Log("init fps!");
        if (s_isFirstEntryGame) PlatformSdk::GetInstance().GameInitSuccess();
        Log("tell platform sdk init success! ");
        // The callback is static and can outlive this object, so it captures a Ref and tests it
        // instead of capturing `this`. It is set before the services start, so it is in place for
        // whatever they begin.
        BXVersionService::resultCallback = engine::Action([self = engine::Ref<BXApplication>(this)] {
            if (auto* app = self.Get()) app->OnCheckFinished();
            else engine::Debug::LogWarning("version check finished after its application object was destroyed");
        });
        // The index loop and the copied entry allow a service to register another one while it
        // starts: the vector may reallocate, and the new entry is reached in this same pass.
        for (size_t i = 0; i < _services.size(); ++i) {
            auto entry = _services[i];
            entry.second->OnApplicationStart(*this);
            Log(entry.first + " 's start");
        }
        Log("app start success! ");
    } catch (...) {
        auto failure = std::current_exception();
        ShowError(kStartFailed, failure);
        // Unlike Awake, which rethrows the original, this wraps the failure as the cause of a new
        // exception.
        throw engine::Exception("Game start failed", failure);
    }
}

void BXApplication::InitFpsShow() {
    auto* made = BXResources::LoadInstance("pfb_FpsCounter");
    auto* counter = made->GetComponent<FpsCounter>();
    if (!counter) throw engine::NullReferenceException(kNullReference);
    _fpsCounter = engine::Ref<FpsCounter>(counter);
    made->transform().SetParent(&transform(), false);
    counter->SwitchFpsShown(DebugEnable());
}

// A new version restarts at once; otherwise entering waits a frame, so it runs outside the version
// check's callback.
void BXApplication::OnCheckFinished() {
    if (VersionManager::IsUpdateVersion()) RestartGame();
    else PerformInNextFrame([this] { EnterGame(); });
}

void BXApplication::EnterGame() {
    // Set before the event fires, so the listeners already see the update as finished.
    BXResources::HOTUPDATE_FINISHED = true;
    try {
        if (HasEvent(EventOnEnterGame)) FireEvent(EventOnEnterGame, "EnterGame");
    } catch (...) {
        auto failure = std::current_exception();
        ShowError(kStartFailed, failure);
        throw engine::Exception("Game enter failed", failure);
    }
}

// ---- [SECTION] frame, pause and quit steps ---------------------------------------------

void BXApplication::Update() { FrameStep(); }
void BXApplication::LateUpdate() { LateFrameStep(); }

void BXApplication::FrameStep() {
    if (_updater) _updater->Update();
    // The size is read again on each turn. If a service calls Quit here, Dispose empties the list
    // and the loop ends, while the local pointer keeps the running service alive.
    for (size_t i = 0; i < _services.size(); ++i) {
        auto service = _services[i].second;  // held while it runs
        service->Update();
    }
}

void BXApplication::LateFrameStep() {
    if (_lateUpdater) _lateUpdater->Update();
}

void BXApplication::OnApplicationPause(bool pause) {
    // Event listeners hear of the pause or resume before the services do.
    if (HasEvent(EventOnApplicationPause)) FireEvent(EventOnApplicationPause, pause ? "pause" : "resume");
    for (size_t i = 0; i < _services.size(); ++i) {
        auto service = _services[i].second;
        service->OnApplicationPause(pause);
    }
}

void BXApplication::OnApplicationQuit() {
    // Quit sets the flag before it disposes, so a quit step that follows does not dispose a second
    // time.
    if (!_alreadyQuit) Dispose();
}

// The platform exit is requested even when disposing fails or no application object exists; a
// failure is rethrown only afterwards.
void BXApplication::Quit() {
    std::exception_ptr failure;
    try {
        if (auto* app = s_application.Get()) {
            app->_alreadyQuit = true;
            app->Dispose();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    PlatformSdk::GetInstance().DoAppExit();
    if (failure) std::rethrow_exception(failure);
}

// The quit event must fire before the event table is cleared, and the services quit before their
// list is emptied. On success OnDestroy then finds no service left to terminate. If a listener or
// service throws, the list stays filled and OnDestroy terminates what it holds.
void BXApplication::Dispose() {
    s_onTipsClickCallback = nullptr;
    s_synchronizeTimeStamp.clear();
    StopAllCoroutines();
    std::exception_ptr failure;
    try {
        if (HasEvent(EventOnApplicationQuit)) FireEvent(EventOnApplicationQuit, "quit");
        _events.clear();
        for (size_t i = 0; i < _services.size(); ++i) {
            auto service = _services[i].second;
            service->OnApplicationQuit();
        }
        _services.clear();
        if (_updater) _updater->Clear();
        if (_lateUpdater) _lateUpdater->Clear();
    } catch (...) {
        // The settings are saved and the object goes all the same.
        failure = std::current_exception();
    }
    try {
        engine::PlayerPrefs::Save();
    } catch (...) {
        // The first failure is the one reported; a failed save does not replace it.
        if (!failure) failure = std::current_exception();
    }
    Destroy(gameObject());
    if (failure) std::rethrow_exception(failure);
}

// ---- [SECTION] destroy step and restart -------------------------------------------------

void BXApplication::OnDestroy() {
    s_isFirstEntryGame = false;
    s_onTipsClickCallback = nullptr;
    s_synchronizeTimeStamp.clear();
    try {
        // A failed save is logged and not thrown, so the services below are still terminated.
        engine::PlayerPrefs::Save();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e, this);
    }
    StopAllCoroutines();
    for (size_t i = 0; i < _services.size(); ++i) {
        auto service = _services[i].second;
        service->Terminate();
    }
    _services.clear();
    // Another application object may hold the slot; it stays there.
    if (s_application.Get() == this || !s_application) s_application.Reset();
}

// The old object has to leave the slot before the first scene loads, since Awake takes only an
// empty slot.
void BXApplication::RestartGame() {
    std::exception_ptr failure;
    try {
        PlatformSdk::GetInstance().OnGameLogout();
        Alert::Loading("")->SetBackgroundEnable(true);
        BXDebug::Log("restart: clear all sockets");
        BXSocketManager::Instance().ClearAllSockets();
        BXDebug::Log("restart: destroy all alerts");
        Alert::Destroy();
        BXDebug::Log("restart: destroy the application object");
        // This destroys the object whose method is running. From here on only locals and static
        // calls may be used, no members.
        DestroyImmediate(gameObject());
    } catch (...) {
        failure = std::current_exception();
    }
    // The scene is loaded even after a failure above, which is rethrown afterwards.
    engine::SceneManager::LoadScene(engine::SceneManager::GetSceneNameByBuildIndex(0));
    if (failure) std::rethrow_exception(failure);
}

// ---- [SECTION] error alert -------------------------------------------------------------

std::string BXApplication::ErrorText(const char* pattern, const std::exception_ptr& failure) const {
    // The built-in pattern is also the lookup key. {0} takes the version and {1} the message, so
    // "1.0.1" and "unknown error" give "[1.0.1]" at the start and "[unknown error]" at the end. A
    // translation with broken placeholders falls back to the pattern itself.
    std::string translated = Lang::Get(pattern);
    try {
        return engine::FormatText(translated, _version, MessageOf(failure));
    } catch (const engine::FormatException&) {
        return engine::FormatText(pattern, _version, MessageOf(failure));
    }
}

void BXApplication::ShowError(const char* pattern, const std::exception_ptr& failure) {
    // The cause is logged first, so that a failing alert cannot hide it.
    engine::Debug::LogError("application error: " + engine::DescribeException(failure));
    // A standard exception from the alert stops here, so the callers can go on to rethrow the
    // failure that caused it.
    try {
        HandleApplicationError(ErrorText(pattern, failure));
    } catch (const std::exception& e) {
        engine::Debug::LogError("the error alert failed: " + engine::DescribeException(e));
    }
}

void BXApplication::HandleApplicationError(const std::string& errorInfo) {
    // The callback captures nothing and calls the static Quit, so it does not depend on this
    // object still existing.
    Alert::OkN(errorInfo)->SetButtonText(Lang::Get("退出游戏"))->SetCallback([] { Quit(); });
}

// ---- [SECTION] registry, events, hooks ----------------------------------------------------

bool BXApplication::RegisterService(std::shared_ptr<IBXService> service, uint32_t priority) {
    // The class name is the key, so there is one service per class. A second one takes over the
    // place of the first, which is terminated before the new one is stored.
    if (!service) return false;
    std::string key = service->ClassName();
    auto it = std::find_if(_services.begin(), _services.end(), [&](auto& e) { return e.first == key; });
    if (it != _services.end()) {
        auto old = it->second;
        old->Terminate();
        it->second = service;
    } else {
        _services.emplace_back(key, service);
    }
    service->priority = priority;
    return true;
}

bool BXApplication::RegisterEvent(const std::string& evt, EventCallback callback) {
    if (!callback) throw engine::ArgumentNullException("callback");
    auto& list = _events[evt];
    // Registering a callback again moves it to the end instead of doubling it: with A, B stored,
    // adding A gives B, A, and each is called once per event.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == callback) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    list.push_back(std::move(callback));
    return true;
}

void BXApplication::FireEvent(const std::string& evt, const std::string& text) {
    auto it = _events.find(evt);
    if (it == _events.end()) return;
    // The copy lets a callback register others or clear the table while the event runs. A callback
    // that throws keeps the later ones from being called.
    auto callbacks = it->second;  // the list as it stood when firing began
    for (auto& callback : callbacks) callback(text);
}

// The coroutine belongs to the application object in the slot, so it is dropped when that object
// stops its coroutines. Without such an object this throws.
void BXApplication::PerformInNextFrame(engine::Action callback) {
    Slot().StartCoroutine(engine::CallNextFrame(std::move(callback)));
}

engine::RoutineHandle BXApplication::PerformWithDelay(float delayTime, engine::Action callback) {
    return Slot().StartCoroutine(engine::CallAfterSeconds(delayTime, std::move(callback)));
}

void BXApplication::Stop(const engine::RoutineHandle& handle) { Slot().StopCoroutine(handle); }

// Callbacks add up and are not checked for duplicates, whereas the tip click hook below holds one
// callback that the next registration replaces.
void BXApplication::RegisterSyncTimestamp(TimestampCallback callback) {
    s_synchronizeTimeStamp.push_back(std::move(callback));
}

void BXApplication::RegisterTipClickCallback(TipsClickCallback callback) { s_onTipsClickCallback = std::move(callback); }

void BXApplication::ReportException(const std::exception& exception, const std::string& message) {
    BXSDKService::ReportException(exception, message);
}

void BXApplication::SetUid(const std::string& uid) { BXSDKService::SetUid(uid); }

void BXApplication::FoceRefreshServerList() {
    // Fetched first, so that a missing application object throws before the server setting is
    // touched. Oversea, listeners get the switch event before the refresh event.
    auto& app = Slot();
    if (PlatformSdk::GetInstance().IsOversea()) SwitchServerOnOff(true);
    app.FireEvent(EventOnForceRefreshServerList, "server list");
}

void BXApplication::SwitchServerOnOff(bool on) {
    auto& app = Slot();
    BXServerConfig::SwitchServerOnOff(on);
    app.FireEvent(EventOnSwitchServerOnOff, "switch server");
}

// ---- [SECTION] debug level ---------------------------------------------------------------

void BXApplication::set_debugLevel(DebugLevel value) {
    // An unchanged level ends here, with nothing saved and no event fired.
    if (value == _debugLevel) return;
    std::exception_ptr failure;
    try {
        // While this runs, the field still holds the old level although the new one is already
        // stored; listeners get the new level as text.
        OnDebugLevelChange(DebugLevelName(value));
    } catch (...) {
        failure = std::current_exception();
    }
    // The stored level is already the new one: the field follows it.
    _debugLevel = value;
    if (failure) std::rethrow_exception(failure);
}

void BXApplication::OnDebugLevelChange(const std::string& msg) {
    // Any text other than "Release" counts as visible and is stored as Dev.
    bool visible = msg != "Release";
    BXAppConfiguration::SaveDebugLevel(visible ? DebugLevel::Dev : DebugLevel::Release);
    // In both branches the line is logged while the reporter is active: it is switched on before
    // the log call and off after it.
    if (visible) {
        if (_reporter) _reporter->SetActive(true);
        engine::Debug::LogError("OnDebugLevelChange:" + msg);
    } else {
        engine::Debug::LogError("OnDebugLevelChange:" + msg);
        if (_reporter) _reporter->SetActive(false);
    }
    if (auto* counter = _fpsCounter.Get()) counter->SwitchFpsShown(visible);
    if (HasEvent(EventOnDebugLevelChange)) FireEvent(EventOnDebugLevelChange, msg);
}

}  // namespace bx
