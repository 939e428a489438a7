// The world map camera's frame beside the bare arithmetic of the same frame.
//
// - BM_MapCameraPinchFrame: one frame of a two-finger pinch whose finger
//   distance swings by 10 pixels a frame (one zoom unit in, one out): the
//   frame's input step (the touch fed and latched) and the controller's step
//   (zoom toward the pinch point, the clamp box and zoom class at the new
//   height, the move and zoom-class events to their listeners).
//   BM_InputStep is the input step alone, so the controller's own part is the
//   difference; BM_PinchArithmetic is the same zoom step as bare vector
//   arithmetic (no input, no events).
// - BM_MapCameraGlideFrame: one frame of the glide after a release (decay,
//   clamp, move event) beside BM_GlideArithmetic.
// - BM_GroundPoint: the ground ray that a tap and the start of a pinch cast
//   (the camera's screen ray against "GROUND", 1000 units), beside
//   BM_GroundPlaneArithmetic, the same screen ray met with the ground plane.
// Allocations are counted inside the controller's step: "allocs/frame" must
// stay 0.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "alloc_count.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "support/MapCameraScene.h"
#include "ui/ScreenAdapt.h"
#include "world/CameraMath.h"
#include "world/_MapTouchMovePer.h"

namespace {

using engine::Vector2;
using engine::Vector3;
namespace cm = bx::CameraMath;
namespace InputFeed = engine::InputFeed;

// The controller with its frame step reachable.
class BenchMap : public bx::_MapTouchMovePer {
public:
    using _MapTouchMovePer::Update;
};

// The map camera scene of the camera tests (support/MapCameraScene.h), the
// camera 50 units above its lowest height.
struct MapScene {
    MapScene() {
        auto dir = std::filesystem::temp_directory_path() / "bx-bench-camera";
        std::filesystem::create_directories(dir);
        engine::EngineOptions o;
        o.writableFolder = dir.string();
        o.readOnlyFolder = dir.string();
        eng = std::make_unique<engine::Engine>(o);
        bx::ScreenAdapt::set_RealOrigin({0, 0});
        bx::ScreenAdapt::set_RealWidth(1334);
        bx::ScreenAdapt::set_RealHeight(750);
        bxtest::MakeGround();
        map = bxtest::MakeMapCamera<BenchMap>(20, 120, [this](BenchMap& m) {
            m.MoveEvent.AddListener([this] { ++moves; });
            m.MapScaleEvent.AddListener([this](int c) { zoomClass = c; });
            m.MapTouchEvent.AddListener([this] { ++presses; });
        });
        map->MoveToMapWithY({0, 70, 0});
        eng->Step(1.0f / 60);
    }
    void Lift() {
        InputFeed::EndTouch(0);
        InputFeed::EndTouch(1);
        InputFeed::Latch();
        map->Update();
        InputFeed::Latch();
    }
    std::unique_ptr<engine::Engine> eng;
    BenchMap* map = nullptr;
    int moves = 0, zoomClass = 0, presses = 0;
};

MapScene& Scene() {
    static MapScene scene;
    return scene;
}

void CountAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// ---- [SECTION] pinch ---------------------------------------------------------------------

void BM_MapCameraPinchFrame(benchmark::State& state) {
    auto& s = Scene();
    InputFeed::BeginTouch(0, {600, 375});
    InputFeed::BeginTouch(1, {700, 375});
    InputFeed::Latch();
    s.map->Update();  // the pinch starts
    long allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        InputFeed::MoveTouch(1, {(++frame & 1) ? 710.0f : 700.0f, 375});
        InputFeed::Latch();
        long before = allocs::Own();
        s.map->Update();
        allocations += allocs::Own() - before;
    }
    s.Lift();
    benchmark::DoNotOptimize(s.moves);
    CountAllocations(state, allocations);
}
BENCHMARK(BM_MapCameraPinchFrame);

void BM_InputStep(benchmark::State& state) {
    auto& s = Scene();
    InputFeed::BeginTouch(0, {600, 375});
    InputFeed::BeginTouch(1, {700, 375});
    InputFeed::Latch();
    int frame = 0;
    for (auto _ : state) {
        InputFeed::MoveTouch(1, {(++frame & 1) ? 710.0f : 700.0f, 375});
        InputFeed::Latch();
    }
    s.Lift();
}
BENCHMARK(BM_InputStep);

