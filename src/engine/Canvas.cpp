/*
 * Works out how canvases nest, scale and sort, and finds the graphics under a pointer. Canvases
 * enter a shared UiState when enabled; ValidateHitList places the root canvases over their screen
 * area, walks the scene and stores the raycastable graphics topmost first. RaycastGraphics tests a
 * position against that stored list, which is rebuilt only when the scene version or a recorded
 * canvas, camera or screen setting has changed. UpdateCanvases validates the list, rebuilds
 * graphics and then raises willRenderCanvases.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/EnginePrivate.h"
#include "engine/RenderPrivate.h"
#include "engine/UIPrivate.h"

namespace engine {

namespace detail {
UiState& Ui() { return Facility<UiState>(); }
}  // namespace detail

namespace ui {

// ---- [SECTION] Canvas -------------------------------------------------------------------

namespace {
// Finds the nearest enabled canvas strictly above c, or null. Disabled canvases are passed over,
// so disabling one can make a canvas below it a root.
Canvas* ParentCanvas(const Canvas* c) {
    for (GameObject* o = c->gameObject()->parent(); o; o = o->parent())
        if (auto* p = o->GetComponent<Canvas>(); p && p->enabled()) return p;
    return nullptr;
}
}  // namespace

void Canvas::OnEnable() {
    RectTransform::Of(gameObject());
    detail::Ui().canvases.push_back(this);
}

void Canvas::OnDisable() {
    auto& v = detail::Ui().canvases;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return c;
}

// Climbs until it meets a canvas that overrides sorting or is the root, and takes that one's
// order. The parent used in the recursion cannot be null, because the root case has returned
// before it.
int Canvas::effectiveSortingOrder() {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    return ParentCanvas(this)->effectiveSortingOrder();
}

// The root decides for its nested canvases. Camera mode without a camera has nothing to draw
// through and counts as overlay.
bool Canvas::drawsAsOverlay() {
    Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera);
}

Rect Canvas::pixelRect() const {
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (auto* c = worldCamera.Get()) return c->pixelRect();
    return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void Canvas::ForceUpdateCanvases() { detail::UpdateCanvases(); }

UIEvent<>& Canvas::willRenderCanvases() {
    // Created on the first call and then shared by all canvases.
    static UIEvent<> event;
    return event;
}

// ---- [SECTION] CanvasScaler ---------------------------------------------------------------

float CanvasScaler::ComputeScale(Vector2 screen, float dpi) const {
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor;
    case ScaleMode::ScaleWithScreenSize: {
        // A side of no pixels, or no reference size, counts as a match.
        auto ratio = [](float have, float want) { return have > 0 && want > 0 ? have / want : 1.0f; };
        float rx = ratio(screen.x, referenceResolution.x), ry = ratio(screen.y, referenceResolution.y);
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending the logarithms treats doubling and halving as equal and opposite: ratios 2
            // and 0.5 at a match of 0.5 give 1 and -1, whose middle 0 yields scale 1. Blending the
            // ratios directly would give 1.25.
            float lw = std::log2(rx), lh = std::log2(ry);
            return std::pow(2.0f, Mathf::Lerp(lw, lh, matchWidthOrHeight));
        }
        // With the smaller ratio the whole reference area fits on the screen; with the larger one,
        // in Shrink, it covers the screen and may reach beyond it.
        case ScreenMatchMode::Expand: return std::min(rx, ry);
        case ScreenMatchMode::Shrink: return std::max(rx, ry);
        }
        return 1;
    }
    case ScaleMode::ConstantPhysicalSize: {
        float current = dpi > 0 ? dpi : fallbackScreenDPI;
        float target = 72;
        switch (physicalUnit) {
        case Unit::Centimeters: target = 2.54f; break;
        case Unit::Millimeters: target = 25.4f; break;
        case Unit::Inches: target = 1; break;
        case Unit::Points: target = 72; break;
        case Unit::Picas: target = 6; break;
        }
        return current / target * target / defaultSpriteDPI;
    }
    }
    return 1;
}

// Writes the computed scale into the canvas on the same object. A nested canvas is left alone, and
// one in world space takes the reference pixels but keeps its scaleFactor. It runs on enabling and
// on each update, so a change of screen size is picked up by the next update.
void CanvasScaler::Handle() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    if (canvas->renderMode == RenderMode::WorldSpace) {
        canvas->referencePixelsPerUnit = referencePixelsPerUnit;
        return;
    }
    float scale = ComputeScale({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, Screen::dpi());
    // The negated comparison also catches NaN, which scale <= 0 would let through.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    canvas->scaleFactor = scale;
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::OnEnable() { Handle(); }
void CanvasScaler::Update() { Handle(); }

void CanvasScaler::OnDisable() {
    if (auto* canvas = GetComponent<Canvas>()) {
        canvas->scaleFactor = 1;
        canvas->referencePixelsPerUnit = 100;
    }
}

// ---- [SECTION] GraphicRaycaster -------------------------------------------------------------

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

// Gives the camera through which pointer positions are read. Null means that they are used as
// plain screen pixels, which also happens in camera mode when no camera is set.
Camera* GraphicRaycaster::eventCamera() const {
    auto* c = canvas();
    if (!c) return nullptr;
    Canvas* root = c->rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (root->renderMode == RenderMode::ScreenSpaceCamera) return root->worldCamera.Get();
    return root->worldCamera ? root->worldCamera.Get() : Camera::main();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    detail::RaycastGraphics(eventData.position, results, this);
}

}  // namespace ui

// ---- [SECTION] the hit list -------------------------------------------------------------------

namespace ui {
struct GraphicAccess {
    static void SetDepth(Graphic* g, int depth) { g->_depth = depth; }
};
}  // namespace ui

namespace detail {

namespace {

// Places a screen-space root canvas over its area in pixels.
void PlaceRoot(ui::Canvas* canvas) {
    // A world-space canvas keeps the place and size its transform gives it.
    if (canvas->renderMode == ui::RenderMode::WorldSpace) return;
    Rect area = canvas->pixelRect();
    // Checked here as well, since a canvas without a CanvasScaler can carry any scale.
    float scale = canvas->scaleFactor > 0 && std::isfinite(canvas->scaleFactor) ? canvas->scaleFactor : 1.0f;
    auto* rt = RectTransform::Of(canvas->gameObject());
    // The size is in canvas units, which the local scale set below turns back into pixels: an area
    // 1920 wide at scale 2 becomes 960 units.
    rt->Drive(area.size() / scale);
    Transform& t = canvas->transform();
    Vector3 center{area.x + area.width / 2, area.y + area.height / 2, 0};
    Vector3 p = t.position();
    // The transform is written only where it differs, so a canvas already in place causes no
    // changes to the scene.
    if (p.x != center.x || p.y != center.y || p.z != center.z) t.set_position(center);
    if (!(t.rotation() == Quaternion::identity())) t.set_rotation(Quaternion::identity());
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // Divides out the parent's scale so that the world scale comes to `scale`: scale 2 under a
    // parent of 4 needs a local 0.5. A parent scale of 0 cannot be divided out and is ignored.
    Vector3 local{div(scale, parentScale.x), div(scale, parentScale.y), div(scale, parentScale.z)};
    Vector3 now = t.localScale();
    if (now.x != local.x || now.y != local.y || now.z != local.z) t.set_localScale(local);
}

// What decides which graphic lies on top, strongest field first. The canvas fields are set once
// per sorting canvas, and depth is filled in for each graphic by Add.
struct SortKey {
    bool overlay = true;
    float cameraDepth = 0;
    int sortingOrder = 0;
    int renderOrder = 0;
    int depth = 0;
};

// True when a is drawn over b. Each step goes on only when the values are equal, and equal keys
// give false, as the sort requires of its comparison.
bool Above(const SortKey& a, const SortKey& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.renderOrder != b.renderOrder) return a.renderOrder > b.renderOrder;
    return a.depth > b.depth;
}

// Goes through the scene depth first and collects an entry for each graphic that a raycast can
// hit. The order of the visits matters, as it sets both renderOrder and the depths.
struct Walk {
    UiState& ui;
    std::vector<std::pair<SortKey, UiState::Entry>> found;
    int sortingCanvases = 0;

    struct Context {
        ui::Canvas* nearest = nullptr;       // the graphics' canvas
        ui::Canvas* root = nullptr;
        ui::Canvas* sorting = nullptr;       // the canvas whose order it draws in
        ui::GraphicRaycaster* raycaster = nullptr;
        SortKey key;
        int* depthCounter = nullptr;
        bool filtered = false;               // a raycast filter above
    };

    // The context is passed by value, so what an object changes in it reaches its children but not
    // its siblings. The depth counter is the exception: it is shared through its pointer and runs
    // on across the branches of one sorting canvas.
    void Visit(GameObject* o, Context ctx, std::vector<std::unique_ptr<int>>& counters) {
        // An object's own flag is enough, because an inactive parent has already ended the walk
        // above it.
        if (o->IsDestroyed() || !o->activeSelf()) return;
        // Parents are laid out before their children, and before Add reads the corners.
        if (auto* rt = o->GetComponent<RectTransform>()) rt->ForceUpdateRectTransforms();
        if (auto* canvas = o->GetComponent<ui::Canvas>(); canvas && canvas->enabled()) {
            bool root = ctx.root == nullptr;
            ctx.nearest = canvas;
            if (root) ctx.root = canvas;
            auto* raycaster = o->GetComponent<ui::GraphicRaycaster>();
            // A nested canvas replaces the raycaster even when it has none of its own, so graphics
            // below it cannot be hit through the outer canvas's raycaster.
            ctx.raycaster = raycaster && raycaster->enabled() ? raycaster : nullptr;
            // A nested canvas that does not override sorting goes on with the key and the counter
            // of the canvas above it, so its graphics are numbered in one run with that canvas's
            // own.
            if (root || canvas->overrideSorting) {
                ctx.sorting = canvas;
                ctx.key.overlay = ctx.root->drawsAsOverlay();
                Camera* cam = nullptr;
                if (!ctx.key.overlay)
                    cam = ctx.root->worldCamera ? ctx.root->worldCamera.Get()
                                                : (ctx.root->renderMode == ui::RenderMode::WorldSpace ? Camera::main() : nullptr);
                ctx.key.cameraDepth = cam ? cam->depth : 0;
                ctx.key.sortingOrder = canvas->sortingOrder;
                // A canvas visited later gets a higher number and so wins when camera depth and
                // sorting order are equal.
                ctx.key.renderOrder = sortingCanvases++;
                // Each counter has its own allocation, so the pointers held in contexts stay valid
                // when the vector grows.
                counters.push_back(std::make_unique<int>(0));
                ctx.depthCounter = counters.back().get();
                ctx.filtered = false;  // filters above a canvas that sorts on its own do not reach in
            }
        }
        bool filterHere = false;
        // A full pass of its own, before the graphics are added: a filter may come after the
        // graphic in the component list and must still apply to it.
        for (auto& c : o->components())
            if (dynamic_cast<ui::ICanvasRaycastFilter*>(c.get()) && c->isActiveAndEnabled()) filterHere = true;
        ctx.filtered = ctx.filtered || filterHere;
        for (auto& c : o->components()) {
            auto* g = dynamic_cast<ui::Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            // Numbers are handed out even where no raycaster exists, so depth follows the
            // hierarchy regardless of what can be hit. Outside a canvas it is -1.
            ui::GraphicAccess::SetDepth(g, ctx.depthCounter ? (*ctx.depthCounter)++ : -1);
            if (!ctx.nearest || !ctx.raycaster) continue;
            Add(g, ctx);
        }
        for (auto& child : o->children()) Visit(child.get(), ctx, counters);
    }

    void Add(ui::Graphic* g, const Context& ctx) {
        UiState::Entry e;
        e.graphic = g;
        e.object = g->gameObject();
        e.raycaster = ctx.raycaster;
        e.filtered = ctx.filtered;
        e.depth = g->depth();
        // `sorting` is set here: Add runs only below a canvas, and the first canvas on the way
        // down always sets it.
        e.sortingOrder = ctx.sorting->sortingOrder;
        e.camera = ctx.raycaster->eventCamera();
        ui::RenderMode mode = ctx.root->renderMode;
        e.worldSpace = mode == ui::RenderMode::WorldSpace;
        // Seen through a camera, a graphic can be hit only inside that camera's pixel rect, and
        // its distance is the plane's for the whole canvas.
        if (e.camera && mode == ui::RenderMode::ScreenSpaceCamera) {
            e.clipped = true;
            e.cameraRect = e.camera->pixelRect();
            e.distance = ctx.root->planeDistance;
        }
        Vector3 corners[4];
        g->rectTransform()->GetWorldCorners(corners);
        Vector3 facing = g->transform().rotation() * Vector3::forward();
        e.normal = -facing;
        if (ctx.raycaster->ignoreReversedGraphics) {
            Vector3 view = e.worldSpace && e.camera ? e.camera->transform().forward() : Vector3::forward();
            // Facing away or seen exactly edge-on: turned 180 degrees about y, a screen-space
            // graphic faces (0, 0, -1), the dot product is -1 and it is left out. Its depth number
            // stays used.
            if (Vector3::Dot(view, facing) <= 0) return;
        }
        if (!e.worldSpace) {
            // Corners 0 and 1 share one vertical side, 2 and 3 the other. The comparison is exact,
            // so even a slight tilt sends the graphic to the slower test in RaycastGraphics.
            e.axisAligned = corners[0].x == corners[1].x && corners[2].x == corners[3].x &&
                            corners[0].y == corners[3].y && corners[1].y == corners[2].y;
            // Takes minimum and maximum because a negative scale swaps the corners, and a
            // rectangle with negative size would contain nothing.
            if (e.axisAligned)
                e.screenRect = Rect::MinMaxRect(std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
                                                std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y));
        } else {
            e.axisAligned = false;
        }
        SortKey key = ctx.key;
        key.depth = e.depth;
        found.emplace_back(key, e);
    }
};

}  // namespace
}  // namespace detail

namespace detail {
namespace {
// Compares the settings the list was built from with those of now. They are fields that can be
// assigned directly, so the scene version is not relied on to show a change in them.
bool ChecksHold(const UiState& ui) {
    if (ui.screenWidth != Screen::width() || ui.screenHeight != Screen::height()) return false;
    if (ui.checks.size() != ui.canvases.size()) return false;
    for (auto& c : ui.checks) {
        auto* canvas = c.canvas;
        // The recorded pointer must be found among the enabled canvases before it is followed, as
        // its canvas may be gone. Equal counts do not rule that out: one canvas may have replaced
        // another.
        if (std::find(ui.canvases.begin(), ui.canvases.end(), canvas) == ui.canvases.end()) return false;
        if (canvas->sortingOrder != c.sortingOrder || canvas->overrideSorting != c.overrideSorting ||
            canvas->renderMode != c.renderMode || canvas->worldCamera.Get() != c.camera ||
            canvas->scaleFactor != c.scaleFactor)
            return false;
        // The camera can be read here because the test above has just found it to be the canvas's
        // present one.
        if (c.camera && (!(c.camera->pixelRect() == c.cameraRect) || c.camera->depth != c.cameraDepth)) return false;
    }
    return true;
}
}  // namespace

// Rebuilds the hit list if it is out of date and otherwise returns at once, so it can be called
// before each raycast. `entries` and `firstTest` are filled together and must keep the same length
// and order.
void ValidateHitList() {
    auto& ui = Ui();
    if (ui.builtVersion == SceneVersion() && ChecksHold(ui)) return;
    // Root canvases first: the rect layouts below them depend on their area.
    for (auto* canvas : ui.canvases)
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) PlaceRoot(canvas);
    Walk walk{ui, {}, 0};
    std::vector<std::unique_ptr<int>> counters;
    auto roots = S().roots;
    for (auto& r : roots) walk.Visit(r.get(), Walk::Context{}, counters);
    // Topmost first. Being stable, the sort leaves graphics with equal keys in the order they were
    // visited.
    std::stable_sort(walk.found.begin(), walk.found.end(), [](auto& a, auto& b) { return Above(a.first, b.first); });
    ui.entries.clear();
    ui.firstTest.clear();
    ui.entries.reserve(walk.found.size());
    ui.firstTest.reserve(walk.found.size());
    constexpr float kAll = 1.0e37f;
    for (auto& f : walk.found) {
        ui.entries.push_back(f.second);
        // A tilted or world-space graphic has no plain screen rectangle; it gets one so large that
        // the quick test passes and the exact test decides.
        ui.firstTest.push_back(f.second.axisAligned ? f.second.screenRect : Rect(-kAll, -kAll, 2 * kAll, 2 * kAll));
    }
    // Covers each enabled canvas, including those that are inactive or hold no graphics, since
    // ChecksHold compares the counts.
    ui.checks.clear();
    for (auto* canvas : ui.canvases) {
        UiState::CanvasCheck c;
        c.canvas = canvas;
        c.sortingOrder = canvas->sortingOrder;
        c.overrideSorting = canvas->overrideSorting;
        c.renderMode = canvas->renderMode;
        c.camera = canvas->worldCamera.Get();
        c.scaleFactor = canvas->scaleFactor;
        if (c.camera) {
            c.cameraRect = c.camera->pixelRect();
            c.cameraDepth = c.camera->depth;
        }
        ui.checks.push_back(c);
    }
    ui.screenWidth = Screen::width();
    ui.screenHeight = Screen::height();
    // Read last, because placing the roots and laying out rects above may raise the version; an
    // earlier reading would make the list look outdated on the next call.
    ui.builtVersion = SceneVersion();
}

// Appends the hits at `position` to `out`, topmost first within this call. With `only` set, hits
// of other raycasters are skipped. The tests run from cheap to costly.
void RaycastGraphics(Vector2 position, std::vector<RaycastResult>& out, const ui::GraphicRaycaster* only) {
    ValidateHitList();
    auto& ui = Ui();
    const Rect* first = ui.firstTest.data();
    const size_t n = ui.firstTest.size();
    for (size_t i = 0; i < n; ++i) {
        // The rectangle first, from a packed list: most graphics are not
        // under the pointer.
        if (!first[i].Contains(position)) continue;
        auto& e = ui.entries[i];
        if (only && e.raycaster != only) continue;
        ui::Graphic* g = e.graphic;
        // Asked at the time of the raycast and not stored in the entry, so switching it needs no
        // rebuild.
        if (!g->raycastTarget) continue;
        if (e.clipped && !e.cameraRect.Contains(position)) continue;
        float distance = e.distance;
        Vector3 world{position.x, position.y, 0};
        if (!e.axisAligned) {
            const RectTransform& rt = *g->rectTransform();
            Vector2 local;
            // Maps the pointer into the graphic's own plane, where its rect is upright again
            // whatever its rotation. Without such a point there is no hit.
            if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, position, e.camera, local)) continue;
            if (!rt.rect().Contains(local)) continue;
            world = rt.transform().TransformPoint(Vector3(local));
            if (e.worldSpace && e.camera) {
                distance = Vector3::Distance(e.camera->transform().position(), world);
                // The z of a screen point is the depth along the camera's forward, which is what
                // the far plane limits; the straight distance above is larger off the axis.
                if (e.camera->WorldToScreenPoint(world).z > e.camera->farClipPlane) continue;
            }
        }
        // The graphic's own Raycast is asked last, and only where the walk found a filter on the
        // object or above it.
        if (e.filtered && !g->Raycast(position, e.camera)) continue;
        RaycastResult& r = out.emplace_back();
        r.gameObject = e.object;
        r.module = e.raycaster;
        r.distance = distance;
        r.depth = e.depth;
        r.sortingOrder = e.sortingOrder;
        r.screenPosition = position;
        r.worldPosition = world;
        r.worldNormal = e.normal;
        // The place in the whole output, counting results already there: after two earlier hits
        // the next one gets 2.
        r.index = static_cast<float>(out.size() - 1);
    }
}

void UpdateCanvases() {
    // Comes first because it also places the root canvases, so the rebuilds below see the present
    // sizes.
    ValidateHitList();
    {
        // A rebuild runs the graphics' own code and their mesh modifiers,
        // which may change the list or force this step again: the step walks
        // a copy.
        ReusedList<ui::Graphic*>::Walk walk(Ui().rebuildList);
        auto& list = walk.items();
        list.assign(Ui().graphics.begin(), Ui().graphics.end());
        for (auto* g : list) g->RebuildIfNeeded();
    }
    // Raised after the rebuilds, so handlers find the graphics up to date.
    ui::Canvas::willRenderCanvases().Invoke();
}

}  // namespace detail

}  // namespace engine
