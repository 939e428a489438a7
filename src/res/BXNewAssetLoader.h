#pragma once
// The loader over the static bundle runtime (BxResUnit).
#include "res/IResourcesLoader.h"

namespace bx {

class BXNewAssetLoader final : public IResourcesLoader {
public:
    static BXNewAssetLoader& Instance();

    engine::GameObject* LoadInstance(const std::string& assetName) override;
    engine::Ref<engine::GameObject> Instantiate(const std::string& assetName, engine::GameObject* parent) override;
    engine::Ref<engine::Object> LoadObject(const std::string& assetName, const engine::AssetType& type) override;
    engine::Ref<engine::GameObject> LoadTemplateObject(const std::string& assetName) override;
    // Throws ArgumentNullException without a callback, ArgumentException when
    // the scene's bundle is still cached.
    std::shared_ptr<MultiBundleLoader> LoadSceneAssetBundleAsyn(const std::string& sceneName,
                                                               std::function<void()> onSceneLoaded) override;
};

}  // namespace bx
