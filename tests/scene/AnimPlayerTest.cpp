/*
 * Pins down the animation clip records and the asset that stores them as JSON: defaults, copying,
 * the round trip through text, refusal of malformed text, and the way from a source folder through
 * the bundle builder to a loaded asset. One filled clip feeds both the copy test and the
 * round-trip test, and one comparison helper checks its move part, so a field dropped on either
 * path shows as a mismatch. The two paths differ on purpose in the inherit flags, which a copy
 * resets and the stored form keeps. The record and JSON tests use no fixture; the bundle test runs
 * on the engine's.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "bundle/BundleBuilder.h"
#include "engine/AssetBundle.h"
#include "engine/FileSystem.h"
#include "res/BxResData.h"
#include "support/TestEngine.h"
#include "world/AnimPlayer.h"

using namespace bx::Assets::AnimPlayer;
using engine::Vector3;

namespace {

// The values differ from the defaults that NewRecordsHoldTheirDefaults lists, so a field that a
// copy or the stored form loses cannot match by chance.
std::shared_ptr<AnimClip> FilledClip() {
    auto c = std::make_shared<AnimClip>();
    c->name = "jump";
    c->isDelay = true;
    c->timeMode = TimeMode::ByMove;
    c->time = 2.5f;
    c->timeOffset = 3;
    c->isInheritLastTimeOffset = true;
    c->loopNum = 4;
    c->moveMode = MoveMode::ByTarget;
    // A new clip already owns its moveInfo and rotateSpeed, so the parts are filled in place.
    c->moveInfo->target = {1, 2, 3};
    c->moveInfo->distance = {4, 5, 6};
    c->moveInfo->randomOffset = {0.5f, 0, -0.5f};
    c->moveInfo->isByLastDirection = true;
    c->moveInfo->speed = {7, 8, 9};
    c->moveInfo->targetSpeed = 1.5f;
    // Three different easings, so that axes mixed up on the way fail the comparison.
    c->moveInfo->easeX = 6;
    c->moveInfo->easeY = 9;
    c->moveInfo->easeZ = 12;
    c->moveInfo->isLocal = true;
    c->rotateSpeed->speed = {0, 90, 0};
    c->rotateSpeed->isWorld = true;
    c->isResetRotation = true;
    c->isLookAtTarget = true;
    c->newRotation = {10, 20, 30};
    c->isInheritRotation = true;
    return c;
}

// isByLastDirection is held against an expected value instead of against a, because the two paths
// treat it differently: from a source holding true, the copy test expects false and the JSON test
// expects true.
void ExpectSameMove(const MoveInfo& a, const MoveInfo& b, bool lastDirection) {
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.randomOffset, b.randomOffset);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.targetSpeed, b.targetSpeed);
    EXPECT_EQ(a.easeX, b.easeX);
    EXPECT_EQ(a.easeY, b.easeY);
    EXPECT_EQ(a.easeZ, b.easeZ);
    EXPECT_EQ(a.isLocal, b.isLocal);
    EXPECT_EQ(b.isByLastDirection, lastDirection);
}

}  // namespace

TEST(AnimPlayerRecords, NewRecordsHoldTheirDefaults) {
    AnimClip c;
    EXPECT_EQ(c.name, "");
    EXPECT_FALSE(c.isDelay);
    EXPECT_EQ(c.timeMode, TimeMode::ByAnim);
    EXPECT_EQ(c.time, 1.0f);
    EXPECT_EQ(c.timeOffset, 0);
    EXPECT_FALSE(c.isInheritLastTimeOffset);
    EXPECT_EQ(c.loopNum, 0);
    EXPECT_EQ(c.moveMode, MoveMode::BySpeed);
    EXPECT_FALSE(c.isResetRotation);
    EXPECT_FALSE(c.isLookAtTarget);
    EXPECT_EQ(c.newRotation, Vector3::zero());
    EXPECT_FALSE(c.isInheritRotation);
    // Asserted, not just expected, since the lines below read through both pointers.
    ASSERT_TRUE(c.moveInfo);
    ASSERT_TRUE(c.rotateSpeed);
    EXPECT_EQ(c.moveInfo->easeX, 1);
    EXPECT_EQ(c.moveInfo->easeY, 1);
    EXPECT_EQ(c.moveInfo->easeZ, 1);
    // A clip's own moveInfo must equal a bare MoveInfo, so the clip adds no defaults of its own.
    ExpectSameMove(MoveInfo{}, *c.moveInfo, false);
    EXPECT_EQ(c.moveInfo->target, Vector3::zero());
    EXPECT_EQ(c.rotateSpeed->speed, Vector3::zero());
    EXPECT_FALSE(c.rotateSpeed->isWorld);
    // Each clip makes its own parts.
    AnimClip other;
    // Compares the pointers, not the contents: with a shared part, editing one clip would change
    // another.
    EXPECT_NE(c.moveInfo, other.moveInfo);
    EXPECT_NE(c.rotateSpeed, other.rotateSpeed);

    AnimEvent e;
    EXPECT_EQ(e.Type, EventType::None);
    EXPECT_EQ(e.TriggerIndex, 0);
    EXPECT_EQ(e.TriggerTime, TriggerTime::None);

    AnimPlayAsset asset;
    EXPECT_TRUE(asset.anims.empty());
    EXPECT_TRUE(asset.events.empty());
}

// Three flags are true in the source and false in the copy: isInheritLastTimeOffset,
// isInheritRotation and, inside moveInfo, isByLastDirection. Code that copies a clip and needs
// them must set them again.
TEST(AnimPlayerRecords, ClipCopyIsDeepAndLeavesTheInheritFlags) {
    auto source = FilledClip();
    AnimClip copy(*source);
    EXPECT_EQ(copy.name, "jump");
    EXPECT_TRUE(copy.isDelay);
    EXPECT_EQ(copy.timeMode, TimeMode::ByMove);
    EXPECT_EQ(copy.time, 2.5f);
    EXPECT_EQ(copy.timeOffset, 3);
    EXPECT_EQ(copy.loopNum, 4);
    EXPECT_EQ(copy.moveMode, MoveMode::ByTarget);
    EXPECT_TRUE(copy.isResetRotation);
    EXPECT_TRUE(copy.isLookAtTarget);
    EXPECT_EQ(copy.newRotation, Vector3(10, 20, 30));
    EXPECT_FALSE(copy.isInheritLastTimeOffset);
    EXPECT_FALSE(copy.isInheritRotation);

    // First the parts must be separate objects, then their contents must agree.
    ASSERT_NE(copy.moveInfo, source->moveInfo);
    ExpectSameMove(*source->moveInfo, *copy.moveInfo, false);
    ASSERT_NE(copy.rotateSpeed, source->rotateSpeed);
    EXPECT_EQ(copy.rotateSpeed->speed, Vector3(0, 90, 0));
    EXPECT_TRUE(copy.rotateSpeed->isWorld);

    // Writing to the copy must not reach the source, whose speeds stay (7, 8, 9) and (0, 90, 0).
    copy.moveInfo->speed = {-1, -1, -1};
    copy.rotateSpeed->speed = {1, 1, 1};
    EXPECT_EQ(source->moveInfo->speed, Vector3(7, 8, 9));
    EXPECT_EQ(source->rotateSpeed->speed, Vector3(0, 90, 0));
}

// A clip must have its moveInfo before it is copied; a null one raises NullReferenceException
// instead of giving a copy with a missing part.
TEST(AnimPlayerRecords, CopyOfAClipWithoutItsPartsIsRefused) {
    AnimClip source;
    source.moveInfo.reset();
    EXPECT_THROW({ AnimClip copy(source); }, engine::NullReferenceException);
}

TEST(AnimPlayerAsset, StoredFormKeepsEveryFieldAndFillsAbsentOnesWithDefaults) {
    AnimPlayAsset asset;
    asset.anims.push_back(FilledClip());
    asset.anims.push_back(nullptr);  // an empty slot keeps the indices after it
    asset.anims.push_back(std::make_shared<AnimClip>());
    auto ev = std::make_shared<AnimEvent>();
    ev->Type = EventType::Landing;
    ev->TriggerIndex = 2;
    ev->TriggerTime = TriggerTime::StartByDelay;
    asset.events.push_back(ev);

    // Unlike the copy constructor, the stored form carries the inherit flags, so the last argument
    // of ExpectSameMove is true here.
    auto back = AnimPlayAsset::FromJson("a", asset.ToJson());
    ASSERT_EQ(back->anims.size(), 3u);
    const AnimClip& c = *back->anims[0];
    EXPECT_EQ(c.name, "jump");
    EXPECT_EQ(c.timeMode, TimeMode::ByMove);
    EXPECT_EQ(c.moveMode, MoveMode::ByTarget);
    EXPECT_TRUE(c.isInheritLastTimeOffset);
    EXPECT_TRUE(c.isInheritRotation);
    ExpectSameMove(*asset.anims[0]->moveInfo, *c.moveInfo, true);
    EXPECT_EQ(c.newRotation, Vector3(10, 20, 30));
    // The null slot comes back as a clip with default values, not as null. The list keeps its
    // length of 3, so index 2 still means the same clip.
    EXPECT_EQ(back->anims[1]->time, 1.0f);
    ASSERT_EQ(back->events.size(), 1u);
    EXPECT_EQ(back->events[0]->Type, EventType::Landing);
    EXPECT_EQ(back->events[0]->TriggerIndex, 2);
    EXPECT_EQ(back->events[0]->TriggerTime, TriggerTime::StartByDelay);
    // Writing the loaded asset again gives exactly the text it holds in json, so repeated loading
    // and saving does not drift.
    EXPECT_EQ(back->ToJson(), back->json);

    // Only name and speed are given. The rest falls back to the defaults at both levels: time 1 in
    // the clip, linear easing inside the partly filled moveInfo, a rotateSpeed made although
    // absent, and no events.
    auto sparse = AnimPlayAsset::FromJson("b", R"({"anims": [{"name": "idle", "moveInfo": {"speed": [1, 0, 0]}}]})");
    ASSERT_EQ(sparse->anims.size(), 1u);
    EXPECT_EQ(sparse->anims[0]->name, "idle");
    EXPECT_EQ(sparse->anims[0]->time, 1.0f);
    EXPECT_EQ(sparse->anims[0]->moveInfo->speed, Vector3(1, 0, 0));
    EXPECT_EQ(sparse->anims[0]->moveInfo->easeY, EaseLinear);
    EXPECT_TRUE(sparse->anims[0]->rotateSpeed);
    EXPECT_TRUE(sparse->events.empty());
}

// Wrong types and out-of-range numbers are refused, not converted. 4294967296 is 2^32, one past
// the unsigned 32-bit range, and would wrap to 0 if cut down; 1e300 fits a double but not a float;
// 1.5 is not rounded for an integer field.
TEST(AnimPlayerAsset, MalformedStoredFormsAreRefusedWithTheField) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"([1, 2])", "JSON object"},
        {R"({"anims": {}})", "'anims'"},
        {R"({"anims": [3]})", "'anims'"},
        {R"({"anims": [{"time": "long"}]})", "'time'"},
        {R"({"anims": [{"loopNum": 1.5}]})", "'loopNum'"},
        {R"({"anims": [{"timeOffset": 4294967296}]})", "'timeOffset'"},
        {R"({"anims": [{"newRotation": [1, 2]}]})", "'newRotation'"},
        {R"({"anims": [{"moveInfo": {"target": [1, 2, 1e300]}}]})", "'target'"},
        {R"({"anims": [{"moveInfo": []}]})", "'moveInfo'"},
        {R"({"events": [{"TriggerTime": true}]})", "'TriggerTime'"},
        {R"({"anims": [)", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // Reaching the next line means that the text was accepted. An exception of another
            // type is not caught below and fails the test as well.
            AnimPlayAsset::FromJson("x", c.json);
            ADD_FAILURE() << "accepted";
        } catch (const engine::FormatException& e) {
            // The message has to name the field, so a refusal for some other reason does not pass.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

class AnimPlayAssetBundle : public bxtest::EngineFixture {};

TEST_F(AnimPlayAssetBundle, TheBundleToolStoresTheCanonicalFormAndTheAssetLoadsByItsType) {
    std::string source = writable + "/src", out = writable + "/out";
    std::filesystem::create_directories(source + "/anim");
    // The asset is later loaded as "hop", the file name without its folder and its
    // .animplayasset.json ending.
    engine::FileSystem::WriteFileAtomic(source + "/bundles.json",
        R"({"bundles": [{"name": "anims", "assets": [{"file": "anim/hop.animplayasset.json"}]}], "manifest": false})");
    engine::FileSystem::WriteFileAtomic(source + "/anim/hop.animplayasset.json",
        R"({"anims": [{"name": "hop", "loopNum": 2, "moveInfo": {"easeX": 5}}], "events": [{"Type": 2, "TriggerTime": 3}]})");
    auto built = bxbundle::BuildBundles(source, out);
    ASSERT_EQ(built.error, "");

    // The offset is looked up by the bundle's name, so it has to be the name given in
    // bundles.json.
    auto bundle = engine::AssetBundle::LoadFromFile(out + "/anims.abundle", bx::BxResData::GetHeadOffset("anims") + 8);
    ASSERT_TRUE(bundle);
    auto asset = bundle->LoadAsset<AnimPlayAsset>("hop");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->anims.size(), 1u);
    EXPECT_EQ(asset->anims[0]->loopNum, 2);
    EXPECT_EQ(asset->anims[0]->moveInfo->easeX, 5);
    // easeZ is absent from the source file, so the default also holds after the trip through the
    // bundle.
    EXPECT_EQ(asset->anims[0]->moveInfo->easeZ, EaseLinear);
    ASSERT_EQ(asset->events.size(), 1u);
    // The source gives these as the numbers 2 and 3, so stored files depend on the numeric values
    // of both enums; renumbering them would change what existing files mean.
    EXPECT_EQ(asset->events[0]->Type, EventType::End);
    EXPECT_EQ(asset->events[0]->TriggerTime, TriggerTime::End);
    // A loader asking for any data object gets the same asset.
    auto data = bundle->LoadAsset("hop", engine::ScriptableObject::StaticType());
    EXPECT_TRUE(std::dynamic_pointer_cast<AnimPlayAsset>(data));
    bundle->Unload(true);

    // A number is not taken for a bool. The builder hands the failure back in error, naming both
    // the asset and the field, and this build writes to a folder of its own, apart from the first
    // output.
    engine::FileSystem::WriteFileAtomic(source + "/anim/hop.animplayasset.json", R"({"anims": [{"isDelay": 1}]})");
    auto refused = bxbundle::BuildBundles(source, out + "2");
    EXPECT_NE(refused.error.find("asset anim/hop"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("'isDelay'"), std::string::npos) << refused.error;
}
