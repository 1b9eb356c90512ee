/*
 * Publishes the client's COM class object and makes objects for its callers. RegisterAll walks the
 * class table, hands a new factory to COM for each free entry and keeps pointer and cookie there;
 * RevokeAll walks the same table to undo both. A caller's CreateInstance runs the entry's create
 * function, then Init, then the query for the wanted interface. LockServer passes callers' locks
 * on to the server's count and tracks them apart in g_nCallerLocks.
 */
#include "IM/IMService/ClassFactory.h"

#include "IM/IMService/IMApplication.h"
#include "IMApplicationPS.h"
#include "WySystem/Log.h"

namespace {
stClassTableEntry g_classTable[] = {
    {CIMApplication::CreateInstance, nullptr, 0},
};
// Locks taken through LockServer by callers, apart from the client's own.
LONG g_nCallerLocks = 0;
} // namespace

bool CFactory::RegisterAll(const GUID& clsid)
{
    for (stClassTableEntry& entry : g_classTable) {
        // An entry that already has a factory is skipped, so a second call does not register it
        // twice.
        if (entry.pFactory)
            continue;
        CFactory* pFactory = new CFactory(&entry);
        DWORD dwCookie = 0;
        if (FAILED(::CoRegisterClassObject(clsid, pFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &dwCookie))) {
            // Drops the creator's reference; the entry stays empty, so a later call can try again.
            pFactory->Release();
            return false;
        }
        entry.pFactory = pFactory;
        entry.dwRegister = dwCookie;
    }
    // Without it the games' calls cannot be marshalled; the class object
    // stays, as the start-up goes on either way.
    if (FAILED(IMApplicationPS_Register()))
        Release_WriteLogF("The proxy/stub of IIMApplication could not be registered\n");
    return true;
}

void CFactory::RevokeAll()
{
    for (stClassTableEntry& entry : g_classTable) {
        // A zero cookie means nothing is registered. Clearing both fields makes a second RevokeAll
        // harmless and lets RegisterAll start afresh.
        if (entry.dwRegister)
            ::CoRevokeClassObject(entry.dwRegister);
        entry.dwRegister = 0;
        if (entry.pFactory)
            entry.pFactory->Release();
        entry.pFactory = nullptr;
    }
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

STDMETHODIMP CFactory::CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // COM's aggregation rule: an outer object must ask for the inner IUnknown first.
    if (pOuter && riid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    CUnknown* pObject = nullptr;
    HRESULT hr = m_pEntry->pfnCreate(pOuter, &pObject);
    if (FAILED(hr))
        return hr;
    hr = pObject->Init();
    if (SUCCEEDED(hr))
        hr = pObject->NondelegatingQueryInterface(riid, ppv);
    // The object lives exactly as long as the caller's reference.
    pObject->NondelegatingRelease();
    return hr;
}

STDMETHODIMP CFactory::LockServer(BOOL bLock)
{
    if (bLock) {
        ::InterlockedIncrement(&g_nCallerLocks);
        LockServerCount();
    } else if (::InterlockedDecrement(&g_nCallerLocks) >= 0) {
        // Example: with no caller locks, an unlock takes the count to -1; it is put back to 0 and
        // UnlockServerCount is not called.
        UnlockServerCount();
    } else {
        ::InterlockedIncrement(&g_nCallerLocks);
    }
    RunQuitCheck();
    return S_OK;
}
