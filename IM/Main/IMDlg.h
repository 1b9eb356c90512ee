#pragma once
// The buddy list: the child dialog that fills the main window and holds
// its controls — caption buttons, the own head image, nickname, signature
// and presence state, the tool row, the function panel, the current
// channel bar and the centre panel — and lays them out from the skin's
// "mainskinpos" positions, where a negative x or y counts from the right
// or bottom edge.
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Main/IMBaseDlg.h"
#include "IM/Main/MainDlgFuncPanel.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/MainMenuEffectButton.h"
#include "IM/Main/MouseOverEffectStatic.h"

#include <cstdint>
#include <string>
#include <vector>

// What the boss key hid: the windows of this process that were visible.
struct stHideWindowsInfo {
    bool bHidden = false;
    DWORD dwProcessID = 0;
    std::vector<HWND> hiddenWindows;
};

// The own head image: tells the buddy list (WM_USER+101, WPARAM 1 or 0)
// when the pointer enters and leaves it.
class CIMDlgFaceButton : public CFreeUIButton {
public:
    enum { WM_FACE_HOVER = WM_USER + 101 };

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};

// The skin positions of the main window, as read (negative values are
// resolved against the client size by the layout).
struct stMainSkinPos {
    int nTopMargin, nBottomMargin, nLeftMargin, nRightMargin;
    int nCenterX, nCenterY;
    int nHeadX, nHeadY, nHeadOverX, nHeadOverY;
    int nFuncPanelX, nFuncPanelY;
    int nCloseX, nCloseY, nMinX, nMinY, nMaxX, nMaxY;
    int nMainMenuX, nMainMenuY, nSearchX, nSearchY;
    int nTitleImageX, nTitleImageY;
    int nStateIconX, nStateIconY, nStateX, nStateY;
    int nUserNameX, nUserNameY, nUserNameH, nUserNameToRight;
    int nSignX, nSignY, nSignH, nSignToRight;
    int nCurChannelY, nCurChannelH;
};

class CIMDlg : public CIMBaseDlg {
public:
    enum { IDD = IDD_IM_BASE };
    enum { TIMER_FACE_TIP_SHOW = 1, TIMER_FACE_TIP_HIDE = 2, TIMER_NICK_BALLOON_WATCH = 4, TIMER_NICK_BALLOON_DISMISS = 5,
           TIMER_NICK_HINT = 6, TIMER_SIGN_TIP = 7 };
    enum { kMinNickWidth = 55, kEditHeight = 20, kNickChars = 16, kSignChars = 50, kNickBytes = 32, kSignBytes = 100 };

    CIMDlg();
    ~CIMDlg() override;

    // A skin coordinate: negative values count from the far edge.
    static int ResolveSkinCoord(int nValue, int nExtent) { return nValue < 0 ? nValue + nExtent : nValue; }
    // The border part under a client point (HTTOPLEFT ... HTBOTTOM), or
    // HTCLIENT: corners within 10 pixels, edges within 3.
    static UINT BorderHitTest(int cx, int cy, CPoint pt);
    // The state button's Pixbank icon for a presence state; 0 for a state
    // that changes nothing.
    static UINT StateButtonIcon(uint16_t wState);

    // Shell hooks: the presence and main menus at a screen point, whether
    // either menu is open, and the personal settings.
    virtual void PopStateMenu(CPoint pt);
    virtual void PopMainMenu(CPoint pt);
    virtual bool IsBusy() const { return m_bMainMenuShown || m_bStateMenuShown; }
    virtual void OnPersonalSetting();
    // After a logon: points out a nickname equal to the account number.
    virtual void CheckNickName();

    void RefreshInfo() override;
    void UpdateFace();
    void UpdateNickName();
    void UpdateSignText();
    void SetStateImage(uint16_t wState);
    void UpdateMyState(uint16_t wNewState, uint16_t wOldState);
    void BeginEditNickName();
    void CommitNickName();
    void BeginEditSignature();
    void CommitSignature();
    // Esc: both editors close without saving.
    void CancelEdits();

    void ShowFriendPanel();
    void ShowVoicePanel();
    void ShowGamePanel();
    CWnd* GetCenterPanel() const { return m_pCenterPanel; }

    void UpdateChannelInfoText(bool bInChannel, const wchar_t* pszChannelName = nullptr, uint64_t qwChannelID = 0);
    void UpdateCurChannelName(const wchar_t* pszChannelName);

    bool HitTestSmallButton(CPoint ptScreen) const;
    bool HitTestFaceButton(CPoint ptScreen) const;

    void LoadSkinPos();
    void LoadSkinColor();
    void LoadMainDlgSkin();
    void CreateColorizeBitmaps() override;
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    stHideWindowsInfo m_hideInfo;
    stMainSkinPos m_pos{};

    CFreeUIButton m_btnClose, m_btnMin, m_btnMax;
    CMainMenuEffectButton m_btnMainMenu;
    CFreeUIButton m_btnFind, m_btnNotebook, m_btnMsgMgr, m_btnCreateChannel, m_btnNewbieCard;
    CFreeUIButton m_btnPalette;
    CIMDlgFaceButton m_btnFace;
    CFreeUIButton m_btnState;
    CMouseOverEffectStatic m_stcNickName, m_stcSignature, m_stcCurChannel;
    CFreeLimitedEdit m_editNickName, m_editSignature;
    CMainDlgFuncPanel m_funcPanel;
    CBitmap m_bmpHeadOver, m_bmpHeadOverCopy;
    CBitmap m_bmpCorner, m_bmpCornerCopy;
    CFont m_fontNickName, m_fontSignature;
    COLORREF m_crTitleText = 0;
    CToolTipCtrl m_tooltip;

    bool m_bMainMenuShown = false;
    bool m_bStateMenuShown = false;
    bool m_bBalloonDismissable = false;
    bool m_bSlideOutAllowed = true;
    bool m_bNickHintShown = false;
    bool m_bFaceHover = false;
    bool m_bInChannel = false;
    // The balloon next to the nickname (empty nickname, nickname hint) and
    // the signature's full-text tip; the window top when the balloon showed.
    CFreeControlTip m_balloon;
    CFreeControlTip m_signTip;
    int m_nBalloonWindowTop = 0;
    bool IsBalloonVisible() const { return m_balloon.GetSafeHwnd() && m_balloon.IsWindowVisible(); }

protected:
    BOOL OnInitDialog() override;
    std::vector<stColorizeCopy> ExtraCopies() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnFaceHover(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHideMainWindow();
    afx_msg void OnCloseButton();
    afx_msg void OnMaxButton();
    afx_msg void OnNickNameClicked() { BeginEditNickName(); }
    afx_msg void OnSignatureClicked() { BeginEditSignature(); }
    afx_msg void OnNickNameKillFocus() { CommitNickName(); }
    afx_msg void OnSignatureKillFocus() { CommitSignature(); }
    afx_msg void OnNickNameChange();
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void PlaceCenterPanel();
    void ShowCenterPanel(CWnd* pPanel);
    void ShowBalloon(CWnd* pNextTo, const wchar_t* pszText);
    void HideBalloon();
    void CommitOpenEdits();
    void LoadButtonImages();
    std::vector<CFreeColorizeCopies*> ColourTargets();
    CWnd* m_pCenterPanel = nullptr;
};
