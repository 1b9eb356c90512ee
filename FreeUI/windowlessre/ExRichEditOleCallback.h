#pragma once
// The IRichEditOleCallback a windowless rich edit installs in its text
// services: storage for embedded objects, and the text services'
// questions about inserting, deleting, copying and accepting data turned
// into messages to the control's window, where the control or the chat
// edits derived from it decide. A member of the control: Release never
// deletes it. Every answer is an HRESULT; nothing is thrown into the text
// services.
#include <windows.h>

#include <objidl.h>
#include <ole2.h>
#include <richedit.h>
#include <richole.h>

class IExRichEditOleCallback : public IRichEditOleCallback {
public:
    IExRichEditOleCallback() = default;
    virtual ~IExRichEditOleCallback();
    IExRichEditOleCallback(const IExRichEditOleCallback&) = delete;
    IExRichEditOleCallback& operator=(const IExRichEditOleCallback&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // Sub-storages "REOLEStorage1", "REOLEStorage2"... of one root made on
    // first need, which deletes itself when released.
    STDMETHODIMP GetNewStorage(LPSTORAGE* lplpstg) override;
    STDMETHODIMP GetInPlaceContext(LPOLEINPLACEFRAME* lplpFrame, LPOLEINPLACEUIWINDOW* lplpDoc,
                                   LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHODIMP ShowContainerUI(BOOL fShow) override;
    // WM_FREEUI_RE_QUERYINSERTOBJECT: a non-zero answer refuses (E_NOTIMPL).
    STDMETHODIMP QueryInsertObject(LPCLSID lpclsid, LPSTORAGE lpstg, LONG cp) override;
    // WM_FREEUI_RE_DELETEOLE with the object; S_OK.
    STDMETHODIMP DeleteObject(LPOLEOBJECT lpoleobj) override;
    // WM_FREEUI_RE_QUERYACCEPTDATA when the data is really coming; then
    // E_FAIL for no format, 0, CF_BITMAP, CF_METAFILEPICT or CF_DIB.
    STDMETHODIMP QueryAcceptData(LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD reco, BOOL fReally,
                                 HGLOBAL hMetaPict) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL fEnterMode) override;
    // WM_FREEUI_RE_GETCLIPBOARDDATA; S_OK with the handler's data object,
    // E_NOTIMPL (the text services copy as usual) when it gave none.
    STDMETHODIMP GetClipboardData(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) override;
    STDMETHODIMP GetDragDropEffect(BOOL fDrag, DWORD grfKeyState, LPDWORD pdwEffect) override;
    STDMETHODIMP GetContextMenu(WORD seltype, LPOLEOBJECT lpoleobj, CHARRANGE* lpchrg, HMENU* lphmenu) override;

    // Releases the root storage (and with it every sub-storage).
    void ReleaseStorage();

    int m_nStorageCount = 0;
    IStorage* m_pStorage = nullptr;
    ULONG m_cRefs = 0;
    HWND m_hWnd = nullptr;
};
