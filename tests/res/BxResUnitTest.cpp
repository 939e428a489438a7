// The asset bundle runtime over bundles built by bx-bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FpsCounter.h"
#include "engine/ComponentRegistry.h"
#include "engine/JsonValue.h"
#include "engine/FileSystem.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/UI.h"
#include "engine/Strings.h"
#include "res/BxResData.h"
#include "res/FileStrategy.h"
#include "res/ResTestSupport.h"

namespace {

using bx::BxResData;
using bx::BxResUnit;
using engine::LogType;

// A component of the fixture template "pfb_Probe": records what it saw when it woke.
struct TestProbe : engine::Component {
    int count = 0;
    std::string label;
    // Shared by all probes, so the fixture clears it before each test.
    static inline std::vector<std::string> woke;
    // Records the fields as they are at this moment, which shows whether the template's values
    // were set before the component woke.
    void Awake() override { woke.push_back(label + ":" + std::to_string(count)); }
};

class GameRules : public engine::ScriptableObject {
public:
    // The local static registers the type once, on the first call, and later calls return the same
    // object. Types are compared by address, so it must not be registered twice.
    static const engine::AssetType& StaticType() {
        static const engine::AssetType& t = engine::AssetType::Register(
            "GameRules", &engine::ScriptableObject::StaticType(), [](const std::string& name, const std::string& payload) {
                auto r = std::make_shared<GameRules>();
                r->set_name(name);
                // A payload without "level" gives 0; one that is not JSON makes parse throw.
                r->level = nlohmann::json::parse(payload).value("level", 0);
                return std::static_pointer_cast<engine::Object>(r);
            });
        return t;
    }
    const engine::AssetType& type() const override { return StaticType(); }
    int level = 0;
};

// Runs during static initialisation, so the component, its two fields and the GameRules type are
// known before a test opens a bundle that names them. The component is registered before its
// fields.
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<TestProbe>("TestProbe");
    engine::ComponentRegistry::Field(&TestProbe::count, "TestProbe", "count");
    engine::ComponentRegistry::Field(&TestProbe::label, "TestProbe", "label");
    GameRules::StaticType();
    return true;
}();

// Keys are lower case. Using find instead of operator[] means that asking does not add an empty
// entry to the cache; a name that is not cached gives an empty string.
std::string BundleOf(const std::string& key) {
    auto it = BxResData::CachedAsset.find(key);
    return it == BxResData::CachedAsset.end() ? "" : it->second.BundleName;
}

class BxResUnitTest : public restest::ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        TestProbe::woke.clear();
        // Fills readOnly/AssetBundle. A test that wants another set has to remove that folder
        // first, as the manifest tests do.
        Ship("basic");
    }
};

// ---- names and hashes ----

TEST(BxResDataTest, HashIsTheWrappingUtf16Hash) {
    // Each unit is added to 31 times the sum so far: 97 * 31 + 98 = 3105, then 3105 * 31 + 99 =
    // 96354.
    EXPECT_EQ(BxResData::GetHashCode("abc"), 96354);
    EXPECT_EQ(BxResData::GetHashCode(""), 0);
    EXPECT_EQ(BxResData::GetHashCode("sunrise"), -1856560363);
    // One UTF-16 unit per BMP character, two for others.
    EXPECT_EQ(BxResData::GetHashCode("\xC3\xA9"), 0xE9);
    EXPECT_EQ(BxResData::GetHashCode("\xF0\x9F\x98\x80"), 0xD83D * 31 + 0xDE00);
    std::string longName(1000, 'z');
    // The expected value is computed unsigned, where overflow wraps by definition; in a signed int
    // it would be undefined. The cast at the end gives the signed form that the function returns.
    uint32_t h = 0;
    for (char c : longName) h = h * 31u + static_cast<unsigned char>(c);
    EXPECT_EQ(BxResData::GetHashCode(longName), static_cast<int32_t>(h));
}

