/*
 * Routes four categories of command-bus events to the windows of a voice channel. Each parser's
 * Parse takes a sub-id: two answer it themselves, the other two look it up in a static row table
 * through DispatchAppEvent, which leads to a handler or a small lambda. The handlers read the
 * shared channel model or the logged-in character, compare ids where the event names a channel,
 * and then call a window. A missing model, window or dialog ends a handler quietly. The dice start
 * and end handler also writes to the model and sends an acknowledgement.
 */
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"

#include "IM/Managers/ChannelUnionPage.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Admin/ExportChannelInfoDlg.h"
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"
#include "IM/VoiceChannel/Personal/GuildMgrDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "Voice/VoiceChannel.h"

#include <cstring>
#include <string>

namespace {
// Compared with byState; any other value is handled as an end.
const uint8_t kDiceStarted = 1;
const uint8_t kDiceInviteFlag = 0x01;
} // namespace

// Another sub-id gives false. A null record under the known sub-id still gives true, so the event
// counts as recognised although the page receives nothing.
bool CAppCommandParser_VoicePower::Parse(unsigned nSubId, WPARAM wParam, LPARAM)
{
    if (nSubId != VOICEPOWEREVT_VIP_LIST)
        return false;
    if (const stAppEventRecord* pRecord = reinterpret_cast<const stAppEventRecord*>(wParam))
        m_pWindows->MemberListReturn(pRecord->pData, pRecord->nLen);
    return true;
}

// The default windows are a member of the parser, and m_pWindows may hold that member's address,
// so a plain copy of the parser would carry a pointer into the first object. m_pNet may stay null,
// because the connection is looked up at the moment of sending.
CAppCommandParser_VoiceNormal::CAppCommandParser_VoiceNormal(IWYNetworkIO* pNet, IRollDiceWindows* pDice, CVoiceEventWindows* pWindows)
    : m_pNet(pNet), m_dice(pDice ? *pDice : ClientRollDiceWindows()), m_pWindows(pWindows ? pWindows : &m_defaultWindows)
{
}

typedef CAppCommandParser_VoiceNormal VoiceNormal;

// CallAppEventRow rows hand a typed command to the handler. The mic queue row uses a lambda
// instead, because its sub-channel arrives in lParam. The last two rows only return true, so those
// events are recognised and have no effect.
const stAppEventRow<CAppCommandParser_VoiceNormal> CAppCommandParser_VoiceNormal::s_rows[] = {
    {VOICENORMALEVT_DICE_ACTIVITY, &CallAppEventRow<&VoiceNormal::OnDiceActivity>},
    {VOICENORMALEVT_DICE_LAUNCHED, &CallAppEventRow<&VoiceNormal::OnDiceLaunchChecked>},
    {VOICENORMALEVT_MIC_QUEUE_TIMED,
     [](VoiceNormal& p, WPARAM, LPARAM l) { return p.OnTimedMicQueue(reinterpret_cast<const SubChannel*>(l)); }},
    {VOICENORMALEVT_DICE_ROLL, &CallAppEventRow<&VoiceNormal::OnDiceRoll>},
    {VOICENORMALEVT_RESIDENT_GUILD, &CallAppEventRow<&VoiceNormal::OnChannelNickName>},
    {VOICENORMALEVT_RECENT_CHANGED, [](VoiceNormal&, WPARAM, LPARAM) { return true; }},
    {VOICENORMALEVT_DICE_ENABLED, [](VoiceNormal&, WPARAM, LPARAM) { return true; }},
};

bool CAppCommandParser_VoiceNormal::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam, false);
}

// The pane lists the queue and counts down what is left of the head's turn
// from now, as every other pane of the room does.
bool CAppCommandParser_VoiceNormal::OnTimedMicQueue(const SubChannel* pRoom)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return false;
    // A missing model gives false above, while a missing room or unusable window gives true: the
    // event was understood, there is just nothing to draw.
    if (!pRoom || !m_pWindows->IsChannelWindowUsable())
        return true;
    if (pMic) {
        pMic->CheckGrabMicState();
        pMic->UpdateMicListState();
        // The model's turn length wins when it is not zero, otherwise the room's own mic time is
        // used. With 0 in the model and 180 in the room the text gets 180; with 120 in the model
        // it gets 120.
        pMic->UpdateMicTimeText(pModel->m_dwMicTurnLength ? pModel->m_dwMicTurnLength : pRoom->dwMicTime);
    }
    // The timer restarts after the list and the time text are up to date, and it is left alone
    // when the room's controlled-mic value is 1.
    if (pMic && pRoom->byControlledMic != 1)
        pMic->RestartMicTimer();
    return true;
}

// The answer to a guild tab's 28/1: the user's channel nickname for the
// box above his guild list.
void CAppCommandParser_VoiceNormal::OnChannelNickName(const stGuildCardCmd& card)
{
    // The last byte of the field is never read, so a text that fills the field without a
    // terminator is cut one byte short and the read stays inside the command.
    const std::string nick(card.szText, strnlen(card.szText, sizeof(card.szText) - 1));
    if (IChannelUnionPage* pPage = m_pWindows->NickNamePage(card.dwUserID))
        pPage->SetNickName(nick.c_str());
}

void CAppCommandParser_VoiceNormal::OnDiceRoll(const stDiceRollCmd& roll)
{
    if (roll.byShown != 1)
        return;
    if (IChannelWindowEvents* pWnd = UsableChannelWindowEvents())
        pWnd->RecvChannelChatBarRollDiceMsg(roll.wSubChannelID, roll.dwPoints, roll.dwMin, roll.dwMax, roll.dwSenderID, roll.byWhisper,
                                            roll.dwReceiverID);
}

