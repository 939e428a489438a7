/*
 * Forwards asset requests by name to BxResUnit and logs the name when an object or template lookup
 * finds nothing. Scene loads take two stages: the request starts here and puts a loader in the
 * queue of BXResources, whose Update polls it and later runs the callback.
 */
#include "res/BXNewAssetLoader.h"

#include "engine/Log.h"
#include "engine/Template.h"
#include "res/BXResources.h"
#include "res/BxResUnit.h"
#include "res/MultiBundleLoader.h"

namespace bx {

namespace {
void LogMissing(const std::string& name) {
    engine::Debug::LogError("asset null");
    engine::Debug::LogError(name);
}
}  // namespace

// True means still waiting. BXResources::Update asks again on a later pass until this turns false.
bool SceneBundleLoader::MoveNext() { return !BxResUnit::IsAsynEnd(Name); }

BXNewAssetLoader& BXNewAssetLoader::Instance() {
    static BXNewAssetLoader instance;
    return instance;
}

engine::Ref<engine::Object> BXNewAssetLoader::LoadObject(const std::string& assetName, const engine::AssetType& type) {
    auto found = BxResUnit::LoadAsset(assetName, type);
    if (!found) LogMissing(assetName);
    return found;
}

engine::Ref<engine::GameObject> BXNewAssetLoader::LoadTemplateObject(const std::string& assetName) {
    auto found = BxResUnit::Load<engine::GameObject>(assetName);
    if (!found) LogMissing(assetName);
    return found;
}

engine::GameObject* BXNewAssetLoader::LoadInstance(const std::string& assetName) {
    // A missing template fails at the clone step.
    return engine::Instantiate(LoadTemplateObject(assetName).Get(), nullptr);
}

engine::Ref<engine::GameObject> BXNewAssetLoader::Instantiate(const std::string& assetName, engine::GameObject* parent) {
    // No missing-asset log is written at this level, unlike in the lookups above.
    return BxResUnit::Instantiate(assetName, parent);
}

std::shared_ptr<MultiBundleLoader> BXNewAssetLoader::LoadSceneAssetBundleAsyn(const std::string& sceneName,
                                                                              std::function<void()> onSceneLoaded) {
    if (!onSceneLoaded) throw engine::ArgumentNullException("Value cannot be null. Parameter name: onSceneLoaded");
    auto loader = std::make_shared<SceneBundleLoader>(sceneName, std::move(onSceneLoaded));
    // The bundle request comes before the queueing, so when it throws no loader is left behind and
    // the callback does not run.
    BxResUnit::LoadSceneBundle(sceneName);
    // The queue shares ownership with the caller, so dropping the returned pointer does not cancel
    // the load.
    BXResources::multiBundleLoaders.push_back(loader);
    return loader;
}

}  // namespace bx
