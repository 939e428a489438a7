#pragma once
// The one door for loading assets by name: typed assets, templates and their
// clones, and scene bundles whose dependencies open over several frames.
// Names are matched in lower case. Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "res/IResourcesLoader.h"
#include "res/MultiBundleLoader.h"

namespace bx {

class BXResources {
public:
    using MultiBundleLoader = bx::MultiBundleLoader;
    // The bundle files carry the file-name header.
    static bool UsingEncrypt;
    // Set once the version check has ended and the game is being entered.
    static bool HOTUPDATE_FINISHED;
    // The waiting scene loaders, oldest first.
    static std::deque<std::shared_ptr<MultiBundleLoader>> multiBundleLoaders;

    static IResourcesLoader& Loader();

    // The asset of type T (a component type: the template's component; GameObject:
    // the template); an empty handle (logged) when there is none.
    template <class T>
    static engine::Ref<T> Load(const std::string& assetName) {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            auto o = Loader().LoadTemplateObject(assetName);
            auto* go = o.Get();
            return go ? engine::Ref<T>(go->GetComponent<T>()) : engine::Ref<T>();
        } else if constexpr (std::is_same_v<T, engine::GameObject>) {
            return Loader().LoadTemplateObject(assetName);
        } else {
            auto o = Loader().LoadObject(assetName, T::StaticType());
            return engine::Ref<T>(std::dynamic_pointer_cast<T>(o.lock()));
        }
    }
    // A new clone of the template at the scene root. A missing template is
    // logged ("asset null" and the name) and the clone step throws
    // NullReferenceException "The object you want to instantiate is null.".
    static engine::GameObject* LoadInstance(const std::string& name);
    // The runtime's cached clone (made once) of the template.
    static engine::Ref<engine::GameObject> Instantiate(const std::string& assetName, engine::GameObject* parent);
    // Queues a scene load; `onSceneLoaded` runs once its dependency bundles are open.
    static std::shared_ptr<MultiBundleLoader> LoadSceneAssetBundleAsyn(const std::string& sceneName,
                                                                       std::function<void()> onSceneLoaded);
    // The per-frame step: the bundle budget restarts, finished loaders run
    // their callback and leave the queue in order. A callback that throws is
    // logged and its loader leaves the queue all the same.
    static void Update();
    static int32_t GetHeadOffset(const std::string& assetBundleName);
    // Opens W + "/AssetBundle/" + fileName at the file name's length as offset,
    // over two frames, then calls `callback` with the bundle (none on failure).
    static engine::Routine LoadAssetBundleAnsyc(std::string assetBundleName,
                                                std::function<void(std::shared_ptr<engine::AssetBundle>)> callback);
};

}  // namespace bx
