/*
 * Show sets a flag and a delay; LateUpdate counts the delay down and calls RunShow, which places
 * the root, runs the show callback and starts the tweens. The end of the rise hands the hint to
 * the destroy callback. RunShow reads Time and Distance as it starts the rise, so later changes
 * miss the current show.
 */
#include "ui/Hint.h"

#include "app/BXApplication.h"
#include "engine/Time.h"
#include "engine/ComponentRegistry.h"

namespace bx {

engine::Color Hint::DefaultColor() { return {0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 1}; }

engine::Transform* Hint::Root() const { return _root ? &_root->transform() : nullptr; }
void Hint::set_Root(engine::Transform* root) { _root = root ? root->gameObject() : nullptr; }

void Hint::Awake() {
    if (transform().childCount() > 0) _root = transform().GetChild(0)->gameObject();
    if (!_root) throw engine::NullReferenceException("Hint: the hint object has no child to move");
    // Read before Reset, which moves the root to this position.
    _initPosition = _root->transform().position();
    Reset();
}

void Hint::Reset() {
    if (Text) {
        Text->text = "Error: defaultMsg";
        Text->color = DefaultColor();
        Text->fontSize = DefaultFontSize;
    }
    if (_back) _back->color = engine::Color::white();
    if (_root) _root->transform().set_position(_initPosition);
    Time = DefaultTime;
    float height = 1;
    if (auto* app = BXApplication::TryInstance())
        if (auto* camera = app->uiAdapterCamera()) height = camera->rect.height;
    // Without an application or camera the height stays 1; a viewport height of 0.8 gives 240.
    Distance = height * DefaultDistance;
}

void Hint::Show(float delay) {
    _toShow = true;
    _delay = delay;
    if (delay > 0 && _root) _root->transform().set_position(_initPosition * -1.0f);
}

void Hint::LateUpdate() {
    if (!_toShow) return;
    if (_delay > 0) {
        // The frame that uses up the delay still returns: 0.02 s at 0.016 s a frame leaves 0.004,
        // then -0.012, and the third LateUpdate shows the hint.
        _delay -= engine::Time::deltaTime();
        return;
    }
    _toShow = false;
    RunShow();
}

engine::Routine Hint::FitBack() {
    co_yield engine::NextFrame();
    // A text 72 high gives (72 + 12) / 42 = 2, a plate of double height.
    if (_back && Text) _back->transform().set_localScale({1, (Text->rectHeight() + 12) / 42, 1});
}

void Hint::RunShow() {
    if (!_root) throw engine::NullReferenceException("Hint: Root is gone");
    auto& root = _root->transform();
    root.set_position(_initPosition);
    // The root is already back at its start, so a position set by this callback holds. Calling a
    // copy lets the callback replace _onShow.
    if (auto cb = _onShow) cb();
    StartCoroutine(FitBack());
    root.set_localScale({1.5f, 0, 1});
    engine::Tween::ScaleBy(root, {-0.5f, 1, 0}, _waitTime * 0.3f);
    auto rise = engine::Tween::LocalMoveYBy(root, Distance, Time);
    engine::Ref<Hint> self(this);
    const float time = Time;
    // Starting the fades here keeps the hint opaque until the rise begins.
    rise->OnStart([self, time] {
        auto* h = self.Get();
        if (!h) return;
        if (h->_back) engine::Tween::Fade(*h->_back.Get(), 0, time)->SetEase(engine::Ease::InCubic);
        if (h->Text) engine::Tween::Fade(*h->Text.Get(), 0, time)->SetEase(engine::Ease::InCubic);
    });
    rise->OnComplete([self] {
        auto* h = self.Get();
        if (h && h->_onDestroy) h->_onDestroy(h);
    });
    engine::Tween::NewSequence()->AppendInterval(_waitTime)->Append(rise);
}

Hint* Hint::SetPosition(engine::Vector3 pos) {
    if (_root) _root->transform().set_position(pos);
    return this;
}
Hint* Hint::SetColor(engine::Color color) {
    if (Text) Text->color = color;
    return this;
}
Hint* Hint::SetFontSize(int fontSize) {
    if (Text) Text->fontSize = fontSize;
    return this;
}
Hint* Hint::SetDistance(float dis) {
    Distance = dis;
    return this;
}
Hint* Hint::SetTime(float time) {
    Time = time;
    return this;
}

}  // namespace bx

// Templates stored as data make the hint by its type name.
namespace {
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    R::Register<bx::Hint>("Hint");
    R::Field(&bx::Hint::Text, "Hint", "Text");
    R::Field(&bx::Hint::_back, "Hint", "_back");
    R::Field(&bx::Hint::Time, "Hint", "Time");
    R::Field(&bx::Hint::Distance, "Hint", "Distance");
    return true;
}();
}  // namespace
