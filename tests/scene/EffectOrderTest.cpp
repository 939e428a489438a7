/*
 * Checks how an effect is fitted into the UI: layers set through a hierarchy, the search for the
 * canvas above, the sorting order three components derive from that canvas, and the render queue
 * moved on the renderers' materials. The order tests build the effect hidden, add and configure
 * the component, then show it and run frames, because the work follows from being enabled. The
 * expected order is the order of the canvas found plus one, so 500 gives 501.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "support/TestEngine.h"
#include "world/EffectExtension.h"

using namespace bx;
using engine::GameObject;

namespace {
class EffectOrder : public bxtest::EngineFixture {};
}  // namespace

TEST_F(EffectOrder, LayersAreSetOnTheObjectAndEveryObjectBelowItInactiveOnesIncluded) {
    auto* root = GameObject::Create("effect");
    auto* a = GameObject::Create("a", root);
    auto* hidden = GameObject::Create("hidden", a);
    hidden->SetActive(false);
    auto* deep = GameObject::Create("deep", hidden);
    auto* outside = GameObject::Create("outside");
    // The walk does not stop at an inactive object: hidden gets the layer, and so does deep below
    // it.
    EffectExtension::SetLayerToChildren(root, 5);
    for (auto* o : {root, a, hidden, deep}) EXPECT_EQ(o->layer(), 5) << o->name();
    EXPECT_EQ(outside->layer(), 0);
    // Started lower down, the call changes only that branch; root above it keeps layer 5.
    EffectExtension::SetLayerToChildren(a, 2);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(deep->layer(), 2);
    EXPECT_THROW(EffectExtension::SetLayerToChildren(nullptr, 1), engine::ArgumentNullException);
}

TEST_F(EffectOrder, TheCanvasIsSoughtFromTheParentUpward) {
    auto* panel = GameObject::Create("panel");
    auto* outer = panel->AddComponent<engine::ui::Canvas>();
    auto* group = GameObject::Create("group", panel);
    auto* effect = GameObject::Create("effect", group);
    auto* own = effect->AddComponent<engine::ui::Canvas>();  // on the effect itself: skipped
    auto* inner = GameObject::Create("inner", effect);
    // The search begins at the parent, so the effect's own canvas does not count; it passes group,
    // which has none yet, and ends at the panel.
    EXPECT_EQ(EffectExtension::SeekCanvas(effect), outer);
    EXPECT_EQ(EffectExtension::SeekCanvas(inner), own);
    // The panel has a canvas but no parent, so nothing is found.
    EXPECT_EQ(EffectExtension::SeekCanvas(panel), nullptr);
    // A canvas on group is nearer than the panel's, so it ends the search first.
    group->AddComponent<engine::ui::Canvas>();
    EXPECT_NE(EffectExtension::SeekCanvas(effect), outer);
}

// ---- sorting order and render queue ----

#include <memory>

#include "engine/Renderer.h"
#include "engine/RendererKinds.h"

namespace {
// A panel canvas of order 500 with an effect under it: a mesh on the effect,
// particles below it and a trail on a hidden object below that.
struct Panel {
    GameObject* panel;
    GameObject* effect;
    GameObject* hidden;
    engine::Renderer *mesh, *particles, *trail;

    // The frame object between panel and effect makes the search climb more than one level.
    // Nothing here destroys the objects, so a Panel made in a loop leaves its hierarchy in the
    // scene, and each round must work through its own pointers.
    explicit Panel(int order) {
        panel = GameObject::Create("panel");
        panel->AddComponent<engine::ui::Canvas>()->sortingOrder = order;
        effect = GameObject::Create("effect", GameObject::Create("frame", panel));
        effect->SetActive(false);  // shown once filled, as a template is
        mesh = effect->AddComponent<engine::MeshRenderer>();
        particles = GameObject::Create("sparks", effect)->AddComponent<engine::ParticleSystemRenderer>();
        hidden = GameObject::Create("hidden", effect);
        trail = hidden->AddComponent<engine::TrailRenderer>();
        hidden->SetActive(false);
    }
};

// Returned as a shared pointer so that a test can give one material to several renderers and then
// see whether it was altered.
std::shared_ptr<engine::Material> QueuedMaterial(int queue) {
    auto m = std::make_shared<engine::Material>();
    m->set_renderQueue(queue);
    return m;
}
}  // namespace

TEST_F(EffectOrder, EachComponentPutsItsEffectOneStepAboveTheCanvasAbove) {
    // The components differ in reach. EffectOrderUtil also orders the trail on the hidden object,
    // while the other two leave it at 0; AddSortingOrder alone also raises the canvas on the
    // effect itself.
    struct Case {
        const char* name;
        int hiddenOrder;       // the trail on the hidden object
        int nestedCanvasOrder; // a canvas on the effect itself
    } cases[] = {{"EffectOrderUtil", 501, 0}, {"EffectScript4Art", 0, 0}, {"AddSortingOrder", 0, 501}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(500);
        auto* nested = p.effect->AddComponent<engine::ui::Canvas>();  // skipped by the search
        std::string kind = c.name;
        if (kind == "EffectOrderUtil") p.effect->AddComponent<EffectOrderUtil>();
        if (kind == "EffectScript4Art") p.effect->AddComponent<EffectScript4Art>();
        // The flag is set while the effect is still inactive, so it is in place when the component
        // starts to work.
        if (kind == "AddSortingOrder") p.effect->AddComponent<AddSortingOrder>()->_applyToChildren = true;
        p.effect->SetActive(true);
        Frames(1);
        EXPECT_EQ(p.mesh->sortingOrder, 501);
        EXPECT_EQ(p.particles->sortingOrder, 501);
        EXPECT_EQ(p.trail->sortingOrder, c.hiddenOrder);
        EXPECT_EQ(nested->sortingOrder, c.nestedCanvasOrder);
    }
}

// With _applyToChildren left at its default, the mesh stays at 0 although the canvas above has
// order 40.
TEST_F(EffectOrder, AddSortingOrderTouchesItsRenderersOnlyWhenAsked) {
    Panel p(40);
    p.effect->AddComponent<AddSortingOrder>();
    p.effect->SetActive(true);
    Frames(1);
    EXPECT_EQ(p.mesh->sortingOrder, 0);
}

TEST_F(EffectOrder, RenderQueuesFollowTheFilterAndRenderersAlreadyThereKeepTheirSharedMaterials) {
    using F = MeshTypeFliter;
    // The cast 7 stands for a value the filter does not know: it moves no renderer, just like
    // None.
    struct Case {
        F filter;
        bool meshMoved, skinnedMoved;
    } cases[] = {{F::None, false, false}, {F::MeshRenderer, true, false}, {F::SkinnedMeshRenderer, false, true},
                 {F::All, true, true}, {static_cast<F>(7), false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        auto* root = GameObject::Create("effect");
        auto shared = QueuedMaterial(-1), there = QueuedMaterial(3000);
        auto* mesh = root->AddComponent<engine::MeshRenderer>();
        // One material needs moving and one is already at 3000. A single material off the target
        // is enough for the renderer to get its own copies.
        mesh->set_sharedMaterials({shared, there});
        auto* hidden = GameObject::Create("hidden", root);
        hidden->SetActive(false);
        auto* skinned = hidden->AddComponent<engine::SkinnedMeshRenderer>();
        // This renderer sits on an inactive object and uses the same shared material, so the
        // filter must reach hidden objects, and a change to the shared one would show.
        skinned->set_sharedMaterial(shared);
        auto* done = GameObject::Create("done", root)->AddComponent<engine::MeshRenderer>();
        done->set_sharedMaterials({there, there});

        // The queue is set on a renderer's own instances, so hasInstancedMaterials tells which
        // renderers were touched.
        EffectExtension::SetRenderQueueToChildren(root, 3000, c.filter);
        EXPECT_EQ(mesh->hasInstancedMaterials(), c.meshMoved);
        EXPECT_EQ(skinned->hasInstancedMaterials(), c.skinnedMoved);
        if (c.meshMoved) {
            for (auto& m : mesh->materials()) EXPECT_EQ(m->renderQueue(), 3000);
        }
        if (c.skinnedMoved) {
            EXPECT_EQ(skinned->material()->renderQueue(), 3000);
        }
        // Both of its materials were at 3000 from the start, so it gets no copies even when the
        // filter lets it through.
        EXPECT_FALSE(done->hasInstancedMaterials());
        EXPECT_EQ(shared->renderQueue(), -1);  // the shared material itself is left alone
        engine::Object::DestroyImmediate(root);
    }
}

// Order and queue are handled independently: without a canvas the mesh keeps its order 7, neither
// reset nor raised, while its queue still goes from 2000 to 3000.
TEST_F(EffectOrder, WithoutACanvasOrdersStayAndTheQueueStillMoves) {
    auto* effect = GameObject::Create("effect");
    effect->SetActive(false);
    auto* mesh = effect->AddComponent<engine::MeshRenderer>();
    mesh->sortingOrder = 7;
    mesh->set_sharedMaterial(QueuedMaterial(2000));
    effect->AddComponent<EffectOrderUtil>()->MeshType = MeshTypeFliter::All;
    effect->SetActive(true);
    Frames(2);
    EXPECT_EQ(mesh->sortingOrder, 7);
    EXPECT_EQ(mesh->material()->renderQueue(), 3000);
}

TEST_F(EffectOrder, AnEffectShownUnderAnotherPanelTakesItsOrderOneFrameLater) {
    Panel first(100);
    first.effect->AddComponent<EffectOrderUtil>();
    first.effect->SetActive(true);
    Frames(2);
    EXPECT_EQ(first.mesh->sortingOrder, 101);

    auto* other = GameObject::Create("other");
    other->AddComponent<engine::ui::Canvas>()->sortingOrder = 500;
    // Hidden before the move and shown after it, so that the component is enabled again under its
    // new parent.
    first.effect->SetActive(false);
    first.effect->transform().SetParent(&other->transform());
    first.effect->SetActive(true);
    // Right after being shown, the effect still has the order from the first panel, 100 + 1; the
    // new one, 500 + 1, arrives with the next frame.
    EXPECT_EQ(first.mesh->sortingOrder, 101);
    Frames(1);
    EXPECT_EQ(first.mesh->sortingOrder, 501);
    // The component's ca now refers to the new panel's canvas, so the earlier result of the search
    // is not kept across an enable.
    EXPECT_EQ(first.effect->GetComponent<EffectOrderUtil>()->ca.Get(), other->GetComponent<engine::ui::Canvas>());
    // A later change of the canvas's order is not followed until the next enable.
    other->GetComponent<engine::ui::Canvas>()->sortingOrder = 600;
    Frames(2);
    EXPECT_EQ(first.mesh->sortingOrder, 501);
}
