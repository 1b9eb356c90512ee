#pragma once
// The voice channel window and the voice panel of the main window, as the
// shell and the other areas reach them. The voice channel area makes them;
// each exists at most once. UI thread only.
#include "IM/Managers/AreaManager.h"
#include "IM/Skin/SkinDialog.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <string>

class IChannelUnionPage;
class IChannelWindowControls;
class IChannelWindowEvents;
class IWYNetworkIO;
struct VoiceChannelInfo;
struct stCreateMainChannelReplyCmd;

// An entry of the channel lists: zeroed, with head number 1 (the first
// built-in head, kind 0); the caller sets the channel id.
struct stChannelItemInfo {
    uint64_t qwChannelID = 0;
    char szName[41] = {};
    uint32_t dwHeadNumber = 1;
    uint8_t byHeadKind = 0;
};

// The voice channel window of the channel the user is in, as the shell and
// the other areas reach it: through IVoiceChannelWindows::ChannelWindow(),
// which gives the voice channel area's window while it exists. The bus and
// the area's own parts tell it the rest through BusEvents(). UI thread only.
class IVoiceChannelWindow {
public:
    // Its dialog, a top-level window over the desktop, which may not have
    // its window yet or any more.
    virtual CSkinDialog& Dialog() = 0;
    // Sends the channel's exit request (bSendRequest), stops the voice and
    // clears the window.
    virtual void ExitVoiceChannel(bool bSendRequest) = 0;
    // The always-on-top setting changed.
    virtual void ApplyTopMostSetting() = 0;
    // The window as the voice bus and the area's parts tell it what happened
    // in the channel; null for a window that hears none of it.
    virtual IChannelWindowEvents* BusEvents() = 0;
    // The window as the area's tips and dialogs ask it; null for a window
    // that has none of it.
    virtual IChannelWindowControls* Controls() = 0;

protected:
    ~IVoiceChannelWindow() = default;
};

// The voice panel of the main window's voice tab, as the shell and the
// other areas reach it; the voice channel area makes it.
class IVoiceChannelPanel {
public:
    // The panel's window; null before it has one.
    virtual CWnd* PanelWindow() = 0;
    // Big (false) or small head images in every channel tree.
    virtual void SetTreeDisplayMode(bool bSmallHeads) = 0;
    // The main window's colour operations: the tabs, pages and trees.
    virtual BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) = 0;
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) = 0;
    virtual BOOL SetBright(int nBright, int nContrast) = 0;

protected:
    ~IVoiceChannelPanel() = default;
};

// The channel trees' hover card (one channel's information), as the trees
// fill and place it. Until its window exists it shows nothing and counts
// as hidden.
class CChannelInforTipsDlg : public Singleton<CChannelInforTipsDlg> {
public:
    // Who showed it: the voice panel's trees, or the channel window's head.
    enum { MODE_PANEL = 0, MODE_CHANNEL_WINDOW = 1 };
    virtual ~CChannelInforTipsDlg() = default;
    // Copies the record and asks the server for the channel's extra values.
    virtual void SetChannelInfo(const VoiceChannelInfo&) {}
    // Without taking the focus, at the screen rectangle; it hides itself
    // once the cursor has left it and the area of the mode.
    virtual void ShowTips(const RECT&, int) {}
    virtual void HideTips() {}
    // Over the windows in front, as over the compact channel window.
    virtual void BringToFront() {}
    virtual bool IsShown() const { return false; }
    virtual bool ContainsCursor() const { return false; }
    // The card is the channel's.
    virtual bool ShowsChannel(uint64_t) const { return false; }
    // The server's extra values of the shown channel: game type, network
    // line, main game and popularity rank.
    virtual void UpdateChannelExtrInfo(uint8_t, uint8_t, uint32_t, uint32_t) {}
};
// The channel members' hover card, as the member tree fills and places it.
// Until its window exists it shows nothing; it counts as hidden.
class CChannelMemberInforTipsDlg : public Singleton<CChannelMemberInforTipsDlg> {
public:
    virtual void SetMemberLevel(uint16_t) {}
    // The test medal beside the add-friend button.
    virtual void SetMedalVisible(bool) {}
    // User id, role in the channel, staff kind and channel nickname.
    virtual void SetMemberInfo(uint32_t, uint8_t, uint8_t, const std::wstring&) {}
    // Guild 0 shows none.
    virtual void SetGuildInfo(uint64_t, const std::wstring&, uint32_t) {}
    virtual void AdjustLayout() {}
    virtual SIZE TipsSize() const { return {0, 0}; }
    virtual bool IsShown() const { return false; }
    // The card is the user's.
    virtual bool ShowsMember(uint32_t) const { return false; }
    // At the screen point, with its own 200 ms timer 100 running; bForeground
    // also brings it to the foreground.
    virtual void ShowAt(POINT, bool) {}
    // Hiding stops its timer 100.
    virtual void HideTips() {}
    virtual bool ContainsCursor() const { return false; }
};