TEST(BxResDataTest, HeaderIsAsLongAsTheFileName) {
    // "p/alertokn" has 10 characters and ".abundle" has 8. The file on disk therefore starts with
    // 18 bytes before the bundle itself.
    EXPECT_EQ(BxResData::GetHeadOffset("p/alertokn") + 8, 18u);
    EXPECT_EQ(BxResData::Enum2Type(bx::ResTypeEnum::Texture2D), &engine::Texture2D::StaticType());
    // A number outside the enum gives a null type and not the default one.
    EXPECT_EQ(BxResData::Enum2Type(static_cast<bx::ResTypeEnum>(16)), nullptr);
    EXPECT_EQ(BxResData::Enum2Type(bx::ResTypeEnum::Default), &engine::ObjectType());
}

struct NameCase {
    const char* name;
    const engine::AssetType* type;
    const char* bundle;
};

TEST_F(BxResUnitTest, ResolvesNamesInEveryOrder) {
    // The texture packs fit the hash's remainder by 4, plus 4. "abc" leaves 2 and lands in
    // texture2d6; "sunrise" leaves -3 and lands in texture2d1; "moon" hashes to 3357441, leaves 1
    // and lands in texture2d5. A switch to an unsigned remainder would move the negative names to
    // other bundles.
    const NameCase cases[] = {
        {"UI/Icon", &engine::Texture2D::StaticType(), "ui/common"},          // name pair
        {"abc", &engine::Texture2D::StaticType(), "texture2d6"},             // pack, hash 96354 % 4 = 2
        {"sunrise", &engine::Texture2D::StaticType(), "texture2d1"},         // negative hash, remainder -3
        {"ui/star", &engine::Sprite::StaticType(), "ui/atlas"},              // sprite pair
        {"moon", &engine::Sprite::StaticType(), "texture2d5"},               // sprite in the texture pack
        {"config", &engine::ScriptableObject::StaticType(), "scriptableobject"},  // pack of one
        {"rules", &GameRules::StaticType(), "data/mixed"},                   // data subclass by pair
        {"a/b/c", &engine::TextAsset::StaticType(), "o/a/b"},                // folder rule
        {"c", &engine::TextAsset::StaticType(), "o/resourcesab"},
        {"ui/beep", &engine::AudioClip::StaticType(), "ui/common"},
        {"ui/glow", &engine::Material::StaticType(), "ui/common"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto asset = BxResUnit::LoadAsset(c.name, *c.type);
        ASSERT_TRUE(asset);
        // The cache entry records which bundle answered, so this checks the route and not just
        // that something was found. The folder rule turns "a/b/c" into "o/a/b", and a name without
        // a folder goes to "o/resourcesab".
        EXPECT_EQ(BundleOf(engine::strings::Lower(c.name)), c.bundle);
    }
    // "a/b/c" and "C" end in the same letter but live in different bundles, and their contents
    // must not be mixed up in the cache.
    EXPECT_EQ(BxResUnit::Load<engine::TextAsset>("a/b/c")->text(), "deep text");
    EXPECT_EQ(BxResUnit::Load<engine::TextAsset>("C")->text(), "top text");
    EXPECT_EQ(BxResUnit::Load<GameRules>("rules")->level, 7);
    EXPECT_FLOAT_EQ(BxResUnit::Load<engine::AudioClip>("ui/beep")->length(), 2.0f);
    EXPECT_EQ(BxResUnit::Load<engine::Texture2D>("abc")->pixels[0], 20);
    EXPECT_EQ(log->Count(LogType::Error, ""), 0u);
}

TEST_F(BxResUnitTest, AssetDependenciesOpenWithTheAssetButNotForSprites) {
    // Loading the texture also opens ui/dep1, the bundle it depends on, and marks the entry as
    // checked. A sprite load leaves that mark unset.
    ASSERT_TRUE(BxResUnit::Load<engine::Texture2D>("ui/icon"));
    EXPECT_TRUE(BxResData::CachedBundle.count("ui/dep1"));
    EXPECT_TRUE(BxResData::CachedAsset["ui/icon"].IsCheckBundle);
    ASSERT_TRUE(BxResUnit::Load<engine::Sprite>("moon"));
    EXPECT_FALSE(BxResData::CachedAsset["moon"].IsCheckBundle);
}

TEST_F(BxResUnitTest, CachedAssetOfAnotherTypeIsNone) {
    // The cache holds one object per lower-case name, so "ABC" gives the same texture. A later
    // request for another type fails with an error; it does not go looking for a second asset of
    // that name.
    auto first = BxResUnit::Load<engine::Texture2D>("abc");
    ASSERT_TRUE(first);
    EXPECT_EQ(BxResUnit::Load<engine::Texture2D>("ABC").Get(), first.Get());
    EXPECT_FALSE(BxResUnit::Load<engine::TextAsset>("abc"));
    EXPECT_TRUE(log->Contains(LogType::Error, "asset cache null"));
    // The default type matches any cached asset.
    EXPECT_TRUE(BxResUnit::LoadAsset("abc", engine::ObjectType()));
}

TEST_F(BxResUnitTest, MissingAssetsAnswerNoneWithTheirLogLines) {
    // Two stages of failure. In the first no bundle "o/nothing" exists, so the bundle name follows
    // the log line. In the second "o/a/b" opens but lacks the asset, so both bundle and asset name
    // follow.
    EXPECT_FALSE(BxResUnit::Load<engine::TextAsset>("nothing/here"));
    int at = log->IndexOf("bundle null");
    ASSERT_GE(at, 0);
    EXPECT_EQ(log->Entries()[at + 1].message, "o/nothing");
    log->Clear();
    EXPECT_FALSE(BxResUnit::Load<engine::TextAsset>("a/b/missing"));
    at = log->IndexOf("asset load2 null");
    ASSERT_GE(at, 0);
    EXPECT_EQ(log->Entries()[at + 1].message, "o/a/b");
    EXPECT_EQ(log->Entries()[at + 2].message, "a/b/missing");
}

TEST_F(BxResUnitTest, NamesThatLeaveTheBundleFolderAreRefused) {
    // The folder part of a name goes into the bundle path, as "a/b/c" does with "o/a/b", so ".."
    // could climb out of it. This file lies just above the bundle folder. The names cover both
    // kinds of slash.
    std::ofstream(writable + "/secret.abundle") << "x";
    for (const char* name : {"../../secret", "a/../../x", "..\\..\\x/y"}) {
        SCOPED_TRACE(name);
        log->Clear();
        EXPECT_FALSE(BxResUnit::Load<engine::TextAsset>(name));
        EXPECT_TRUE(log->Contains(LogType::Error, "leaves the bundle folder"));
    }
}

// ---- templates ----

TEST_F(BxResUnitTest, ComponentLoadAnswersTheTemplatesComponentWithoutWakingIt) {
    // Asking for a component type loads the template of that name and answers the component on it.
    // The object belongs to the template and is not a clone, which is why it is not active.
    auto text = BxResUnit::Load<engine::ui::Text>("AlertOkN");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "OK");
    EXPECT_FALSE(text->gameObject()->activeInHierarchy());
    EXPECT_TRUE(BxResData::CachedBundle.count("p/alertokn"));
    EXPECT_TRUE(BxResData::CachedBundle.count("ui/common"));  // template dependency
    // A missing template and a template without the wanted component both answer none.
    EXPECT_FALSE(BxResUnit::Load<engine::ui::Text>("NoSuchTemplate"));
    EXPECT_FALSE(BxResUnit::Load<TestProbe>("AlertOkN"));  // no such component
}

