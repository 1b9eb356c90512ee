/*
 * Answers the rich edit control's OLE callbacks, passing some on to the window m_hWnd as messages
 * and settling the rest with fixed answers. Storage for embedded objects comes from one temporary
 * compound file, created at the first request and released with this object. The messages are
 * sent, not posted, so the window's answer is there when the call returns.
 */
#include "FreeUI/windowlessre/ExRichEditOleCallback.h"

#include "FreeUI/windowlessre/FreeRichEditMessages.h"

#include "WySystem/Log.h"

#include <cwchar>

IExRichEditOleCallback::~IExRichEditOleCallback()
{
    ReleaseStorage();
}

void IExRichEditOleCallback::ReleaseStorage()
{
    if (m_pStorage)
        m_pStorage->Release();
    m_pStorage = nullptr;
}

STDMETHODIMP IExRichEditOleCallback::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IRichEditOleCallback)
        return E_NOINTERFACE;
    *ppv = static_cast<IRichEditOleCallback*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) IExRichEditOleCallback::AddRef()
{
    return ++m_cRefs;
}

STDMETHODIMP_(ULONG) IExRichEditOleCallback::Release()
{
    // Only counts: reaching 0 deletes nothing, so whoever holds the object has to keep it alive
    // while the control uses it.
    return m_cRefs > 0 ? --m_cRefs : 0;
}

STDMETHODIMP IExRichEditOleCallback::GetNewStorage(LPSTORAGE* lplpstg)
{
    if (!lplpstg)
        return E_POINTER;
    *lplpstg = nullptr;
    if (!m_pStorage) {
        HRESULT hr = ::StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                        0, &m_pStorage);
        if (FAILED(hr))
            return hr;
        if (!m_pStorage)
            return E_FAIL;
    }
    // A fresh name for each request, since STGM_CREATE would replace a storage of the same name. A
    // count of 2 makes the next one REOLEStorage3.
    ++m_nStorageCount;
    wchar_t szName[51] = {};
    std::swprintf(szName, 51, L"REOLEStorage%d", m_nStorageCount);
    return m_pStorage->CreateStorage(szName, STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, lplpstg);
}

STDMETHODIMP IExRichEditOleCallback::GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPOLEINPLACEFRAMEINFO)
{
    return S_OK;
}

STDMETHODIMP IExRichEditOleCallback::ShowContainerUI(BOOL)
{
    return S_OK;
}

STDMETHODIMP IExRichEditOleCallback::QueryInsertObject(LPCLSID, LPSTORAGE, LONG)
{
    WY_CHECK(m_hWnd, "m_hWnd");
    // A nonzero answer from the window refuses the object.
    return ::SendMessageW(m_hWnd, WM_FREEUI_RE_QUERYINSERTOBJECT, 0, 0) ? E_NOTIMPL : S_OK;
}

STDMETHODIMP IExRichEditOleCallback::DeleteObject(LPOLEOBJECT lpoleobj)
{
    WY_CHECK(m_hWnd, "m_hWnd");
    ::SendMessageW(m_hWnd, WM_FREEUI_RE_DELETEOLE, reinterpret_cast<WPARAM>(lpoleobj), 0);
    return S_OK;
}

STDMETHODIMP IExRichEditOleCallback::QueryAcceptData(LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD reco, BOOL fReally, HGLOBAL)
{
    // The control is only asking, as during a drag, so the window is not told.
    if (!fReally)
        return S_OK;
    stREQueryAcceptData query = {lpcfFormat, reco, lpdataobj};
    ::SendMessageW(m_hWnd, WM_FREEUI_RE_QUERYACCEPTDATA, reinterpret_cast<WPARAM>(&query), 0);
    if (!lpcfFormat)
        return E_FAIL;
    // Read after the message, because the window gets the pointer and may change the format.
    // E_FAIL keeps the control from inserting pictures itself.
    switch (*lpcfFormat) {
    case 0:
    case CF_BITMAP:
    case CF_METAFILEPICT:
    case CF_DIB:
        return E_FAIL;
    default:
        return S_OK;
    }
}

STDMETHODIMP IExRichEditOleCallback::ContextSensitiveHelp(BOOL)
{
    return S_OK;
}

STDMETHODIMP IExRichEditOleCallback::GetClipboardData(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj)
{
    if (!lplpdataobj)
        return E_POINTER;
    *lplpdataobj = nullptr;
    stREGetClipboardData query = {lpchrg, reco, lplpdataobj};
    ::SendMessageW(m_hWnd, WM_FREEUI_RE_GETCLIPBOARDDATA, reinterpret_cast<WPARAM>(&query), 0);
    // The window hands over its data object through the query; if it leaves null, E_NOTIMPL makes
    // the control supply its own.
    return *lplpdataobj ? S_OK : E_NOTIMPL;
}

STDMETHODIMP IExRichEditOleCallback::GetDragDropEffect(BOOL, DWORD, LPDWORD)
{
    return S_OK;
}

STDMETHODIMP IExRichEditOleCallback::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU* lphmenu)
{
    if (lphmenu)
        *lphmenu = nullptr;
    return S_OK;
}
