#pragma once
// The loader behind BXResources. The typed Load<T> of BXResources comes down
// to LoadObject (assets) and LoadTemplateObject (templates and components).
#include <functional>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace bx {

class MultiBundleLoader;

class IResourcesLoader {
public:
    virtual ~IResourcesLoader() = default;
    // A clone of the template at the scene root; null (logged) when there is none.
    virtual engine::GameObject* LoadInstance(const std::string& assetName) = 0;
    virtual engine::Ref<engine::GameObject> Instantiate(const std::string& assetName, engine::GameObject* parent) = 0;
    virtual engine::Ref<engine::Object> LoadObject(const std::string& assetName, const engine::AssetType& type) = 0;
    virtual engine::Ref<engine::GameObject> LoadTemplateObject(const std::string& assetName) = 0;
    virtual std::shared_ptr<MultiBundleLoader> LoadSceneAssetBundleAsyn(const std::string& sceneName,
                                                                       std::function<void()> onSceneLoaded) = 0;
};

}  // namespace bx