// The voice channel area's windows as the shell and the other areas open
// and update them.
class IVoiceChannelWindows {
public:
    // The one voice panel while it exists, with or without its window;
    // null before.
    virtual IVoiceChannelPanel* Panel() = 0;
    // The one channel window while it exists, with or without its window;
    // null before and after.
    virtual IVoiceChannelWindow* ChannelWindow() = 0;
    // The panel, made with its window as a child of pParent on first use;
    // null when it cannot be made.
    virtual IVoiceChannelPanel* CreatePanel(CWnd* pParent) = 0;
    // Unless offline, the voice tree takes the cache's categories and asks
    // the server for them (0x1C/0x02) while it has none.
    virtual void RefreshPanel() = 0;
    // The one way into a channel: nothing while offline; the current
    // channel (not a game's) only shows its window; otherwise, unless the
    // user stays for his dice activity, the main frame leaves the current
    // channel and enters this one with the flags (1: entered for a game).
    virtual void EnterChannel(uint64_t qwChannelID, uint8_t byFlags) = 0;
    // Adds the item's channel to the favourites (13/70) through the
    // client's service: nothing while offline or for channel 0;
    // "您已经收藏过此频道！" when the favourites hold it already.
    virtual void CollectChannel(const stChannelItemInfo& item) = 0;
    // Creates the channel window when it has none and shows it; false
    // while there is no such window.
    virtual bool ShowChannelWindow() = 0;
    // The buddy list's volume hot keys: the channel window's speaker volume
    // by the step, when the window is open.
    virtual void StepSpeakerVolume(int nStep) = 0;
    // The personal channel settings window: made on the desktop when there
    // is none, then shown without taking the activation and brought forward.
    virtual void ShowUserSettings() = 0;
    // The main character's own information arrived: an open settings
    // window's first page and hot-key page show it again.
    virtual void ReloadUserSettings() = 0;
    // The guild page of the personal channel settings while it has a
    // window; null otherwise.
    virtual IChannelUnionPage* UserUnionPage() = 0;
    // The channel members' hover card while it exists; null before.
    virtual CChannelMemberInforTipsDlg* MemberCard() = 0;
    // The client quits: the channel icon window closes when it has a window.
    virtual void CloseChannelIconWindow() = 0;

protected:
    ~IVoiceChannelWindows() = default;
};

// Implemented in IM/VoiceChannel/Panel/VoiceChannelAreaWindows.cpp, handed in by the shell.
inline IVoiceChannelWindows& GetVoiceChannelWindows()
{
    return CAreaManager<IVoiceChannelWindows>::Get();
}

// The channel window while it exists, with or without its window; null
// before and after.
inline IVoiceChannelWindow* GetVoiceChannelWindow()
{
    return GetVoiceChannelWindows().ChannelWindow();
}

// The same only while it has its window.
inline IVoiceChannelWindow* UsableVoiceChannelWindow()
{
    IVoiceChannelWindow* pWindow = GetVoiceChannelWindow();
    return pWindow && pWindow->Dialog().GetSafeHwnd() ? pWindow : nullptr;
}
