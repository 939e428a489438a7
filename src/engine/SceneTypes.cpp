// The engine's component types by name, with the fields data templates set.
#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/UI.h"

namespace engine::detail {

namespace {
Vector2 ReadVector2(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2) throw nlohmann::json::type_error::create(302, "expected two numbers", &j);
    return {j[0].get<float>(), j[1].get<float>()};
}
Vector3 ReadVector3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw nlohmann::json::type_error::create(302, "expected three numbers", &j);
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
Color ReadColor(const nlohmann::json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw nlohmann::json::type_error::create(302, "expected three or four numbers", &j);
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}
Rect ReadRect(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 4) throw nlohmann::json::type_error::create(302, "expected four numbers", &j);
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

// A field read and written through a component's accessors.
template <class T, class Get, class Set>
void Property(const std::string& type, const std::string& field, Get get, Set set) {
    ComponentRegistry::AddField(
        type, field, [set](Component& c, const nlohmann::json& j) { set(static_cast<T&>(c), j); },
        [get](const Component& c) { return get(static_cast<const T&>(c)); });
}

template <class T>
void Vector2Field(const std::string& type, const std::string& field, Vector2 (T::*get)() const, void (T::*set)(Vector2)) {
    Property<T>(
        type, field,
        [get](const T& c) {
            Vector2 v = (c.*get)();
            return nlohmann::json::array({v.x, v.y});
        },
        [set](T& c, const nlohmann::json& j) { (c.*set)(ReadVector2(j)); });
}

template <class T, class V>
void EnumField(const std::string& type, const std::string& field, V T::*member) {
    Property<T>(
        type, field, [member](const T& c) { return nlohmann::json(static_cast<int>(c.*member)); },
        [member](T& c, const nlohmann::json& j) { c.*member = static_cast<V>(j.get<int>()); });
}

template <class T>
void ColorField(const std::string& type, const std::string& field, Color T::*member) {
    Property<T>(
        type, field,
        [member](const T& c) {
            Color v = c.*member;
            return nlohmann::json::array({v.r, v.g, v.b, v.a});
        },
        [member](T& c, const nlohmann::json& j) { c.*member = ReadColor(j); });
}
}  // namespace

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
        [](const CanvasScaler& c) { return nlohmann::json::array({c.referenceResolution.x, c.referenceResolution.y}); },
        [](CanvasScaler& c, const nlohmann::json& j) { c.referenceResolution = ReadVector2(j); });
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Field(&GraphicRaycaster::ignoreReversedGraphics, "GraphicRaycaster", "ignoreReversedGraphics");

    ColorField<Text>("Text", "color", &Text::color);
    ComponentRegistry::Field(&Image::spriteName, "Image", "spriteName");
    ComponentRegistry::Field(&Image::raycastTarget, "Image", "raycastTarget");
    ColorField<Image>("Image", "color", &Image::color);
    Property<Image>(
        "Image", "type", [](const Image& c) { return nlohmann::json(static_cast<int>(c.type())); },
        [](Image& c, const nlohmann::json& j) { c.set_type(static_cast<Image::Type>(j.get<int>())); });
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
        "Button", "interactable", [](const Button& b) { return nlohmann::json(b.interactable()); },
        [](Button& b, const nlohmann::json& j) { b.set_interactable(j.get<bool>()); });
    ComponentRegistry::Register<Slider>("Slider");
    Property<Slider>(
        "Slider", "value", [](const Slider& c) { return nlohmann::json(c.value()); },
        [](Slider& c, const nlohmann::json& j) { c.set_value(j.get<float>()); });
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<Dropdown>("Dropdown");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Field(&ScrollRect::horizontal, "ScrollRect", "horizontal");
    ComponentRegistry::Field(&ScrollRect::vertical, "ScrollRect", "vertical");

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
        "Camera", "rect", [](const Camera& c) { return nlohmann::json::array({c.rect.x, c.rect.y, c.rect.width, c.rect.height}); },
        [](Camera& c, const nlohmann::json& j) { c.rect = ReadRect(j); });

    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Field(&AudioSource::loop, "AudioSource", "loop");
    ComponentRegistry::Field(&AudioSource::playOnAwake, "AudioSource", "playOnAwake");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    Property<BoxCollider>(
        "BoxCollider", "center", [](const BoxCollider& c) { return nlohmann::json::array({c.center.x, c.center.y, c.center.z}); },
        [](BoxCollider& c, const nlohmann::json& j) { c.center = ReadVector3(j); });
    Property<BoxCollider>(
        "BoxCollider", "size", [](const BoxCollider& c) { return nlohmann::json::array({c.size.x, c.size.y, c.size.z}); },
        [](BoxCollider& c, const nlohmann::json& j) { c.size = ReadVector3(j); });
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Field(&SphereCollider::radius, "SphereCollider", "radius");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
}

}  // namespace engine::detail
