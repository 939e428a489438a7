#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "support/TestEngine.h"
#include "engine/Animation.h"
#include "engine/Random.h"
#include "world/AnimationRandomDelay.h"
#include "world/AnimatorEventCenter.h"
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

namespace {
// An object with a one-second clip and the random replay on it.
struct Replay {
    GameObject* obj;
    engine::Animation* anim;
    _AnimationRandomDelay* delay;
    std::shared_ptr<engine::AnimationClip> clip = std::make_shared<engine::AnimationClip>();

    Replay(float min, float max) {
        obj = GameObject::Create("flag");
        obj->SetActive(false);
        clip->set_name("wave");
        clip->length = 1;
        anim = obj->AddComponent<engine::Animation>();
        anim->clip = clip;
        anim->playAutomatically = false;
        anim->wrapMode = engine::WrapMode::Loop;
        delay = obj->AddComponent<_AnimationRandomDelay>();
        delay->_minRandom = min;
        delay->_maxRandom = max;
        obj->SetActive(true);
    }
    // Seconds between the end of one play and the start of the next.
    std::vector<double> Pauses(float frame) {
        std::vector<double> out;
        auto& p = anim->plays();
        for (size_t i = 1; i < p.size(); ++i) out.push_back(static_cast<double>(p[i].frame - p[i - 1].frame) * frame - clip->length);
        return out;
    }
};
}  // namespace

TEST_F(SceneBehaviours, RandomDelayReplaysOnceEveryPauseAfterThePlayEnds) {
    Replay r(3, 3);
    EXPECT_EQ(r.anim->wrapMode, engine::WrapMode::Once);  // made a one-shot
    Frames(200, 0.1f);  // 20 s
    auto pauses = r.Pauses(0.1f);
    ASSERT_EQ(pauses.size(), 4u);  // plays at about 3, 7, 11, 15 and 19 s
    for (double p : pauses) EXPECT_NEAR(p, 3.0, 0.25);
}

TEST_F(SceneBehaviours, RandomDelayPausesStayWithinTheirBounds) {
    engine::Random::InitState(7);
    Replay r(2, 4);
    Frames(3000, 0.05f);  // 150 s
    auto pauses = r.Pauses(0.05f);
    ASSERT_GE(pauses.size(), 25u);
    double lo = 10, hi = 0;
    for (double p : pauses) {
        EXPECT_GE(p, 2.0 - 0.11);
        EXPECT_LE(p, 4.0 + 0.11);
        lo = std::min(lo, p), hi = std::max(hi, p);
    }
    EXPECT_LT(lo, 2.6);  // the draws spread over the range
    EXPECT_GT(hi, 3.4);
}

TEST_F(SceneBehaviours, RandomDelayDropsItsPauseWhenDisabledAndNeedsAnAnimation) {
    Replay r(3, 3);
    Frames(20, 0.1f);
    EXPECT_GT(r.delay->_delayTime, 0);
    r.delay->set_enabled(false);
    EXPECT_EQ(r.delay->_delayTime, 0);
    r.delay->set_enabled(true);
    Frames(25, 0.1f);  // a new 3 s pause from here: no play yet
    EXPECT_TRUE(r.anim->plays().empty());
    Frames(10, 0.1f);
    EXPECT_EQ(r.anim->plays().size(), 1u);

    auto* bare = GameObject::Create("bare")->AddComponent<_AnimationRandomDelay>();
    Frames(5, 0.1f);
    EXPECT_EQ(bare->_delayTime, 0);
}

TEST_F(SceneBehaviours, FrameEventsReachTheirReceiverAndTheEventCentreAcceptsThem) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->set_name("attack");
    clip->length = 1;
    auto* obj = GameObject::Create("hero");
    auto* anim = obj->AddComponent<engine::Animation>();
    anim->AddClip(clip, "attack");
    anim->AddEvent("attack", {0.5f, "OnFrameEventCallback", "hit"});
    anim->AddEvent("attack", {0.8f, "OnStep", "left"});
    obj->AddComponent<AnimatorEventCenter>();
    std::vector<std::string> steps;
    auto* listener = obj->AddComponent<MovingTracker>();  // any component can receive
    listener->RegisterMessageHandler("OnStep", [&](const std::string& s) { steps.push_back(s); });
    anim->Play("attack");
    Frames(12, 0.1f);
    EXPECT_EQ(steps, std::vector<std::string>{"left"});
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(log->Contains("has no receiver"));

    // Without the centre the same event is reported.
    auto* other = GameObject::Create("villain");
    auto* a2 = other->AddComponent<engine::Animation>();
    a2->AddClip(clip, "attack");
    a2->AddEvent("attack", {0.2f, "OnFrameEventCallback", "hit"});
    a2->Play("attack");
    Frames(3, 0.1f);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "AnimationEvent 'OnFrameEventCallback' has no receiver on 'villain'"));
}

