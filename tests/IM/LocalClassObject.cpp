/*
 * Registers a class factory that refuses to create anything as a local server under a fresh class
 * id, and turns GUIDs into text and back. The objects share one static factory, so registrations
 * differ in their id and cookie alone. A cookie of 0 stands for "not registered": the constructor
 * leaves it so when either COM call fails, and the destructor then revokes nothing.
 */
#include "LocalClassObject.h"

namespace {
class CIdleClassFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IClassFactory) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // Lives as long as the program: counting would change nothing.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

CIdleClassFactory g_factory;
} // namespace

CLocalClassObject::CLocalClassObject() : m_guid(GUID_NULL), m_dwCookie(0)
{
    if (FAILED(CoCreateGuid(&m_guid)))
        return;
    if (FAILED(CoRegisterClassObject(m_guid, &g_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie)))
        m_dwCookie = 0;
}

CLocalClassObject::~CLocalClassObject()
{
    if (m_dwCookie)
        CoRevokeClassObject(m_dwCookie);
}

std::string GuidText(const GUID& guid)
{
    // The braced form takes 38 characters and a terminator, so 64 is ample. It is pure ASCII,
    // which is why narrowing character by character loses nothing.
    wchar_t szText[64] = {};
    StringFromGUID2(guid, szText, 64);
    return std::string(szText, szText + wcslen(szText));
}

bool ParseGuid(const std::string& text, GUID* pGuid)
{
    const std::wstring wide(text.begin(), text.end());
    return SUCCEEDED(CLSIDFromString(wide.c_str(), pGuid));
}
