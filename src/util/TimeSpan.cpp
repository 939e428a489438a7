/*
 * Writes a tick count as text by walking a custom format from left to right. A run of one repeated
 * letter forms a single field whose length sets the digits, while quoted or escaped text is copied
 * through. The sign is never written, so a caller that needs it must add it.
 */
#include "util/TimeSpan.h"

#include <cstdlib>

#include "engine/Exceptions.h"

namespace bx {

namespace {
std::string Padded(int64_t v, int digits) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

// Counts the equal characters starting at i, which must be inside f; at least 1 is returned, so
// the walk always advances.
size_t Run(std::string_view f, size_t i) {
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == f[i]) ++n;
    return n;
}

[[noreturn]] void Bad() { throw engine::FormatException("Input string was not in a correct format."); }
}  // namespace

std::string TimeSpan::ToString(std::string_view f) const {
    if (f.empty()) Bad();
    int64_t t = Ticks < 0 ? -Ticks : Ticks;  // the components are written without sign
    std::string out;
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        size_t n = Run(f, i);
        switch (c) {
            case 'd':
                if (n > 8) Bad();
                // Days are the one unit that does not wrap, and the run length is only a minimum
                // width.
                out += Padded(t / TicksPerDay, static_cast<int>(n));
                i += n;
                break;
            case 'h':
            case 'm':
            case 's': {
                if (n > 2) Bad();
                int64_t v = c == 'h' ? (t / TicksPerHour) % 24 : c == 'm' ? (t / TicksPerMinute) % 60 : (t / TicksPerSecond) % 60;
                out += Padded(v, static_cast<int>(n));
                i += n;
                break;
            }
            case 'f':
            case 'F': {
                if (n > 7) Bad();
                int64_t frac = t % TicksPerSecond;
                // Each division drops one of the seven fraction digits without rounding: 1234567
                // with fff is divided four times and gives 123.
                for (size_t k = n; k < 7; ++k) frac /= 10;
                std::string digits = Padded(frac, static_cast<int>(n));
                // F drops trailing zeros, so a fraction of .120 under FFF becomes 12, and a zero
                // fraction writes nothing.
                if (c == 'F')
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                out += digits;
                i += n;
                break;
            }
            case '\'':
            case '"': {
                size_t end = f.find(c, i + 1);
                if (end == std::string_view::npos) Bad();
                out.append(f.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            case '\\':
                if (i + 1 >= f.size()) Bad();
                out.push_back(f[i + 1]);
                i += 2;
                break;
            // Separators such as ':' also end here unless they are quoted or escaped.
            default: Bad();
        }
    }
    return out;
}

}  // namespace bx
