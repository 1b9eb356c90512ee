#include "IM/IMService/ClassFactory.h"

namespace {
LONG g_nServerLocks = 0;
DWORD g_dwMainThread = 0;
CFactory* g_pFactory = nullptr;
DWORD g_dwCookie = 0;
} // namespace

bool CFactory::RegisterAll(const GUID& clsid)
{
    if (g_pFactory)
        return true;
    CFactory* pFactory = new CFactory;
    DWORD dwCookie = 0;
    if (FAILED(::CoRegisterClassObject(clsid, pFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &dwCookie))) {
        pFactory->Release();
        return false;
    }
    g_pFactory = pFactory;
    g_dwCookie = dwCookie;
    return true;
}

void CFactory::RevokeAll()
{
    if (g_dwCookie)
        ::CoRevokeClassObject(g_dwCookie);
    g_dwCookie = 0;
    if (g_pFactory)
        g_pFactory->Release();
    g_pFactory = nullptr;
}

STDMETHODIMP CFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CFactory::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs));
}

STDMETHODIMP_(ULONG) CFactory::Release()
{
    const LONG nRefs = ::InterlockedDecrement(&m_nRefs);
    if (nRefs == 0)
        delete this;
    return static_cast<ULONG>(nRefs);
}

STDMETHODIMP CFactory::CreateInstance(IUnknown*, REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDMETHODIMP CFactory::LockServer(BOOL bLock)
{
    if (bLock)
        LockServerCount();
    else
        UnlockServerCount();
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
