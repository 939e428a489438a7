#pragma once
// The unpacking panel (the root component of "pfb_AssetsManager"). When
// made it shows the notice for players unless the build is an overseas one;
// at its start, on a new installation, it clears the old bundle folder,
// "_files.txt" and "q47.db" unless an unpacking of this process has begun
// (which clears them before it extracts, so nothing extracted is lost); on
// its first frame it destroys its object and calls the callback.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class AssetsManager : public engine::Component {
public:
    enum class UnZipStatus { Beginning = 0, Running = 1, Ending = 2 };
    static constexpr const char* KeyNeedUncompressAssets = "NeedUncompressAssets";

    // Children of the template found by name: "LoadingText", "Slider", "HealthyGames".
    engine::Ref<engine::ui::Text> _loadingText;
    engine::Ref<engine::ui::Slider> _slider;
    engine::Ref<engine::GameObject> _healthyGames;

    void SetCallback(std::function<void()> callback) { _onFinish = std::move(callback); }
    static UnZipStatus assetStatus() { return _assetStatus; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::function<void()> _onFinish;
    bool _finished = false;
    static UnZipStatus _assetStatus;
};

}  // namespace bx
