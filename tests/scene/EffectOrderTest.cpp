#include <gtest/gtest.h>

#include "engine/GameObject.h"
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
