/*
 * Carries HTTP transfers from the engine's frame loop to a network thread and back. Add and Remove
 * put transfers on lists guarded by `lock` and wake Run, which drives them and puts finished ones
 * on `ended`; Tick picks those up and completes their requests. A body goes either into a string
 * or, gathered into chunks, to one hasher and the writer, and then its request completes once both
 * are through with it. Those workers report through atomics, and their byte backlog pauses a
 * transfer that outruns them. `running` and `finishing` have no lock, so Add, Remove and Tick must
 * be called from one thread.
 */
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/WebRequestPrivate.h"

// The transfers of the engine's web requests: one thread per engine runs
// them all on the library's multi interface; saved bodies are hashed and
// written by download workers off that thread.
namespace engine {
// Must have run before any other libcurl call. The once_flag lets it be called repeatedly, while
// libcurl's global set-up happens a single time.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// ---- [SECTION] one transfer -------------------------------------------------------

WebRequest::Transfer::~Transfer() {
    // The easy handle must already be out of the multi handle here; Run sees to that by removing
    // it before it lets go of its reference.
    if (mime) curl_mime_free(mime);
    if (easy) curl_easy_cleanup(easy);
}

// The write callback of libcurl. Returning n accepts the bytes, the pause code makes libcurl hand
// over the same bytes again later, and any other count ends the transfer with a write error.
size_t WebRequest::Transfer::OnData(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    // The status is published with the first body bytes rather than at the end, so that decide in
    // Run can start a waiting transfer while this one is still loading.
    if (t->liveStatus.load(std::memory_order_relaxed) == 0) {
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        t->liveStatus.store(code, std::memory_order_relaxed);
    }
    size_t had = t->saving ? t->saved : t->body->size();
    // The inner min keeps the unsigned subtraction from wrapping when the body is already at its
    // limit. With maxBytes 100 and 90 bytes held, a piece of 20 exceeds the 10 left and is refused
    // whole. A maxBytes of 0 means no limit.
    if (t->maxBytes && n > t->maxBytes - std::min<uint64_t>(t->maxBytes, had)) return 0;
    if (t->saving) {
        // Save says no for two reasons, and `paused` tells them apart: a full backlog waits, a
        // failed file ends the transfer. `saved` grows only after acceptance, since paused bytes
        // come a second time.
        if (!t->Save(data, n)) return t->paused ? CURL_WRITEFUNC_PAUSE : 0;
        t->saved += n;
    } else {
        t->body->append(data, n);
    }
    return n;
}

// Copies the outcome out of the easy handle, on the network thread, before the transfer goes on
// `ended`. From then on Tick can read the plain fields without asking libcurl.
void WebRequest::Transfer::TakeEnd(CURLcode code) {
    ended = true;
    result = code;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &seconds);
    liveStatus.store(status, std::memory_order_relaxed);
}

