/*
 * Checks the blur and outline effects through recorded blits and the count of temporary textures
 * still in use, not through pixels. A blur effect takes a reduced snapshot while its camera
 * renders, and backgrounds then ask it for blurred copies of their own. The order matters: the
 * shader is assigned before the first frame, and a background gets a texture only once a snapshot
 * exists. Many tests end by destroying the camera and expecting the count to fall to zero, which
 * shows that the effect gives back what it took.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/Graphic.h"
#include "engine/Graphics.h"
#include "engine/Layers.h"
#include "support/TestEngine.h"
#include "ui/BlurBg.h"
#include "ui/BlurEffect.h"
#include "ui/DialogBlurBg.h"
#include "ui/DialogBlurEffect.h"
#include "ui/OutlineScript.h"

namespace {

using engine::Graphics::BlitRecord;
using engine::TemporaryTextures::OutstandingCount;

std::shared_ptr<engine::Shader> MakeShader(const char* name) {
    auto s = std::make_shared<engine::Shader>();
    s->set_name(name);
    return s;
}

// A camera over the whole 1334 x 750 screen.
class CameraEffectsTest : public bxtest::EngineFixture {
protected:
    // Pass false for active when a component must have its fields filled in before it is enabled;
    // the caller then activates the object itself.
    engine::Camera* MakeCamera(const char* name, bool active = true) {
        auto* o = engine::GameObject::Create(name);
        o->SetActive(active);
        return o->AddComponent<engine::Camera>();
    }
    engine::ui::RawImage* MakeImage(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<engine::ui::RawImage>();
    }
    const std::deque<BlitRecord>& Blits() const { return engine::Graphics::Blits(); }
    std::shared_ptr<engine::Shader> blur = MakeShader("Hidden/Effects/GaussianBlur");
};

// ---- [SECTION] snapshots and backgrounds ------------------------------------------

TEST_F(CameraEffectsTest, SnapshotsAtAQuarterSizeInTheFirstFrameThenEveryTenSeconds) {
    auto* cam = MakeCamera("BlurCamera");
    auto* effect = cam->gameObject()->AddComponent<bx::BlurEffect>();
    effect->CurShader = blur;
    Frames(1);
    ASSERT_TRUE(effect->CurBuffer());
    // 1334 / 4 = 333.5 and 750 / 4 = 187.5, both rounded down.
    EXPECT_EQ(effect->CurBuffer()->width, 333);
    EXPECT_EQ(effect->CurBuffer()->height, 187);
    EXPECT_FALSE(cam->enabled());  // one snapshot per enabling
    // A snapshot frame makes two blits: the reduction into the buffer, then the picture passed on
    // to the camera's output.
    ASSERT_EQ(Blits().size(), 2u);
    const auto& down = Blits()[0];
    EXPECT_EQ(down.sourceWidth, 1334);
    EXPECT_EQ(down.destinationId, effect->CurBuffer()->GetInstanceID());
    EXPECT_EQ(down.pass, 0);
    EXPECT_FLOAT_EQ(down.state->GetFloat("_DownSampleValue"), 0.75f);
    EXPECT_EQ(Blits()[1].material, "");  // the picture itself goes on unchanged
    EXPECT_EQ(Blits()[1].destinationId, 0);
    EXPECT_EQ(OutstandingCount(), 1);

    // 590 frames are 9.83 s and 20 more make 10.17 s, so the refresh falls inside the second run.
    Frames(590, 1.0f / 60);  // not yet ten seconds
    EXPECT_EQ(engine::Graphics::BlitCount(), 2u);
    Frames(20, 1.0f / 60);
    EXPECT_EQ(engine::Graphics::BlitCount(), 4u);  // the second snapshot
    EXPECT_EQ(OutstandingCount(), 1);               // the first one released
    // Destroying the camera object takes the effect with it, and that must return the last
    // snapshot.
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(OutstandingCount(), 0);
}

TEST_F(CameraEffectsTest, ABackgroundIsBlurredInPassOneThenTwoPerIteration) {
    auto* cam = MakeCamera("BlurCamera");
    auto* effect = cam->gameObject()->AddComponent<bx::BlurEffect>();
    effect->CurShader = blur;
    EXPECT_EQ(effect->GetBufferAsBg(), nullptr);  // no snapshot yet
    Frames(1);
    // Drops the two snapshot blits, so that the records below belong to the background alone.
    engine::Graphics::ClearBlits();
    auto* bg = effect->GetBufferAsBg();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->width, 333);
    struct Step {
        int pass;
        float offset;
    };
    std::vector<Step> steps;
    // A blit without a material state is stored with offset -1, which tells the plain copy from
    // the blur passes.
    for (auto& b : Blits()) steps.push_back({b.pass, b.state ? b.state->GetFloat("_DownSampleValue") : -1});
    // One copy plus two passes for each of two iterations makes 5.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].pass, -1);  // the copy of the snapshot
    EXPECT_EQ(steps[0].offset, -1);
    for (size_t i = 1; i < 5; ++i) {
        // Odd steps use pass 1 and even steps pass 2. The offset grows by 1 with each iteration:
        // steps 1 and 2 use 0.75, steps 3 and 4 use 1.75.
        EXPECT_EQ(steps[i].pass, i % 2 ? 1 : 2) << i;
        EXPECT_FLOAT_EQ(steps[i].offset, i < 3 ? 0.75f : 1.75f) << i;
    }
    // The last pass must write into the returned texture, or the caller would show an unfinished
    // blur.
    EXPECT_EQ(Blits().back().destinationId, bg->GetInstanceID());
    EXPECT_EQ(OutstandingCount(), 2);  // the snapshot and the background
    // Without iterations the background is a plain copy.
    effect->BlurIterations = 0;
    engine::Graphics::ClearBlits();
    effect->GetBufferAsBg();
    EXPECT_EQ(Blits().size(), 1u);
    EXPECT_EQ(OutstandingCount(), 2);  // the earlier background was released by this call
    // Gives back the background only; the one texture left is the snapshot.
    effect->ClearUsedBuffer();
    EXPECT_EQ(OutstandingCount(), 1);
}

TEST_F(CameraEffectsTest, WithoutAShaderThePicturePassesThrough) {
    auto* cam = MakeCamera("BlurCamera");
    auto* effect = cam->gameObject()->AddComponent<bx::BlurEffect>();
    Frames(1);
    EXPECT_EQ(effect->CurBuffer(), nullptr);
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0].material, "");
    // The camera is switched off only after a snapshot, and none was taken here.
    EXPECT_TRUE(cam->enabled());
}

TEST_F(CameraEffectsTest, WithoutImageEffectsTheEffectsSwitchThemselvesOff) {
    // Set before the components exist, so they meet the missing support when they first check for
    // it.
    engine::SystemInfo::OverrideSupportsImageEffects(false);
    auto* cam = MakeCamera("BlurCamera");
    auto* effect = cam->gameObject()->AddComponent<bx::BlurEffect>();
    effect->CurShader = blur;
    auto* outlined = MakeCamera("Outlined", false);
    auto* outline = outlined->gameObject()->AddComponent<bx::OutlineScript>();
    // Both effects are given their shaders, so a missing shader cannot be what switches them off.
    outline->Shader1 = MakeShader("Outline");
    outline->Shader2 = MakeShader("Flat");
    outlined->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_FALSE(effect->enabled());
    EXPECT_FALSE(outline->enabled());
    EXPECT_EQ(effect->GetBufferAsBg(), nullptr);
    EXPECT_EQ(OutstandingCount(), 0);
}

TEST_F(CameraEffectsTest, EachBlurBackgroundKeepsItsOwnTexture) {
    auto* cam = MakeCamera("BlurCamera");
    auto* effect = cam->gameObject()->AddComponent<bx::BlurEffect>();
    effect->CurShader = blur;
    // The background sits on its own inactive object, so it asks for no texture until
    // SetVisible(true). Its image is on a separate object and can be inspected while the
    // background is hidden.
    auto makeBg = [&](const char* name) {
        auto* image = MakeImage(name);
        auto* o = engine::GameObject::Create(std::string(name) + "Bg");
        o->SetActive(false);
        auto* bg = o->AddComponent<bx::BlurBg>();
        bg->_blurEffect = effect;
        bg->_bgRawImage = image;
        return std::make_pair(bg, image);
    };
    auto [first, firstImage] = makeBg("First");
    first->SetVisible(true);  // before the first snapshot: nothing to show
    EXPECT_FALSE(firstImage->texture());
    Frames(1);
    // Hiding and showing again makes the background ask once more, now that the frame has produced
    // a snapshot.
    first->SetVisible(false);
    first->SetVisible(true);
    ASSERT_TRUE(firstImage->texture());
    auto* shown = firstImage->texture().Get();
    auto [second, secondImage] = makeBg("Second");
    second->SetVisible(true);
    ASSERT_TRUE(secondImage->texture());
    EXPECT_NE(secondImage->texture().Get(), shown);
    EXPECT_EQ(firstImage->texture().Get(), shown);  // not released by the second background
    // One snapshot and one texture for each of the two backgrounds.
    EXPECT_EQ(OutstandingCount(), 3);
    second->SetVisible(false);
    EXPECT_EQ(OutstandingCount(), 2);
    EXPECT_FALSE(secondImage->texture());
    // Thirty frames outlast the pool's clean-up, which the pool test below sees finished within
    // 20, so a texture wrongly handed back would be gone by now.
    Frames(30);  // the pool does not take the first background back
    EXPECT_EQ(firstImage->texture().Get(), shown);
    // The first background is still showing, yet its texture is returned too: the effect keeps
    // track of what it hands out.
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(OutstandingCount(), 0);
}

TEST_F(CameraEffectsTest, DialogBackgroundsSnapshotOnceAndKeepTheirTexturesUntilDestroyed) {
    auto* cam = MakeCamera("DialogCamera");
    auto* effect = cam->gameObject()->AddComponent<bx::DialogBlurEffect>();
    effect->CurShader = blur;
    effect->_blurCamera = cam;
    // The camera starts disabled, so no blit happens until a dialog asks for a snapshot.
    cam->set_enabled(false);
    Frames(1);
    EXPECT_EQ(engine::Graphics::BlitCount(), 0u);
    auto makeDialog = [&](const char* name) {
        auto* image = MakeImage(name);
        // The image starts disabled, so finding it enabled later proves that the background
        // switched it on once its texture was ready.
        image->set_enabled(false);
        auto* bg = engine::GameObject::Create(std::string(name) + "Bg")->AddComponent<bx::DialogBlurBg>();
        bg->_blurEffect = effect;
        bg->_bgRawImage = image;
        return std::make_pair(bg, image);
    };
    auto [first, firstImage] = makeDialog("First");
    Frames(1);  // start, the snapshot at the end of the frame, then the background
    ASSERT_TRUE(effect->CurBuffer());
    // Dialog snapshots are half size: 1334 / 2 = 667 and 750 / 2 = 375.
    EXPECT_EQ(effect->CurBuffer()->width, 667);
    EXPECT_EQ(effect->CurBuffer()->height, 375);
    EXPECT_TRUE(firstImage->enabled());
    ASSERT_TRUE(firstImage->texture());
    auto* shown = firstImage->texture().Get();
    EXPECT_FALSE(cam->enabled());
    first->SetVisible(false);
    first->SetVisible(true);
    EXPECT_EQ(firstImage->texture().Get(), shown);  // enabling again changes nothing
    auto [second, secondImage] = makeDialog("Second");
    Frames(1);
    ASSERT_TRUE(secondImage->texture());
    EXPECT_EQ(firstImage->texture().Get(), shown);  // still the first dialog's own
    // The current snapshot and two dialog textures. The second dialog's snapshot replaced the
    // first one and did not add to the count.
    EXPECT_EQ(OutstandingCount(), 3);
    // Hiding a dialog kept its texture, so destroying it is what gives the texture back.
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(OutstandingCount(), 2);
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(OutstandingCount(), 0);
}

TEST_F(CameraEffectsTest, TheTemporaryPoolReusesAndForgetsWhatIsGivenBack) {
    auto* a = engine::RenderTexture::GetTemporary(64, 32);
    EXPECT_EQ(a->format, engine::RenderTextureFormat::ARGB32);
    engine::RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(OutstandingCount(), 0);
    EXPECT_EQ(engine::RenderTexture::GetTemporary(64, 32), a);  // the same size comes back
    // The first texture is in use again, so a request of the same size must get a different one.
    auto* b = engine::RenderTexture::GetTemporary(64, 32);
    EXPECT_NE(b, a);
    engine::RenderTexture::ReleaseTemporary(b);
    engine::RenderTexture::ReleaseTemporary(b);  // twice: refused and logged
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "is not a temporary texture in use"));
    // Only the first texture counts as in use; the refused second release must not lower the count
    // again.
    EXPECT_EQ(OutstandingCount(), 1);
    // The Ref turns false once its object is destroyed, so the check below does not have to touch
    // the raw pointer.
    engine::Ref<engine::RenderTexture> released(b);
    Frames(20);
    EXPECT_FALSE(released);  // not taken again: destroyed
    EXPECT_EQ(engine::TemporaryTextures::PooledCount(), 0);
    EXPECT_THROW(engine::RenderTexture::GetTemporary(0, 10), engine::ArgumentException);
    // Returns the texture fetched again above, so the test leaves none in use.
    engine::RenderTexture::ReleaseTemporary(a);
}

// ---- [SECTION] outlines -----------------------------------------------------------------

TEST_F(CameraEffectsTest, OutlinesComposeTheLayersPictureOverTheCamerasOwn) {
    engine::LayerMask::SetLayerName(9, "Outlined");
    // Inactive at first, because activation builds the additional camera from the fields set
    // below.
    auto* cam = MakeCamera("Main", false);
    // The inset rect and the unusual field of view show what the additional camera takes over: it
    // copies the angle of 35 but uses the full rect, since it draws into a texture of its own.
    cam->rect = engine::Rect(0.1f, 0, 0.8f, 1);
    cam->fieldOfView = 35;
    auto* outline = cam->gameObject()->AddComponent<bx::OutlineScript>();
    auto composer = MakeShader("Outline/Compose");
    auto flat = MakeShader("Outline/Flat");
    outline->Shader1 = composer;
    outline->Shader2 = flat;
    outline->LayerName = "Outlined";
    outline->OutlineWidth = 3;
    cam->gameObject()->SetActive(true);

    // Read before any frame has run, so the additional camera must already exist after activation.
    auto* extra = outline->_additionalCamera.Get();
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->gameObject()->name(), "Camera");
    EXPECT_EQ(extra->gameObject()->parent(), cam->gameObject());
    // It stays disabled so that it renders only when the outline script asks, which gives the
    // single render counted below.
    EXPECT_FALSE(extra->enabled());
    EXPECT_FLOAT_EQ(extra->fieldOfView, 35);
    EXPECT_EQ(extra->rect, engine::Rect(0, 0, 1, 1));
    EXPECT_EQ(extra->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(extra->backgroundColor, engine::Color::black());
    EXPECT_EQ(extra->cullingMask, 1 << 9);

    Frames(1);
    ASSERT_TRUE(outline->renderTexture());
    // The texture matches the camera's viewport, which is 0.8 of the screen width here, and not
    // the whole screen.
    EXPECT_EQ(outline->renderTexture()->width, cam->pixelWidth());
    EXPECT_EQ(extra->targetTexture.Get(), outline->renderTexture());
    EXPECT_EQ(extra->renderCount(), 1);
    EXPECT_EQ(extra->lastReplacementShader(), flat.get());
    EXPECT_EQ(extra->lastReplacementTag(), "");
    auto* m = outline->outlineMaterial();
    // The composing blit has one source, the layer's picture, so the camera's own picture has to
    // reach the shader as a material texture.
    EXPECT_EQ(m->GetTexture("_SceneTex").Get(), cam->renderedImage());
    EXPECT_EQ(m->GetColor("_Color"), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(m->GetInt("_Width"), 3);
    EXPECT_FLOAT_EQ(m->GetFloat("_Gradient"), 1);
    ASSERT_FALSE(Blits().empty());
    const auto& compose = Blits().back();
    EXPECT_EQ(compose.sourceId, outline->renderTexture()->GetInstanceID());
    EXPECT_EQ(compose.destinationId, 0);
    EXPECT_EQ(compose.pass, -1);
    EXPECT_EQ(compose.material, m->name());

    // The render texture keeps its first size.
    int width = outline->renderTexture()->width;
    engine::Screen::SetResolution(800, 600);
    Frames(1);
    EXPECT_EQ(outline->renderTexture()->width, width);
    EXPECT_EQ(OutstandingCount(), 1);
    // A layer name of no layer leaves only bit 31 in the mask.
    outline->LayerName = "NoSuchLayer";
    // The mask is worked out on enabling, so the new layer name takes effect only after switching
    // off and on. The same additional camera is reused.
    outline->set_enabled(false);
    outline->set_enabled(true);
    // Bit 31 is the sign bit of an int, so the shift is done on an unsigned 1 and then cast.
    EXPECT_EQ(extra->cullingMask, static_cast<int>(1u << 31));
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(OutstandingCount(), 0);
}

}  // namespace
