// Localized images: the variant search with its fallbacks, and the image
// and button components that show the variants.
#include <gtest/gtest.h>

#include "engine/Template.h"
#include "engine/UI.h"
#include "support/Templates.h"
#include "ui/AppRunFixture.h"
#include "ui/BXButton.h"
#include "ui/ButtonLocalize.h"
#include "ui/ImageLocalize.h"
#include "ui/Lang.h"
#include "ui/LocalizationImageLoader.h"

using bx::LocalizationImageLoader;

namespace {

// The media is in place before the app starts, and the log is cleared after the start, so the
// error counts in the tests hold only what the test's own loads reported.
class LocalizationImageTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        bxtest::ShipMedia(readOnly);
        StartApp();
        log->Clear();
    }
    // Lang keeps its switch in static state. Turning it off here keeps a test that called
    // Translate from changing the variants the next test gets.
    void TearDown() override {
        bx::Lang::set_Enabled(false);
        AppRunFixture::TearDown();
    }
    void Translate(const std::string& code) {
        bx::Lang::set_Enabled(true);
        bx::Lang::set_CurrentLangCode(code);
    }
    // An empty reference gives -1, which no real sprite width equals, so a failed load shows up as
    // a plain mismatch instead of a null access.
    static int Width(const engine::Ref<engine::Sprite>& s) { return s ? s->width : -1; }
    // The loader's failure messages checked below start with "Load ", so this counts failed
    // lookups of every language step together.
    size_t Errors() const { return log->Entries().empty() ? 0 : log->Count(engine::LogType::Error, "Load "); }
};

TEST_F(LocalizationImageTest, VariantsFallBackToEnglishThenToThePlainAsset) {
    EXPECT_EQ(LocalizationImageLoader::GetAssetPath("title", "pt-BR"), "LocalizationSprite/pt-BR/title");
    Translate("fr");
    // There is no French title, so the search logs one error and moves on. The width tells which
    // asset came back: 120 is the English variant, 100 the plain one.
    EXPECT_EQ(Width(LocalizationImageLoader::LoadLocalizationSprite("title")), 120);  // the English variant
    EXPECT_EQ(log->Count(engine::LogType::Error, "Load Localization Sprite failed, fullPath = LocalizationSprite/fr/title"), 1u);
    EXPECT_EQ(Errors(), 1u);
    log->Clear();
    Translate("en");
    EXPECT_EQ(Width(LocalizationImageLoader::LoadLocalizationSprite("title")), 120);
    // With English as the current language the first lookup already hits, so nothing is logged.
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(Width(LocalizationImageLoader::LoadLocalizationSprite("btn_press")), 80);  // no variant: plain
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "Load En Sprite failed, fullPath = LocalizationSprite/en/btn_press"));
    // When even the plain asset is missing, the result is an empty reference, not an exception.
    EXPECT_FALSE(LocalizationImageLoader::LoadLocalizationSprite("nothing"));
}

TEST_F(LocalizationImageTest, WithTranslationOffTheChineseVariantStandsFirst) {
    bx::Lang::set_Enabled(false);
    EXPECT_EQ(Width(LocalizationImageLoader::LoadLocalizationSprite("banner_only_zh")), 90);
    EXPECT_EQ(Errors(), 0u);
    // The search goes from the missing Chinese variant straight to the plain asset: the width is
    // 100, not the 120 of the English variant, and only one failure is logged.
    EXPECT_EQ(Width(LocalizationImageLoader::LoadLocalizationSprite("title")), 100);  // the plain one
    EXPECT_EQ(log->Count(engine::LogType::Error, "Load Zh Sprite failed, fullPath = LocalizationSprite/zh/title"), 1u);
    EXPECT_EQ(Errors(), 1u);
}

TEST_F(LocalizationImageTest, TemplateVariantsAreClonedWhereAsked) {
    Translate("en");
    auto* parent = engine::GameObject::Create("parent");
    parent->transform().set_position({100, 0, 0});
    auto* local = LocalizationImageLoader::LoadLocalizationInstance("pfb_Banner", parent);
    EXPECT_EQ(local->name(), "pfb_Banner_en(Clone)");
    EXPECT_EQ(local->parent(), parent);
    // By default the template's position counts as local, so under a parent at x = 100 the clone
    // stands at x = 105 in the world. With the third argument true, (5, 6, 0) is the world
    // position instead.
    EXPECT_EQ(local->transform().localPosition(), (engine::Vector3{5, 6, 0}));
    auto* world = LocalizationImageLoader::LoadLocalizationInstance("pfb_Banner", parent, true);
    EXPECT_EQ(world->transform().position(), (engine::Vector3{5, 6, 0}));
    auto* top = LocalizationImageLoader::LoadLocalizationInstance("pfb_Banner");
    EXPECT_EQ(top->parent(), nullptr);
    bx::Lang::set_Enabled(false);
    EXPECT_EQ(LocalizationImageLoader::LoadLocalizationInstance("pfb_Banner")->name(), "pfb_Banner(Clone)");
    // Unlike a missing sprite, which comes back empty, a missing template throws.
    EXPECT_THROW(LocalizationImageLoader::LoadLocalizationInstance("pfb_Nothing"), engine::NullReferenceException);
}

