/*
 * Checks how the server configuration picks a server, builds its request addresses and guards the
 * switch between servers. The chosen type lives in the player preferences; asking for an address
 * reads it and, when it is missing or invalid, stores the default of the installed platform. Tests
 * therefore set the platform and the stored value first and ask for the address afterwards. They
 * also check that values are escaped in queries and that access values stay out of the log.
 */
#include <gtest/gtest.h>

#include "util/DeploymentSettings.h"
#include "engine/Url.h"
#include "net/BXServerConfig.h"
#include "res/VersionManager.h"
#include "platform/PlatformLocal.h"
#include "platform/PlatformSdk.h"
#include "ui/AppRunFixture.h"

namespace {

using bx::BXServerConfig;
using ServerType = BXServerConfig::ServerType;

// The phone platforms are not on this machine: the local answers with the
// phone's release flag and a channel that holds a "&".
class PhonePlatform final : public bx::PlatformLocal {
public:
    // This answer decides the default server: with it a fresh installation gets type 1, while the
    // plain local platform gets 3.
    bool IsInnerRelease() override { return false; }
    std::string GetChannel() override { return channel; }
    // Holds characters with a meaning in a URL, so an unescaped id would cut the query short or
    // add a parameter.
    std::string GetDeviceId() override { return "dev#1&x=2"; }
    std::string channel = "gp";
};

class ServerConfigTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        StartApp();
        // Removed after the start, so whatever the start stored does not count and each test
        // begins without a chosen server.
        engine::PlayerPrefs::DeleteKey("last connected server");
    }
    // 0 stands for a missing key as well as for a stored 0.
    int Stored() { return engine::PlayerPrefs::GetInt("last connected server", 0); }
    PhonePlatform& Phone() {
        // The cast is valid because the object installed here is the PhonePlatform just created.
        // The reference lets a test change its channel later.
        return static_cast<PhonePlatform&>(bx::PlatformSdk::Install(std::make_unique<PhonePlatform>()));
    }
};

TEST_F(ServerConfigTest, ServerListOnAFreshPhoneInstallation) {
    // Must come before the first address is requested, because that request fixes the default type
    // in the preferences.
    Phone();
    std::string url = BXServerConfig::GetServerListUrl();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(url, BXServerConfig::GsOnlineSerUrl() +
                       "/q47/q47_main/server_list.php?func=serverlist&platform=local&channel=gp&ver=9.9.9.9"
                       "&installedVersion=9.9.9.9&recsid=0&lang=zh_CN&platformOS=android");
}

TEST_F(ServerConfigTest, FreshLocalInstallationPicksTheLocalServer) {
    std::string url = BXServerConfig::GetServerDeviceUrl();
    EXPECT_EQ(Stored(), 3);
    engine::SystemInfo::OverrideDeviceUniqueIdentifier("0123456789abcdef");
    // Only the last 10 of the 16 characters of the identifier are sent.
    EXPECT_EQ(BXServerConfig::GetServerDeviceUrl(),
              BXServerConfig::LocalSerUrl() + "/q47/q47_main/account.php?func=device&device=6789abcdef");
}

TEST_F(ServerConfigTest, TestServerPathAndAccessValue) {
    engine::PlayerPrefs::SetInt("last connected server", 2);
    std::string list = BXServerConfig::GetServerListUrl();
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(list.rfind(BXServerConfig::OnlineTestSerUrl() + "/q47_test/q47_main/server_list.php?", 0), 0u) << list;
    const std::string value = "l0c4l+q47srv";  // the shipped 12-character value
    const std::string encoded = engine::Url::EscapeDataString(value);
    // "&isLocal=" has 9 characters, so the cut begins where the parameter must start. The
    // comparison thus also proves that it is the last one.
    EXPECT_EQ(list.substr(list.size() - 9 - encoded.size()), "&isLocal=" + encoded);
    EXPECT_NE(BXServerConfig::GetServerNoticeUrl("7").find("/q47_test/q47_main/"), std::string::npos);
    EXPECT_NE(BXServerConfig::GetUpdateUrl().find("/q47_test/q47_main/update.php?"), std::string::npos);
    // the access value never reaches the log
    EXPECT_TRUE(log->Contains("GetServerListUrl: "));
    EXPECT_TRUE(log->Contains("&isLocal=***"));
    // Both spellings are looked for, since the escaped value differs from the raw one and either
    // would reveal it.
    EXPECT_FALSE(log->Contains(encoded));
    EXPECT_FALSE(log->Contains(value));
    EXPECT_EQ(BXServerConfig::GetServerIndex(), "{\"ServerIndex\":2}");
}

TEST_F(ServerConfigTest, InvalidStoredTypeIsReplacedByTheDefault) {
    // The valid types are 1 to 3, so these lie just below, above and on the negative side.
    for (int stored : {0, 7, -1}) {
        engine::PlayerPrefs::SetInt("last connected server", stored);
        // Called for its side effect: resolving the address replaces the invalid stored type.
        BXServerConfig::GetUrl();
        EXPECT_EQ(Stored(), 3) << stored;
        EXPECT_EQ(BXServerConfig::TargetServerType(), ServerType::LocalServer);
    }
    Phone();
    engine::PlayerPrefs::SetInt("last connected server", 7);
    BXServerConfig::GetUrl();
    EXPECT_EQ(Stored(), 1);
    EXPECT_FALSE(BXServerConfig::ForceGetRealServerList());
}

