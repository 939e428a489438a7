#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "support/TestEngine.h"
#include "world/DelayDestroy.h"
#include "world/ItemVisibleSetting.h"
#include "world/MovingTracker.h"
#include "world/TemplateLightmapData.h"

using namespace bx;
using engine::GameObject;
using engine::Vector3;

namespace {
class SceneBehaviours : public bxtest::EngineFixture {};
}  // namespace

TEST_F(SceneBehaviours, DelayDestroyDestroysAfterItsGameTimeThenCallsBackOnce) {
    auto* obj = GameObject::Create("blast");
    engine::Ref<GameObject> ref(obj);
    int calls = 0;
    bool aliveAtCallback = true;
    obj->AddComponent<DelayDestroy>()->SetDelay(1.5f, [&] {
        ++calls;
        aliveAtCallback = !ref.Get()->IsDestroyPending();
    });
    Frames(1, 0.5f);  // starts here
    const double started = engine::Time::time();
    Frames(2, 0.5f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(calls, 0);
    engine::Time::set_timeScale(0);  // game time stands: so does the delay
    Frames(5, 0.5f);
    EXPECT_TRUE(ref);
    engine::Time::set_timeScale(1);
    Frames(1, 0.5f);
    EXPECT_DOUBLE_EQ(engine::Time::time() - started, 1.5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(aliveAtCallback);  // the destruction was asked for first
    Frames(5, 0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneBehaviours, DelayDestroyReadsItsDelayWhenItStarts) {
    auto* obj = GameObject::Create("late");
    engine::Ref<GameObject> ref(obj);
    auto* d = obj->AddComponent<DelayDestroy>();
    Frames(1);  // started with a delay of 0
    d->SetDelay(100, nullptr);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(SceneBehaviours, MovingTrackerSamplesEveryNthFrameAndEveryFrameBelowOne) {
    for (int32_t rate : {10, 1, 0, -5}) {
        SCOPED_TRACE(rate);
        auto* obj = GameObject::Create("tracked");
        auto* tracker = obj->AddComponent<MovingTracker>();
        tracker->SampleRate = rate;
        Frames(1);
        ASSERT_FALSE(tracker->positions().empty() && rate <= 1);
        // Enabling again starts a new list.
        tracker->set_enabled(false);
        tracker->set_enabled(true);
        EXPECT_TRUE(tracker->positions().empty());
        const int64_t first = engine::Time::frameCount();
        for (int f = 0; f < 60; ++f) {
            obj->transform().set_position({static_cast<float>(f), 0, 0});
            Frames(1);
        }
        const size_t expected = rate > 1 ? 6 : 60;  // 60 frames a second: 6 samples a second at 10
        EXPECT_EQ(tracker->positions().size(), expected);
        if (rate > 1) {
            for (auto& p : tracker->positions()) EXPECT_EQ((first + static_cast<int64_t>(p.x) + 1) % rate, 0);
        }
        engine::Object::DestroyImmediate(obj);
    }
    EXPECT_TRUE(MovingTracker::IsSampleFrame(7, 0));
    EXPECT_FALSE(MovingTracker::IsSampleFrame(7, 10));
    EXPECT_TRUE(MovingTracker::IsSampleFrame(20, 10));
}

namespace {
// A panel of buttons with a text label below each, and the items they toggle.
struct Panel {
    std::vector<engine::ui::Button*> buttons;
    std::vector<GameObject*> items;
    _ItemVisibleSetting* setting = nullptr;

    Panel(int buttonCount, int itemCount, std::vector<int> hidden = {}) {
        auto* root = GameObject::Create("panel");
        root->SetActive(false);  // filled before it wakes, as a template is
        for (int i = 0; i < buttonCount; ++i) {
            auto* b = GameObject::Create("button" + std::to_string(i), root);
            buttons.push_back(b->AddComponent<engine::ui::Button>());
            GameObject::Create("label", b)->AddComponent<engine::ui::Text>()->text = "unset";
        }
        for (int i = 0; i < itemCount; ++i) items.push_back(GameObject::Create("item" + std::to_string(i)));
        for (int i : hidden) items[i]->SetActive(false);
        setting = root->AddComponent<_ItemVisibleSetting>();
        for (auto* b : buttons) setting->_buttonList.emplace_back(b);
        for (auto* o : items) setting->_itemList.emplace_back(o);
        root->SetActive(true);
    }
    std::string Label(int i) { return buttons[i]->gameObject()->GetComponentInChildren<engine::ui::Text>(true)->text; }
};
}  // namespace

TEST_F(SceneBehaviours, ItemVisibleSettingTogglesItemsAndLabelsThem) {
    Panel p(2, 2, /*hidden=*/{1});
    EXPECT_EQ(p.Label(0), "item0");
    EXPECT_EQ(p.Label(1), "! item1");
    p.buttons[1]->Click();
    EXPECT_TRUE(p.items[1]->activeSelf());
    EXPECT_EQ(p.Label(1), "item1");
    p.buttons[1]->Click();
    EXPECT_FALSE(p.items[1]->activeSelf());
    EXPECT_EQ(p.Label(1), "! item1");
    // An item hidden by its parent counts as hidden: a click shows it itself.
    auto* parent = GameObject::Create("group");
    p.items[0]->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    p.buttons[0]->Click();
    EXPECT_EQ(p.Label(0), "! item0");
    EXPECT_TRUE(p.items[0]->activeSelf());
}

TEST_F(SceneBehaviours, ItemVisibleSettingButtonsWithoutItemsOrPanelDoNothing) {
    Panel p(3, 1);
    EXPECT_EQ(p.Label(0), "item0");
    EXPECT_EQ(p.Label(1), "unset");
    EXPECT_EQ(p.buttons[1]->listenerCount(), 0u);
    p.buttons[2]->Click();
    EXPECT_TRUE(p.items[0]->activeSelf());
    // A click after the panel went away leaves the item alone.
    engine::Object::DestroyImmediate(p.setting);
    p.buttons[0]->Click();
    EXPECT_TRUE(p.items[0]->activeSelf());
}

TEST(TemplateLightmapPlan, SharedMapsTakeTheLastSceneEntryAndNewOnesFollowTheScene) {
    engine::Texture2D a, b, c, d;
    struct Case {
        const char* name;
        std::vector<const engine::Texture2D*> scene, tmpl;
        std::vector<int32_t> indices;
        std::vector<size_t> added;
    } cases[] = {
        {"all new", {&a, &b}, {&c, &d}, {2, 3}, {0, 1}},
        {"already there", {&a, &b}, {&b}, {1}, {}},
        {"twice in the scene", {&a, &b, &a}, {&a, &c}, {2, 3}, {1}},
        {"empty scene", {}, {&c, &a}, {0, 1}, {0, 1}},
        {"no maps", {&a}, {}, {}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = TemplateLightmapData::PlanLightmaps(c.scene, c.tmpl);
        EXPECT_EQ(plan.indices, c.indices);
        EXPECT_EQ(plan.added, c.added);
    }
}
