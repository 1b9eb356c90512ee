// The voice category's handlers of what reaches the user as text and
// pictures outside the chat: board texts, the system notice, reception
// sub-channels, channel icons, invitations and the guild of a member.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/VoiceChannel/Bus/ChannelIconFiles.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/StringConv.h"

#include <string>

namespace {
const int kIconSuccess = 3;
const int kIconFailure = 4;
const uint8_t kNoticeKindLine = 3;
const uint8_t kGameChannelKind = 4;
const uint8_t kInviterFriend = 0;
const uint32_t kCacheListMine = 2;
const int kGroupMine = 2;
const uint16_t kInvitationMessage = 202;
const size_t kIconNameField = 65;
const size_t kBoardTextBytes = 1024;
const size_t kNoticeTextBytes = 1024;
// The font header of the system notice line: 宋体 9 point, dark magenta.
const wchar_t kNoticeHeader[] = L"                              宋体 180 8388736134 34         0-134217665";

// The icon's name in its field after a result record; empty when the
// record ends first.
std::string IconName(CRecordReader& in)
{
    std::string name;
    in.ReadZText(name, kIconNameField);
    return name;
}

// The event counts only for the sub-channel I sit in.
bool IsMyRoom(uint16_t wRoom)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    return pMe && pMe->wSubChannelID == wRoom;
}

using im_context::MyID;

// Turns the wide literals into narrow text, so that they can be joined with the names and ids,
// which are narrow already.
std::string Ansi(const wchar_t* pszText)
{
    return appWideToAnsi(pszText);
}

// "您的好友 name(id)邀请您加入自己当前所在频道 channel(id)。", or the flock's form.
std::string InvitationText(const CIMUser& inviter, uint32_t dwInviter, uint8_t byRelation, const std::string& channelName,
                           uint64_t qwChannelID)
{
    // Relation 0 is a friend; every other value takes the flock's form. Inviter 500 and channel
    // 8001 appear in brackets after their names, as "(500)" and "(8001)".
    return Ansi(byRelation == kInviterFriend ? L"您的好友 " : L"您的群友 ") + inviter.GetShowAccount() + "(" +
           std::to_string(dwInviter) + ")" + Ansi(L"邀请您加入自己当前所在频道 ") + channelName + "(" +
           std::to_string(qwChannelID) + ")" + Ansi(L"。");
}
} // namespace

bool CAppCommandParser_Voice::OnRecvBoardText(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    ChannelBoardTextCmd cmd;
    std::string text;
    // The text follows the fixed record and its length comes from there, so the record must be
    // read first. kBoardTextBytes is the limit given for it. If either read fails, the whole event
    // is rejected and nothing is shown.
    if (!in.Read(cmd) || !in.ReadText(text, cmd.wLength, kBoardTextBytes))
        return in.Reject("13/114 board text");
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    // A text for another sub-channel is dropped but still counts as handled.
    if (IsMyRoom(cmd.wSubChannelID) && pWnd)
        pWnd->RecvChannelBoardTextMsg(cmd.dwUserID, text.c_str(), static_cast<uint16_t>(text.size()));
    return true;
}

bool CAppCommandParser_Voice::OnRecvVoiceBoardNotify(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stVoiceBoardNoticeCmd cmd;
    if (!in.Read(cmd))
        return in.Reject("13/117 voice board notice");
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    // As with the board text, the notice goes to the window only for my own room; a record that is
    // too short was rejected before this point.
    if (IsMyRoom(cmd.wSubChannelID) && pWnd)
        pWnd->RecvChannelVoiceBoardNotify(cmd.dwActorID, FieldText(cmd.szActorName).c_str(), cmd.byState);
    return true;
}

// The notice is a chat text: its pictures are shown as names, never fetched.
bool CAppCommandParser_Voice::OnRecvSystemNotice(WPARAM wParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CRecordReader in = AppEventRecordReader(wParam);
    stSystemNoticeCmd cmd;
    // Notices of a kind other than 3, short records and a missing window all end quietly with
    // true; this handler never rejects.
    if (!in.Read(cmd) || cmd.byKind != kNoticeKindLine || !pWnd)
        return true;
    std::string text;
    in.ReadZText(text, kNoticeTextBytes);
    // The window takes one string: font header first, then the label, then the text. The header
    // must stay in front and keep its spacing, since it describes the font of what follows.
    pWnd->ShowSystemNotice(kNoticeHeader + std::wstring(L"系统公告：") + appAnsiToWide(text));
    return true;
}

bool CAppCommandParser_Voice::OnRecvReceptionSet(const stReceptionCmd& cmd, LPARAM lParam)
{
    // L is the id of the former reception sub-channel, cut to 16 bits, so that the tips can name
    // both the old and the new one.
    return ShowReceptionTips(cmd, static_cast<uint16_t>(lParam), true);
}