// ---- trails, animators and lightmaps ----

#include <memory>

#include "engine/Animator.h"
#include "engine/Lightmaps.h"
#include "engine/RendererKinds.h"
#include "world/AnimatorContinueOnEnable.h"
#include "world/TrailDelayActive.h"

TEST_F(SceneBehaviours, TrailDelayActiveHidesTheTrailForItsFramesFromTheEnablingOne) {
    struct Case {
        int32_t delayFrame;
        int hidden;  // frames drawn without the trail, the enabling one first
    } cases[] = {{2, 2}, {0, 0}, {3, 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.delayFrame);
        auto* arrow = GameObject::Create("arrow");
        arrow->SetActive(false);
        auto* trail = GameObject::Create("tail", arrow)->AddComponent<engine::TrailRenderer>();
        auto* delay = arrow->AddComponent<TrailDelayActive>();
        delay->delayFrame = c.delayFrame;
        // The arrow is shown from gameplay code inside a frame; what each
        // frame then draws is read after its routines.
        std::vector<bool> shown;
        int frame = 0;
        int system = eng->AddFrameSystem([&] {
            if (frame++ == 1) arrow->SetActive(true);
            if (arrow->activeInHierarchy()) shown.push_back(trail->enabled());
            arrow->transform().Translate({1, 0, 0});
        });
        Frames(6);
        eng->RemoveFrameSystem(system);
        ASSERT_EQ(shown.size(), 5u);
        for (size_t f = 0; f < shown.size(); ++f) EXPECT_EQ(shown[f], static_cast<int>(f) >= c.hidden) << "frame " << f;
        // No point of the trail was laid while it was hidden (a trail switched
        // on lays its first point from the frame after, once it has started).
        EXPECT_EQ(trail->positionCount(), 5 - c.hidden - 1);
        engine::Object::DestroyImmediate(arrow);
    }
}

TEST_F(SceneBehaviours, TrailDelayActiveWithoutATrailDoesNothing) {
    auto* obj = GameObject::Create("plain");
    obj->AddComponent<TrailDelayActive>();
    obj->SetActive(false);
    obj->SetActive(true);
    Frames(3);
    EXPECT_EQ(log->Count(engine::LogType::Exception, ""), 0u);
}

namespace {
// An animator with a two-second clip on its first state, run for `seconds`.
struct Animated {
    GameObject* obj;
    engine::Animator* animator;
    std::shared_ptr<engine::AnimationClip> clip = std::make_shared<engine::AnimationClip>();

    Animated(bool continueOnEnable, bool withClip = true) {
        obj = GameObject::Create("soldier");
        animator = obj->AddComponent<engine::Animator>();
        clip->length = 2;
        animator->AddState("Idle", withClip ? engine::Ref<engine::AnimationClip>(clip) : nullptr);
        animator->AddState("Run", clip);
        if (continueOnEnable) obj->AddComponent<_AnimatorContinueOnEnable>();
    }
    float Progress() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};
}  // namespace

TEST_F(SceneBehaviours, AnAnimatorResumesWhereItStoppedOnlyWithContinueOnEnable) {
    for (bool resume : {true, false}) {
        SCOPED_TRACE(resume);
        Animated a(resume);
        Frames(60);  // one second of a two-second clip
        EXPECT_NEAR(a.Progress(), 0.5f, 1e-4f);
        a.obj->SetActive(false);
        Frames(10);
        a.obj->SetActive(true);
        EXPECT_EQ(a.animator->currentState(0), "Idle");
        EXPECT_NEAR(a.Progress(), resume ? 0.5f : 0.0f, 1e-4f);
        Frames(30);
        EXPECT_NEAR(a.Progress(), resume ? 0.75f : 0.25f, 1e-4f);
        engine::Object::DestroyImmediate(a.obj);
    }
}