// The first Instantiate of a name caches its clone. Later calls, and Load as well, return that
// same object whatever the case of the name, so nothing wakes a second time.
TEST_F(BxResUnitTest, InstantiateClonesOnceAndWakesDuringTheClone) {
    auto parent = engine::GameObject::Create("Parent");
    parent->transform().set_localPosition({10, 0, 0});
    auto clone = BxResUnit::Instantiate("pfb_Probe", parent);
    ASSERT_TRUE(clone);
    ASSERT_EQ(TestProbe::woke.size(), 1u);  // the inactive child did not wake
    // The values from the data are already in place when Awake runs; set any later, the record
    // would show the defaults, an empty label and 0.
    EXPECT_EQ(TestProbe::woke[0], "from data:42");
    EXPECT_EQ(clone->transform().parent(), &parent->transform());
    EXPECT_FLOAT_EQ(clone->transform().localPosition().x, 5);
    // The template's own x of 5 is kept as the local position, and the parent adds 10.
    EXPECT_FLOAT_EQ(clone->transform().position().x, 15);
    // An unknown component type is an error and an unknown field a warning, but neither stops the
    // clone from being made.
    EXPECT_TRUE(log->Contains(LogType::Error, "unknown component type 'NoSuchType'"));
    EXPECT_TRUE(log->Contains(LogType::Warning, "has no field 'missing'"));
    EXPECT_FALSE(BxResData::CachedBundle.count("p/pfb_probe"));  // released with its template
    EXPECT_EQ(BxResUnit::Instantiate("PFB_PROBE", nullptr).Get(), clone.Get());
    EXPECT_EQ(BxResUnit::Load<engine::GameObject>("pfb_probe").Get(), clone.Get());
    EXPECT_EQ(TestProbe::woke.size(), 1u);
}

