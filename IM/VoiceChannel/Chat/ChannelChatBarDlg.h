#pragma once
// The thin bar between the channel window's message area and its input box
// (template 361, a child of the right pane): font, faces, scroll lock and
// blocking; the speak button that shows and switches the speak mode (free
// speaking, or push-to-talk with the hot key or a mouse button) and the
// button of the speak-mode settings; the dice tool bar; "应用"; and the
// whisper button with its blinking alert. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeToolBar.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/VoiceChannel/Chat/ChannelChatBarIds.h"
#include "IM/VoiceChannel/Chat/SpeakSetDlg.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class CSkinMenu;
struct stVoiceChannelSysSet;
struct stVoiceChannelSysSetExtra;

// What the bar reaches around it. The defaults reach the channel window,
// its right pane as far as it has the parts, the dice windows and the voice
// manager.
class IChannelChatBarHost {
public:
    virtual ~IChannelChatBarHost() = default;
    // Runs the menu's first pop-up at the screen point, the bar its owner.
    virtual void TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt);
    virtual void ShowBox(const std::wstring& text);
    virtual bool IsChannelWindowOpen();
    // The push-to-talk balloon is for a window not entered with flags.
    virtual bool WasEnteredWithFlags() { return false; }
    // The whisper panel of the right pane.
    virtual bool HasWhisperPanel() { return false; }
    virtual bool IsWhisperPanelVisible() { return false; }
    virtual int UnreadWhispers() { return 0; }
    // The message area's blocking switches and its scroll lock.
    virtual bool AreFacesHidden() { return false; }
    virtual bool AreMessagesBlocked() { return false; }
    virtual void SetFacesHidden(bool) {}
    virtual void SetMessagesBlocked(bool) {}
    virtual void ToggleScrollLock() {}
    // The voice engine's level for free speaking, when it has an engine.
    virtual void SetFreeSpeakLevel(int nLevel);
    // The user's presence state (1 offline).
    virtual int PresenceState();
    // 1 unless the user may enter invisibly; then his answer.
    virtual int StealthChoice() { return 1; }
    // The dice manager, opened to launch an activity (the launch record
    // goes with it).
    virtual void LaunchRollDice();
    virtual void OpenDiceRange();
    virtual void CloseDiceWindows();
    // The sub-channel's settings window (0 the channel's), editing.
    virtual void OpenChannelSettings(uint16_t) {}
};

class CChannelChatBarDlg : public CDialog, public CSchemeTaker {
public:
    enum { IDD = IDD_CHANNEL_CHAT_BAR };
    enum : UINT_PTR { TIMER_SPEAK_HINT = 1, TIMER_WHISPER_BLINK = 2, TIMER_HINT_FOLLOW = 3 };
    enum { SPEAK_FREE = 0, SPEAK_HOT_KEY = 1, SPEAK_MOUSE = 2 };
    static constexpr UINT kSpeakHintMs = 200;
    static constexpr UINT kBlinkMs = 400;
    // How often the speak hint looks where its button went.
    static constexpr UINT kHintFollowMs = 100;
    static constexpr UINT WM_OPEN_FONT_BAR = WM_USER + 10;
    static constexpr UINT WM_OPEN_FACES = WM_USER + 11;
    static constexpr UINT WM_TOGGLE_WHISPER = WM_USER + 377;
    static constexpr COLORREF kTextColour = RGB(40, 60, 80);
    // Speak flags of the voice-channel settings.
    static constexpr uint32_t kHotKeyTalk = 0x08;
    static constexpr uint32_t kMouseTalk = 0x80;
    static constexpr uint32_t kNoTalkHint = 0x10;

    // pHost: null takes the channel window's; the caller keeps it alive.
    explicit CChannelChatBarDlg(IChannelChatBarHost* pHost = nullptr);

