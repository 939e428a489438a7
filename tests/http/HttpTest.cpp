/*
 * Tests the HTTP component bx::BXHttp and the engine::WebRequest beneath it over real loopback
 * connections. The Http fixture starts a devserver, boots the first scene and takes the component
 * from it. A test sets the server's answers or failures first, sends a request whose callback
 * fills an Answer, and steps frames with RunUntil until it ends. It then compares the answer with
 * the log and with the requests the server recorded. Later tests drive WebRequest directly,
 * without a callback, and poll isDone to cover limits, aborts, engine restarts, saving to files
 * and chains of requests.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include "support/QuietCheck.h"
#include "support/Alerts.h"
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "util/DeploymentSettings.h"
#include "util/Util.h"
#include "devserver/HttpBodyCodec.h"
#include "devserver/HttpServer.h"
#include "engine/GameObject.h"
#include "engine/WebRequest.h"
#include "net/BXHttp.h"
#include "support/TestEngine.h"
#include "ui/Alert.h"

using namespace std::chrono_literals;

namespace {

// What one callback delivered, copied out so that a test can check it after the frames have run. A
// count of zero means that no callback has come yet, which is what the waiting loops poll. The two
// optionals keep "no value" apart from an empty text: an empty body gives a result that is set and
// equal to "".
struct Answer {
    int calls = 0;
    std::optional<std::string> result;
    std::optional<std::string> error;
    // Counted inside the callback itself, because a check made after RunUntil could not tell an
    // alert closed before the callback from one closed just after it.
    size_t alertsOpenDuringCallback = 0;
};

// The application object as the first scene makes it, with "Managers" and
// its HTTP component, and a loopback server for the web services.
class Http : public bxtest::EngineFixture {
protected:
    // The order matters: the engine must exist before the run is prepared, and the component is
    // there to fetch only once the scene has loaded and one frame has passed. The server starts
    // first, so its address is ready for any test body.
    void SetUp() override {
        EngineFixture::SetUp();
        server.Start();
        bx::FirstSceneOptions options;
        options.gameplayEntry = false;  // the framework alone: no gameplay assembly here
        bx::PrepareRun(options);
        bxtest::QuietVersionCheck(options);
        engine::SceneManager::LoadSceneImmediate(options.sceneName);
        Frames(1);
        http = bx::BXHttp::Instance();
        ASSERT_NE(http, nullptr);
    }
    void TearDown() override {
        server.Stop();
        EngineFixture::TearDown();
        // Descriptor 0 is valid, so -1 marks "never opened". The socket exists only in tests that
        // called SilentUrl, and it stays open until the engine is down so that requests to it
        // remain unanswered until then.
        if (silent >= 0) ::close(silent);
    }

    // The query must bring its own question mark, since the parts are simply joined: "update.php"
    // and "?func=checkver" end as "/q47/q47_main/update.php?func=checkver".
    std::string Url(const std::string& script, const std::string& query) {
        return server.BaseUrl() + "/q47/q47_main/" + script + query;
    }

    // The callback holds a reference, so the Answer must outlive the request. Each call overwrites
    // the texts but adds to the count, which lets a test notice a second call.
    bx::BXHttp::Callback Into(Answer& a) {
        return [&a](const std::optional<std::string>& result, const std::optional<std::string>& error) {
            ++a.calls;
            a.result = result;
            a.error = error;
            a.alertsOpenDuringCallback = bxtest::OpenAlerts().size();
        };
    }

    // Steps frames until `done` holds; the transfer runs in real time, so
    // frames are a millisecond apart and give up after five seconds.
    bool RunUntil(const std::function<bool()>& done) {
        // The steady clock keeps the limit right even if the system time is changed while a test
        // waits.
        auto until = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1);
            std::this_thread::sleep_for(1ms);
        }
        // One frame more than needed, so that work still due in the next frame, such as a wrongly
        // repeated callback, happens before the caller checks its counts.
        Frames(1);
        return true;
    }

    // Every body from now on comes slowly (a few bytes a tenth of a second).
    // Bodies of `chunks` chunks 100 ms apart.
    void SlowBodies(int chunks = 20) {
        // The default of 20 chunks at 100 ms takes about two seconds, long enough for a request to
        // be still running after the two or three frames the abort tests step.
        devserver::HttpFailure slow;
        slow.kind = devserver::HttpFailureKind::SlowBody;
        slow.slowChunks = chunks;
        server.FailOn("", slow);
    }

    // The address of a loopback port that takes connections and never
    // answers them: a request there stays on its way until it is aborted.
    std::string SilentUrl() {
        // The socket is opened on the first call and reused afterwards, so several requests in one
        // test share the same port.
        if (silent < 0) {
            silent = ::socket(AF_INET, SOCK_STREAM, 0);
            // The zeroed address leaves the port at 0, which makes bind choose a free one;
            // getsockname then reads back which port that was.
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof addr;
            EXPECT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            // The kernel completes connections for a listening socket by itself, so clients
            // connect although accept is never called. Without listen they would be refused
            // instead of left waiting.
            EXPECT_EQ(::listen(silent, 8), 0);
            EXPECT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &length), 0);
            silentPort = ntohs(addr.sin_port);
        }
        return "http://127.0.0.1:" + std::to_string(silentPort) + "/q47/q47_main/update.php?func=checkver";
    }
    int silent = -1;
    int silentPort = 0;

    // A port that nothing listens on.
    int ClosedPort() {
        // Starting a server yields a port number that was just free. The number is read while the
        // server runs, and after Stop a connection to it is refused.
        devserver::HttpServer gone;
        gone.Start();
        int port = gone.port();
        gone.Stop();
        return port;
    }

    devserver::HttpServer server;
    // Borrowed from the scene, not owned. It is no longer valid once the component is destroyed or
    // the engine restarted, so such tests must not use it afterwards.
    bx::BXHttp* http = nullptr;
};

// ---- GET ----------------------------------------------------------------------------

TEST_F(Http, GetAnswered200GivesTheBody) {
    Answer a;
    std::string url = Url("server_list.php", "?func=serverlist&platform=local&recsid=0");
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    // RunUntil stops at one or more calls and then steps another frame, so equality here also
    // rules out a second callback.
    EXPECT_EQ(a.calls, 1);
    ASSERT_TRUE(a.result);
    EXPECT_NE(a.result->find("\"dev-1\""), std::string::npos);
    EXPECT_FALSE(a.error);
    auto got = server.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, "/q47/q47_main/server_list.php");
    EXPECT_EQ(got[0].query.at("platform"), "local");
    EXPECT_TRUE(log->Contains("http send url: " + url));
}

// An empty body with status 200 is still a success: the result must be set and empty, not absent,
// and no error may come with it.
TEST_F(Http, GetAnswered200WithAnEmptyBodyGivesTheEmptyText) {
    server.SetAnswer("account.php", "device", "", "text/plain");
    Answer a;
    http->Send(std::nullopt, Url("account.php", "?func=device&device=abc"), Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    ASSERT_TRUE(a.result);
    EXPECT_EQ(*a.result, "");
    EXPECT_FALSE(a.error);
}

// Two address families times four queries make eight requests, sent one after another. The failing
// combination is named in the message, since the loop alone would not show it.
TEST_F(Http, EveryServiceAddressIsAnswered) {
    for (std::string family : {"/q47/q47_main/", "/q47_test/q47_main/"}) {
        for (std::string query : {"server_list.php?func=serverlist", "server_list.php?func=servernews&sid=7",
                                  "account.php?func=device&device=d1", "update.php?func=checkver"}) {
            Answer a;
            http->Send(std::nullopt, server.BaseUrl() + family + query, Into(a));
            ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
            EXPECT_TRUE(a.result) << family << query << ": " << a.error.value_or("");
        }
    }
}

// One row of the status table: the status to answer with and, optionally, a body. With nullopt the
// failure's body is left unset.
struct StatusCase {
    int status;
    std::optional<std::string> body;
};

// Joins the fixture with the parameter source, so each StatusCase runs as a test of its own with a
// fresh server and engine.
class HttpStatus : public Http, public ::testing::WithParamInterface<StatusCase> {};

// Statuses 204 and 301 must end as errors just like 404 or 500: no result, and a text naming the
// address and the code. A body sent with the status, such as "missing", must not show up in that
// text, as the comparison is exact.
TEST_P(HttpStatus, OtherStatusesReachTheCallbackAsAnErrorText) {
    auto c = GetParam();
    devserver::HttpFailure failure;
    failure.status = c.status;
    failure.body = c.body;
    server.FailOn("/q47/q47_main/update.php", failure);
    Answer a;
    std::string url = Url("update.php", "?func=checkver");
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    std::string expected = "http error: url=" + url + ",\n responseCode=" + std::to_string(c.status);
    EXPECT_FALSE(a.result);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(*a.error, expected);
    // The same text has to be logged at Error level as well, not merely handed to the callback.
    EXPECT_TRUE(log->Contains(engine::LogType::Error, expected));
}

INSTANTIATE_TEST_SUITE_P(Codes, HttpStatus,
                         ::testing::Values(StatusCase{204, std::nullopt}, StatusCase{301, std::nullopt},
                                           StatusCase{404, std::string("missing")}, StatusCase{500, std::nullopt},
                                           StatusCase{503, std::string("busy")}));

TEST_F(Http, UnknownAddressIs404) {
    Answer a;
    std::string url = server.BaseUrl() + "/q47/q47_main/nothing.php";
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.error.value_or(""), "http error: url=" + url + ",\n responseCode=404");
}

// The value of isLocal is replaced by three asterisks while func stays readable. This must hold
// both in the line logged on sending and in the error text, so the expected strings are built from
// the masked address rather than from the one sent.
TEST_F(Http, AccessValuesNeverReachTheLogOrTheErrorText) {
    Answer a;
    std::string url = server.BaseUrl() + "/q47/q47_main/nothing.php?func=serverlist&isLocal=s3cr3t%2Bvalue";
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    std::string shown = server.BaseUrl() + "/q47/q47_main/nothing.php?func=serverlist&isLocal=***";
    EXPECT_EQ(a.error.value_or(""), "http error: url=" + shown + ",\n responseCode=404");
    EXPECT_TRUE(log->Contains("http send url: " + shown));
    EXPECT_FALSE(log->Contains("s3cr3t"));
}

// With no response there is no status to report, so the text carries an error= cause in place of
// responseCode=.
TEST_F(Http, RefusedConnectionIsATransportError) {
    Answer a;
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/q47/q47_main/update.php";
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.error.value_or(""), "http error: url=" + url + ",\n error=could not connect to host");
}

TEST_F(Http, SlowBodyPastTheTimeOutIsATransportError) {
    devserver::HttpFailure slow;
    slow.kind = devserver::HttpFailureKind::SlowBody;
    // Fifty chunks 100 ms apart need about five seconds, far beyond the 300 ms allowed below, so
    // the time-out has to end the transfer.
    slow.slowChunks = 50;
    slow.slowChunkDelayMs = 100;
    server.FailOn("", slow);
    // The options are copied, changed and set back as a whole, which keeps the component's other
    // option values. This must happen before Send for the request to run under them.
    auto options = http->requestOptions();
    options.timeoutMs = 300;
    http->set_requestOptions(options);
    Answer a;
    std::string url = Url("update.php", "?func=checkver");
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.error.value_or(""), "http error: url=" + url + ",\n error=request timed out");
}

// The counterpart of the time-out test: four chunks 20 ms apart take about 80 ms. Four chunks of
// eight bytes give the 32 letters expected, so a lost or repeated chunk changes the length.
TEST_F(Http, SlowBodyWithinTheTimeOutArrivesWhole) {
    devserver::HttpFailure slow;
    slow.kind = devserver::HttpFailureKind::SlowBody;
    slow.slowChunks = 4;
    slow.slowChunkBytes = 8;
    slow.slowChunkDelayMs = 20;
    server.FailOn("", slow);
    Answer a;
    http->Send(std::nullopt, Url("update.php", "?func=checkver"), Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.result.value_or("-"), std::string(32, 's'));
}

// Having seen status 200 is not enough: a body cut off after 10 bytes must give an error and no
// partial result.
TEST_F(Http, DroppedConnectionIsNotASuccess) {
    // Status 200 and part of the body came, then the connection closed.
    devserver::HttpFailure drop;
    drop.kind = devserver::HttpFailureKind::Drop;
    drop.dropAfterBytes = 10;
    server.FailOn("", drop);
    Answer a;
    std::string url = Url("update.php", "?func=checkver");
    http->Send(std::nullopt, url, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.error.value_or(""), "http error: url=" + url + ",\n error=connection closed before the transfer ended");
}

TEST_F(Http, FailuresCanBeLimitedToSomeRequests) {
    devserver::HttpFailure once;
    once.status = 502;
    // The failure is used up by the first request, so the second one, to the same address, gets
    // the normal answer.
    once.times = 1;
    server.FailOn("", once);
    Answer first, second;
    http->Send(std::nullopt, Url("update.php", "?func=checkver"), Into(first));
    ASSERT_TRUE(RunUntil([&] { return first.calls > 0; }));
    http->Send(std::nullopt, Url("update.php", "?func=checkver"), Into(second));
    ASSERT_TRUE(RunUntil([&] { return second.calls > 0; }));
    EXPECT_TRUE(first.error);
    EXPECT_TRUE(second.result);
}

// ---- the loading alert ----------------------------------------------------------------

TEST_F(Http, LoadingAlertShowsWhileWaitingAndClosesBeforeTheCallback) {
    Answer a;
    http->Send(std::string("正在检查游戏版本。"), Url("update.php", "?func=checkver"), Into(a));
    // Checked before any frame has run: the alert must be open as soon as Send returns.
    auto open = bxtest::OpenAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(dynamic_cast<bx::AlertLoading*>(open[0]), nullptr);
    EXPECT_EQ(bxtest::TextOf(open[0]), "正在检查游戏版本。");
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.alertsOpenDuringCallback, 0u);
    EXPECT_TRUE(a.result);
}

// Uses a refused connection, so the alert has to close on the path where no response ever arrives.
TEST_F(Http, LoadingAlertClosesOnErrorsToo) {
    Answer a;
    http->Send(std::string("loading"), "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_TRUE(a.error);
    EXPECT_EQ(a.alertsOpenDuringCallback, 0u);
}

TEST_F(Http, NoLoadingTextOpensNoAlert) {
    Answer a;
    http->Send(std::nullopt, Url("update.php", "?func=checkver"), Into(a));
    EXPECT_TRUE(bxtest::OpenAlerts().empty());
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
}

TEST_F(Http, DestroyedComponentAbandonsTheRequestAndClosesItsAlert) {
    // The slow body keeps the request running; with a quick answer the callback might come before
    // the component is destroyed.
    SlowBodies();
    Answer a;
    http->Send(std::string("loading"), Url("update.php", "?func=checkver"), Into(a));
    Frames(2);
    ASSERT_EQ(bxtest::OpenAlerts().size(), 1u);
    // From here on the fixture's http pointer dangles. Both the alert and the instance must be
    // gone at once, without another frame.
    engine::Object::DestroyImmediate(http);
    EXPECT_TRUE(bxtest::OpenAlerts().empty());
    EXPECT_EQ(bx::BXHttp::Instance(), nullptr);
    // Gives a callback that was wrongly kept alive the chance to run; the count must still be zero
    // afterwards.
    Frames(3);
    EXPECT_EQ(a.calls, 0);
}

// ---- POST ----------------------------------------------------------------------------

TEST_F(Http, PostSendsTheDataPartThenTheFormToken) {
    // Set before Post, so that the request is built with this token. The last check of the test
    // makes sure the token stays out of the log.
    bx::DeploymentSettings::Set(bx::BXHttp::SettingFormToken, "Tk8chars");
    Answer a;
    std::string data = "{\"device\":\"设备\"}";
    http->Post(std::nullopt, Url("account.php", "?func=device&device=d9"), data, Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_TRUE(a.result);
    auto got = server.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    // The order of the parts is checked as well as their content: the data comes first as a file
    // part, the token second as a plain field without a file name. The data holds non-ASCII text
    // to show that its bytes arrive unchanged.
    ASSERT_EQ(got[0].parts.size(), 2u);
    EXPECT_EQ(got[0].parts[0].name, "data");
    EXPECT_EQ(got[0].parts[0].fileName, "data.dat");
    EXPECT_EQ(got[0].parts[0].contentType, "application/octet-stream");
    EXPECT_EQ(got[0].parts[0].content, data);
    EXPECT_EQ(got[0].parts[1].name, "k1");
    EXPECT_EQ(got[0].parts[1].fileName, "");
    EXPECT_EQ(got[0].parts[1].content, "Tk8chars");
    EXPECT_FALSE(log->Contains("Tk8chars"));
}

// With no token set by the test, the k1 part is still sent, holding the eight-character default.
// Empty data likewise still produces a data part instead of being left out.
TEST_F(Http, PostWithoutAConfiguredTokenSendsThePlaceholder) {
    Answer a;
    http->Post(std::nullopt, Url("account.php", "?func=device"), "", Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    auto got = server.Received();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0].Part("k1"), nullptr);
    EXPECT_EQ(got[0].Part("k1")->content, bx::BXHttp::DefaultFormToken);
    EXPECT_EQ(std::string(bx::BXHttp::DefaultFormToken).size(), 8u);
    ASSERT_NE(got[0].Part("data"), nullptr);
    EXPECT_EQ(got[0].Part("data")->content, "");
}

// For a failed connection Post begins its text with "network error", where Send writes "http
// error". Code that compares these texts depends on the difference.
TEST_F(Http, PostTransportErrorsUseTheNetworkErrorText) {
    Answer a;
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/q47/q47_main/account.php";
    http->Post(std::nullopt, url, "x", Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.error.value_or(""), "network error: url=" + url + ",\n error=could not connect to host");
}

// Once the server has answered with a status, Post uses the same "http error" wording as Send.
TEST_F(Http, PostStatusErrorsUseTheResponseCodeText) {
    devserver::HttpFailure failure;
    failure.status = 403;
    server.FailOn("", failure);
    Answer a;
    std::string url = Url("account.php", "?func=device");
    http->Post(std::nullopt, url, "x", Into(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.error.value_or(""), "http error: url=" + url + ",\n responseCode=403");
}

// ---- what reaches the log -------------------------------------------------------------

TEST_F(Http, ResponsesAndDecodedBodiesAreLoggedOnlyAtTheDevLevel) {
    // The same answer serves both passes of the loop, so the debug level is the one thing that
    // differs between them.
    server.SetAnswer("account.php", "device", "private-answer");
    for (bool dev : {true, false}) {
        // Without clearing, the lines logged in the Dev pass would still be there in the Release
        // pass and make its checks fail.
        log->Clear();
        bx::BXApplication::Instance().set_debugLevel(dev ? bx::DebugLevel::Dev : bx::DebugLevel::Release);
        Answer a;
        http->Send(std::nullopt, Url("account.php", "?func=device"), Into(a));
        ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
        EXPECT_EQ(*a.result, "private-answer");
        EXPECT_EQ(log->Contains("http response:private-answer"), dev);
        // Decrypt writes its own log line, so it is called here in both passes; the decoded text
        // has to come out right at either level.
        EXPECT_EQ(bx::BXHttp::Decrypt(bx::BXHttp::Encrypt("decoded-text", bx::CipherType::None)), "decoded-text");
        EXPECT_EQ(log->Contains("msg2:decoded-text"), dev);
    }
}

// ---- both directions of the body codec with the server's side ---------------------------

TEST_F(Http, ServerAndClientBodiesMeet) {
    std::string text = "{\"msg\":\"服务器\"}";
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(bx::BXHttp::Decrypt(devserver::HttpBodyCodec::EncodeServerBody(text, index)), text) << index;
    // The other direction: the client encodes and the server's codec decodes. Encrypt is given no
    // index here, so the same call is simply made eight times.
    for (int n = 0; n < 8; ++n) EXPECT_EQ(devserver::HttpBodyCodec::DecodeClientBody(bx::BXHttp::Encrypt(text)), text);
}

// ---- the engine's web requests ------------------------------------------------------------

TEST_F(Http, RequestKeepsTheLowerCauseAndCounters) {
    // Below the component, the request keeps libcurl's own code and a detail text next to the
    // short error. The response code stays 0 because no response came.
    auto refused = engine::WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    refused->Send();
    ASSERT_TRUE(RunUntil([&] { return refused->isDone(); }));
    EXPECT_EQ(refused->curlCode(), 7);  // could not connect
    EXPECT_FALSE(refused->errorDetail().empty());
    EXPECT_EQ(refused->responseCode(), 0);

    auto ok = engine::WebRequest::Get(Url("update.php", "?func=checkver"));
    ok->Send();
    // A request can be sent once; a second Send throws and must not disturb the transfer already
    // running, which still ends with 200 below.
    EXPECT_THROW(ok->Send(), engine::InvalidOperationException);
    ASSERT_TRUE(RunUntil([&] { return ok->isDone(); }));
    EXPECT_EQ(ok->curlCode(), 0);
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->stats().bytesReceived, ok->body().size());
}

// libcurl itself can read file addresses, so the request has to refuse them, and no content of the
// local file may reach the body.
TEST_F(Http, OnlyHttpAddressesAreTaken) {
    auto file = engine::WebRequest::Get("file:///etc/hostname");
    file->Send();
    ASSERT_TRUE(RunUntil([&] { return file->isDone(); }));
    EXPECT_EQ(file->error(), "unsupported protocol");
    EXPECT_TRUE(file->body().empty());
}

TEST_F(Http, ResponsePastItsLimitIsAnError) {
    server.SetAnswer("update.php", "checkver", std::string(10000, 'z'));
    engine::WebRequestOptions options;
    // The body of 10000 bytes is ten times this limit, so the transfer must end with an error
    // rather than a shortened success.
    options.maxResponseBytes = 1000;
    auto big = engine::WebRequest::Get(Url("update.php", "?func=checkver"), options);
    big->Send();
    ASSERT_TRUE(RunUntil([&] { return big->isDone(); }));
    EXPECT_EQ(big->error(), "response larger than the limit");
}

TEST_F(Http, AbortEndsARunningRequest) {
    SlowBodies();
    auto r = engine::WebRequest::Get(Url("update.php", "?func=checkver"));
    r->Send();
    Frames(2);
    r->Abort();
    // Abort takes effect within the call: no frame is stepped between it and this check.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "request aborted");
}

TEST_F(Http, EngineShutdownAbortsRunningRequests) {
    SlowBodies();
    auto r = engine::WebRequest::Get(Url("update.php", "?func=checkver"));
    r->Send();
    Frames(1);
    // The request is held by a shared pointer, so it outlives the engine that ran it and can still
    // be asked how it ended.
    RestartEngine();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "request aborted");
    // The new engine gets a web-request system of its own.
    auto again = engine::WebRequest::Get(server.BaseUrl() + "/q47/q47_main/update.php?func=checkver");
    // The slow body set at the top still applies to the server, which the engine restart does not
    // touch. It is removed so the new request is answered normally.
    server.ClearFailures();
    again->Send();
    ASSERT_TRUE(RunUntil([&] { return again->isDone(); }));
    EXPECT_EQ(again->responseCode(), 200);
}

TEST_F(Http, BlockingFetch) {
    // Fetch blocks until it has its answer, so no frames are stepped. The last argument is the
    // time allowed in seconds, as the 0.3 below shows.
    auto ok = engine::WebRequest::Fetch(Url("server_list.php", "?func=servernews&sid=3"), 5);
    EXPECT_EQ(ok.responseCode, 200);
    EXPECT_EQ(ok.error, "");
    EXPECT_NE(ok.body.find("\"3\""), std::string::npos);

    auto refused = engine::WebRequest::Fetch("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5);
    EXPECT_EQ(refused.error, "could not connect to host");

    SlowBodies();
    // The slow body needs about two seconds against 0.3 allowed. Code 28 is libcurl's time-out.
    auto late = engine::WebRequest::Fetch(Url("update.php", "?func=checkver"), 0.3);
    EXPECT_EQ(late.error, "request timed out");
    EXPECT_EQ(late.curlCode, 28);
}

}  // namespace

// ---- bodies saved to files --------------------------------------------------------

namespace {
// Reads in binary mode so that the bytes can be compared exactly. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST_F(Http, ASavedBodyGoesToItsFileWithItsMd5) {
    // A fixed seed gives the same 3 MiB in each run. Random bytes reveal chunks written out of
    // order or twice, which a body of one repeated letter would hide.
    std::mt19937 random(3);
    std::string big(3 << 20, '\0');
    for (auto& c : big) c = static_cast<char>(random());
    server.SetAnswer("update.php", "checkver", big, "application/octet-stream");
    const std::string path = writable + "/made/on/the/way/body.bin";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The path already holds a file, so the save must replace its content entirely; appending to
    // it would spoil the comparison. The second pass in turn replaces the file of the first.
    std::ofstream(path) << "an older file of that name";
    // 16 MiB is more than the whole 3 MiB body, so that backlog can never fill. 64 KiB is a small
    // fraction of it, and the result must be the same.
    for (size_t backlog : {size_t(16) << 20, size_t(64) << 10}) {  // the small one makes the transfer wait
        SCOPED_TRACE(backlog);
        engine::WebRequestOptions options;
        options.saveBacklogBytes = backlog;
        auto r = engine::WebRequest::Get(Url("update.php", "?func=checkver"), options);
        // The target has to be named before Send; a later test shows SaveTo throwing once the
        // request has been sent.
        r->SaveTo(path);
        r->Send();
        ASSERT_TRUE(RunUntil([&] { return r->isDone(); }));
        EXPECT_TRUE(r->transferEnded());
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->responseCode(), 200);
        // A saved body is not kept in memory too: body stays empty although the counter below
        // reports all the bytes.
        EXPECT_EQ(r->body(), "");
        EXPECT_EQ(r->savedMd5(), bx::Util::EncryptWithMD5(big));
        EXPECT_EQ(r->stats().bytesReceived, big.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
        EXPECT_TRUE(ReadAll(path) == big);
    }
}

// A plain file stands where a directory is needed, so the target cannot be opened. Send must end
// the request itself, before any frame, and nothing may reach the server.
TEST_F(Http, ASaveThatCannotBeWrittenEndsWithTheCause) {
    std::ofstream(writable + "/plain") << "x";
    const std::string path = writable + "/plain/body.bin";  // under a file
    auto r = engine::WebRequest::Get(Url("update.php", "?func=checkver"));
    r->SaveTo(path);
    r->Send();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "cannot write " + path + ": Not a directory");
    EXPECT_EQ(r->savedMd5(), "");
    EXPECT_TRUE(server.Received().empty());
    EXPECT_THROW(r->SaveTo(path), engine::InvalidOperationException);
}

TEST_F(Http, ARequestSentAfterAnotherGoesOnlyWhenThatOneIsAnswered200) {
    devserver::HttpFailure refused;
    refused.status = 500;
    // The failure covers update.php alone. The second request goes to server_list.php, so if it
    // were sent it would succeed; its abort can come only from the one before it.
    server.FailOn("/q47/q47_main/update.php", refused);
    auto first = engine::WebRequest::Get(Url("update.php", "?func=checkver"));
    auto second = engine::WebRequest::Get(Url("server_list.php", "?func=servernews&sid=3"));
    first->Send();
    second->SendAfter(first);
    ASSERT_TRUE(RunUntil([&] { return first->isDone() && second->isDone(); }));
    EXPECT_EQ(first->responseCode(), 500);
    EXPECT_EQ(second->error(), "request aborted");
    auto got = server.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/q47/q47_main/update.php");
    // Sent after a failed one that has already ended: never sent.
    auto late = engine::WebRequest::Get(Url("server_list.php", "?func=servernews&sid=3"));
    // The predecessor has already ended with 500, so the outcome is known at once and the request
    // is done without a frame.
    late->SendAfter(first);
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->error(), "request aborted");

    server.ClearFailures();
    // Removes the record of the failed first request; otherwise the chain's four would not be the
    // whole list, and its indexes would be shifted.
    server.ClearReceived();
    std::vector<std::shared_ptr<engine::WebRequest>> chain;
    for (int i = 0; i < 4; ++i) {
        chain.push_back(engine::WebRequest::Get(Url("server_list.php", "?func=servernews&sid=" + std::to_string(i))));
        if (i == 0) chain[0]->Send();
        else chain[i]->SendAfter(chain[i - 1]);
    }
    // Waiting for the last request is enough, since each one is sent only after the one before it
    // was answered.
    ASSERT_TRUE(RunUntil([&] { return chain.back()->isDone(); }));
    got = server.Received();
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chain[i]->responseCode(), 200) << i;
        EXPECT_EQ(got[i].query.at("sid"), std::to_string(i));  // in order
    }
    // Two misuses that throw: sending a request that was already sent, and waiting for one that
    // was never sent.
    EXPECT_THROW(chain[0]->SendAfter(chain[1]), engine::InvalidOperationException);
    auto unsent = engine::WebRequest::Get(Url("server_list.php", "?func=servernews&sid=9"));
    EXPECT_THROW(engine::WebRequest::Get(Url("update.php", ""))->SendAfter(unsent), engine::InvalidOperationException);
}

TEST_F(Http, AbortedAndShutDownSavesEndAtOnce) {
    // The first request is never answered, so the one sent after it waits
    // until the abort ends both.
    auto aborted = engine::WebRequest::Get(SilentUrl());
    aborted->SaveTo(writable + "/aborted.bin");
    aborted->Send();
    auto waiting = engine::WebRequest::Get(Url("update.php", "?func=checkver"));
    waiting->SaveTo(writable + "/waiting.bin");
    waiting->SendAfter(aborted);
    Frames(2);
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->error(), "request aborted");
    // The aborted request is done at once, but the one behind it is given frames to notice that
    // its predecessor failed.
    ASSERT_TRUE(RunUntil([&] { return waiting->isDone(); }));
    EXPECT_EQ(waiting->error(), "request aborted");

    auto running = engine::WebRequest::Get(SilentUrl());
    running->SaveTo(writable + "/running.bin");
    running->Send();
    Frames(2);
    // The same ending for a save still under way when the engine goes down: it must be done as
    // soon as the restart returns, though the silent port never answered.
    RestartEngine();
    EXPECT_TRUE(running->isDone());
    EXPECT_EQ(running->error(), "request aborted");
}
