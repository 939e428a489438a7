/*
 * Turns log calls into entries and hands each one to the installed sinks. The logging helpers all
 * end in Debug::Write, which builds one LogEntry and passes it to the sinks in order while it
 * holds the sink lock. The terminal and file sinks print the same one-line form, while the memory
 * sink keeps whole entries so that they can be searched. Its own mutex lets those searches run
 * while other threads log.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/Exceptions.h"
#include "engine/Object.h"

namespace engine {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        case LogType::Exception: return "exception";
    }
    return "info";
}

namespace {
// Recursive, so a sink whose Write logs something itself does not deadlock on its own thread. Like
// the list below, it is built on first use, which lets code log during static initialization.
std::recursive_mutex& SinkLock() {
    static std::recursive_mutex lock;
    return lock;
}
std::vector<std::shared_ptr<ILogSink>>& Sinks() {
    static std::vector<std::shared_ptr<ILogSink>> sinks;
    return sinks;
}
std::string Line(const LogEntry& entry) {
    std::string line = "[" + std::string(LogTypeName(entry.type)) + "] " + entry.message;
    if (!entry.contextName.empty()) line += " (" + entry.contextName + ")";
    return line;
}
}  // namespace

void TerminalLogSink::Write(const LogEntry& entry) {
    std::string line = Line(entry) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Opens for appending, so lines from earlier runs stay. A failed open throws, so a constructed
// sink has a file to write to.
FileLogSink::FileLogSink(const std::string& path) : _file(std::fopen(path.c_str(), "ab")) {
    if (!_file) throw IOException("cannot open log file " + path);
}
FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}
void FileLogSink::Write(const LogEntry& entry) {
    std::string line = Line(entry) + "\n";
    std::fwrite(line.data(), 1, line.size(), _file);
    // Flushed after each entry, so the last lines are not left in the process's buffer if it
    // crashes.
    std::fflush(_file);
}

void MemoryLogSink::Write(const LogEntry& entry) {
    std::lock_guard guard(_lock);
    _entries.push_back(entry);
}
std::vector<LogEntry> MemoryLogSink::Entries() const {
    std::lock_guard guard(_lock);
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // logging.
    return _entries;
}
bool MemoryLogSink::Contains(std::string_view text) const { return IndexOf(text) >= 0; }
bool MemoryLogSink::Contains(LogType type, std::string_view text) const { return Count(type, text) > 0; }
// An empty `text` matches each message, which makes this a count by type alone.
size_t MemoryLogSink::Count(LogType type, std::string_view text) const {
    std::lock_guard guard(_lock);
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.type == type && e.message.find(text) != std::string::npos;
    }));
}
// A negative `from` starts at 0 and one past the end gives -1. To walk all matches, pass the last
// result plus 1.
int MemoryLogSink::IndexOf(std::string_view text, int from) const {
    std::lock_guard guard(_lock);
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < _entries.size(); ++i)
        if (_entries[i].message.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}
void MemoryLogSink::Clear() {
    std::lock_guard guard(_lock);
    _entries.clear();
}

namespace Debug {

void AddSink(std::shared_ptr<ILogSink> sink) {
    std::lock_guard guard(SinkLock());
    Sinks().push_back(std::move(sink));
}
// Compares by pointer and drops each copy, so a sink added twice goes in one call; an unknown one
// changes nothing.
void RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    std::lock_guard guard(SinkLock());
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void RemoveAllSinks() {
    std::lock_guard guard(SinkLock());
    Sinks().clear();
}

void Write(LogType type, std::string_view message, const Object* context) {
    // Built before the lock is taken, to keep the string copies out of the locked part.
    LogEntry entry{type, std::string(message), context ? context->name() : std::string()};
    std::lock_guard guard(SinkLock());
    for (auto& sink : Sinks()) sink->Write(entry);
}

void LogException(const std::exception& e, const Object* context) { Write(LogType::Exception, DescribeException(e), context); }
void LogException(const std::exception_ptr& e, const Object* context) { Write(LogType::Exception, DescribeException(e), context); }

}  // namespace Debug
}  // namespace engine
