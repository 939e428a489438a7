// Dispatch of one pointer press, drag and release through the event system
// to a handler under 200 overlapping UI graphics in 4 canvases, beside a
// plain loop that tests the same 200 screen rectangles for each of the
// three pointer steps and calls the same handler.
//
// The handler's graphic lies at the bottom of the drawing order (the first
// graphic of the lowest canvas); the other 199 overlap one another and it,
// but not the press and drag points, so every step tests all 200
// rectangles and finds the handler's: the dispatch then looks the handler
// up the hierarchy, raises press, drag threshold, drag and release records
// and delivers them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace {

class Handler : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    int64_t calls = 0;
    void OnPointerDown(engine::PointerEventData&) override { ++calls; }
    void OnPointerUp(engine::PointerEventData&) override { ++calls; }
    void OnBeginDrag(engine::PointerEventData&) override { ++calls; }
    void OnDrag(engine::PointerEventData&) override { ++calls; }
    void OnEndDrag(engine::PointerEventData&) override { ++calls; }
};

constexpr int kCanvases = 4, kPerCanvas = 50;
const engine::Vector2 kPress{600, 400}, kDragTo{640, 400};

struct Scene {
    std::unique_ptr<engine::Engine> eng;
    engine::StandaloneInputModule* module = nullptr;
    Handler* handler = nullptr;
    std::vector<engine::Rect> rects;  // the graphics' screen rectangles, topmost first

    Scene() {
        engine::EngineOptions options;
        options.manualClock = true;
        eng = std::make_unique<engine::Engine>(options);
        auto* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        module = es->AddComponent<engine::StandaloneInputModule>();
        for (int c = 0; c < kCanvases; ++c) {
            auto* canvasObject = engine::GameObject::Create("canvas " + std::to_string(c));
            canvasObject->AddComponent<engine::ui::Canvas>()->sortingOrder = c;
            canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
            engine::ui::Canvas::ForceUpdateCanvases();
            for (int i = 0; i < kPerCanvas; ++i) {
                auto* o = engine::GameObject::Create("g", canvasObject);
                o->AddComponent<engine::ui::Image>();
                auto* rect = engine::RectTransform::Of(o);
                if (c == 0 && i == 0) {  // the handler's, under all the others
                    rect->set_sizeDelta({600, 400});
                    o->transform().set_position({kPress.x, kPress.y, 0});
                    handler = o->AddComponent<Handler>();
                    continue;
                }
                // Squares of 60 to 110 pixels over the handler's area, clear of
                // the band the pointer moves in (y 350 to 450).
                int k = c * kPerCanvas + i;
                float side = 60.0f + static_cast<float>(k % 6) * 10;
                float x = 330 + static_cast<float>((k * 37) % 540);
                float y = (k % 2 ? 460 : 240) + static_cast<float>((k * 13) % 60) + (k % 2 ? side / 2 : -side / 2);
                rect->set_sizeDelta({side, side});
                o->transform().set_position({x, y, 0});
            }
        }
        engine::ui::Canvas::ForceUpdateCanvases();
        // The rectangles the plain loop tests, topmost first.
        for (int c = kCanvases - 1; c >= 0; --c) {
            auto* canvas = engine::GameObject::Find("canvas " + std::to_string(c));
            auto& children = canvas->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                engine::Vector3 corners[4];
                engine::RectTransform::Of(it->get())->GetWorldCorners(corners);
                rects.push_back(engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y));
            }
        }
    }
    ~Scene() { eng.reset(); }
};

void Step(Scene& s) {
    engine::InputFeed::Latch();
    s.module->Process();
}

void BM_EventSystemPressDragRelease(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        engine::InputFeed::PressMouseAt(kPress);
        Step(s);
        engine::InputFeed::MoveMouse(kDragTo);
        Step(s);
        engine::InputFeed::ReleaseMouseAt(kDragTo);
        Step(s);
    }
    if (s.handler->calls != state.iterations() * 5) state.SkipWithError("the handler missed events");
    benchmark::DoNotOptimize(s.handler->calls);
}
BENCHMARK(BM_EventSystemPressDragRelease);

// The peer: the same 200 rectangle tests and handler calls, three times.
void BM_PlainLoopPressDragRelease(benchmark::State& state) {
    Scene s;
    engine::PointerEventData data(nullptr);
    auto topmost = [&](engine::Vector2 at) -> int {
        int hit = -1;
        for (size_t i = 0; i < s.rects.size(); ++i)
            if (s.rects[i].Contains(at) && hit < 0) hit = static_cast<int>(i);
        return hit;
    };
    for (auto _ : state) {
        data.position = kPress;
        const int bottom = static_cast<int>(s.rects.size()) - 1;
        if (topmost(kPress) == bottom) s.handler->OnPointerDown(data);
        data.position = kDragTo;
        if (topmost(kDragTo) == bottom) {
            s.handler->OnBeginDrag(data);
            s.handler->OnDrag(data);
        }
        if (topmost(kDragTo) == bottom) {
            s.handler->OnPointerUp(data);
            s.handler->OnEndDrag(data);
        }
        benchmark::ClobberMemory();
    }
    if (s.handler->calls != state.iterations() * 5) state.SkipWithError("the handler missed events");
}
BENCHMARK(BM_PlainLoopPressDragRelease);

}  // namespace

BENCHMARK_MAIN();
