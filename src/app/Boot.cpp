/*
 * Prepares the process for a run and lays out the first scene. PrepareRun clears state left by an
 * earlier run, installs the hooks for loading gameplay code, registers the built-in templates and
 * the language source, and finally registers the scene under its name. The scene's builder calls
 * BuildFirstScene, which creates the objects and activates the application object last.
 */
#include "app/Boot.h"

#include "app/BXApplication.h"
#include "app/FpsCounter.h"
#include "app/Settings.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/CrashReporter.h"
#include "engine/Localization.h"
#include "engine/LogConsole.h"
#include "engine/SceneManager.h"
#include "hotfix/BXGameService.h"
#include "hotfix/CodeLoader.h"
#include "net/BXServerConfig.h"
#include "net/NetworkLoading.h"
#include "platform/LocalAccount.h"
#include "platform/PlatformSdk.h"
#include "res/BXResources.h"
#include "res/BxResUnit.h"
#include "res/FileStrategy.h"
#include "res/BXVersionService.h"
#include "res/Downloader.h"
#include "res/VersionManager.h"
#include "script/Runtime.h"
#include "ui/Alert.h"
#include "ui/BXLangLocalConfig.h"
#include "ui/BXLangService.h"
#include "ui/Hint.h"
#include "ui/Lang.h"
#include "ui/LocalizationConfig.h"
#include "ui/TouchBlockLayer.h"

namespace bx {

namespace {
// The gameplay assembly comes from the bundles; the runtime starts with the
// first load, and resolves "Framework" from the read-only folder's "Managed".
std::vector<uint8_t> LoadGameplayAssembly() {
    // The runtime is started and given its search path only once; later loads skip both. If the
    // assembly is then missing, the runtime stays started and a further call goes straight to the
    // lookup.
    if (!script::Runtime::IsStarted()) {
        script::Runtime::Start();
        script::Runtime::AddSearchPath(engine::Application::streamingAssetsPath() + "/Managed");
    }
    auto dll = FileStrategy::LoadDll();
    if (!dll) throw engine::InvalidOperationException("the gameplay assembly \"dll/GamePlay\" is not in the bundles");
    return std::vector<uint8_t>(dll->begin(), dll->end());
}
}  // namespace

void PrepareRun(const FirstSceneOptions& options) {
    BXApplication::ResetProcessState();
    Settings::Reset();
    PlatformSdk::Reset();
    BXResources::HOTUPDATE_FINISHED = false;
    BXVersionService::resultCallback = nullptr;
    VersionManager::ResetProcessState();
    BXGameService::ResetProcessState();
    // Set after the reset above, so the option has the last word on the gameplay entry.
    BXGameService::SetEntryEnabled(options.gameplayEntry);
    CodeLoader::SetDllProvider(LoadGameplayAssembly);
    CodeLoader::SetAssetUnloader([](const std::string& name) { BxResUnit::Unload(name); });
    // Clearing has to come before the registrations that follow, or it would drop the templates
    // just added.
    BXResources::ClearBuiltinTemplates();
    BXResources::RegisterBuiltinTemplate(FpsCounter::CreateTemplate());
    Lang::Reset();
    BXLangLocalConfig::Reset();
    BXServerConfig::Reset();
    engine::CrashReporter::Reset();
    // Built into the player until the bundles carry them.
    Alert::RegisterBuiltinTemplates();
    BXResources::RegisterBuiltinTemplate(Hint::CreateTemplate());
    BXResources::RegisterBuiltinTemplate(TouchBlockLayer::CreateTemplate());
    BXResources::RegisterBuiltinTemplate(LocalAccount::CreateTemplate());
    engine::LanguageSource::RegisterAsset(LocalizationConfig::LangSourceFile(), BXLangService::BuiltinSource());
    BXResources::RegisterBuiltinTemplate(NetworkLoading::CreateTemplate());
    BXResources::RegisterBuiltinTemplate(Downloader::CreateTemplate());
    // The options are captured by value, because the builder may run after PrepareRun has returned
    // and the caller's object is gone.
    engine::SceneManager::RegisterScene(options.sceneName, 0, [options] { BuildFirstScene(options); });
}

void BuildFirstScene(const FirstSceneOptions& options) {
    engine::GameObject* console = nullptr;
    if (options.withLogConsole) {
        console = engine::GameObject::Create("Reporter");
        console->AddComponent<engine::LogConsole>();
    }
    // The object wakes only once the scene is laid out and its fields set.
    auto* root = engine::GameObject::Create("BXApplication");
    // Deactivated before the component is added, since adding it to an active object would run its
    // creation step at once, with the default fields.
    root->SetActive(false);
    if (options.withUiAdapterCamera) {
        auto* cameraObject = engine::GameObject::Create("UiAdapterCamera", root);
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
    }
    auto* app = root->AddComponent<BXApplication>();
    // Without the log console this wraps a null pointer, so the field refers to no object.
    app->_reporter = engine::Ref<engine::GameObject>(console);
    app->_version = options.version;
    app->_debugLevel = options.debugLevel;
    app->_appmode = options.appMode;
    root->SetActive(true);
}

}  // namespace bx
