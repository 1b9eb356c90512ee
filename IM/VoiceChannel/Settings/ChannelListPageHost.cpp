/*
 * Carries out what the list pages ask for by passing it to the client's connection, boxes, windows
 * and member tree. The contact commands in channel_list_actions choose an action from the user's
 * relation to me and then go through the host they are given, so an overriding host sees their
 * messages, questions and sends. RunContactCommand is the entry that maps a menu ID to one of
 * them.
 */
#include "IM/VoiceChannel/Settings/ChannelListPageHost.h"

#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/RelationRequestCmd.h"

namespace {
const uint16_t kStrangerGroup = 2;
const uint16_t kBlackListGroup = 3;

// Without a relation manager this is false, as is IsInGroup, so BeginConversation then falls
// through to the offer to add a friend.
bool IsFriend(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations && pRelations->GetFriend(dwUserID);
}

bool IsInGroup(uint32_t dwUserID, uint16_t wGroup)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations && pRelations->GetUserInGroup(dwUserID, wGroup) != nullptr;
}

void SendAddFriend(IChannelListPageHost& host, uint32_t dwUserID)
{
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    host.Send(&cmd, sizeof(cmd));
}
} // namespace

void IChannelListPageHost::Send(const void* pRecord, int nLen)
{
    im_context::SendToServer(pRecord, nLen);
}

void IChannelListPageHost::ShowNotice(const std::wstring& text)
{
    SysMsgBox(text, nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

bool IChannelListPageHost::Ask(const std::wstring& text)
{
    // Closing the box or pressing Cancel both count as a refusal, since only IDOK gives true.
    return SysMsgBox(text, nullptr, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK;
}

void IChannelListPageHost::TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt)
{
    // Without TPM_RETURNCMD the choice arrives at the owner as WM_COMMAND, so the owner window
    // must have the handlers.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, &owner);
}

void IChannelListPageHost::OpenPrivateChat(uint32_t dwUserID)
{
    CInfoManageHelper::PopPrivateChatMessage(dwUserID);
}

void IChannelListPageHost::ShowUserInfo(uint32_t dwUserID, bool bMine)
{
    if (bMine)
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
    else if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(dwUserID, 1);
}

void IChannelListPageHost::BeginChannelSecretChat(uint32_t dwUserID)
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->BeginChannelSecretChat(dwUserID);
}

void IChannelListPageHost::LocateMember(uint32_t dwUserID)
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->LocateMember(dwUserID);
}

IChannelListPageHost& IChannelListPageHost::Default()
{
    // Built on first use and kept until the program ends, so pages can hold a plain pointer to it.
    static IChannelListPageHost s_defaultHost;
    return s_defaultHost;
}

namespace channel_list_actions {

using im_context::MyID;

void BeginConversation(IChannelListPageHost& host, uint32_t dwUserID)
{
    if (dwUserID == 0 || dwUserID == MyID())
        return;
    // The black list is tested before friendship, so a user found in both is refused. The later
    // tests can then open the chat or send a request without looking at it again.
    if (IsInGroup(dwUserID, kBlackListGroup)) {
        host.ShowNotice(L"对方在您的黑名单中，不能发起聊天。");
        return;
    }
    if (IsFriend(dwUserID) || IsInGroup(dwUserID, kStrangerGroup)) {
        host.OpenPrivateChat(dwUserID);
        return;
    }
    if (host.Ask(L"对方不是您的好友，不能发起会话，要添加对方为好友吗？"))
        SendAddFriend(host, dwUserID);
}

void AddFriend(IChannelListPageHost& host, uint32_t dwUserID)
{
    if (dwUserID == 0)
        return;
    // A friend gets a notice instead of a second request. User 0 has already been dropped
    // silently, while my own ID gets its own refusal below.
    if (IsFriend(dwUserID)) {
        host.ShowNotice(L"对方已经是您的好友，不需要再添加。");
        return;
    }
    if (dwUserID == MyID()) {
        host.ShowNotice(L"不能添加自己为好友。");
        return;
    }
    SendAddFriend(host, dwUserID);
}

// True means the ID was recognised, not that something happened: information on user 0 does
// nothing and still returns true, so the caller should not try the command elsewhere.
bool RunContactCommand(IChannelListPageHost& host, UINT nID, uint32_t dwUserID)
{
    switch (nID) {
    case ID_MEMBER_SECRET_CHAT: host.BeginChannelSecretChat(dwUserID); return true;
    case ID_MEMBER_CONVERSATION: BeginConversation(host, dwUserID); return true;
    case ID_MANAGER_ADD_FRIEND: AddFriend(host, dwUserID); return true;
    case ID_MEMBER_INFO:
        if (dwUserID != 0)
            host.ShowUserInfo(dwUserID, dwUserID == MyID());
        return true;
    case ID_MANAGER_LOCATE: host.LocateMember(dwUserID); return true;
    default: return false;
    }
}

} // namespace channel_list_actions