TEST_F(ServerConfigTest, NoticeAndUpdateQueries) {
    auto& phone = Phone();
    engine::PlayerPrefs::SetInt("last connected server", 1);
    bx::VersionManager::GetVersion();  // the install bookkeeping of this run has happened
    // The notice query sends this version whole, with its brackets escaped as %28 and %29. The
    // update query sends only the numeric part, 1.2.3.4.
    bx::VersionManager::SetVersion("1.2.3.4(beta)");
    engine::PlayerPrefs::SetString("originVersion", "1.2.0");
    EXPECT_EQ(BXServerConfig::GetServerNoticeUrl("s 9"),
              BXServerConfig::GsOnlineSerUrl() +
                  "/q47/q47_main/server_list.php?func=servernews&platform=local&channel=gp&ver=1.2.3.4%28beta%29"
                  "&installedVersion=1.2.0&sid=s%209&lang=zh_CN&platformOS=android");
    const std::string base = BXServerConfig::GsOnlineSerUrl() + "/q47/q47_main/update.php?func=checkver&platform=";
    const std::string rest = "&channel=gp&os=android&ver=1.2.3.4&adschannel=local";
    EXPECT_EQ(BXServerConfig::GetUpdateUrl(), base + "local" + rest);
    // The second flag asks for a test update, which replaces the platform name; the first then
    // chooses between hot_update and pkg_update.
    EXPECT_EQ(BXServerConfig::GetUpdateUrl(true, true), base + "hot_update" + rest);
    EXPECT_EQ(BXServerConfig::GetUpdateUrl(false, true), base + "pkg_update" + rest);
    // A version without any digits leaves the parameter in place but empty.
    bx::VersionManager::SetVersion("beta");
    EXPECT_NE(BXServerConfig::GetUpdateUrl().find("&ver=&adschannel="), std::string::npos);
    // a value holding "&" cannot add a parameter
    phone.channel = "gp&isLocal=1";
    std::string list = BXServerConfig::GetServerListUrl();
    EXPECT_NE(list.find("&channel=gp%26isLocal%3D1&"), std::string::npos);
    // A request to server type 1 carries no isLocal of its own, so finding one would mean that the
    // channel had added it.
    EXPECT_EQ(list.find("&isLocal="), std::string::npos);
    EXPECT_NE(BXServerConfig::GetServerDeviceUrl().find("device=dev%231%26x%3D2"), std::string::npos);
}

TEST_F(ServerConfigTest, SwitchServerNeedsTheAccessCodes) {
    engine::PlayerPrefs::SetInt("last connected server", 1);
    EXPECT_FALSE(BXServerConfig::SwitchServer(ServerType::LocalServer, "wrong"));
    EXPECT_FALSE(BXServerConfig::SwitchServer(ServerType::LocalServer, ""));
    EXPECT_EQ(Stored(), 1);
    const std::string localCode = "q47+local+dev!", testCode = "q47+online+test!";
    EXPECT_EQ(localCode.size(), 14u);
    EXPECT_EQ(testCode.size(), 16u);
    // A code opens only its own server; the local one does not work for the test server.
    EXPECT_FALSE(BXServerConfig::SwitchServer(ServerType::OnlineTestServer, localCode));
    EXPECT_TRUE(BXServerConfig::SwitchServer(ServerType::LocalServer, localCode));
    EXPECT_EQ(Stored(), 3);
    EXPECT_TRUE(BXServerConfig::SwitchServer(ServerType::OnlineTestServer, testCode));
    EXPECT_EQ(Stored(), 2);
    engine::PlayerPrefs::DeleteKey("last connected server");
    // The online server accepts any code. What reads back afterwards is 0, the same as for a
    // missing key, and not 1.
    EXPECT_TRUE(BXServerConfig::SwitchServer(ServerType::GsOnlineServer, "anything"));
    EXPECT_EQ(Stored(), 0);
    // the codes are settings: a deployment can change them
    bx::DeploymentSettings::Set("PsdForLocalSer", "another-code");
    // The new setting replaces the old code instead of being accepted beside it.
    EXPECT_FALSE(BXServerConfig::SwitchServer(ServerType::LocalServer, localCode));
    EXPECT_TRUE(BXServerConfig::SwitchServer(ServerType::LocalServer, "another-code"));
    EXPECT_FALSE(log->Contains(localCode));
    EXPECT_FALSE(log->Contains("another-code"));
}

TEST_F(ServerConfigTest, ServerListSwitch) {
    EXPECT_FALSE(BXServerConfig::GetServerListOnOff());
    // With false the call toggles, so two calls return to off. With true it sets the switch on,
    // however often it is repeated.
    BXServerConfig::SwitchServerOnOff(false);
    EXPECT_TRUE(BXServerConfig::GetServerListOnOff());
    BXServerConfig::SwitchServerOnOff(false);
    EXPECT_FALSE(BXServerConfig::GetServerListOnOff());
    BXServerConfig::SwitchServerOnOff(true);
    BXServerConfig::SwitchServerOnOff(true);
    EXPECT_TRUE(BXServerConfig::GetServerListOnOff());
}

TEST_F(ServerConfigTest, MaskForLog) {
    // The mask covers the value up to the next "&" or the end and leaves later parameters
    // readable. The name must match as a whole, so notisLocal is left alone.
    EXPECT_EQ(BXServerConfig::MaskForLog("https://a/b?x=1&isLocal=secret&y=2"), "https://a/b?x=1&isLocal=***&y=2");
    EXPECT_EQ(BXServerConfig::MaskForLog("https://a/b?isLocal=secret"), "https://a/b?isLocal=***");
    EXPECT_EQ(BXServerConfig::MaskForLog("https://a/b?notisLocal=v"), "https://a/b?notisLocal=v");
}

}  // namespace
