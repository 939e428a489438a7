// The platform SDK's surface from C# (csharp/SurfaceTests/Platform.cs), on
// the local platform.
#include "SurfaceFixture.h"
#include "platform/PlatformSdk.h"
#include "platform/SDKCallback.h"

namespace {

class PlatformSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    PlatformSurfaceTest() : SurfaceFixture("SurfacePlatformTests") {}
    // Stands in for the platform's own calls: the tests hand JSON text straight to the component
    // on the application's object, which must exist.
    bx::SDKCallback& Callback() { return *bx::BXApplication::Instance().gameObject()->GetComponent<bx::SDKCallback>(); }
};

TEST_F(PlatformSurfaceTest, TheInstanceAnswersAsTheNativeOne) {
    auto& p = bx::PlatformSdk::GetInstance();
    EXPECT_EQ(Text("Sdk", "Names"), p.getPlatformName() + "|" + p.GetChannel() + "|" + p.GetDeviceId() + "|" +
                                        (p.IsOversea() ? "True" : "False") + "|" +
                                        bx::PlatformTypeName(bx::PlatformSdk::platformType()));
    // Nothing here writes to the clipboard, so the text must come from the C# call above.
    EXPECT_EQ(p.GetClipBoardString(), "copied");
}

TEST_F(PlatformSurfaceTest, AnswersReachTheSlotsAsRecords) {
    Run("Sdk", "Slots");
    // Code 1 is reported with its id, session and channel; code 0 goes to the error slot with its
    // message.
    Callback().OnLogin(R"({"code": 1, "login_id": "u7", "login_session": "s1", "login_channel": "dev"})");
    Callback().OnLogin(R"({"code": 0, "msg": "denied"})");
    Callback().OnAccountChangeInGame(R"({"code": 1, "login_id": "u8"})");
    Callback().OnChannelAccountChangeInGame(R"({"code": 1, "login_id": "u9"})");
    EXPECT_EQ(Text("Sdk", "Taken"), "login 1 u7 s1 dev,error denied,change u8,channel u9");
    EXPECT_TRUE(Flag("Sdk", "ChannelEmpty"));  // one-shot
    Run("Sdk", "ReadBack");
    // The session holds a quote character, which must survive the way through JSON unchanged.
    EXPECT_EQ(Text("Sdk", "Taken"), "login 1 c# s\"q ch");
    // The local platform answers pay with a failure after a second.
    Run("Sdk", "Pay");
    // 70 frames of 1/60 s make about 1.17 s, just past the one-second wait.
    Frames(70, 1.0f / 60);
    // A search limited to position 0 tests that the text starts with "charge ".
    EXPECT_EQ(Text("Sdk", "Taken").rfind("charge ", 0), 0u);
}

}  // namespace
