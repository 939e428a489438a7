// The registration of the framework's bindings, and the native bodies of
// the value structs' redirected operators.
#include <cmath>
#include <string_view>

#include "FrameworkBindings.g.h"
#include "engine/Math.h"
#include "hotfix/FrameworkBindings.h"

namespace bx {

// InitMethodRedirection calls this for each domain it sets up, so a repeated call has to stay
// harmless.
void RegisterFrameworkBindings() { binding::RegisterTable(binding::kFrameworkCalls, binding::kFrameworkComponents); }

// Walks the table in order and returns the first match, so with a prefix the order of the rows
// decides which overload is found.
const void* FindFrameworkBinding(const char* scriptMethod, std::string* fullName) {
    std::string_view wanted(scriptMethod);
    // A trailing "__" switches to prefix matching: "Engine.Debug::Log_Internal__" finds
    // "Engine.Debug::Log_Internal__3", while that full name has to match exactly. The size test
    // comes first because size() - 2 would wrap round on a shorter name.
    bool prefix = wanted.size() >= 2 && wanted.substr(wanted.size() - 2) == "__";
    // The table ends with a row whose scriptMethod is null.
    for (const binding::InternalCall* c = binding::kFrameworkCalls; c->scriptMethod; ++c) {
        std::string_view name(c->scriptMethod);
        // substr stops at the end of the name, so a name shorter than the prefix simply compares
        // unequal.
        if (prefix ? name.substr(0, wanted.size()) == wanted : name == wanted) {
            // Written only on a match; after a miss the caller's string keeps its old content.
            if (fullName) *fullName = c->scriptMethod;
            return c->function;
        }
    }
    return nullptr;
}

// Keeps the table order. An empty prefix returns every row, and no match gives an empty list.
std::vector<std::pair<std::string, const void*>> FrameworkBindingsWithPrefix(const std::string& prefix) {
    std::vector<std::pair<std::string, const void*>> out;
    for (const binding::InternalCall* c = binding::kFrameworkCalls; c->scriptMethod; ++c)
        if (std::string_view(c->scriptMethod).substr(0, prefix.size()) == prefix) out.emplace_back(c->scriptMethod, c->function);
    return out;
}

}  // namespace bx

namespace bx::icall {

// ---- [SECTION] 2-vector ----

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// In this and the following bodies structs pass by pointer and a struct result goes to r. The
// pointers are dereferenced unchecked, so none may be null.
void Vector2_Add(Vector2* a, Vector2* b, Vector2* r) { *r = *a + *b; }
void Vector2_Sub(Vector2* a, Vector2* b, Vector2* r) { *r = *a - *b; }
void Vector2_Mul(Vector2* a, float s, Vector2* r) { *r = *a * s; }
void Vector2_Div(Vector2* a, float s, Vector2* r) { *r = *a / s; }
void Vector2_Neg(Vector2* a, Vector2* r) { *r = -*a; }
bool Vector2_Eq(Vector2* a, Vector2* b) { return *a == *b; }
float Vector2_Dot(Vector2* a, Vector2* b) { return a->x * b->x + a->y * b->y; }
float Vector2_Distance(Vector2* a, Vector2* b) { return (*a - *b).magnitude(); }
float Vector2_Magnitude(Vector2* a) { return a->magnitude(); }
float Vector2_SqrMagnitude(Vector2* a) { return a->sqrMagnitude(); }
// A length of 1e-5 or less gives a default Vector2 instead of a division by almost nothing. For
// example (3, 4) has length 5 and gives (0.6, 0.8).
void Vector2_Normalized(Vector2* a, Vector2* r) {
    float m = a->magnitude();
    *r = m > 1e-5f ? *a / m : Vector2{};
}
void Vector2_ToVector3(Vector2* a, Vector3* r) { *r = Vector3(a->x, a->y, 0); }
// Drops z, so going to 2D and back through Vector2_ToVector3 gives z = 0.
void Vector2_FromVector3(Vector3* a, Vector2* r) { *r = Vector2(a->x, a->y); }

// ---- [SECTION] 3-vector ----

void Vector3_Add(Vector3* a, Vector3* b, Vector3* r) { *r = *a + *b; }
void Vector3_Sub(Vector3* a, Vector3* b, Vector3* r) { *r = *a - *b; }
void Vector3_Mul(Vector3* a, float s, Vector3* r) { *r = *a * s; }
void Vector3_Div(Vector3* a, float s, Vector3* r) { *r = *a / s; }
void Vector3_Neg(Vector3* a, Vector3* r) { *r = -*a; }
bool Vector3_Eq(Vector3* a, Vector3* b) { return *a == *b; }
float Vector3_Dot(Vector3* a, Vector3* b) { return Vector3::Dot(*a, *b); }
// The operand order matters: swapping a and b flips the sign of the result.
void Vector3_Cross(Vector3* a, Vector3* b, Vector3* r) { *r = Vector3::Cross(*a, *b); }
float Vector3_Distance(Vector3* a, Vector3* b) { return Vector3::Distance(*a, *b); }
float Vector3_Magnitude(Vector3* a) { return a->magnitude(); }
float Vector3_SqrMagnitude(Vector3* a) { return a->sqrMagnitude(); }
// Unlike the 2-vector version, the handling of very short vectors is left to normalized().
void Vector3_Normalized(Vector3* a, Vector3* r) { *r = a->normalized(); }

// ---- [SECTION] rotation ----

void Quaternion_Mul(Quaternion* a, Quaternion* b, Quaternion* r) { *r = *a * *b; }
void Quaternion_Rotate(Quaternion* a, Vector3* v, Vector3* r) { *r = *a * *v; }
bool Quaternion_Eq(Quaternion* a, Quaternion* b) { return *a == *b; }
float Quaternion_Dot(Quaternion* a, Quaternion* b) { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }
// Expects unit quaternions. The absolute value is taken because q and -q are the same rotation,
// which makes the result the smaller angle. A dot product of about 0.7071 gives acos 45 degrees,
// doubled to 90.
float Quaternion_Angle(Quaternion* a, Quaternion* b) {
    float d = std::fabs(Quaternion_Dot(a, b));
    // Rounding can lift the dot product of two equal rotations just above 1, where acos would give
    // NaN, so that case returns 0.
    return d > 1.0f ? 0.0f : std::acos(d) * 2.0f * engine::Mathf::Rad2Deg;
}
void Quaternion_Euler(float x, float y, float z, Quaternion* r) { *r = Quaternion::Euler(x, y, z); }
void Quaternion_EulerAngles(Quaternion* a, Vector3* r) { *r = a->eulerAngles(); }

}  // namespace bx::icall