TEST_F(BxResUnitTest, InstantiateOfALoadedTemplateAnswersTheTemplate) {
    // The order of calls decides the result. Once the template has been loaded it sits in the
    // cache under this name, and Instantiate answers that object instead of cloning it.
    auto loaded = BxResUnit::Load<engine::GameObject>("AlertOkN");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BxResUnit::Instantiate("AlertOkN", nullptr).Get(), loaded.Get());
}

// Unlike Instantiate, LoadInstance does not hand back an earlier clone: two calls with the same
// name, in different case, give two objects.
TEST_F(BxResUnitTest, LoadInstanceGivesAFreshCloneEveryCall) {
    auto* a = bx::BXResources::LoadInstance("AlertOkN");
    auto* b = bx::BXResources::LoadInstance("alertokn");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->name(), "AlertOkN(Clone)");
    auto* button = a->transform().Find("Button");
    ASSERT_TRUE(button);
    EXPECT_FLOAT_EQ(button->localPosition().z, 3);
    EXPECT_EQ(button->gameObject()->GetComponent<engine::ui::Image>()->spriteName, "btn");
    // A clone of a live clone copies its registered fields.
    a->GetComponent<engine::ui::Text>()->text = "changed";
    auto* c = engine::Instantiate(a);
    EXPECT_EQ(c->GetComponent<engine::ui::Text>()->text, "changed");
    // A missing template fails at the clone step.
    EXPECT_THROW(bx::BXResources::LoadInstance("NoSuchTemplate"), engine::NullReferenceException);
    // The load logs its own error besides the exception from the clone step.
    EXPECT_TRUE(log->Contains(LogType::Error, "asset null"));
}

TEST_F(BxResUnitTest, TheShippedFrameCounterTemplateLoadsFromItsBundle) {
    // Copies the player's own bundles into the test's folder, so this checks the files that ship
    // and not a fixture.
    restest::CopyFolder(std::string(BX_PLAYER_READONLY) + "/AssetBundle", readOnly + "/AssetBundle");
    auto loaded = bx::BXResources::Load<engine::GameObject>("pfb_FpsCounter");
    ASSERT_TRUE(loaded);
    // Finds the way back from a loaded object to the template it belongs to.
    auto* objectTemplate = engine::ObjectTemplate::Of(loaded.Get());
    ASSERT_TRUE(objectTemplate);
    ASSERT_TRUE(objectTemplate->IsData());
    auto* made = objectTemplate->Instantiate();
    // Unknown component types are logged and left out, so a clone alone would prove little. The
    // counter has to be present on it, with a text on the object or below it.
    EXPECT_NE(made->GetComponent<bx::FpsCounter>(), nullptr);
    EXPECT_NE(made->GetComponentInChildren<engine::ui::Text>(), nullptr);
}

// ---- shipped and downloaded files ----

