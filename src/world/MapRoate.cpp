#include "world/MapRoate.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Renderer.h"

namespace bx {

float MapRoate::Stretch(int32_t roate, float lastUsable) {
    // The angle is formed in single precision with this pi, as the map's art was tuned with it.
    const float pi = 3.1415927f;
    const float s = std::sin(static_cast<float>(30 - static_cast<int64_t>(roate)) * pi / 180.0f);
    // Within a few thousandths of a degree of 30 or 210 the stretch runs into
    // the millions: the objects would vanish or fill the screen.
    if (!(std::fabs(s) >= 1e-4f)) return lastUsable;
    return 0.5f / s;
}

float MapRoate::StretchNow() {
    _lastStretch = Stretch(_roate, _lastStretch);
    return _lastStretch;
}

void MapRoate::Create() {
    objList.clear();
    scaleList.clear();
    const float stretch = StretchNow();
    for (auto* renderer : gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
        engine::Transform* parent = renderer->transform().parent();
        if (!parent) continue;
        engine::Vector3 base = parent->localScale();
        base.y /= stretch;
        objList.emplace_back(parent->gameObject());
        scaleList.push_back(base);
    }
}

void MapRoate::Refresh() {
    const float stretch = StretchNow();
    const engine::Quaternion tilt = engine::Quaternion::Euler(static_cast<float>(_roate), 0, 0);
    for (size_t i = 0; i < objList.size() && i < scaleList.size(); ++i) {
        auto* obj = objList[i].Get();
        if (!obj) continue;
        const engine::Vector3 base = scaleList[i];
        obj->transform().set_localScale({base.x, stretch * base.y, base.z});
        obj->transform().set_localRotation(tilt);
    }
}

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<MapRoate>("MapRoate");
    engine::ComponentRegistry::Field(&MapRoate::_roate, "MapRoate", "_roate");
    return true;
}();
}  // namespace

}  // namespace bx
