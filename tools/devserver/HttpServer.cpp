#include "devserver/HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace devserver {

// ---- [SECTION] records and set-up -------------------------------------------------

const HttpReceivedPart* HttpReceived::Part(const std::string& name) const {
    // The first part wins when names repeat. The pointer leads into this record's own list, so it
    // lasts only as long as the record and its parts stay unchanged.
    for (auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

// A long demo run keeps only the latest requests.
constexpr size_t MaxRecorded = 1000;

const char* const Scripts[] = {"server_list.php", "account.php", "update.php"};

// Joins both names into one map key, such as "account.php?device".
std::string Key(const std::string& script, const std::string& func) { return script + "?" + func; }

std::string Param(const httplib::Request& req, const char* key) {
    // A missing parameter and an empty one look the same to the caller.
    return req.has_param(key) ? req.get_param_value(key) : std::string();
}

}  // namespace

HttpServer::HttpServer() : HttpServer(Options{}) {}

HttpServer::HttpServer(Options options) : _options(std::move(options)) {}

HttpServer::~HttpServer() { Stop(); }

// The port is the one Start has bound, so the URL is of use only after Start.
std::string HttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

void HttpServer::Start() {
    // Stop empties _server, so the server can be started again after a Stop but not twice in a
    // row.
    if (_server) throw std::logic_error("the HTTP server is already running");
    {
        std::lock_guard<std::mutex> lock(_lock);
        // Clears the flag of an earlier Stop; left set, it would make Pause give up at once and
        // cut slow bodies short.
        _stopping = false;
    }
    _server = std::make_unique<httplib::Server>();
    // One request per connection: a client's idle kept-alive connection would
    // otherwise hold a worker (and Stop) for the keep-alive time.
    _server->set_keep_alive_max_count(1);
    Install();
    // The two bind calls report failure differently; both are brought to a port number or a value
    // of 0 or less, so one check covers them.
    int port = _options.port == 0 ? _server->bind_to_any_port("127.0.0.1")
                                  : (_server->bind_to_port("127.0.0.1", _options.port) ? _options.port : -1);
    if (port <= 0) {
        // Dropping the server lets a later Start try again instead of throwing as already running.
        _server.reset();
        throw std::runtime_error("the HTTP server could not bind 127.0.0.1:" + std::to_string(_options.port));
    }
    _port = port;
    // The socket already listens: connections wait in its backlog until the
    // thread accepts them.
    _thread = std::thread([server = _server.get()] { server->listen_after_bind(); });
    // Stop only reaches a server whose loop has begun.
    for (int i = 0; i < 5000 && !_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::Stop() {
    if (!_server) return;
    {
        // Changing the flag under the lock means a handler about to sleep in Pause cannot miss the
        // notification.
        std::lock_guard<std::mutex> lock(_lock);
        _stopping = true;
    }
    // Handlers sleeping in a slow body are woken before the join, which would otherwise wait for
    // their remaining delays.
    _stopped.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
}

// Gives true after the full delay and false as soon as the server is stopping, so a slow body can
// use the result as its sign to go on.
bool HttpServer::Pause(int ms) {
    std::unique_lock<std::mutex> lock(_lock);
    return !_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
}

// ---- [SECTION] answers, failures, recording ---------------------------------------

void HttpServer::SetAnswer(const std::string& script, const std::string& func, std::string body,
                           std::string contentType) {
    std::lock_guard<std::mutex> lock(_lock);
    _answers[Key(script, func)] = Answer{std::move(body), std::move(contentType)};
}

void HttpServer::FailOn(const std::string& path, HttpFailure failure) {
    std::lock_guard<std::mutex> lock(_lock);
    // A path holds one failure at a time; a new one replaces the old along with its remaining
    // count.
    _failures[path] = std::move(failure);
}

void HttpServer::ClearFailures() {
    std::lock_guard<std::mutex> lock(_lock);
    _failures.clear();
}

// Looks for a failure of this exact path first, then for one stored under the empty path, which
// matches every request.
std::optional<HttpFailure> HttpServer::TakeFailure(const std::string& path) {
    std::lock_guard<std::mutex> lock(_lock);
    for (const std::string& key : {path, std::string()}) {
        auto it = _failures.find(key);
        if (it == _failures.end()) continue;
        // Copied first, because the erase below destroys the stored entry.
        HttpFailure failure = it->second;
        // With times = 2 the first call leaves 1, the second reaches 0 and removes the entry, and
        // the third finds nothing. A count of 0 or less is not counted down and stays until
        // cleared or replaced.
        if (it->second.times > 0 && --it->second.times == 0) _failures.erase(it);
        return failure;
    }
    return std::nullopt;
}

std::vector<HttpReceived> HttpServer::Received() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _received;
}

void HttpServer::ClearReceived() {
    std::lock_guard<std::mutex> lock(_lock);
    _received.clear();
}

// ---- [SECTION] routes ---------------------------------------------------------------

void HttpServer::Install() {
    // Every request goes through one handler: record, fail on demand, answer.
    auto serve = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
        // The request is read into a local record without the lock, so a slow upload does not hold
        // up other handlers.
        HttpReceived got;
        got.method = req.method;
        got.path = req.path;
        for (auto& [k, v] : req.params) got.query[k] = v;
        if (reader && req.is_multipart_form_data()) {
            (*reader)(
                [&](const httplib::MultipartFormData& file) {
                    // This callback opens a part when its header arrives; the next one adds
                    // content to the newest part, possibly in several pieces.
                    got.parts.push_back({file.name, file.filename, file.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t n) {
                    if (!got.parts.empty()) got.parts.back().content.append(data, n);
                    return true;
                });
        } else if (reader) {
            (*reader)([&](const char* data, size_t n) {
                got.body.append(data, n);
                return true;
            });
        }
        {
            std::lock_guard<std::mutex> lock(_lock);
            if (_received.size() >= MaxRecorded) _received.erase(_received.begin());
            // Recorded before the failure check, so requests that are made to fail show up in
            // Received too.
            _received.push_back(got);
        }

        // Called after the block above has released _lock, since TakeFailure takes the same
        // non-recursive mutex.
        if (auto failure = TakeFailure(req.path)) {
            switch (failure->kind) {
            case HttpFailureKind::Status:
                res.status = failure->status;
                if (failure->body) res.set_content(*failure->body, "text/plain");
                return;
            case HttpFailureKind::Drop: {
                size_t sent = failure->dropAfterBytes;
                // Announces 256 bytes more than it will send: with dropAfterBytes = 100 the length
                // says 356, and the client gets 100 before the connection ends.
                res.set_content_provider(sent + 256, "text/plain",
                                         [sent](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset < sent) {
                                                 std::string part(sent - offset, 'd');
                                                 sink.write(part.data(), part.size());
                                                 return true;
                                             }
                                             return false;  // the connection closes mid-body
                                         });
                return;
            }
            case HttpFailureKind::SlowBody: {
                // The provider below runs after this handler has returned, so it works on copies
                // of these values and not on the failure.
                size_t chunk = failure->slowChunkBytes;
                size_t total = chunk * static_cast<size_t>(failure->slowChunks);
                int delay = failure->slowChunkDelayMs;
                res.status = 200;
                res.set_content_provider(total, "text/plain",
                                         [this, chunk, total, delay](size_t offset, size_t, httplib::DataSink& sink) {
                                             std::string part(std::min(chunk, total - offset), 's');
                                             if (!sink.write(part.data(), part.size())) return false;
                                             // No pause follows the last piece: 3 chunks of 10
                                             // bytes make 30 bytes with two pauses. A false from
                                             // Pause ends the body early when the server stops.
                                             return offset + part.size() >= total || Pause(delay);
                                         });
                return;
            }
            }
        }

        // {code}/{code}_main/{script} or {code}_test/{code}_main/{script}
        const std::string& code = _options.productCode;
        std::string script;
        for (const std::string& family : {code, code + "_test"}) {
            std::string prefix = "/" + family + "/" + code + "_main/";
            // With the product code "abc", both "/abc/abc_main/account.php" and
            // "/abc_test/abc_main/account.php" give "account.php". Other paths leave the script
            // empty, which ends in the 404 below.
            if (req.path.rfind(prefix, 0) == 0) script = req.path.substr(prefix.size());
        }
        bool known = false;
        for (const char* s : Scripts) known = known || script == s;
        // This check comes before the lookup of set answers, so an answer set for a script outside
        // the list is not served.
        if (!known) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        std::string func = Param(req, "func");
        {
            // Held while the answer is copied into the response, since SetAnswer may replace it
            // from another thread.
            std::lock_guard<std::mutex> lock(_lock);
            auto it = _answers.find(Key(script, func));
            if (it != _answers.end()) {
                res.set_content(it->second.body, it->second.contentType);
                return;
            }
        }
        std::optional<std::string> answer =
            ServiceAnswer(script, func, [&req](const char* key) { return Param(req, key); });
        // A known script with an unknown func gets 400, which tells it apart from the 404 of an
        // unknown path.
        if (!answer) {
            res.status = 400;
            res.set_content("unknown func", "text/plain");
            return;
        }
        res.set_content(*answer, "application/json");
    };

    // The handler is captured by copy because the local one is gone when Install returns. GET
    // passes no reader, so body reading is skipped.
    _server->Get(".*", [serve](const httplib::Request& req, httplib::Response& res) { serve(req, res, nullptr); });
    _server->Post(".*", [serve](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) { serve(req, res, &reader); });
}

std::optional<std::string> ServiceAnswer(const std::string& script, const std::string& func,
                                         const std::function<std::string(const char*)>& param) {
    // The ordered type writes keys in the order given here, not sorted by name.
    nlohmann::ordered_json answer;
    if (script == "server_list.php" && func == "serverlist") {
        answer = {{"code", 0},
                  {"list", nlohmann::ordered_json::array({{{"sid", 1}, {"name", "dev-1"}, {"host", "127.0.0.1"},
                                                           {"port", 0}, {"status", 1}}})}};
    } else if (script == "server_list.php" && func == "servernews") {
        // The sid goes back as the string that was received, empty if the request had none.
        answer = {{"code", 0}, {"sid", param("sid")}, {"news", nlohmann::ordered_json::array()}};
    } else if (script == "account.php" && func == "device") {
        answer = {{"code", 0}, {"device", param("device")}};
    } else if (script == "update.php" && func == "checkver") {
        // Placeholder: nothing to update.
        answer = {{"code", 0}, {"update", 0}};
    } else {
        return std::nullopt;
    }
    return answer.dump();
}

}  // namespace devserver
