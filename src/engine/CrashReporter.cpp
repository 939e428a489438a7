/*
 * Turns exceptions into JSON lines appended to a log file, with one process-wide state behind S().
 * Reports arrive by three routes: a direct ReportException call, a log sink that Init registers,
 * and the terminate handler that RegisterLogCallback installs. All three end in Write, which drops
 * them until Init has marked the state as started. Init also takes the folder from the engine
 * running at that moment, so the engine has to exist first for reports to reach a file.
 */
#include "engine/CrashReporter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"

namespace engine::CrashReporter {

namespace {
struct State {
    std::mutex lock;
    bool started = false, debug = false, autoQuit = false;
    std::string appId, channel, version, user;
    long delay = 0;
    Level autoLevel = Level::Exception;
    int reports = 0;
    std::string folder;  // writable folder of the engine that started it
};
State& S() {
    static State s;
    return s;
}

// Counts the report and appends it under one lock, so lines from several threads cannot interleave
// and a Reset cannot fall between the started check and the reading of the fields. With an empty
// folder the report is still counted, but no line is written.
void Write(const std::string& kind, const std::string& message, const std::string& detail) {
    auto& s = S();
    std::string path;
    Json::Value line = Json::Value::object();
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.started) return;
        ++s.reports;
        line["kind"] = kind;
        line["appId"] = s.appId;
        line["channel"] = s.channel;
        line["version"] = s.version;
        line["user"] = s.user;
        line["message"] = message;
        line["detail"] = detail;
        if (!s.folder.empty()) path = (std::filesystem::path(s.folder) / "crash-reports.log").string();
        if (!path.empty()) {
            // The stream is opened and closed for each report, so the line has left its buffer
            // before OnTerminate goes on to abort.
            std::ofstream out(path, std::ios::app | std::ios::binary);
            out << Json::Dump(line) << '\n';
        }
    }
}

class AutoReportSink final : public ILogSink {
public:
    void Write(const LogEntry& entry) override {
        if (entry.type != LogType::Exception) return;
        if (static_cast<int>(S().autoLevel) > static_cast<int>(Level::Exception)) return;
        // The qualified name is needed: a plain Write here would find the sink's own member
        // instead of the function above.
        CrashReporter::Write("log", entry.message, entry.contextName);
    }
};

// Rethrows the current exception to learn its type. Termination without an active exception
// reports nothing. A terminate handler must not return, hence the abort.
void OnTerminate() {
    try {
        if (auto e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::exception& e) {
        Write("unhandled", e.what(), DescribeException(e));
    } catch (...) {
        Write("unhandled", "unknown exception", "");
    }
    std::abort();
}
}  // namespace

void ConfigDefault(const std::string& channel, const std::string& version, const std::string& user, long delay) {
    auto& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.channel = channel;
    s.version = version;
    s.user = user;
    s.delay = delay;
}

void ConfigDebugMode(bool enable) { S().debug = enable; }

// May be called again, for example after Reset: it then refreshes the id and the folder.
void Init(const std::string& appId) {
    auto& s = S();
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.appId = appId;
        s.started = true;
        auto* engine = Engine::TryCurrent();
        s.folder = engine ? engine->options().writableFolder : std::string();
    }
    // A function-local static is initialised once, so a repeated Init does not add a second sink
    // that would report each logged exception twice.
    static std::shared_ptr<AutoReportSink> sink = [] {
        auto made = std::make_shared<AutoReportSink>();
        Debug::AddSink(made);
        return made;
    }();
    (void)sink;
}

void ConfigAutoReportLogLevel(Level level) { S().autoLevel = level; }
void ConfigAutoQuitApplication(bool autoQuit) { S().autoQuit = autoQuit; }
void RegisterLogCallback() { std::set_terminate(OnTerminate); }

void ReportException(const std::exception& exception, const std::string& message) {
    // Checked here as well as in Write, because Write drops a report silently and the caller
    // should see a warning.
    if (!IsStarted()) {
        Debug::LogWarning("crash report skipped, the reporter has not started: " + message);
        return;
    }
    Write("exception", message, DescribeException(exception));
    Debug::Log("crash report: " + message + " " + DescribeException(exception));
}

void SetUserId(const std::string& uid) {
    std::lock_guard<std::mutex> g(S().lock);
    S().user = uid;
}

bool IsStarted() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().started;
}
const std::string& AppId() { return S().appId; }
const std::string& Channel() { return S().channel; }
const std::string& Version() { return S().version; }
const std::string& UserId() { return S().user; }
int ReportCount() { return S().reports; }

// Builds the same file name as Write does; change both together.
std::string ReportFile() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().folder.empty() ? std::string() : (std::filesystem::path(S().folder) / "crash-reports.log").string();
}

// The log sink and the terminate handler stay installed, but their reports are dropped until the
// next Init.
void Reset() {
    auto& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.started = s.debug = s.autoQuit = false;
    s.appId.clear();
    s.channel.clear();
    s.version.clear();
    s.user.clear();
    s.folder.clear();
    s.reports = 0;
    s.autoLevel = Level::Exception;
}

}  // namespace engine::CrashReporter
