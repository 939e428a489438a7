#pragma once
// The gated logger: logs while the debug level is Dev, and also while no
// application object exists (each call then first logs a warning). Object
// dumps and timing probes for developers. Main thread only.
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"

namespace engine {
class Object;
}

namespace bx {

// A value as DumpAsString shows it: a null, a plain value (numbers,
// booleans, enums, texts), a list, a dictionary, an object with its public
// fields, or an object of the gameplay code. Nodes are shared, so graphs may
// contain cycles; the dump stops at a depth limit.
struct DumpNode {
    enum class Kind { Null, Plain, List, Dictionary, Object, Script };
    Kind kind = Kind::Null;
    std::string text;       // plain text; an object's text form
    std::string className;  // dictionaries and objects
    std::vector<std::pair<std::string, std::shared_ptr<DumpNode>>> entries;  // elements, keys or fields

    static std::shared_ptr<DumpNode> Null();
    static std::shared_ptr<DumpNode> Plain(const engine::FormatArg& value);
    static std::shared_ptr<DumpNode> List(std::vector<std::shared_ptr<DumpNode>> elements);
    static std::shared_ptr<DumpNode> Dictionary(std::string className,
                                                std::vector<std::pair<std::string, std::shared_ptr<DumpNode>>> entries);
    static std::shared_ptr<DumpNode> Object(std::string className,
                                            std::vector<std::pair<std::string, std::shared_ptr<DumpNode>>> fields,
                                            std::string textForm = {});
    static std::shared_ptr<DumpNode> Script();
};

class BXDebug {
public:
    static constexpr int MaxDumpDepth = 32;
    static constexpr int MaxProbes = 1 << 16;

    // The gate of every wrapper and dump.
    static bool LogEnable();

    static void Log(std::string_view message, const engine::Object* context = nullptr);
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
    static void LogException(const std::exception& e, const engine::Object* context = nullptr);
    static void LogException(const std::exception_ptr& e, const engine::Object* context = nullptr);

    template <class... A>
    static void LogFormat(std::string_view format, A&&... args) {
        if (LogEnable()) engine::Debug::LogFormat(format, std::forward<A>(args)...);
    }
    template <class... A>
    static void LogWarningFormat(std::string_view format, A&&... args) {
        if (LogEnable()) engine::Debug::LogWarningFormat(format, std::forward<A>(args)...);
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, A&&... args) {
        if (LogEnable()) engine::Debug::LogErrorFormat(format, std::forward<A>(args)...);
    }

    // Not gated. A graph deeper than MaxDumpDepth (a cycle, say) shows "..."
    // where it is cut.
    static std::string DumpAsString(const std::shared_ptr<DumpNode>& obj, std::string_view hint = "");
    static void Dump(const std::shared_ptr<DumpNode>& obj, std::string_view hint = "");
    static void DumpWarning(const std::shared_ptr<DumpNode>& obj, std::string_view hint = "");
    static void DumpError(const std::shared_ptr<DumpNode>& obj, std::string_view hint = "");

    // Timing probes. A negative index, an index of MaxProbes or more, and for
    // TimeEnd an index past the probe array throw an out-of-range exception.
    static void TimeStart(int index);
    static float TimeEnd(int index, std::string_view msg = "");
    static size_t ProbeCount();
};

}  // namespace bx
