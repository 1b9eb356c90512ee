// The voice category's handlers of what reaches the user as text and
// pictures outside the chat: board texts, the system notice, reception
// sub-channels, channel icons, invitations and the guild of a member.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Managers/ChannelUnionPage.h"
#include "IM/VoiceChannel/Bus/ChannelIconFiles.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/RecordReader.h"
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
const uint8_t kCustomIconKind = 1;
const uint32_t kCacheListMine = 2;
const int kGroupMine = 2;
const uint16_t kInvitationMessage = 202;
const size_t kInvitationBytes = 69;
const size_t kIconNameField = 65;
const size_t kBoardTextBytes = 1024;
const size_t kVoiceBoardTextBytes = 33;
const size_t kNoticeTextBytes = 1024;
const size_t kChannelNameBytes = 41;
const size_t kGuildNameBytes = 41;
// The font header of the system notice line: 宋体 9 point, dark magenta.
const wchar_t kNoticeHeader[] = L"                              宋体 180 8388736134 34         0-134217665";

template <class T>
T FieldAt(WPARAM wParam, size_t nOffset)
{
    CRecordReader in = AppEventRecordReader(wParam);
    T value{};
    if (in.Seek(nOffset))
        in.Read(value);
    return value;
}

// A text field of nField bytes at the offset, ended by its first NUL.
std::string FieldText(WPARAM wParam, size_t nOffset, size_t nField)
{
    CRecordReader in = AppEventRecordReader(wParam);
    std::string text;
    if (in.Seek(nOffset))
        in.ReadZText(text, nField);
    return text;
}

size_t RecordLength(WPARAM wParam)
{
    const auto* pRec = reinterpret_cast<const stAppEventRecord*>(wParam);
    return pRec ? pRec->nLen : 0;
}

// The event counts only for the sub-channel I sit in.
bool IsMyRoom(uint16_t wRoom)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    return pMe && pMe->wSubChannelID == wRoom;
}

uint32_t MyID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_id : 0;
}

std::string Ansi(const wchar_t* pszText)
{
    return appWideToAnsi(pszText);
}

// "您的好友 name(id)邀请您加入自己当前所在频道 channel(id)。", or the flock's form.
std::string InvitationText(const CIMUser& inviter, uint32_t dwInviter, uint8_t byRelation, const std::string& channelName,
                           uint64_t qwChannelID)
{
    return Ansi(byRelation == kInviterFriend ? L"您的好友 " : L"您的群友 ") + inviter.GetShowAccount() + "(" +
           std::to_string(dwInviter) + ")" + Ansi(L"邀请您加入自己当前所在频道 ") + channelName + "(" +
           std::to_string(qwChannelID) + ")" + Ansi(L"。");
}
} // namespace

bool CAppCommandParser_Voice::OnRecvBoardText(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    uint16_t wRoom = 0, wLength = 0;
    uint32_t dwActor = 0;
    std::string text;
    if (!in.Seek(14) || !in.Read(wRoom) || !in.Read(dwActor) || !in.Read(wLength) || !in.ReadText(text, wLength, kBoardTextBytes))
        return in.Reject("13/114 board text");
    if (IsMyRoom(wRoom) && m_pWindows->IsChannelWindowUsable())
        m_pWindows->RecvChannelBoardTextMsg(dwActor, text);
    return true;
}

bool CAppCommandParser_Voice::OnRecvVoiceBoardNotify(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    uint32_t dwValue = 0;
    std::string text;
    uint8_t byKind = 0;
    uint16_t wRoom = 0;
    if (!in.Seek(14) || !in.Read(dwValue) || !in.ReadText(text, kVoiceBoardTextBytes, kVoiceBoardTextBytes) || !in.Read(byKind) ||
        !in.Read(wRoom))
        return in.Reject("13/117 voice board notice");
    if (IsMyRoom(wRoom) && m_pWindows->IsChannelWindowUsable())
        m_pWindows->RecvChannelVoiceBoardNotify(dwValue, text, byKind);
    return true;
}

// The notice is a chat text: its pictures are shown as names, never fetched.
bool CAppCommandParser_Voice::OnRecvSystemNotice(WPARAM wParam)
{
    if (FieldAt<uint8_t>(wParam, 6) != kNoticeKindLine || !m_pWindows->IsChannelWindowUsable())
        return true;
    const std::string text = FieldText(wParam, 9, kNoticeTextBytes);
    m_pWindows->ShowSystemNotice(kNoticeHeader + std::wstring(L"系统公告：") + appAnsiToWide(text));
    return true;
}

bool CAppCommandParser_Voice::OnRecvReception(WPARAM wParam, LPARAM lParam, bool bSet)
{
    if (m_pWindows->IsChannelWindowUsable())
        m_pWindows->ShowReceptionChannelTips(FieldAt<uint32_t>(wParam, 14), FieldAt<uint16_t>(wParam, 18),
                                             static_cast<uint16_t>(lParam), bSet);
    return true;
}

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

bool CAppCommandParser_Voice::OnReturnSetChannelIcon(WPARAM wParam)
{
    const uint8_t byResult = FieldAt<uint8_t>(wParam, 14);
    if (byResult == 0) {
        const bool bCustom = FieldAt<uint8_t>(wParam, 15) == kCustomIconKind;
        m_pWindows->ChannelIconChanged(FieldAt<uint64_t>(wParam, 6), bCustom ? FieldText(wParam, 18, kIconNameField) : std::string());
        return true;
    }
    if (byResult <= 4)
        ShowIconRefusal(byResult);
    return true;
}

