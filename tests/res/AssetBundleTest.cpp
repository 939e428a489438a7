// The engine's bundle container: damaged files, types under one name, unloading.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/AssetBundle.h"
#include "engine/FileSystem.h"
#include "engine/Mesh.h"
#include "engine/Template.h"
#include "support/TestEngine.h"

namespace {

using engine::AssetBundle;
using engine::BundleWriter;

// One RGBA pixel as JSON: width 1 times height 1 times four channels gives the four numbers. `red`
// comes first, so a test can recognise the texture by pixels[0].
std::string TexturePayload(int red) {
    return "{\"width\": 1, \"height\": 1, \"pixels\": [" + std::to_string(red) + ", 0, 0, 255]}";
}

// Order matters here. "Hero" and "hero" differ by case alone and hold different types; the texture
// is added first, so a load with the default type finds it, and the text asset with its reference
// becomes entries()[1].
BundleWriter Sample() {
    BundleWriter w;
    w.Add("Hero", "Texture2D", TexturePayload(7));
    w.Add("hero", "TextAsset", "hero text", {"ui/common"});
    w.Add("rules", "ScriptableObject", "{\"a\": 1}");
    w.Add("tpl", "GameObject", "{\"name\": \"tpl\", \"components\": [{\"type\": \"Text\", \"fields\": {\"text\": \"t\"}}]}");
    return w;
}

class AssetBundleTest : public bxtest::EngineFixture {
protected:
    void TearDown() override {
        // A bundle left open would still be listed in the next test, and the unload test expects
        // that list to be empty at its end.
        for (auto& b : AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        EngineFixture::TearDown();
    }
};

TEST_F(AssetBundleTest, OpensAtTheOffsetAndMatchesTypes) {
    std::string path = writable + "/p/x.abundle";
    // The prefix "p/x.abundle!" is exactly 12 characters, equal to the offset. The bundle proper
    // begins right after it, and the reader has to be given the same offset.
    Sample().Write(path, 12, "p/x.abundle!");
    EXPECT_EQ(engine::FileSystem::ReadFile(path).substr(0, 12), "p/x.abundle!");
    auto bundle = AssetBundle::LoadFromFile(path, 12);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(AssetBundle::LastOpenError(), "");
    // Several types under one name; the default type takes the first.
    EXPECT_EQ(bundle->LoadAsset<engine::Texture2D>("HERO")->pixels[0], 7);
    // Asking for a type skips an earlier entry with the same name: the texture comes first, yet
    // the text asset answers.
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("hero")->text(), "hero text");
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Texture2D>(bundle->LoadAsset("hero", engine::ObjectType())));
    // The name exists twice, but neither entry is a sprite, so the answer is none and not the
    // nearest match.
    EXPECT_FALSE(bundle->LoadAsset<engine::Sprite>("hero"));
    EXPECT_EQ(bundle->entries()[1].references, std::vector<std::string>{"ui/common"});
    // The same object on every load.
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("hero"), bundle->LoadAsset<engine::TextAsset>("hero"));
    auto tpl = bundle->LoadAsset<engine::ObjectTemplate>("tpl");
    ASSERT_TRUE(tpl);
    EXPECT_TRUE(tpl->prototype());
    // At offset 0 the reader meets the prefix text where the bundle should start, so the same file
    // does not open.
    EXPECT_FALSE(AssetBundle::LoadFromFile(path, 0));
}

