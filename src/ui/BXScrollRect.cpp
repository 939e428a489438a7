/*
 * Scrolls a content area sideways by drag and glide, through callbacks. A drag sends new positions
 * straight to the move callback, while Update measures how far the content really moved since the
 * last frame to learn its speed, and after the release glides on with it. Both sides share
 * _velocity and _isDragging.
 */
#include "ui/BXScrollRect.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "ui/ScreenAdapt.h"

namespace bx {

void BXScrollRect::SetContent(engine::Ref<engine::RectTransform> content, PositionCallback onMove,
                              PositionCallback onStop) {
    _content = std::move(content);
    _onMove = std::move(onMove);
    _onStop = std::move(onStop);
}

void BXScrollRect::RemoveContent() {
    _onMove = nullptr;
    _content.Reset();
}

engine::Vector2 BXScrollRect::ContentPixels() const {
    return ScreenAdapt::AnchorPosToScreenPixPos(_content->anchoredPosition());
}

void BXScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    EventTrigger::OnBeginDrag(e);
    if (_content) _lastPos = {e.position.x, 0};
    _velocity = engine::Vector3::zero();
    _isDragging = true;
    if (_beginDrag) _beginDrag(e.position);
}

void BXScrollRect::OnDrag(engine::PointerEventData& e) {
    EventTrigger::OnDrag(e);
    if (_content) {
        // y is zero in both _nowPos and _lastPos, so their difference moves x alone: content at
        // (100, 40) with the pointer going from 300 to 310 asks for (110, 40).
        _nowPos = {e.position.x, 0};
        if (_onMove) _onMove(ContentPixels() + _nowPos - _lastPos);
        _lastPos = _nowPos;
    }
    if (_drag) _drag(e.position);
}

void BXScrollRect::OnEndDrag(engine::PointerEventData& e) {
    EventTrigger::OnEndDrag(e);
    _isDragging = false;
    if (_endDrag) _endDrag(e.position);
    // A slow release comes to rest here at once, without a glide.
    if (_content && std::fabs(_velocity.x) < _stopDistance) {
        _velocity.x = 0;
        if (_onStop) _onStop(ContentPixels());
    }
}

void BXScrollRect::Update() { HandleScroll(); }

void BXScrollRect::HandleScroll() {
    if (!_content) return;
    float dt = engine::Time::unscaledDeltaTime();
    if (!_isDragging && _velocity != engine::Vector3::zero()) {
        engine::Vector2 p = _prevPosition;
        // The decay depends on elapsed time, not on the number of frames: 2000 px/s takes two
        // seconds to fall to 20, the default stop distance.
        _velocity.x *= std::pow(0.1f, dt);
        if (_velocity != engine::Vector3::zero()) {
            float x = p.x + dt * _velocity.x;
            if (_onMove) _onMove({x, p.y});
            if (!_content) return;  // the move callback took the content away
            if (std::fabs(_velocity.x) < _stopDistance || ContentPixels() == _prevPosition) {
                _velocity = engine::Vector3::zero();
                if (_onStop) _onStop({x, p.y});
            }
        }
    }
    if (!_content) return;
    // The drag's speed: a frame of no time has none to tell, so the last stays.
    if (_isDragging && dt > 0) {
        // Lerp with dt * 10 smooths the speed: a 0.02 s frame takes over a fifth of the newest
        // measure.
        engine::Vector2 moved = (ContentPixels() - _prevPosition) / dt;
        _velocity = engine::Vector3::Lerp(_velocity, {moved.x, moved.y, 0}, dt * 10);
    }
    _prevPosition = ContentPixels();
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::BXScrollRect>("BXScrollRect");
    return true;
}();
}  // namespace
