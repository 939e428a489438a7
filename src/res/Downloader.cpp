/*
 * Runs HTTP GETs as coroutines of a panel component and hands each outcome to a callback. A
 * Download overload sets the expected total and starts its routine, which waits for a request,
 * turns it into a DownloadResult, refreshes the bar and calls back. The routines share _webRequest
 * and the byte counters, and Download does not reset _currentBytes, so a panel serves one Download
 * call and is destroyed at its end. SavingRoutine additionally keeps a queue of overlapping
 * requests whose bodies go to files.
 */
#include "res/Downloader.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <utility>

#include "util/GLobal.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/ComponentRegistry.h"

namespace bx {

namespace {
// The failure text of a request: the library's text, the reply body of a
// non-200 reply, or the status when the body is empty. Never empty.
std::string FailureText(const engine::WebRequest& request) {
    if (!request.error().empty()) return request.error();
    if (request.responseCode() != 200 && !request.body().empty()) return request.body();
    if (request.responseCode() == 0) return "download failed: no reply from " + request.url();
    return engine::FormatText("download failed: HTTP status {0}, url={1}", request.responseCode(), request.url());
}
}  // namespace

engine::WebRequestOptions Downloader::DefaultRequestOptions() {
    engine::WebRequestOptions options;
    options.connectTimeoutMs = 10000;
    options.timeoutMs = 120000;
    options.maxResponseBytes = size_t(256) << 20;
    options.receiveBufferBytes = 512 * 1024;  // fewer, larger hand-overs of a body's bytes
    options.lowSpeedBytesPerSecond = 1024;
    options.lowSpeedSeconds = 30;
    return options;
}

// Works on a copy, so the panel's own options stay unchanged for the next file. A listed size of 0
// gives a limit of one byte, never zero.
engine::WebRequestOptions Downloader::SavingOptions(int64_t listedBytes) const {
    engine::WebRequestOptions options = _options;
    if (listedBytes < 0) return options;
    // A longer body ends at the listed size; the size check after the
    // transfer tells a shorter one.
    options.maxResponseBytes = std::min<size_t>(options.maxResponseBytes, std::max<size_t>(static_cast<size_t>(listedBytes), 1));
    // The division comes first and drops fractions: 16 MB adds 1024 seconds to the time-out, while
    // a file below 16 KB adds nothing. A time-out of zero or less is kept as it is.
    if (options.timeoutMs > 0) options.timeoutMs += static_cast<long>(listedBytes / kSlowestBytesPerSecond * 1000);
    return options;
}

void Downloader::Download(const std::string& url, int64_t bytes, OnFinish onFinish) {
    // The total is kept at 1 or more because RefreshProgress divides by it.
    _totalBytes = bytes < 2 ? 1 : bytes;
    StartCoroutine(SingleRoutine(url, std::move(onFinish)));
}

void Downloader::Download(const std::vector<std::string>& urls, const std::vector<int64_t>& bytes,
                          OnOneFinish onOneFinish) {
    int64_t sum = 0;
    // Unknown sizes are negative and count as nothing: 300, -1 and 200 give a total of 500.
    for (int64_t b : bytes) sum += std::max<int64_t>(b, 0);
    _totalBytes = sum < 1 ? 1 : sum;
    StartCoroutine(ListRoutine(urls, std::move(onOneFinish)));
}

void Downloader::Download(const std::vector<std::string>& urls, const std::vector<int64_t>& bytes,
                          const std::vector<std::string>& files, OnOneFinish onOneFinish) {
    // SavingRoutine indexes files by the position in urls, so a mismatch is refused before
    // anything starts. The size list may be shorter; missing entries count as unknown.
    if (files.size() != urls.size())
        throw engine::ArgumentException("Download takes one file per address");
    int64_t sum = 0;
    for (int64_t b : bytes) sum += std::max<int64_t>(b, 0);
    _totalBytes = sum < 1 ? 1 : sum;
    StartCoroutine(SavingRoutine(urls, bytes, files, std::move(onOneFinish)));
}

// Call it once per finished request, since it also adds the received bytes to _currentBytes. A
// non-empty MD5 marks a body that went to a file. Failed requests add nothing, so the bar may end
// short of full.
Downloader::DownloadResult Downloader::CreateDownloadResult(const engine::WebRequest& request) {
    DownloadResult result;
    result.Url = request.url();
    if (request.error().empty() && request.responseCode() == 200) {
        if (!request.savedMd5().empty()) {
            result.SavedMd5 = request.savedMd5();
            result.SavedSize = static_cast<int64_t>(request.stats().bytesReceived);
            _currentBytes += result.SavedSize;
        } else {
            result.Data = request.body();
            _currentBytes += static_cast<int64_t>(request.body().size());
        }
    } else {
        result.Error = FailureText(request);
    }
    return result;
}

// The figures change only when a request finishes: the routines refresh
// the bar and its text then, not every frame.
void Downloader::RefreshProgress() {
    // Real sizes can exceed the listed ones: 600 bytes of 500 give 1.2, which the bar shows as 1
    // while the text keeps the true figures.
    double fraction = static_cast<double>(_currentBytes) / static_cast<double>(_totalBytes);
    if (_slider) _slider->set_value(static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
    if (_text) _text->text = engine::FormatText("{0}B/{1}B", GLobal::NumFormat(_currentBytes), GLobal::NumFormat(_totalBytes));
}

// The parameters are taken by value because the coroutine outlives the Download call; references
// to the caller's arguments could dangle after the first wait.
engine::Routine Downloader::SingleRoutine(std::string url, OnFinish onFinish) {
    engine::Debug::Log(engine::FormatText("Start download: url={0}", url));
    _webRequest = engine::WebRequest::Get(url, _options);
    RefreshProgress();
    _webRequest->Send();
    co_yield _webRequest->WaitDone();
    engine::Debug::Log("download over: url = " + url);
    DownloadResult result = CreateDownloadResult(*_webRequest);
    RefreshProgress();
    // An exception from the callback is held back until the request is released and the panel
    // destroyed, then passed on.
    std::exception_ptr failure;
    try {
        if (onFinish) onFinish(result);
    } catch (...) {
        failure = std::current_exception();
    }
    _webRequest.reset();
    Destroy(gameObject());
    if (failure) std::rethrow_exception(failure);
}

bool Downloader::GoOn(const OnOneFinish& onOneFinish, size_t i, const DownloadResult& result) {
    if (!onOneFinish || onOneFinish(i, result)) return true;
    engine::Debug::Log(
        engine::FormatText("cancle next package downloading, current downloaded package index is: {0}", i));
    return false;
}

engine::Routine Downloader::ListRoutine(std::vector<std::string> urls, OnOneFinish onOneFinish) {
    // Destroys the panel however the routine ends (also when it is dropped).
    struct DestroyAtEnd {
        // A handle rather than a raw pointer, as the object may already be gone when the coroutine
        // frame is destroyed.
        engine::Ref<engine::GameObject> object;
        ~DestroyAtEnd() {
            if (auto* o = object.Get()) engine::Object::Destroy(o);
        }
    } guard{engine::Ref<engine::GameObject>(gameObject())};
    // Strictly one request at a time. A failed one does not end the loop; only the callback's
    // answer does.
    for (size_t i = 0; i < urls.size(); ++i) {
        _webRequest = engine::WebRequest::Get(urls[i], _options);
        RefreshProgress();
        _webRequest->Send();
        co_yield _webRequest->WaitDone();
        DownloadResult result = CreateDownloadResult(*_webRequest);
        RefreshProgress();
        if (!GoOn(onOneFinish, i, result)) break;
    }
    _webRequest.reset();
}

namespace {
// A request still transferring is not counted as failed, whatever its state so far.
bool Failed(const engine::WebRequest& request) {
    return request.transferEnded() && (!request.error().empty() || request.responseCode() != 200);
}
// File errors, such as a missing file, are ignored and not thrown, which matters because the
// destructor of AtEnd calls this too.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
}  // namespace

std::shared_ptr<engine::WebRequest> Downloader::StartSaving(const std::string& url, int64_t listedBytes,
                                                            const std::string& file,
                                                            const std::shared_ptr<engine::WebRequest>& after) {
    auto request = engine::WebRequest::Get(url, SavingOptions(listedBytes));
    // The target file is set before sending, so that the body is directed there from its start.
    request->SaveTo(file);
    if (after) request->SendAfter(after);
    else request->Send();
    return request;
}

engine::Routine Downloader::SavingRoutine(std::vector<std::string> urls, std::vector<int64_t> sizes,
                                          std::vector<std::string> files, OnOneFinish onOneFinish) {
    // However the routine ends: the GETs whose results were not handed over
    // are aborted and their files removed, and the panel goes.
    struct AtEnd {
        engine::Ref<engine::GameObject> object;
        std::deque<std::pair<std::shared_ptr<engine::WebRequest>, std::string>> pending;  // in order
        void DropPending() {
            for (auto& [request, file] : pending) {
                // The request is stopped before its file is removed.
                request->Abort();
                RemoveFile(file);
            }
            pending.clear();
        }
        ~AtEnd() {
            DropPending();
            if (auto* o = object.Get()) engine::Object::Destroy(o);
        }
    } atEnd{engine::Ref<engine::GameObject>(gameObject()), {}};
    auto& pending = atEnd.pending;
    const size_t count = urls.size();
    // next is the index of the next address to send. The queue holds the requests i to next - 1 in
    // order, so its front is the one whose result is due.
    size_t next = 0;
    // Each GET is sent after the one before: it goes out once that one is
    // answered with 200, and not at all when that one fails.
    auto canStart = [&] {
        if (next >= count || pending.size() >= kSavingHeld) return false;
        if (!pending.empty() && Failed(*pending.back().first)) return false;
        size_t transferring = 0;
        // Counts back from the newest request to the first whose transfer has ended. With ten
        // queued and the last six still transferring the count is 6, so another may start; with 64
        // queued none may.
        for (auto it = pending.rbegin(); it != pending.rend() && !it->first->transferEnded(); ++it) ++transferring;
        return transferring < kSavingAhead;
    };
    for (size_t i = 0; i < count; ++i) {
        for (;;) {
            while (canStart()) {
                auto after = pending.empty() ? nullptr : pending.back().first;
                int64_t listed = next < sizes.size() ? sizes[next] : -1;
                pending.emplace_back(StartSaving(urls[next], listed, files[next], after), files[next]);
                ++next;
            }
            // The queue cannot be empty here: with nothing pending, next equals i and is below
            // count, so the loop above has started a request.
            _webRequest = pending.front().first;
            if (_webRequest->isDone()) break;
            RefreshProgress();
            // Wakes either for a due result or for a free slot, so new GETs go out while the
            // oldest body is still being written. The captured locals live in the coroutine frame
            // and stay valid during the wait.
            co_yield engine::WaitUntil([&] { return pending.front().first->isDone() || canStart(); });
        }
        // Once out of the queue, this file is beyond the reach of DropPending, so a good file
        // survives when the callback stops the run.
        auto [request, file] = std::move(pending.front());
        pending.pop_front();
        DownloadResult result = CreateDownloadResult(*request);
        if (result.Error) RemoveFile(file);  // a good file is the caller's
        RefreshProgress();
        if (!GoOn(onOneFinish, i, result)) break;
        if (result.Error) {
            // Those sent after the failed one never went out: send them again.
            atEnd.DropPending();
            // If request 2 fails while 3 to 5 are queued, those are dropped and next returns to 3,
            // which then starts without a predecessor to wait for.
            next = i + 1;
        }
    }
    _webRequest.reset();
}

}  // namespace bx

// Templates stored as data make the download panel by its type name.
namespace {
// The constant exists only so that its initialiser runs the registration during static
// initialisation. The strings are the names the registry knows the fields by, so renaming a member
// does not change them.
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    R::Register<bx::Downloader>("Downloader");
    R::Field(&bx::Downloader::_slider, "Downloader", "_slider");
    R::Field(&bx::Downloader::_text, "Downloader", "_text");
    R::Field(&bx::Downloader::_canvas, "Downloader", "_canvas");
    return true;
}();
}  // namespace
