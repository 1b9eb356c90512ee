#pragma once
// The windows the voice category of the command bus reaches, each call as
// the handlers make it. The channel window, the voice panel and the find
// window hear their events through their own interfaces
// (IChannelWindowEvents, implemented by the channel window;
// IChannelMicEvents, by its microphone pane; IVoicePanelEvents, by the
// panel; IFindChannelEvents, by the find window),
// handed out here while the window is usable. A window is usable when it
// exists and has its window; the handlers ask before they touch one. The
// defaults reach the windows the client has (the channel window, the voice
// panel, the find window, the program's boxes and system messages); the
// settings dialogs still to come count as absent and do nothing.
#include "IM/VoiceChannel/Bus/ChannelMicEvents.h"
#include "IM/VoiceChannel/Bus/ChannelWindowEvents.h"
#include "IM/VoiceChannel/Bus/VoicePanelEvents.h"
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CChannelEventLines;
class IChannelUnionPage;
class CChannelMemberTree;
class CPrivateChatDlg2;
class IFindChannelEvents;
struct ChannelMember;
struct stChannelMaster;
struct SubChannel;
struct VoiceChannelInfo;

// The member tree of the channel window while that window is usable; null
// otherwise.
CChannelMemberTree* UsableMemberTree();

class CVoiceEventWindows {
public:
    virtual ~CVoiceEventWindows() = default;

    // -- usable windows -----------------------------------------------------
    // The channel window while it has its window; null otherwise.
    virtual IChannelWindowEvents* ChannelWindow();
    bool IsChannelWindowUsable() { return ChannelWindow() != nullptr; }
    // The channel window's pointer is set, with or without its window.
    virtual bool HasChannelWindow();
    // The voice panel while it has its window; null otherwise.
    virtual IVoicePanelEvents* Panel();
    // The find window's channel page, which drops what it cannot take.
    virtual IFindChannelEvents& FindWindow();
    // The channel window's member tree and event lines; null without a
    // usable window.
    virtual CChannelMemberTree* MemberTree();
    virtual CChannelEventLines* EventLines();
    // The channel window's microphone pane while it has its window; null
    // otherwise.
    virtual IChannelMicEvents* MicPane();

    // -- the voice engine and the kicked notice ---------------------------------
    // The voice manager's engine type; -1 without the manager.
    virtual int EngineType();
    virtual void SwitchEngine(int nEngine);
    // The kicked notice: the channel I was put out of, the actor's display
    // name and the ban in seconds.
    virtual void ShowKickedNotice(uint32_t dwActor, const std::wstring& channel, const std::wstring& actor, uint32_t dwSeconds);

    // -- the member tree's boxes of a refused move ---------------------------------
    virtual void DispatchMemberFail(uint32_t dwUserID, uint16_t wSubChannelID, uint8_t byResult);
    virtual void DispatchChannelFail(uint16_t wFirst, uint16_t wSecond, uint8_t byResult);

    // -- the voice panel's answers, with or without it ---------------------------
    // Without a usable panel the answer's boxes stand over the desktop.
    virtual void CreateMainChannelReturn(const void* pRecord, size_t nLen);
    virtual void CollectChannelReturn(uint64_t qwChannelID, uint8_t byResult);

    // -- dialogs -------------------------------------------------------------------
    // Those that show the deleted channel close: its creation notice and
    // settings window, and the dice manager and activity windows
    // (VoiceEventWindowsSettings.cpp).
    virtual void CloseDeletedChannelDialogs(uint64_t qwChannelID);
    // The settings window of that channel closes (VoiceEventWindowsSettings.cpp).
    virtual void CloseSettingsDialogFor(uint64_t qwChannelID);
    // The main channel's settings window at the level, filled from the
    // model, in the mode.
    virtual void OpenChannelSettings(int nLevel, bool bEditing);
    // The window filled from a channel-information reply, to look at only.
    virtual void OpenChannelSettingsFromReply(const void* pRecord, size_t nLen);
    // The sub-channel's settings window (its tabs as it was first made), in
    // the mode, filled with the record (VoiceEventWindowsSubSettings.cpp).
    virtual void OpenSubChannelSettings(const SubChannel& room, bool bWithManagers, bool bEditing);
    virtual void ShowTransferConfirm(uint64_t qwChannelID, const std::string& channelName, const std::string& receiverName,
                                     uint32_t dwReceiverID);
    // The order dialog, while it has its window, ends with the server's
    // answer.
    virtual void SaveOrderReturn(bool bSaved);
    // The extra-settings notice and the answers of the black list, frozen
    // users and contribution pages reach the settings window of their
    // channel; the other dialogs' records wait for their windows.
    virtual void ExtraSettingsReturn(const void* pRecord, size_t nLen);
    virtual void BlackListReturn(const void* pRecord, size_t nLen);
    virtual void LockedListReturn(const void* pRecord, size_t nLen);
    virtual void ContributionReturn(const void* pRecord, size_t nLen);
    // 13/176 for the main channel's manager page; 27/2 for the member page,
    // each while its page has a window.
    virtual void ManagerNamesReturn(const void* pRecord, size_t nLen);
    virtual void MemberListReturn(const void* pRecord, size_t nLen);
    // A confirmed role change of the main channel: a grant takes the
    // member off the member page, a removal off both list pages.
    virtual void SettingsRoleChanged(uint32_t dwUserID, bool bGranted);
    // A confirmed removal of a sub-channel manager leaves that sub-channel's
    // manager page.
    void SubChannelManagerRemoved(uint32_t dwUserID, uint16_t wSubChannelID);