// An image object (inactive until its fields are set) with a designed sprite.
engine::GameObject* ImageObject(const char* sprite, engine::Vector2 size, bool scaling) {
    auto* o = engine::GameObject::Create("image");
    o->SetActive(false);
    auto* image = o->AddComponent<engine::ui::Image>();
    // A null name leaves the image without a designed sprite, the case in which there is no scale
    // to derive.
    if (sprite) image->set_sprite(bx::BXResources::Load<engine::Sprite>(sprite));
    engine::RectTransform::Of(o)->set_sizeDelta(size);
    auto* localize = o->AddComponent<bx::ImageLocalize>();
    localize->_pictureName = "title";
    localize->_isScaling = scaling;
    return o;
}

TEST_F(LocalizationImageTest, ImagesShowTheirVariantAtTheDesignedScale) {
    Translate("en");
    auto* scaled = ImageObject("title", {200, 100}, true);  // 100 x 50 shown at 200 x 100
    scaled->SetActive(true);
    auto* image = scaled->GetComponent<engine::ui::Image>();
    EXPECT_EQ(Width(image->overrideSprite()), 120);
    EXPECT_EQ(Width(image->sprite()), 100);  // the designed sprite stays
    // The designed scale is rect over designed sprite: 200 / 100 = 2 and 100 / 50 = 2. Applied to
    // the 120 x 50 variant it gives 240 x 100.
    EXPECT_EQ(image->rectTransform()->rect().size(), (engine::Vector2{240, 100}));
    auto* bare = ImageObject(nullptr, {30, 30}, true);  // no designed sprite
    bare->SetActive(true);
    // Without a designed sprite the variant gets its own size, 120 x 50, and the 30 x 30 rect is
    // dropped.
    EXPECT_EQ(bare->GetComponent<engine::ui::Image>()->rectTransform()->rect().size(), (engine::Vector2{120, 50}));
    auto* fixed = ImageObject("title", {200, 100}, false);
    fixed->SetActive(true);
    // With scaling off the rect keeps its designed size, whatever the size of the variant.
    EXPECT_EQ(fixed->GetComponent<engine::ui::Image>()->rectTransform()->rect().size(), (engine::Vector2{200, 100}));
    // Translation off: the designed sprite is left alone.
    bx::Lang::set_Enabled(false);
    auto* off = ImageObject("title", {200, 100}, true);
    off->SetActive(true);
    // An image without an override reports its plain sprite as overrideSprite, so equality here
    // means that no variant was laid over it.
    EXPECT_FALSE(off->GetComponent<engine::ui::Image>()->overrideSprite() !=
                 off->GetComponent<engine::ui::Image>()->sprite());
}

TEST_F(LocalizationImageTest, ButtonsShowTheVariantsOfTheirSpriteAndStates) {
    Translate("en");
    auto* o = engine::GameObject::Create("button");
    o->SetActive(false);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->set_sprite(bx::BXResources::Load<engine::Sprite>("btn"));
    auto* button = o->AddComponent<bx::BXButton>();
    button->spriteState.highlightedSprite = bx::BXResources::Load<engine::Sprite>("btn_high");
    button->spriteState.pressedSprite = bx::BXResources::Load<engine::Sprite>("btn_press");
    auto* localize = o->AddComponent<bx::ButtonLocalize>();
    // No names were set on the component. On activation it takes them from the sprites already
    // assigned to the image and the button, so those must be in place first.
    o->SetActive(true);
    EXPECT_EQ(localize->_pictureName, "btn");
    EXPECT_EQ(localize->_highLightSpriteName, "btn_high");
    EXPECT_EQ(localize->_pressedSpriteName, "btn_press");
    // The button's variant replaces the image's sprite itself, while ImageLocalize leaves the
    // sprite alone and sets the override.
    EXPECT_EQ(Width(image->sprite()), 84);
    EXPECT_EQ(Width(button->spriteState.highlightedSprite), 86);
    EXPECT_EQ(Width(button->spriteState.pressedSprite), 80);  // no variant: kept
    // A state that had no sprite stays empty.
    EXPECT_FALSE(button->spriteState.disabledSprite);
}

}  // namespace
