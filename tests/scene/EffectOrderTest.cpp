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
    EffectExtension::SetLayerToChildren(root, 5);
    for (auto* o : {root, a, hidden, deep}) EXPECT_EQ(o->layer(), 5) << o->name();
    EXPECT_EQ(outside->layer(), 0);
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
    EXPECT_EQ(EffectExtension::SeekCanvas(effect), outer);
    EXPECT_EQ(EffectExtension::SeekCanvas(inner), own);
    EXPECT_EQ(EffectExtension::SeekCanvas(panel), nullptr);
    group->AddComponent<engine::ui::Canvas>();
    EXPECT_NE(EffectExtension::SeekCanvas(effect), outer);
}
