#pragma once
// A waiting scene load of the BXResources queue.
#include <functional>
#include <string>
#include <vector>

namespace bx {

class MultiBundleLoader {
public:
    MultiBundleLoader(std::string name, std::function<void()> onAllLoaded)
        : Name(std::move(name)), OnAllLoaded(std::move(onAllLoaded)) {}
    virtual ~MultiBundleLoader() = default;

    std::string Name;
    std::vector<std::string> WaitingBundles;
    std::vector<std::string> LoadedBundles;
    std::function<void()> OnAllLoaded;

    // True while still loading.
    virtual bool MoveNext() { return false; }
    bool IsDone() const { return WaitingBundles.empty(); }
};

// The scene loader: one budgeted dependency step per MoveNext.
class SceneBundleLoader final : public MultiBundleLoader {
public:
    using MultiBundleLoader::MultiBundleLoader;
    bool MoveNext() override;
};

}  // namespace bx
