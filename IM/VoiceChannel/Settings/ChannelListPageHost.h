#pragma once
// What the list pages of the channel settings windows reach outside
// themselves: the main connection, the program's boxes, the menus, the
// chats, the information windows and the channel window's member tree.
// The default host reaches the client's own; a test hands in another.
// The contact commands the manager and member pages share act through it.
// UI thread only.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

class CSkinMenu;

class IChannelListPageHost {
public:
    virtual ~IChannelListPageHost() = default;
    // The record with its length on the main connection.
    virtual void Send(const void* pRecord, int nLen);
    // "Vorna提示" with OK and the notice icon.
    virtual void ShowNotice(const std::wstring& text);
    // "Vorna提示" with OK and Cancel and the question icon; true for OK.
    virtual bool Ask(const std::wstring& text);
    // The menu's first pop-up at the screen point, owner its commands' target.
    virtual void TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt);
    virtual void OpenPrivateChat(uint32_t dwUserID);
    // His information; mine opens my settings on the basic profile page.
    virtual void ShowUserInfo(uint32_t dwUserID, bool bMine);
    // A whisper with him and his place in the member tree, while the
    // channel window exists.
    virtual void BeginChannelSecretChat(uint32_t dwUserID);
    virtual void LocateMember(uint32_t dwUserID);

    static IChannelListPageHost& Default();
};

// The contact commands of the manager and member menus, on the row's user.
namespace channel_list_actions {
// "发起会话": friends and strangers get the chat, black-listed users a
// refusal, others the offer to add them as friends.
void BeginConversation(IChannelListPageHost& host, uint32_t dwUserID);
// "加为好友".
void AddFriend(IChannelListPageHost& host, uint32_t dwUserID);
// One of the menu's contact commands (whisper, conversation, add friend,
// information, locate); false for another command.
bool RunContactCommand(IChannelListPageHost& host, UINT nID, uint32_t dwUserID);
} // namespace channel_list_actions
