// The voice category's handlers of managers' actions on members: roles
// given and taken, kicks and locks, bans and speaking states.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

namespace {
// The size of the reason field with its terminator; OnNotifyMemberKickedToParent passes one less
// as the limit of the text.
const size_t kKickReasonBytes = 41;

using channel_context::ChannelModel;
using im_context::MyID;

// Returns a copy, so the name outlives the model's record. Callers pass id 0 for the channel as a
// whole. An unknown id gives an empty name.
std::wstring RoomName(const CVoiceChannel& model, uint16_t wID)
{
    const SubChannel* pRecord = model.FindSubChannel(wID);
    return pRecord ? appFieldToWide(pRecord->szName, SubChannel::kNameBytes, CP_OEMCP)
                   : std::wstring();
}

std::wstring ActorName(const CVoiceChannel& model, uint32_t dwActor)
{
    const ChannelMember* pActor = model.FindMember(dwActor);
    // The nickname may fill its field without a terminator, so its length is limited by strnlen.
    const std::string nick = pActor ? std::string(pActor->szNickName, strnlen(pActor->szNickName, ChannelMember::kNickBytes)) : std::string();
    // Someone who has left or has no nickname is named by id: user 10023 becomes 【10023】.
    return nick.empty() ? L"【" + std::to_wstring(dwActor) + L"】" : L"【" + appAnsiToWide(nick, CP_OEMCP) + L"】";
}
} // namespace

bool CAppCommandParser_Voice::OnSetChannelMemberPowerNotify(const stPowerGivenCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    // Powers given in another channel don't concern this window; the event ends with true.
    if (cmd.qwChannelID != pModel->GetChannelID() || !pWnd)
        return true;
    const ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (!WY_CHECK(pMember, "pMemberItem"))
        return true;
    stChannelMaster master;
    master.dwUserID = cmd.dwUserID;
    memcpy(master.szNickName, pMember->szNickName, sizeof(master.szNickName) - 1);
    master.byPower = cmd.byPower;
    pWnd->NotifySetMemberPower(cmd.dwActorID, master, cmd.byResult);
    // The window hears of every result and can report refusals, but the settings change only when
    // the power was really given.
    if (cmd.byResult == protocol::POWER_RESULT_DONE)
        m_pWindows->SettingsRoleChanged(cmd.dwUserID, true);
    return true;
}

bool CAppCommandParser_Voice::OnReturnDelChannelMemberPower(const stPowerRemovedCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    if (cmd.qwChannelID != pModel->GetChannelID() || !pWnd)
        return true;
    pWnd->ReturnDelMemberPower(cmd.dwActorID, cmd.dwUserID, cmd.byResult, cmd.wSubChannelID);
    // Sub-channel 0 means a role in the whole channel, which the settings list; any other id takes
    // away the manager of that one sub-channel. Both need the result to be done.
    if (cmd.byResult == protocol::POWER_RESULT_DONE && cmd.wSubChannelID == 0)
        m_pWindows->SettingsRoleChanged(cmd.dwUserID, false);
    else if (cmd.byResult == protocol::POWER_RESULT_DONE)
        m_pWindows->SubChannelManagerRemoved(cmd.dwUserID, cmd.wSubChannelID);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (cmd.dwUserID != MyID() || !pMe || pMe->byPower != POWER_MEMBER)
        return true;
    const SubChannel* pMine = pModel->FindSubChannel(pMe->wSubChannelID);
    if (pMine && pMine->byMicMode == SubChannel::MIC_MANAGERS)
        pWnd->StopPlayMusic();
    return true;
}

