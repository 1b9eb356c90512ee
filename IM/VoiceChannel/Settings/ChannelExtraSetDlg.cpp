/*
 * Ties the shared page to the hall's record of a channel model: it loads from m_hall and saves
 * against the same record.
 */
#include "IM/VoiceChannel/Settings/ChannelExtraSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "Voice/VoiceChannel.h"

#include <cstring>

namespace {
template <class T>
T FieldAt(const uint8_t* p, size_t nOffset)
{
    T value;
    // Copied bytewise because a field may lie unaligned, as the length at offset 17 does.
    memcpy(&value, p + nOffset, sizeof(T));
    return value;
}
} // namespace

CChannelExtraSetDlg::CChannelExtraSetDlg(SendFn send)
    : CChannelExtraSetBase(IDD), m_send(send ? std::move(send) : im_context::SendToServer)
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

int CChannelExtraSetDlg::SaveResult()
{
    // An untouched page, or one never given a model, counts as done without a check.
    if (!m_bChanged || !m_pModel)
        return 1;
    return SaveAgainst(m_pModel->m_hall, m_pModel->GetChannelID(), m_send) ? 1 : 0;
}
