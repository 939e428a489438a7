/*
 * Keeps the chosen server in a process-wide variable backed by a player preference, and builds the
 * server list, notice, device and update URLs for it. CreateFullUrl reloads the choice from the
 * preference each time, and the query builders append escaped parameters to its result. Switching
 * to the test or local server checks an access code before the choice is stored. MaskForLog hides
 * the access value of a URL before it is logged.
 */
#include "net/BXServerConfig.h"

#include "app/BXAppConfiguration.h"
#include "util/DeploymentSettings.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Url.h"
#include "platform/PlatformSdk.h"
#include "res/VersionManager.h"
#include "ui/Lang.h"

namespace bx {

namespace {
using ServerType = BXServerConfig::ServerType;
// Holds only until the first GetUrl, which replaces it with the stored choice or a reset.
ServerType g_target = ServerType::GsOnlineServer;

// Settings and their shipped defaults.
constexpr const char* kPsdForLocalSer = "PsdForLocalSer";
constexpr const char* kPsdForLocalSerDefault = "q47+local+dev!";         // 14 characters
constexpr const char* kPsdForOnlineTestSer = "PsdForOnlineTestSer";
constexpr const char* kPsdForOnlineTestSerDefault = "q47+online+test!";  // 16 characters
constexpr const char* kIsLocalValue = "ServerListIsLocalValue";
constexpr const char* kIsLocalValueDefault = "l0c4l+q47srv";            // 12 characters

std::string E(const std::string& v) { return engine::Url::EscapeDataString(v); }

// The first run of digits and dots, as the pattern ([0-9\.]+) finds it.
std::string VersionNumber(const std::string& version) {
    auto isPart = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    // For "v1.2.3-beta4" b stops at 1 and e at 6, giving "1.2.3"; the later 4 is ignored. With no
    // digit or dot, both reach the end and the result is empty.
    size_t b = 0;
    while (b < version.size() && !isPart(version[b])) ++b;
    size_t e = b;
    while (e < version.size() && isPart(version[e])) ++e;
    return version.substr(b, e - b);
}

// The same query serves two functions of the server script; only the name of the id parameter
// differs, "recsid" for the server list and "sid" for the notice.
std::string ServerListQuery(const char* func, const std::string& sid) {
    auto& p = PlatformSdk::GetInstance();
    std::string url = BXServerConfig::CreateFullUrl("server_list.php");
    url += "?func=" + std::string(func) + "&platform=" + E(p.getPlatformName()) + "&channel=" + E(p.GetChannel()) +
           "&ver=" + E(VersionManager::GetVersion()) + "&installedVersion=" + E(VersionManager::GetOriginVersion()) +
           (std::string(func) == "serverlist" ? "&recsid=" : "&sid=") + E(sid) + "&lang=" + E(Lang::GetLangAndArea()) +
           "&platformOS=" + E(p.GetPlatformOSType());
    return url;
}
}  // namespace

std::string BXServerConfig::GsOnlineSerUrl() { return DeploymentSettings::GetString("GsOnlineSerUrl", "https://gs.q47game.com"); }
std::string BXServerConfig::OnlineTestSerUrl() {
    return DeploymentSettings::GetString("OnlineTestSerUrl", "https://test.q47game.com");
}
std::string BXServerConfig::LocalSerUrl() { return DeploymentSettings::GetString("LocalSerUrl", "https://dev.q47game.com"); }

BXServerConfig::ServerType BXServerConfig::TargetServerType() { return g_target; }
// Changes memory only. The next CreateFullUrl reloads the preference, so a choice that must last
// goes through SaveLocalConnectedSer.
void BXServerConfig::set_TargetServerType(ServerType type) { g_target = type; }
bool BXServerConfig::ForceGetRealServerList() { return g_target != ServerType::GsOnlineServer; }

std::string BXServerConfig::GetServerIndex() {
    return "{\"ServerIndex\":" + std::to_string(static_cast<int32_t>(g_target)) + "}";
}

void BXServerConfig::GetUrl() {
    // A missing preference reads as 0, which falls outside 1 to 3 and leads to a reset, as does
    // any other stray value. The range test keeps the cast from producing an unknown server type.
    int stored = engine::PlayerPrefs::GetInt(LocalSave::LastConnectedServer, 0);
    if (stored >= 1 && stored <= 3) g_target = static_cast<ServerType>(stored);
    else ResetServer();
}

// Also writes the preference, so the default picked here is what later calls load.
void BXServerConfig::ResetServer() {
    SaveLocalConnectedSer(PlatformSdk::GetInstance().IsInnerRelease() ? ServerType::LocalServer
                                                                      : ServerType::GsOnlineServer);
}

// Updates the variable and the preference together, so that the reload in GetUrl gives the same
// server back.
bool BXServerConfig::SaveLocalConnectedSer(ServerType serverType) {
    g_target = serverType;
    engine::PlayerPrefs::SetInt(LocalSave::LastConnectedServer, static_cast<int32_t>(serverType));
    return true;
}

bool BXServerConfig::SwitchServer(ServerType serverType, const std::string& password) {
    switch (serverType) {
        case ServerType::OnlineTestServer:
            // A wrong code returns before anything is stored, leaving the current server in use.
            if (!DeploymentSettings::CheckAccessCode(kPsdForOnlineTestSer, kPsdForOnlineTestSerDefault, password)) return false;
            return SaveLocalConnectedSer(ServerType::OnlineTestServer);
        case ServerType::LocalServer:
            if (!DeploymentSettings::CheckAccessCode(kPsdForLocalSer, kPsdForLocalSerDefault, password)) return false;
            return SaveLocalConnectedSer(ServerType::LocalServer);
        default: return true;
    }
}

std::string BXServerConfig::CreateFullUrl(const std::string& php) {
    // Must come before g_target is read below, since it may change it.
    GetUrl();
    std::string base = PlatformSdk::GetInstance().GetMainServerUrl();
    // With base B, product code P and file f.php, the test server gives B/P_test/P_main/f.php and
    // the others give B/P/P_main/f.php.
    const char* format = g_target == ServerType::OnlineTestServer ? "{0}/{1}_test/{1}_main/{2}" : "{0}/{1}/{1}_main/{2}";
    return engine::FormatText(format, base, ProductCode, php);
}

std::string BXServerConfig::GetServerListUrl() {
    std::string url = ServerListQuery("serverlist", "0");
    // Runs after ServerListQuery, whose CreateFullUrl call has refreshed the target that this test
    // reads. Escaping turns any "&" in the value into %26, so MaskForLog finds its true end.
    if (ForceGetRealServerList()) url += "&isLocal=" + E(DeploymentSettings::GetString(kIsLocalValue, kIsLocalValueDefault));
    engine::Debug::Log("GetServerListUrl: " + MaskForLog(url));
    return url;
}

std::string BXServerConfig::GetServerNoticeUrl(const std::string& sid) { return ServerListQuery("servernews", sid); }

std::string BXServerConfig::GetServerDeviceUrl() {
    std::string url = CreateFullUrl("account.php");
    return url + "?func=device&device=" + E(PlatformSdk::GetInstance().GetDeviceId());
}

std::string BXServerConfig::GetUpdateUrl(bool testHotUpdate, bool testPackageUpdate) {
    auto& p = PlatformSdk::GetInstance();
    std::string url = CreateFullUrl("update.php");
    // The hot update test wins when both flags are set.
    std::string platform = testHotUpdate ? "hot_update" : testPackageUpdate ? "pkg_update" : p.getPlatformName();
    // Sends just the numeric part of the version, unlike the server list query, which sends the
    // whole text.
    url += "?func=checkver&platform=" + E(platform) + "&channel=" + E(p.GetChannel()) + "&os=" +
           E(p.GetPlatformOSType()) + "&ver=" + E(VersionNumber(VersionManager::GetVersion())) +
           "&adschannel=" + E(p.GetAdsChannel());
    return url;
}

// A preference that was never set reads as off.
bool BXServerConfig::GetServerListOnOff() {
    return engine::PlayerPrefs::GetInt(BXAppConfiguration::KeySwitchServerOnOff, 0) == 1;
}

void BXServerConfig::SwitchServerOnOff(bool on) {
    // True stores 1. False flips the stored state, so 1 becomes 0 and 0 becomes 1.
    int value = on ? 1 : (GetServerListOnOff() ? 0 : 1);
    engine::PlayerPrefs::SetInt(BXAppConfiguration::KeySwitchServerOnOff, value);
}

std::string BXServerConfig::MaskForLog(const std::string& url) {
    std::string out = url;
    for (const char* key : {"isLocal="}) {
        size_t pos = 0;
        while ((pos = out.find(key, pos)) != std::string::npos) {
            // Accepts the key only at the start of a parameter, so "&notisLocal=5" is left alone;
            // moving on by one keeps the search from finding the same place again.
            if (pos > 0 && out[pos - 1] != '?' && out[pos - 1] != '&') {
                pos += 1;
                continue;
            }
            size_t start = pos + std::char_traits<char>::length(key);
            // The value runs to the next "&" or to the end: "?a=1&isLocal=abc&b=2" becomes
            // "?a=1&isLocal=***&b=2". The search then resumes at the value, so repeated parameters
            // are masked too.
            size_t end = out.find('&', start);
            out.replace(start, (end == std::string::npos ? out.size() : end) - start, "***");
            pos = start;
        }
    }
    return out;
}

// Leaves the stored preference alone, so the next GetUrl brings a saved choice back.
void BXServerConfig::Reset() { g_target = ServerType::GsOnlineServer; }

}  // namespace bx
