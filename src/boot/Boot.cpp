#include "boot/Boot.h"

#include <filesystem>

#include "app/BXApplication.h"
#include "util/DeploymentSettings.h"
#include "util/Util.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/CrashReporter.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/Layers.h"
#include "engine/LogConsole.h"
#include "engine/SceneManager.h"
#include "hotfix/BXGameService.h"
#include "net/BXNetworkService.h"
#include "platform/BXSDKService.h"
#include "res/BXResourceService.h"
#include "ui/BXScreenAdapterService.h"
#include "hotfix/CodeLoader.h"
#include "net/BXServerConfig.h"
#include "platform/PlatformSdk.h"
#include "res/NewAssetsManager.h"
#include "res/BXResources.h"
#include "res/BxResUnit.h"
#include "res/FileStrategy.h"
#include "res/HotfixMetaInfo.h"
#include "res/BXVersionService.h"
#include "res/VersionManager.h"
#include "script/Runtime.h"
#include "ui/BXLangLocalConfig.h"
#include "ui/BXLangService.h"
#include "ui/Lang.h"
#include "ui/CameraAdapt.h"
#include "ui/ScreenAdapt.h"
#include "world/AudioManager.h"

namespace bx {

namespace {
// The gameplay assembly comes from the bundles. A downloaded copy of its
// bundle runs only when it is the file the last hot update accepted: its MD5
// must be the one the writable folder's "_files.txt" lists for it.
void CheckDownloadedGameplayBundle() {
    const std::string relative = "AssetBundle/dll.abundle";
    std::error_code ec;
    auto downloaded = std::filesystem::path(engine::Application::persistentDataPath()) / relative;
    if (!std::filesystem::exists(downloaded, ec)) return;  // the shipped copy of the package
    auto listPath = std::filesystem::path(engine::Application::persistentDataPath()) / HotfixMetaInfo::FileListName;
    const HotfixMetaInfo* record = nullptr;
    HotfixMetaInfo::Dictionary list;
    try {
        if (std::filesystem::exists(listPath, ec))
            list = HotfixMetaInfo::ToDictionary(engine::FileSystem::ReadFile(listPath.string()));
        record = list.Find(relative);
    } catch (const std::exception& e) {
        throw engine::InvalidOperationException(std::string("the accepted file list cannot be read: ") + e.what());
    }
    std::string md5 = Util::GetMD5Str(downloaded.string());
    if (!record || !HotfixMetaInfo::SameMd5(md5, record->Md5()))
        throw engine::InvalidOperationException("the downloaded gameplay bundle is not the one the hot update accepted");
}

// The runtime starts with the first load, and resolves "Framework" from the
// read-only folder's "Managed".
std::vector<uint8_t> LoadGameplayAssembly() {
    CheckDownloadedGameplayBundle();
    auto dll = FileStrategy::LoadDll();
    if (!dll) throw engine::InvalidOperationException("the gameplay assembly \"dll/GamePlay\" is not in the bundles");
    script::Runtime::Start();  // once per process; later calls do nothing
    std::error_code ec;
    auto managed = std::filesystem::absolute(engine::Application::streamingAssetsPath() + "/Managed", ec);
    script::Runtime::AddSearchPath(ec ? engine::Application::streamingAssetsPath() + "/Managed" : managed.string());
    return std::vector<uint8_t>(dll->begin(), dll->end());
}

// The seven services, in the order and with the priorities they wake by.
void InstallServices(BXApplication& app) {
    app.RegisterService(std::make_shared<BXVersionService>(), 3);
    app.RegisterService(std::make_shared<BXSDKService>(), 2);
    app.RegisterService(std::make_shared<BXResourceService>(), 1);
    app.RegisterService(std::make_shared<BXNetworkService>(), 0);
    app.RegisterService(std::make_shared<BXLangService>(), 0);
    app.RegisterService(std::make_shared<BXScreenAdapterService>(), 0);
    app.RegisterService(std::make_shared<BXGameService>(), 0);
}
}  // namespace

void PrepareRun(const FirstSceneOptions& options) {
    BXApplication::ResetProcessState();
    BXApplication::SetServiceInstaller(InstallServices);
    DeploymentSettings::Reset();
    PlatformSdk::Reset();
    BXResources::HOTUPDATE_FINISHED = false;
    BxResUnit::Reset();  // no bundle, cache or folder of an earlier run
    BXVersionService::resultCallback = nullptr;
    VersionManager::ResetProcessState();
    NewAssetsManager::ResetProcessState();
    BXGameService::ResetProcessState();
    BXGameService::SetEntryEnabled(options.gameplayEntry);
    CodeLoader::SetDllProvider(LoadGameplayAssembly);
    CodeLoader::SetAssetUnloader([](const std::string& name) { BxResUnit::Unload(name); });
    Lang::Reset();
    BXLangLocalConfig::Reset();
    BXServerConfig::Reset();
    ScreenAdapt::ResetProcessState();
    AudioManager::ResetProcessState();
    engine::CrashReporter::Reset();
    engine::SceneManager::RegisterScene(options.sceneName, 0, [options] { BuildFirstScene(options); });
}

void BuildFirstScene(const FirstSceneOptions& options) {
    // The game's own physics layer: the world map's camera finds the ground on it.
    engine::LayerMask::SetLayerName(8, "GROUND");
    engine::GameObject* console = nullptr;
    if (options.withLogConsole) {
        console = engine::GameObject::Create("Reporter");
        console->AddComponent<engine::LogConsole>();
    }
    // The object wakes only once the scene is laid out and its fields set.
    auto* root = engine::GameObject::Create("BXApplication");
    root->SetActive(false);
    if (options.withUiAdapterCamera) {
        auto* cameraObject = engine::GameObject::Create("UiAdapterCamera", root);
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        // The UI camera draws the game area of the screen's aspect class.
        cameraObject->AddComponent<CameraAdapt>();
    }
    // The pointer's way into the UI, living as long as the application object.
    auto* events = engine::GameObject::Create("EventSystem", root);
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    auto* app = root->AddComponent<BXApplication>();
    app->_reporter = engine::Ref<engine::GameObject>(console);
    app->_version = options.version;
    app->_debugLevel = options.debugLevel;
    app->_appmode = options.appMode;
    root->SetActive(true);
}

}  // namespace bx
