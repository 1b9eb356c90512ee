#pragma once
// The host of the windowless rich-edit text services: it gives them what a
// window would (device contexts, caret, timers, capture, client rectangle,
// default formats) on behalf of the control's window, hands their scroll-bar
// requests and notifications to that window as messages (its skinned bars
// replace the system ones), and pre-processes the window messages that
// reach them through TxWindowProc.
#include <windows.h>

#include <objidl.h>
#include <ole2.h>
#include <imm.h>
#include <richedit.h>
#include <textserv.h>

// The host's second interface: its window procedure.
struct ITextEditControl : public IUnknown {
    virtual LRESULT TxWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) = 0;
};

extern const IID IID_ITextEditControl;

class CTxtWinHost : public ITextHost, public ITextEditControl {
public:
    // Bits of m_dwFlags.
    enum : DWORD {
        kBorder = 0x00001,
        kInDialog = 0x00008,
        kAutoWordSel = 0x00010,
        kVertical = 0x00020,
        kIconic = 0x00040,
        kChosenBackground = 0x00100,
        kDropTarget = 0x00400,
        kWordWrap = 0x02000,
        kAllowBeep = 0x04000,
        kRichText = 0x08000,
        kSaveSelection = 0x10000,
        kInPlaceActive = 0x20000,
        kTransparent = 0x40000,
        kTimer = 0x80000,
    };
    enum { kInitNone = 0, kInitReady = 1, kInitFailed = 2 };

    CTxtWinHost();
    CTxtWinHost(const CTxtWinHost&) = delete;
    CTxtWinHost& operator=(const CTxtWinHost&) = delete;

    // Makes the text services for the window; pcs (may be null) gives the
    // parent, styles, position and size. FALSE leaves the host failed: it
    // then answers failure everywhere.
    BOOL Init(HWND hwnd, const CREATESTRUCTW* pcs);
    ITextServices* GetTextServices() const { return m_pserv; }
    bool IsFailed() const { return m_nInitState == kInitFailed; }
    void SetInPlaceActive(bool bActive);
    // While held, the text services' invalidations, scrolls and view
    // changes leave the window alone: the holder invalidates and repaints
    // all of it once when it lets go.
    void HoldViewChanges() { ++m_nViewChangeHolds; }
    void ReleaseViewChanges() { --m_nViewChangeHolds; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // ITextEditControl
    LRESULT TxWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

    // ITextHost
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC hdc) override;
    WINBOOL TxShowScrollBar(INT fnBar, WINBOOL fShow) override;
    WINBOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) override;
    WINBOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, WINBOOL fRedraw) override;
    WINBOOL TxSetScrollPos(INT fnBar, INT nPos, WINBOOL fRedraw) override;
    void TxInvalidateRect(LPCRECT prc, WINBOOL fMode) override;
    void TxViewChange(WINBOOL fUpdate) override;
    WINBOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) override;
    WINBOOL TxShowCaret(WINBOOL fShow) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT idTimer, UINT uTimeout) override;
    void TxKillTimer(UINT idTimer) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate, LPRECT lprcUpdate, UINT fuScroll) override;
    void TxSetCapture(WINBOOL fCapture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR hcur, WINBOOL fText) override;
    WINBOOL TxScreenToClient(LPPOINT lppt) override;
    WINBOOL TxClientToScreen(LPPOINT lppt) override;
    HRESULT TxActivate(LONG* plOldState) override;
    HRESULT TxDeactivate(LONG lNewState) override;
    HRESULT TxGetClientRect(LPRECT prc) override;
    HRESULT TxGetViewInset(LPRECT prc) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
    COLORREF TxGetSysColor(int nIndex) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
    HRESULT TxGetMaxLength(DWORD* plength) override;
    HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
    HRESULT TxGetPasswordChar(TCHAR* pch) override;
    HRESULT TxGetAcceleratorPos(LONG* pcp) override;
    HRESULT TxGetExtent(LPSIZEL lpExtent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* pcf) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* ppf) override;
    HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
    HRESULT TxNotify(DWORD iNotify, void* pv) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC himc) override;
    HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

    ITextServices* m_pserv = nullptr;
    ULONG m_cRefs = 0;
    HWND m_hwnd = nullptr;
    HWND m_hwndParent = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    DWORD m_dwFlags = 0;
    LONG m_lSelBarWidth = 0;
    COLORREF m_crBackground = 0;
    LONG m_cchTextMost = 0x7FFF;
    DWORD m_dwEventMask = 0;
    RECT m_rcClient = {0, 0, 0, 0};
    RECT m_rcViewInset = {0, 0, 0, 0};
    SIZEL m_sizelExtent = {0, 0};
    CHARFORMAT2W m_cf = {};
    PARAFORMAT m_pf = {};
    LONG m_laccelpos = -1;
    WCHAR m_chPasswordChar = 0;
    BOOL m_bScrollInvalidatePending = TRUE;
    int m_nInitState = kInitNone;

    // A window that never had a caret has none to show or hide: each such
    // call would still be a round of the window system for nothing.
    bool MadeCaret() const { return m_bCaretMade; }

private:
    int m_nViewChangeHolds = 0;
    bool m_bCaretMade = false;
    // The text services measure in a memory DC of the screen's kind, made
    // once: the window's own DC cost a round of the window system for each
    // measurement, and under Wine every font chosen into it read the X
    // resources anew. The text services only choose fonts into it; when
    // the outermost use ends, it gets its own font back (saving and
    // restoring the whole DC for every use cost more than the measuring).
    HDC m_hdcMeasure = nullptr;
    HGDIOBJ m_hMeasureFont = nullptr;
    int m_nMeasureUses = 0;

    virtual ~CTxtWinHost();

    bool InitSteps(const CREATESTRUCTW* pcs);
    LRESULT Send(UINT msg, WPARAM wparam, LPARAM lparam, HRESULT* phr = nullptr);
    void PropertyChange(DWORD dwMask, DWORD dwBits);
    void MaxLengthChanged();
    HRESULT InitDefaultCharFormat(HFONT hFont);
    void InitDefaultParaFormat();
    void SetDefaultViewInset();
    void SetDropTarget(bool bRegister);
    void OnSize(LPARAM lparam);
    LRESULT OnSetRect(const RECT* prc);
    LRESULT OnReplaceSel(WPARAM wparam, LPARAM lparam);
    LRESULT OnKeyDown(WPARAM wparam, LPARAM lparam);
    LRESULT OnChar(WPARAM wparam, LPARAM lparam);
    LRESULT OnGetDlgCode(WPARAM wparam, LPARAM lparam);
    LRESULT OnSetReadOnly(BOOL bReadOnly);
    LRESULT OnSetBackgroundColor(WPARAM wparam, LPARAM lparam);
    LRESULT OnOptions(UINT msg, WPARAM wparam, LPARAM lparam);
    DWORD GetOptions() const;
};
