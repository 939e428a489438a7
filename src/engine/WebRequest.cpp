#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/Engine.h"
#include "engine/Exceptions.h"
#include "engine/Log.h"

namespace engine {

// ---- [SECTION] library set-up and error texts -----------------------------------

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string WebRequest::ErrorText(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK: return "";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "could not resolve host";
    case CURLE_COULDNT_CONNECT: return "could not connect to host";
    case CURLE_OPERATION_TIMEDOUT: return "request timed out";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return "secure connection failed";
    case CURLE_GOT_NOTHING: return "empty reply from server";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return "connection closed before the transfer ended";
    case CURLE_WRITE_ERROR: return "response larger than the limit";
    case CURLE_URL_MALFORMAT: return "malformed address";
    case CURLE_UNSUPPORTED_PROTOCOL: return "unsupported protocol";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
    case CURLE_ABORTED_BY_CALLBACK: return "request aborted";
    case CURLE_OUT_OF_MEMORY: return "out of memory";
    default: break;
    }
    Debug::LogWarning("web request: unmapped transfer result " + std::to_string(curlCode) + " (" +
                      curl_easy_strerror(static_cast<CURLcode>(curlCode)) + ")");
    return std::string("transfer failed: ") + curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

// ---- [SECTION] one transfer -------------------------------------------------------

struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    std::string* body = nullptr;
    size_t maxBytes = 0;
    bool inMulti = false;
    std::weak_ptr<struct WebRequestSystem> system;

    ~Transfer() {
        if (mime) curl_mime_free(mime);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (t->maxBytes && n > t->maxBytes - std::min(t->maxBytes, t->body->size())) return 0;
        t->body->append(data, n);
        return n;
    }

    // The options every transfer shares; returns false when the library
    // refused one (the handle is then unusable).
    bool Configure(const std::string& url, const WebRequestOptions& o, std::string* sink) {
        body = sink;
        maxBytes = o.maxResponseBytes;
        easy = curl_easy_init();
        if (!easy) return false;
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (o.connectTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
        if (o.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.timeoutMs);
        if (o.receiveBufferBytes > 0) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, o.receiveBufferBytes);
        return ok;
    }

    bool AttachForm(const WebForm& form) {
        mime = curl_mime_init(easy);
        if (!mime) return false;
        for (auto& p : form.parts()) {
            curl_mimepart* part = curl_mime_addpart(mime);
            if (!part) return false;
            curl_mime_name(part, p.name.c_str());
            curl_mime_data(part, p.content.data(), p.content.size());
            if (p.isFile) {
                curl_mime_filename(part, p.fileName.c_str());
                curl_mime_type(part, p.mimeType.c_str());
            }
        }
        return curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime) == CURLE_OK;
    }
};

// ---- [SECTION] the engine's web-request system ------------------------------------

// One per running engine, made with its first request and kept alive by the
// engine's frame system, so it ends with the engine.
struct WebRequestSystem {
    CURLM* multi = nullptr;
    std::map<CURL*, WebRequest*> running;

    WebRequestSystem() : multi(curl_multi_init()) {}
    ~WebRequestSystem() {
        auto left = running;
        for (auto& [easy, request] : left) {
            Remove(request);
            request->Abort();
        }
        if (multi) curl_multi_cleanup(multi);
    }

    void Add(WebRequest* request) {
        auto* t = request->_transfer.get();
        if (!multi || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            request->Finish(CURLE_FAILED_INIT);
            return;
        }
        t->inMulti = true;
        running[t->easy] = request;
    }

    void Remove(WebRequest* request) {
        auto* t = request->_transfer.get();
        if (!t || !t->inMulti) return;
        curl_multi_remove_handle(multi, t->easy);
        t->inMulti = false;
        running.erase(t->easy);
    }

