/*
 * Counts references for each COM object and, for the whole process, living objects and server
 * locks. When the last reference goes, FinalRelease runs, the object is deleted, and its
 * destructor lowers the component count and runs the quit check.
 */
#include "IM/IMService/Unknown.h"

namespace {
LONG g_nComponents = 0;
LONG g_nServerLocks = 0;
DWORD g_dwMainThread = 0;
} // namespace

// With no outer object, the object's own non-delegating table stands in as IUnknown. The cast
// works because both declare the same three methods in the same order.
CUnknown::CUnknown(IUnknown* pOuter) : m_pOuter(pOuter ? pOuter : reinterpret_cast<IUnknown*>(static_cast<INondelegatingUnknown*>(this)))
{
    ::InterlockedIncrement(&g_nComponents);
}

CUnknown::~CUnknown()
{
    ::InterlockedDecrement(&g_nComponents);
    RunQuitCheck();
}

HRESULT STDMETHODCALLTYPE CUnknown::NondelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown)
        return FinishQI(reinterpret_cast<IUnknown*>(static_cast<INondelegatingUnknown*>(this)), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NondelegatingAddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs));
}

ULONG STDMETHODCALLTYPE CUnknown::NondelegatingRelease()
{
    const LONG nRefs = ::InterlockedDecrement(&m_nRefs);
    // FinalRelease puts the count back to 1, so an AddRef and Release pair during destruction goes
    // 1, 2, 1 and never reaches 0 again.
    if (nRefs == 0) {
        FinalRelease();
        delete this;
    }
    return static_cast<ULONG>(nRefs);
}

HRESULT CUnknown::FinishQI(IUnknown* pUnknown, void** ppv)
{
    *ppv = pUnknown;
    pUnknown->AddRef();
    return S_OK;
}

void SetServerMainThread(DWORD dwThreadID)
{
    g_dwMainThread = dwThreadID;
}

void LockServerCount()
{
    ::InterlockedIncrement(&g_nServerLocks);
}

void UnlockServerCount()
{
    ::InterlockedDecrement(&g_nServerLocks);
}

LONG GetComponentCount()
{
    return g_nComponents;
}

void RunQuitCheck()
{
    // A main thread id of 0 means none was set, and nothing is posted.
    if (g_nComponents == 0 && g_nServerLocks < 1 && g_dwMainThread)
        ::PostThreadMessageW(g_dwMainThread, WM_QUIT, 0, 0);
}
