/*
 * Shows one sub-channel's extra settings through the base class and saves them against the channel
 * model's current record, which it looks up again by id.
 */
#include "IM/VoiceChannel/Settings/SubChannelExtraSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "Voice/VoiceChannel.h"

CSubChannelExtraSetDlg::CSubChannelExtraSetDlg(SendFn send)
    : CChannelExtraSetBase(IDD), m_send(send ? std::move(send) : im_context::SendToServer)
{
}

void CSubChannelExtraSetDlg::InitData(const SubChannel* pRecord)
{
    if (!pRecord || !GetSafeHwnd())
        return;
    // A separate flag is needed because m_wSubChannelID starts at 0, which would otherwise be
    // looked up as an id before a record was shown.
    m_bHasRecord = true;
    m_wSubChannelID = pRecord->wID;
    ShowRecord(*pRecord);
    DropOwnNotices();
}

bool CSubChannelExtraSetDlg::SaveResult()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // The model's record, not a copy: its values are the server's latest.
    const SubChannel* pRoom = pModel && m_bHasRecord ? pModel->FindSubChannel(m_wSubChannelID) : nullptr;
    if (!m_bChanged || !pRoom)
        return true;
    return SaveAgainst(*pRoom, pModel->GetChannelID(), m_send);
}
