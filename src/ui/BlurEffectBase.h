#pragma once
// The shared part of the two camera blur effects (BlurEffect, DialogBlurEffect):
// a down-sampled snapshot of what the blur camera renders, and blurred
// backgrounds made from it on request.
//
//   snapshot (when the blur camera renders, once per enabling):
//     source --pass 0--> snapshot (1 / 2^DownSampleNum of the source size)
//     source ----------> destination (the camera's own picture unchanged)
//     the blur camera is disabled
//   background (GetBufferAsBg):
//     snapshot --copy--> t; BlurIterations times: t --pass 1--> a --pass 2--> t
//
// Every intermediate texture is a temporary render texture, released as soon
// as the next step has read it. The effect holds the snapshot and, per
// holder, the last background it handed out: a background given to a holder
// stays valid until that holder asks again, clears it, or the effect is
// destroyed, whatever other holders do. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace bx {

class BlurEffectBase : public engine::Component, public engine::ICameraRenderHandler {
public:
    engine::Ref<engine::Camera> _blurCamera;  // the camera whose picture is captured
    std::string ShaderName = "Hidden/Effects/GaussianBlur";
    engine::Ref<engine::Shader> CurShader;    // the blur shader (set in the scene)
    int32_t DownSampleNum = 2;
    float BlurSpreadSize = 3;
    int32_t BlurIterations = 2;

    // The blur material, made from CurShader on first use.
    engine::Material* material();
    // The latest snapshot; none before the first.
    engine::RenderTexture* CurBuffer() const { return _curBuffer.Get(); }
    // The latest background handed out (to any holder); none when none is held.
    engine::RenderTexture* UsedBuffer() const { return _usedBuffer.Get(); }

    // A new blurred background from the latest snapshot, or none when there
    // is no snapshot. The background `holder` had before is released; a
    // caller without a holder shares one slot with every other such caller.
    engine::RenderTexture* GetBufferAsBg(const void* holder = nullptr);
    // Releases the background last handed to `holder`.
    void ClearUsedBuffer(const void* holder = nullptr);
    // How many backgrounds the effect holds for its holders.
    size_t heldBackgrounds() const { return _held.size(); }

protected:
    // The snapshot; `passThroughWithoutShader` copies the source alone when
    // there is no blur shader.
    void Snapshot(engine::RenderTexture* source, engine::RenderTexture* destination, bool passThroughWithoutShader);
    void OnDestroy() override;

private:
    float SampleOffset() const;
    void SetCurBuffer(engine::RenderTexture* texture);

    engine::Ref<engine::RenderTexture> _curBuffer;
    engine::Ref<engine::RenderTexture> _usedBuffer;
    std::vector<std::pair<const void*, engine::Ref<engine::RenderTexture>>> _held;
    std::shared_ptr<engine::Material> _material;
};

}  // namespace bx
