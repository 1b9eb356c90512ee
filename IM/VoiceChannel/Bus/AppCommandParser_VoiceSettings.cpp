// The voice category's handlers of settings a manager changed: the first
// event comes before the model takes the new values, so each changed one
// gets its line; the second, after it, refreshes the windows.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const int kFailureIcon = 4;

// Name fields have a fixed size and may be full without a terminator, so the length is bounded by
// nMax. A field holding "abc" and zeros gives three characters, a full one gives nMax.
std::string NameOf(const char* psz, size_t nMax)
{
    return std::string(psz, strnlen(psz, nMax));
}

// The lines of the four settings a sub-channel and the hall share, for
// those that differ from the model's record.
template <class TCmd>
void TellSharedChanges(CChannelEventLines& lines, const SubChannel& record, const TCmd& cmd)
{
    // The tests are independent, so one command can produce up to four lines or none. They compare
    // against the old record and would find no difference once the model held the new values. Both
    // command types fit because they use the same field names.
    if (cmd.wTextInterval != record.wTextInterval)
        lines.ShowTextSpeedTips(cmd.wTextInterval, cmd.dwActorID);
    if (cmd.byTextPermission != record.byTextPermission)
        lines.ShowTextChatLimitTips(cmd.byTextPermission, cmd.dwActorID);
    if (cmd.dwMicTime != record.dwMicTime)
        lines.ShowMicTimeTips(cmd.dwMicTime, cmd.dwActorID);
    if (cmd.byTicketSwitch != record.byTicketSwitch)
        lines.ShowTicketSwitchTips(cmd.byTicketSwitch, cmd.dwActorID);
}
} // namespace

// lParam tells the two passes apart: null on the first, where old and new values are compared, and
// a VoiceChannelInfo pointer on the second, where the windows are refreshed.
bool CAppCommandParser_Voice::OnRecvChannelInforChangeNotify(const stChannelSettingsCmd& cmd, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    if (lParam) {
        if (pWnd)
            pWnd->UpdataChannelInfor(0);
        // The second pass returns before the channel id is compared, so the trees are updated for
        // a channel other than the model's too.
        if (IVoicePanelEvents* pPanel = m_pWindows->Panel())
            pPanel->UpdateChannelInTrees(*reinterpret_cast<const VoiceChannelInfo*>(lParam));
        return true;
    }
    CChannelEventLines* pLines = m_pWindows->EventLines();
    if (cmd.qwChannelID != pModel->GetChannelID() || !pLines || !pWnd)
        return true;
    const SubChannel& hall = pModel->m_hall;
    const ChannelMember* pMe = pModel->GetMyMember();
    // Sub-channel 0 is the hall. The shared settings and the name in this command belong to it, so
    // only someone sitting there is told of them.
    if (pMe && pMe->wSubChannelID == 0) {
        TellSharedChanges(*pLines, hall, cmd);
        const std::string name = NameOf(cmd.szName, sizeof(cmd.szName));
        // The names are compared as raw bytes; the conversion to wide text happens only for a
        // changed name.
        if (name != NameOf(hall.szName, sizeof(hall.szName)))
            pWnd->SetSubChannelComment(appAnsiToWide(name, CP_OEMCP), 0);
    }
    if (cmd.byMembersOnly != pModel->m_byMembersOnly)
        pLines->ShowMembersOnlyTips(cmd.byMembersOnly, cmd.dwActorID);
    if (cmd.byFindMode != pModel->m_byFindMode)
        pLines->ShowFindModeTips(cmd.byFindMode, cmd.dwActorID);
    if (cmd.byNetLine != pModel->m_byNetLine)
        pLines->ShowNetLineTips(cmd.byNetLine, cmd.dwActorID);
    if (cmd.byChannelType != pModel->m_byChannelType)
        pLines->ShowChannelTypeTips(cmd.byChannelType, cmd.dwActorID);
    if (cmd.byVoiceMode != hall.byVoiceMode)
        pLines->ShowVoiceModeTips(cmd.byVoiceMode, cmd.dwActorID);
    return true;
}

