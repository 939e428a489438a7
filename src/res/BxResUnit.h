#pragma once
// The asset bundle runtime: finds the bundle of an asset by the manifest and
// the naming rules, opens it (the downloaded copy under the writable folder
// before the shipped one), opens its dependency bundles, loads and caches.
//
// Name resolution of Load<T>(name), key = name in lower case:
//   component type -> template "p/" + key, its component; GameObject -> the template;
//   cached key -> the cached asset; sprite -> sprite pair, else the Texture2D
//   pack without dependencies; name pair; type pack (hash of the key over n
//   packs); "o/" + folder of the key, or "o/resourcesab".
// Failures answer none and log error lines ("bundle null", "asset load2 null", ...).
// Everything answered is a handle that tests dead once the object is gone.
// Main thread only.
#include <string>
#include <type_traits>

#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "res/BxResData.h"

namespace bx {

class BxResUnit {
public:
    template <class T>
    static engine::Ref<T> Load(const std::string& assetName) {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            auto o = LoadObjectInternal(assetName, false, nullptr);
            auto* go = o.Get();
            return go ? engine::Ref<T>(go->GetComponent<T>()) : engine::Ref<T>();
        } else if constexpr (std::is_same_v<T, engine::GameObject>) {
            return LoadObjectInternal(assetName, false, nullptr);
        } else {
            auto o = LoadAsset(assetName, T::StaticType());
            return engine::Ref<T>(std::dynamic_pointer_cast<T>(o.lock()));
        }
    }
    // The asset of that name whose type is `type` or derives from it.
    static engine::Ref<engine::Object> LoadAsset(const std::string& assetName, const engine::AssetType& type);
    // Clones the template once, caches and answers the clone; later calls answer the cached object.
    static engine::Ref<engine::GameObject> Instantiate(const std::string& assetName, engine::GameObject* parent);
    // Opens "s_" + scene name and files its dependency bundles. Throws
    // ArgumentException when the scene's marker or request is still there.
    static void LoadSceneBundle(const std::string& sceneName);
    // One budgeted step of the scene's dependency loading; true when done.
    static bool IsAsynEnd(const std::string& sceneName);
    // Starts a new frame's bundle budget.
    static void Update();
    static void Unload(const std::string& assetName);
    static void UnloadBundle(const std::string& bundleName, bool unloadAsset = false);
    static void UnloadBundleByFileName(const std::string& fileName, bool unloadAsset = false);
    static void UnloadAll(bool unloadAllLoadedObjects = false);
    static std::string BundleNameFix(const std::string& bundleName) { return bundleName; }
    // True once the manifest was read. A manifest that cannot be read leaves
    // the runtime not ready with empty tables (loads then use the "o/" rules)
    // and is tried again on the next frame's first load.
    static bool IsReady() { return _isReady; }
    // Back to the state of process start: bundles unloaded with their
    // objects, every cache, request and table emptied, folders forgotten.
    static void Reset();

private:
    static void Init();
    static engine::Ref<engine::GameObject> LoadObjectInternal(const std::string& assetName, bool unloadAllLoadedObjects,
                                                              engine::GameObject* parent);
    static engine::Ref<engine::AssetBundle> LoadAndCacheBundle(const std::string& bundleName);
    static void CheckAssetDeps(const std::string& assetName);
    static bool NeedInit();
    static bool _isInit, _isReady, _initBlocked;
};

}  // namespace bx