// Prepares the easy handle, which keeps `this` as its callback argument, so the transfer must stay
// at its address while the handle is in use. The result reflects the handle's creation and the
// URL; the other options don't affect it.
bool WebRequest::Transfer::Configure(const std::string& url, const WebRequestOptions& o, std::string* sink) {
    body = sink ? sink : &ownBody;
    maxBytes = o.maxResponseBytes;
    // At least 1, so a setting of 0 still gives a usable limit: the transfer pauses above 1 byte
    // and, as 1 / 2 is 0, resumes when the backlog is empty.
    backlogLimit = std::max<size_t>(o.saveBacklogBytes, 1);
    easy = curl_easy_init();
    if (!easy) return false;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Timeouts must not rely on signals, because the transfers run on a thread beside others.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a protocol list of their own, so a server can't lead the transfer to another
    // scheme such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A timeout of 0 or less leaves libcurl's default in place. The low-speed pair below needs
    // both values: the transfer ends if it stays under that rate for that many seconds.
    if (o.connectTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    if (o.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    if (o.lowSpeedBytesPerSecond > 0 && o.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
    }
    if (o.receiveBufferBytes > 0) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, o.receiveBufferBytes);
    return ok;
}

// Needs the easy handle from Configure. libcurl copies the names and contents, so the form may go
// away afterwards. On an early return `mime` stays set and the destructor frees it.
bool WebRequest::Transfer::AttachForm(const WebForm& form) {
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

// ---- [SECTION] download workers ---------------------------------------------------

// Runs its jobs one after another on a thread of its own; jobs still queued
// when it goes away run before it ends.
class SerialWorker {
public:
    // The thread may enter Run before this constructor returns, hence the rule on member order at
    // `_thread`.
    explicit SerialWorker(const char* name) : _thread([this, name] {
        ::pthread_setname_np(::pthread_self(), name);
        Run();
    }) {}
    ~SerialWorker() {
        {
            std::lock_guard<std::mutex> g(_lock);
            // Set under the lock, so that the worker can't miss it between testing its condition
            // and going to sleep.
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Can be called from any thread while the worker exists. The wake-up is skipped when the
    // worker is busy: it tests `_jobs` under the same lock before it sleeps again, so the job is
    // still found.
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
                // The wait ended without a job, so `_stop` must be set. Testing the jobs rather
                // than `_stop` is what lets queued work run before the thread ends.
                if (_jobs.empty()) return;
                // Takes the whole queue at once and runs it outside the lock, so Post doesn't have
                // to wait for a slow hash or write.
                batch.swap(_jobs);
            }
            for (auto& job : batch) job();
            // Destroys the jobs, and with them the references they hold, before the thread may
            // sleep for long.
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

namespace {
std::string ErrnoText(int error) { return std::generic_category().message(error); }
}  // namespace

// The hashers and the writer of saved bodies, shared by the requests of one
// web-request system. Hashing is the slow half, so bodies take turns on two
// hashers (the bytes of one body stay on one, in order). `backlog` counts
// the bytes the workers have still to take (a chunk counts once for its
// hasher and once for the writer), so the memory held by chunks in flight
// stays under it.
struct DownloadWorkers {
    // Declared before the workers and so destroyed after them: their destructors still run queued
    // jobs, which subtract from this count.
    std::atomic<size_t> backlog{0};
    SerialWorker hashers[2]{SerialWorker("bx-hash"), SerialWorker("bx-hash")};
    SerialWorker writer{"bx-write"};
    unsigned turn = 0;  // main thread
    SerialWorker* NextHasher() { return &hashers[turn++ % 2]; }
};

WebRequest::Saving::~Saving() {
    // Still open only if EndWrite didn't run, since that sets `fd` to -1.
    if (fd >= 0) ::close(fd);
    if (digest) EVP_MD_CTX_free(digest);
}

// Opens a fresh file and a digest for one body. On failure it returns null with the reason in
// `cause`, and the destructor releases what was already acquired.
std::shared_ptr<WebRequest::Saving> WebRequest::Saving::Open(const std::string& path, DownloadWorkers* workers, std::string& cause) {
    auto s = std::make_shared<Saving>();
    s->path = path;
    s->workers = workers;
    s->hasher = workers->NextHasher();
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // An old file is unlinked, not truncated, so a reader that has it open keeps its content. A
    // missing file is the normal case. O_EXCL below then makes the open fail if something else
    // took the name in between.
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

// Runs on the writer thread. After a failure further chunks are dropped here, yet their jobs still
// run and take their bytes off the backlog.
void WebRequest::Saving::Write(const std::string& chunk) {
    if (failed.load(std::memory_order_relaxed)) return;
    size_t done = 0;
    while (done < chunk.size()) {
        // write may take only part of the chunk, so `done` moves on by what was taken. An
        // interrupted call is repeated; a result of 0 counts as an error, as it could otherwise
        // loop for ever.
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

// Must be the last job for the digest. `md5` is set before the counter drops, so a thread that
// sees the new count with acquire ordering sees the text too.
void WebRequest::Saving::EndHash() {
    unsigned char out[16];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(digest, out, &n) == 1 && n == 16) md5 = HexText(out, n);
    workersLeft.fetch_sub(1, std::memory_order_acq_rel);
}

void WebRequest::Saving::EndWrite() {
    // The data start on their way to the disk now; whoever needs them
    // there later waits for less.
    if (!failed.load(std::memory_order_relaxed)) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // close can report an error of an earlier write, so it counts as a write failure unless one is
    // already recorded. `fd` is cleared either way, because the descriptor must not be closed
    // twice.
    if (::close(fd) != 0 && !failed.load(std::memory_order_relaxed)) {
        writeError = ErrnoText(errno);
        failed.store(true, std::memory_order_relaxed);
    }
    fd = -1;
    workersLeft.fetch_sub(1, std::memory_order_acq_rel);
}

bool WebRequest::Transfer::Save(const char* data, size_t n) {
    Saving& s = *saving;
    if (s.failed.load(std::memory_order_relaxed)) return false;
    DownloadWorkers* w = s.workers;
    // Tested before the bytes are taken, so a refused piece leaves no trace and can be delivered
    // again. The piece that crosses the limit is still accepted, and the next one pauses.
    if (w->backlog.load(std::memory_order_relaxed) > backlogLimit) {
        paused = true;
        return false;
    }
    if (gathered.capacity() < kChunkBytes) gathered.reserve(kChunkBytes);
    gathered.append(data, n);
    if (gathered.size() >= kChunkBytes) PostGathered(false);
    return true;
}

// Hands the gathered bytes to both workers; `last` also ends the file. `closing` makes the end
// happen once, although a transfer can be closed on finishing and again on removal. An empty body
// still posts its end, with an empty chunk.
void WebRequest::Transfer::PostGathered(bool last) {
    if (!saving || saving->closing || (gathered.empty() && !last)) return;
    saving->closing = last;
    DownloadWorkers* w = saving->workers;
    auto chunk = std::make_shared<const std::string>(std::move(gathered));
    gathered = std::string();
    // Added before the posts, so the workers can't subtract first and wrap the count. A chunk of
    // 1000 bytes adds 2000, and each of the two jobs takes off 1000.
    w->backlog.fetch_add(2 * chunk->size(), std::memory_order_relaxed);
    // The last bytes and the end go in one job per worker: one wake-up each.
    saving->hasher->Post([self = saving, chunk, w, last] {
        self->Hash(*chunk);
        w->backlog.fetch_sub(chunk->size(), std::memory_order_relaxed);
        if (last) self->EndHash();
    });
    w->writer.Post([self = saving, chunk, w, last] {
        self->Write(*chunk);
        w->backlog.fetch_sub(chunk->size(), std::memory_order_relaxed);
        if (last) self->EndWrite();
    });
}
// ---- [SECTION] the engine's web-request system ------------------------------------

WebRequestSystem::WebRequestSystem() : multi(curl_multi_init()) {
    if (multi) thread = std::thread([this] {
        ::pthread_setname_np(::pthread_self(), "bx-web");
        Run();
    });
}

// The order matters: requests are detached first, then the thread is joined, then the multi handle
// it used is freed. The workers go last because Run posts closing jobs on its way out.
WebRequestSystem::~WebRequestSystem() {
    // A copy, because Remove erases from `running` during the loop; the same holds for `finishing`
    // below.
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

DownloadWorkers* WebRequestSystem::Workers() {
    if (!workers) workers = std::make_unique<DownloadWorkers>();
    return workers.get();
}

void WebRequestSystem::Add(WebRequest* request) {
    // Without a multi handle there is no thread, and the request fails at once instead of waiting
    // for ever.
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

void WebRequestSystem::Remove(WebRequest* request) {
    finishing.erase(std::remove(finishing.begin(), finishing.end(), request), finishing.end());
    auto& t = request->_transfer;
    if (!t || running.erase(t.get()) == 0) return;
    // Set before the removal is queued, so Run skips a transfer it finds on `toAdd` in the same
    // pass, and decide doesn't start one that is still waiting.
    t->aborted.store(true, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> g(lock);
        toRemove.push_back(t);
    }
    curl_multi_wakeup(multi);
}

void WebRequestSystem::Tick() {
    std::vector<std::shared_ptr<WebRequest::Transfer>> done;
    {
        std::lock_guard<std::mutex> g(lock);
        done.swap(ended);
    }
    for (auto& t : done) {
        auto it = running.find(t.get());
        if (it == running.end()) continue;  // aborted meanwhile
        WebRequest* request = it->second;
        // Erased before the request is told, so that whatever its completion sets off finds it no
        // longer running.
        running.erase(it);
        request->EndTransfer(t->result, true);
        // A saved body may still be with the workers, so its request waits on `finishing`;
        // CompleteSaved below can complete it in this same tick.
        if (request->_saving) finishing.push_back(request);
        else request->Complete();
    }
    CompleteSaved();
}

void WebRequestSystem::CompleteSaved() {
    // Goes by index and takes the request out before Complete, so the loop stays valid if a
    // completion changes `finishing`.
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

void WebRequestSystem::Close(WebRequest::Transfer& t) { t.PostGathered(true); }

// One pass takes the queued changes, resumes paused transfers, lets libcurl work, collects what
// ended and sleeps. The lock is held just to swap or fill lists, not during network work.
void WebRequestSystem::Run() {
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
            // A copy of the pointer, since the erase below destroys the element while the transfer
            // is still needed.
            auto t = waiting[i];
            auto& p = *t->after;
            // An ended predecessor needs both CURLE_OK and status 200, so a 404 fails its
            // follower. One still loading has failed only if it was aborted.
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
                // Set by hand instead of through TakeEnd, because this transfer was never sent and
                // its handle has nothing to report.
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
        // Removals come before the stop test, so the files of requests dropped by the destructor
        // are closed too.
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
            // Cleared before the call, because libcurl may deliver the held bytes inside it and
            // Save may then pause again. Resuming at half the limit keeps the transfer from
            // flipping at its edge: paused above 8000, it goes on at 4000 or less.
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
            // Copied now, as the message is no longer valid once its handle is removed.
            CURLcode result = msg->data.result;
            inMulti.erase(it);
            curl_multi_remove_handle(multi, t->easy);
            t->TakeEnd(result);
            over.push_back(t);
        }
        bool started = decide();
        // The next request goes out before the ended bodies go on to the workers.
        if (started) curl_multi_perform(multi, &stillRunning);
        // Closed before they go on `ended`: after that the other thread may use them, and the
        // closing jobs must already be posted.
        for (auto& t : over) Close(*t);
        if (!over.empty()) {
            std::lock_guard<std::mutex> g(lock);
            for (auto& t : over) ended.push_back(std::move(t));
        }
        over.clear();
        if (started) continue;
        bool anyPaused = false;
        for (auto& [easy, t] : inMulti) anyPaused = anyPaused || t->paused;
        // The workers don't wake the multi handle, so a paused transfer has to look at the backlog
        // every millisecond. Otherwise curl_multi_wakeup or network activity cuts the second
        // short.
        curl_multi_poll(multi, nullptr, 0, anyPaused ? 1 : 1000, nullptr);
    }
    for (auto& [easy, t] : inMulti) {
        curl_multi_remove_handle(multi, easy);
        Close(*t);
    }
    for (auto& t : waiting) Close(*t);
}

// Gives the same system for as long as the engine stays the same. The frame callback holds the
// strong reference and the static just a weak one, so the system can end with its callback. The
// statics have no lock, so calls must come from one thread.
std::shared_ptr<WebRequestSystem> WebRequestSystem::ForCurrentEngine() {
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
}  // namespace engine
