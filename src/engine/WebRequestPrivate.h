#pragma once
// Between the web-request API (WebRequest.cpp) and what runs the transfers
// (WebTransfer.cpp): the library state of one transfer, the file of a saved
// body, and the engine's web-request system with its transfer thread.
#include <curl/curl.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebRequest.h"

namespace engine {

// Answered with 200 and not failed (so far): what a request sent after it waits for.
inline bool AnsweredWell(long status, bool ended, bool failed) { return status == 200 && !(ended && failed); }

// The library's process-wide set-up, once.
void GlobalInit();

class SerialWorker;
struct DownloadWorkers;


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

    ~Transfer();

    static size_t OnData(char* data, size_t size, size_t count, void* self);

    // Bytes of a saved body are gathered into chunks of this size before
    // they go to the workers.
    static constexpr size_t kChunkBytes = 256 * 1024;
    bool Save(const char* data, size_t n);
    // The gathered bytes go to the workers; with `last`, the body's end too (once).
    void PostGathered(bool last);

    // The end of the transfer, read off the library's handle.
    void TakeEnd(CURLcode code);

    // The options every transfer shares; returns false when the library
    // refused one (the handle is then unusable).
    bool Configure(const std::string& url, const WebRequestOptions& o, std::string* sink);

    bool AttachForm(const WebForm& form);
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

    ~Saving();

    // A new, empty file at `path` (an old one of that name is unlinked, so
    // that a late write of an earlier request never lands in this one).
    static std::shared_ptr<Saving> Open(const std::string& path, DownloadWorkers* workers, std::string& cause);

    void Hash(const std::string& chunk) { EVP_DigestUpdate(digest, chunk.data(), chunk.size()); }

    void Write(const std::string& chunk);

    void EndHash();

    void EndWrite();

    bool done() const { return workersLeft.load(std::memory_order_acquire) == 0; }
};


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

    WebRequestSystem();
    ~WebRequestSystem();

    DownloadWorkers* Workers();

    // Main thread: hands a configured transfer over.
    void Add(WebRequest* request);

    // Main thread: the request no longer waits for its transfer.
    void Remove(WebRequest* request);

    // Main thread, once per frame.
    void Tick();

    void CompleteSaved();

    // ---- the transfer thread ----

    // The transfer has ended (or was taken out): its last bytes go to the
    // workers, which then close its file.
    static void Close(WebRequest::Transfer& t);

    void Run();

    static std::shared_ptr<WebRequestSystem> ForCurrentEngine();
};

}  // namespace engine
