#pragma once
// A counting operator new for a benchmark program: every allocation of the
// process is counted, and those of the calling thread apart. Include it in
// exactly one source file of the program.
//
// With BX_BENCH_ALLOC_TRACE set, each allocation made while
// allocs::Trace(true) holds prints the top of its stack to stderr, to find
// where a path allocates.
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocs {
inline std::atomic<long> g_total{0};
inline thread_local long t_own = 0;
inline std::atomic<bool> g_trace{false};
inline thread_local bool t_inTrace = false;

// Allocations of the whole process and of this thread so far.
inline long Total() { return g_total.load(); }
inline long Own() { return t_own; }
inline void Trace(bool on) { g_trace = on && std::getenv("BX_BENCH_ALLOC_TRACE"); }

inline void Note() {
    ++g_total;
    ++t_own;
    if (!g_trace.load(std::memory_order_relaxed) || t_inTrace) return;
    t_inTrace = true;
    void* frames[12];
    int n = ::backtrace(frames, 12);
    std::fprintf(stderr, "---- alloc\n");
    ::backtrace_symbols_fd(frames + 1, n - 1, 2);
    t_inTrace = false;
}
}  // namespace allocs

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocs::Note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    allocs::Note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocs::Note();
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