    void Tick() {
        if (running.empty()) return;
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = running.find(msg->easy_handle);
            if (it == running.end()) continue;
            WebRequest* request = it->second;
            CURLcode result = msg->data.result;
            Remove(request);
            request->Finish(result);
        }
    }

    static std::shared_ptr<WebRequestSystem> ForCurrentEngine() {
        static std::weak_ptr<WebRequestSystem> current;
        static Engine* owner = nullptr;
        Engine& engine = Engine::Current();
        auto system = current.lock();
        if (system && owner == &engine) return system;
        GlobalInit();
        system = std::make_shared<WebRequestSystem>();
        engine.AddFrameSystem([system] { system->Tick(); });
        current = system;
        owner = &engine;
        return system;
    }
};

// ---- [SECTION] requests -----------------------------------------------------------

void WebForm::AddField(std::string name, std::string value) {
    _parts.push_back({std::move(name), std::move(value), false, {}, {}});
}

void WebForm::AddBinaryData(std::string fieldName, const std::vector<uint8_t>& data, std::string fileName,
                            std::string mimeType) {
    _parts.push_back({std::move(fieldName), std::string(data.begin(), data.end()), true, std::move(fileName),
                      std::move(mimeType)});
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), options));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebForm form, WebRequestOptions options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), options));
    request->_isPost = true;
    request->_form = std::move(form);
    return request;
}

WebRequest::WebRequest(std::string url, WebRequestOptions options) : _url(std::move(url)), _options(options) {}

WebRequest::~WebRequest() { Abort(); }

void WebRequest::Send() {
    if (_sent) throw InvalidOperationException("the web request has already been sent");
    auto system = WebRequestSystem::ForCurrentEngine();
    _sent = true;
    _transfer = std::make_unique<Transfer>();
    bool ok = _transfer->Configure(_url, _options, &_body);
    if (ok && _isPost) ok = _transfer->AttachForm(_form);
    if (!ok) {
        // The address is what the library refuses in practice.
        Finish(_transfer->easy ? CURLE_URL_MALFORMAT : CURLE_FAILED_INIT);
        return;
    }
    _transfer->system = system;
    system->Add(this);
}

void WebRequest::Abort() {
    if (!_sent || _done) return;
    if (_transfer)
        if (auto system = _transfer->system.lock()) system->Remove(this);
    Finish(CURLE_ABORTED_BY_CALLBACK);
}

Wait WebRequest::WaitDone() {
    return WaitUntil([self = weak_from_this()] {
        auto request = self.lock();
        return !request || request->_done;
    });
}

void WebRequest::Finish(int curlCode) {
    _done = true;
    _curlCode = curlCode;
    if (auto* t = _transfer.get(); t && t->easy) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        _responseCode = status;
        curl_off_t down = 0, up = 0;
        curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(t->easy, CURLINFO_SIZE_UPLOAD_T, &up);
        _stats.bytesReceived = static_cast<uint64_t>(down);
        _stats.bytesSent = static_cast<uint64_t>(up);
        curl_easy_getinfo(t->easy, CURLINFO_TOTAL_TIME, &_stats.totalSeconds);
        _errorDetail = t->errorBuffer[0] ? t->errorBuffer : (curlCode ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : "");
    }
    _error = ErrorText(curlCode);
    _transfer.reset();
}

WebRequest::FetchResult WebRequest::Fetch(const std::string& url, double timeoutSeconds) {
    GlobalInit();
    FetchResult result;
    WebRequestOptions options;
    long ms = timeoutSeconds > 0 ? static_cast<long>(std::ceil(timeoutSeconds * 1000)) : 0;
    options.timeoutMs = ms;
    if (ms > 0) options.connectTimeoutMs = std::min(options.connectTimeoutMs, ms);
    Transfer t;
    CURLcode code = CURLE_FAILED_INIT;
    if (t.Configure(url, options, &result.body)) code = curl_easy_perform(t.easy);
    else if (t.easy) code = CURLE_URL_MALFORMAT;
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    result.curlCode = code;
    result.error = ErrorText(code);
    return result;
}

}  // namespace engine
