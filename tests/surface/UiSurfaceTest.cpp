// Translation, alerts and hints from C# (csharp/SurfaceTests/Ui.cs).
#include "SurfaceFixture.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

namespace {

// Runs the C# steps for texts, alerts and hints and compares what they gathered with the native
// classes or fixed strings. A later step reads what an earlier one set up, so the order of the
// calls matters.
class UiSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    UiSurfaceTest() : SurfaceFixture("SurfaceUiTests") {}
};

TEST_F(UiSurfaceTest, TranslationOffPassesTextsAndFillsRecords) {
    bx::Lang::set_Enabled(false);
    Run("Texts", "Translation");
    EXPECT_EQ(Text("Texts", "Code"), bx::Lang::CurrentLangCode());
    // The native translation supplies the expected text, so both sides must treat the argument
    // suffix alike, even when it is empty.
    for (std::string text : {"get {0} {1}_args{3,gold}", "plain", "a_args{}"})
        EXPECT_EQ(Text("Texts", "FromDb", {text}), bx::Lang::TranslateFromDb(text)) << text;
}

TEST_F(UiSurfaceTest, AlertsChainTheirSettersAndAnswer) {
    Run("Alerts", "Chains");
    EXPECT_EQ(Text("Alerts", "Taken"), "ok,yes True,click,no,click");
    ASSERT_NE(bx::Alert::Root(), nullptr);
    Run("Alerts", "Close");
    // The closed alert leaves the root's children only after a frame.
    Frames(1);
    EXPECT_EQ(bx::Alert::Root()->transform().childCount(), 0);
    Run("Alerts", "DestroyRoot");
    EXPECT_EQ(bx::Alert::Root(), nullptr);
}

TEST_F(UiSurfaceTest, AHintPopsRisesAndComesBackThroughItsCallback) {
    Run("Hints", "Show");
    // Ten frames of 0.1 s give the hint one second to rise and return.
    Frames(10, 0.1f);
    EXPECT_EQ(Text("Hints", "Taken"), "back gold +5 True");
}

}  // namespace
