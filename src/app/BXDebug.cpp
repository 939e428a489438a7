/*
 * Builds printable trees of values, sends log lines through one gate, and measures time between
 * two calls. Callers put a value together from the node factories, and the dump functions walk
 * that tree recursively into a single text that is then logged at the chosen level. The gate asks
 * the application object for its debug level on every call, so a level change takes effect at the
 * next line. The dump text buffer and the probe start times live in one shared state without a
 * lock, which ties dumps and probes to one thread.
 */
#include "app/BXDebug.h"

#include "app/BXApplication.h"
#include "engine/Exceptions.h"
#include "engine/Time.h"

namespace bx {

// ---- [SECTION] dump nodes -----------------------------------------------------

std::shared_ptr<DumpNode> DumpNode::Null() { return std::make_shared<DumpNode>(); }

std::shared_ptr<DumpNode> DumpNode::Plain(const engine::FormatArg& value) {
    auto n = std::make_shared<DumpNode>();
    n->kind = Kind::Plain;
    n->text = value.ToString();
    return n;
}

// Elements get their position as key, so a list of two prints as "0 = ..." and "1 = ...". A null
// element is allowed and prints as "null".
std::shared_ptr<DumpNode> DumpNode::List(std::vector<std::shared_ptr<DumpNode>> elements) {
    auto n = std::make_shared<DumpNode>();
    n->kind = Kind::List;
    for (size_t i = 0; i < elements.size(); ++i) n->entries.emplace_back(std::to_string(i), std::move(elements[i]));
    return n;
}

std::shared_ptr<DumpNode> DumpNode::Dictionary(std::string className,
                                               std::vector<std::pair<std::string, std::shared_ptr<DumpNode>>> entries) {
    auto n = std::make_shared<DumpNode>();
    n->kind = Kind::Dictionary;
    n->className = std::move(className);
    n->entries = std::move(entries);
    return n;
}

// The text form is printed only when there are no fields; with at least one field the dump shows
// the fields and ignores it.
std::shared_ptr<DumpNode> DumpNode::Object(std::string className,
                                           std::vector<std::pair<std::string, std::shared_ptr<DumpNode>>> fields,
                                           std::string textForm) {
    auto n = std::make_shared<DumpNode>();
    n->kind = Kind::Object;
    n->className = std::move(className);
    n->entries = std::move(fields);
    n->text = std::move(textForm);
    return n;
}

std::shared_ptr<DumpNode> DumpNode::Script() {
    auto n = std::make_shared<DumpNode>();
    n->kind = Kind::Script;
    return n;
}

// ---- [SECTION] gate and wrappers -----------------------------------------------

namespace {
struct DebugState {
    std::string text = [] {
        std::string s;
        s.reserve(1024);
        return s;
    }();
    std::vector<float> time = std::vector<float>(16, 0.0f);
};
// The state is built on first use, so a log or probe call made during static initialization still
// finds it ready.
DebugState& D() {
    static DebugState state;
    return state;
}
}  // namespace

bool BXDebug::LogEnable() {
    try {
        return BXApplication::Instance().DebugEnable();
    } catch (const std::exception& e) {
        // This goes straight to the engine log. The gated LogWarning would call LogEnable again,
        // fail the same way and recurse without end.
        engine::Debug::LogWarning(std::string("call BXApplication.Instance() failed, ") + engine::ExceptionClassName(e) + ":" +
                                  e.what());
        return true;
    }
}

void BXDebug::Log(std::string_view message, const engine::Object* context) {
    if (LogEnable()) engine::Debug::Log(message, context);
}
void BXDebug::LogWarning(std::string_view message, const engine::Object* context) {
    if (LogEnable()) engine::Debug::LogWarning(message, context);
}
void BXDebug::LogError(std::string_view message, const engine::Object* context) {
    if (LogEnable()) engine::Debug::LogError(message, context);
}
void BXDebug::LogException(const std::exception& e, const engine::Object* context) {
    if (LogEnable()) engine::Debug::LogException(e, context);
}
void BXDebug::LogException(const std::exception_ptr& e, const engine::Object* context) {
    if (LogEnable()) engine::Debug::LogException(e, context);
}

// ---- [SECTION] dumps ---------------------------------------------------------------

namespace {
void Indent(std::string& out, int n) { out.append(static_cast<size_t>(2 * n), ' '); }

// Writes one node and ends it with a newline. `n` counts indent steps of two spaces, and children
// sit two steps deeper: at n = 2 the brackets have 4 spaces and the entries 8. `indentFirst` is
// false for children, because their "key = " already stands on the line.
void DumpValue(std::string& out, const std::shared_ptr<DumpNode>& node, int n, bool indentFirst, int depth) {
    if (indentFirst) Indent(out, n);
    // The root has depth 0, so depths 0 to 32 are printed and a node at depth 33 becomes "...".
    // This check is what ends the recursion on a cyclic graph.
    if (depth > BXDebug::MaxDumpDepth) {
        out += "...\n";
        return;
    }
    if (!node || node->kind == DumpNode::Kind::Null) {
        out += "null\n";
        return;
    }
    switch (node->kind) {
        case DumpNode::Kind::Plain:
        // Null nodes have already returned above; the label only keeps the switch complete.
        case DumpNode::Kind::Null: out += node->text + "\n"; return;
        case DumpNode::Kind::Script: out += "dll code use Dumper.dump instead!\n"; return;
        case DumpNode::Kind::List:
            out += "[\n";
            for (auto& [key, value] : node->entries) {
                Indent(out, n + 2);
                out += key + " = ";
                DumpValue(out, value, n + 2, false, depth + 1);
            }
            Indent(out, n);
            out += "]\n";
            return;
        case DumpNode::Kind::Dictionary:
        case DumpNode::Kind::Object:
            out += "<" + node->className + ">";
            // An object without fields falls back to its text form on one line, while an empty
            // dictionary still prints an opening and a closing brace.
            if (node->kind == DumpNode::Kind::Object && node->entries.empty()) {
                out += "{ " + node->text + " }\n";
                return;
            }
            out += "{\n";
            for (auto& [key, value] : node->entries) {
                Indent(out, n + 2);
                out += key + " = ";
                DumpValue(out, value, n + 2, false, depth + 1);
            }
            Indent(out, n);
            out += "}\n";
            return;
    }
}
}  // namespace

std::string BXDebug::DumpAsString(const std::shared_ptr<DumpNode>& obj, std::string_view hint) {
    // A script object at the root gives the bare message without the "Dump:" frame; one nested
    // deeper prints it as the value of its key.
    if (obj && obj->kind == DumpNode::Kind::Script) return "dll code use Dumper.dump instead!";
    // The buffer is reused between dumps, since clearing a string normally keeps its capacity. The
    // return statement copies it, so a later dump can't change a text already handed out.
    auto& text = D().text;
    text.clear();
    text += "Dump: ";
    text += hint;
    text += "\n{\n";
    DumpValue(text, obj, 2, true, 0);
    text += "}";
    return text;
}

void BXDebug::Dump(const std::shared_ptr<DumpNode>& obj, std::string_view hint) {
    // The tree is turned into text only when the gate is open, but the caller has built the nodes
    // by then either way.
    if (LogEnable()) engine::Debug::Log(DumpAsString(obj, hint));
}
void BXDebug::DumpWarning(const std::shared_ptr<DumpNode>& obj, std::string_view hint) {
    if (LogEnable()) engine::Debug::LogWarning(DumpAsString(obj, hint));
}
void BXDebug::DumpError(const std::shared_ptr<DumpNode>& obj, std::string_view hint) {
    if (LogEnable()) engine::Debug::LogError(DumpAsString(obj, hint));
}

// ---- [SECTION] timing probes -----------------------------------------------------

void BXDebug::TimeStart(int index) {
    // The range is checked before the array grows, so a bad index can't trigger a huge allocation.
    // Doubling starts at 16 slots: index 40 grows the array to 32, then 64.
    if (index < 0 || index >= MaxProbes) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    auto& time = D().time;
    while (static_cast<size_t>(index) >= time.size()) time.resize(time.size() * 2, 0.0f);
    time[static_cast<size_t>(index)] = static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Returns seconds but logs milliseconds: 0.25 is returned and "250ms" logged. The start time stays
// in its slot, so several calls can measure from the same start. A slot that was never started
// holds 0 and yields the time since startup. The result is returned even when the gate is closed.
float BXDebug::TimeEnd(int index, std::string_view msg) {
    auto& time = D().time;
    if (index < 0 || static_cast<size_t>(index) >= time.size())
        throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    float elapsed = static_cast<float>(engine::Time::realtimeSinceStartup()) - time[static_cast<size_t>(index)];
    LogFormat("debugTime[{0}]: {1}ms - {2}", index, elapsed * 1000.0f, std::string(msg));
    return elapsed;
}

size_t BXDebug::ProbeCount() { return D().time.size(); }

}  // namespace bx
