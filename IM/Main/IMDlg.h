#pragma once
// The buddy list: the child dialog that fills the main window and holds
// its controls — caption buttons, the own head image, nickname, signature
// and presence state, the tool row, the function panel, the current
// channel bar and the centre panel — and lays them out from the skin's
// "mainskinpos" positions, where a negative x or y counts from the right
// or bottom edge.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Colorize/PaletteDlg.h"
#include "IM/Main/IMBaseDlg.h"
#include "IM/Main/MainDlgFuncPanel.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/MainMenuEffectButton.h"
#include "IM/Main/MouseOverEffectStatic.h"

#include <cstdint>
#include <memory>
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
    // Focuses the button and shows the face menu at the pointer.
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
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

class CIMDlg : public CColourTargetWithParts<CIMBaseDlg>, public IPaletteHost {
public:
    enum { IDD = IDD_IM_BASE };
    // Menus and their commands.
    enum { MENU_STATE = 150, MENU_MAIN = 142, MENU_FACE = 395 };
    enum {
        ID_STATE_INVISIBLE = 32799, ID_STATE_AWAY = 32801, ID_STATE_OFFLINE = 32802, ID_STATE_ONLINE = 32809,
        ID_STATE_BUSY = 32810, ID_AUTO_REPLY = 33009, ID_MUTE_ALL = 33470, ID_CHANGE_USER = 33130,
        ID_CURRENT_CHANNEL = 33359, ID_OPEN_MAIN = 33435, ID_CHANGE_HEAD = 33288, ID_FACE_SYS_SETTINGS = 33327,
        ID_FACE_PROFILE = 33329, ID_FACE_SECURITY = 33330,
    };
    // The hot keys of the voice channel window (the system ones are in
    // HotKeyRules.h).
    enum { HOTKEY_ID_SHOW_CHANNEL = 4129, HOTKEY_ID_VOLUME_UP = 4130, HOTKEY_ID_VOLUME_DOWN = 4131 };
    enum { kVolumeStep = 200 };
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
    // The tray form of the main menu at a screen point.
    virtual void PopMainMenu(CPoint pt);
    // The presence menu under the state button; the main menu upward from
    // the main-menu button, without "打开主面板".
    void PopStateMenuUnderButton();
    void PopMainMenuFromButton();
    void PopFaceMenu(CPoint ptScreen);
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

    // The presence menu's commands: 6, 7, 4 or 2, and "离线", which logs
    // off (3/50) before it asks for state 1.
    void OnStateCommand(UINT nID);
    void OnMuteAllSounds();
    // 23/13: a new voice channel.
    void OnCreateChannel();
    void OnFindButton();
    // The three system hot keys, and the three of the voice channel.
    void RegisterSysHotKeys();
    void RegisterAllHotKeys();
    void OnHotKey(UINT nHotKeyID);
    // The capture hot key: the active chat window captures into its input
    // box; with none active the picture goes to the clipboard.
    void StartCatchScreen();
    void TogglePaletteDlg();
    bool IsPaletteVisible() const;
    HWND GetPaletteHostHwnd() override { return m_hWnd; }
    bool HitTestPaletteButton(POINT ptScreen) override;

    void ShowFriendPanel();
    void ShowVoicePanel();
    // The centre area shows the voice panel now.
    bool IsVoicePanelShown() const;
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
    bool m_bVoicePanelShown = false;
    // The balloon next to the nickname (empty nickname, nickname hint) and
    // the signature's full-text tip; the window top when the balloon showed.
    CBubbleTipsDlg m_balloon;
    CFreeControlTip m_signTip;
    int m_nBalloonWindowTop = 0;
    bool IsBalloonVisible() const { return m_balloon.GetSafeHwnd() && m_balloon.IsWindowVisible(); }

protected:
    BOOL OnInitDialog() override;
    std::vector<stColorizeCopy> ExtraCopies() override;
    void ColourParts(const CColourChange& change) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnHotKeyMessage(WPARAM wParam, LPARAM lParam);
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
    void OnFaceEnter();
    void OnFaceLeave();
    void ShowOwnTips();
    void HideOwnTips();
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
    CWnd* m_pCenterPanel = nullptr;
    std::unique_ptr<CPaletteDlg> m_pPalette;
};
