/*
 * Drives the alert dialogs of a running application and checks stacking, text limits, callbacks
 * and removal. Alerts made through the static factories hang under one shared root, and a new one
 * takes its canvas order from the last child there. A closed alert leaves the child count only
 * when a frame ends, so the tests step a frame before they count. Root and open callback are
 * shared by all alerts, so a test must not leave its callback behind. A second, separate set of
 * alert components is built by hand at the end: the object stays inactive until its fields are
 * assigned, because activation runs the wake that reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/AssetBundle.h"
#include "engine/Template.h"
#include "res/BXResources.h"
#include "res/BxResData.h"
#include "ui/Alert.h"
#include "ui/AppRunFixture.h"

namespace {

using bx::Alert;

class AlertTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        StartApp();
    }
    void TearDown() override {
        // The callback is static and may capture a finished test's locals by reference, so it is
        // cleared before the engine goes down.
        bx::AlertBase::SetOpenCallback(nullptr);
        AppRunFixture::TearDown();
    }
    // Looks only on the alert's own game object, so it needs a non-null component whose object
    // carries a Canvas.
    static int Order(engine::Component* c) { return c->gameObject()->GetComponent<engine::ui::Canvas>()->sortingOrder; }
    // A missing root and an empty root both give 0; tests that must tell them apart look at Root()
    // itself.
    static int Children() { return Alert::Root() ? Alert::Root()->transform().childCount() : 0; }
};

TEST_F(AlertTest, StackingOrders) {
    auto* a = Alert::OkN("a");
    auto* b = Alert::YesNoN("b");
    auto* c = Alert::ErrorN("c");
    EXPECT_EQ(Order(a), 500);
    EXPECT_EQ(Order(b), 501);
    EXPECT_EQ(Order(c), 502);
    EXPECT_TRUE(Alert::Root()->dontDestroyOnLoad());
    // Closing the middle alert leaves 500 and 502. The next one gets 503, because the order
    // follows the last child and not the number of children, which would give 502.
    b->Close();
    Frames(1);
    EXPECT_EQ(Order(Alert::OkN("d")), 503);  // one above the last child
    Alert::DestroyAllAlerts();
    Frames(1);
    EXPECT_EQ(Children(), 0);
    // With no child left to follow, numbering starts again at 500.
    EXPECT_EQ(Order(Alert::OkN("e")), 500);
    auto* f = Alert::OkN("f");
    EXPECT_EQ(Order(f), 501);
    // Here the closed alert is the last child, so its order is free again: e at 500 is now last
    // and g gets 501.
    f->Close();
    Frames(1);
    EXPECT_EQ(Order(Alert::OkN("g")), 501);
}

TEST_F(AlertTest, LoadingKeepsItsTemplateOrderWhenFirst) {
    auto* loading = Alert::Loading("wait");
    // The first of the other alerts starts at 500, but a first Loading stays at the order its
    // template carries. Later alerts count on from it.
    EXPECT_EQ(Order(loading), bx::ZOrder::Loading);
    EXPECT_EQ(loading->_alertText->text, "wait");
    EXPECT_FALSE(loading->BackgroundEnabled());
    loading->SetBackgroundEnable(true);
    EXPECT_TRUE(loading->BackgroundEnabled());
    EXPECT_EQ(Order(Alert::OkN("x")), bx::ZOrder::Loading + 1);
}

TEST_F(AlertTest, LongTextsAreCut) {
    // One character over the limit of the plain and yes/no alerts. The error alert keeps all 1001,
    // because its limit is 10000.
    std::string text(1001, 'x');
    EXPECT_EQ(Alert::OkN(text)->AlertText()->text.size(), 1000u);
    auto* yesNo = Alert::YesNoN(text);
    EXPECT_EQ(yesNo->AlertText()->text.size(), 1000u);
    EXPECT_EQ(yesNo->AlertText()->fontSize, 34);
    auto* error = Alert::ErrorN(text);
    EXPECT_EQ(error->AlertText()->text.size(), 1001u);
    EXPECT_NE(error->AlertText()->fontSize, 34);
    EXPECT_EQ(Alert::ErrorN(std::string(10001, 'y'))->AlertText()->text.size(), 10000u);
    // characters count in UTF-16 units, and a character is never split
    std::string wide;
    // Each of these characters is one UTF-16 unit but three UTF-8 bytes. 999 units plus the two of
    // the last character make 1001, so that character is dropped whole and 999 * 3 = 2997 bytes
    // remain. A cut at exactly 1000 units would leave half a surrogate pair.
    for (int i = 0; i < 999; ++i) wide += "中";
    wide += "😀";  // two units: would end at 1001
    EXPECT_EQ(Alert::OkN(wide)->AlertText()->text, wide.substr(0, 999 * 3));
    EXPECT_TRUE(Alert::OkN("<b>x</b>")->AlertText()->supportRichText);
}

TEST_F(AlertTest, FormattedTexts) {
    EXPECT_EQ(Alert::OkN("{0} of {1}", {"3", "5"})->AlertText()->text, "3 of 5");
    // Only {0} has an argument. A placeholder without one and an unmatched brace stay in the text
    // as written, so a bad format does not throw.
    EXPECT_EQ(Alert::YesNoN("{0} {1} {", {"only"})->AlertText()->text, "only {1} {");
}

TEST_F(AlertTest, OkClickRunsTheCallbackThenCloses) {
    int clicks = 0;
    auto* ok = Alert::OkN("m")->SetButtonText("Go")->SetCallback([&] { ++clicks; });
    EXPECT_EQ(ok->_txtBtn->text, "Go");
    ok->_btn->Click();
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_EQ(Children(), 0);

    auto* stays = Alert::OkN("n")->SetCallback([&] { ++clicks; });
    // Without AutoClose the alert survives its clicks and each click runs the callback again: one
    // from the first alert plus two here makes 3.
    stays->set_AutoClose(false);
    stays->_btn->Click();
    stays->_btn->Click();
    Frames(1);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(Children(), 1);
}

TEST_F(AlertTest, YesLeavesOpenNoClosesFirst) {
    std::vector<std::string> calls;
    auto* alert = Alert::YesNoN("q");
    alert->_btnImgYes->Click();  // no yes callback: stays
    Frames(1);
    EXPECT_EQ(Children(), 1);
    // The yes callback is handed the alert it belongs to. The no callback checks that the alert
    // still has its game object, since removal waits for the end of the frame.
    alert->SetYesCallback([&](bx::AlertYesNoN* a) { calls.push_back(a == alert ? "yes" : "?"); })
        ->SetNoCallback([&] { calls.push_back(alert->gameObject() ? "no" : "?"); })
        ->SetButtonClickCallback([&] { calls.push_back("click"); });
    alert->Yes();
    engine::Ref<bx::AlertYesNoN> ref(alert);
    alert->_btnImgNo->Click();
    // The general click callback comes after the specific one, both for a direct Yes() call and
    // for a real button click.
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "click", "no", "click"}));
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(AlertTest, CaptionSwitchesToTextButtons) {
    auto* alert = Alert::YesNoN("q");
    EXPECT_TRUE(alert->_btnImgYes->gameObject()->activeSelf());
    EXPECT_FALSE(alert->_btnTxtNo->gameObject()->activeSelf());
    // One caption is enough to swap both buttons: the image pair is hidden and the text pair
    // shown, even though No has no caption yet.
    alert->SetYesButonText("Sure");
    EXPECT_FALSE(alert->_btnImgYes->gameObject()->activeSelf());
    EXPECT_FALSE(alert->_btnImgNo->gameObject()->activeSelf());
    EXPECT_TRUE(alert->_btnTxtYes->gameObject()->activeSelf());
    EXPECT_TRUE(alert->_btnTxtNo->gameObject()->activeSelf());
    EXPECT_EQ(alert->_textBtnYes->text, "Sure");
    alert->SetNoButonText("Nope");
    EXPECT_EQ(alert->_textBtnNo->text, "Nope");
    int no = 0;
    alert->SetNoCallback([&] { ++no; });
    // The no callback is bound to the action, not to one button, so the text button reaches it as
    // well.
    alert->_btnTxtNo->Click();
    EXPECT_EQ(no, 1);
}

TEST_F(AlertTest, DismissTheTopAlert) {
    EXPECT_FALSE(Alert::DestoryTopAlert());  // no root
    std::vector<std::string> calls;
    Alert::OkN("a")->SetCallback([&] { calls.push_back("ok"); });
    Alert::YesNoN("b")->SetNoCallback([&] { calls.push_back("no"); });
    Alert::ErrorN("c")->SetYesCallback([&](bx::AlertYesNoN*) { calls.push_back("error-yes"); });
    // Dismissing runs the top alert's own answer; for the error alert that is yes, and the alerts
    // below hear nothing.
    EXPECT_TRUE(Alert::DestoryTopAlert());
    EXPECT_EQ(calls.back(), "error-yes");
    Alert::Loading("l");
    // A Loading on top cannot be dismissed, and the call does not reach past it to the alerts
    // underneath.
    EXPECT_FALSE(Alert::DestoryTopAlert());
    EXPECT_EQ(calls.size(), 1u);
    Frames(1);
    // Ok, yes/no, error and Loading are all still there: the dismissed error ran its yes callback,
    // and yes leaves an alert open.
    EXPECT_EQ(Children(), 4);
}

TEST_F(AlertTest, OpenCallbackRunsForEveryAlertThatWakes) {
    int opened = 0;
    bx::AlertBase::SetOpenCallback([&] { ++opened; });
    Alert::OkN("a");
    Alert::YesNoN("b");
    Alert::Loading("c");
    // Three alerts were opened but only two counted, because Loading does not run the open
    // callback.
    EXPECT_EQ(opened, 2);
    bx::AlertBase::SetOpenCallback(nullptr);
    Alert::OkN("d");
    EXPECT_EQ(opened, 2);
}

TEST_F(AlertTest, DestroyForgetsTheRoot) {
    Alert::OkN("a");
    engine::Ref<engine::GameObject> root(Alert::Root());
    Alert::Destroy();
    // No frame is stepped in between, so Destroy removes the root at once, unlike Close.
    EXPECT_FALSE(root);
    EXPECT_EQ(Alert::Root(), nullptr);
    EXPECT_EQ(Order(Alert::OkN("b")), 500);
    EXPECT_NE(Alert::Root(), nullptr);
}

TEST_F(AlertTest, TemplateFailures) {
    const std::string bundle = readOnly + "/AssetBundle/p/alertokn.abundle";
    std::filesystem::remove(bundle);
    try {
        Alert::OkN("x");
        ADD_FAILURE() << "a missing template must fail the clone";
    } catch (const engine::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "The object you want to instantiate is null.");
    }
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "asset null"));
    // The failed clone leaves no root behind, so the next alert starts from a clean state.
    EXPECT_EQ(Alert::Root(), nullptr);
    // A template without the alert's component gives none, stacked all the same.
    engine::BundleWriter bare;
    bare.Add("alertokn", "GameObject", R"({"name": "bare"})");
    bare.Write(bundle, bx::BxResData::GetHeadOffset("p/alertokn") + 8, "p/alertokn.abundle");
    // The caller gets null although the cloned object was added under the root, which is why one
    // child is counted.
    EXPECT_EQ(Alert::OkN("x"), nullptr);
    EXPECT_EQ(Children(), 1);
}

}  // namespace

#include "ui/AlertOk.h"
#include "ui/AlertYesNo.h"

namespace {

// StartApp is not called: these objects are created by hand and need no scene.
class SecondAlertSetTest : public bxtest::AppRunFixture {};

TEST_F(SecondAlertSetTest, WakeWiresButtonsAndItsOwnOpenCallback) {
    int openedOk = 0, openedYesNo = 0, clicks = 0;
    bx::AlertOk::SetOpenCallback([&] { ++openedOk; });
    bx::AlertYesNo::SetOpenCallback([&] { ++openedYesNo; });
    auto* object = engine::GameObject::Create("ok");
    // Inactive before the component is added, so its wake waits until _canvas and _btn are set. On
    // an active object the wake would run inside AddComponent with both still null.
    object->SetActive(false);
    auto* canvas = object->AddComponent<engine::ui::Canvas>();
    auto* button = engine::GameObject::Create("b", object)->AddComponent<engine::ui::Button>();
    auto* ok = object->AddComponent<bx::AlertOk>();
    ok->_canvas = canvas;
    ok->_btn = button;
    object->SetActive(true);
    EXPECT_EQ(canvas->sortingOrder, 500);
    EXPECT_EQ(openedOk, 1);
    // The two types keep separate open callbacks.
    EXPECT_EQ(openedYesNo, 0);
    ok->SetCallback([&] { ++clicks; });
    engine::Ref<engine::GameObject> ref(object);
    button->Click();
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_FALSE(ref);

    auto* other = engine::GameObject::Create("yn");
    other->SetActive(false);
    auto* scroll = other->AddComponent<engine::ui::ScrollRect>();
    auto* text = other->AddComponent<engine::ui::Text>();
    // AlertError reports through the callback of AlertYesNo, as openedYesNo shows below. Its wake
    // also copes with having no canvas and no buttons assigned.
    auto* yesNo = other->AddComponent<bx::AlertError>();
    yesNo->_scrollRect = scroll;
    yesNo->AlertText = text;
    other->SetActive(true);
    EXPECT_EQ(openedYesNo, 1);
    // Scrolled near the bottom first, so the 1 expected after SetText, the top of a ScrollRect,
    // proves that new text is shown from its beginning.
    scroll->set_verticalNormalizedPosition(0.2f);
    yesNo->SetText("long");
    EXPECT_EQ(text->text, "long");
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
    std::vector<std::string> calls;
    yesNo->SetNoCallback([&] { calls.push_back("no"); })->SetButtonClickCallback([&] { calls.push_back("click"); });
    yesNo->No();
    EXPECT_EQ(calls, (std::vector<std::string>{"no", "click"}));
    // Both callbacks capture locals of this test, and the fixture does not clear them, so it has
    // to happen here.
    bx::AlertOk::SetOpenCallback(nullptr);
    bx::AlertYesNo::SetOpenCallback(nullptr);
}

}  // namespace
