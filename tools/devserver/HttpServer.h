#pragma once
// The HTTP side of the development server: the web services of the server
// configuration on 127.0.0.1, for the demo and the tests.
//
// Addresses: {base}/{code}/{code}_main/{script} and, for the online test
// family, {base}/{code}_test/{code}_main/{script}, with the product code
// "q47" and the scripts
//   server_list.php  func=serverlist, func=servernews
//   account.php      func=device
//   update.php       func=checkver (a placeholder answer)
// GET and POST reach every script; an unknown func is answered 400, an
// unknown address 404. Every request is recorded (a multipart form with its
// parts in the order sent); the latest 1000 are kept.
//
// Failure on demand (FailOn): a status with or without a body, a connection
// dropped after the headers and part of the body, or a body sent slowly.
//
// Start/Stop pair; Stop also runs in the destructor. The recording and the
// answer tables are guarded: tests read them from their own thread.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

struct HttpReceivedPart {
    std::string name;
    std::string fileName;     // empty for a text field
    std::string contentType;  // empty when the client sent none
    std::string content;
};

struct HttpReceived {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::string body;                     // not a multipart form
    std::vector<HttpReceivedPart> parts;  // a multipart form, in order
    // The part named `name`, or null.
    const HttpReceivedPart* Part(const std::string& name) const;
};

enum class HttpFailureKind {
    Status,    // the status, with the body when one is given
    Drop,      // headers announcing a body, dropAfterBytes bytes of it, then the connection closes
    SlowBody,  // status 200, slowChunks chunks of slowChunkBytes, slowChunkDelayMs apart
};

struct HttpFailure {
    HttpFailureKind kind = HttpFailureKind::Status;
    int status = 500;
    std::optional<std::string> body;
    size_t dropAfterBytes = 0;
    int slowChunks = 20;
    size_t slowChunkBytes = 16;
    int slowChunkDelayMs = 100;
    int times = -1;  // the number of requests it answers; -1 until cleared
};

class HttpServer {
public:
    struct Options {
        std::string productCode = "q47";
        int port = 0;  // 0: any free port
    };

    HttpServer();
    explicit HttpServer(Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own; throws a runtime
    // error when the port cannot be bound.
    void Start();
    void Stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port>", the base address of every service.
    std::string BaseUrl() const;

    // The answer to `func` of `script` ("server_list.php", "serverlist").
    void SetAnswer(const std::string& script, const std::string& func, std::string body,
                   std::string contentType = "application/json");
    // Failure on demand for an address path ("" for every path); the latest
    // one given for a path wins.
    void FailOn(const std::string& path, HttpFailure failure);
    void ClearFailures();

    std::vector<HttpReceived> Received() const;
    void ClearReceived();

private:
    struct Answer {
        std::string body;
        std::string contentType;
    };
    void Install();
    std::optional<HttpFailure> TakeFailure(const std::string& path);
    // Waits up to `ms` unless the server stops; false when it stopped.
    bool Pause(int ms);

    Options _options;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _lock;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::map<std::string, Answer> _answers;  // "script?func"
    std::map<std::string, HttpFailure> _failures;
    std::vector<HttpReceived> _received;
};

// The services' own answer (server list, server news, device, the version
// placeholder) to a script and function, or nothing for another pair;
// `param` reads a query parameter of the request.
std::optional<std::string> ServiceAnswer(const std::string& script, const std::string& func,
                                         const std::function<std::string(const char*)>& param);

}  // namespace devserver
