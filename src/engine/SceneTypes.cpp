// The engine's component types by name, with the fields data templates set.
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/JsonValue.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/UI.h"

namespace engine::detail {

namespace {
using Json = engine::Json::Value;

// Integers pass as well as fractions, so 3 and 3.5 are both fine, while "3", null and true are
// refused. Without the test, nlohmann's get would read true as 1, and on a text it would throw its
// own exception type, which Build in Template.cpp does not catch.
float Number(const Json& j) {
    if (!j.is_number()) throw FormatException("expected a number, not " + engine::Json::Dump(j));
    return j.get<float>();
}
// The length is tested before the readers index j by position, because indexing a const array past
// its end is undefined. The elements themselves are left to Number.
void Expect(const Json& j, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) throw FormatException(std::string("expected ") + what + ", not " + engine::Json::Dump(j));
}
// The vector is complete before it is returned, so a bad second number throws before a setter runs
// and the component keeps its old value.
Vector2 ReadVector2(const Json& j) {
    Expect(j, 2, "two numbers");
    return {Number(j[0]), Number(j[1])};
}
Vector3 ReadVector3(const Json& j) {
    Expect(j, 3, "three numbers");
    return {Number(j[0]), Number(j[1]), Number(j[2])};
}
// Alpha may be left out and is then 1: [1, 0, 0] gives {1, 0, 0, 1}, while [1, 0, 0, 0.5] keeps
// its 0.5. Two lengths are legal, which is why Expect is not used.
Color ReadColor(const Json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw FormatException("expected three or four numbers, not " + engine::Json::Dump(j));
    return {Number(j[0]), Number(j[1]), Number(j[2]), j.size() == 4 ? Number(j[3]) : 1.0f};
}
Rect ReadRect(const Json& j) {
    Expect(j, 4, "four numbers");
    return {Number(j[0]), Number(j[1]), Number(j[2]), Number(j[3])};
}
// Stricter than Number: 2 passes, but 2.0 is held as a floating-point value and is refused, as is
// 2.7, which get<int> would cut to 2. EnumField and Image.type depend on this.
int Integer(const Json& j) {
    if (!j.is_number_integer()) throw FormatException("expected an integer, not " + engine::Json::Dump(j));
    return j.get<int>();
}
bool Flag(const Json& j) {
    if (!j.is_boolean()) throw FormatException("expected true or false, not " + engine::Json::Dump(j));
    return j.get<bool>();
}

// A field read and written through a component's accessors.
template <class T, class Get, class Set>
void Property(const std::string& type, const std::string& field, Get get, Set set) {
    // Wraps typed accessors in the registry's untyped signatures. The lambdas copy `get` and `set`
    // because they run after this call has returned. The static_casts are unchecked: `type` must
    // name a component that is T or derives from T.
    ComponentRegistry::AddField(
        type, field, [set](Component& c, const FieldValue& v) { set(static_cast<T&>(c), v.json); },
        [get](const Component& c, FieldValue& out) { out.json = get(static_cast<const T&>(c)); });
}

// For a field behind a getter and a setter. The value is written as [x, y], the form ReadVector2
// takes back.
template <class T>
void Vector2Field(const std::string& type, const std::string& field, Vector2 (T::*get)() const, void (T::*set)(Vector2)) {
    Property<T>(
        type, field,
        [get](const T& c) {
            Vector2 v = (c.*get)();
            return Json::array({v.x, v.y});
        },
        [set](T& c, const Json& j) { (c.*set)(ReadVector2(j)); });
}

// The data hold the enumerator's number, not its name, so reordering the enumerators of V changes
// what existing templates mean. A 2 in a template selects the enumerator whose value is 2.
template <class T, class V>
void EnumField(const std::string& type, const std::string& field, V T::*member) {
    Property<T>(
        type, field, [member](const T& c) { return Json(static_cast<int>(c.*member)); },
        [member](T& c, const Json& j) { c.*member = static_cast<V>(Integer(j)); });
}

// For a plain Color member. Reading out gives four numbers, alpha included, so a half transparent
// colour survives the way through Snapshot and Build.
template <class T>
void ColorField(const std::string& type, const std::string& field, Color T::*member) {
    Property<T>(
        type, field,
        [member](const T& c) {
            Color v = c.*member;
            return Json::array({v.r, v.g, v.b, v.a});
        },
        [member](T& c, const Json& j) { c.*member = ReadColor(j); });
}
}  // namespace