TEST_F(SceneBehaviours, ContinueOnEnableLeavesAnAnimatorWithoutAClipAlone) {
    Animated a(true, /*withClip=*/false);
    Frames(5);
    const size_t plays = a.animator->plays().size();
    a.obj->SetActive(false);
    a.obj->SetActive(true);
    EXPECT_EQ(a.animator->plays().size(), plays);
    EXPECT_EQ(a.Progress(), 0.0f);
}

namespace {
std::shared_ptr<engine::Texture2D> Map(const std::string& name) {
    auto t = std::make_shared<engine::Texture2D>(4, 4);
    t->set_name(name);
    return t;
}

// An instance of a template baked with colour maps `colours` (and their
// directional maps `dirs`), one renderer per lightmap index asked.
struct LitInstance {
    GameObject* obj;
    std::vector<engine::MeshRenderer*> renderers;

    LitInstance(const std::vector<std::shared_ptr<engine::Texture2D>>& colours,
                const std::vector<std::shared_ptr<engine::Texture2D>>& dirs, const std::vector<int32_t>& indices) {
        obj = GameObject::Create("house");
        obj->SetActive(false);  // filled before it wakes, as an instance of a template is
        auto* data = obj->AddComponent<TemplateLightmapData>();
        for (auto& t : colours) data->m_Lightmaps.emplace_back(t);
        for (auto& t : dirs) data->m_Lightmaps2.emplace_back(t);
        for (size_t i = 0; i < indices.size(); ++i) {
            auto* r = GameObject::Create("part" + std::to_string(i), obj)->AddComponent<engine::MeshRenderer>();
            r->lightmapIndex = 9;
            r->lightmapScaleOffset = {1, 1, 0, 0};
            renderers.push_back(r);
            data->m_RendererInfo.push_back({r, indices[i], {0.5f, 0.5f, 0.25f * static_cast<float>(i), 0}});
        }
        obj->SetActive(true);
    }
};
}  // namespace

TEST_F(SceneBehaviours, TemplateLightmapsShareTheSceneMapsTheyFindAndAddTheOthersOnce) {
    auto sceneMap = Map("scene"), sceneDir = Map("scene dir"), own = Map("own"), ownDir = Map("own dir");
    engine::LightmapSettings::set_lightmaps({{sceneMap, sceneDir}});

    LitInstance first({sceneMap, own}, {Map("baked dir"), ownDir}, {1, 0, -1, 2});
    auto maps = engine::LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].lightmapColor.Get(), sceneMap.get());
    EXPECT_EQ(maps[0].lightmapDir.Get(), sceneDir.get());  // a shared entry keeps the scene's maps
    EXPECT_EQ(maps[1].lightmapColor.Get(), own.get());
    EXPECT_EQ(maps[1].lightmapDir.Get(), ownDir.get());
    EXPECT_EQ(first.renderers[0]->lightmapIndex, 1);
    EXPECT_EQ(first.renderers[0]->lightmapScaleOffset, engine::Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(first.renderers[1]->lightmapIndex, 0);
    EXPECT_EQ(first.renderers[1]->lightmapScaleOffset, engine::Vector4(0.5f, 0.5f, 0.25f, 0));
    // No baked light, or an index past the template's maps: the renderer keeps what it had.
    for (auto* r : {first.renderers[2], first.renderers[3]}) {
        EXPECT_EQ(r->lightmapIndex, 9);
        EXPECT_EQ(r->lightmapScaleOffset, engine::Vector4(1, 1, 0, 0));
    }

    // A second instance of the template adds nothing.
    LitInstance second({sceneMap, own}, {Map("baked dir"), ownDir}, {1});
    EXPECT_EQ(engine::LightmapSettings::lightmaps().size(), 2u);
    EXPECT_EQ(second.renderers[0]->lightmapIndex, 1);

    // A template short of directional maps adds its entry without one.
    auto bare = Map("bare");
    LitInstance third({bare}, {}, {0});
    maps = engine::LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[2].lightmapColor.Get(), bare.get());
    EXPECT_FALSE(maps[2].lightmapDir);
    EXPECT_EQ(third.renderers[0]->lightmapIndex, 2);

    // Without renderer records nothing is touched.
    LitInstance none({Map("unused")}, {}, {});
    EXPECT_EQ(engine::LightmapSettings::lightmaps().size(), 3u);
}
