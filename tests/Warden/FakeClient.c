/* A running client as the link handler meets it: serves IIMApplication
 * through the shared proxy/stub under a fresh class id of its own and
 * prints each call the handler makes, one line each:
 *     serving {class id}   once it serves
 *     create               an object was made
 *     canjoin              CanJoinChannel was asked (answered as told)
 *     join <id>            JoinChannel came with the id
 *     end                  the thread's WM_QUIT arrived
 * Argument: "accept" (CanJoinChannel answers 1) or "refuse" (0). */
#include "IMApplicationPS.h"

#include <objbase.h>
#include <windows.h>

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

static LONG g_nCan;
static LONG g_nRefs;

static void Report(const char* pszLine)
{
    printf("%s\n", pszLine);
    fflush(stdout);
}

static HRESULT STDMETHODCALLTYPE AppQueryInterface(IIMApplication* This, REFIID riid, void** ppv)
{
    if (!IsEqualIID(riid, &IID_IUnknown) && !IsEqualIID(riid, &IID_IIMApplication)) {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    *ppv = This;
    InterlockedIncrement(&g_nRefs);
    return S_OK;
}

static ULONG STDMETHODCALLTYPE AppAddRef(IIMApplication* This)
{
    return (ULONG)InterlockedIncrement(&g_nRefs);
}

static ULONG STDMETHODCALLTYPE AppRelease(IIMApplication* This)
{
    return (ULONG)InterlockedDecrement(&g_nRefs);
}

static HRESULT STDMETHODCALLTYPE AppCanJoinChannel(IIMApplication* This, LONG* pnCan)
{
    Report("canjoin");
    *pnCan = g_nCan;
    return S_OK;
}

static HRESULT STDMETHODCALLTYPE AppJoinChannel(IIMApplication* This, hyper qwChannelID)
{
    printf("join %" PRIu64 "\n", (uint64_t)qwChannelID);
    fflush(stdout);
    return S_OK;
}

/* Every other operation: the handler never calls them. Each slot takes
 * this one function; on x64 the caller owns the arguments, so the extra
 * ones a slot passes do no harm. */
static HRESULT STDMETHODCALLTYPE AppNotCalled(IIMApplication* This)
{
    Report("unexpected");
    return E_NOTIMPL;
}

static IIMApplicationVtbl g_appVtbl;
static IIMApplication g_app = {&g_appVtbl};

static void FillAppVtbl(void)
{
    void** ppSlots = (void**)&g_appVtbl;
    for (size_t i = 0; i < sizeof(g_appVtbl) / sizeof(void*); ++i)
        ppSlots[i] = (void*)AppNotCalled;
    g_appVtbl.QueryInterface = AppQueryInterface;
    g_appVtbl.AddRef = AppAddRef;
    g_appVtbl.Release = AppRelease;
    g_appVtbl.CanJoinChannel = AppCanJoinChannel;
    g_appVtbl.JoinChannel = AppJoinChannel;
}

static HRESULT STDMETHODCALLTYPE FactoryQueryInterface(IClassFactory* This, REFIID riid, void** ppv)
{
    if (!IsEqualIID(riid, &IID_IUnknown) && !IsEqualIID(riid, &IID_IClassFactory)) {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    *ppv = This;
    return S_OK;
}

static ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory* This)
{
    return 2;
}

static ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory* This)
{
    return 1;
}

static HRESULT STDMETHODCALLTYPE FactoryCreateInstance(IClassFactory* This, IUnknown* pOuter, REFIID riid, void** ppv)
{
    Report("create");
    return AppQueryInterface(&g_app, riid, ppv);
}

static HRESULT STDMETHODCALLTYPE FactoryLockServer(IClassFactory* This, BOOL bLock)
{
    return S_OK;
}

static IClassFactoryVtbl g_factoryVtbl = {FactoryQueryInterface, FactoryAddRef, FactoryRelease, FactoryCreateInstance,
                                          FactoryLockServer};
static IClassFactory g_factory = {&g_factoryVtbl};

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    g_nCan = wcscmp(argv[1], L"accept") == 0 ? 1 : 0;
    FillAppVtbl();
    /* The queue exists before the test learns of this process: its
     * WM_QUIT cannot be lost. */
    MSG msg;
    PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE);
    if (FAILED(CoInitialize(NULL)) || FAILED(IMApplicationPS_Register()))
        return 3;
    GUID guid;
    DWORD dwCookie = 0;
    if (FAILED(CoCreateGuid(&guid)) ||
        FAILED(CoRegisterClassObject(&guid, (IUnknown*)&g_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &dwCookie)))
        return 4;
    wchar_t szGuid[40] = {0};
    char szLine[48] = "serving ";
    StringFromGUID2(&guid, szGuid, 40);
    for (size_t i = 0; szGuid[i]; ++i)
        szLine[8 + i] = (char)szGuid[i];
    Report(szLine);
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
        DispatchMessageW(&msg);
    Report("end");
    CoRevokeClassObject(dwCookie);
    CoUninitialize();
    return 0;
}
