/*
 * Turns the target by the frame's step, reads the offset back through the turned axes, then turns
 * the target back, so the angle step moves this object.
 */
#include "world/CameraRotateRound.h"

#include "engine/Time.h"

namespace bx {

void CameraRotateRound::Update() {
    auto* target = Target.Get();
    if (!target) throw engine::NullReferenceException("CameraRotateRound: the target is not set");
    float dt = engine::Time::deltaTime();
    auto& t = target->transform();
    // Taken before the turn; afterwards the offset would just come back unchanged.
    engine::Vector3 v = t.InverseTransformVector(transform().position() - t.position());
    engine::Vector3 e = t.eulerAngles();
    t.set_eulerAngles({e.x, e.y + dt * Speed, e.z});
    v = t.TransformDirection(v);
    t.set_eulerAngles({e.x, e.y + dt * Speed - dt * Speed, e.z});
    transform().set_position(t.position() + v);
}

}  // namespace bx
