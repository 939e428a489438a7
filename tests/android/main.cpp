// The test program ends without running exit handlers: the Java machine's
// threads are still running then, and a leak scan at exit (LeakSanitizer)
// cannot walk the machine's guarded memory. Everything the tests check has
// been checked by then.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