bool CAppCommandParser_Voice::OnRecvReceptionCancelled(const stReceptionCmd& cmd)
{
    // A cancellation has no former sub-channel to report, hence the 0; the false flag tells the
    // two events apart.
    return ShowReceptionTips(cmd, 0, false);
}

bool CAppCommandParser_Voice::ShowReceptionTips(const stReceptionCmd& cmd, uint16_t wFormer, bool bSet)
{
    if (m_pWindows->IsChannelWindowUsable())
        m_pWindows->ShowReceptionChannelTips(cmd.dwActorID, cmd.wSubChannelID, wFormer, bSet);
    return true;
}

// Results count from 1 and the table from 0: result 5 picks entry 4, the text about 3000 points.
// Result 0 and anything above 6 show no box. New texts must go in at the place of their result
// code.
void CAppCommandParser_Voice::ShowIconRefusal(uint8_t byResult)
{
    static const wchar_t* const kTexts[] = {
        L"对不起，您没有权限修改该频道的公会图标！",
        L"对不起，官方频道的公会图标不允许修改！",
        L"对不起，您的自定义图标已满，请删除个别自定义图标后重试！",
        L"修改频道公会图标失败，找不到频道！",
        L"频道积分不足3000，不能上传自定义图标！",
        L"未知错误！",
    };
    if (byResult >= 1 && byResult <= sizeof(kTexts) / sizeof(kTexts[0]))
        m_pWindows->ShowBox(kTexts[byResult - 1], kIconFailure);
}

bool CAppCommandParser_Voice::OnReturnSetChannelIcon(const stChannelIconSettingCmd& cmd)
{
    if (cmd.byResult == protocol::ICON_RESULT_SET) {
        const bool bCustom = cmd.byIconKind == protocol::CHANNEL_ICON_CUSTOM;
        // An icon that isn't custom has no file name, so an empty string is passed instead.
        m_pWindows->ChannelIconChanged(cmd.qwChannelID, bCustom ? FieldText(cmd.szIconName) : std::string());
        return true;
    }
    // Only the first four refusals are shown here; the last two texts of the table are reached
    // from OnReturnUploadCustomIcon. Higher results pass without a box.
    if (cmd.byResult <= 4)
        ShowIconRefusal(cmd.byResult);
    return true;
}

bool CAppCommandParser_Voice::OnReturnUploadCustomIcon(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stCustomIconResultCmd cmd;
    if (!in.Read(cmd))
        return true;
    // Every result but 0 is a refusal here. The name after the record is read only on success.
    if (cmd.byResult != 0) {
        ShowIconRefusal(cmd.byResult);
        return true;
    }
    if (!CMainCharacter::GetSingleton())
        return false;
    const std::string name = IconName(in);
    // The uploaded picture is converted before anyone hears of it, so the windows told below find
    // a finished icon. If the conversion fails, neither the list entry nor the success box
    // appears.
    if (!CChannelIconFiles(m_pWindows->ChannelIconFolder()).ConvertUploaded(name))
        return false;
    m_pWindows->CustomIconAdded(cmd.qwChannelID, name);
    m_pWindows->ShowBox(L"上传公会自定义图标成功，您现在可以把它设置为公会图标了！", kIconSuccess);
    return true;
}

bool CAppCommandParser_Voice::OnRecvCustomIconData(WPARAM wParam)
{
    const auto* pRec = reinterpret_cast<const stAppEventRecord*>(wParam);
    stChannelIconData data;
    // The data has a variable layout, so the raw bytes of the record go to a parser of their own
    // instead of the record reader.
    if (!ReadChannelIconData(pRec->pData, pRec->nLen, data))
        return false;
    // A failed download or an empty picture is no error of this handler: there is nothing to
    // store, so it ends with true.
    if (data.byResult != 0 || data.nLength == 0 || !CMainCharacter::GetSingleton())
        return true;
    // Stored first, announced after: the two calls below run only once the file is in place. A
    // failed save is shown to the user, a refused picture is dropped without a box, and both
    // answer false.
    switch (CChannelIconFiles(m_pWindows->ChannelIconFolder()).StoreDownloaded(data)) {
    case CChannelIconFiles::SAVE_FAILED:
        m_pWindows->ShowBox(L"保存文件失败！", kIconFailure);
        return false;
    case CChannelIconFiles::REFUSED:
        return false;
    case CChannelIconFiles::STORED:
        break;
    }
    m_pWindows->ChannelIconChanged(data.qwChannelID, data.fileName);
    m_pWindows->CustomIconDownloaded(data.qwChannelID, data.fileName);
    return true;
}

bool CAppCommandParser_Voice::OnRecvCustomIconList(const stChannelIDCmd& head, const stAppEventRecord& record)
{
    // The record goes on whole; the head is used only to tell which channel the list belongs to.
    m_pWindows->CustomIconList(head.qwChannelID, record.pData, record.nLen);
    return true;
}

