/*
 * Implements a placeholder OLE object that takes part in layout by its size alone. The extent
 * given to the constructor, or set later through SetExtent, is what both GetExtent overloads
 * report, and Draw succeeds without touching the device context. The object lives by its reference
 * count, which starts at one and deletes the object at zero; until then it also holds a reference
 * to its client site. The remaining OLE methods keep no state and give fixed answers.
 */
#include "FreeUI/windowlessre/REPictureObject.h"

CREPictureObject::CREPictureObject(SIZEL sizel) : m_sizel(sizel) {}

CREPictureObject::~CREPictureObject()
{
    if (m_pClientSite)
        m_pClientSite->Release();
}

STDMETHODIMP CREPictureObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The object has two bases at different addresses, so IUnknown must come from one fixed base:
    // COM compares IUnknown pointers to tell whether two interfaces belong to one object.
    if (riid == IID_IUnknown || riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IViewObject || riid == IID_IViewObject2)
        *ppv = static_cast<IViewObject2*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CREPictureObject::AddRef()
{
    return ++m_cRefs;
}

STDMETHODIMP_(ULONG) CREPictureObject::Release()
{
    // The count is kept in a local because the member is gone once the object has deleted itself.
    ULONG c = --m_cRefs;
    if (c == 0)
        delete this;
    return c;
}

STDMETHODIMP CREPictureObject::SetClientSite(IOleClientSite* pClientSite)
{
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference in between. Null just lets go of the old site.
    if (pClientSite)
        pClientSite->AddRef();
    if (m_pClientSite)
        m_pClientSite->Release();
    m_pClientSite = pClientSite;
    return S_OK;
}

STDMETHODIMP CREPictureObject::GetClientSite(IOleClientSite** ppClientSite)
{
    if (!ppClientSite)
        return E_POINTER;
    *ppClientSite = m_pClientSite;
    // With no site set the caller gets null and still S_OK.
    if (m_pClientSite)
        m_pClientSite->AddRef();
    return S_OK;
}

STDMETHODIMP CREPictureObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
STDMETHODIMP CREPictureObject::Close(DWORD) { return S_OK; }
STDMETHODIMP CREPictureObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::GetClipboardData(DWORD, IDataObject**) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) { return S_OK; }
STDMETHODIMP CREPictureObject::EnumVerbs(IEnumOLEVERB**) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::Update() { return S_OK; }
STDMETHODIMP CREPictureObject::IsUpToDate() { return S_OK; }

STDMETHODIMP CREPictureObject::GetUserClassID(CLSID* pClsid)
{
    if (!pClsid)
        return E_POINTER;
    *pClsid = CLSID_NULL;
    return S_OK;
}

STDMETHODIMP CREPictureObject::GetUserType(DWORD, LPOLESTR*) { return E_NOTIMPL; }

STDMETHODIMP CREPictureObject::SetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
    // Only the content aspect has a size; a request for an icon or thumbnail fails and leaves the
    // extent as it was.
    if (dwDrawAspect != DVASPECT_CONTENT || !psizel)
        return E_FAIL;
    m_sizel = *psizel;
    return S_OK;
}

STDMETHODIMP CREPictureObject::GetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
    if (dwDrawAspect != DVASPECT_CONTENT || !psizel)
        return E_FAIL;
    *psizel = m_sizel;
    return S_OK;
}

STDMETHODIMP CREPictureObject::Advise(IAdviseSink*, DWORD* pdwConnection)
{
    if (pdwConnection)
        *pdwConnection = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CREPictureObject::Unadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::EnumAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

STDMETHODIMP CREPictureObject::GetMiscStatus(DWORD, DWORD* pdwStatus)
{
    if (!pdwStatus)
        return E_POINTER;
    *pdwStatus = 0;
    return S_OK;
}

STDMETHODIMP CREPictureObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

STDMETHODIMP CREPictureObject::Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECTL, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                    ULONG_PTR)
{
    return S_OK;
}

STDMETHODIMP CREPictureObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet)
{
    // S_FALSE with a null palette tells the caller that there is no colour set to take into
    // account.
    if (ppColorSet)
        *ppColorSet = nullptr;
    return S_FALSE;
}

STDMETHODIMP CREPictureObject::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::Unfreeze(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CREPictureObject::SetAdvise(DWORD, DWORD, IAdviseSink*) { return S_OK; }

STDMETHODIMP CREPictureObject::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink)
{
    if (pAspects)
        *pAspects = 0;
    if (pAdvf)
        *pAdvf = 0;
    if (ppAdvSink)
        *ppAdvSink = nullptr;
    return S_OK;
}

STDMETHODIMP CREPictureObject::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel)
{
    return GetExtent(dwDrawAspect, lpsizel);
}
