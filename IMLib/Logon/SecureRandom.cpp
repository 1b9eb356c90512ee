/*
 * Fills buffers with random bytes through a replaceable function pointer, using the system
 * generator while none is set.
 */
#include "IMLib/Logon/SecureRandom.h"

#include "WySystem/Log.h"

#include <windows.h>
#include <ntsecapi.h>

#include <atomic>
#include <cstring>

namespace {
std::atomic<LogonRandomSource> g_pfnSource{nullptr};

void SystemRandom(void* pOut, size_t nBytes)
{
    unsigned char* p = static_cast<unsigned char*>(pOut);
    while (nBytes) {
        // RtlGenRandom takes its length as a ULONG, so a size_t count is split: 0x11000 bytes go
        // as 0x10000 and then 0x1000.
        ULONG nChunk = nBytes > 0x10000 ? 0x10000 : static_cast<ULONG>(nBytes);
        if (!RtlGenRandom(p, nChunk)) {
            appAssertReleaseReport("RtlGenRandom", __FUNCTION__, __FILE__, __LINE__);
            memset(p, 0, nBytes);
            return;
        }
        p += nChunk;
        nBytes -= nChunk;
    }
}
} // namespace

void LogonRandomBytes(void* pOut, size_t nBytes)
{
    LogonRandomSource pfn = g_pfnSource.load();
    (pfn ? pfn : SystemRandom)(pOut, nBytes);
}

void SetLogonRandomSource(LogonRandomSource pfnSource)
{
    g_pfnSource = pfnSource;
}
