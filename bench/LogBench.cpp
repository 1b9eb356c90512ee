#include "Bench.h"

#include "WySystem/Log.h"

#include <string>
#include <thread>

namespace {
const std::string kLine(80, 'x');

bench::Register g_short("Release_WriteLogF short line", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Release_WriteLogF("chat send %u to %u\n", static_cast<unsigned>(i), 10001u);
}, 40);

bench::Register g_long("Release_WriteLogF 80-byte text", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Release_WriteLogF("%s\n", kLine.c_str());
}, 101);

bench::Register g_threads("Release_WriteLogF from two threads", [](long rounds) {
    auto writer = [rounds] {
        for (long i = 0; i < rounds / 2 + 1; ++i)
            Release_WriteLogF("receive %ld\n", i);
    };
    std::thread a(writer), b(writer);
    a.join();
    b.join();
});

bench::Register g_assert("appAssertReleaseReport", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        appAssertReleaseReport("p != NULL", "void CBench::Run()", "bench.cpp", 1);
});
} // namespace

BENCH_MAIN()
