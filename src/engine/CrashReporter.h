#pragma once
// The crash reporter: start with a channel, a version and an application id;
// report an exception with a message; set a user id. Reports are appended,
// one JSON line each, to "crash-reports.log" in the writable folder and
// logged. Logged messages of the automatic level and above (the engine's
// exception level) are reported too. Any thread may report.
#include <exception>
#include <string>
#include <vector>

namespace engine::CrashReporter {

enum class Level { Log, Debug, Info, Warning, Error, Assert, Exception };

void ConfigDefault(const std::string& channel, const std::string& version, const std::string& user, long delay);
void ConfigDebugMode(bool enable);
void Init(const std::string& appId);
void ConfigAutoReportLogLevel(Level level);
void ConfigAutoQuitApplication(bool autoQuit);
// Installs the handler that reports an exception nothing caught, before the process ends.
void RegisterLogCallback();

void ReportException(const std::exception& exception, const std::string& message);
void SetUserId(const std::string& uid);

// State, for tests and diagnostics.
bool IsStarted();
const std::string& AppId();
const std::string& Channel();
const std::string& Version();
const std::string& UserId();
int ReportCount();
// The path of the report file of the running engine ("" without one).
std::string ReportFile();
// Forgets the configuration (a new run in the same process).
void Reset();

}  // namespace engine::CrashReporter
