#pragma once
// A UI scene for tests: an event system with its input module, canvases
// with raycasters, and pointer helpers that feed input and step a frame.
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "support/TestEngine.h"

namespace bxtest {

// Records the pointer events its object receives, as "<object> <event>".
class EventProbe : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IDropHandler,
                   public engine::ISelectHandler,
                   public engine::IDeselectHandler {
public:
    std::vector<std::string>* calls = nullptr;
    void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(engine::PointerEventData&) override { Note("click"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("begin"); }
    void OnDrag(engine::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Note("end"); }
    void OnDrop(engine::PointerEventData&) override { Note("drop"); }
    void OnSelect(engine::BaseEventData&) override { Note("select"); }
    void OnDeselect(engine::BaseEventData&) override { Note("deselect"); }

private:
    void Note(const char* what) {
        if (calls) calls->push_back(gameObject()->name() + " " + what);
    }
};

// Canvases, graphics and pointer helpers over any engine fixture `Base`.
template <class Base>
class UiHelpers : public Base {
protected:
    // A root overlay canvas with a raycaster.
    engine::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* o = engine::GameObject::Create(name);
        auto* canvas = o->AddComponent<engine::ui::Canvas>();
        canvas->sortingOrder = sortingOrder;
        o->AddComponent<engine::ui::GraphicRaycaster>();
        return canvas;
    }
    // A graphic under `parent` with its rect of `size` centred at the screen
    // point `centre` (for a canvas of scale 1).
    template <class T = engine::ui::Image>
    T* MakeGraphic(const std::string& name, engine::GameObject* parent, engine::Vector2 centre, engine::Vector2 size) {
        engine::ui::Canvas::ForceUpdateCanvases();  // canvases in screen pixels
        auto* o = engine::GameObject::Create(name, parent);
        auto* g = o->AddComponent<T>();
        engine::RectTransform::Of(o)->set_sizeDelta(size);
        o->transform().set_position({centre.x, centre.y, 0});
        return g;
    }
    void Press(engine::Vector2 at, int button = 0) {
        engine::InputFeed::PressMouseAt(at, button);
        this->Frames(1, step);
    }
    void MoveTo(engine::Vector2 at) {
        engine::InputFeed::MoveMouse(at);
        this->Frames(1, step);
    }
    void Release(engine::Vector2 at, int button = 0) {
        engine::InputFeed::ReleaseMouseAt(at, button);
        this->Frames(1, step);
    }
    void Tap(engine::Vector2 at) {
        Press(at);
        Release(at);
    }
    // The length of the frames the pointer helpers step.
    float step = 1.0f / 60;
};

// A fresh engine with an event system and its input module.
class UiSceneFixture : public UiHelpers<EngineFixture> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* es = engine::GameObject::Create("EventSystem");
        eventSystem = es->AddComponent<engine::EventSystem>();
        module = es->AddComponent<engine::StandaloneInputModule>();
    }
    engine::EventSystem* eventSystem = nullptr;
    engine::StandaloneInputModule* module = nullptr;
};

}  // namespace bxtest
