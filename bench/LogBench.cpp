// The process log's writes, beside the same stamped line written the plain
// way: formatted straight into a file of the same folder and flushed, as
// the log flushes every write so that it survives a crash.
#include "Bench.h"

#include "WySystem/Log.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {
const std::string kLine(80, 'x');

// Beside the process log, in the log folder of the program.
std::wstring PlainLogPath()
{
    const std::wstring folder = bench::ProgramFolder() + L"log";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\LogBench_plain.log";
}

const char kShort[] = "Release_WriteLogF short line";
bench::Register g_short(kShort, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Release_WriteLogF("chat send %u to %u\n", static_cast<unsigned>(i), 10001u);
}, 40);

const char kPlainShort[] = "fprintf and fflush, short line";
bench::Register g_plainShort(kPlainShort, [](long rounds) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(PlainLogPath().c_str(), L"w+"), fclose);
    if (!file)
        return;
    for (long i = 0; i < rounds; ++i) {
        SYSTEMTIME st;
        GetLocalTime(&st);
        fprintf(file.get(), "[%02u-%02u-%02u %02u:%02u:%02u] chat send %u to %u\n", st.wYear % 100, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond, static_cast<unsigned>(i), 10001u);
        fflush(file.get());
    }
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

// The log adds its lock and a stamp from the runtime's local time to the
// plain write, which makes it nearly three times as slow; the bound catches
// a write that starts doing more than that.
const double kShortRatio = 4;
} // namespace

int main()
{
    const int rc = bench::RunAll();
    DeleteFileW(PlainLogPath().c_str());
    bench::Verdict("Release_WriteLogF short line, against fprintf and fflush", bench::NsPerRound(kShort) / 1e3, "us/line",
                   bench::NsPerRound(kPlainShort) / 1e3, bench::RatioBound{kShortRatio});
    return rc;
}
