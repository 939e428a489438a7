#pragma once
// Operations that put effects (particles, meshes and other 3D renderers
// inside UI panels) in order under their canvas: one sorting step above the
// nearest enclosing canvas, and optionally render queue 3000.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

// Which renderers receive a render queue (so spelled).
enum class MeshTypeFliter : int32_t { None = 0, MeshRenderer = 1, SkinnedMeshRenderer = 2, All = 3 };

class EffectExtension {
public:
    // Sets the layer of `obj` and of every object below it, inactive ones included.
    static void SetLayerToChildren(engine::GameObject* obj, int32_t layer);
    // Sets the sorting order of every renderer on `obj` and below it,
    // inactive ones included.
    static void SetSortingOrderToChildren(engine::GameObject* obj, int32_t order);
    // Gives the renderers of the kinds `flit` names, on `obj` and below it
    // (inactive ones included), render queue `queue`: a renderer any of whose
    // shared materials has another queue gets `queue` on every one of its own
    // material instances (made on first access); a renderer whose materials
    // all have it already keeps sharing them. None (or any other value) does
    // nothing.
    static void SetRenderQueueToChildren(engine::GameObject* obj, int32_t queue,
                                         MeshTypeFliter flit = MeshTypeFliter::MeshRenderer);
    // The nearest canvas above `obj`: the search starts at its parent, so a
    // canvas on `obj` itself is skipped. Null when there is none.
    static engine::ui::Canvas* SeekCanvas(engine::GameObject* obj);
};

// Puts its effect one sorting step above the canvas it lies under, every
// renderer below it included (inactive ones too), when it starts and again
// one frame after each enable (so that an effect moved under another panel
// and shown again picks up that panel); with a MeshType other than None it
// also moves those renderers to render queue 3000, canvas or not.
class EffectOrderUtil : public engine::Component {
public:
    MeshTypeFliter MeshType = MeshTypeFliter::None;
    engine::Ref<engine::ui::Canvas> ca;  // the enclosing canvas last found

protected:
    void Start() override;
    void OnEnable() override;

private:
    void Apply();
    engine::Routine ApplyNextFrame();
};

// Puts the active renderers on its object and below one sorting step above
// the enclosing canvas, when it starts and at once on every enable.
class EffectScript4Art : public engine::Component {
public:
    engine::Ref<engine::ui::Canvas> ca;

protected:
    void Start() override { Apply(); }
    void OnEnable() override { Apply(); }

private:
    void Apply();
};

// Puts a nested canvas on its own object (and, with `_applyToChildren`, the
// active renderers on the object and below) one sorting step above the
// enclosing canvas, when it starts and on every enable.
class AddSortingOrder : public engine::Component {
public:
    bool _applyToChildren = false;
    engine::Ref<engine::ui::Canvas> ca;

protected:
    void Start() override { Apply(); }
    void OnEnable() override { Apply(); }

private:
    void Apply();
};

}  // namespace bx
