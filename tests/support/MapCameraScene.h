#pragma once
// The world map scene of the camera tests and the camera benchmark: a flat
// ground on the layer "GROUND" (its top at y 0) and a map camera pitched down
// by 50 degrees with a field of view of 40, bounds x -100..100, height
// 20..120 (or as given), z -200..200. The controller is woken once its
// fields are set; the caller adds its listeners first through `before`.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "world/_MapTouchMovePer.h"

namespace bxtest {

constexpr int kGroundLayer = 8;

inline engine::GameObject* MakeGround() {
    engine::LayerMask::SetLayerName(kGroundLayer, "GROUND");
    auto* ground = engine::GameObject::Create("Ground");
    ground->set_layer(kGroundLayer);
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = {100000, 1, 100000};
    box->center = {0, -0.5f, 0};
    return ground;
}

template <class Controller = bx::_MapTouchMovePer, class Before>
Controller* MakeMapCamera(float minY, float maxY, Before before) {
    auto* object = engine::GameObject::Create("MapCamera");
    object->SetActive(false);
    object->transform().set_eulerAngles({50, 0, 0});
    auto* cam = object->AddComponent<engine::Camera>();
    cam->fieldOfView = 40;
    auto* map = object->AddComponent<Controller>();
    map->camera = cam;
    map->MinX = -100, map->MaxX = 100;
    map->MinY = minY, map->MaxY = maxY;
    map->MinZ = -200, map->MaxZ = 200;
    before(*map);
    object->SetActive(true);
    return map;
}

template <class Controller = bx::_MapTouchMovePer>
Controller* MakeMapCamera(float minY = 20, float maxY = 120) {
    return MakeMapCamera<Controller>(minY, maxY, [](Controller&) {});
}

}  // namespace bxtest
