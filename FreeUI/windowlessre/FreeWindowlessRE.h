#pragma once
// The window-less rich edit of one control: creates the text host for the
// control's window, routes the control's window messages to it, and
// paints: the text into an off-screen bitmap of the view's size, then the
// control's pictures into the same bitmap (WM_FREEUI_RE_CUSTOMPAINT), then
// one copy to the window. The bitmap is kept from paint to paint and made
// anew only when the view's size changes. Every operation answers its
// neutral value while no host was created.
#include "FreeUI/windowlessre/host.h"

#include "Platform/Afx/Afx.h"

#include <richole.h>

class CFreeWindowlessRE {
public:
    CFreeWindowlessRE() = default;
    virtual ~CFreeWindowlessRE();
    CFreeWindowlessRE(const CFreeWindowlessRE&) = delete;
    CFreeWindowlessRE& operator=(const CFreeWindowlessRE&) = delete;

    // S_MSG_KEY_IGNORED tells the control to run its own default handling.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // 0 on success, 1 on failure (no window, no text services).
    virtual int CreateHost(DWORD dwStyle);
    virtual HRESULT CreateTextHost(HWND hWnd, HWND hParentWnd, DWORD dwStyle, LPCWSTR pszName, int x, int y, int nWidth, int nHeight,
                                   CTxtWinHost** ppHost);

    // Releases the host and with it the text services (which release the
    // OLE callback and the embedded objects).
    void DestroyHost();
    bool IsCreated() const { return m_bCreated; }
    CTxtWinHost* GetHost() const { return m_pHost; }
    // TxSendMessage straight to the text services; 0 when not created.
    LRESULT SendToServices(UINT message, WPARAM wParam, LPARAM lParam, HRESULT* phr = nullptr);

    CPoint PosFromChar(long nChar);
    void GetSel(long& nStartChar, long& nEndChar);
    void SetSel(long nStartChar, long nEndChar, bool bHideCaret);
    // The window's caret, when it ever had one.
    void HideCaret();
    void ShowCaret();
    // With a reference for the caller; null when not created.
    IRichEditOle* GetIRichEditOle();
    DWORD GetDefaultCharFormat(CHARFORMATW& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT2W& cf);
    BOOL SetDefaultCharFormat(CHARFORMATW& cf);
    BOOL SetParaFormat(PARAFORMAT2& pf);
    BOOL SetSelectionCharFormat(CHARFORMATW& cf);
    BOOL SetSelectionCharFormat2(CHARFORMAT2W& cf);

    bool m_bCreated = false;
    CTxtWinHost* m_pHost = nullptr;
    HWND m_hREParentWnd = nullptr;

private:
    LRESULT OnPaint();
    LRESULT OnSetCursor();
    // The kept off-screen bitmap's DC at the view's size; null without one.
    HDC BackBuffer(int nWidth, int nHeight);

    // 32-bit, top-down: the text services draw into it as into a window.
    // A bitmap made for every paint cost more than the paint itself, its
    // fresh memory taken in page by page as the paint first touched it.
    CImage m_backBuffer;
    HDC m_hdcBack = nullptr;
};
