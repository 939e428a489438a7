/*
 * Runs an HTTP server on one background thread started by Start and ended by Stop, answering
 * version checks and hot-update downloads. Start fills the answer state, registers the handlers,
 * binds the port and only then launches the thread, so the first request already finds complete
 * state. Handlers and the setters and counters below share Impl, and its mutex guards the values
 * that change while serving. A scripted reply is looked up before the normal answer is worked out,
 * but the request is still counted.
 */
#include "UpdateServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "HttpServer.h"
#include "engine/JsonValue.h"
#include "res/HotfixMetaInfo.h"

namespace bxdev {

struct UpdateServer::Impl {
    httplib::Server server;
    std::string folder;
    mutable std::mutex lock;
    // These values hold for each key that release.json omits or gives with another type.
    std::string newver = "1.0.0";
    int force = 1;
    int mode = 1;
    std::string packageUrl;
    // Unset means the check's reply is computed from the fields above.
    std::optional<std::pair<int, std::string>> checkReply;
    // This map and the two other path-keyed ones use the part of the address after "/hotfix/",
    // such as "AssetBundle/p/a.abundle".
    std::map<std::string, std::pair<int, std::string>> fileReplies;
    std::map<std::string, int> fileRequests;
    int checkRequests = 0;
    int fileDelayMs = 0;
    std::map<std::string, int> pathDelayMs;
    std::map<std::string, std::string> lastQuery;
    std::string hotfixUrl;
};

namespace {
// Gives nullopt when the file cannot be opened, while an empty file gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

UpdateServer::UpdateServer() : _impl(std::make_unique<Impl>()) {}
UpdateServer::~UpdateServer() { Stop(); }

int UpdateServer::Start(const std::string& releaseFolder, int port) {
    auto& m = *_impl;
    m.folder = releaseFolder;
    if (auto text = ReadWhole(std::filesystem::path(releaseFolder) / "release.json")) {
        try {
            auto doc = engine::Json::Parse(*text);
            std::lock_guard<std::mutex> g(m.lock);
            if (doc.contains("newver") && doc["newver"].is_string()) m.newver = doc["newver"].get<std::string>();
            if (doc.contains("force") && doc["force"].is_number_integer()) m.force = doc["force"].get<int>();
            if (doc.contains("mode") && doc["mode"].is_number_integer()) m.mode = doc["mode"].get<int>();
            if (doc.contains("url") && doc["url"].is_string()) m.packageUrl = doc["url"].get<std::string>();
        } catch (const std::exception&) {
            // A release.json that does not parse makes Start fail before anything is bound; a
            // missing one just leaves the defaults.
            return -1;
        }
    }
    auto check = [this](const httplib::Request& req, httplib::Response& res) {
        auto& m = *_impl;
        // Held for the whole reply, so newver, force, mode and the URLs in one answer belong
        // together even if a test calls setters meanwhile.
        std::lock_guard<std::mutex> g(m.lock);
        ++m.checkRequests;
        // Cleared first so that no key of an earlier check lingers; if a key is repeated in the
        // query, its last value stays.
        m.lastQuery.clear();
        for (auto& [k, v] : req.params) m.lastQuery[k] = v;
        if (m.checkReply) {
            res.status = m.checkReply->first;
            res.set_content(m.checkReply->second, "application/json");
            return;
        }
        if (req.get_param_value("func") != "checkver") {
            res.status = 400;
            res.set_content("unknown func", "text/plain");
            return;
        }
        std::string platform = req.get_param_value("platform");
        // The platform decides first, then ver is compared for equality, not order. With newver
        // "1.0.1" and another platform, ver "1.0.1" gives 0, while both "1.0.0" and "1.0.2" give
        // 1.
        int type = platform == "pkg_update" ? 2 : platform == "hot_update" ? 1 : req.get_param_value("ver") == m.newver ? 0 : 1;
        engine::Json::Value reply = engine::Json::Value::object();
        reply["type"] = type;
        reply["newver"] = m.newver;
        reply["url"] = m.packageUrl;
        reply["url_hotfix"] = m.hotfixUrl;
        if (m.force >= 0) reply["force"] = m.force;
        reply["mode"] = m.mode;
        reply["data"] = "";
        res.status = 200;
        res.set_content(engine::Json::Dump(reply), "application/json");
    };
    m.server.set_tcp_nodelay(true);  // kept-alive replies go out at once
    m.server.Get(R"(/q47(_test)?/q47_main/update\.php)", check);
    // The other HTTP services answer as the services' server does, so the
    // demo's one address serves the game's server list too.
    m.server.Get(R"(/q47(_test)?/q47_main/(server_list|account)\.php)",
                 [](const httplib::Request& req, httplib::Response& res) {
                     auto param = [&req](const char* key) {
                         return req.has_param(key) ? req.get_param_value(key) : std::string();
                     };
                     // Group 1 is the optional "_test", so the script name is group 2:
                     // "/q47_test/q47_main/account.php" gives "account.php".
                     std::string script = std::string(req.matches[2]) + ".php";
                     if (auto answer = devserver::ServiceAnswer(script, param("func"), param)) {
                         res.set_content(*answer, "application/json");
                     } else {
                         res.status = 400;
                         res.set_content("unknown func", "text/plain");
                     }
                 });
    m.server.Get(R"(/hotfix/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        auto& m = *_impl;
        std::string path = req.matches[1];
        int delay = 0;
        {
            std::lock_guard<std::mutex> g(m.lock);
            delay = m.fileDelayMs;
            // A path's own delay replaces the general one, so 0 here exempts that path.
            if (auto it = m.pathDelayMs.find(path); it != m.pathDelayMs.end()) delay = it->second;
        }
        // Sleeps with the lock released; otherwise one delayed file would stall checks, other
        // downloads and the test's own calls.
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        {
            std::lock_guard<std::mutex> g(m.lock);
            // Counted after the delay, so a request still held back is not yet in FileRequests.
            // Requests that end in 404 count too.
            ++m.fileRequests[path];
            auto it = m.fileReplies.find(path);
            // Scripted replies come before the path check and the disk, so a test can script a
            // path that has no file.
            if (it != m.fileReplies.end()) {
                res.status = it->second.first;
                res.set_content(it->second.second, "application/octet-stream");
                return;
            }
        }
        if (!bx::HotfixMetaInfo::IsSafePath(path)) {
            res.status = 404;
            return;
        }
        auto bytes = ReadWhole(std::filesystem::path(m.folder) / "files" / path);
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.status = 200;
        res.set_content(std::move(*bytes), "application/octet-stream");
    });
    // bind_to_port only reports success, so the requested port is put in its place; both branches
    // then give a port or a non-positive failure value.
    int bound = port == 0 ? m.server.bind_to_any_port("127.0.0.1") : (m.server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return -1;
    _port = bound;
    {
        std::lock_guard<std::mutex> g(m.lock);
        // HotfixUrl is built from _port, so this must follow its assignment, and it must precede
        // the thread, whose checks send the stored copy.
        m.hotfixUrl = HotfixUrl();
    }
    _thread = std::thread([this] { _impl->server.listen_after_bind(); });
    return _port;
}

// Does nothing when never started or already stopped, so an explicit call followed by the
// destructor is fine. The join must finish before Impl goes, because the handlers use it through
// this.
void UpdateServer::Stop() {
    if (_thread.joinable()) {
        _impl->server.stop();
        _thread.join();
    }
}

std::string UpdateServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
std::string UpdateServer::HotfixUrl() const { return BaseUrl() + "/hotfix"; }

void UpdateServer::set_newver(const std::string& v) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->newver = v;
}
void UpdateServer::set_force(int force) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->force = force;
}
void UpdateServer::set_mode(int mode) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->mode = mode;
}
void UpdateServer::set_packageUrl(const std::string& url) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->packageUrl = url;
}
// Overrides the answer for every func, even an unknown one, until ClearCheckReply.
void UpdateServer::SetCheckReply(int status, const std::string& body) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->checkReply = std::make_pair(status, body);
}
void UpdateServer::ClearCheckReply() {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->checkReply.reset();
}
void UpdateServer::SetFileReply(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->fileReplies[path] = {status, body};
}
// Drops the scripted replies only; delays and request counts stay.
void UpdateServer::ClearFileReplies() {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->fileReplies.clear();
}
void UpdateServer::SetFileDelay(int ms) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->fileDelayMs = ms;
}
void UpdateServer::SetFileDelay(const std::string& path, int ms) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->pathDelayMs[path] = ms;
}
int UpdateServer::FileRequests(const std::string& path) const {
    std::lock_guard<std::mutex> g(_impl->lock);
    // Uses find because indexing would insert an entry; a path never requested gives 0.
    auto it = _impl->fileRequests.find(path);
    return it == _impl->fileRequests.end() ? 0 : it->second;
}
int UpdateServer::CheckRequests() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->checkRequests;
}
std::map<std::string, std::string> UpdateServer::LastCheckQuery() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    // Returns a copy made under the lock, so the caller can read it while further checks arrive.
    return _impl->lastQuery;
}

}  // namespace bxdev
