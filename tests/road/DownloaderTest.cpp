// The download panel and the writing of one hot-update file.
#include <gtest/gtest.h>

#include "util/Util.h"
#include "res/BXResources.h"
#include "res/Downloader.h"
#include "res/HotUpdateManager.h"
#include "road/RoadFixture.h"

using namespace bx;

namespace {
// Runs the download panel against a local update server and checks what its callbacks receive,
// what it shows and when it goes away. Each test loads a panel, starts a download and pumps frames
// until a callback has answered or the panel's object is gone. The served files are 10, 2 and 3
// bytes long, and the size estimates in the list tests rely on that. A finished or stopped panel
// destroys itself, so a new download needs a new Panel().
class DownloaderTest : public bxtest::RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        bx::PrepareRun({});
        ServeFiles({{"a", "0123456789"}, {"b", "bb"}, {"c", "ccc"}});
    }
    Downloader* Panel() {
        auto* object = BXResources::LoadInstance(Downloader::TemplateName);
        return object ? object->GetComponent<Downloader>() : nullptr;
    }
    std::string Url(const std::string& path) { return server.HotfixUrl() + "/" + path; }
};
}  // namespace

TEST_F(DownloaderTest, ASingleDownloadShowsItsTotalHandsTheBodyAndDestroysThePanel) {
    // Estimates of 0 and 1 both give a total of 1, which keeps the total from being zero. The real
    // body has 10 bytes, yet the bar must still end at exactly 1.
    for (int64_t estimate : {0, 1}) {
        auto* d = Panel();
        ASSERT_NE(d, nullptr);
        // The Ref turns false once the object is destroyed, whereas the raw pointer d would
        // dangle.
        engine::Ref<engine::GameObject> object(d->gameObject());
        std::optional<Downloader::DownloadResult> got;
        float bar = 0;
        d->Download(Url("a"), estimate, [&](const Downloader::DownloadResult& r) {
            got = r;
            // The slider is read inside the callback because the panel is gone one frame later.
            bar = d->_slider->value();
        });
        EXPECT_EQ(d->totalBytes(), 1);
        EXPECT_EQ(d->_text->text, "0B/1B");
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->Data, "0123456789");
        EXPECT_FALSE(got->Error);
        EXPECT_EQ(got->Url, Url("a"));
        EXPECT_EQ(bar, 1.0f);
        Frames(1);
        EXPECT_FALSE(object);
    }
    EXPECT_TRUE(log->Contains("Start download: url=" + Url("a")));
    EXPECT_TRUE(log->Contains("download over: url = " + Url("a")));
}

TEST_F(DownloaderTest, FailuresCarryTheBodyOrANonEmptyText) {
    server.SetFileReply("missing", 404, "no such file");
    server.SetFileReply("empty", 503, "");
    // An empty error means that the exact text is not compared, only that there is one. A reply
    // with a body reports that body; one without gets a text made from the status and the URL.
    struct Row {
        std::string url, error;
    } rows[] = {
        {Url("missing"), "no such file"},
        {Url("empty"), "download failed: HTTP status 503, url=" + Url("empty")},
        {"http://127.0.0.1:1/x", ""},  // nothing listens: the library's text
    };
    for (auto& r : rows) {
        auto* d = Panel();
        std::optional<Downloader::DownloadResult> got;
        d->Download(r.url, 100, [&](const Downloader::DownloadResult& res) { got = res; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); })) << r.url;
        EXPECT_FALSE(got->Data) << r.url;
        ASSERT_TRUE(got->Error) << r.url;
        EXPECT_FALSE(got->Error->empty()) << r.url;
        if (!r.error.empty()) {
            EXPECT_EQ(*got->Error, r.error);
        }
    }
}

TEST_F(DownloaderTest, AListAddsItsSizesAndStopsWhenTheCallbackSaysSo) {
    auto* d = Panel();
    std::vector<size_t> seen;
    std::vector<std::string> texts;
    // The label already counts the file being answered: 10, then 10 + 2 = 12, then 12 + 3 = 15.
    d->Download({Url("a"), Url("b"), Url("c")}, {10, 2, 3}, [&](size_t i, const Downloader::DownloadResult&) {
        seen.push_back(i);
        texts.push_back(d->_text->text);
        return true;
    });
    EXPECT_EQ(d->totalBytes(), 15);
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(texts, (std::vector<std::string>{"10B/15B", "12B/15B", "15B/15B"}));

    auto* zero = Panel();
    engine::Ref<engine::GameObject> object(zero->gameObject());
    seen.clear();
    // Three zero sizes also give a total of 1. Returning false after index 0 ends the list and
    // destroys the panel, so b and c are not fetched again.
    zero->Download({Url("a"), Url("b"), Url("c")}, {0, 0, 0}, [&](size_t i, const Downloader::DownloadResult&) {
        seen.push_back(i);
        return false;
    });
    EXPECT_EQ(zero->totalBytes(), 1);
    ASSERT_TRUE(RunUntil([&] { return !object; }));
    EXPECT_EQ(seen, std::vector<size_t>{0});
    // The server counts requests over the whole test, so the single one for b belongs to the first
    // panel.
    EXPECT_EQ(server.FileRequests("b"), 1);  // only the first list fetched it
    EXPECT_TRUE(log->Contains("cancle next package downloading, current downloaded package index is: 0"));
}

