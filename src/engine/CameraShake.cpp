/*
 * Produces shake offsets from seeded noise and applies their sum to an object. Each
 * CameraShakeInstance keeps a strength from 0 to 1 and its own noise time; UpdateShake advances
 * both and returns one offset. CameraShaker adds up the offsets in Update, weighted by each
 * shake's influences, drops finished shakes and hands the sum to ApplyOffset. ApplyOffset
 * remembers what it applied, so the next call can replace it.
 */
#include "engine/CameraShake.h"

#include <cmath>

#include "engine/Time.h"

namespace engine {

namespace {
// A well-mixed 32-bit hash as a number in [0, 1).
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // A float holds 24 bits exactly, so the largest value, 0xFFFFFF / 0x1000000, stays below 1
    // without rounding up.
    return static_cast<float>(x & 0xFFFFFFU) / static_cast<float>(0x1000000U);
}

// Smooth value noise in [0, 1): random heights at whole times, joined by a
// smooth step, one independent curve per key.
float Noise(double t, uint32_t key) {
    double whole = std::floor(t);
    // Goes through a signed integer because converting a negative double straight to unsigned is
    // undefined.
    auto i = static_cast<uint32_t>(static_cast<int64_t>(whole));
    float u = static_cast<float>(t - whole);
    // Flattens the curve at whole times, so neighbouring pieces join without a kink: 0.25 becomes
    // 0.15625, and 0.5 stays 0.5.
    u = u * u * (3 - 2 * u);
    uint32_t k = key * 0x9E3779B9U;
    float a = Hash01(k ^ i), b = Hash01(k ^ (i + 1));
    return a + (b - a) * u;
}
}  // namespace

// ---- [SECTION] CameraShakeInstance --------------------------------------------------

CameraShakeInstance::CameraShakeInstance(float magnitude, float roughness, float fadeInTime, uint32_t seed)
    : Magnitude(magnitude), Roughness(roughness), _tick(Hash01(seed) * 1000.0), _seed(seed) {
    if (fadeInTime > 0) {
        _fade = 0;
        _fadeInSpeed = 1 / fadeInTime;
    } else {
        _fade = 1;
    }
}

void CameraShakeInstance::StartFadeOut(float seconds) { StartFade(true, seconds); }

void CameraShakeInstance::StartFadeIn(float seconds) { StartFade(false, seconds); }

void CameraShakeInstance::StartFade(bool out, float seconds) {
    _fadingOut = out;
    float& speed = out ? _fadeOutSpeed : _fadeInSpeed;
    // The speed is for the full range from 0 to 1, so a fade over 2 s that begins at strength 0.5
    // ends after 1 s.
    speed = seconds > 0 ? 1 / seconds : 0;
    if (seconds <= 0) _fade = out ? 0.0f : 1.0f;  // at once
}

CameraShakeState CameraShakeInstance::CurrentState() const {
    // Strength 0 means inactive only while fading out; a shake about to fade in also stands at 0
    // and must not be dropped.
    if (_fadingOut) return _fade > 0 ? CameraShakeState::FadingOut : CameraShakeState::Inactive;
    return _fade < 1 ? CameraShakeState::FadingIn : CameraShakeState::Sustained;
}

Vector3 CameraShakeInstance::UpdateShake(float dt) {
    if (CurrentState() == CameraShakeState::Inactive) return {};
    if (_fadingOut) {
        _fade = std::max(0.0f, _fade - dt * _fadeOutSpeed);
    } else if (_fade < 1) {
        _fade = _fadeInSpeed > 0 ? std::min(1.0f, _fade + dt * _fadeInSpeed) : 1.0f;
    }
    _tick += static_cast<double>(dt) * Roughness;
    // Noise less 0.5 reaches half a unit either way, hence the 2. With Magnitude 2 and strength
    // 0.5, noise of 0.75 gives an offset of 0.5.
    float scale = 2 * Magnitude * _fade;
    // Three keys per seed give each axis its own curve: seed 0 uses keys 0 to 2, seed 1 uses 3 to
    // 5.
    uint32_t key = _seed * 3;
    return {(Noise(_tick, key) - 0.5f) * scale, (Noise(_tick, key + 1) - 0.5f) * scale,
            (Noise(_tick, key + 2) - 0.5f) * scale};
}

// ---- [SECTION] CameraShaker -----------------------------------------------------------

std::shared_ptr<CameraShakeInstance> CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime,
                                                              Vector3 posInfluence, Vector3 rotInfluence) {
    // The seed is the count before Shake raises it, so a shaker's first shake gets 0. Shakes
    // passed in from elsewhere raise the count too.
    auto shake = std::make_shared<CameraShakeInstance>(magnitude, roughness, fadeInTime, _started);
    shake->PositionInfluence = posInfluence;
    shake->RotationInfluence = rotInfluence;
    return Shake(std::move(shake));
}

std::shared_ptr<CameraShakeInstance> CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime) {
    return StartShake(magnitude, roughness, fadeInTime, DefaultPosInfluence, DefaultRotInfluence);
}

std::shared_ptr<CameraShakeInstance> CameraShaker::Shake(std::shared_ptr<CameraShakeInstance> shake) {
    if (!shake) throw ArgumentNullException("shake");
    ++_started;
    _shakes.push_back(shake);
    return shake;
}

void CameraShaker::Update() {
    float dt = Time::deltaTime();
    Vector3 pos, rot;
    for (size_t i = 0; i < _shakes.size();) {
        auto& shake = *_shakes[i];
        if (shake.CurrentState() != CameraShakeState::Inactive) {
            Vector3 amount = shake.UpdateShake(dt);
            pos += Vector3::Scale(amount, shake.PositionInfluence);
            rot += Vector3::Scale(amount, shake.RotationInfluence);
        }
        // The state is read again after the update, so a shake leaves in the frame its fade ends.
        // Erasing moves the next shake to index i, which therefore does not advance.
        if (shake.CurrentState() == CameraShakeState::Inactive && shake.DeleteOnInactive)
            _shakes.erase(_shakes.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Runs even without shakes: the zero sum takes the last offset back.
    ApplyOffset(pos, rot);
}

// The shakes stay in the list and go on from where they were once updates resume.
void CameraShaker::OnDisable() { ApplyOffset({}, {}); }

void CameraShaker::ApplyOffset(Vector3 pos, Vector3 rot) {
    // Nothing to take back and nothing to add: the object is left untouched.
    auto none = [](Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; };
    auto& t = transform();
    if (!none(pos) || !none(_posApplied)) t.set_localPosition(t.localPosition() - _posApplied + pos);
    if (!none(rot) || !none(_rotApplied)) {
        // The offset was multiplied on from the right, so its inverse must go on the right as well
        // to recover the rest rotation.
        Quaternion rest = t.localRotation() * Quaternion::Euler(_rotApplied.x, _rotApplied.y, _rotApplied.z).Inverse();
        t.set_localRotation(rest * Quaternion::Euler(rot.x, rot.y, rot.z));
    }
    _posApplied = pos;
    _rotApplied = rot;
}

}  // namespace engine
