/*
 * Passes name-based loads to the current loader and drives queued scene loads frame by frame.
 * Scene requests end up in multiBundleLoaders, which Update works through from the front, running
 * each callback as its loader finishes. LoadAssetBundleAnsyc bypasses both the loader and the
 * queue and opens a bundle file directly from the writable folder.
 */
#include "res/BXResources.h"

#include <filesystem>
#include <map>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Strings.h"
#include "res/BXNewAssetLoader.h"
#include "res/BxResData.h"
#include "res/BxResUnit.h"
#include "res/FileStrategy.h"

namespace bx {

bool BXResources::UsingEncrypt = true;
bool BXResources::HOTUPDATE_FINISHED = false;
std::deque<std::shared_ptr<MultiBundleLoader>> BXResources::multiBundleLoaders;

// The single place that picks the loader implementation; the forwarding methods and the Load
// template go through it.
IResourcesLoader& BXResources::Loader() { return BXNewAssetLoader::Instance(); }

engine::GameObject* BXResources::LoadInstance(const std::string& name) { return Loader().LoadInstance(name); }

engine::Ref<engine::GameObject> BXResources::Instantiate(const std::string& assetName, engine::GameObject* parent) {
    return Loader().Instantiate(assetName, parent);
}

std::shared_ptr<MultiBundleLoader> BXResources::LoadSceneAssetBundleAsyn(const std::string& sceneName,
                                                                         std::function<void()> onSceneLoaded) {
    return Loader().LoadSceneAssetBundleAsyn(sceneName, std::move(onSceneLoaded));
}

void BXResources::Update() {
    BxResUnit::Update();
    while (!multiBundleLoaders.empty()) {
        // This copy keeps the loader alive while its callback runs, even if that callback empties
        // the queue.
        auto loader = multiBundleLoaders.front();
        bool loading = true;
        try {
            loading = loader->MoveNext();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
            // A loader that throws counts as finished: its callback still runs and it leaves the
            // queue, so it cannot block the ones behind it.
            loading = false;
        }
        // An unfinished front loader ends the pass. If A is still loading and B behind it is
        // ready, B's callback waits for A, which keeps completion in request order.
        if (loading) break;
        try {
            if (loader->OnAllLoaded) loader->OnAllLoaded();
        } catch (const std::exception& e) {
            // A failing callback must not hold up the loaders behind it.
            engine::Debug::LogException(e);
        }
        // The callback may have changed the queue, so the front is removed only if it is still
        // this loader. A loader added by the callback can be handled in this same pass.
        if (!multiBundleLoaders.empty() && multiBundleLoaders.front() == loader) multiBundleLoaders.pop_front();
    }
}

int32_t BXResources::GetHeadOffset(const std::string& assetBundleName) {
    return static_cast<int32_t>(BxResData::GetHeadOffset(assetBundleName));
}

// The name and callback are taken by value because the coroutine resumes after the caller's own
// variables may be gone; references could dangle at the first suspension.
engine::Routine BXResources::LoadAssetBundleAnsyc(std::string assetBundleName,
                                                  std::function<void(std::shared_ptr<engine::AssetBundle>)> callback) {
    std::shared_ptr<engine::AssetBundle> bundle;
    // A name that would lead outside the bundle folder is not opened. The routine then logs it and
    // goes on without waiting, so the callback gets a null bundle.
    if (engine::FileSystem::IsConfined(assetBundleName)) {
        auto request = engine::LoadAssetBundleFromFileAsync(
            FileStrategy::WritableAssetBundleDir() + "/" + assetBundleName, BxResData::GetHeadOffset(assetBundleName));
        // A named wait: a braced temporary inside co_yield is destroyed twice by some compilers.
        engine::Wait opened{engine::Wait::Kind::Nested, 0, request, nullptr};
        // Suspends until the request has completed; its bundle is read only afterwards.
        co_yield opened;
        bundle = request->assetBundle();
    } else {
        engine::Debug::LogError("bundle null");
        engine::Debug::LogError(assetBundleName + " (the name leaves the bundle folder)");
    }
    if (callback) callback(bundle);
}

}  // namespace bx
