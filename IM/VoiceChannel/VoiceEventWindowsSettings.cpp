// The main channel's settings window as the voice category reaches it.
#include "IM/VoiceChannel/VoiceEventWindows.h"

#include "IM/VoiceChannel/ChannelSequenceDlg.h"
#include "IM/VoiceChannel/ChannelSetMainDlg.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "Voice/VoiceChannel.h"

#include <cstring>

namespace {
CChannelSetMainDlg* UsableSettingsWindow()
{
    CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton();
    // An object whose window is not created or already gone counts as no window, so callers test a
    // single pointer.
    return pDlg && pDlg->GetSafeHwnd() ? pDlg : nullptr;
}

// The id is the eight bytes at offset 6, so a record needs 6 + 8 = 14 bytes; a missing or shorter
// one gives 0. memcpy is used because offset 6 need not be aligned for a 64-bit read.
uint64_t ChannelOf(const void* pRecord, size_t nLen)
{
    uint64_t qwChannelID = 0;
    if (pRecord && nLen >= 14)
        memcpy(&qwChannelID, static_cast<const uint8_t*>(pRecord) + 6, sizeof(qwChannelID));
    return qwChannelID;
}
} // namespace

void CVoiceEventWindows::SaveOrderReturn(bool bSaved)
{
    CChannelSequenceDlg* pDlg = CChannelSequenceDlg::GetInstance();
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->SaveOrderReturn(bSaved);
}

void CVoiceEventWindows::CloseSettingsDialogFor(uint64_t qwChannelID)
{
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    // A window that shows another channel's settings stays open.
    if (pDlg && pDlg->GetChannelID() == qwChannelID)
        pDlg->DestroyWindow();
}

void CVoiceEventWindows::OpenChannelSettings(int nLevel, bool bEditing)
{
    ShowChannelSetMainDlg(nLevel, CWnd::GetDesktopWindow());
    // Looked up again after the call, since the window may still be missing.
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    if (!pDlg)
        return;
    pDlg->SetEditMode(bEditing);
    pDlg->InitChannelData(CMainVoiceChannel::GetSingleton());
}

void CVoiceEventWindows::OpenChannelSettingsFromReply(const void* pRecord, size_t nLen)
{
    ShowChannelSetMainDlg(1, CWnd::GetDesktopWindow());
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    if (!pDlg)
        return;
    pDlg->InitChannelDataFromReply(static_cast<const uint8_t*>(pRecord), nLen);
    pDlg->SetViewingFromReply();
}

void CVoiceEventWindows::PassRecordToDialog(unsigned nSubId, const void* pRecord, size_t nLen)
{
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    // A record of another kind, or one whose channel differs from the window's, is dropped, so a
    // late answer cannot fill the page of a different channel.
    if (nSubId != VOICEEVT_EXTRA_SETTINGS || !pDlg || ChannelOf(pRecord, nLen) != pDlg->GetChannelID())
        return;
    pDlg->m_extraSet.LoadExtraSettings(static_cast<const uint8_t*>(pRecord), nLen);
}
