#pragma once
// The client's class object for games and the link handler, registered
// under the instance class id that the shared instance table publishes, so
// that a caller can tell a running client from a dead slot. The served
// object comes with the COM server; until then the factory makes none.
// Also the server's process-wide counts: the lock the application object
// holds for the client's whole run, and the main thread's id.
#include <objbase.h>

class CFactory : public IClassFactory {
public:
    // Registers the class object under the class id; false when COM refuses.
    static bool RegisterAll(const GUID& clsid);
    // Revokes the class object and drops the factory.
    static void RevokeAll();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL bLock) override;

private:
    CFactory() = default;
    virtual ~CFactory() = default;

    LONG m_nRefs = 1;
};

// The application object's side of the server.
void SetServerMainThread(DWORD dwThreadID);
void LockServerCount();
void UnlockServerCount();
