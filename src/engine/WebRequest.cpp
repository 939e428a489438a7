#include "engine/WebRequest.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace engine {

// ---- [SECTION] library set-up and error texts -----------------------------------

namespace {

// Answered with 200 and not failed (so far): what a request sent after it waits for.
bool AnsweredWell(long status, bool ended, bool failed) { return status == 200 && !(ended && failed); }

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

// The library state of one transfer. While it runs, the transfer thread
// owns it; `liveStatus` is the one field the main thread reads meanwhile.
// The thread fills in the end (result, status, counters) before it hands
// the transfer back.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    std::string ownBody;
    std::string* body = nullptr;
    size_t maxBytes = 0;
    size_t backlogLimit = 0;
    // A saved body: its bytes go to the download workers.
    std::shared_ptr<Saving> saving;
    uint64_t saved = 0;
    std::string gathered;
    bool paused = false;  // the workers' backlog was full
    std::atomic<long> liveStatus{0};
    std::atomic<bool> aborted{false};
    // The transfer this one was sent after: this one starts once that one is
    // answered with 200 and ends unstarted when it fails (transfer thread;
    // dropped once decided).
    std::shared_ptr<Transfer> after;
    // The end, set on the transfer thread.
    bool ended = false;
    CURLcode result = CURLE_OK;
    long status = 0;
    curl_off_t down = 0, up = 0;
    double seconds = 0;

    ~Transfer() {
        if (mime) curl_mime_free(mime);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (t->liveStatus.load(std::memory_order_relaxed) == 0) {
            long code = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
            t->liveStatus.store(code, std::memory_order_relaxed);
        }
        size_t had = t->saving ? t->saved : t->body->size();
        if (t->maxBytes && n > t->maxBytes - std::min<uint64_t>(t->maxBytes, had)) return 0;
        if (t->saving) {
            if (!t->Save(data, n)) return t->paused ? CURL_WRITEFUNC_PAUSE : 0;
            t->saved += n;
        } else {
            t->body->append(data, n);
        }
        return n;
    }

    // Bytes of a saved body are gathered into chunks of this size before
    // they go to the workers.
    static constexpr size_t kChunkBytes = 256 * 1024;
    bool Save(const char* data, size_t n);
    void PostGathered();

