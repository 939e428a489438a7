/*
 * Turns table entries into pairs of timed callbacks and runs them against the camera shaker.
 * CreateShake builds a pair, a time line fires its StartShake and later its FadeOut, and these two
 * meet through `_shakers`, keyed by entry index. The table's line and the test line share that
 * map, so playing an entry as a test acts on the same record as its scripted play. Awake adds the
 * shaker component, which must exist before a point fires.
 */
#include "world/CameraShakerController.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/Alert.h"

namespace bx {

namespace {
std::string VectorText(engine::Vector3 v) { return engine::FormatText("({0:F1}, {1:F1}, {2:F1})", v.x, v.y, v.z); }
}  // namespace

void CameraShakerController::Awake() {
    if (auto* button = TestButton.Get()) {
        // The click goes through a Ref and tests it, so a click that finds the controller gone
        // does nothing.
        engine::Ref<CameraShakerController> self(this);
        button->AddListener([self] {
            if (auto* controller = self.Get()) controller->PlayTest();
        });
    }
    _cameraShaker = gameObject()->AddComponent<engine::CameraShaker>();
    _shakers.reserve(32);
}

void CameraShakerController::Start() {
    // Read by SinceStart for the log lines only; the time lines do not use it.
    _sysStartTime = static_cast<float>(engine::Time::time());
    for (int32_t index = 0; index < static_cast<int32_t>(Shakes.size()); ++index) {
        auto points = CreateShake(index);
        if (!points) continue;  // out of order: shown and left out
        _timeLine.Add((*points)[0]);
        _timeLine.Add((*points)[1]);
    }
    _timeLine.Start();
}

void CameraShakerController::Update() {
    if (AutoShake) _timeLine.Update();
    _timeLineForTest.Update();
}

std::optional<std::array<BXTimeLineArg, 2>> CameraShakerController::CreateShake(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(Shakes.size())) return std::nullopt;
    // Copied because the callbacks run after this call, when Shakes may have been edited or
    // resized.
    const ShakeTime entry = Shakes[static_cast<size_t>(index)];
    if (!entry.IsValid()) {
        auto text = engine::FormatText("StartTime must < EndTime! Index={0}", index);
        engine::Debug::LogError(text, this);
        Alert::OkN(text);
        return std::nullopt;
    }
    engine::Ref<CameraShakerController> self(this);
    // An entry with Start 2, HighStart 3, HighEnd 5 and End 6 gives points at 2 and 5, with a
    // fade-in and a fade-out of 1 second each.
    BXTimeLineArg start{entry.Start, [self, index, entry] {
                            if (auto* c = self.Get()) c->StartShake(index, entry);
                        }};
    BXTimeLineArg fadeOut{entry.HighEnd, [self, index, entry] {
                              if (auto* c = self.Get()) c->FadeOut(index, entry);
                          }};
    return std::array<BXTimeLineArg, 2>{start, fadeOut};
}

void CameraShakerController::PlayTest() {
    if (TestIndex < 0 || TestIndex >= static_cast<int32_t>(Shakes.size()))
        throw engine::Exception("Wrong index: " + std::to_string(TestIndex));
    auto points = CreateShake(TestIndex);
    if (!points) return;  // out of order: shown
    // Reached only with a valid entry, so a refused one leaves the earlier test's points in place.
    // Just the first point is moved to 0: with Start 2 and HighEnd 5 the test fades out after 5
    // seconds, not after 3.
    _timeLineForTest.Clear();
    (*points)[0].Time = 0;
    _timeLineForTest.Add((*points)[0]);
    _timeLineForTest.Add((*points)[1]);
    _timeLineForTest.Start();
}

std::shared_ptr<engine::CameraShakeInstance> CameraShakerController::RecordedShake(int32_t index) const {
    auto it = _shakers.find(index);
    return it == _shakers.end() ? nullptr : it->second;
}

float CameraShakerController::SinceStart() const { return static_cast<float>(engine::Time::time()) - _sysStartTime; }

void CameraShakerController::StartShake(int32_t index, const ShakeTime& entry) {
    // Not negative, since CreateShake makes points only for entries that pass IsValid.
    float fadeIn = entry.HighStart - entry.Start;
    engine::Debug::LogFormat(
        "shakeStartFadeIn: {0} - {1}, magnitude={2}, roghness={3}, fadeInTime={4}, pos={5}, rot={6}", index,
        SinceStart(), entry.Magnitude, entry.Roughness, fadeIn, VectorText(entry.PosInfluence),
        VectorText(entry.RotInfluence));
    auto* shaker = _cameraShaker.Get();
    if (!shaker) throw engine::NullReferenceException("CameraShakerController: the camera shaker is gone");
    auto shake = shaker->StartShake(entry.Magnitude, entry.Roughness, fadeIn, entry.PosInfluence, entry.RotInfluence);
    shake->DeleteOnInactive = true;
    // Inserts an empty record at an index's first shake, hence the null test below. Records are
    // not erased when a shake ends, so the state is tested as well.
    auto& record = _shakers[index];
    // A shake still recorded for this index would otherwise never be faded out.
    if (record && record->CurrentState() != engine::CameraShakeState::Inactive &&
        record->CurrentState() != engine::CameraShakeState::FadingOut)
        record->StartFadeOut(entry.End - entry.HighEnd);
    record = std::move(shake);
}

void CameraShakerController::FadeOut(int32_t index, const ShakeTime& entry) {
    float fadeOut = entry.End - entry.HighEnd;
    engine::Debug::LogFormat("shakeStartFadeOut: {0} - {1}, fadeOutTime={2}", SinceStart(), index, fadeOut);
    auto it = _shakers.find(index);
    if (it != _shakers.end() && it->second) it->second->StartFadeOut(fadeOut);
}

}  // namespace bx
