#pragma once
// The records of the animation player: a scripted sequence of clips for one
// object (timing, an optional move with an ease per axis, a rotation) and the
// events raised at clip boundaries. The player that runs them belongs to the
// gameplay code; these records keep the field names and types the editor's
// assets and the gameplay code refer to.
//
// The records are reference objects, as the gameplay code sees them: a clip
// holds its move and rotation through shared pointers, and the asset holds
// its clips and events the same way. The copy operations below make new
// objects for the parts they copy; nothing else shares a part implicitly.
//
// Stored form (the payload of an "AnimPlayAsset" data asset; bx-bundle
// checks an authored file and writes it in this form): one JSON object
//   {"anims":  [{"name": "", "isDelay": false, "timeMode": 0, "time": 1, ...,
//                "moveInfo": {"target": [0, 0, 0], ..., "easeX": 1, ...},
//                "rotateSpeed": {"speed": [0, 0, 0], "isWorld": false}, ...}],
//    "events": [{"Type": 0, "TriggerIndex": 0, "TriggerTime": 0}]}
// with every field under its own name, enums as their numbers and vectors as
// [x, y, z]. An absent field keeps its default; a field of the wrong kind
// makes the asset unreadable.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace bx::Assets::AnimPlayer {

enum class TimeMode : int32_t { ByAnim = 0, ByMove = 1 };
enum class MoveMode : int32_t { BySpeed = 0, ByDistance = 1, ByTarget = 2 };
enum class EventType : int32_t { None = 0, Landing = 1, End = 2 };
enum class TriggerTime : int32_t { None = 0, StartNoDelay = 1, StartByDelay = 2, End = 3 };

// An ease kind in the tweening library's numbering, where linear is 1.
using EaseKind = int32_t;
constexpr EaseKind EaseLinear = 1;

class MoveInfo {
public:
    engine::Vector3 target;
    engine::Vector3 distance;
    engine::Vector3 randomOffset;
    bool isByLastDirection = false;
    engine::Vector3 speed;
    float targetSpeed = 0;
    EaseKind easeX = EaseLinear;
    EaseKind easeY = EaseLinear;
    EaseKind easeZ = EaseLinear;
    bool isLocal = false;

    // A new move: linear eases, everything else zero.
    static std::shared_ptr<MoveInfo> Create();
    // A new move with `info`'s target, distance, target speed, random offset,
    // speed, eases and isLocal; isByLastDirection is not copied and is false.
    static std::shared_ptr<MoveInfo> Create(const MoveInfo& info);
};

class RotateSpeed {
public:
    engine::Vector3 speed;
    bool isWorld = false;

    static std::shared_ptr<RotateSpeed> Create();
    static std::shared_ptr<RotateSpeed> Create(const RotateSpeed& info);
};

class AnimClip {
public:
    std::string name;
    bool isDelay = false;
    TimeMode timeMode = TimeMode::ByAnim;
    float time = 1;
    int32_t timeOffset = 0;
    bool isInheritLastTimeOffset = false;
    int32_t loopNum = 0;
    MoveMode moveMode = MoveMode::BySpeed;
    std::shared_ptr<MoveInfo> moveInfo;
    std::shared_ptr<RotateSpeed> rotateSpeed;
    bool isResetRotation = false;
    bool isLookAtTarget = false;
    engine::Vector3 newRotation;
    bool isInheritRotation = false;

    // A clip with the defaults and its own new move and rotation.
    AnimClip();
    // The clip copy: every field but isInheritLastTimeOffset and
    // isInheritRotation (which stay false), with new copies of the move and
    // the rotation made by their Create operations. A source without a move
    // or a rotation throws NullReferenceException.
    explicit AnimClip(const AnimClip& anim);
    AnimClip& operator=(const AnimClip&) = delete;
};

class AnimEvent {
public:
    EventType Type = EventType::None;
    int32_t TriggerIndex = 0;
    // Named like its type, as the stored assets name it.
    AnimPlayer::TriggerTime TriggerTime = AnimPlayer::TriggerTime::None;
};

// The data asset: the clips and the events of one sequence.
class AnimPlayAsset : public engine::ScriptableObject {
public:
    static const engine::AssetType& StaticType();
    const engine::AssetType& type() const override { return StaticType(); }

    std::vector<std::shared_ptr<AnimClip>> anims;
    std::vector<std::shared_ptr<AnimEvent>> events;

    // Reads the stored form; throws FormatException on a malformed one.
    static std::shared_ptr<AnimPlayAsset> FromJson(const std::string& name, const std::string& payload);
    // The stored form, every field written.
    std::string ToJson() const;
};

}  // namespace bx::Assets::AnimPlayer
