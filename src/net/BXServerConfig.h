#pragma once
// The target server family and the addresses of the HTTP services (server
// list, server news, device account, update check). The chosen type is kept
// in the stored setting "last connected server" and read again for every
// address. Every query value is percent-encoded. Main thread only.
#include <string>

namespace bx {

class BXServerConfig {
public:
    enum class ServerType : int32_t { GsOnlineServer = 1, OnlineTestServer = 2, LocalServer = 3 };

    // Base addresses (HTTPS origins without a trailing "/"): deployment
    // settings "GsOnlineSerUrl", "OnlineTestSerUrl", "LocalSerUrl".
    static std::string GsOnlineSerUrl();
    static std::string OnlineTestSerUrl();
    static std::string LocalSerUrl();

    static ServerType TargetServerType();
    static void set_TargetServerType(ServerType type);
    // True when the target is not the production server.
    static bool ForceGetRealServerList();
    // {"ServerIndex":N} for the target type.
    static std::string GetServerIndex();
    // Brings the target in line with the stored type (1..3; anything else resets it).
    static void GetUrl();
    // The address of script `php` for the target type (the caller appends its query).
    static std::string CreateFullUrl(const std::string& php);

    static std::string GetServerListUrl();
    static std::string GetServerNoticeUrl(const std::string& sid);
    static std::string GetServerDeviceUrl();
    static std::string GetUpdateUrl(bool testHotUpdate = false, bool testPackageUpdate = false);

    // True when the switch is allowed: the test and local servers need their
    // access codes (settings "PsdForOnlineTestSer", "PsdForLocalSer"); any
    // other type gives true and changes nothing. Typed codes are never logged.
    static bool SwitchServer(ServerType serverType, const std::string& password);
    // Sets and stores the type; always true.
    static bool SaveLocalConnectedSer(ServerType serverType);
    // Back to the default: the local server on an inner release, else production.
    static void ResetServer();

    static bool GetServerListOnOff();
    // true stores 1; false toggles the stored switch.
    static void SwitchServerOnOff(bool on = false);

    // `url` with the values of access keys ("isLocal") replaced by "***", for logs.
    static std::string MaskForLog(const std::string& url);
    // The product code in every path.
    static constexpr const char* ProductCode = "q47";

    // Back to the start state (a new run in the same process).
    static void Reset();
};

}  // namespace bx