bool CAppCommandParser_Voice::OnRecvSubChannelInforChangeNotify(const stSubChannelSettingsCmd& cmd, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    // Unlike the hall's handler, this one compares the channel id before either pass, because the
    // sub-channel id means something only within its own channel.
    if (cmd.qwChannelID != pModel->GetChannelID())
        return true;
    // Here lParam is used only as a flag for the second pass and is never read through.
    if (lParam) {
        if (pWnd)
            pWnd->UpdataChannelInfor(cmd.wSubChannelID);
        return true;
    }
    const SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    CChannelEventLines* pLines = m_pWindows->EventLines();
    if (!pRecord || !pLines || !pWnd)
        return true;
    const ChannelMember* pMe = pModel->GetMyMember();
    if (pMe && pMe->wSubChannelID == cmd.wSubChannelID)
        TellSharedChanges(*pLines, *pRecord, cmd);
    const std::string name = NameOf(cmd.szName, sizeof(cmd.szName));
    if (name != NameOf(pRecord->szName, sizeof(pRecord->szName)))
        pWnd->SetSubChannelComment(appAnsiToWide(name, CP_OEMCP), cmd.wSubChannelID);
    return true;
}

namespace {
const uint32_t kForcedPushToTalk = 0x08;
// The form sent to everybody is read as the first 55 bytes of the same command struct, so the
// fields used for it must stay within that length.
const size_t kPushToTalkAllBytes = 55;
} // namespace

bool CAppCommandParser_Voice::OnRecvPushToTalk(WPARAM wParam, bool bEverybody)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    CRecordReader in = AppEventRecordReader(wParam);
    stPushToTalkNoticeCmd cmd;
    // The everybody form accepts a longer record and reads its front: 54 bytes are refused, 60 are
    // read up to 55. The personal form must supply the whole struct.
    const bool bRead = bEverybody ? in.Size() >= kPushToTalkAllBytes && in.ReadBytes(&cmd, kPushToTalkAllBytes) : in.Read(cmd);
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // A non-null pMe implies a non-null pModel, so the model can be used in the later tests. A
    // notice for another channel or sub-channel changes nothing.
    if (!bRead || !pMe || !pMainChar || cmd.qwChannelID != pModel->GetChannelID() || cmd.dwSubChannelID != pMe->wSubChannelID)
        return true;
    CChannelEventLines* pLines = m_pWindows->EventLines();
    // A personal notice counts only when it names me; the everybody form skips that test.
    if ((!bEverybody && cmd.dwUserID != pMe->dwUserID) || !pLines)
        return true;
    stVoiceChannelSysSet& set = pMainChar->m_sysSet.voiceChannelSet;
    // Only this bit is set and the other options stay: 0x05 becomes 0x0D. A repeated notice leaves
    // the value as it is. The set is saved before the line is shown.
    set.dwOptionBits |= kForcedPushToTalk;
    pMainChar->SaveVoiceChannelSysSet();
    // Only the low 16 bits of the stored key are passed on: 0x00120041 becomes 0x0041.
    const uint16_t wHotKey = static_cast<uint16_t>(set.dwSpeakKey);
    // The name came from the record and may lack a terminator; a full field loses its last byte
    // here.
    cmd.szActorName[sizeof(cmd.szActorName) - 1] = '\0';
    if (bEverybody)
        pLines->ShowAllPushToTalkTips(cmd.dwActorID, cmd.szActorName, wHotKey);
    else
        pLines->ShowBePushToTalkTips(cmd.dwActorID, cmd.szActorName, wHotKey);
    if (pWnd)
        pWnd->ResetPlayMusic();
    return true;
}

