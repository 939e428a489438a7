#pragma once
// The development update server: HTTP on 127.0.0.1 over one release folder.
//
//   <release>/release.json   {"newver": "1.0.1", "force": 1, "mode": 1, "url": "..."}
//   <release>/files/...      the hot-update files, with their list "_files.txt"
//
// GET /q47/q47_main/update.php?func=checkver&platform=..&ver=.. (also under
// "/q47_test/") answers a P_UpdateData object: type 2 for the test platform
// "pkg_update", type 1 for "hot_update", type 0 when ver is the release's
// newver, else type 1 with url_hotfix = HotfixUrl(). Any other func: 400.
// GET server_list.php and account.php under the same folders answer as
// devserver::HttpServer does by default.
// GET /hotfix/<path> serves <release>/files/<path> (confined relative paths
// only; 404 otherwise).
//
// The scripted mode for tests replaces the check's reply or one file's reply
// with a status and body, and counts the requests. Handlers run on the
// server's threads; every operation here is thread-safe.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace bxdev {

class UpdateServer {
public:
    UpdateServer();
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // Reads <release>/release.json (when present) and listens on
    // 127.0.0.1:`port` (0: any free port); gives the port, or -1 when it
    // cannot listen.
    int Start(const std::string& releaseFolder, int port = 0);
    void Stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port>" and its "/hotfix".
    std::string BaseUrl() const;
    std::string HotfixUrl() const;

    // The release's answers (release.json gives their start values).
    void set_newver(const std::string& v);
    void set_force(int force);        // -1: the reply leaves "force" out
    void set_mode(int mode);
    void set_packageUrl(const std::string& url);

    // ---- scripted replies ----
    void SetCheckReply(int status, const std::string& body);
    void ClearCheckReply();
    // The reply of one hot-update path (e.g. "AssetBundle/p/a.abundle").
    void SetFileReply(const std::string& path, int status, const std::string& body);
    void ClearFileReplies();
    // Holds every hot-update reply back for `ms` milliseconds (0: none), or
    // only the replies of one path.
    void SetFileDelay(int ms);
    void SetFileDelay(const std::string& path, int ms);
    // GETs of one hot-update path, and of the check, so far.
    int FileRequests(const std::string& path) const;
    int CheckRequests() const;
    // The query of the last check ("func", "platform", "ver" ...).
    std::map<std::string, std::string> LastCheckQuery() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    int _port = 0;
};

}  // namespace bxdev
