// A small game for the COM server tests: finds the first ready client in
// the instance table named on its command line, as games do (class id at
// offset 36 of a slot, ready flag at 56), creates its object as a local
// server and reports each step as a line on its output.
// Arguments: table name, then "script <callbacks expected>" or
// "bench <calls>", which also times as many plain sent messages to the
// serving process's echo window, when it has one.
#include "GameBenchEcho.h"
#include "IMApplicationPS.h"
#include "Support/GuardWait.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const DWORD kTableBytes = 3000;
const int kSlots = 40;
const int kSlotBytes = 60;
const ULONGLONG kCallBackWaitMs = kGuardWaitMs;

int g_nCallBacks = 0;

void Report(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    vprintf(pszFormat, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

// A game's event sink: prints every record it gets, in hex, with its name.
class CSink : public IIMApplicationEvents3 {
public:
    explicit CSink(char chName) : m_chName(chName) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IIMApplicationEvents3) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IIMApplicationEvents3*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_nRefs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_nRefs)); }
    HRESULT STDMETHODCALLTYPE OnCallBackMsg(BSTR bstrRecord) override
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bstrRecord);
        std::string hex;
        char sz[4];
        for (UINT i = 0; i < SysStringByteLen(bstrRecord); ++i) {
            snprintf(sz, sizeof(sz), "%02x", p[i]);
            hex += sz;
        }
        Report("callback %c %s", m_chName, hex.c_str());
        ++g_nCallBacks;
        return S_OK;
    }
    LONG Refs() const { return m_nRefs; }

private:
    char m_chName;
    LONG m_nRefs = 1;
};

bool FindClient(const wchar_t* pszTable, GUID* pGuid)
{
    HANDLE hMapping = OpenFileMappingW(FILE_MAP_READ, FALSE, pszTable);
    if (!hMapping)
        return false;
    const unsigned char* pView = static_cast<const unsigned char*>(MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, kTableBytes));
    bool bFound = false;
    for (int i = 0; pView && i < kSlots && !bFound; ++i) {
        const unsigned char* pSlot = pView + i * kSlotBytes;
        GUID guid;
        memcpy(&guid, pSlot + 36, sizeof(guid));
        if (pSlot[56] && guid != GUID_NULL) {
            *pGuid = guid;
            bFound = true;
        }
    }
    if (pView)
        UnmapViewOfFile(pView);
    CloseHandle(hMapping);
    return bFound;
}

void PumpUntilCallBacks(int nExpected)
{
    const ULONGLONG nEnd = GetTickCount64() + kCallBackWaitMs;
    while (g_nCallBacks < nExpected && GetTickCount64() < nEnd) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

int RunScript(IIMApplication* pApp, int nCallBacks)
{
    IUnknown* pDispatch = nullptr;
    Report("dispatch 0x%08lx", static_cast<unsigned long>(pApp->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))));
    GUID guid = {};
    Report("reserved53 0x%08lx", static_cast<unsigned long>(pApp->Reserved53(guid)));
    Report("reserved5 0x%08lx", static_cast<unsigned long>(pApp->Reserved5(1, 2, 3, 4)));
    LONG nCan = 0;
    const HRESULT hrCan = pApp->CanJoinChannel(&nCan);
    Report("canjoin 0x%08lx %ld", static_cast<unsigned long>(hrCan), nCan);

    CSink a('A'), b('B'), c('C');
    LONG nA = 0, nB = 0, nC = 0;
    pApp->Advise3(&a, &nA);
    pApp->Advise3(&b, &nB);
    pApp->Unadvise3(nA);
    const HRESULT hrZero = pApp->Unadvise3(0);
    const HRESULT hrBeyond = pApp->Unadvise3(99);
    pApp->Advise3(&c, &nC);
    Report("cookies %ld %ld %ld 0x%08lx 0x%08lx", nA, nB, nC, static_cast<unsigned long>(hrZero), static_cast<unsigned long>(hrBeyond));
    Report("advised");
    PumpUntilCallBacks(nCallBacks);
    Report("received %d", g_nCallBacks);
    pApp->Unadvise3(nB);
    pApp->Unadvise3(nC);
    Report("sinks %ld %ld %ld", a.Refs(), b.Refs(), c.Refs());
    return 0;
}

int RunBench(IIMApplication* pApp, long nCalls)
{
    LARGE_INTEGER freq, start, end;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    LONG nState = 0;
    for (long i = 0; i < nCalls; ++i)
        pApp->GetLogonState(&nState);
    QueryPerformanceCounter(&end);
    const double dCalls = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(freq.QuadPart);
    // The same number of plain round trips into the serving process, when
    // it offers a window for them: a message sent and answered.
    double dMessages = 0;
    if (HWND hEcho = ::FindWindowExW(HWND_MESSAGE, nullptr, kBenchEchoClass, nullptr)) {
        QueryPerformanceCounter(&start);
        for (long i = 0; i < nCalls; ++i)
            ::SendMessageW(hEcho, WM_NULL, 0, 0);
        QueryPerformanceCounter(&end);
        dMessages = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(freq.QuadPart);
    }
    Report("bench %ld %.6f %.6f", nCalls, dCalls, dMessages);
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
        return 2;
    if (FAILED(CoInitialize(nullptr)))
        return 3;
    const HRESULT hrPS = IMApplicationPS_Register();
    GUID guid = {};
    if (FAILED(hrPS) || !FindClient(argv[1], &guid)) {
        Report("noclient 0x%08lx", static_cast<unsigned long>(hrPS));
        return 4;
    }
    IIMApplication* pApp = nullptr;
    HRESULT hr = CoCreateInstance(guid, nullptr, CLSCTX_LOCAL_SERVER, IID_IIMApplication, reinterpret_cast<void**>(&pApp));
    Report("created 0x%08lx", static_cast<unsigned long>(hr));
    if (FAILED(hr))
        return 5;
    const long nCount = wcstol(argv[3], nullptr, 10);
    const int nResult = wcscmp(argv[2], L"bench") == 0 ? RunBench(pApp, nCount) : RunScript(pApp, static_cast<int>(nCount));
    pApp->Release();
    // A second object after the first is gone: the client still serves.
    hr = CoCreateInstance(guid, nullptr, CLSCTX_LOCAL_SERVER, IID_IIMApplication, reinterpret_cast<void**>(&pApp));
    Report("recreated 0x%08lx", static_cast<unsigned long>(hr));
    if (SUCCEEDED(hr))
        pApp->Release();
    Report("done");
    CoUninitialize();
    return nResult;
}
