/*
 * Checks a counted switch for blocking touches: each SetBlock(true) adds a hold, each
 * SetBlock(false) takes one back, and blocking lasts until the count is zero. Every test first
 * creates the blocker from its template and then reaches it through the static Instance. That
 * pointer is set although the object is inactive, and it becomes null when the object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "res/BXResources.h"
#include "ui/AppRunFixture.h"
#include "ui/TouchBlockLayer.h"

namespace {

class TouchBlockLayerTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        object = bx::BXResources::LoadInstance("pfb_TouchBlockLayer");
    }
    engine::GameObject* object = nullptr;
};

TEST_F(TouchBlockLayerTest, TemplateMakesTheInactiveInstance) {
    ASSERT_NE(object, nullptr);
    auto* blocker = bx::TouchBlockLayer::Instance();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->gameObject(), object);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(blocker->BlockCount(), 0);
}

TEST_F(TouchBlockLayerTest, CountedSwitch) {
    auto* blocker = bx::TouchBlockLayer::Instance();
    blocker->SetBlock(true);
    blocker->SetBlock(true);
    blocker->SetBlock(false);
    // Two holds less one release leave 1, so touches stay blocked.
    EXPECT_TRUE(blocker->IsBlocking());
    EXPECT_EQ(blocker->BlockCount(), 1);
    blocker->SetBlock(false);
    EXPECT_FALSE(blocker->IsBlocking());
    EXPECT_EQ(blocker->BlockCount(), 0);
}

TEST_F(TouchBlockLayerTest, ReleaseAtZeroThrowsHidesAndStaysAtZero) {
    auto* blocker = bx::TouchBlockLayer::Instance();
    try {
        blocker->SetBlock(false);
        FAIL();
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "TouchBlockLayer _blockCount should not < 0, _blockCount = 0");
    }
    // The surplus release throws, but the count must not be left at -1: the next SetBlock(true)
    // would then only bring it to 0.
    EXPECT_EQ(blocker->BlockCount(), 0);
    EXPECT_FALSE(blocker->IsBlocking());
    blocker->SetBlock(true);  // still usable
    EXPECT_TRUE(blocker->IsBlocking());
    EXPECT_EQ(blocker->BlockCount(), 1);
}

TEST_F(TouchBlockLayerTest, InstanceIsClearedWithItsObject) {
    engine::Object::DestroyImmediate(object);
    EXPECT_EQ(bx::TouchBlockLayer::Instance(), nullptr);
}

}  // namespace