TEST_F(BxResUnitTest, DownloadedBundleWinsAndADamagedOneFallsBack) {
    // Now both folders hold an "o/dll" bundle with different contents, and the text that comes
    // back tells which one was read.
    Download("override");
    auto dll = bx::FileStrategy::LoadDll();
    ASSERT_TRUE(dll);
    EXPECT_EQ(*dll, "DOWNLOADED-ASSEMBLY");

    // Without the reset the assembly would come from the cache and the damaged file would not be
    // touched.
    BxResUnit::Reset();
    std::string downloaded = writable + "/AssetBundle/o/dll.abundle";
    std::filesystem::resize_file(downloaded, std::filesystem::file_size(downloaded) - 3);
    dll = bx::FileStrategy::LoadDll();
    ASSERT_TRUE(dll);
    // The length is given because the text contains a zero byte, where the constructor would
    // otherwise stop: 23 characters and 3 more bytes are 26.
    EXPECT_EQ(*dll, std::string("GAMEPLAY-ASSEMBLY-BYTES\0\1\2", 26));
    EXPECT_TRUE(log->Contains(LogType::Error, "cannot be opened"));
}

TEST_F(BxResUnitTest, UnloadForgetsTheGameplayAssembly) {
    ASSERT_TRUE(bx::FileStrategy::LoadDll());
    EXPECT_TRUE(BxResData::CachedAsset.count("dll/gameplay"));
    // Takes the asset out of the cache under its lower-case key, while the bundle it came from
    // stays open.
    BxResUnit::Unload("dll/GamePlay");
    EXPECT_FALSE(BxResData::CachedAsset.count("dll/gameplay"));
    EXPECT_TRUE(BxResData::CachedBundle.count("o/dll"));
}

// ---- manifest ----

TEST_F(BxResUnitTest, ABrokenManifestLeavesTheRuntimeNotReady) {
    // The fixture has already shipped the basic set; its manifest must be gone before the broken
    // one is put in place.
    std::filesystem::remove_all(readOnly + "/AssetBundle");
    Ship("badmanifest");
    EXPECT_FALSE(BxResUnit::Load<engine::TextAsset>("x"));
    EXPECT_FALSE(BxResUnit::IsReady());
    EXPECT_TRUE(log->Contains(LogType::Error, "resource manifest not loaded: An item with the same key has already been added. Key: x"));
    // The entries read before the duplicate key must not remain: a failed manifest leaves the
    // table empty and its bundle closed.
    EXPECT_TRUE(BxResData::AssetBundleNameDict.empty());
    EXPECT_FALSE(BxResData::CachedBundle.count("resloadmanifest"));
}

TEST_F(BxResUnitTest, NoManifestStillFindsAssetsByFolder) {
    std::filesystem::remove_all(readOnly + "/AssetBundle");
    Ship("override");
    // The folder rule needs no manifest: "dll/gameplay" leads to "o/dll" by its name alone.
    auto dll = bx::FileStrategy::LoadDll();
    ASSERT_TRUE(dll);
    EXPECT_EQ(*dll, "DOWNLOADED-ASSEMBLY");
    EXPECT_FALSE(BxResUnit::IsReady());
    // Tried again once per frame, not on every load.
    size_t tries = log->Count(LogType::Error, "resource manifest not loaded");
    BxResUnit::Load<engine::TextAsset>("dll/gameplay");
    EXPECT_EQ(log->Count(LogType::Error, "resource manifest not loaded"), tries);
    // Update starts a new frame, which allows one more attempt at the manifest; the load after it
    // logs the extra line.
    BxResUnit::Update();
    BxResUnit::Load<engine::TextAsset>("dll/gameplay");
    EXPECT_EQ(log->Count(LogType::Error, "resource manifest not loaded"), tries + 1);
}

TEST_F(BxResUnitTest, UnloadAllRereadsTheManifest) {
    BxResUnit::UnloadAll(true);  // nothing loaded yet: nothing happens
    ASSERT_TRUE(BxResUnit::Load<engine::Texture2D>("abc"));
    EXPECT_TRUE(BxResUnit::IsReady());
    // Closing everything also marks the manifest as not read, so the next load has to read it
    // again before it can find the pack.
    BxResUnit::UnloadAll(false);
    EXPECT_TRUE(BxResData::CachedBundle.empty());
    EXPECT_FALSE(BxResUnit::IsReady());
    ASSERT_TRUE(BxResUnit::Load<engine::Texture2D>("abc"));
    EXPECT_TRUE(BxResUnit::IsReady());
}

