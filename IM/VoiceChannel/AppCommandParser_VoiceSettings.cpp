// The voice category's handlers of settings a manager changed: the first
// event comes before the model takes the new values, so each changed one
// gets its line; the second, after it, refreshes the windows.
#include "IM/VoiceChannel/AppCommandParser_Voice.h"

#include "IM/VoiceChannel/ChannelEventLines.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
// Copies the event's record into cmd; false when the reader cannot supply a whole T, in which case
// cmd must not be used.
template <class T>
bool ReadEvent(WPARAM wParam, T& cmd)
{
    CRecordReader in = AppEventRecordReader(wParam);
    return in.Read(cmd);
}

// The name fields are fixed arrays that may be full and lack a terminator, so the length is
// bounded by nMax.
std::string NameOf(const char* psz, size_t nMax)
{
    return std::string(psz, strnlen(psz, nMax));
}

// The lines of the four settings a sub-channel and the hall share, for
// those that differ from the model's record.
template <class TCmd>
void TellSharedChanges(CChannelEventLines& lines, const SubChannel& record, const TCmd& cmd)
{
    // Each setting is compared by itself: if the interval goes from 5 to 10 and the rest stay
    // equal, one line appears, with 10 and the manager's id.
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

bool CAppCommandParser_Voice::OnRecvChannelInforChangeNotify(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    // A non-null lParam marks the second event and points to the applied channel information;
    // wParam is not read then. One usable window, channel or panel, is enough to pass it on.
    if (lParam) {
        if (m_pWindows->IsChannelWindowUsable() || m_pWindows->IsPanelUsable())
            m_pWindows->ChannelSettingsApplied(*reinterpret_cast<const VoiceChannelInfo*>(lParam));
        return true;
    }
    stChannelSettingsCmd cmd;
    CChannelEventLines* pLines = m_pWindows->EventLines();
    // An unreadable record, another channel's record or no place for lines still counts as
    // handled; false is kept for a missing model.
    if (!ReadEvent(wParam, cmd) || cmd.qwChannelID != pModel->GetChannelID() || !pLines)
        return true;
    const SubChannel& hall = pModel->m_hall;
    const ChannelMember* pMe = pModel->GetMyMember();
    // The hall is sub-channel 0. Its shared settings and name matter to members who are in it, so
    // someone in another sub-channel sees none of these lines.
    if (pMe && pMe->wSubChannelID == 0) {
        TellSharedChanges(*pLines, hall, cmd);
        const std::string name = NameOf(cmd.szName, sizeof(cmd.szName));
        // Both names are cut at their terminator before comparing, so leftover bytes behind it do
        // not pass for a change.
        if (name != NameOf(hall.szName, sizeof(hall.szName)))
            m_pWindows->SetSubChannelComment(appAnsiToWide(name, CP_OEMCP), 0);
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

bool CAppCommandParser_Voice::OnRecvSubChannelInforChangeNotify(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    // Unlike the channel's handler, this one reads the record for both events, since the second
    // also needs the sub-channel id. Here lParam serves purely as a flag.
    stSubChannelSettingsCmd cmd;
    if (!ReadEvent(wParam, cmd) || cmd.qwChannelID != pModel->GetChannelID())
        return true;
    if (lParam) {
        if (m_pWindows->IsChannelWindowUsable())
            m_pWindows->SubChannelSettingsApplied(cmd.wSubChannelID);
        return true;
    }
    // A sub-channel the model does not know has no old values to compare with, so the event is
    // dropped.
    const SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    CChannelEventLines* pLines = m_pWindows->EventLines();
    if (!pRecord || !pLines)
        return true;
    const ChannelMember* pMe = pModel->GetMyMember();
    // Setting lines go just to members of the changed sub-channel. The name check below stands
    // outside this condition, so a renamed sub-channel is updated for members elsewhere too.
    if (pMe && pMe->wSubChannelID == cmd.wSubChannelID)
        TellSharedChanges(*pLines, *pRecord, cmd);
    const std::string name = NameOf(cmd.szName, sizeof(cmd.szName));
    if (name != NameOf(pRecord->szName, sizeof(pRecord->szName)))
        m_pWindows->SetSubChannelComment(appAnsiToWide(name, CP_OEMCP), cmd.wSubChannelID);
    return true;
}