// Raised before (L 0) and after (L 1) the model changes.
bool CAppCommandParser_Voice::OnNotifyMemberKicked(const stMemberKickedCmd& cmd, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return true;
    const uint16_t wSub = cmd.wKind;
    const bool bMe = cmd.dwUserID == MyID();
    if (lParam == 0) {
        if (wSub == 0 && bMe && pWnd) {
            // Both names are copied before ExitVoiceChannel, so the notice doesn't depend on what
            // the model holds after the exit.
            const std::wstring channel = RoomName(*pModel, 0), actor = ActorName(*pModel, cmd.dwActorID);
            pWnd->ExitVoiceChannel(false);
            m_pWindows->ShowKickedNotice(cmd.dwActorID, channel, actor, 0);
        }
        return true;
    }
    const SubChannel* pRoom = wSub != 0 && bMe ? pModel->FindSubChannel(wSub) : nullptr;
    if (pRoom && pWnd) {
        const uint16_t wParent = pRoom->wParentID;
        if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
            pTree->RequestUpdateChannelInfor(wParent);
        pWnd->ResetPlayMusic();
        if (const SubChannel* pParent = pModel->FindSubChannel(wParent))
            pWnd->SetTicketLinks(pParent->byTicketSwitch == 0);
    }
    // Reached in the second pass for every kick, mine or another's. No reason and no ban time come
    // with this event, hence the empty string and the 0.
    if (pWnd)
        pWnd->MemberBeKicked(cmd.dwActorID, cmd.dwUserID, wSub, std::string(), 0);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyMemberKickedToParent(WPARAM wParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    stKickedToParentCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    // The record is read before its channel id is compared, and the reader then stands at the
    // reason text. Any failure here ends with true.
    if (!pModel || !in.Read(cmd) || cmd.qwChannelID != pModel->GetChannelID())
        return true;
    std::string reason;
    in.ReadZText(reason, kKickReasonBytes - 1);
    const ChannelMember* pMe = pModel->GetMyMember();
    // The record isn't asked for the room: it is the one the model has me in now, and its parent
    // is where the tree and the links are taken from.
    const SubChannel* pMine = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr;
    if (cmd.dwUserID == MyID() && pMine && pWnd) {
        if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
            pTree->RequestUpdateChannelInfor(pMine->wParentID);
        pWnd->ResetPlayMusic();
        if (const SubChannel* pParent = pModel->FindSubChannel(pMine->wParentID))
            pWnd->SetTicketLinks(pParent->byTicketSwitch == 0);
    }
    // Reported for others as well as for me, always with my current sub-channel and with the
    // reason from the record.
    if (pMe && pWnd)
        pWnd->MemberBeKicked(cmd.dwActorID, cmd.dwUserID, pMe->wSubChannelID, reason, 0);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyKickedOut(const stKickedOutCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel || !pWnd)
        return true;
    // Someone else's removal only makes the window report it, with the length of the ban; the exit
    // below is for me alone.
    if (cmd.dwUserID != MyID()) {
        pWnd->MemberBeKicked(cmd.dwActorID, cmd.dwUserID, 0, std::string(), cmd.dwBanSeconds);
        return true;
    }
    // Taken before the exit for the same reason as in OnNotifyMemberKicked: afterwards the model
    // may no longer answer.
    const std::wstring channel = RoomName(*pModel, cmd.wSubChannelID), actor = ActorName(*pModel, cmd.dwActorID);
    pWnd->ExitVoiceChannel(false);
    m_pWindows->ShowKickedNotice(cmd.dwActorID, channel, actor, cmd.dwBanSeconds);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyMemberLocked(const stMemberRemovedCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel || cmd.qwChannelID != pModel->GetChannelID() || !pWnd)
        return true;
    if (cmd.dwUserID != MyID()) {
        // The powers are taken in the model before the window is told, so what it draws no longer
        // shows the locked user with a role.
        pModel->RevokeAllPowers(cmd.dwUserID);
        pWnd->MemberBeKicked(cmd.dwActorID, cmd.dwUserID, 0, std::string(), 0);
        return true;
    }
    const std::wstring channel = RoomName(*pModel, 0), actor = ActorName(*pModel, cmd.dwActorID);
    pWnd->ExitVoiceChannel(false);
    m_pWindows->ShowKickedNotice(cmd.dwActorID, channel, actor, 0);
    return true;
}

// The handler, not the parser, stores the new state: the line compares it
// with the old one first.
bool CAppCommandParser_Voice::OnNotifySetChannelMemberState(const stMemberStateCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    uint32_t dwActor = 0;
    // The actor's id lies in bytes 2 to 5 of the reserved field. It is copied with memcpy because
    // that place need not be aligned for a 32-bit read.
    memcpy(&dwActor, cmd.reserved + 2, sizeof(dwActor));
    ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (!pMember)
        return true;
    const ChannelMember* pMe = pModel->GetMyMember();
    // Only changes in my own room are reported. The last argument is still the old state, so this
    // call must stay above the assignment.
    if (pMe && pMe->wSubChannelID == pMember->wSubChannelID && pWnd)
        pWnd->OnMemberStateChange(pMember, dwActor, cmd.byState, pMember->byState);
    pMember->byState = cmd.byState;
    if (pWnd && cmd.dwUserID == MyID() && (cmd.byState == MEMBER_STATE_SILENCED || cmd.byState == MEMBER_STATE_VOICE_FORBIDDEN))
        pWnd->StopPlayMusic();
    // The item is updated after the assignment, so the tree draws the new state, and it is done
    // for members of any sub-channel.
    if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
        pTree->UpdateMemberItem(*pMember, false);
    return true;
}

bool CAppCommandParser_Voice::OnRecvMemberSpeakState(LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    const auto* pMember = reinterpret_cast<const ChannelMember*>(lParam);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (pMember && pTree)
        pTree->UpdateMemberItem(*pMember, false);
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Only a member who speaks now, and in my room, enters the list of latest speakers. The tree
    // item above is updated for both starting and stopping.
    if (pWnd && pMember && pMe && pMember->bySpeaking == 1 && pMember->wSubChannelID == pMe->wSubChannelID)
        pWnd->AddLatestSpeaker(*pMember);
    return true;
}

bool CAppCommandParser_Voice::OnRecvMemberStateList(LPARAM lParam)
{
    if (!ChannelModel())
        return false;
    // L points to a list of member pointers owned by the sender; it is only read during this call.
    const auto* pMembers = reinterpret_cast<const std::vector<ChannelMember*>*>(lParam);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pMembers || !pTree)
        return true;
    for (const ChannelMember* pMember : *pMembers)
        if (pMember)
            pTree->UpdateMemberItem(*pMember, false);
    return true;
}

