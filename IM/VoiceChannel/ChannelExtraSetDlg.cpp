/*
 * Fills the settings page from the channel's hall record or from a raw notice, and on saving sends
 * only what differs from the hall record. InitFromChannel must have run with a channel before
 * SaveResult has anything to compare or send. Records leave through m_send, which is the main
 * connection unless the constructor is given another function.
 */
#include "IM/VoiceChannel/ChannelExtraSetDlg.h"

#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

#include <cstring>

namespace {
void SendOnMainConnection(const void* pRecord, int nLen)
{
    if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
        pMe->SendNetCommand(pRecord, nLen);
}

// Copied with memcpy because the offsets in a notice need not be aligned for T, such as the
// uint16_t at 17.
template <class T>
T FieldAt(const uint8_t* p, size_t nOffset)
{
    T value;
    memcpy(&value, p + nOffset, sizeof(T));
    return value;
}
} // namespace

CChannelExtraSetDlg::CChannelExtraSetDlg(SendFn send)
    : CChannelExtraSetBase(IDD), m_send(send ? std::move(send) : SendOnMainConnection)
{
}

void CChannelExtraSetDlg::InitFromChannel(CMainVoiceChannel* pModel)
{
    if (!pModel || !GetSafeHwnd())
        return;
    m_pModel = pModel;
    ShowRecord(pModel->m_hall);
    DropOwnNotices();
}

void CChannelExtraSetDlg::LoadExtraSettings(const uint8_t* pNotice, size_t nLen)
{
    // The last field read starts at 17 and takes two bytes, hence 19.
    if (!pNotice || nLen < 19 || !GetSafeHwnd())
        return;
    ShowTextLimits(FieldAt<uint16_t>(pNotice, 14), pNotice[16], FieldAt<uint16_t>(pNotice, 17));
    DropOwnNotices();
}

// Answers 1 when there was nothing to save or the checks passed, 0 when a check fails.
int CChannelExtraSetDlg::SaveResult()
{
    if (!m_bChanged || !m_pModel)
        return 1;
    if (!Passes(1, 2))
        return 0;
    const SubChannel& hall = m_pModel->m_hall;
    const ChannelSettings::stExtraPage page = Values();
    const TextChatLimitCmd limits = ChannelSettings::BuildTextChatLimit(page, m_pModel->GetChannelID(), hall.wID);
    if (limits.wLengthLimit != hall.wLengthLimit || limits.byLengthFlag != hall.byLengthFlag || limits.wFaceLimit != hall.wFaceLimit)
        m_send(&limits, static_cast<int>(sizeof(limits)));
    if (!Passes(3, 3))
        return 0;
    ChannelRuleFlagsCmd flags;
    flags.qwChannelID = m_pModel->GetChannelID();
    flags.dwSubChannelID = hall.wID;
    flags.dwFlags = ChannelSettings::BuildRuleFlags(page, hall.dwExtraInfo);
    if (flags.dwFlags != hall.dwExtraInfo)
        m_send(&flags, static_cast<int>(sizeof(flags)));
    return 1;
}