    // The end of the transfer, read off the library's handle.
    void TakeEnd(CURLcode code) {
        ended = true;
        result = code;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &seconds);
        liveStatus.store(status, std::memory_order_relaxed);
    }

    // The options every transfer shares; returns false when the library
    // refused one (the handle is then unusable).
    bool Configure(const std::string& url, const WebRequestOptions& o, std::string* sink) {
        body = sink ? sink : &ownBody;
        maxBytes = o.maxResponseBytes;
        backlogLimit = std::max<size_t>(o.saveBacklogBytes, 1);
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
        if (o.lowSpeedBytesPerSecond > 0 && o.lowSpeedSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
        }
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

// ---- [SECTION] download workers ---------------------------------------------------

namespace {

// Runs its jobs one after another on a thread of its own; jobs still queued
// when it goes away run before it ends.
class SerialWorker {
public:
    SerialWorker() : _thread([this] { Run(); }) {}
    ~SerialWorker() {
        {
            std::lock_guard<std::mutex> g(_lock);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> job) {
        bool idle = false;
        {
            std::lock_guard<std::mutex> g(_lock);
            _jobs.push_back(std::move(job));
            idle = _idle;
        }
        if (idle) _wake.notify_one();
    }

private:
    void Run() {
        std::deque<std::function<void()>> batch;
        for (;;) {
            {
                std::unique_lock<std::mutex> g(_lock);
                _idle = true;
                _wake.wait(g, [this] { return _stop || !_jobs.empty(); });
                _idle = false;
                if (_jobs.empty()) return;
                batch.swap(_jobs);
            }
            for (auto& job : batch) job();
            batch.clear();
        }
    }

    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _idle = false;  // waiting for a job: a post wakes it
    bool _stop = false;
    std::thread _thread;  // last: starts once the members above exist
};

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

// The hashers and the writer of saved bodies, shared by the requests of one
// web-request system. Hashing is the slow half, so bodies take turns on two
// hashers (the bytes of one body stay on one, in order). `backlog` counts
// the bytes the workers have still to take (a chunk counts once for its
// hasher and once for the writer), so the memory held by chunks in flight
// stays under it.
struct DownloadWorkers {
    std::atomic<size_t> backlog{0};
    SerialWorker hashers[2];
    SerialWorker writer;
    unsigned turn = 0;  // main thread
    SerialWorker* NextHasher() { return &hashers[turn++ % 2]; }
};

// The file and the digest of one saved body. The writer owns `fd` and
// `writeError`, the hasher `digest` and `md5`, until each has run its last
// job; the main thread reads them once `workersLeft` is 0.
struct WebRequest::Saving {
    std::string path;
    DownloadWorkers* workers = nullptr;
    SerialWorker* hasher = nullptr;  // this body's
    int fd = -1;
    EVP_MD_CTX* digest = nullptr;
    std::string md5;
    std::string writeError;
    std::atomic<bool> failed{false};  // a write failed: the transfer stops
    std::atomic<int> workersLeft{2};
    bool closing = false;  // the last jobs are posted (transfer thread)

    ~Saving() {
        if (fd >= 0) ::close(fd);
        if (digest) EVP_MD_CTX_free(digest);
    }

    // A new, empty file at `path` (an old one of that name is unlinked, so
    // that a late write of an earlier request never lands in this one).
    static std::shared_ptr<Saving> Open(const std::string& path, DownloadWorkers* workers, std::string& cause) {
        auto s = std::make_shared<Saving>();
        s->path = path;
        s->workers = workers;
        s->hasher = workers->NextHasher();
        std::filesystem::path p(path);
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            cause = ErrnoText(errno);
            return nullptr;
        }
        s->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (s->fd < 0) {
            cause = ErrnoText(errno);
            return nullptr;
        }
        s->digest = EVP_MD_CTX_new();
        if (!s->digest || EVP_DigestInit_ex(s->digest, EVP_md5(), nullptr) != 1) {
            cause = "MD5 init failed";
            return nullptr;
        }
        return s;
    }

    void Hash(const std::string& chunk) { EVP_DigestUpdate(digest, chunk.data(), chunk.size()); }

    void Write(const std::string& chunk) {
        if (failed.load(std::memory_order_relaxed)) return;
        size_t done = 0;
        while (done < chunk.size()) {
            ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                writeError = n < 0 ? ErrnoText(errno) : "nothing written";
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

    void EndHash() {
        unsigned char out[16];
        unsigned int n = 0;
        if (EVP_DigestFinal_ex(digest, out, &n) == 1 && n == 16) md5 = HexText(out, n);
        workersLeft.fetch_sub(1, std::memory_order_acq_rel);
    }

    void EndWrite() {
        // The data start on their way to the disk now; whoever needs them
        // there later waits for less.
        if (!failed.load(std::memory_order_relaxed)) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 && !failed.load(std::memory_order_relaxed)) {
            writeError = ErrnoText(errno);
            failed.store(true, std::memory_order_relaxed);
        }
        fd = -1;
        workersLeft.fetch_sub(1, std::memory_order_acq_rel);
    }

    // Posts the workers' last jobs (once).
    void Close(const std::shared_ptr<Saving>& self) {
        if (closing) return;
        closing = true;
        hasher->Post([self] { self->EndHash(); });
        workers->writer.Post([self] { self->EndWrite(); });
    }

    bool done() const { return workersLeft.load(std::memory_order_acquire) == 0; }
};

bool WebRequest::Transfer::Save(const char* data, size_t n) {
    Saving& s = *saving;
    if (s.failed.load(std::memory_order_relaxed)) return false;
    DownloadWorkers* w = s.workers;
    if (w->backlog.load(std::memory_order_relaxed) > backlogLimit) {
        paused = true;
        return false;
    }
    if (gathered.capacity() < kChunkBytes) gathered.reserve(kChunkBytes);
    gathered.append(data, n);
    if (gathered.size() >= kChunkBytes) PostGathered();
    return true;
}

void WebRequest::Transfer::PostGathered() {
    if (gathered.empty() || !saving) return;
    DownloadWorkers* w = saving->workers;
    auto chunk = std::make_shared<const std::string>(std::move(gathered));
    gathered = std::string();
    w->backlog.fetch_add(2 * chunk->size(), std::memory_order_relaxed);
    saving->hasher->Post([self = saving, chunk, w] {
        self->Hash(*chunk);
        w->backlog.fetch_sub(chunk->size(), std::memory_order_relaxed);
    });
    w->writer.Post([self = saving, chunk, w] {
        self->Write(*chunk);
        w->backlog.fetch_sub(chunk->size(), std::memory_order_relaxed);
    });
}

// ---- [SECTION] the engine's web-request system ------------------------------------

// One per running engine, made with its first request and kept alive by the
// engine's frame system, so it ends with the engine. The transfers run on
// its transfer thread, which waits on their sockets; the main thread hands
// transfers over (add, remove) and takes the ended ones back each frame.
struct WebRequestSystem {
    // Main thread.
    std::map<WebRequest::Transfer*, WebRequest*> running;
    std::vector<WebRequest*> finishing;  // ended, waiting for the download workers
    std::unique_ptr<DownloadWorkers> workers;
    // Shared with the transfer thread.
    std::mutex lock;
    std::vector<std::shared_ptr<WebRequest::Transfer>> toAdd, toRemove, ended;
    bool stop = false;
    CURLM* multi = nullptr;  // the transfer thread's (curl_multi_wakeup from any thread)
    std::thread thread;

    WebRequestSystem() : multi(curl_multi_init()) {
        if (multi) thread = std::thread([this] { Run(); });
    }
    ~WebRequestSystem() {
        auto left = running;
        for (auto& [transfer, request] : left) {
            Remove(request);
            request->Abort();
        }
        auto waiting = finishing;
        for (WebRequest* request : waiting) {
            Remove(request);
            request->Abort();
        }
        if (thread.joinable()) {
            {
                std::lock_guard<std::mutex> g(lock);
                stop = true;
            }
            curl_multi_wakeup(multi);
            thread.join();
        }
        if (multi) curl_multi_cleanup(multi);
        workers.reset();  // the workers finish their jobs first
    }

    DownloadWorkers* Workers() {
        if (!workers) workers = std::make_unique<DownloadWorkers>();
        return workers.get();
    }

    // Main thread: hands a configured transfer over.
    void Add(WebRequest* request) {
        if (!thread.joinable()) {
            request->Finish(CURLE_FAILED_INIT);
            return;
        }
        running[request->_transfer.get()] = request;
        {
            std::lock_guard<std::mutex> g(lock);
            toAdd.push_back(request->_transfer);
        }
        curl_multi_wakeup(multi);
    }

    // Main thread: the request no longer waits for its transfer.
    void Remove(WebRequest* request) {
        finishing.erase(std::remove(finishing.begin(), finishing.end(), request), finishing.end());
        auto& t = request->_transfer;
        if (!t || running.erase(t.get()) == 0) return;
        t->aborted.store(true, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> g(lock);
            toRemove.push_back(t);
        }
        curl_multi_wakeup(multi);
    }

    // Main thread, once per frame.
    void Tick() {
        std::vector<std::shared_ptr<WebRequest::Transfer>> done;
        {
            std::lock_guard<std::mutex> g(lock);
            done.swap(ended);
        }
        for (auto& t : done) {
            auto it = running.find(t.get());
            if (it == running.end()) continue;  // aborted meanwhile
            WebRequest* request = it->second;
            running.erase(it);
            request->EndTransfer(t->result, true);
            if (request->_saving) finishing.push_back(request);
            else request->Complete();
        }
        CompleteSaved();
    }

    void CompleteSaved() {
        for (size_t i = 0; i < finishing.size();) {
            WebRequest* request = finishing[i];
            if (!request->_saving || request->_saving->done()) {
                finishing.erase(finishing.begin() + static_cast<std::ptrdiff_t>(i));
                request->Complete();
            } else {
                ++i;
            }
        }
    }

    // ---- the transfer thread ----

    // The transfer has ended (or was taken out): its last bytes go to the
    // workers, which then close its file.
    static void Close(WebRequest::Transfer& t) {
        if (!t.saving) return;
        t.PostGathered();
        t.saving->Close(t.saving);
    }

    void Run() {
        std::map<CURL*, std::shared_ptr<WebRequest::Transfer>> inMulti;
        std::vector<std::shared_ptr<WebRequest::Transfer>> waiting;  // for the one they were sent after
        std::vector<std::shared_ptr<WebRequest::Transfer>> over;
        auto start = [&](const std::shared_ptr<WebRequest::Transfer>& t) {
            if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                t->TakeEnd(CURLE_FAILED_INIT);
                over.push_back(t);
                return;
            }
            inMulti[t->easy] = t;
        };
        // Starts the waiting transfers whose predecessor is answered well and
        // ends those whose predecessor failed; true when one started.
        auto decide = [&] {
            bool started = false;
            for (size_t i = 0; i < waiting.size();) {
                auto t = waiting[i];
                auto& p = *t->after;
                bool failed = p.ended ? (p.result != CURLE_OK || p.status != 200)
                                      : p.aborted.load(std::memory_order_relaxed);
                bool well = AnsweredWell(p.liveStatus.load(std::memory_order_relaxed), p.ended, failed);
                if (!well && !failed && !t->aborted.load(std::memory_order_relaxed)) {
                    ++i;
                    continue;
                }
                waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
                t->after.reset();
                if (t->aborted.load(std::memory_order_relaxed)) continue;  // its removal closes it
                if (well) {
                    start(t);
                    started = true;
                } else {
                    t->ended = true;
                    t->result = CURLE_ABORTED_BY_CALLBACK;
                    over.push_back(t);
                }
            }
            return started;
        };
        for (;;) {
            std::vector<std::shared_ptr<WebRequest::Transfer>> add, remove;
            bool stopping = false;
            {
                std::lock_guard<std::mutex> g(lock);
                add.swap(toAdd);
                remove.swap(toRemove);
                stopping = stop;
            }
            for (auto& t : remove) {
                if (inMulti.erase(t->easy)) curl_multi_remove_handle(multi, t->easy);
                Close(*t);
            }
            if (stopping) break;
            for (auto& t : add) {
                if (t->aborted.load(std::memory_order_relaxed)) continue;
                if (t->after) waiting.push_back(t);
                else start(t);
            }
            decide();
            // A transfer paused on a full backlog goes on once the workers
            // have taken half of it.
            for (auto& [easy, t] : inMulti) {
                if (!t->paused || t->saving->workers->backlog.load(std::memory_order_relaxed) > t->backlogLimit / 2)
                    continue;
                t->paused = false;
                curl_easy_pause(easy, CURLPAUSE_CONT);
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = inMulti.find(msg->easy_handle);
                if (it == inMulti.end()) continue;
                auto t = it->second;
                CURLcode result = msg->data.result;
                inMulti.erase(it);
                curl_multi_remove_handle(multi, t->easy);
                t->TakeEnd(result);
                over.push_back(t);
            }
            bool started = decide();
            for (auto& t : over) Close(*t);
            if (!over.empty()) {
                std::lock_guard<std::mutex> g(lock);
                for (auto& t : over) ended.push_back(std::move(t));
            }
            over.clear();
            if (started) continue;  // its request goes out now
            bool anyPaused = false;
            for (auto& [easy, t] : inMulti) anyPaused = anyPaused || t->paused;
            curl_multi_poll(multi, nullptr, 0, anyPaused ? 1 : 1000, nullptr);
        }
        for (auto& [easy, t] : inMulti) {
            curl_multi_remove_handle(multi, easy);
            Close(*t);
        }
        for (auto& t : waiting) Close(*t);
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
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebForm form, WebRequestOptions options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options)));
    request->_isPost = true;
    request->_form = std::move(form);
    return request;
}

WebRequest::WebRequest(std::string url, WebRequestOptions options) : _url(std::move(url)), _options(std::move(options)) {}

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
    auto system = WebRequestSystem::ForCurrentEngine();
    _sent = true;
    if (!_savePath.empty()) {
        std::string cause;
        _saving = Saving::Open(_savePath, system->Workers(), cause);
        if (!_saving) {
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
    if (auto system = _system.lock()) system->Remove(this);
    Finish(CURLE_ABORTED_BY_CALLBACK);
}

Wait WebRequest::WaitDone() {
    return WaitUntil([self = weak_from_this()] {
        auto request = self.lock();
        return !request || request->_done;
    });
}

void WebRequest::Finish(int curlCode) {
    if (!_transferEnded) {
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
        _errorDetail = handedBack && t->errorBuffer[0] ? t->errorBuffer
                                                     : (curlCode ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : "");
    }
    _error = ErrorText(curlCode);
    _transfer.reset();
}

void WebRequest::Complete() {
    if (_saving) {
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