bool CAppCommandParser_Voice::OnReturnDeleteCustomIcon(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stCustomIconResultCmd cmd;
    if (!in.Read(cmd))
        return true;
    switch (cmd.byResult) {
    case 0: {
        const std::string name = IconName(in);
        // The name comes from the record, so it is checked before an icon is removed under it. The
        // success box follows either way, since the deletion itself has been confirmed.
        if (CChannelIconFiles::IsIconName(name))
            m_pWindows->CustomIconRemoved(cmd.qwChannelID, name);
        m_pWindows->ShowBox(L"删除频道自定义图标成功。", kIconSuccess);
        break;
    }
    case 1:
        m_pWindows->ShowBox(L"删除频道自定义图标失败！", kIconFailure);
        break;
    default:
        break;
    }
    return true;
}

bool CAppCommandParser_Voice::OnRecvGameChannelCreated(const stGameChannelCreatedCmd& cmd)
{
    if (cmd.byKind != kGameChannelKind)
        return true;
    const uint64_t qwChannelID = cmd.qwChannelID;
    // The constructor takes the 64-bit id in two halves, low one first: 0x0000000200000005 is
    // passed as 5 and 2.
    VoiceChannelInfo info(static_cast<uint32_t>(qwChannelID), static_cast<uint32_t>(qwChannelID >> 32), FieldText(cmd.szName).c_str());
    CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    // The panel gets the cache's entry, not the local info, which ends with this call. Without a
    // cache or an entry no item is added.
    const VoiceChannelInfo* pEntry = pCache ? pCache->AddChannelInfo(info, kCacheListMine, false) : nullptr;
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    if (pEntry && pPanel)
        pPanel->AddChannelItem(*pEntry, kGroupMine, false);
    return true;
}

bool CAppCommandParser_Voice::OnReturnInviteToChannel(const stInvitationCmd& cmd)
{
    const uint32_t dwInviter = cmd.dwInviterID;
    switch (cmd.byResult) {
    // Result 0 is the only one that goes on below the switch; each failure shows its box and
    // returns, and unknown results return silently.
    case 0:
        break;
    case 1: m_pWindows->ShowBox(L"邀请用户进入自己所在频道失败。", kIconFailure); return true;
    case 2: m_pWindows->ShowBox(L"您已向该用户发送邀请消息，请稍后再试。", kIconFailure); return true;
    case 3: m_pWindows->ShowBox(L"您邀请的用户已在该频道。", kIconFailure); return true;
    case 4: m_pWindows->ShowBox(L"您邀请的用户不是您的好友，不能邀请进入您所在频道。", kIconFailure); return true;
    case 5: m_pWindows->ShowBox(L"您邀请的用户不在该群，不能邀请进入您所在频道。", kIconFailure); return true;
    default: return true;
    }
    if (dwInviter == MyID()) {
        m_pWindows->ShowBox(L"您的邀请消息已发送。", kIconSuccess);
        return true;
    }
    CSystemMessageManager::SystemMessage msg;
    msg.type = kInvitationMessage;
    msg.sourceId = dwInviter;
    // The whole command is kept in the message, so the channel's id is still at hand when the user
    // answers the invitation later.
    msg.SetData(sizeof(cmd), &cmd);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // An inviter missing from the relations gives no text, but the message is added all the same,
    // with its source id and data.
    if (const CIMUser* pInviter = pRelations ? pRelations->GetUser(dwInviter) : nullptr)
        msg.text = InvitationText(*pInviter, dwInviter, cmd.byRelation, FieldText(cmd.szChannelName), cmd.qwChannelID);
    msg.localTime = MessageLocalDate(im_context::ServerTime());
    m_pWindows->AddSystemMessage(msg);
    return true;
}

bool CAppCommandParser_Voice::OnRecvGuildList(const stGuildListCmd& cmd, const stAppEventRecord& record)
{
    // More than one open page can show the same user, so each of them gets the complete record.
    for (IChannelUnionPage* pPage : m_pWindows->GuildPages(cmd.dwUserID))
        pPage->OnRecvUnionList(record.pData, record.nLen);
    return true;
}

bool CAppCommandParser_Voice::OnRecvMemberGuildInfo(const stMemberChannelCmd& cmd, LPARAM lParam)
{
    // Without a channel id there is no guild to show, and L 0 also ends the handler here.
    if (cmd.qwChannelID == 0 || !lParam)
        return true;
    // The name arrives in the OEM code page and must be converted with it, or Chinese names could
    // come out garbled.
    m_pWindows->ShowMemberGuild(cmd.dwUserID, cmd.qwChannelID, appAnsiToWide(FieldText(cmd.szChannelName), CP_OEMCP), cmd.dwValue);
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelExtraInfo(const stChannelExtraInfoCmd& cmd)
{
    m_pWindows->ShowChannelExtraInfo(cmd.qwChannelID, cmd.byType, cmd.byLine, cmd.dwMainGame, cmd.dwRank);
    return true;
}