bool CAppCommandParser_Voice::OnReturnUploadCustomIcon(WPARAM wParam)
{
    const uint8_t byResult = FieldAt<uint8_t>(wParam, 14);
    if (byResult != 0) {
        ShowIconRefusal(byResult);
        return true;
    }
    if (!CMainCharacter::GetSingleton())
        return false;
    const std::string name = FieldText(wParam, 15, kIconNameField);
    if (!CChannelIconFiles(m_pWindows->ChannelIconFolder()).ConvertUploaded(name))
        return false;
    m_pWindows->CustomIconAdded(FieldAt<uint64_t>(wParam, 6), name);
    m_pWindows->ShowBox(L"上传公会自定义图标成功，您现在可以把它设置为公会图标了！", kIconSuccess);
    return true;
}

bool CAppCommandParser_Voice::OnRecvCustomIconData(WPARAM wParam)
{
    const auto* pRec = reinterpret_cast<const stAppEventRecord*>(wParam);
    stChannelIconData data;
    if (!ReadChannelIconData(pRec->pData, pRec->nLen, data))
        return false;
    if (data.byResult != 0 || data.nLength == 0 || !CMainCharacter::GetSingleton())
        return true;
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

bool CAppCommandParser_Voice::OnRecvCustomIconList(WPARAM wParam)
{
    const auto* pRec = reinterpret_cast<const stAppEventRecord*>(wParam);
    if (pRec)
        m_pWindows->CustomIconList(FieldAt<uint64_t>(wParam, 6), pRec->pData, pRec->nLen);
    return true;
}

bool CAppCommandParser_Voice::OnReturnDeleteCustomIcon(WPARAM wParam)
{
    switch (FieldAt<uint8_t>(wParam, 14)) {
    case 0: {
        const std::string name = FieldText(wParam, 15, kIconNameField);
        if (CChannelIconFiles::IsIconName(name))
            m_pWindows->CustomIconRemoved(FieldAt<uint64_t>(wParam, 6), name);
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

bool CAppCommandParser_Voice::OnRecvGameChannelCreated(WPARAM wParam)
{
    if (FieldAt<uint8_t>(wParam, 63) != kGameChannelKind)
        return true;
    const uint64_t qwChannelID = FieldAt<uint64_t>(wParam, 6);
    VoiceChannelInfo info(static_cast<uint32_t>(qwChannelID), static_cast<uint32_t>(qwChannelID >> 32),
                          FieldText(wParam, 18, kChannelNameBytes).c_str());
    CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    const VoiceChannelInfo* pEntry = pCache ? pCache->AddChannelInfo(info, kCacheListMine, false) : nullptr;
    if (pEntry && m_pWindows->IsPanelUsable() && m_pWindows->IsVoiceTreeUsable())
        m_pWindows->AddChannelItem(*pEntry, kGroupMine, false);
    return true;
}

bool CAppCommandParser_Voice::OnReturnInviteToChannel(WPARAM wParam)
{
    if (RecordLength(wParam) < kInvitationBytes)
        return AppEventRecordReader(wParam).Reject("13/223 invitation");
    const uint32_t dwInviter = FieldAt<uint32_t>(wParam, 14);
    switch (FieldAt<uint8_t>(wParam, 63)) {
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
    msg.SetData(kInvitationBytes, reinterpret_cast<const stAppEventRecord*>(wParam)->pData);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (const CIMUser* pInviter = pRelations ? pRelations->GetUser(dwInviter) : nullptr)
        msg.text = InvitationText(*pInviter, dwInviter, FieldAt<uint8_t>(wParam, 64), FieldText(wParam, 22, kChannelNameBytes),
                                  FieldAt<uint64_t>(wParam, 6));
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    msg.localTime = MessageLocalDate(pTime ? pTime->GetServerTime() : 0);
    m_pWindows->AddSystemMessage(msg);
    return true;
}

bool CAppCommandParser_Voice::OnRecvGuildList(WPARAM wParam)
{
    const auto* pRec = reinterpret_cast<const stAppEventRecord*>(wParam);
    if (!pRec)
        return true;
    for (IChannelUnionPage* pPage : m_pWindows->GuildPages(FieldAt<uint32_t>(wParam, 14)))
        pPage->OnRecvUnionList(pRec->pData, pRec->nLen);
    return true;
}

bool CAppCommandParser_Voice::OnRecvMemberGuildInfo(WPARAM wParam, LPARAM lParam)
{
    const uint64_t qwGuild = FieldAt<uint64_t>(wParam, 10);
    if (qwGuild == 0 || !lParam)
        return true;
    m_pWindows->ShowMemberGuild(FieldAt<uint32_t>(wParam, 6), qwGuild, appAnsiToWide(FieldText(wParam, 18, kGuildNameBytes), CP_OEMCP),
                                FieldAt<uint32_t>(wParam, 59));
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelExtraInfo(WPARAM wParam)
{
    m_pWindows->ShowChannelExtraInfo(FieldAt<uint64_t>(wParam, 6), FieldAt<uint8_t>(wParam, 14), FieldAt<uint8_t>(wParam, 15),
                                     FieldAt<uint32_t>(wParam, 20), FieldAt<uint32_t>(wParam, 16));
    return true;
}