// Two bundles are built from the same sample and differ in the flag given to Unload: false for a,
// true for b. Engine handles watch the assets from outside, since they can be tested after their
// object has died.
TEST_F(AssetBundleTest, UnloadWithObjectsKillsThemAndWithoutKeepsThem) {
    auto a = AssetBundle::LoadFromMemory(Sample().Build(), 0, "a");
    auto b = AssetBundle::LoadFromMemory(Sample().Build(), 0, "b");
    engine::Ref<engine::TextAsset> fromA(a->LoadAsset<engine::TextAsset>("hero"));
    auto tpl = b->LoadAsset<engine::ObjectTemplate>("tpl");
    engine::Ref<engine::TextAsset> fromB(b->LoadAsset<engine::TextAsset>("hero"));
    engine::Ref<engine::GameObject> prototype(tpl->prototype());
    // The test's own shared pointer goes before the unload, so what is seen of the prototype
    // afterwards is not due to the test holding its template.
    tpl.reset();
    engine::Ref<AssetBundle> handleA(a), handleB(b);
    a->Unload(false);
    b->Unload(true);
    a.reset();
    b.reset();
    EXPECT_FALSE(handleA);
    EXPECT_FALSE(handleB);
    EXPECT_TRUE(fromA);
    EXPECT_EQ(fromA->text(), "hero text");
    EXPECT_FALSE(fromB);
    EXPECT_FALSE(prototype);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Overwrites four bytes in place, lowest byte first: 0x01020304 is stored as 04 03 02 01. The
// string must already reach at + 4; nothing is appended.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

TEST_F(AssetBundleTest, DamagedFilesAnswerNoneAndSayWhy) {
    const std::string good = Sample().Build();
    // `make` builds the damaged bytes when its case runs, from a fresh copy of `good`, so damage
    // does not add up across cases. `why` is a fragment that the open error has to contain, which
    // tells one refusal from another.
    struct Case {
        const char* name;
        std::function<std::string()> make;
        const char* why;
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "shorter than its header"},
        {"magic", [&] { auto s = good; s[0] = 'X'; return s; }, "bad magic"},
        {"version", [&] { auto s = good; Put32(s, 4, 9); return s; }, "unknown version"},
        {"flags", [&] { auto s = good; Put32(s, 8, 6); return s; }, "unknown flags"},
        {"toc past end", [&] { auto s = good; Put32(s, 16, 0x7fffffff); return s; }, "past the end"},
        {"toc crc", [&] { auto s = good; s[30] ^= 1; return s; }, "checksum"},
        {"cut", [&] { return good.substr(0, good.size() - 5); }, "lies past the end"},
        {"huge count", [&] { auto s = good; Put32(s, 12, 0xffffffff); return s; }, "count"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the "cannot be opened" line of an earlier case would satisfy the check
        // for this one.
        log->Clear();
        EXPECT_FALSE(AssetBundle::LoadFromMemory(c.make(), 0, c.name));
        EXPECT_NE(AssetBundle::LastOpenError().find(c.why), std::string::npos) << AssetBundle::LastOpenError();
        EXPECT_TRUE(log->Contains(engine::LogType::Error, "cannot be opened"));
    }
    EXPECT_FALSE(AssetBundle::LoadFromFile(writable + "/none.abundle", 3));
    // The offset lies ten bytes beyond the data. An unsigned size minus offset would wrap to a
    // huge length here, so this case pins that such an offset is refused.
    EXPECT_FALSE(AssetBundle::LoadFromMemory(good, good.size() + 10, "offset past end"));
}

// Damage inside an entry does not stop the bundle from opening. It shows when that entry is
// loaded, which then answers none.
TEST_F(AssetBundleTest, ADamagedPayloadOrTemplateLoadsAsNone) {
    BundleWriter w;
    // A 2 by 2 texture takes 2 * 2 * 4 = 16 numbers; one is given.
    w.Add("t", "Texture2D", "{\"width\": 2, \"height\": 2, \"pixels\": [1]}");
    w.Add("deep", "GameObject", std::string(100, '[') + std::string(100, ']'));
    w.Add("unknown", "NoSuchType", "x");
    std::string bytes = w.Build();
    auto bundle = AssetBundle::LoadFromMemory(bytes, 0, "w");
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadAsset<engine::Texture2D>("t"));
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "pixels do not match"));
    EXPECT_FALSE(bundle->LoadAsset<engine::ObjectTemplate>("deep"));
    // Even the default type, which accepts any kind of asset, gets nothing for an entry whose type
    // name is not registered.
    EXPECT_FALSE(bundle->LoadAsset("unknown", engine::ObjectType()));
    // A flipped payload byte fails its checksum.
    BundleWriter v;
    v.Add("x", "TextAsset", "payload");
    std::string flipped = v.Build();
    // With a single entry the last byte of the file belongs to its payload. The bundle therefore
    // still opens, and the flip is noticed at the load.
    flipped.back() ^= 1;
    auto damaged = AssetBundle::LoadFromMemory(flipped, 0, "v");
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->LoadAsset<engine::TextAsset>("x"));
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "is damaged"));
}

