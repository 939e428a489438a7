/*
 * Offers functions with easily predicted results, so that a value passed between script and native
 * code can be checked when it comes back. The collection functions work on copies and leave their
 * arguments alone. Events do keep state: listeners gather in a list, and Tick or Fire calls them
 * from a copy of it. The list in Kinds is static, so a listener stays there until it is removed.
 */
#pragma once
// A small native class bound by the fixture table (csharp/Fixtures/kinds.table)
// for the member kinds that no framework member has yet: events, lists,
// dictionaries, dates and arrays of structs and objects.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Math.h"
#include "util/DateTime.h"
#include "util/TimeSpan.h"

namespace bxtest {

// The jump to 7 makes a conversion by position give a different result from one by value.
enum class Mode : int32_t { Off = 0, On = 1, Auto = 7 };

// Callback lists with the framework's rules: add appends, remove drops the
// last occurrence.
template <class Sig>
struct Listeners {
    std::vector<engine::Delegate<Sig>> list;
    void Add(engine::Delegate<Sig> d) { list.push_back(std::move(d)); }
    void Remove(const engine::Delegate<Sig>& d) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == d) {
                // A reverse iterator's base lies one past its element, so it is advanced first.
                // Removing A from A, B, A erases index 2 and leaves A, B. The erase invalidates
                // the iterators, hence the immediate return.
                list.erase(std::next(it).base());
                return;
            }
    }
};

class Counter : public std::enable_shared_from_this<Counter> {
public:
    explicit Counter(int32_t start = 0) : value(start) {}
    int32_t value;
    Listeners<void(int32_t)> ticked;
    void Tick() {
        ++value;
        // Listeners may add or remove during the loop; such changes take effect from the next
        // Tick.
        auto copy = ticked.list;
        for (auto& d : copy) d(value);
    }
    static inline int32_t alive = 0;
};

struct Kinds {
    static inline Listeners<void(const std::string&)> changed;
    static void Fire(const std::string& text) {
        auto copy = changed.list;
        for (auto& d : copy) d(text);
    }
    static size_t ChangedCount() { return changed.list.size(); }

    static std::optional<std::string> Echo(const std::optional<std::string>& s) { return s; }
    static std::string Plain(const std::string& s) { return "[" + s + "]"; }
    static std::vector<int32_t> Doubled(const std::vector<int32_t>& v) {
        std::vector<int32_t> out;
        for (int32_t x : v) out.push_back(x * 2);
        return out;
    }
    static std::vector<std::string> Upper(const std::vector<std::string>& v) {
        std::vector<std::string> out;
        for (auto s : v) {
            // The cast matters because toupper is undefined for negative char values.
            for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out.push_back(s);
        }
        return out;
    }
    static std::map<std::string, int32_t> Counted(const std::map<std::string, int32_t>& m) {
        auto out = m;
        for (auto& [k, v] : out) v += static_cast<int32_t>(k.size());
        // Written last, so it replaces an incoming "total". For {ab: 1, c: 2} the result is ab 3,
        // c 3, total 2.
        out["total"] = static_cast<int32_t>(m.size());
        return out;
    }
    static std::vector<engine::Vector3> Shift(const std::vector<engine::Vector3>& v, engine::Vector3 by) {
        std::vector<engine::Vector3> out;
        for (auto& x : v) out.push_back(x + by);
        return out;
    }
    // The LL suffix keeps the product in 64 bits; negative days go back.
    static bx::DateTime AddDays(bx::DateTime d, int32_t days) { return bx::DateTime(d.Ticks() + days * 864000000000LL, d.Kind()); }
    static bx::TimeSpan Twice(bx::TimeSpan t) { return bx::TimeSpan{t.Ticks * 2}; }
    static Mode Next(Mode m) { return m == Mode::Off ? Mode::On : m == Mode::On ? Mode::Auto : Mode::Off; }
    static std::vector<Mode> Modes() { return {Mode::Auto, Mode::Off}; }
    static std::string Join(int32_t a, int32_t b) { return std::to_string(a) + "+" + std::to_string(b); }
    static std::string Join(const std::string& a) { return "text " + a; }
    static std::vector<std::shared_ptr<Counter>> Sorted(const std::vector<std::shared_ptr<Counter>>& v) {
        auto out = v;
        // Reorders pointers to the same objects, which must not be null.
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->value < b->value; });
        return out;
    }
    static int32_t Apply(const engine::Delegate<int32_t(int32_t)>& f, int32_t x) { return f(x); }
};

}  // namespace bxtest
