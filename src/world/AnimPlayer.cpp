/*
 * Copies animation records and converts an AnimPlayAsset to and from its JSON form. Each record
 * type has one Fields function that lists its keys and members and hands them to a visitor: Reader
 * fills the members from JSON, Writer puts them into JSON. FromJson builds default records,
 * overwrites what the payload names, then stores the rewritten text in the asset. The type
 * registers FromJson as its loader during static initialisation.
 */
#include "world/AnimPlayer.h"

#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/Exceptions.h"
#include "engine/JsonValue.h"

namespace bx::Assets::AnimPlayer {

// ---- [SECTION] copies --------------------------------------------------------------

std::shared_ptr<MoveInfo> MoveInfo::Create() { return std::make_shared<MoveInfo>(); }

std::shared_ptr<MoveInfo> MoveInfo::Create(const MoveInfo& info) {
    auto m = std::make_shared<MoveInfo>();
    m->target = info.target;
    m->distance = info.distance;
    m->targetSpeed = info.targetSpeed;
    m->randomOffset = info.randomOffset;
    m->speed = info.speed;
    m->easeX = info.easeX;
    m->easeY = info.easeY;
    m->easeZ = info.easeZ;
    m->isLocal = info.isLocal;
    return m;
}

std::shared_ptr<RotateSpeed> RotateSpeed::Create() { return std::make_shared<RotateSpeed>(); }

// Copies both fields into a new object, so changing the copy leaves the source clip's rotation
// alone.
std::shared_ptr<RotateSpeed> RotateSpeed::Create(const RotateSpeed& info) {
    auto r = std::make_shared<RotateSpeed>();
    r->speed = info.speed;
    r->isWorld = info.isWorld;
    return r;
}

AnimClip::AnimClip() : moveInfo(MoveInfo::Create()), rotateSpeed(RotateSpeed::Create()) {}

AnimClip::AnimClip(const AnimClip& anim)
    : name(anim.name),
      isDelay(anim.isDelay),
      timeMode(anim.timeMode),
      time(anim.time),
      timeOffset(anim.timeOffset),
      loopNum(anim.loopNum),
      moveMode(anim.moveMode),
      isResetRotation(anim.isResetRotation),
      isLookAtTarget(anim.isLookAtTarget),
      newRotation(anim.newRotation) {
    // Both parts are checked before either is dereferenced. They are left out of the initializer
    // list, so this object's own pointers are still null here.
    if (!anim.moveInfo || !anim.rotateSpeed)
        throw engine::NullReferenceException("the clip to copy has no moveInfo or no rotateSpeed");
    moveInfo = MoveInfo::Create(*anim.moveInfo);
    rotateSpeed = RotateSpeed::Create(*anim.rotateSpeed);
}

// ---- [SECTION] stored form ---------------------------------------------------------

namespace {
using Json = engine::Json::Value;

[[noreturn]] void Malformed(const std::string& where, const std::string& what) {
    throw engine::FormatException("AnimPlayAsset field '" + where + "': " + what);
}

// Null means the key is absent, which the Read overloads take as "keep the current value". A key
// present with a JSON null is not absent and fails their kind checks.
const Json* Field(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void Read(const Json& o, const char* key, bool& out) {
    if (auto* v = Field(o, key)) {
        if (!v->is_boolean()) Malformed(key, "not a boolean");
        out = v->get<bool>();
    }
}

void Read(const Json& o, const char* key, int32_t& out) {
    if (auto* v = Field(o, key)) {
        if (!v->is_number_integer()) Malformed(key, "not a whole number");
        // Read as 64 bits first, so that 2147483648 is rejected by the range check instead of
        // wrapping to a negative number.
        auto n = v->get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) Malformed(key, "outside 32 bits");
        out = static_cast<int32_t>(n);
    }
}

template <class E>
void ReadEnum(const Json& o, const char* key, E& out) {
    // Starts from the member's present value, so an absent key writes the same value back. The
    // int32_t overload does the kind and range checks.
    auto n = static_cast<int32_t>(out);
    Read(o, key, n);
    out = static_cast<E>(n);
}

float Number(const Json& v, const char* key) {
    if (!v.is_number()) Malformed(key, "not a number");
    double d = v.get<double>();
    // The comparison is negated so that NaN, for which it is false, is rejected too. A value such
    // as 1e39 is a valid double but exceeds the largest float, about 3.4e38, and throws here.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Malformed(key, "outside the range of a float");
    return static_cast<float>(d);
}

void Read(const Json& o, const char* key, float& out) {
    if (auto* v = Field(o, key)) out = Number(*v, key);
}

void Read(const Json& o, const char* key, std::string& out) {
    if (auto* v = Field(o, key)) {
        if (!v->is_string()) Malformed(key, "not a text");
        out = v->get<std::string>();
    }
}

void Read(const Json& o, const char* key, engine::Vector3& out) {
    if (auto* v = Field(o, key)) {
        // The length is checked before indexing, so a list of two or four numbers is refused as a
        // whole and the member keeps its value.
        if (!v->is_array() || v->size() != 3) Malformed(key, "not a vector of three numbers");
        out = {Number((*v)[0], key), Number((*v)[1], key), Number((*v)[2], key)};
    }
}

// Returns null for an absent key and throws for a value of another kind, so a non-null result can
// be visited as an object.
const Json* Object(const Json& o, const char* key) {
    auto* v = Field(o, key);
    if (v && !v->is_object()) Malformed(key, "not an object");
    return v;
}

const Json* List(const Json& o, const char* key) {
    auto* v = Field(o, key);
    if (v && !v->is_array()) Malformed(key, "not a list");
    return v;
}

Json Vector(engine::Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// Each record's stored fields, listed once for reading and writing.
template <class V>
void Fields(MoveInfo& m, V&& v) {
    // These strings are the stored keys. Renaming one makes existing assets lose that value
    // silently, because the old key is ignored and the new one counts as absent. A new member must
    // be listed here to be stored at all.
    v("target", m.target);
    v("distance", m.distance);
    v("randomOffset", m.randomOffset);
    v("isByLastDirection", m.isByLastDirection);
    v("speed", m.speed);
    v("targetSpeed", m.targetSpeed);
    v("easeX", m.easeX);
    v("easeY", m.easeY);
    v("easeZ", m.easeZ);
    v("isLocal", m.isLocal);
}

template <class V>
void Fields(RotateSpeed& r, V&& v) {
    v("speed", r.speed);
    v("isWorld", r.isWorld);
}

template <class V>
void Fields(AnimClip& c, V&& v) {
    v("name", c.name);
    v("isDelay", c.isDelay);
    v("timeMode", c.timeMode);
    v("time", c.time);
    v("timeOffset", c.timeOffset);
    v("isInheritLastTimeOffset", c.isInheritLastTimeOffset);
    v("loopNum", c.loopNum);
    v("moveMode", c.moveMode);
    // The two parts are shared pointers, so they select the visitors' shared_ptr overloads and
    // become nested objects.
    v("moveInfo", c.moveInfo);
    v("rotateSpeed", c.rotateSpeed);
    v("isResetRotation", c.isResetRotation);
    v("isLookAtTarget", c.isLookAtTarget);
    v("newRotation", c.newRotation);
    v("isInheritRotation", c.isInheritRotation);
}

template <class V>
void Fields(AnimEvent& e, V&& v) {
    v("Type", e.Type);
    v("TriggerIndex", e.TriggerIndex);
    v("TriggerTime", e.TriggerTime);
}

// Visitor that fills a record from one JSON object. It holds a reference, so the object must
// outlive the Fields call. Members whose key is absent keep what the constructor gave them.
struct Reader {
    const Json& in;
    template <class T>
    void operator()(const char* key, T& field) {
        if constexpr (std::is_enum_v<T>)
            ReadEnum(in, key, field);
        else
            Read(in, key, field);
    }
    // A part read into the record's own (new) part; absent keeps it.
    template <class T>
    void operator()(const char* key, std::shared_ptr<T>& part) {
        if (auto* j = Object(in, key)) {
            // A clip built by its default constructor already has its parts, so the nested fields
            // are normally merged over those defaults.
            if (!part) part = std::make_shared<T>();
            Fields(*part, Reader{*j});
        }
    }
};

// Visitor that adds each member to one JSON object under its key. Enums are written as numbers and
// vectors through Vector, the forms that Reader accepts.
struct Writer {
    Json& out;
    template <class T>
    void operator()(const char* key, T& field) {
        if constexpr (std::is_enum_v<T>)
            out[key] = static_cast<int32_t>(field);
        else if constexpr (std::is_same_v<T, engine::Vector3>)
            out[key] = Vector(field);
        else
            out[key] = field;
    }
    template <class T>
    void operator()(const char* key, std::shared_ptr<T>& part) {
        // A null part leaves its key out. Reading that text back gives the clip the default part
        // from its constructor, not a null one.
        if (!part) return;
        Json j = Json::object();
        Fields(*part, Writer{j});
        out[key] = std::move(j);
    }
};

template <class R>
Json Write(const R& record) {
    Json j = Json::object();
    // Fields takes a mutable record because Reader needs one. The cast lets the same listing serve
    // for writing, where Writer only reads the members.
    Fields(const_cast<R&>(record), Writer{j});
    return j;
}
}  // namespace

const engine::AssetType& AnimPlayAsset::StaticType() {
    // The static reference makes registration happen once, on the first call; later calls return
    // the same type.
    static const engine::AssetType& t = engine::AssetType::Register(
        "AnimPlayAsset", &engine::ScriptableObject::StaticType(),
        [](const std::string& name, const std::string& payload) -> std::shared_ptr<engine::Object> {
            return FromJson(name, payload);
        });
    return t;
}

// Registered when the framework loads, so that a bundle entry of this type
// can be read whatever type its loader asks for.
[[maybe_unused]] static const engine::AssetType& kRegistered = AnimPlayAsset::StaticType();

std::shared_ptr<AnimPlayAsset> AnimPlayAsset::FromJson(const std::string& name, const std::string& payload) {
    Json j = engine::Json::Parse(payload);
    if (!j.is_object()) throw engine::FormatException("an AnimPlayAsset is a JSON object");
    auto asset = std::make_shared<AnimPlayAsset>();
    asset->set_name(name);
    // An absent list leaves the vector empty, while an entry that is not an object, null included,
    // makes the whole load throw.
    if (auto* anims = List(j, "anims"))
        for (auto& a : *anims) {
            if (!a.is_object()) Malformed("anims", "an entry is not an object");
            auto clip = std::make_shared<AnimClip>();
            Fields(*clip, Reader{a});
            asset->anims.push_back(std::move(clip));
        }
    if (auto* events = List(j, "events"))
        for (auto& e : *events) {
            if (!e.is_object()) Malformed("events", "an entry is not an object");
            auto ev = std::make_shared<AnimEvent>();
            Fields(*ev, Reader{e});
            asset->events.push_back(std::move(ev));
        }
    // Stores the text rebuilt from the records, not the payload: fields absent from the input now
    // appear with their defaults and unknown keys are gone.
    asset->json = asset->ToJson();
    return asset;
}

std::string AnimPlayAsset::ToJson() const {
    Json j = Json::object();
    // An empty slot is written as a default record, so that later entries
    // keep their indices (events name clips by index).
    static const AnimClip kDefaultClip;
    static const AnimEvent kDefaultEvent;
    // Both arrays are created before their loops, so an empty list is written as [] instead of
    // null or a missing key.
    j["anims"] = Json::array();
    for (auto& c : anims) j["anims"].push_back(Write(c ? *c : kDefaultClip));
    j["events"] = Json::array();
    for (auto& e : events) j["events"].push_back(Write(e ? *e : kDefaultEvent));
    return engine::Json::Dump(j);
}

}  // namespace bx::Assets::AnimPlayer
