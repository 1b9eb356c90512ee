#pragma once
// The client's class object for games and the link handler, registered
// under the instance class id that the shared instance table publishes; a
// caller finds a running client there and creates CIMApplication with
// CoCreateInstance for a local server. The proxy/stub of the interfaces is
// registered in process at the same time. Nothing goes to the registry.
#include "IM/IMService/Unknown.h"

#include <objbase.h>

// The one entry of the class table: how to make the object, and the
// factory and cookie of its registration (null until registered).
struct stClassTableEntry {
    typedef HRESULT (*CreateFunction)(IUnknown* pOuter, CUnknown** ppObject);
    CreateFunction pfnCreate;
    class CFactory* pFactory;
    DWORD dwRegister;
};

class CFactory : public IClassFactory {
public:
    // Registers the class object of every table entry under clsid, then the
    // proxy/stub; false only when COM refused the class object.
    static bool RegisterAll(const GUID& clsid);
    // Revokes the class object and drops the factory.
    static void RevokeAll();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override;
    // A caller's unlock never drops below the locks callers took: the
    // client's own lock stays.
    STDMETHODIMP LockServer(BOOL bLock) override;

private:
    explicit CFactory(stClassTableEntry* pEntry) : m_pEntry(pEntry) {}
    virtual ~CFactory() = default;

    LONG m_nRefs = 1;
    stClassTableEntry* m_pEntry;
};