// ---- unloading ----

TEST_F(BxResUnitTest, UnloadingWithObjectsKillsTheirHandles) {
    auto icon = BxResUnit::Load<engine::Texture2D>("ui/icon");
    auto glow = BxResUnit::Load<engine::Material>("ui/glow");
    ASSERT_TRUE(icon && glow);
    // With false the bundle closes and the texture lives on. With true, further down, the handle
    // to "abc" dies along with its bundle.
    BxResUnit::UnloadBundle("ui/common", false);
    EXPECT_TRUE(icon);
    EXPECT_FALSE(BxResData::CachedBundle.count("ui/common"));
    auto abc = BxResUnit::Load<engine::Texture2D>("abc");
    BxResUnit::UnloadBundle("texture2d6", true);
    EXPECT_FALSE(abc);
    // The cache entry for "abc" outlives its object. The load finds that entry with a dead handle
    // and answers none; it does not open the bundle again.
    EXPECT_FALSE(BxResUnit::Load<engine::Texture2D>("abc"));
    EXPECT_TRUE(log->Contains(LogType::Error, "asset cache null"));
}

TEST_F(BxResUnitTest, ADeadCachedBundleIsAHandleThatTestsDead) {
    ASSERT_TRUE(BxResUnit::Load<engine::TextAsset>("a/b/c"));
    // The cache holds a weak pointer, which has to be locked to reach the bundle.
    auto bundle = BxResData::CachedBundle["o/a/b"].lock();
    bundle->Unload(true);  // behind the runtime's back
    // The asset entry has to go first. Otherwise the load would stop at the asset cache and not
    // get as far as the dead bundle.
    BxResUnit::Unload("a/b/c");
    EXPECT_FALSE(BxResUnit::Load<engine::TextAsset>("a/b/c"));
    EXPECT_TRUE(log->Contains(LogType::Error, "bundle cache null"));
}

TEST_F(BxResUnitTest, UnloadBundleByFileNameTakesTheNameBetweenFolderAndExtension) {
    ASSERT_TRUE(BxResUnit::Load<engine::Texture2D>("ui/icon"));
    BxResUnit::UnloadBundleByFileName("/AssetBundle/ui/common.abundle");  // folder at position 0
    BxResUnit::UnloadBundleByFileName(writable + "/AssetBundle/ui/common");  // no extension
    EXPECT_TRUE(BxResData::CachedBundle.count("ui/common"));
    // Unlike the true given to UnloadBundle, this one does not kill the loaded objects: the cached
    // texture still answers afterwards.
    BxResUnit::UnloadBundleByFileName(writable + "/AssetBundle/ui/common.abundle", true);
    EXPECT_FALSE(BxResData::CachedBundle.count("ui/common"));
    EXPECT_TRUE(BxResUnit::Load<engine::Texture2D>("ui/icon"));  // objects stayed
}

// ---- scenes ----

