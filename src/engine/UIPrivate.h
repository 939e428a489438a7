#pragma once
// The UI model's shared state: the enabled canvases and graphics, the
// default UI material and the hit list. Not for use outside src/engine.
//
// The hit list holds every graphic under a canvas with an enabled graphic
// raycaster, topmost first, with its screen rectangle. It is rebuilt when
// the scene changed (SceneVersion) or a canvas's drawing settings did (its
// sorting, mode, camera, scale, the camera's viewport or depth), so a
// pointer over a still UI costs one rectangle test per graphic.
#include <memory>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/ReusedList.h"
#include "engine/UI.h"

namespace engine::detail {

struct UiState {
    std::vector<ui::Canvas*> canvases;   // enabled, in enabling order
    std::vector<ui::Graphic*> graphics;  // enabled, in enabling order
    ReusedList<ui::Graphic*> rebuildList;  // the rebuild step's copy of `graphics`
    std::shared_ptr<Material> defaultMaterial;

    struct Entry {
        ui::Graphic* graphic = nullptr;
        GameObject* object = nullptr;  // the graphic's
        Vector3 normal;                // facing the viewer
        ui::GraphicRaycaster* raycaster = nullptr;
        Rect screenRect;         // when axisAligned
        Rect cameraRect;         // the camera's pixel rect, when clipped
        Camera* camera = nullptr;  // the raycaster's event camera
        float distance = 0;
        int depth = 0;
        int sortingOrder = 0;
        bool axisAligned = true;  // a screen-space rectangle without turns
        bool worldSpace = false;
        bool clipped = false;     // hits only inside cameraRect
        bool filtered = false;    // raycast filters on its object or parents
    };
    struct CanvasCheck {
        ui::Canvas* canvas = nullptr;
        int sortingOrder = 0;
        bool overrideSorting = false;
        ui::RenderMode renderMode = ui::RenderMode::ScreenSpaceOverlay;
        Camera* camera = nullptr;
        float scaleFactor = 1;
        Rect cameraRect;
        float cameraDepth = 0;
    };
    std::vector<Entry> entries;
    // Beside the entries: the screen rectangle to test first, the whole
    // plane for entries that need the full test.
    std::vector<Rect> firstTest;
    std::vector<CanvasCheck> checks;
    uint64_t builtVersion = 0;
    int screenWidth = -1, screenHeight = -1;
};

UiState& Ui();
// Rebuilds the hit list (and with it the canvases' placement and rect
// layouts) when it is out of date.
void ValidateHitList();
// The graphic hits at a screen position, topmost first, appended.
void RaycastGraphics(Vector2 screenPosition, std::vector<RaycastResult>& out, const ui::GraphicRaycaster* only = nullptr);

}  // namespace engine::detail
