#pragma once
// Web requests: GET and multipart form POST over HTTP and HTTPS.
//
// Call flow of one request (its calls on the main thread only):
//   Get/Post  -> Send() hands the transfer to the engine's web-request
//   system -> the system's transfer thread runs it, waiting on its socket
//   -> the transfer ends; the system, a frame system of the running engine,
//   takes it back on the next frame: status, body and error are set and
//   isDone() turns true -> a waiting routine (WaitDone) resumes.
// A request that is destroyed or aborted before it ends is taken out of the
// system; when the engine goes away every running request ends with the
// error "request aborted".
//
// A request told to SaveTo(path) streams its body into that file instead of
// body(), and the MD5 of the body is worked out on the way. The engine's two
// download workers (one hashes, one writes) do that work off the main
// thread; the request is done once its transfer has ended and both workers
// are through with it. transferEnded() turns true at the end of the
// transfer itself, so a caller may start its next request while the last
// bytes of this one are still being hashed and written.
//
// TLS certificates and host names are always verified. Only http and https
// addresses are taken, redirects included.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {

struct WebRequestOptions {
    // Time-outs are real (wall-clock) milliseconds, whatever the engine clock.
    long connectTimeoutMs = 10000;  // reaching the server; 0: the library's default
    long timeoutMs = 60000;         // the whole transfer; 0: no limit
    size_t maxResponseBytes = size_t(256) << 20;  // a longer body ends the request with an error
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds on
    // end fails ("operation too slow"); 0: no such limit.
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    long maxRedirects = 8;
    // Bytes taken from the connection per read; 0: the library's default.
    // Large downloads want a large buffer (fewer, larger hand-overs).
    long receiveBufferBytes = 0;
    // A saved body waits while the download workers hold more than this
    // many bytes not yet hashed or written, and goes on at half of it.
    size_t saveBacklogBytes = size_t(16) << 20;
};

// The parts of a multipart form, in the order added.
class WebForm {
public:
    struct Part {
        std::string name;
        std::string content;
        bool isFile = false;
        std::string fileName;
        std::string mimeType;
    };
    // A text field.
    void AddField(std::string name, std::string value);
    // A binary file part with its file name and content type.
    void AddBinaryData(std::string fieldName, const std::vector<uint8_t>& data, std::string fileName,
                       std::string mimeType = "application/octet-stream");
    const std::vector<Part>& parts() const { return _parts; }

private:
    std::vector<Part> _parts;
};

// Counters of one transfer.
struct WebRequestStats {
    uint64_t bytesReceived = 0;
    uint64_t bytesSent = 0;
    double totalSeconds = 0;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    static std::shared_ptr<WebRequest> Post(std::string url, WebForm form, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer on the running engine. Throws an invalid-operation
    // exception when no engine runs or the request was already sent.
    void Send();
    // Sends this request once `previous` (sent before it) is answered with
    // 200, without waiting for a frame; when `previous` fails or is aborted
    // first, this one ends unsent with the error "request aborted".
    void SendAfter(const std::shared_ptr<WebRequest>& previous);
    // Before Send: the body goes to the file `path` (its folder is made; a
    // file of that name is replaced by a new one) rather than to body().
    // When the file cannot be made or written, the request ends with the
    // error "cannot write <path>: <cause>" and what was written stays for
    // the caller to remove.
    void SaveTo(std::string path);
    // Ends a running transfer with the error "request aborted"; nothing once done.
    void Abort();
    // A wait for a routine: until the request is done.
    Wait WaitDone();

    const std::string& url() const { return _url; }
    bool isDone() const { return _done; }
    // The transfer has ended (status, error and counters are set); a saved
    // body may still be on its way to its file until isDone().
    bool transferEnded() const { return _transferEnded; }
    // The lower-case hexadecimal MD5 of a saved body, once done without an
    // error; empty otherwise.
    const std::string& savedMd5() const { return _savedMd5; }
    // The HTTP status of the last response; 0 when none came.
    long responseCode() const { return _responseCode; }
    // The body as received (bytes; a text is its UTF-8 form).
    const std::string& body() const { return _body; }
    // The system's text of a failed transfer; empty when it ended without
    // one (any status counts as an answer).
    const std::string& error() const { return _error; }
    // The lower cause: the library's last result code (0 on success) and its
    // own description of the failure.
    int curlCode() const { return _curlCode; }
    const std::string& errorDetail() const { return _errorDetail; }
    const WebRequestStats& stats() const { return _stats; }

    // A blocking transfer for the few callers that cannot wait across frames.
    // timeoutSeconds bounds the whole transfer (and its connect).
    struct FetchResult {
        long responseCode = 0;
        std::string body;
        std::string error;  // empty on a finished transfer
        int curlCode = 0;
    };
    static FetchResult Fetch(const std::string& url, double timeoutSeconds);

    // The system's text for a library result code ("" for success).
    static std::string ErrorText(int curlCode);

    struct Transfer;  // the library state of a running transfer
    struct Saving;    // the file and digest of a saved body

private:
    friend struct WebRequestSystem;
    WebRequest(std::string url, WebRequestOptions options);
    void Finish(int curlCode);
    void Start(WebRequest* previous);
    // The end of the transfer: status, counters and error texts (the
    // transfer's own figures only when the transfer thread handed it back).
    void EndTransfer(int curlCode, bool handedBack);
    // The end of the request: the saved body's outcome is taken in.
    void Complete();

    std::string _url;
    WebRequestOptions _options;
    bool _isPost = false;
    WebForm _form;
    bool _sent = false;
    bool _done = false;
    bool _transferEnded = false;
    std::string _savePath;
    std::string _savedMd5;
    std::shared_ptr<Saving> _saving;
    std::weak_ptr<struct WebRequestSystem> _system;
    long _responseCode = 0;
    std::string _body;
    std::string _error;
    int _curlCode = 0;
    std::string _errorDetail;
    WebRequestStats _stats;
    std::shared_ptr<Transfer> _transfer;
};

}  // namespace engine