    BOOL Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }

    // mode 0 free (value the level), 1 hot key (value the key word), 2
    // mouse button (value the button).
    void UpdateSpeakButton(uint8_t byMode, uint32_t dwValue, bool bRelayout);
    // The button for the speak mode the settings choose: the hot key, the
    // mouse button, or free speaking at its level.
    void ShowSpeakMode(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra, bool bRelayout);
    void StartSpeakHint();
    // The speak key or button is held (or let go): the speak button is
    // drawn pressed while it is.
    void ShowSpeakHeld(bool bHeld);
    void SetScreenLockIcon();
    void UpdateWhisperButton();
    void StartWhisperBlink();
    void StopWhisperBlink();
    void SetRollDiceEnabled(uint8_t byEnabled);
    void LoadSkinImage();

    // The speak button's text for a mode and value; its width for a text
    // width.
    static std::wstring SpeakText(uint8_t byMode, uint32_t dwValue);
    static int SpeakButtonWidth(int nTextWidth);

    CFreeUIButton& SpeakButton() { return m_btnSpeak; }
    CFreeUIButton& AppsButton() { return m_btnApps; }
    CFreeToolBar& DiceBar() { return m_diceBar; }
    int SpeakWidth() const { return m_nSpeakWidth; }
    bool IsBlinking() const { return m_bBlinking; }
    // The push-to-talk balloon over the speak button; it goes with the
    // button when the window moves and hides when the button does.
    CBubbleTipsDlg& SpeakHint() { return m_hint; }
    bool IsRollDiceEnabled() const { return m_bDiceEnabled; }
    // The menus as the buttons open them.
    void OpenBlockMenu();
    void OpenAppsMenu();
    void OpenDiceMenu();
    // The speak-settings popup above the bar, made on first use; null
    // before.
    void OpenSpeakSettings();
    CSpeakSetDlg* SpeakSettings() { return m_pSpeakSet && m_pSpeakSet->GetSafeHwnd() ? m_pSpeakSet.get() : nullptr; }

    // The background rebuilt; the buttons, the dice bar and the
    // speak-settings popup take the scheme.
    void TakeScheme(const CColourChange& change) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSpeakIcons();
    void InitButtons();
    void CreateDiceToolBar();
    void AddTools();
    void LayOut(int cx, int cy);
    void RebuildBackground();
    void ToggleSpeakMode();
    void OnBlockCommand(UINT nID);
    void OnDiceRights();
    void ShowSpeakHint();
    void FollowSpeakHint();
    const wchar_t* ToolText(HWND hTool);
    bool ArmTimer(UINT_PTR nID, UINT nMs);
    void StopTimer(UINT_PTR nID);

    IChannelChatBarHost m_defaultHost;
    IChannelChatBarHost* m_pHost;
    CBitmap m_bmpLeft;
    CBitmap m_bmpMiddle;
    CBitmap m_bmpRight;
    CBitmap m_bmpBack;
    CToolTipCtrl m_tips;
    CBubbleTipsDlg m_hint;
    CFreeUIButton m_btnFont;
    CFreeUIButton m_btnFace;
    CFreeUIButton m_btnLock;
    CFreeUIButton m_btnBlock;
    CFreeUIButton m_btnSpeak;
    CFreeUIButton m_btnWhisper;
    CFreeUIButton m_btnApps;
    CFreeUIButton m_btnSpeakSet;
    std::unique_ptr<CSpeakSetDlg> m_pSpeakSet;
    int m_nSpeakWidth = 0;
    bool m_bHintPending = false;
    CRect m_rcHintTarget;
    bool m_bScreenLocked = false;
    bool m_bBlinkPhase = false;
    bool m_bBlinking = false;
    bool m_bWhisperPinned = false;
    bool m_bSpeakHeld = false;
    // The speak button's icons of its mode: normal and lit.
    std::pair<UINT, UINT> m_speakIcons{493, 494};
    int m_nDiceBarWidth = 46;
    int m_nDiceBarHeight = 24;
    CFreeToolBar m_diceBar;
    CImageList m_diceImages;
    HICON m_hDiceIcon = nullptr;
    int m_nTopX = 0;
    int m_nTopY = 0;
    int m_nTopH = 0;
    int m_nTopW = 0;
    bool m_bDiceEnabled = false;
    wchar_t m_szTip[80] = {};
};
