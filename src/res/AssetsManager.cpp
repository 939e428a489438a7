#include "res/AssetsManager.h"

#include <filesystem>

#include "app/BXAppConfiguration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "platform/PlatformSdk.h"
#include "res/FileStrategy.h"
#include "res/HotfixMetaInfo.h"
#include "res/NewAssetsManager.h"
#include "res/VersionManager.h"

namespace bx {

AssetsManager::UnZipStatus AssetsManager::_assetStatus = AssetsManager::UnZipStatus::Beginning;

void AssetsManager::Awake() {
    if (auto* t = transform().Find("LoadingText")) _loadingText = t->gameObject()->GetComponent<engine::ui::Text>();
    if (auto* t = transform().Find("Slider")) _slider = t->gameObject()->GetComponent<engine::ui::Slider>();
    if (auto* t = transform().Find("HealthyGames")) _healthyGames = engine::Ref<engine::GameObject>(t->gameObject());
    bool oversea = false;
    try {
        oversea = PlatformSdk::GetInstance().IsOversea();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
    if (_healthyGames) _healthyGames->SetActive(!oversea);
}

void AssetsManager::Start() {
    // Once an unpacking of this process has begun, the folder is its own: it
    // clears it in its first step, before it extracts; a clearing here, a
    // frame later or after it ended, would delete what it wrote.
    auto& unpacker = NewAssetsManager::Self();
    bool unpacking = unpacker.HasClearedOldAssets() || unpacker.Step() == AssetsCheckStep::UnZip;
    if ((VersionManager::IsFirstInstall() || VersionManager::IsCoverInstall()) && !unpacking) {
        engine::Debug::Log("AssetsManager Delete Old AssetBundle");
        std::error_code ec;
        std::filesystem::remove_all(FileStrategy::WritableAssetBundleDir(), ec);
        std::filesystem::remove(FileStrategy::WritableDir() + "/" + HotfixMetaInfo::FileListName, ec);
        std::filesystem::remove(FileStrategy::WritableDir() + "/" + BXAppConfiguration::DatabaseName, ec);
    }
    _assetStatus = UnZipStatus::Ending;
}

void AssetsManager::Update() {
    if (_finished) return;
    _finished = true;
    engine::Object::Destroy(gameObject());
    if (auto callback = _onFinish) callback();
}

}  // namespace bx

// Templates stored as data make the panel by type name (the engine registers its canvas and bar).
namespace {
const bool kAssetsManagerRegistered = [] {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<bx::AssetsManager>("AssetsManager");
    return true;
}();
}  // namespace
