#pragma once
// The main window every chat window is built on: the skinned frame with
// its minimise, maximise and close buttons and caption label, the skin
// positions of the chat windows, the minimum size, Alt+S and Alt+C (also
// as the records viewer posts them), and
// Esc, which asks before it throws typed text away. A derived window owns
// its left pane (on CChatLeftBaseDlg) and its right pane as members,
// creates them in its own start-up after the base's, and supplies the
// operations below that the base leaves empty. UI thread only.
#include "FreeUI/FreeUIDialog.h"

#include <cstdint>

class CChatLeftBaseDlg;

class CChatMainBaseDlg : public CFreeUIDialog {
    DECLARE_DYNAMIC(CChatMainBaseDlg)
public:
    enum { IDC_MIN_BUTTON = 1003, IDC_CLOSE_BUTTON = 1004, IDC_MAX_BUTTON = 1005, IDC_CAPTION_LABEL = 1127 };
    enum { kCaptionButtons = ExitButton | MaximizeButton | MinimizeButton };
    static constexpr int kMinWidth = 514;
    static constexpr int kMinHeight = 480;

    CChatMainBaseDlg(UINT nIDTemplate, CWnd* pParent);
    ~CChatMainBaseDlg() override;

    // The frame, the window styles, the skin positions and colours, the
    // caption controls, then the pictures.
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Frame, caption and caption-button pictures of the skin.
    virtual void LoadSkin();
    // The positions of section "ChatMainCommom".
    virtual void LoadSkinPos();
    virtual void LoadSkinColor() {}
    // Sends what the input box holds.
    virtual void SendMsg() {}
    // Places panes and caption controls; the base calls it after every
    // size change that is not a minimising.
    virtual void ReLayOut() {}
    // nAsk 1 lets the window ask the user first; 0 closes at once.
    virtual void Close(int nAsk) { (void)nAsk; }
    // The user, flock or discussion group the window chats with.
    virtual uint32_t GetChatTarget() { return 0; }
    // 1 private, 2 discussion group, 3 flock, 4 temporary.
    virtual int GetChatType() { return 0; }
    // The left pane, whose record view shows the pictures received.
    virtual CChatLeftBaseDlg* GetLeftPane() { return nullptr; }
    // The width the right pane takes while it shows.
    virtual int GetRightPaneWidth() { return 0; }
    // The right pane shown or hidden in turn; a window that is not
    // maximised grows or shrinks by the pane's width.
    virtual void SwitchRightDlg();
    // The right pane shown, or laid out anew when it shows already.
    void ShowRightPane();
    // Wider (or narrower, for a negative nBy) keeping its left and top, then
    // laid out; a maximised window is only laid out.
    void ResizeBy(int nBy);
    virtual bool IsInputEmpty() { return true; }

    // Esc, from the window or its left pane: typed text makes the window
    // ask (unless the user said never again) before Close(1).
    void OnCloseChat();
    // Maximised and normal in turn, with the maximise button's look.
    void ToggleMaximize();

    bool m_bRightPaneShown = false;
    // Skin positions; a negative vertical value counts from the bottom.
    int m_nLeftDlgX = 0;
    int m_nLeftDlgY = 0;
    int m_nLeftDlgToBottomY = 0;
    int m_nLeftDlgToRightX = 0;
    int m_nRightDlgY = 0;
    int m_nTopMargin = 0;
    int m_nBottomMargin = 0;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nTopLeftShadeY = 0;
    int m_nTopLeftShadeXToRight = 0;

protected:
    // A negative skin value counts from the right or bottom edge.
    static int FromEdge(int nValue, int nExtent) { return nValue < 0 ? nExtent + nValue : nValue; }
    // The left pane below the caption and, while it shows, the right pane
    // of GetRightPaneWidth beside it; a hidden right pane is kept out of
    // sight at the right edge and the left pane ends nHiddenGap from it.
    void PlacePanes(CWnd& left, CWnd& right, int nHiddenGap);

    // Enter never closes a chat window; Esc goes the way of OnCloseChat.
    void OnOK() override {}
    void OnCancel() override { OnCloseChat(); }

    afx_msg void OnMinButton();
    afx_msg void OnCloseButton();
    afx_msg void OnMaxButton();
    afx_msg void OnClose();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Alt+C and Alt+S pressed in the records viewer, posted to the
    // top-level window: Close(1) and SendMsg.
    afx_msg LRESULT OnRecordCloseKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecordSendKey(WPARAM wParam, LPARAM lParam);
    // A received picture that never came: its place in the record view
    // (LPARAM, the picture's name) tells so.
    afx_msg LRESULT OnWaitImageFail(WPARAM wParam, LPARAM lParam);
    // A message shown as sent did not go, a picture of it having failed
    // to upload: the record view says so under it.
    afx_msg LRESULT OnSendImageFail(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetMaxButtonLook();
};