TEST_F(BxResUnitTest, SceneDependenciesOpenSixPerFrameInQueueOrder) {
    // Each callback notes the scene and the frame in which it ran, so a single comparison checks
    // both the order and the timing.
    std::vector<std::string> done;
    int frames = 0;
    bx::BXResources::LoadSceneAssetBundleAsyn("World", [&] { done.push_back("World@" + std::to_string(frames)); });
    bx::BXResources::LoadSceneAssetBundleAsyn("Town", [&] { done.push_back("Town@" + std::to_string(frames)); });
    EXPECT_TRUE(bx::BXResources::multiBundleLoaders.front()->IsDone());
    // The limit of ten frames ends the test with a failed comparison if a callback does not come,
    // instead of looping for good.
    while (done.size() < 2 && frames < 10) {
        ++frames;
        bx::BXResources::Update();
    }
    // Town finishes in the same frame as World: what is left of the budget of six goes to the next
    // scene in the queue.
    EXPECT_EQ(done, (std::vector<std::string>{"World@4", "Town@4"}));
    EXPECT_TRUE(BxResData::CachedBundle.count("dep/d00"));
    EXPECT_TRUE(BxResData::CachedAsset.count("s_world"));
    // A scene that has finished still cannot be asked for twice, and a null callback is refused at
    // the call and not when the scene is done.
    EXPECT_THROW(bx::BXResources::LoadSceneAssetBundleAsyn("World", [] {}), engine::ArgumentException);
    EXPECT_THROW(bx::BXResources::LoadSceneAssetBundleAsyn("Lake", nullptr), engine::ArgumentNullException);
    // The scene itself loads by name once its bundle is open.
    engine::SceneManager::LoadSceneImmediate("World");
    auto* root = engine::GameObject::Find("WorldRoot");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetComponent<engine::ui::Text>()->text, "world");
}

TEST_F(BxResUnitTest, AFailingSceneCallbackDoesNotBlockTheQueue) {
    bool town = false;
    // The exception is logged and the scene leaves the queue all the same, so one Update is enough
    // to reach Lake behind it.
    bx::BXResources::LoadSceneAssetBundleAsyn("Town", [] { throw engine::InvalidOperationException("boom"); });
    bx::BXResources::LoadSceneAssetBundleAsyn("Lake", [&] { town = true; });  // no bundle: done at once
    bx::BXResources::Update();
    EXPECT_TRUE(town);
    EXPECT_TRUE(bx::BXResources::multiBundleLoaders.empty());
    EXPECT_TRUE(log->Contains(LogType::Exception, "boom"));
}

TEST_F(BxResUnitTest, BudgetLeftAfterCallbacksIsShared) {
    // Six is the whole budget of a frame. Even a scene with nothing to open has to wait until
    // Update gives a new one.
    BxResData::BundleLoadCount = 6;
    EXPECT_FALSE(BxResUnit::IsAsynEnd("NoScene"));  // over budget: no work this frame
    BxResUnit::Update();
    EXPECT_TRUE(BxResUnit::IsAsynEnd("NoScene"));
}

// ---- asynchronous open ----

struct Host : engine::Component {};

TEST_F(BxResUnitTest, AsynchronousOpenCallsBackWithTheBundle) {
    Download("override");
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    std::shared_ptr<engine::AssetBundle> got;
    bool called = false;
    // The whole file name is the header length when it includes ".abundle".
    std::filesystem::create_directories(writable + "/AssetBundle");
    std::filesystem::copy_file(writable + "/AssetBundle/o/dll.abundle", writable + "/AssetBundle/odll.abundle");
    {
        std::string bytes = engine::FileSystem::ReadFile(writable + "/AssetBundle/odll.abundle");
        // The header has to be as long as the file name. "o/dll.abundle" has 13 characters and
        // "odll.abundle" has 12, so dropping the first byte makes the bundle start where the new
        // name says.
        engine::FileSystem::WriteFileAtomic(writable + "/AssetBundle/odll.abundle", bytes.substr(1));  // 12-byte header
    }
    // The callback writes to locals by reference, so they have to stay alive until the coroutine
    // has finished; the frames below give it time for that.
    host->StartCoroutine(bx::BXResources::LoadAssetBundleAnsyc("odll.abundle", [&](auto b) {
        called = true;
        got = b;
    }));
    Frames(3);
    ASSERT_TRUE(called);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->LoadAsset<engine::TextAsset>("gameplay")->text(), "DOWNLOADED-ASSEMBLY");
    // Opened directly by this test, so it is closed here as well.
    got->Unload(true);

    called = false;
    // A missing file still calls back, with no bundle. `got` holds the earlier one until then, so
    // its being empty afterwards shows that the callback replaced it.
    host->StartCoroutine(bx::BXResources::LoadAssetBundleAnsyc("missing.abundle", [&](auto b) {
        called = true;
        got = b;
    }));
    Frames(3);
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
}

}  // namespace
