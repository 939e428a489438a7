#pragma once
// Camera shakes: a CameraShaker component moves and turns its object by the
// sum of its running shakes, each a smooth noise of a magnitude and a
// roughness that fades in, holds, and fades out.
//
//   auto* shaker = camera->AddComponent<engine::CameraShaker>();
//   auto shake = shaker->StartShake(2, 10, 0.5f, {1, 1, 1}, {0, 0, 0});   // fades in over 0.5 s
//   shake->DeleteOnInactive = true;
//   ...
//   shake->StartFadeOut(1);   // 1 s later the shake has faded out and is removed
//
// The shaker adds its offset to the object's local position and turns its
// local rotation by the offset's Euler angles, and takes back the offset of
// the previous frame first, so whatever else places the object keeps doing
// so. Shakes advance in the shaker's update on scaled frame time; the noise is
// deterministic (seeded by the order in which a shaker started its shakes).
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

enum class CameraShakeState { FadingIn = 0, FadingOut = 1, Sustained = 2, Inactive = 3 };

class CameraShakeInstance {
public:
    // A shake at full strength after `fadeInTime` seconds (at once when 0 or
    // below), held until StartFadeOut.
    CameraShakeInstance(float magnitude, float roughness, float fadeInTime, uint32_t seed = 0);

    float Magnitude;
    float Roughness;
    Vector3 PositionInfluence{0.15f, 0.15f, 0.15f};
    Vector3 RotationInfluence{1, 1, 1};
    // The shaker drops the shake once it has faded out.
    bool DeleteOnInactive = true;

    // Fades to nothing over `seconds` from the present strength (at once when
    // 0 or below); the shake is then inactive.
    void StartFadeOut(float seconds);
    // Fades back to full strength over `seconds`.
    void StartFadeIn(float seconds);

    CameraShakeState CurrentState() const;
    // The present strength, 0 to 1.
    float NormalizedFadeTime() const { return _fade; }

    // Advances by `dt` seconds: the shake's offset for this frame (each axis
    // within +-Magnitude x strength), before the influences.
    Vector3 UpdateShake(float dt);

private:
    void StartFade(bool out, float seconds);

    float _fade;             // present strength
    float _fadeInSpeed = 0;  // strength per second while fading in
    float _fadeOutSpeed = 0; // strength per second while fading out
    bool _fadingOut = false;
    double _tick;            // noise time
    uint32_t _seed;
};

class CameraShaker : public Component {
public:
    // The influences a shake gets when none are given.
    Vector3 DefaultPosInfluence{0.15f, 0.15f, 0.15f};
    Vector3 DefaultRotInfluence{1, 1, 1};

    // Starts a shake that fades in over `fadeInTime`; it holds until faded out.
    std::shared_ptr<CameraShakeInstance> StartShake(float magnitude, float roughness, float fadeInTime,
                                                    Vector3 posInfluence, Vector3 rotInfluence);
    std::shared_ptr<CameraShakeInstance> StartShake(float magnitude, float roughness, float fadeInTime);
    // Adds a shake made elsewhere.
    std::shared_ptr<CameraShakeInstance> Shake(std::shared_ptr<CameraShakeInstance> shake);

    // The running shakes, in the order started.
    const std::vector<std::shared_ptr<CameraShakeInstance>>& ShakeInstances() const { return _shakes; }
    // The offset applied to the object now.
    Vector3 positionOffset() const { return _posApplied; }
    Vector3 rotationOffset() const { return _rotApplied; }

protected:
    void Update() override;
    // Takes the applied offset back off the object.
    void OnDisable() override;

private:
    void ApplyOffset(Vector3 pos, Vector3 rot);

    std::vector<std::shared_ptr<CameraShakeInstance>> _shakes;
    Vector3 _posApplied, _rotApplied;
    uint32_t _started = 0;
};

}  // namespace engine
