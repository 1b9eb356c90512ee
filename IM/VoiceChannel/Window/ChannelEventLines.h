#pragma once
// The one-line notices of the channel window about what happens in the
// channel: settings a manager changed, members entering and leaving my
// sub-channel, moves, a dice activity; and what a click on a member-id
// link in them does. Each line is built from the channel model and the
// logged-on user's voice-channel options and written into the message
// area the host gives; no line is written without one. UI thread only.
#include "IM/VoiceChannel/Window/ChannelMessageArea.h"

#include <cstdint>
#include <string>
#include <vector>

struct ChannelMember;
struct stNullUserCmd;

// What the lines need of the window around them.
class IChannelEventHost {
public:
    // Null while the right pane has no message area.
    virtual IChannelMessageArea* GetMessageArea() = 0;
    virtual void PlayInOutSound() = 0;
    virtual void SendRecord(const stNullUserCmd& cmd, int nLen) = 0;
    // The deletable system message box with the dice invitation, ended
    // with 8 when it has a window.
    virtual void EndDiceQuestion() = 0;
    // The right pane's text-speed countdown stops: the next text may go.
    virtual void AllowNextText() = 0;
    // The message area turns channel tickets into links, or stops.
    virtual void SetTicketLinks(bool bOn) = 0;
    // The member tree draws the reception sub-channel anew.
    virtual void MarkReceptionChannel(uint16_t wSubChannelID, uint16_t wPrevious, bool bSet) = 0;
    // The user is in my black-list group.
    virtual bool IsBlackListed(uint32_t dwUserID) = 0;
    // A box with "Vorna提示" and the notice icon.
    virtual void ShowNotice(const wchar_t* pszText) = 0;
    // Starts a whisper with the member in the right pane's whisper panel.
    virtual void StartWhisper(uint32_t dwUserID) = 0;

protected:
    ~IChannelEventHost() = default;
};

class CChannelEventLines {
public:
    static const COLORREF kGrey = RGB(80, 80, 80);
    static const COLORREF kBlue = RGB(0, 0, 255);
    static const int kNoticeIcon = 2050;
    static const int kDiceIcon = 2057;

    explicit CChannelEventLines(IChannelEventHost& host) : m_host(host) {}

    void AddSystemMessage(const std::wstring& text);

    // Settings lines. A manager id of 0 means the server's own notice.
    void ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager);
    void ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager);
    void ShowMembersOnlyTips(uint8_t byValue, uint32_t dwManager);
    void ShowFindModeTips(uint8_t byValue, uint32_t dwManager);
    void ShowNetLineTips(uint8_t byValue, uint32_t dwManager);
    void ShowChannelTypeTips(uint8_t byValue, uint32_t dwManager);
    void ShowBePushToTalkTips(uint32_t dwManager, const char* pszManagerNick, uint16_t wHotKey);
    void ShowAllPushToTalkTips(uint32_t dwManager, const char* pszManagerNick, uint16_t wHotKey);
    void ShowReceptionChannelTips(uint32_t dwManager, uint16_t wSubChannelID, uint16_t wPrevious, uint8_t bySet);
    void ShowFaceLimitTips(uint32_t dwManager, uint16_t wSubChannelID, uint16_t wLimit);
    // The model still holds the old length flags.
    void ShowMsgLengthLimitTips(uint32_t dwManager, uint16_t wSubChannelID, uint16_t wLength, uint8_t byNewFlags);
    // The model already holds the new extra information.
    void ShowGrabMicRightTips(uint32_t dwManager, uint16_t wSubChannelID, uint32_t dwPrevious);
    void ShowMicTimeTips(uint32_t dwSeconds, uint32_t dwManager);
    void ShowTicketSwitchTips(uint8_t byDisabled, uint32_t dwManager);
    void ShowVoiceModeTips(uint8_t byMode, uint32_t dwManager);
    // The microphone mode of my room: as found on entering (dwManager 0)
    // or as a manager present in the channel set it.
    void ShowChannelModeTips(uint8_t byMode, uint32_t dwManager);

    void MemberEnterMyChannel(const ChannelMember* pMember, uint32_t dwUserID);
    void MemberLeaveMyChannel(const ChannelMember* pMember, uint32_t dwUserID);
    // I was moved to the target; asks for its dice activity.
    void BeDispatchTips(uint32_t dwManager, uint16_t wTarget);
    // I moved the members of a sub-channel to mine.
    void ChannelDispatchTips(uint32_t dwManager, uint16_t wCount);
    void ShowRollDiceActivityTips(uint32_t dwManager, const std::wstring& managerNick);
    // "新建子频道【name】。" after the creator.
    void ShowSubChannelCreatedTips(uint32_t dwCreator, const std::wstring& name);
    // "更新了当前频道的公告。" after the manager.
    void ShowCommentUpdatedTips(uint32_t dwManager);

    // Roles, kicks and bans. The lines of my own role and state start with
    // "您被"; the window decides who reads which.
    void ShowPowerGivenLine(uint32_t dwActor, uint32_t dwUserID, uint8_t byPower);
    // byLine: the kind of role removed (2, 3, 5, 6 or 7).
    void ShowPowerRemovedLine(uint32_t dwActor, uint32_t dwUserID, uint8_t byLine);
    // place: the room he was kicked out of; a ban in seconds, 0 none.
    void ShowKickLine(uint32_t dwActor, uint32_t dwUserID, const std::wstring& place, const std::wstring& reason,
                      uint32_t dwBanSeconds);
    void ShowStateChangeLine(uint32_t dwActor, const ChannelMember& member, uint8_t byNew, uint8_t byOld);

    // The microphone queue (ChannelMicLines.cpp): the manager part, then the
    // member concerned when there is one, then the text.
    void ShowMicQueueLine(uint32_t dwActor, uint32_t dwUserID, const std::wstring& text);
    void ShowMicQueueLine(uint32_t dwActor, const std::wstring& text);

    // The click on a member-id link.
    void OnMemberLinkWhisper(uint32_t dwUserID);

    // "【nickname】", or "【id】" without a nickname.
    static std::wstring DisplayName(const char* pszNick, size_t nBytes, uint32_t dwUserID);
    // The name of one key of a hot key, empty for a key without a scan code.
    static std::wstring KeyName(uint8_t byVirtualKey);

private:
    struct stRun {
        std::wstring text;
        COLORREF cr;
        uint32_t dwLink;
    };
    void WriteLine(int nIcon, const std::vector<stRun>& runs);
    // The manager part and the runs after it.
    void WriteManagerLine(uint32_t dwManager, const std::vector<stRun>& after);
    // A setting told in two grey runs after the manager part.
    void WriteSettingLine(uint32_t dwManager, const wchar_t* pszLead, const std::wstring& value);
    std::vector<stRun> ManagerPart(uint32_t dwManager, const wchar_t* pszLead = L"管理员") const;
    std::wstring ManagerName(uint32_t dwManager) const;
    // The face and length limits are told only to who is concerned.
    bool ConcernsMe(uint32_t dwManager, uint16_t wSubChannelID) const;
    void MemberLine(const ChannelMember* pMember, uint32_t dwUserID, const wchar_t* pszVerb);
    std::wstring HotKeyText(uint16_t wHotKey) const;
    void PushToTalkLine(const wchar_t* pszLead, uint32_t dwManager, const char* pszManagerNick, const wchar_t* pszText,
                        uint16_t wHotKey);

    IChannelEventHost& m_host;
};