// A start is acknowledged whatever it asks of me; the sub-channel I sit in
// keeps the activity when its members are invited, and forgets its dice
// when the activity ends.
void CAppCommandParser_VoiceNormal::OnDiceActivity(const stDiceActivityNoticeCmd& notice)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return;
    const ChannelMember* pMe = pModel->GetMyMember();
    SubChannel* pMine = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr;
    if (notice.byState != kDiceStarted) {
        if (pMine) {
            pMine->diceRunning = 0;
            pMine->diceInitiatorId = 0;
            pMine->diceActivityId = 0;
        }
        m_dice.CloseInvitation();
        m_dice.UpdateJoinLink();
        return;
    }
    if (!pMe)
        return;
    // The acknowledgement goes out before the invitation conditions are looked at, so it is sent
    // for a start in another sub-channel or without the invite flag too.
    stDiceAckCmd ack;
    ack.dwActivityID = notice.dwActivityID;
    ack.dwUserID = pMe->dwUserID;
    // The connection given to the constructor comes first, then the main one. With neither, the
    // acknowledgement is skipped and the rest still runs.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&ack, sizeof(ack));
    // The flag is tested as a bit: flags of 0x03 pass, 0x02 do not. Channel and sub-channel must
    // both match, since sub-channel ids are looked up within one channel.
    if ((notice.byFlags & kDiceInviteFlag) && pMine && notice.qwChannelID == pModel->GetChannelID() &&
        notice.dwSubChannelID == pMe->wSubChannelID) {
        pMine->diceRunning = 1;
        pMine->diceActivityId = notice.dwActivityID;
        m_dice.Invite(notice.dwActivityID);
    }
    // Runs for uninvited starts as well, and after the model was written, so that the link can
    // reflect the new state.
    m_dice.UpdateJoinLink();
}

// Allowed only for me in a sub-channel of the current channel.
void CAppCommandParser_VoiceNormal::OnDiceLaunchChecked(const stRollDiceLaunchCheckCmd& answer)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Tests run left to right: pMe is non-null only when pModel is, which makes the lookup valid.
    // Every other outcome, including a missing model, is reported as a refusal, so the dice
    // windows always get an answer.
    if (answer.byAllowed == 1 && pMe && pModel->FindSubChannel(pMe->wSubChannelID))
        m_dice.LaunchAllowed(answer.dwTicket);
    else
        m_dice.LaunchRefused();
}

typedef CAppCommandParser_VoiceInfo VoiceInfo;

const stAppEventRow<CAppCommandParser_VoiceInfo> CAppCommandParser_VoiceInfo::s_rows[] = {
    {VOICEINFOEVT_EXTRA_INFO_SET, &CallAppEventRow<&VoiceInfo::OnExtraInfoSet>},
    {VOICEINFOEVT_GUILD_MANAGER, &CallAppEventRow<&VoiceInfo::OnGuildMgrGrant>},
    {VOICEINFOEVT_CHANNEL_POINTS, &CallAppEventRow<&VoiceInfo::OnChannelPoints>},
    {VOICEINFOEVT_EXPORT_LINE, &CallAppEventRow<&VoiceInfo::OnExportLine>},
    {VOICEINFOEVT_EXTRA_INFO_LIST, [](VoiceInfo&, WPARAM, LPARAM) { return true; }},
};

bool CAppCommandParser_VoiceInfo::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam, false);
}

void CAppCommandParser_VoiceInfo::OnExportLine(const stExportAnnouncementCmd& answer, LPARAM lParam)
{
    CExportChannelInfoDlg* pExport = CExportChannelInfoDlg::GetInstance();
    // The dialog may have been closed or reopened for another channel since it asked, so a late
    // answer with a different channel id is dropped.
    if (!pExport || !pExport->GetSafeHwnd() || answer.qwChannelID != pExport->GetChannelID())
        return;
    pExport->AppendChannelLine(reinterpret_cast<const SubChannel*>(lParam));
}

// The points asked for before an upload reach the icon chooser of that
// channel.
void CAppCommandParser_VoiceInfo::OnChannelPoints(const stChannelPointsCmd& cmd, const stAppEventRecord& record)
{
    CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd() || pDlg->GetChannelID() != cmd.qwChannelID)
        return;
    // The dialog gets the raw record with its length rather than the typed command, which serves
    // here only to match the channel.
    pDlg->OnUploadPoints(record.pData, record.nLen);
}

void CAppCommandParser_VoiceInfo::OnGuildMgrGrant(const stGuildMgrGrantCmd& cmd)
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe)
        return;
    // The page takes the 64-bit channel id in two halves, low first: 0x0000000200000001 is passed
    // as 1 and 2.
    ShowGuildMgrDlg(static_cast<uint32_t>(cmd.qwChannelID), static_cast<uint32_t>(cmd.qwChannelID >> 32), pMe->m_id, cmd.byPower, cmd.dwToken);
}

void CAppCommandParser_VoiceInfo::OnExtraInfoSet(const stExtraInfoSetCmd& cmd, LPARAM lParam)
{
    // A failure shows a box even when no channel window is usable; the success tip below needs
    // one.
    if (!cmd.bySuccess) {
        SysMsgBox(L"设置频道附加信息失败！", nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (IChannelWindowEvents* pWnd = UsableChannelWindowEvents())
        pWnd->ShowGrabMicRightTips(cmd.dwManager, static_cast<uint16_t>(cmd.dwSubChannelID), static_cast<uint32_t>(lParam));
}

// The order event shows nothing; it gives true only while a channel model exists.
bool CAppCommandParser_VoiceGuild::Parse(unsigned nSubId, WPARAM, LPARAM)
{
    return nSubId == VOICEGUILDEVT_ORDER && CMainVoiceChannel::GetSingleton() != nullptr;
}
