// Audio sources, renderers with materials, the texture kinds.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

class RecordsTest : public bxtest::EngineFixture {};

// Makes a silent clip whose length follows from its sample count: at a frequency of 10, one second
// is 10 samples. The cast cuts off fractions, so 0.25 s would give 2 samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->set_name(name);
    clip->frequency = 10;
    clip->samples.assign(static_cast<size_t>(seconds * 10), 0.0f);
    return clip;
}

TEST_F(RecordsTest, AudioSourcesPlayTheirClipsOnTheClockAndLogWhatHappened) {
    auto clip = Clip("beep", 1);
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->Play();  // no clip: nothing
    EXPECT_FALSE(source->isPlaying());
    source->set_clip(Ref<AudioClip>(clip));
    source->set_volume(1.5f);
    EXPECT_FLOAT_EQ(source->volume(), 1);  // clamped
    source->set_pitch(2);
    source->Play();
    // Three frames of 0.1 s at pitch 2 advance the clip by 0.6 s.
    Frames(3, 0.1f);
    EXPECT_NEAR(source->time(), 0.6f, 1e-4f);  // pitch 2: twice as fast
    source->Pause();
    Frames(3, 0.1f);
    EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
    source->Play();  // from where it paused
    // Resuming at 0.6 s, another 0.6 s would reach 1.2 s, past the end of the clip, so playback
    // ends by itself.
    Frames(3, 0.1f);
    EXPECT_FALSE(source->isPlaying());  // ended at 1 s
    source->loop = true;
    source->Play();
    // Played again from the start, 6 x 0.1 s x 2 makes 1.2 s; looping wraps that to 0.2 s instead
    // of ending.
    Frames(6, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    source->Stop();
    std::vector<AudioEvent::Kind> kinds;
    for (auto& e : source->log()) kinds.push_back(e.kind);
    using K = AudioEvent::Kind;
    // The Play without a clip left no entry, resuming after a pause counts as an ordinary Play,
    // and the wrap of the loop adds no End.
    EXPECT_EQ(kinds, (std::vector<K>{K::Play, K::Pause, K::Play, K::End, K::Play, K::Stop}));
    EXPECT_EQ(source->log().front().clip, "beep");
    EXPECT_FLOAT_EQ(source->log().front().pitch, 2);
    // A second listener is a scene fault.
    GameObject::Create("ears")->AddComponent<AudioListener>();
    GameObject::Create("more ears")->AddComponent<AudioListener>();
    // No frame has run since the listeners were added, so the warning comes from adding the second
    // one.
    EXPECT_TRUE(log->Contains(LogType::Warning, "There are 2 audio listeners in the scene."));
}

TEST_F(RecordsTest, RenderersMakeTheirOwnMaterialInstancesOnDemand) {
    Shader shader;
    shader.set_name("Standard");
    shader.properties = {{"_Color", "Color"}, {"_SrcBlend", "Float"}};
    auto shared = std::make_shared<Material>(shader);
    shared->set_name("skin");
    EXPECT_TRUE(shared->HasProperty("_SrcBlend"));
    EXPECT_FALSE(shared->HasProperty("_DstBlend"));
    shared->SetInt("_DstBlend", 10);  // kept, but does not declare it
    EXPECT_FALSE(shared->HasProperty("_DstBlend"));
    EXPECT_EQ(shared->GetInt("_DstBlend"), 10);
    shared->set_color({1, 0, 0, 1});
    auto* renderer = GameObject::Create("model")->AddComponent<MeshRenderer>();
    renderer->set_sharedMaterials({Ref<Material>(shared)});
    EXPECT_EQ(renderer->sharedMaterial().Get(), shared.get());
    // Asking for materials() replaces the shared material with a copy private to this renderer, so
    // the edits below must not show up in shared.
    auto own = renderer->materials();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NE(own[0].Get(), shared.get());
    EXPECT_EQ(own[0]->name(), "skin (Instance)");
    own[0]->EnableKeyword("_ALPHABLEND_ON");
    own[0]->set_renderQueue(3000);
    own[0]->set_color({0, 1, 0, 0.5f});
    EXPECT_FALSE(shared->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(renderer->materials()[0].Get(), own[0].Get());  // made once
    EXPECT_EQ(renderer->sharedMaterial().Get(), own[0].Get());  // shown from then on
    // Still the value from before the copy's queue was set to 3000.
    EXPECT_EQ(shared->renderQueue(), -1);
}

TEST(AssetKinds, TexturesShareABaseType) {
    EXPECT_TRUE(Texture2D::StaticType().IsA(Texture::StaticType()));
    EXPECT_TRUE(RenderTexture::StaticType().IsA(Texture::StaticType()));
    std::string error;
    // Create builds the asset from JSON; on failure it returns null.
    auto sprite = Sprite::StaticType().Create("s", R"({"width": 10, "height": 20, "pixelsPerUnit": 50, "border": [1, 2, 3, 4]})", &error);
    ASSERT_TRUE(sprite) << error;
    // The cast holds because the asset was created through Sprite's own type.
    auto* s = static_cast<Sprite*>(sprite.get());
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 50);
    EXPECT_EQ(s->border, (Vector4{1, 2, 3, 4}));
    // Zero pixels per unit is refused outright instead of producing a sprite.
    EXPECT_FALSE(Sprite::StaticType().Create("s", R"({"pixelsPerUnit": 0})", &error));
    auto material = Material::StaticType().Create("m", R"({"properties": {"_Color": "#ff0000", "_SrcBlend": 5}, "keywords": ["K"]})", &error);
    ASSERT_TRUE(material) << error;
    auto* m = static_cast<Material*>(material.get());
    EXPECT_EQ(m->color(), Color::red());
    EXPECT_EQ(m->GetInt("_SrcBlend"), 5);
    // A property listed in the JSON counts as declared, unlike one merely set through SetInt in
    // the renderer test.
    EXPECT_TRUE(m->HasProperty("_SrcBlend"));
    EXPECT_TRUE(m->IsKeywordEnabled("K"));
}

}  // namespace
