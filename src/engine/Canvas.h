#pragma once
// Canvases, the canvas scaler and the canvas raycaster.
//
// A canvas draws the UI objects under it. A root canvas (no canvas above it)
// in a screen-space mode covers the screen (overlay) or its camera's pixel
// rect (camera mode): the UI step places its root at the middle of that area
// in screen pixels, with no rotation, a world scale of `scaleFactor` and a
// rectangle of the area's size divided by `scaleFactor`. A world-space
// canvas is placed by its transform like any object. A nested canvas draws
// with its root unless `overrideSorting`, which gives it its own sorting
// order.
//
// Drawing order, bottom to top: camera canvases by their camera's depth,
// then overlay canvases; among canvases of one kind and camera, by sorting
// order, then by their order in the scene; within a canvas, graphics in
// hierarchy order (a child above its parent, a later sibling above an
// earlier one).
#include <vector>

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine::ui {

// The base of the UI components.
class UIBehaviour : public Component {
public:
    // Enabled on an active object.
    bool IsActive() const { return isActiveAndEnabled(); }
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Extra vertex channels a canvas passes to its materials (flags).
namespace AdditionalCanvasShaderChannels {
constexpr int None = 0;
constexpr int TexCoord1 = 1;
constexpr int TexCoord2 = 2;
constexpr int TexCoord3 = 4;
constexpr int Normal = 8;
constexpr int Tangent = 16;
}  // namespace AdditionalCanvasShaderChannels

class Canvas : public Component {
public:
    bool AllowsMultiple() const override { return false; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    // The canvas's scale; set by a canvas scaler.
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;
    // The camera that draws a camera-mode canvas (none: drawn as an overlay)
    // and that sees a world-space one.
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int additionalShaderChannels = AdditionalCanvasShaderChannels::None;

    bool isRootCanvas() const;
    // The canvas at the top of this one's chain; itself when it is a root.
    Canvas* rootCanvas();
    // The sorting order the canvas draws with (its root's unless it overrides).
    int effectiveSortingOrder();
    // The screen area a screen-space root canvas covers, in pixels.
    Rect pixelRect() const;
    // True when the canvas draws in screen space as an overlay (no camera).
    bool drawsAsOverlay();

    // Settles every canvas now: root placement, rect layouts, graphic
    // meshes (what the frame's UI step does).
    static void ForceUpdateCanvases();
    // Runs in every UI step once the graphics are rebuilt, before the
    // canvases are drawn.
    static UIEvent<>& willRenderCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Computes the scale factor of the root canvas on its object, when enabled
// and every frame.
class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // constant pixel size
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, between blends them in log space.
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96;
    float defaultSpriteDPI = 96;
    float dynamicPixelsPerUnit = 1;

    // The scale this scaler gives for a screen of `screenSize` pixels.
    float ComputeScale(Vector2 screenSize, float dpi) const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    // Sets the canvas's scale factor from the screen.
    virtual void Handle();
};

// Hits of the graphics of its canvas (the nearest canvas of a graphic); a
// canvas without one takes no pointer events.
class GraphicRaycaster : public BaseRaycaster {
public:
    bool AllowsMultiple() const override { return false; }
    // Graphics turned away from the viewer are not hit.
    bool ignoreReversedGraphics = true;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    bool isGraphicRaycaster() const override { return true; }
    Canvas* canvas() const;
};

}  // namespace engine::ui