// Told before the model takes the new limits.
bool CAppCommandParser_Voice::OnReturnSetFaceAndLengthLimit(const stFaceLengthLimitsCmd& cmd)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // The refusal boxes need no model, so they come before the tests for it. Only result 0 goes on
    // to compare the limits.
    if (cmd.byResult == 1)
        m_pWindows->ShowBox(L"您没有权限，修改频道高级信息失败！", kFailureIcon);
    else if (cmd.byResult == 2)
        m_pWindows->ShowBox(L"频道不存在，修改频道高级信息失败！", kFailureIcon);
    // A larger id must be stopped before the narrowing below: 0x10000 would turn into 0, which is
    // the hall.
    if (cmd.byResult != 0 || !pModel || cmd.dwSubChannelID > 0xFFFF)
        return true;
    const uint16_t wSub = static_cast<uint16_t>(cmd.dwSubChannelID);
    const SubChannel* pRecord = pModel->FindSubChannel(wSub);
    CChannelEventLines* pLines = m_pWindows->EventLines();
    if (!pRecord || !pLines)
        return true;
    if (cmd.wFaceLimit != pRecord->wFaceLimit)
        pLines->ShowFaceLimitTips(cmd.dwActorID, wSub, cmd.wFaceLimit);
    // Flag and length make up one setting, so a change of either gives a single line that carries
    // both.
    if (cmd.byLengthFlag != pRecord->byLengthFlag || cmd.wLengthLimit != pRecord->wLengthLimit)
        pLines->ShowMsgLengthLimitTips(cmd.dwActorID, wSub, cmd.wLengthLimit, cmd.byLengthFlag);
    return true;
}

namespace {
struct stFailureText {
    uint8_t byValue;
    const wchar_t* pszText;
};
// The same number has a different text in each table, so the tables cannot be merged. Only this
// one has a row for 0; in the other two a 0 finds nothing and stays silent.
const stFailureText kNetTypeFailures[] = {{0, L"修改频道网络类型失败，请稍后再试！"},
                                           {1, L"切换卡拉OK模式失败，请稍后再试！"},
                                           {2, L"同时修改频道网络类型与卡拉OK信息失败！"},
                                           {3, L"修改频道信息失败，请稍后再试！"}};
const stFailureText kNetTypeLimits[] = {{1, L"频道网络类型修改失败。"}, {2, L"频道网络类型每天只能修改一次，不能频繁操作。"}};
const stFailureText kEngineRefusals[] = {{1, L"引擎切换失败，维持现有状态。"}, {2, L"引擎切换不能频繁操作。"}};

// True when the model holds that channel.
bool IsModelChannel(uint64_t qwChannelID)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel && pModel->GetChannelID() == qwChannelID;
}

// Searches row by row, with the table's size deduced from the array, so a new row needs no other
// change. A value without a row gives null, which ShowRefusal takes as nothing to show: 2 in the
// engine table finds its second text, 3 finds none.
template <size_t N>
const wchar_t* FailureText(const stFailureText (&table)[N], uint8_t byValue)
{
    for (const stFailureText& row : table)
        if (row.byValue == byValue)
            return row.pszText;
    return nullptr;
}
} // namespace

// Refusals of settings requests; other values show nothing.
bool CAppCommandParser_Voice::OnChannelInfoFailed(const stChannelIDCmd& head)
{
    // The fixed text has 9 characters and a 64-bit number at most 20 digits, so with the
    // terminator 30 of the 64 places are enough.
    wchar_t sz[64];
    swprintf(sz, 64, L"请求频道-%llu信息失败", static_cast<unsigned long long>(head.qwChannelID));
    m_pWindows->ShowBox(sz, kFailureIcon);
    return true;
}

// Shown whatever channel is current, whereas the two refusals below stay silent unless the model
// holds the channel they name.
bool CAppCommandParser_Voice::OnNetTypeFailed(const stNetTypeFailedCmd& cmd)
{
    return ShowRefusal(FailureText(kNetTypeFailures, cmd.byReason));
}

bool CAppCommandParser_Voice::OnNetTypeRefused(const stSettingRefusedCmd& cmd)
{
    return ShowRefusal(IsModelChannel(cmd.qwChannelID) ? FailureText(kNetTypeLimits, cmd.byReason) : nullptr);
}

bool CAppCommandParser_Voice::OnEngineSwitchRefused(const stSettingRefusedCmd& cmd)
{
    return ShowRefusal(IsModelChannel(cmd.qwChannelID) ? FailureText(kEngineRefusals, cmd.byReason) : nullptr);
}

// Null is a valid argument and shows no box. The result is true either way, so an unlisted reason
// still counts as a handled event.
bool CAppCommandParser_Voice::ShowRefusal(const wchar_t* pszText)
{
    if (pszText)
        m_pWindows->ShowBox(pszText, kFailureIcon);
    return true;
}
