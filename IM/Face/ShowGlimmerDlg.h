#pragma once
// The magic emoticon picker: a small pop-up frame owned by a chat input
// pane, showing the emoticon server's picker page in our web page control.
// A link that carries a magic emoticon text (".swf") is handed to the
// manager for the pane's contact or flock and the page stays; other links
// of the emoticon server change the page inside the picker; anything else
// is ignored. No context menu, no script, nothing opened outside. It hides
// when it loses the activation and is destroyed with its owner.
#include "FreeUI/WebBrowser/WebBrowser2.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

class CGlimmerView : public CWebBrowser2 {
    DECLARE_DYNCREATE(CGlimmerView)
public:
    CGlimmerView() = default;

    // The chat window's message display, over which the movie will play.
    void SetTargetWnd(CWnd* pWnd) { m_hTargetWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr; }
    // The contact in a private chat, the own user in a flock chat.
    void SetUserID(uint32_t dwUserID) { m_dwUserID = dwUserID; }
    // 0 in a private chat.
    void SetFlockID(uint32_t dwFlockID) { m_dwFlockID = dwFlockID; }
    // Both owners set it: a picked emoticon is sent.
    void SetSendMode(bool bSend) { m_bSendMode = bSend; }

    // The picker page of the [Glimmer] settings, "http:\server:port\path".
    static std::wstring PickerAddress();
    // True for an address on the configured emoticon server.
    static bool IsPickerServerAddress(const std::wstring& url);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnLinkClicked(const std::wstring& href) override;

private:
    void PickEmoticon(const std::wstring& text);

    HWND m_hTargetWnd = nullptr;
    uint32_t m_dwUserID = 0;
    uint32_t m_dwFlockID = 0;
    bool m_bSendMode = false;
};

class CShowGlimmerDlg : public CFrameWnd {
    DECLARE_DYNCREATE(CShowGlimmerDlg)
public:
    enum { WIDTH = 420, HEIGHT = 261 };
    // Left of the owner pane's left edge.
    static const int kLeftOfPane = 25;

    CShowGlimmerDlg() = default;

    // Made with new by the owner pane, once; the frame deletes itself with
    // its window, also when this fails.
    BOOL CreatePicker(CWnd* pOwnerPane);
    // Null before the window exists.
    CGlimmerView* GetView() const { return m_pView; }
    // Each opening: over the pane (screen coordinates) with the display as
    // the target; activated while hidden, navigated, then shown.
    void OpenOver(const CRect& rcPaneScreen, CWnd* pDisplay);
    void NavigatePickerPage();

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

private:
    bool CreateGlimmerDlg();

    CGlimmerView* m_pView = nullptr;
};