// The same zoom step as bare arithmetic on the values the controller holds.
void BM_PinchArithmetic(benchmark::State& state) {
    auto* m = Scene().map;
    Vector3 position = m->transform().position();
    engine::Quaternion rotation = m->transform().rotation();
    Vector3 pinch = m->_midTouchPosition;
    cm::ClampBox box{m->_tmpMinX, m->_tmpMaxX, m->_tmpMinZ, m->_tmpMaxZ};
    const cm::BoxBasis basis{m->MinY, m->MinZ, m->MaxZ, m->_offsetMinX, m->_offsetMaxX, m->_cameraToGroundW, m->_tan,
                             m->_tan2};
    Vector2 finger0{600, 375};
    float distance = 10;
    int zoomClass = 0, frame = 0;
    for (auto _ : state) {
        Vector2 finger1{(++frame & 1) ? 710.0f : 700.0f, 375};
        float d = Vector2::Distance(finger0, finger1);
        int dz = cm::PinchUnits(distance, d);
        distance = d * 0.1f;
        benchmark::DoNotOptimize(rotation);
        Vector3 forward = rotation * Vector3::forward();
        if (auto target = cm::ZoomTarget(position, forward, dz, pinch, m->MinY, m->MaxY)) {
            box = cm::BoxAtHeight(basis, target->y, box);
            zoomClass = cm::ZoomClass(target->y, m->MinY, m->_rangeY, zoomClass);
            position = cm::ClampToBox(*target, box, m->MinY, m->MaxY);
        }
        benchmark::DoNotOptimize(position);
    }
    benchmark::DoNotOptimize(zoomClass);
}
BENCHMARK(BM_PinchArithmetic);

// ---- [SECTION] glide ---------------------------------------------------------------------

void BM_MapCameraGlideFrame(benchmark::State& state) {
    auto& s = Scene();
    s.map->MoveToMapWithY({0, 70, 0});
    s.map->_enableInertia = true;  // as after a release
    s.map->_isDragging = false;
    long allocations = 0;
    for (auto _ : state) {
        s.map->_velocity = {40, 0, 30};  // kept from falling to zero
        long before = allocs::Own();
        s.map->Update();
        allocations += allocs::Own() - before;
    }
    s.map->_velocity = {};
    CountAllocations(state, allocations);
}
BENCHMARK(BM_MapCameraGlideFrame);

void BM_GlideArithmetic(benchmark::State& state) {
    auto* m = Scene().map;
    cm::ClampBox box{m->_tmpMinX, m->_tmpMaxX, m->_tmpMinZ, m->_tmpMaxZ};
    Vector3 p{0, 70, 0};
    for (auto _ : state) {
        Vector3 velocity{40, 0, 30};
        cm::Glide(velocity, p, m->_decelerationRate, 1.0f / 60);
        p = cm::ClampToBox(p, box, m->MinY, m->MaxY);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(velocity);
    }
}
BENCHMARK(BM_GlideArithmetic);

// ---- [SECTION] the ground ray -----------------------------------------------------------

// The ground point under the screen centre ("GROUND", 1000 units), as a tap
// and the pinch start cast it.
void BM_GroundPoint(benchmark::State& state) {
    auto* m = Scene().map;
    long allocations = 0;
    for (auto _ : state) {
        long before = allocs::Own();
        Vector3 p = m->GetPointInScreenCenter();
        allocations += allocs::Own() - before;
        benchmark::DoNotOptimize(p);
    }
    CountAllocations(state, allocations);
}
BENCHMARK(BM_GroundPoint);

// The same screen ray met with the ground plane, without the physics layer.
void BM_GroundPlaneArithmetic(benchmark::State& state) {
    auto* m = Scene().map;
    Vector3 centre{m->_screenCenterPos.x, m->_screenCenterPos.y, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(centre);
        engine::Ray ray = m->Camera()->ScreenPointToRay(centre);
        float t = -ray.origin.y / ray.direction.y;
        Vector3 hit = ray.origin + ray.direction * t;
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_GroundPlaneArithmetic);

}  // namespace

BENCHMARK_MAIN();
