/*
 * Lists the managers of one sub-channel and builds their menu from the user's rights in the parent
 * channel, using the ids LoadManagerList stored.
 */
#include "IM/VoiceChannel/Settings/SubChannelManagerInforDlg.h"

#include "Voice/VoiceChannel.h"

namespace {
// The filter BuildList gets: entries of another role stay out of the list.
bool KeepsSubManager(uint8_t byRole)
{
    return byRole == POWER_SUB_MANAGER;
}
} // namespace

CSubChannelManagerInforDlg::CSubChannelManagerInforDlg()
    : CChannelManagerPageBase(IDD, {L"用户Vorna号", 125, L"用户频道昵称", 230, 5, 30})
{
}

void CSubChannelManagerInforDlg::LoadManagerList(const SubChannel* pRecord)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pRecord || !m_list.GetSafeHwnd() || !pModel)
        return;
    // Both ids are kept for IsPageOf, and MenuLook finds the record again by the second.
    m_qwChannelID = pModel->GetChannelID();
    m_wSubChannelID = pRecord->wID;
    BuildList(*pRecord, *pModel, KeepsSubManager);
}

// The menu needs the page's sub-channel and its parent (0 the hall).
bool CSubChannelManagerInforDlg::MenuLook(const stListMenuTarget& target, stMenuLook& look)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const SubChannel* pRecord = pModel ? pModel->FindSubChannel(m_wSubChannelID) : nullptr;
    const SubChannel* pParent = pRecord ? pModel->FindSubChannel(pRecord->wParentID) : nullptr;
    // Covers a missing model, sub-channel or parent at once, as each lookup above yields null when
    // the one before did.
    if (!pParent)
        return false;
    // A user without an entry in the parent's powers is passed on as null, not as a missing menu.
    const auto mine = pParent->powers.find(target.pMe->dwUserID);
    look = SubManagerPageMenuLook(target, mine != pParent->powers.end() ? &mine->second : nullptr);
    return true;
}
