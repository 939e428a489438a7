#include "ui/BlurBg.h"

namespace bx {

void BlurBg::OnEnable() {
    auto* effect = _blurEffect.Get();
    auto* image = _bgRawImage.Get();
    if (!effect || !image) throw engine::NullReferenceException("BlurBg: the blur effect or the raw image is not set");
    image->set_texture(effect->GetBufferAsBg(this));
}

void BlurBg::OnDisable() {
    if (auto* effect = _blurEffect.Get()) effect->ClearUsedBuffer(this);
    // The released texture may be handed to another user: show nothing meanwhile.
    if (auto* image = _bgRawImage.Get()) image->set_texture(nullptr);
}

}  // namespace bx
