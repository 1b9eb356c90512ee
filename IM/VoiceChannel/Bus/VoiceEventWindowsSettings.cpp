// The main channel's settings window and the other dialogs of a channel as
// the voice category reaches them.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/VoiceChannel/Admin/ChannelSequenceDlg.h"
#include "IM/VoiceChannel/Admin/VoiceChannelCreateSuccDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceActivityDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSetMainDlg.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"

#include <cstring>

namespace {
CChannelSetMainDlg* UsableSettingsWindow()
{
    CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton();
    return pDlg && pDlg->GetSafeHwnd() ? pDlg : nullptr;
}

// The sub-channel window's manager page while it shows that sub-channel.
CSubChannelManagerInforDlg* SubChannelManagerPage(uint64_t qwChannelID, uint16_t wSubChannelID)
{
    CSubChannelSetMainDlg* pDlg = CSubChannelSetMainDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd() || !pDlg->m_managerPage.GetSafeHwnd())
        return nullptr;
    return pDlg->m_managerPage.IsPageOf(qwChannelID, wSubChannelID) ? &pDlg->m_managerPage : nullptr;
}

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
    if (pDlg && pDlg->GetChannelID() == qwChannelID)
        pDlg->DestroyWindow();
}

void CVoiceEventWindows::CloseDeletedChannelDialogs(uint64_t qwChannelID)
{
    CVoiceChannelCreateSuccDlg* pNotice = CVoiceChannelCreateSuccDlg::GetSingleton();
    if (pNotice && pNotice->GetSafeHwnd() && pNotice->GetChannelID() == qwChannelID)
        pNotice->DestroyWindow();
    CloseSettingsDialogFor(qwChannelID);
    DestroyRollDiceMgrDlg();
    DestroyRollDiceActivityDlg();
}

void CVoiceEventWindows::OpenChannelSettings(int nLevel, bool bEditing)
{
    ShowChannelSetMainDlg(nLevel, CWnd::GetDesktopWindow());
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

namespace {
// The settings window while it shows the record's channel.
CChannelSetMainDlg* SettingsWindowOf(const void* pRecord, size_t nLen)
{
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    return pDlg && ChannelOf(pRecord, nLen) == pDlg->GetChannelID() ? pDlg : nullptr;
}
} // namespace

void CVoiceEventWindows::ExtraSettingsReturn(const void* pRecord, size_t nLen)
{
    if (CChannelSetMainDlg* pDlg = SettingsWindowOf(pRecord, nLen))
        pDlg->m_extraSet.LoadExtraSettings(static_cast<const uint8_t*>(pRecord), nLen);
}

void CVoiceEventWindows::BlackListReturn(const void* pRecord, size_t nLen)
{
    CChannelSetMainDlg* pDlg = SettingsWindowOf(pRecord, nLen);
    if (pDlg && pDlg->m_blackListPage.GetSafeHwnd())
        pDlg->m_blackListPage.OnRecvChannelBlackList(pRecord, nLen);
}

void CVoiceEventWindows::LockedListReturn(const void* pRecord, size_t nLen)
{
    CChannelSetMainDlg* pDlg = SettingsWindowOf(pRecord, nLen);
    if (pDlg && pDlg->m_lockedPage.GetSafeHwnd())
        pDlg->m_lockedPage.OnRecvList(pRecord, nLen);
}

void CVoiceEventWindows::ContributionReturn(const void* pRecord, size_t nLen)
{
    CChannelSetMainDlg* pDlg = SettingsWindowOf(pRecord, nLen);
    if (pDlg && pDlg->GetPageCount() > 3 && pDlg->m_guildPage.GetSafeHwnd())
        pDlg->m_guildPage.OnRecvContribution(pRecord, nLen);
}

// The main channel's managers' nicknames reach the settings window, those
// of a sub-channel the sub-channel window showing it.
void CVoiceEventWindows::ManagerNamesReturn(const void* pRecord, size_t nLen)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    stSubChannelIDCmd head;
    if (!pModel || !pRecord || nLen < sizeof(head))
        return;
    memcpy(&head, pRecord, sizeof(head));
    if (head.qwChannelID != pModel->GetChannelID())
        return;
    if (head.wSubChannelID != 0) {
        if (CSubChannelManagerInforDlg* pPage = SubChannelManagerPage(head.qwChannelID, head.wSubChannelID))
            pPage->OnRecvManagerList(pRecord, nLen);
        return;
    }
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    if (pDlg && pDlg->GetPageCount() > 3 && pDlg->m_managerPage.GetSafeHwnd())
        pDlg->m_managerPage.OnRecvManagerList(pRecord, nLen);
}

void CVoiceEventWindows::SubChannelManagerRemoved(uint32_t dwUserID, uint16_t wSubChannelID)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return;
    if (CSubChannelManagerInforDlg* pPage = SubChannelManagerPage(pModel->GetChannelID(), wSubChannelID))
        pPage->DeleteManager(dwUserID);
}

void CVoiceEventWindows::MemberListReturn(const void* pRecord, size_t nLen)
{
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    if (pDlg && pDlg->GetPageCount() > 3 && pDlg->m_vipPage.GetSafeHwnd() && ChannelOf(pRecord, nLen) == pDlg->GetChannelID())
        pDlg->m_vipPage.OnRecvVIPList(pRecord, nLen);
}

void CVoiceEventWindows::SettingsRoleChanged(uint32_t dwUserID, bool bGranted)
{
    CChannelSetMainDlg* pDlg = UsableSettingsWindow();
    if (!pDlg)
        return;
    if (bGranted) {
        if (pDlg->m_vipPage.GetSafeHwnd())
            pDlg->m_vipPage.RemoveMemberRow(dwUserID);
        return;
    }
    pDlg->UpdateMemberInfor(dwUserID);
}