// The strings are the names templates use under "type" and "fields", so renaming one cuts off the
// data that use it. Build logs an error and skips a component of an unregistered type, warns about
// an unregistered field, and Snapshot leaves out components without a registered name. The types
// therefore have to be registered before a template that uses them is built.
void RegisterSceneTypes() {
    using namespace ui;
    ComponentRegistry::Register<RectTransform>("RectTransform");
    Vector2Field<RectTransform>("RectTransform", "anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin);
    Vector2Field<RectTransform>("RectTransform", "anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax);
    Vector2Field<RectTransform>("RectTransform", "pivot", &RectTransform::pivot, &RectTransform::set_pivot);
    Vector2Field<RectTransform>("RectTransform", "sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta);
    Vector2Field<RectTransform>("RectTransform", "anchoredPosition", &RectTransform::anchoredPosition,
                                &RectTransform::set_anchoredPosition);

    ComponentRegistry::Register<Canvas>("Canvas");
    EnumField<Canvas>("Canvas", "renderMode", &Canvas::renderMode);
    ComponentRegistry::Field(&Canvas::sortingOrder, "Canvas", "sortingOrder");
    ComponentRegistry::Field(&Canvas::overrideSorting, "Canvas", "overrideSorting");
    ComponentRegistry::Field(&Canvas::planeDistance, "Canvas", "planeDistance");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    EnumField<CanvasScaler>("CanvasScaler", "uiScaleMode", &CanvasScaler::uiScaleMode);
    EnumField<CanvasScaler>("CanvasScaler", "screenMatchMode", &CanvasScaler::screenMatchMode);
    ComponentRegistry::Field(&CanvasScaler::matchWidthOrHeight, "CanvasScaler", "matchWidthOrHeight");
    ComponentRegistry::Field(&CanvasScaler::scaleFactor, "CanvasScaler", "scaleFactor");
    Property<CanvasScaler>(
        "CanvasScaler", "referenceResolution",
        [](const CanvasScaler& c) { return Json::array({c.referenceResolution.x, c.referenceResolution.y}); },
        [](CanvasScaler& c, const Json& j) { c.referenceResolution = ReadVector2(j); });
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Field(&GraphicRaycaster::ignoreReversedGraphics, "GraphicRaycaster", "ignoreReversedGraphics");

    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Field(&Text::text, "Text", "text");
    ComponentRegistry::Field(&Text::fontSize, "Text", "fontSize");
    ComponentRegistry::Field(&Text::supportRichText, "Text", "supportRichText");
    ComponentRegistry::Field(&Text::raycastTarget, "Text", "raycastTarget");
    ColorField<Text>("Text", "color", &Text::color);
    RegisterTextLayoutFields("Text");
    ComponentRegistry::Register<Image>("Image");
    // A graphic's size is its rectangle's (templates set it on the graphic).
    for (const char* graphic : {"Text", "Image"}) {
        // Written against the base class Graphic, so one pair of lambdas serves both names. The
        // rectangle belongs to the game object, so Build attaches the graphic before it sets this
        // field. The value read is the rectangle's own, or 100 by 100 when there is none yet.
        Property<Graphic>(
            graphic, "sizeDelta",
            [](const Graphic& g) {
                const RectTransform* rect = g.rectTransform();
                Vector2 v = rect ? rect->sizeDelta() : Vector2{100, 100};
                return Json::array({v.x, v.y});
            },
            [](Graphic& g, const Json& j) { g.rectTransform()->set_sizeDelta(ReadVector2(j)); });
    }
    ComponentRegistry::Field(&Image::spriteName, "Image", "spriteName");
    ComponentRegistry::Field(&Image::raycastTarget, "Image", "raycastTarget");
    ColorField<Image>("Image", "color", &Image::color);
    Property<Image>(
        "Image", "type", [](const Image& c) { return Json(static_cast<int>(c.type())); },
        [](Image& c, const Json& j) { c.set_type(static_cast<Image::Type>(Integer(j))); });
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Field(&RawImage::raycastTarget, "RawImage", "raycastTarget");
    ColorField<RawImage>("RawImage", "color", &RawImage::color);

    ComponentRegistry::Register<EventSystem>("EventSystem");
    ComponentRegistry::Field(&EventSystem::pixelDragThreshold, "EventSystem", "pixelDragThreshold");
    ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<PhysicsRaycaster>("PhysicsRaycaster");
    ComponentRegistry::Register<Button>("Button");
    Property<Button>(
        "Button", "interactable", [](const Button& b) { return Json(b.interactable()); },
        [](Button& b, const Json& j) { b.set_interactable(Flag(j)); });
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Field(&Slider::minValue, "Slider", "minValue");
    ComponentRegistry::Field(&Slider::maxValue, "Slider", "maxValue");
    // The limits above are plain members, but the value goes through set_value, so the setter's
    // own code runs while a template is filled in, with whatever limits have been set by then.
    Property<Slider>(
        "Slider", "value", [](const Slider& c) { return Json(c.value()); },
        [](Slider& c, const Json& j) { c.set_value(Number(j)); });
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Field(&InputField::isPassword, "InputField", "isPassword");
    ComponentRegistry::Field(&InputField::textComponent, "InputField", "textComponent");
    ComponentRegistry::Field(&InputField::placeholder, "InputField", "placeholder");
    Property<InputField>(
        "InputField", "text", [](const InputField& c) { return Json(c.text()); },
        [](InputField& c, const Json& j) {
            // Tested by hand because get<std::string> on a number would throw nlohmann's
            // type_error, which Build does not turn into a logged field error.
            if (!j.is_string()) throw FormatException("expected a text, not " + engine::Json::Dump(j));
            c.set_text(j.get<std::string>());
        });
    ComponentRegistry::Register<Dropdown>("Dropdown");
    ComponentRegistry::Field(&Dropdown::captionText, "Dropdown", "captionText");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Field(&ScrollRect::horizontal, "ScrollRect", "horizontal");
    ComponentRegistry::Field(&ScrollRect::vertical, "ScrollRect", "vertical");
    // verticalNormalizedPosition() is not a const member, so the read casts const away. That is
    // legal as long as the component object itself was not created const.
    Property<ScrollRect>(
        "ScrollRect", "verticalNormalizedPosition",
        [](const ScrollRect& c) { return Json(const_cast<ScrollRect&>(c).verticalNormalizedPosition()); },
        [](ScrollRect& c, const Json& j) { c.set_verticalNormalizedPosition(Number(j)); });

    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Field(&Camera::orthographic, "Camera", "orthographic");
    ComponentRegistry::Field(&Camera::orthographicSize, "Camera", "orthographicSize");
    ComponentRegistry::Field(&Camera::fieldOfView, "Camera", "fieldOfView");
    ComponentRegistry::Field(&Camera::nearClipPlane, "Camera", "nearClipPlane");
    ComponentRegistry::Field(&Camera::farClipPlane, "Camera", "farClipPlane");
    ComponentRegistry::Field(&Camera::depth, "Camera", "depth");
    ComponentRegistry::Field(&Camera::cullingMask, "Camera", "cullingMask");
    EnumField<Camera>("Camera", "clearFlags", &Camera::clearFlags);
    ColorField<Camera>("Camera", "backgroundColor", &Camera::backgroundColor);
    Property<Camera>(
        "Camera", "rect", [](const Camera& c) { return Json::array({c.rect.x, c.rect.y, c.rect.width, c.rect.height}); },
        [](Camera& c, const Json& j) { c.rect = ReadRect(j); });

    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Field(&AudioSource::loop, "AudioSource", "loop");
    ComponentRegistry::Field(&AudioSource::playOnAwake, "AudioSource", "playOnAwake");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    // ReadVector3 throws on a list such as [1, 2] before the member is assigned, so a wrong entry
    // leaves the collider's old centre; size below works alike.
    Property<BoxCollider>(
        "BoxCollider", "center", [](const BoxCollider& c) { return Json::array({c.center.x, c.center.y, c.center.z}); },
        [](BoxCollider& c, const Json& j) { c.center = ReadVector3(j); });
    Property<BoxCollider>(
        "BoxCollider", "size", [](const BoxCollider& c) { return Json::array({c.size.x, c.size.y, c.size.z}); },
        [](BoxCollider& c, const Json& j) { c.size = ReadVector3(j); });
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Field(&SphereCollider::radius, "SphereCollider", "radius");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
}

}  // namespace engine::detail
