/*
 * Start switches on the effect's camera and leaves a coroutine to fetch the blurred buffer once
 * the frame has been drawn. The component passes itself both to GetBufferAsBg and to
 * ClearUsedBuffer, so OnDestroy releases what the coroutine took.
 */
#include "ui/DialogBlurBg.h"

namespace bx {

void DialogBlurBg::Start() {
    auto* effect = _blurEffect.Get();
    if (!effect || !_bgRawImage) throw engine::NullReferenceException("DialogBlurBg: the blur effect or the raw image is not set");
    auto* cam = effect->_blurCamera.Get();
    if (!cam) throw engine::NullReferenceException("DialogBlurEffect: the blur camera is not set");
    cam->set_enabled(true);
    engine::Ref<DialogBlurBg> self(this);
    StartCoroutine([](engine::Ref<DialogBlurBg> self) -> engine::Routine {
        co_yield engine::WaitForEndOfFrame();
        // The component, effect or image may have been destroyed during the wait.
        auto* bg = self.Get();
        if (!bg) co_return;
        auto* effect = bg->_blurEffect.Get();
        auto* image = bg->_bgRawImage.Get();
        if (!effect || !image) co_return;
        image->set_texture(effect->GetBufferAsBg(bg));
        image->set_enabled(true);
    }(self));
}

void DialogBlurBg::OnDestroy() {
    if (auto* effect = _blurEffect.Get()) effect->ClearUsedBuffer(this);
}

}  // namespace bx
