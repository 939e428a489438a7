#pragma once
// The city view camera's controller, the smaller twin of the world map's
// (_MapTouchMovePer): it reports every press on the city view that does not
// land on the UI, keeps scripted moves in a box round the camera's position
// when it was enabled, orbits its own object round a point after a delay,
// and tells the gameplay code the size of its move box. It has no drag,
// pinch or glide of its own.
//
// The component is the scene's single city camera controller (Instance).
// Main thread only.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "world/MapEvent.h"

namespace bx {

class _CityTouchMovePer : public engine::Component {
public:
    template <class... T>
    using MapEvent = bx::MapEvent<T...>;

    // ---- set in the scene (before the component wakes) ----
    float Y = 5.72f;                          // the height GetPosOffset reports
    float MaxX = 2, MinX = 2, MaxZ = 2, MinZ = 2;  // margins of the move box
    engine::Ref<engine::Camera> camera;

    MapEvent<> MapTouchEvent;  // a press not over the UI

    // The scene's controller; null when there is none.
    static _CityTouchMovePer* Instance();
    engine::Camera* Camera() const { return camera.Get(); }

    // ((MaxX - MinX) / 2, Y, (MaxZ - MinZ) / 2).
    engine::Vector3 GetPosOffset() const;
    // Looks at the ground point (targetpos.x, targetpos.z) from the present
    // height, held in the move box.
    void MoveToMap(engine::Vector3 targetpos);
    // After 2 s, turns this component's object round `point` about `axis` by
    // `angle` degrees in all over `time` seconds.
    void DoAroundCity(engine::Vector3 point, engine::Vector3 axis, float angle, float time);
    // Clears the press state and the velocity.
    void StopMove();

    // ---- state ----
    engine::Transform* _cameraTransform = nullptr;  // the camera's transform, from wake
    float sita = 0;                  // radians between the view axis and the vertical
    float ScreenH = 0, ScreenW = 0;  // 1080 / screen height, 1920 / screen width
    engine::Vector3 _centerPos;      // camera position when last enabled
    bool _touching = false;          // press state, kept for StopMove and disabling
    engine::Vector3 _velocity;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void DoMove(engine::Vector3 pos);
};

}  // namespace bx
