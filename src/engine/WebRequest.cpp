/*
 * Keeps a web request's state on the main thread, from configuration to result. Start opens the
 * save file, configures the transfer and passes it to the system; its end is taken in by
 * EndTransfer and then Complete, while an abort or a refused address goes through Finish. The
 * flags for sent, transfer ended and done only ever turn true, so a request object serves one
 * transfer. Fetch bypasses this state and runs a transfer on the calling thread.
 */
#include "engine/WebRequest.h"

#include <algorithm>
#include <cmath>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "engine/WebRequestPrivate.h"

// The web-request API of the main thread: requests are configured here and
// handed to the engine's web-request system (WebTransfer.cpp), which hands
// them back ended, once per frame.
namespace engine {

// ---- [SECTION] error texts --------------------------------------------------------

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
    // Also the code Finish is given for Abort and for a SendAfter whose predecessor failed, with
    // no library callback involved.
    case CURLE_ABORTED_BY_CALLBACK: return "request aborted";
    case CURLE_OUT_OF_MEMORY: return "out of memory";
    default: break;
    }
    // The prefix keeps the text non-empty for an unlisted code; Start and Complete take an empty
    // error to mean success.
    Debug::LogWarning("web request: unmapped transfer result " + std::to_string(curlCode) + " (" +
                      curl_easy_strerror(static_cast<CURLcode>(curlCode)) + ")");
    return std::string("transfer failed: ") + curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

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
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebForm form, WebRequestOptions options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options)));
    request->_isPost = true;
    request->_form = std::move(form);
    return request;
}

WebRequest::WebRequest(std::string url, WebRequestOptions options) : _url(std::move(url)), _options(std::move(options)) {}

// The system keeps raw pointers to its requests, so a running one has to be taken out before its
// memory goes.
WebRequest::~WebRequest() { Abort(); }

void WebRequest::SaveTo(std::string path) {
    if (_sent) throw InvalidOperationException("the web request has already been sent");
    _savePath = std::move(path);
}

void WebRequest::Send() { Start(nullptr); }

void WebRequest::SendAfter(const std::shared_ptr<WebRequest>& previous) {
    if (!previous || previous.get() == this) throw ArgumentException("SendAfter needs another request");
    if (!previous->_sent) throw InvalidOperationException("the previous web request has not been sent");
    Start(previous.get());
}

void WebRequest::Start(WebRequest* previous) {
    if (_sent) throw InvalidOperationException("the web request has already been sent");
    // Fetched before `_sent` is set, so an exception here leaves the request unsent and Send can
    // be tried again.
    auto system = WebRequestSystem::ForCurrentEngine();
    _sent = true;
    if (!_savePath.empty()) {
        std::string cause;
        _saving = Saving::Open(_savePath, system->Workers(), cause);
        if (!_saving) {
            // No transfer exists yet, so the request ends at once, without an exception, and its
            // response code stays 0.
            _transferEnded = _done = true;
            _curlCode = CURLE_WRITE_ERROR;
            _error = "cannot write " + _savePath + ": " + cause;
            return;
        }
    }
    _transfer = std::make_shared<Transfer>();
    _transfer->saving = _saving;
    bool ok = _transfer->Configure(_url, _options, nullptr);
    if (ok && _isPost) ok = _transfer->AttachForm(_form);
    if (!ok) {
        // The address is what the library refuses in practice.
        Finish(_transfer->easy ? CURLE_URL_MALFORMAT : CURLE_FAILED_INIT);
        return;
    }
    if (previous) {
        // EndTransfer drops `_transfer`, so a non-null one means the outcome is still open. Once
        // it has ended, the stored result decides: a 404 has an empty error but still aborts this
        // request, as does a 200 whose transfer failed later.
        if (previous->_transfer) {  // still on its way
            _transfer->after = previous->_transfer;  // decided on the transfer thread
        } else if (!AnsweredWell(previous->_responseCode, previous->_transferEnded, !previous->_error.empty())) {
            Finish(CURLE_ABORTED_BY_CALLBACK);
            return;
        }
    }
    _system = system;
    system->Add(this);
}

void WebRequest::Abort() {
    if (!_sent || _done) return;
    // Comes before Finish, which drops `_transfer`. If the engine is gone the lock yields null and
    // only the local state is ended.
    if (auto system = _system.lock()) system->Remove(this);
    Finish(CURLE_ABORTED_BY_CALLBACK);
}

Wait WebRequest::WaitDone() {
    // The weak reference keeps the wait from prolonging the request's life; a destroyed request
    // counts as done, so the routine resumes.
    return WaitUntil([self = weak_from_this()] {
        auto request = self.lock();
        return !request || request->_done;
    });
}

void WebRequest::Finish(int curlCode) {
    if (!_transferEnded) {
        // Passes false because the transfer thread may still own the transfer's fields. In the
        // other branch the transfer ended earlier and only the file work was pending: status, body
        // and counters stay, code and error are replaced.
        EndTransfer(curlCode, false);
    } else {
        _curlCode = curlCode;
        _error = ErrorText(curlCode);
    }
    _saving.reset();  // the workers close the file on their own
    _done = true;
}

void WebRequest::EndTransfer(int curlCode, bool handedBack) {
    _transferEnded = true;
    _curlCode = curlCode;
    if (auto* t = _transfer.get()) {
        if (handedBack) {
            // Handed back by the transfer thread: its end is complete.
            _responseCode = t->status;
            _stats.bytesReceived = static_cast<uint64_t>(t->down);
            _stats.bytesSent = static_cast<uint64_t>(t->up);
            _stats.totalSeconds = t->seconds;
            _body = std::move(t->ownBody);
        }
        // The library's own message is preferred when it wrote one. It is copied here because the
        // buffer dies with the transfer below.
        _errorDetail = handedBack && t->errorBuffer[0] ? t->errorBuffer
                                                     : (curlCode ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : "");
    }
    _error = ErrorText(curlCode);
    _transfer.reset();
}

void WebRequest::Complete() {
    if (_saving) {
        // A write error replaces the transfer's error, since a failed write also stops the
        // transfer and its code would then hide the cause. The digest is published only if neither
        // failed.
        if (!_saving->writeError.empty()) {
            _error = "cannot write " + _savePath + ": " + _saving->writeError;
            _errorDetail = _saving->writeError;
        } else if (_error.empty()) {
            _savedMd5 = _saving->md5;
        }
        _saving.reset();
    }
    _done = true;
}

WebRequest::FetchResult WebRequest::Fetch(const std::string& url, double timeoutSeconds) {
    GlobalInit();
    FetchResult result;
    WebRequestOptions options;
    // Rounds up so that a tiny limit does not become 0, which means no limit: 0.0004 s gives 1 ms.
    // With 2.5 s both limits are 2500 ms; with 20 s the connect limit keeps its default 10000.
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
