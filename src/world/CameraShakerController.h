#pragma once
// Scripted camera shakes from a table. Each entry starts a shake at its
// Start time (fading in until HighStart), holds it, and fades it out from
// HighEnd until End; a time line of two points per entry drives the table
// from the controller's start, and a test button plays one entry at once.
//
//   at creation: the shaker component is added to this object; the test
//                button's click plays entry TestIndex
//   at start:    the table's points go on the line (an entry out of order
//                shows "StartTime must < EndTime! Index={0}" and is left
//                out), the line starts
//   each frame:  the table's line advances while AutoShake is on; the test
//                line always advances
//
// Shakes started for an entry are recorded by index; starting an index that
// is recorded replaces the record, and the shake it held fades out over its
// entry's fade-out time. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/CameraShake.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/UI.h"
#include "util/BXTimeLine.h"

namespace bx {

class CameraShakerController : public engine::Component {
public:
    // One table entry; times in seconds from the start of its line. Valid
    // when Start <= HighStart <= HighEnd <= End (the defaults are not).
    struct ShakeTime {
        float Start = 0;
        float HighStart = -1;
        float HighEnd = -1;
        float End = 0;
        float Magnitude = 1;
        float Roughness = 1;
        engine::Vector3 PosInfluence{1, 1, 1};
        engine::Vector3 RotInfluence{0, 0, 0};

        bool IsValid() const { return Start <= HighStart && HighStart <= HighEnd && HighEnd <= End; }
    };

    engine::Ref<engine::ui::Button> TestButton;  // optional; set before the component wakes
    int32_t TestIndex = 0;
    bool AutoShake = false;
    std::vector<ShakeTime> Shakes;

    // The two points of entry `index`: the shake start at Start and the
    // fade-out at HighEnd, each carrying the entry as it is now. None for an
    // index outside the table, and none for an entry out of order, which
    // shows the alert "StartTime must < EndTime! Index={0}" and logs it.
    std::optional<std::array<BXTimeLineArg, 2>> CreateShake(int32_t index);
    // What the test button's click does: entry TestIndex at once, its
    // fade-out HighEnd seconds later. An index outside the table throws
    // "Wrong index: " with the index.
    void PlayTest();

    engine::CameraShaker* cameraShaker() const { return _cameraShaker.Get(); }
    // The shake recorded for an entry, or null.
    std::shared_ptr<engine::CameraShakeInstance> RecordedShake(int32_t index) const;
    const BXTimeLine& timeLine() const { return _timeLine; }
    const BXTimeLine& testTimeLine() const { return _timeLineForTest; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void StartShake(int32_t index, const ShakeTime& entry);
    void FadeOut(int32_t index, const ShakeTime& entry);
    float SinceStart() const;

    engine::Ref<engine::CameraShaker> _cameraShaker;
    BXTimeLine _timeLine;
    float _sysStartTime = 0;
    std::unordered_map<int32_t, std::shared_ptr<engine::CameraShakeInstance>> _shakers;
    BXTimeLine _timeLineForTest;
};

}  // namespace bx
