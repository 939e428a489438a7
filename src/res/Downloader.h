#pragma once
// The download panel (template "pfb_Downloader"): a progress bar and a
// progress text over HTTP GETs made one after another on the main thread.
// It shows the bytes received by the finished requests against an expected
// total, hands each result to its caller and then destroys its own scene
// object. Failures never throw to the caller: they arrive as Error.
//
//   Download(url, bytes, onFinish)       one GET, onFinish(result) once
//   Download(urls, sizes, onOneFinish)   GETs in order; onOneFinish(i, result)
//                                        answers whether to go on
//   Download(urls, sizes, files, ...)    the same, each body saved to its file
//                                        with its MD5 (never held in memory)
// Saving downloads overlap: the next GET goes out as soon as the previous
// one is answered with 200 (not at all when it fails), while that body is
// still arriving or being hashed and written; at most kSavingAhead GETs are
// sent whose transfers have not ended, and at most kSavingHeld sent and not
// yet handed over (ended transfers whose bodies are still being hashed and
// written do not hold the next GETs back). The
// answers keep their order: onOneFinish(i) answers before result i+1 is
// handed over, and a "stop" aborts the GETs already started and removes
// their files. The file of a failed GET is removed too; the file of a good
// one is the caller's.
// Every failed request carries a non-empty Error: the reply body of a
// non-200 reply, or a text naming the status when that body is empty.
// Each request is bounded by requestOptions() (connect and whole-transfer
// time-outs, a low-speed limit, the largest body). A saved download with a
// listed size is bounded by that size, and its whole-transfer time-out
// grows with it (kSlowestBytesPerSecond), so a large honest file can finish
// while a stalled one ends at the low-speed limit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "engine/WebRequest.h"

namespace bx {

class Downloader : public engine::Component {
public:
    static constexpr const char* TemplateName = "pfb_Downloader";
    static constexpr size_t kSavingAhead = 8;
    static constexpr size_t kSavingHeld = 64;
    // The whole-transfer time-out of a saved download grows by one second
    // per this many listed bytes.
    static constexpr int64_t kSlowestBytesPerSecond = 16 * 1024;

    struct DownloadResult {
        std::optional<std::string> Data;   // the body of a 200 reply (not when saved to a file)
        std::optional<std::string> SavedMd5;  // a saved body's MD5 (lower-case hex)
        int64_t SavedSize = 0;                // a saved body's length in bytes
        std::optional<std::string> Error;  // set (never empty) when the request failed
        std::string Url;
        bool ContinueDownloading = true;
    };
    using OnFinish = std::function<void(const DownloadResult&)>;
    // Answers whether to fetch the next address; null means go on.
    using OnOneFinish = std::function<bool(size_t index, const DownloadResult&)>;

    // Set in the template.
    engine::Ref<engine::ui::Slider> _slider;
    engine::Ref<engine::ui::Text> _text;
    engine::Ref<engine::ui::Canvas> _canvas;

    void Download(const std::string& url, int64_t bytes, OnFinish onFinish);
    void Download(const std::vector<std::string>& urls, const std::vector<int64_t>& bytes, OnOneFinish onOneFinish);
    void Download(const std::vector<std::string>& urls, const std::vector<int64_t>& bytes,
                  const std::vector<std::string>& files, OnOneFinish onOneFinish);

    // The expected total (at least 1) and the bytes of the finished requests.
    int64_t totalBytes() const { return _totalBytes; }
    int64_t currentBytes() const { return _currentBytes; }
    engine::ui::Canvas* canvas() const { return _canvas.Get(); }

    // Time-outs, body limit and receive buffer of each request (defaults:
    // connect 10 s, whole transfer 120 s, below 1 KB/s for 30 s, 256 MB,
    // 512 KB).
    static engine::WebRequestOptions DefaultRequestOptions();
    // The options of a saved download of `listedBytes` (negative: unknown).
    engine::WebRequestOptions SavingOptions(int64_t listedBytes) const;
    const engine::WebRequestOptions& requestOptions() const { return _options; }
    void set_requestOptions(const engine::WebRequestOptions& options) { _options = options; }

private:
    DownloadResult CreateDownloadResult(const engine::WebRequest& request);
    void RefreshProgress();
    // The caller's answer whether to fetch the next address (logged when not).
    static bool GoOn(const OnOneFinish& onOneFinish, size_t i, const DownloadResult& result);
    engine::Routine SingleRoutine(std::string url, OnFinish onFinish);
    engine::Routine ListRoutine(std::vector<std::string> urls, OnOneFinish onOneFinish);
    engine::Routine SavingRoutine(std::vector<std::string> urls, std::vector<int64_t> sizes, std::vector<std::string> files,
                                  OnOneFinish onOneFinish);
    std::shared_ptr<engine::WebRequest> StartSaving(const std::string& url, int64_t listedBytes, const std::string& file,
                                                    const std::shared_ptr<engine::WebRequest>& after);

    std::shared_ptr<engine::WebRequest> _webRequest;
    int64_t _totalBytes = 1;
    int64_t _currentBytes = 0;
    engine::WebRequestOptions _options = DefaultRequestOptions();
};

}  // namespace bx