    // -- the shell ------------------------------------------------------------------
    // "Vorna提示" with an OK button; answers the box's result.
    virtual int ShowBox(const std::wstring& text, int nIconKind);
    // The same box as a question whose answer goes on with the handler
    // (AskSysMsgBox): the records behind it are not held meanwhile.
    virtual void AskBox(const std::wstring& text, int nIconKind, const std::string& kind, std::function<void(int nAnswer)> onAnswer);
    virtual void AddTransferNotice(uint32_t dwUserID, const std::string& text, uint64_t qwChannelID);
    virtual void EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags);
    // The id the panel enters now, as the last entry left it.
    virtual uint64_t PendingChannelID();

    // -- board texts, notices, icons and guilds (VoiceEventWindowsNotices.cpp) --
    virtual void ShowReceptionChannelTips(uint32_t dwActor, uint16_t wSubChannelID, uint16_t wPrevious, bool bSet);
    // The channel's icon changed (its own file's name, empty for a built-in
    // one): the panel's trees and, for my channel, the window's head.
    virtual void ChannelIconChanged(uint64_t qwChannelID, const std::string& fileName);
    // The icon chooser, while it shows the channel: its list of custom icons.
    virtual void CustomIconList(uint64_t qwChannelID, const void* pRecord, size_t nLen);
    virtual void CustomIconAdded(uint64_t qwChannelID, const std::string& name);
    virtual void CustomIconDownloaded(uint64_t qwChannelID, const std::string& name);
    virtual void CustomIconRemoved(uint64_t qwChannelID, const std::string& name);
    // My channel-icon folder, ending in a backslash.
    virtual std::wstring ChannelIconFolder();
    // Stored with the system messages and announced.
    virtual void AddSystemMessage(const CSystemMessageManager::SystemMessage& msg);
    // The channel hover card, while it shows the channel, with its extra
    // information.
    virtual void ShowChannelExtraInfo(uint64_t qwChannelID, uint8_t byFirst, uint8_t bySecond, uint32_t dwFirst, uint32_t dwSecond);
    // The member hover card, while it shows him, with his guild.
    virtual void ShowMemberGuild(uint32_t dwUserID, uint64_t qwGuildID, const std::wstring& name, uint32_t dwValue);
    // The guild pages that show the user's guilds, each with its window:
    // for me those of the personal channel settings and of the settings
    // window, for another user that of his information window.
    virtual std::vector<IChannelUnionPage*> GuildPages(uint32_t dwUserID);
    // The guild page that shows the user's channel nickname: for me the
    // settings window's, for another user his information window's; null
    // while it has no window.
    virtual IChannelUnionPage* NickNamePage(uint32_t dwUserID);

    // -- one-to-one talks (VoiceEventWindowsTalk.cpp) ----------------------------------
    // A one-to-one talk is asked for or runs.
    virtual bool IsInVoiceCall();
    // The private chat with the user comes forward, opened when it was not.
    virtual void PopPrivateChat(uint32_t dwUserID);
    // His private chat window while it has its window; null otherwise.
    virtual CPrivateChatDlg2* PrivateChat(uint32_t dwUserID);
    // The window maximised when it was zoomed, else restored, with the focus.
    virtual void BringChatForward(CPrivateChatDlg2& chat);
};
