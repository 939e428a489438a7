/*
 * Turns a camera's picture into a small snapshot and, on request, into blurred copies of it.
 * Snapshot replaces _curBuffer and switches the camera off; GetBufferAsBg reads _curBuffer without
 * changing it and records its result in _held under the holder. Both set the offset on the one
 * shared material right before they blit, since each leaves its own value behind.
 */
#include "ui/BlurEffectBase.h"

#include <algorithm>

#include "engine/Graphics.h"

namespace bx {

using engine::RenderTexture;

namespace {
// 2^n the way a 32-bit shift counts it.
float PowerOfTwo(int32_t n) { return static_cast<float>(1u << (static_cast<uint32_t>(n) & 31u)); }
// With the default shift of 2, a width of 1920 becomes 480.
int Shrunk(int size, int32_t n) { return size >> (static_cast<uint32_t>(n) & 31u); }
}  // namespace

engine::Material* BlurEffectBase::material() {
    // Made once and kept, so a CurShader set later has no effect on an existing material.
    if (!_material) {
        auto* shader = CurShader.Get();
        if (!shader) throw engine::NullReferenceException("BlurEffect: the blur shader is not set");
        _material = std::make_shared<engine::Material>(*shader);
    }
    return _material.get();
}

// With the defaults this is 3 * (1 / 4) = 0.75.
float BlurEffectBase::SampleOffset() const { return BlurSpreadSize * (1.0f / PowerOfTwo(DownSampleNum)); }

void BlurEffectBase::SetCurBuffer(RenderTexture* texture) {
    // Setting the texture already held must not release it, hence the comparison.
    if (auto* old = _curBuffer.Get(); old && old != texture) RenderTexture::ReleaseTemporary(old);
    _curBuffer = texture;
}

void BlurEffectBase::Snapshot(RenderTexture* source, RenderTexture* destination, bool passThroughWithoutShader) {
    if (!source) throw engine::NullReferenceException("BlurEffect: no source picture");
    if (passThroughWithoutShader && !CurShader) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    // Without the pass-through flag a missing shader ends here with an exception, before any
    // texture is taken.
    auto* mat = material();
    mat->SetFloat("_DownSampleValue", SampleOffset());
    source->filterMode = engine::FilterMode::Bilinear;
    auto* snapshot = RenderTexture::GetTemporary(Shrunk(source->width, DownSampleNum),
                                                 Shrunk(source->height, DownSampleNum), 0, source->format);
    snapshot->filterMode = engine::FilterMode::Bilinear;
    engine::Graphics::Blit(source, snapshot, mat, 0);
    SetCurBuffer(snapshot);
    engine::Graphics::Blit(source, destination);
    if (auto* cam = _blurCamera.Get()) cam->set_enabled(false);
}

RenderTexture* BlurEffectBase::GetBufferAsBg(const void* holder) {
    auto* snapshot = _curBuffer.Get();
    if (!snapshot) return nullptr;
    auto* mat = material();
    int w = snapshot->width, h = snapshot->height;
    auto format = snapshot->format;
    RenderTexture* current = RenderTexture::GetTemporary(w, h, 0, format);
    // The loop releases its input after each pass, so it starts from a copy; otherwise the first
    // round would release the snapshot itself.
    engine::Graphics::Blit(snapshot, current);
    for (int32_t i = 0; i < BlurIterations; ++i) {
        // The offset grows by 1 each round: 0.75, then 1.75 with the defaults. With no iterations
        // the holder gets the plain copy.
        mat->SetFloat("_DownSampleValue", SampleOffset() + static_cast<float>(i));
        auto* across = RenderTexture::GetTemporary(w, h, 0, format);
        engine::Graphics::Blit(current, across, mat, 1);
        RenderTexture::ReleaseTemporary(current);
        auto* down = RenderTexture::GetTemporary(w, h, 0, format);
        engine::Graphics::Blit(across, down, mat, 2);
        RenderTexture::ReleaseTemporary(across);
        current = down;
    }
    // The holder's old background goes only once the new one is finished, which keeps one entry
    // per holder in _held.
    ClearUsedBuffer(holder);
    _held.emplace_back(holder, current);
    _usedBuffer = current;
    return current;
}

void BlurEffectBase::ClearUsedBuffer(const void* holder) {
    auto it = std::find_if(_held.begin(), _held.end(), [holder](auto& h) { return h.first == holder; });
    if (it == _held.end()) return;
    auto* texture = it->second.Get();
    _held.erase(it);
    if (texture) {
        // The latest background may belong to another holder, in which case _usedBuffer stays.
        if (_usedBuffer.Get() == texture) _usedBuffer.Reset();
        RenderTexture::ReleaseTemporary(texture);
    }
}

void BlurEffectBase::OnDestroy() {
    SetCurBuffer(nullptr);
    for (auto& [holder, texture] : _held)
        if (auto* t = texture.Get()) RenderTexture::ReleaseTemporary(t);
    _held.clear();
    _usedBuffer.Reset();
    if (_material) engine::Object::DestroyImmediate(_material.get());
    _material.reset();
}

}  // namespace bx
