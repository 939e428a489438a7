/*
 * Resolves asset, template and scene names to bundles, opens those bundles and keeps the results
 * in the static tables of BxResData. A load first makes sure the manifest was tried, then asks its
 * cache, works out a bundle name, opens the bundle and its dependencies, and takes the object out
 * by the last part of the key. Scene loading is split: LoadSceneBundle files a list of
 * dependencies and IsAsynEnd works it off over several frames. Update has to run once per frame,
 * because it renews the bundle budget and permits another try at a failed manifest.
 */
#include "res/BxResUnit.h"

#include <filesystem>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Strings.h"
#include "res/BxResManifest.h"

namespace bx {

// ---- [SECTION] set-up and bundles -------------------------------------------------

bool BxResUnit::_isInit = false;
// _isInit records that the manifest was tried, _isReady that it was read, and _initBlocked that it
// failed during the current frame.
bool BxResUnit::_isReady = false;
bool BxResUnit::_initBlocked = false;

namespace {
constexpr const char* kManifest = "resloadmanifest";

// Empties only what the manifest fills. Open bundles and cached assets stay, so a repeated Init
// does not disturb objects already handed out.
void ClearTables() {
    BxResData::AssetBundleNameDict.clear();
    BxResData::SpriteBundleNameDict.clear();
    BxResData::AssetDepsDict.clear();
    BxResData::TemplateDepsDict.clear();
    BxResData::TypePackNumDict.clear();
}

// Gives the name an asset has inside its bundle: "ui/icons/ok" becomes "ok", and a key without a
// slash stays whole. The caches use the full key instead.
std::string ShortName(const std::string& key) {
    auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// Takes the bundle out of its handle before erasing the entry, since the erase invalidates the
// iterator. An unknown name does nothing; a dead handle only loses its entry, so the name can be
// opened again.
void ForgetBundle(const std::string& name, bool unloadObjects) {
    auto it = BxResData::CachedBundle.find(name);
    if (it == BxResData::CachedBundle.end()) return;
    auto bundle = it->second.lock();
    BxResData::CachedBundle.erase(it);
    if (bundle) bundle->Unload(unloadObjects);
}
}  // namespace

// True before the first try, and again after a failed one once Update has lifted the block. In
// between, loads go on with empty tables.
bool BxResUnit::NeedInit() { return !_isInit || (!_isReady && !_initBlocked); }

void BxResUnit::Init() {
    _isInit = true;
    _isReady = false;
    ClearTables();
    BxResManifest::StaticType();
    // LoadAndCacheBundle does not ask NeedInit, so Init can use it without calling itself.
    auto bundle = LoadAndCacheBundle(kManifest);
    std::string failure;
    if (auto* b = bundle.Get()) {
        auto manifest = b->LoadAsset<BxResManifest>(kManifest);
        if (!manifest) {
            failure = "the bundle holds no readable manifest";
        } else {
            try {
                manifest->Init();
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
    } else {
        failure = "the manifest bundle cannot be opened";
    }
    // Runs on success and on failure alike. The tables are filled by now, and dropping the cache
    // entry lets a later try open the manifest bundle afresh.
    ForgetBundle(kManifest, true);
    if (!failure.empty()) {
        // Never run on part of a manifest: start again with empty tables and
        // read the manifest again on the next load.
        ClearTables();
        // Without this, each further load in the same frame would open the manifest again and log
        // the same error.
        _initBlocked = true;
        engine::Debug::LogError("resource manifest not loaded: " + failure);
        return;
    }
    _isReady = true;
}

// A cached name is answered from the cache even when its handle is dead; the file is opened again
// only after the entry has been removed. Failed opens are not cached, so the next call tries them
// again.
engine::Ref<engine::AssetBundle> BxResUnit::LoadAndCacheBundle(const std::string& bundleName) {
    auto cached = BxResData::CachedBundle.find(bundleName);
    if (cached != BxResData::CachedBundle.end()) {
        if (!cached->second) {
            engine::Debug::LogError("bundle cache null");
            engine::Debug::LogError(bundleName);
        }
        return cached->second;
    }
    // The name becomes part of a file path below, so it is checked before any path is built from
    // it.
    if (!engine::FileSystem::IsConfined(bundleName)) {
        engine::Debug::LogError("bundle null");
        engine::Debug::LogError(bundleName + " (the name leaves the bundle folder)");
        return {};
    }
    // The offset depends on the name alone and serves both copies, so a downloaded bundle needs
    // the same leading length as the shipped one. A head offset of 16 makes reading start at byte
    // 24.
    uint64_t offset = BxResData::GetHeadOffset(bundleName) + 8;
    std::shared_ptr<engine::AssetBundle> bundle;
    std::string writable = BxResData::GetWritePath(bundleName);
    std::error_code ec;
    // With the error code, a failed existence test counts as "not there" instead of throwing. The
    // shipped copy is also tried when the writable one exists but does not open.
    if (std::filesystem::exists(writable, ec)) bundle = engine::AssetBundle::LoadFromFile(writable, offset);
    if (!bundle) bundle = engine::AssetBundle::LoadFromFile(BxResData::GetReadPath(bundleName), offset);
    if (!bundle) {
        engine::Debug::LogError("bundle null");
        engine::Debug::LogError(bundleName);
        return {};
    }
    // Only bundles really opened use up the budget; cache hits and failures cost nothing.
    ++BxResData::BundleLoadCount;
    engine::Ref<engine::AssetBundle> handle(bundle);
    BxResData::CachedBundle.emplace(bundleName, handle);
    return handle;
}

// Opens just the bundles listed for this key and does not follow their own lists. A dependency
// that fails is logged, but the asset load goes on.
void BxResUnit::CheckAssetDeps(const std::string& assetName) {
    auto it = BxResData::AssetDepsDict.find(assetName);
    if (it == BxResData::AssetDepsDict.end()) return;
    auto deps = it->second;
    for (auto& dep : deps) LoadAndCacheBundle(BundleNameFix(dep));
}

// ---- [SECTION] assets --------------------------------------------------------------

engine::Ref<engine::Object> BxResUnit::LoadAsset(const std::string& assetName, const engine::AssetType& type) {
    if (NeedInit()) Init();
    std::string key = engine::strings::Lower(assetName);
    auto fits = [&](const std::shared_ptr<engine::Object>& o) {
        auto* asset = dynamic_cast<engine::Asset*>(o.get());
        return asset && asset->type().IsA(type);
    };
    // The key carries no type, and a hit is final: a dead object or one of an unsuitable type
    // answers none until Unload removes the entry.
    if (auto cached = BxResData::CachedAsset.find(key); cached != BxResData::CachedAsset.end()) {
        auto o = cached->second.Asset.lock();
        if (o && fits(o)) return cached->second.Asset;
        engine::Debug::LogError("asset cache null");
        engine::Debug::LogError(key);
        return {};
    }
    const engine::AssetType* lookup = &type;
    bool loadDeps = true;
    std::string bundleName;
    // Only a request for exactly Sprite takes this path. The texture type merely selects the pack;
    // the load further down still asks for a sprite.
    if (&type == &engine::Sprite::StaticType()) {
        lookup = &engine::Texture2D::StaticType();
        loadDeps = false;
        if (auto s = BxResData::SpriteBundleNameDict.find(key); s != BxResData::SpriteBundleNameDict.end())
            bundleName = s->second;
    }
    // An empty bundleName means "not resolved yet", so each rule below runs only if the ones
    // before it found nothing.
    if (bundleName.empty())
        if (auto a = BxResData::AssetBundleNameDict.find(key); a != BxResData::AssetBundleNameDict.end())
            bundleName = a->second;
    if (bundleName.empty()) {
        const engine::AssetType* pack =
            lookup->IsA(engine::ScriptableObject::StaticType()) ? &engine::ScriptableObject::StaticType() : lookup;
        if (auto p = BxResData::TypePackNumDict.find(pack); p != BxResData::TypePackNumDict.end()) {
            int32_t n = p->second;
            std::string base = engine::strings::Lower(pack->name());
            // The suffix is the remainder plus n. With n = 4 and a hash of 10, r is 2 and the
            // suffix 6; remainders 0 to 3 give 4 to 7. A single pack has no suffix, and a count
            // below 1 leaves the name to the folder rule.
            if (n >= 2) {
                int32_t r = BxResData::GetHashCode(key) % n;
                bundleName = base + std::to_string(r + n);
            } else if (n == 1) {
                bundleName = base;
            }
        }
    }
    if (bundleName.empty()) {
        // "ui/icons/ok" is looked for in "o/ui/icons", under the short name "ok".
        auto slash = key.rfind('/');
        bundleName = slash == std::string::npos ? "o/resourcesab" : "o/" + key.substr(0, slash);
    }
    bundleName = BundleNameFix(bundleName);
    auto bundle = LoadAndCacheBundle(bundleName);
    auto* b = bundle.Get();
    if (!b) return {};
    if (loadDeps) CheckAssetDeps(key);
    auto asset = b->LoadAsset(ShortName(key), type);
    if (!asset) {
        engine::Debug::LogError("asset load2 null");
        engine::Debug::LogError(bundleName);
        engine::Debug::LogError(key);
        return {};
    }
    engine::Ref<engine::Object> handle(asset);
    // Stored before the type check, so an object that does not fit is kept too and can serve a
    // later request for a type it does fit.
    BxResData::CachedAsset.emplace(key, AssetResInfo{handle, bundleName, loadDeps});
    if (!fits(asset)) {
        engine::Debug::LogError("asset load1 null");
        engine::Debug::LogError(bundleName);
        engine::Debug::LogError(key);
        return {};
    }
    return handle;
}

// ---- [SECTION] templates -----------------------------------------------------------

engine::Ref<engine::GameObject> BxResUnit::Instantiate(const std::string& assetName, engine::GameObject* parent) {
    return LoadObjectInternal(assetName, true, parent);
}

engine::Ref<engine::GameObject> BxResUnit::LoadObjectInternal(const std::string& assetName, bool unloadAllLoadedObjects,
                                                              engine::GameObject* parent) {
    if (NeedInit()) Init();
    std::string key = engine::strings::Lower(assetName);
    // Instantiate and Load share this cache: whichever came first decides whether a clone or the
    // prototype is answered, and parent has no effect on a hit.
    if (auto cached = BxResData::CachedTemplate.find(key); cached != BxResData::CachedTemplate.end())
        return cached->second;
    std::string bundleName = BundleNameFix("p/" + key);
    auto bundle = LoadAndCacheBundle(bundleName);
    auto* b = bundle.Get();
    if (!b) return {};
    if (auto deps = BxResData::TemplateDepsDict.find(key); deps != BxResData::TemplateDepsDict.end()) {
        auto list = deps->second;
        for (auto& dep : list) LoadAndCacheBundle(BundleNameFix(dep));
    }
    auto objectTemplate = b->LoadAsset<engine::ObjectTemplate>(ShortName(key));
    if (!objectTemplate) return {};
    engine::GameObject* result = nullptr;
    // The clone must be made before its bundle is unloaded together with the bundle's objects. The
    // prototype belongs to the loaded template, so in the other case the bundle stays open.
    if (unloadAllLoadedObjects) {
        result = objectTemplate->Instantiate(parent);
        ForgetBundle(bundleName, true);
    } else {
        result = objectTemplate->prototype();
        if (!result) return {};
    }
    engine::Ref<engine::GameObject> handle(result);
    BxResData::CachedTemplate.emplace(key, handle);
    return handle;
}

// ---- [SECTION] scene bundles ---------------------------------------------------------

void BxResUnit::LoadSceneBundle(const std::string& sceneName) {
    if (NeedInit()) Init();
    std::string bundleName = BundleNameFix("s_" + engine::strings::Lower(sceneName));
    auto bundle = LoadAndCacheBundle(bundleName);
    if (!bundle) return;
    auto duplicate = [](const std::string& key) {
        return engine::ArgumentException("An item with the same key has already been added. Key: " + key);
    };
    // Both duplicate checks come before both insertions, so a throw leaves no half-filed scene
    // behind.
    if (BxResData::CachedAsset.count(bundleName)) throw duplicate(bundleName);
    auto deps = BxResData::AssetDepsDict.find(bundleName);
    if (deps != BxResData::AssetDepsDict.end() && BxResData::BundleRequestDict.count(sceneName)) throw duplicate(sceneName);
    AssetResInfo marker{{}, bundleName, false};
    if (deps != BxResData::AssetDepsDict.end()) {
        marker.IsCheckBundle = true;
        // Files a copy, because IsAsynEnd empties its list while the manifest table must stay
        // whole. The key is the scene name as given, not lower-cased, so IsAsynEnd needs the same
        // spelling.
        BxResData::BundleRequestDict.emplace(sceneName, deps->second);
    }
    BxResData::CachedAsset.emplace(bundleName, std::move(marker));
}

// With seven unopened dependencies and a fresh budget, the first call opens six and answers false;
// after Update the next call opens the seventh, erases the request and answers true. A scene
// without a request is done at once if the budget is not used up.
bool BxResUnit::IsAsynEnd(const std::string& sceneName) {
    if (BxResData::BundleLoadCount > 5) return false;
    auto it = BxResData::BundleRequestDict.find(sceneName);
    if (it == BxResData::BundleRequestDict.end()) return true;
    auto& list = it->second;
    while (!list.empty()) {
        std::string name = list.back();
        LoadAndCacheBundle(BundleNameFix(name));
        list.pop_back();
        if (BxResData::BundleLoadCount > 5) break;
    }
    if (!list.empty()) return false;
    BxResData::BundleRequestDict.erase(it);
    return true;
}

void BxResUnit::Update() {
    BxResData::BundleLoadCount = 0;
    _initBlocked = false;
}

// ---- [SECTION] unloading ------------------------------------------------------------

void BxResUnit::Unload(const std::string& assetName) {
    // Drops one entry per call, the template before an asset of the same key. The bundle stays
    // open.
    std::string key = engine::strings::Lower(assetName);
    if (BxResData::CachedTemplate.erase(key) == 0) BxResData::CachedAsset.erase(key);
}

void BxResUnit::UnloadBundle(const std::string& bundleName, bool unloadAsset) { ForgetBundle(bundleName, unloadAsset); }

void BxResUnit::UnloadBundleByFileName(const std::string& fileName, bool unloadAsset) {
    auto s = fileName.find("/AssetBundle/");
    auto e = fileName.find(".abundle");
    if (s == std::string::npos || s < 1 || e == std::string::npos) return;
    // 13 is the length of "/AssetBundle/". In "/data/AssetBundle/o/ui.abundle" s becomes 18 and e
    // is 22, which gives "o/ui". The next test keeps e - s from wrapping around.
    s += 13;
    if (e <= s) return;
    ForgetBundle(fileName.substr(s, e - s), false);
}

// The manifest tables are left alone, since the cleared flags make the next load run Init, which
// empties them first.
void BxResUnit::UnloadAll(bool unloadAllLoadedObjects) {
    if (!_isInit) return;
    _isInit = false;
    _isReady = false;
    _initBlocked = false;
    if (unloadAllLoadedObjects)
        for (auto& [key, object] : BxResData::CachedTemplate)
            if (auto* o = object.Get()) engine::Object::DestroyImmediate(o);
    BxResData::CachedTemplate.clear();
    BxResData::CachedAsset.clear();
    // The bundles are unloaded from a local map, so the shared cache is already empty while Unload
    // runs.
    auto bundles = std::move(BxResData::CachedBundle);
    BxResData::CachedBundle.clear();
    for (auto& [name, bundle] : bundles)
        if (auto b = bundle.lock()) b->Unload(unloadAllLoadedObjects);
}

}  // namespace bx

namespace bx {

// Setting _isInit gets UnloadAll past its early return even if nothing was loaded; UnloadAll then
// clears the flag again.
void BxResUnit::Reset() {
    _isInit = true;
    UnloadAll(true);
    ClearTables();
    BxResData::BundleRequestDict.clear();
    BxResData::BundleLoadCount = 0;
    BxResData::ResetPaths();
}

}  // namespace bx