// Meshes load from bundles as the one mesh class the map's border meshes use
// too; a damaged one (an index past its vertices, a cut triple) loads as none.
TEST_F(AssetBundleTest, MeshesLoadAsTheOneMeshClassAndDamagedOnesAsNone) {
    BundleWriter w;
    // Vertices are flat x, y, z triples and uv flat pairs: 12 numbers make four vertices, and 8
    // numbers make four uv pairs. The six indices form two triangles that share the corners 0 and
    // 2.
    w.Add("quad", "Mesh", R"({"vertices": [0,0,0, 1,0,0, 1,1,0, 0,1,0], "uv": [0,0, 1,0, 1,1, 0,1],
                             "triangles": [0,1,2, 2,3,0]})");
    // Three vertices allow the indices 0 to 2, so 7 points past them.
    w.Add("badindex", "Mesh", R"({"vertices": [0,0,0, 1,0,0, 1,1,0], "triangles": [0,1,7]})");
    // Five numbers are one whole triple and two left over.
    w.Add("cut", "Mesh", R"({"vertices": [0,0,0, 1,0], "triangles": []})");
    std::string bytes = w.Build();
    auto bundle = AssetBundle::LoadFromMemory(bytes, 0, "m");
    ASSERT_TRUE(bundle);
    std::shared_ptr<engine::Mesh> quad = bundle->LoadAsset<engine::Mesh>("quad");
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->name(), "quad");
    EXPECT_EQ(quad->vertexCount(), 4);
    EXPECT_EQ(quad->uv()[2], (engine::Vector2{1, 1}));
    EXPECT_EQ(quad->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // Shown by a filter, then released with its bundle.
    auto* holder = engine::GameObject::Create("holder");
    holder->AddComponent<engine::MeshFilter>()->set_sharedMesh(quad);
    EXPECT_FALSE(bundle->LoadAsset<engine::Mesh>("badindex"));
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "out of bounds vertices"));
    EXPECT_FALSE(bundle->LoadAsset<engine::Mesh>("cut"));
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "x, y, z triples"));
    // The mesh is still shown by the filter and held by `quad` when its bundle goes. Destroying
    // the holder and dropping the pointer afterwards checks that this order of release works.
    bundle->Unload(true);
    engine::Object::DestroyImmediate(holder);
    quad.reset();
}

TEST_F(AssetBundleTest, TemplatesNestedTooDeeplyAreRefused) {
    std::string deep = "{\"name\": \"leaf\"}";
    // Each turn wraps the text so far as the one child of a new object, so 70 turns put the leaf
    // 71 objects deep.
    for (int i = 0; i < 70; ++i) deep = "{\"name\": \"n\", \"children\": [" + deep + "]}";
    EXPECT_THROW(engine::ObjectTemplate::FromJson("deep", deep), engine::FormatException);
    // In turn: a root that is no object, a name that is no string, a position with two numbers, a
    // component without a type, and text that is not JSON. FromJson throws for them, while a load
    // through a bundle answers none.
    for (const char* bad : {"[]", "{\"name\": 3}", "{\"name\": \"a\", \"position\": [1, 2]}",
                            "{\"name\": \"a\", \"components\": [{\"fields\": {}}]}", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(engine::ObjectTemplate::FromJson("bad", bad), engine::FormatException);
    }
}

}  // namespace
