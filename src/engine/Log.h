#pragma once
// The engine's log: information, warning, error and exception levels, each
// with an optional context object, written to every installed sink.
// Any thread may log; sinks are called under one lock, in installation order.
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"

namespace engine {

class Object;

enum class LogType { Log, Warning, Error, Exception };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string contextName;  // name of the context object, "" when none
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes "[level] message" lines to standard error.
class TerminalLogSink final : public ILogSink {
public:
    void Write(const LogEntry& entry) override;
};

// Appends lines to a file; opened at construction.
class FileLogSink final : public ILogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void Write(const LogEntry& entry) override;

private:
    std::FILE* _file = nullptr;
};

// Keeps every entry, for tests.
class MemoryLogSink final : public ILogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    // True when some entry of this type contains `text`.
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    size_t Count(LogType type, std::string_view text) const;
    // Index of the first entry containing `text` at or after `from`, -1 if none.
    int IndexOf(std::string_view text, int from = 0) const;
    void Clear();

private:
    mutable std::mutex _lock;
    std::vector<LogEntry> _entries;
};

namespace Debug {

void AddSink(std::shared_ptr<ILogSink> sink);
void RemoveSink(const std::shared_ptr<ILogSink>& sink);
void RemoveAllSinks();

void Write(LogType type, std::string_view message, const Object* context = nullptr);

inline void Log(std::string_view message, const Object* context = nullptr) { Write(LogType::Log, message, context); }
inline void LogWarning(std::string_view message, const Object* context = nullptr) { Write(LogType::Warning, message, context); }
inline void LogError(std::string_view message, const Object* context = nullptr) { Write(LogType::Error, message, context); }
void LogException(const std::exception& e, const Object* context = nullptr);
void LogException(const std::exception_ptr& e, const Object* context = nullptr);

template <class... A>
void LogFormat(std::string_view format, A&&... args) { Log(FormatText(format, std::forward<A>(args)...)); }
template <class... A>
void LogWarningFormat(std::string_view format, A&&... args) { LogWarning(FormatText(format, std::forward<A>(args)...)); }
template <class... A>
void LogErrorFormat(std::string_view format, A&&... args) { LogError(FormatText(format, std::forward<A>(args)...)); }

}  // namespace Debug
}  // namespace engine