bool CAppCommandParser_Voice::OnRecvExitResidentGuild(const stMemberChannelEndedCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (cmd.byFlag == 0)
        return true;
    for (IChannelUnionPage* pPage : m_pWindows->GuildPages(cmd.dwUserID))
        pPage->OnExitGuild(cmd.qwChannelID);
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    if (cmd.qwChannelID != pModel->GetChannelID() || !pWnd)
        return true;
    pWnd->ReturnExitResidentGuild(cmd.dwUserID);
    const ChannelMember* pMe = pModel->GetMyMember();
    // The same rule as in OnReturnDelChannelMemberPower: if leaving the guild made me a plain
    // member and my room lets only managers speak, my music stops.
    if (cmd.dwUserID != MyID() || !pMe || pMe->byPower != POWER_MEMBER)
        return true;
    const SubChannel* pMine = pModel->FindSubChannel(pMe->wSubChannelID);
    if (pMine && pMine->byMicMode == SubChannel::MIC_MANAGERS)
        pWnd->StopPlayMusic();
    return true;
}

bool CAppCommandParser_Voice::OnRecvMemberInfoChange(LPARAM lParam)
{
    const auto* pMember = reinterpret_cast<const ChannelMember*>(lParam);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    // Only the id is handed over, so the tree doesn't keep the pointer that came with the event.
    if (pMember && pTree)
        pTree->UpdataMemberBaseInfor(pMember->dwUserID);
    return true;
}