TEST_F(DownloaderTest, ARequestIsBoundedInTime) {
    EXPECT_GT(Downloader::DefaultRequestOptions().timeoutMs, 0);
    EXPECT_GT(Downloader::DefaultRequestOptions().connectTimeoutMs, 0);
    server.SetFileDelay(800);
    auto* d = Panel();
    auto options = d->requestOptions();
    // The limit of 100 ms is far below the server's delay of 800 ms, so the request has to time
    // out. requestOptions() is copied into a local, so the change counts only once it is set back,
    // before Download.
    options.timeoutMs = 100;
    d->set_requestOptions(options);
    std::optional<Downloader::DownloadResult> got;
    d->Download(Url("a"), 10, [&](const Downloader::DownloadResult& r) { got = r; });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->Data);
    ASSERT_TRUE(got->Error);
    EXPECT_FALSE(got->Error->empty());
}

TEST_F(DownloaderTest, TotalsBeyond32BitsDoNotOverflow) {
    auto* d = Panel();
    d->Download({Url("a"), Url("b")}, {INT32_MAX, INT32_MAX}, [](size_t, const Downloader::DownloadResult&) { return false; });
    // The cast comes before the multiplication, giving 4294967294; two ints multiplied would
    // overflow.
    EXPECT_EQ(d->totalBytes(), int64_t(INT32_MAX) * 2);
}

TEST_F(DownloaderTest, AFailingCallbackStillDestroysThePanel) {
    auto* d = Panel();
    engine::Ref<engine::GameObject> object(d->gameObject());
    // The exception must not escape through the frame loop: it is logged, and the panel is
    // destroyed all the same.
    d->Download(Url("a"), 10, [](const Downloader::DownloadResult&) { throw engine::InvalidOperationException("boom"); });
    ASSERT_TRUE(RunUntil([&] { return !object; }));
    EXPECT_TRUE(log->Contains(engine::LogType::Exception, "boom"));
}

TEST_F(DownloaderTest, AHotFixFileReplacesItsOldCopyThroughATemporaryFile) {
    std::string path = writable + "/AssetBundle/p/x.abundle";
    // An empty optional means success, and a filled one holds the error text. The second write
    // must replace the first, and the folder listing below shows that no temporary file stays
    // behind.
    EXPECT_EQ(HotUpdateManager::CreateHotFixFile(path, "new bytes"), std::nullopt);
    EXPECT_EQ(ReadW("AssetBundle/p/x.abundle"), "new bytes");
    EXPECT_EQ(HotUpdateManager::CreateHotFixFile(path, "v2"), std::nullopt);
    EXPECT_EQ(ReadW("AssetBundle/p/x.abundle"), "v2");
    for (auto& entry : std::filesystem::directory_iterator(writable + "/AssetBundle/p"))
        EXPECT_EQ(entry.path().filename(), "x.abundle");
    // A folder in the way: the failure comes back as text, nothing is thrown.
    std::filesystem::create_directories(writable + "/AssetBundle/dir.abundle");
    auto error = HotUpdateManager::CreateHotFixFile(writable + "/AssetBundle/dir.abundle", "x");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
}

TEST_F(DownloaderTest, ASavingListAnswersInOrderAndLeavesOnlyTheGoodFiles) {
    server.SetFileReply("b", 500, "");
    auto* d = Panel();
    std::vector<Downloader::DownloadResult> got;
    const std::vector<std::string> files = {writable + "/a.tmp", writable + "/b.tmp", writable + "/c.tmp"};
    // With target paths given, a good answer carries the MD5 of the saved file in SavedMd5 and
    // leaves Data empty. Comparing i with the number of answers so far proves that they come in
    // list order without gaps.
    d->Download({Url("a"), Url("b"), Url("c")}, {10, 2, 3}, files, [&](size_t i, const Downloader::DownloadResult& r) {
        EXPECT_EQ(i, got.size());
        got.push_back(r);
        return true;  // go on after a failure too
    });
    // The wait ends at two answers so that the failure of b can be checked whether or not c has
    // arrived yet.
    ASSERT_TRUE(RunUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got[0].SavedMd5, Util::EncryptWithMD5("0123456789"));
    EXPECT_FALSE(got[0].Data);
    EXPECT_EQ(ReadW("a.tmp"), "0123456789");
    ASSERT_TRUE(got[1].Error);
    EXPECT_FALSE(ExistsW("b.tmp"));
    // Sent after the failed one, the third was never fetched; asked for
    // again once the failure was answered, it comes.
    ASSERT_TRUE(RunUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[2].SavedMd5, Util::EncryptWithMD5("ccc"));
    EXPECT_EQ(server.FileRequests("c"), 1);

    auto* stopped = Panel();
    engine::Ref<engine::GameObject> object(stopped->gameObject());
    size_t answers = 0;
    // The same target paths are used again, and c.tmp still lies there from the first list.
    // Stopping after a must leave a.tmp, which was already handed over, but no file for the
    // entries that were not answered.
    stopped->Download({Url("a"), Url("b"), Url("c")}, {10, 2, 3}, files, [&](size_t, const Downloader::DownloadResult&) {
        ++answers;
        return false;
    });
    ASSERT_TRUE(RunUntil([&] { return !object; }));
    EXPECT_EQ(answers, 1u);
    EXPECT_TRUE(ExistsW("a.tmp"));  // the caller's
    EXPECT_FALSE(ExistsW("b.tmp"));
    EXPECT_FALSE(ExistsW("c.tmp"));
    // One URL without a target path, and with a null callback, is refused by Download itself with
    // an exception, not through an answer.
    EXPECT_THROW(Panel()->Download({Url("a")}, {1}, {}, nullptr), engine::ArgumentException);
}
