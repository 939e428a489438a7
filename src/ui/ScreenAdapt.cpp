/*
 * Sorts the screen by aspect ratio once, keeps the result in statics, and converts between design
 * units and pixels with it. The conversions read the stored design aspect without computing it, so
 * Resolution has to run first, and the game area must have been published through the setters.
 */
#include "ui/ScreenAdapt.h"

#include "engine/Application.h"
#include "engine/Template.h"
#include "res/BXResources.h"

namespace bx {

AdaptResolution ScreenAdapt::_resolution = AdaptResolution::Default;
bool ScreenAdapt::_inited = false;
float ScreenAdapt::_designAspect = 0;
engine::Vector2 ScreenAdapt::_realOrigin;
float ScreenAdapt::_realWidth = 0;
float ScreenAdapt::_realHeight = 0;

float ScreenAdapt::ScreenAspect() {
    float h = static_cast<float>(engine::Screen::height());
    return h != 0 ? static_cast<float>(engine::Screen::width()) / h : 0.0f;
}

AdaptResolution ScreenAdapt::Resolution() {
    if (_resolution != AdaptResolution::Default) return _resolution;
    float aspect = ScreenAspect();
    // Strict comparisons against the limits widened by 0.01 (single precision).
    if (aspect > MaxAspect + 0.01f) {
        // The design aspect is clamped to the limit: a 2400 x 1080 screen (2.22) is laid out at
        // 2.165, and the bars take the rest.
        _designAspect = MaxAspect;
        _resolution = AdaptResolution::Horizontal;
    } else if (aspect > 0 && aspect < MinAspect - 0.01f) {
        _designAspect = MinAspect;
        _resolution = AdaptResolution::Vertical;
    } else {
        // A screen without height has aspect 0 and takes the widest layout, so the design width is
        // never zero after this call.
        _designAspect = aspect > 0 ? aspect : MaxAspect;
        _resolution = AdaptResolution::Expected;
    }
    return _resolution;
}

engine::Vector2 ScreenAdapt::AnchorPosToScreenPixPos(engine::Vector2 anchorPos) {
    float designWidth = _designAspect * 750;
    return {designWidth != 0 ? anchorPos.x / designWidth * _realWidth : 0.0f, anchorPos.y / 750 * _realHeight};
}

engine::Vector2 ScreenAdapt::ScreenPixPosToAnchorPos(engine::Vector2 p) {
    // The margins on both sides are taken as equal. With a screen 2400 wide and a game area of
    // 2000, the margin is 200, so pixel 200 maps to 0 and pixel 1200 to half the design width.
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // No game area published yet: nothing to map to.
    float x = _realWidth != 0 ? (p.x - (w - _realWidth) / 2) / _realWidth * _designAspect * 750 : 0.0f;
    float y = _realHeight != 0 ? (p.y - (h - _realHeight) / 2) / _realHeight * 750 : 0.0f;
    return {x, y};
}

void ScreenAdapt::HandleBlackBar() {
    if (_inited) return;
    // Set before the load, so a template that fails to load isn't tried again until
    // ResetProcessState.
    _inited = true;
    const char* name = nullptr;
    switch (Resolution()) {
    case AdaptResolution::Vertical: name = "pfb_BlackBarVertical"; break;
    case AdaptResolution::Horizontal: name = "pfb_BlackBarHorizontal"; break;
    default: return;
    }
    auto bar = BXResources::Load<engine::GameObject>(name);
    if (!bar) return;  // logged by the loader
    engine::DontDestroyOnLoad(engine::Instantiate(bar.Get()));
}

void ScreenAdapt::ResetProcessState() {
    _resolution = AdaptResolution::Default;
    _inited = false;
    _designAspect = 0;
    _realOrigin = {};
    _realWidth = _realHeight = 0;
}

}  // namespace bx
