/*
 * Keeps at most one information window for each user, in a map keyed by user ID. A known user's
 * window opens at once from local data, while a request goes out for fresh data; for an unknown
 * user only the request is sent. The map owns the open windows, but a window deletes itself once
 * destroyed, so an entry is released, not deleted, before that happens. Remark and head updates go
 * only to windows that are visible.
 */
#include "IM/Search/SeeInfoDlgManager.h"

#include "IM/Search/SeeInfoRecords.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"

namespace {
CIMUser* ModelUser(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetUser(dwUserID) : nullptr;
}

bool IsFriend(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation && pRelation->GetFriend(dwUserID);
}
} // namespace

// The windows still open go with the manager: nobody else could delete them.
CSeeInfoDlgManager::~CSeeInfoDlgManager()
{
    // RemoveDlg takes out the entry it is given, so the first entry is a new one each time and the
    // loop ends.
    while (!m_dlgs.empty())
        RemoveDlg(m_dlgs.begin()->first);
}

void CSeeInfoDlgManager::PopSeeInforDlgByID(uint32_t dwUserID, uint32_t dwMode)
{
    CIMUser* pUser = ModelUser(dwUserID);
    if (!pUser) {
        // The server's answer opens the window.
        seeinfo::SendUserData(dwUserID, dwMode);
        return;
    }
    // Mode 1 passes 1 for a friend and 0 for others, and mode 2 passes 2. Mode 0 opens no window
    // and only asks for the data. The remark is asked for only when mode 1 finds a friend.
    uint8_t byRelation = 0;
    if (dwMode == 1)
        byRelation = IsFriend(dwUserID) ? 1 : 0;
    else if (dwMode == 2)
        byRelation = 2;
    if (dwMode != 0)
        PopSeeInforDlg(pUser, byRelation);
    seeinfo::SendUserData(dwUserID, dwMode);
    if (dwMode != 0 && byRelation == 1)
        seeinfo::SendAskRemark(dwUserID);
}

CSeeInformationDlg* CSeeInfoDlgManager::PopSeeInforDlg(const CIMUser* pUser, uint8_t byRelation)
{
    if (!WY_CHECK(pUser, "pUser"))
        return nullptr;
    CSeeInformationDlg* pDlg = OpenDlg(pUser->m_id, byRelation, false);
    if (pDlg)
        pDlg->SetUserInfo(pUser);
    return pDlg;
}

void CSeeInfoDlgManager::PopFlockMemberInfoDlg(uint32_t dwUserID, uint32_t dwFlockID)
{
    CIMUser* pUser = ModelUser(dwUserID);
    if (!pUser) {
        seeinfo::SendUserData(dwUserID, 1);
        return;
    }
    const uint8_t byRelation = IsFriend(dwUserID) ? 1 : 0;
    if (byRelation == 1)
        seeinfo::SendAskRemark(dwUserID);
    if (CSeeInformationDlg* pDlg = OpenDlg(dwUserID, byRelation, true)) {
        pDlg->SetUserInfo(pUser);
        // OpenDlg may return a window that was opened earlier without flock cards, so the mode is
        // asked of the window itself.
        if (pDlg->IsFlockCardMode()) {
            pDlg->FillGroupCards(dwFlockID, dwUserID);
            pDlg->ShowFlockCardFirst();
        }
    }
    seeinfo::SendUserData(dwUserID, 1);
    seeinfo::SendAskFlockCard(dwFlockID, dwUserID);
}

CSeeInformationDlg* CSeeInfoDlgManager::OpenDlg(uint32_t dwUserID, uint8_t byRelation, bool bFlockCard)
{
    // A window already open is reused as it is: the relation and flock card arguments count only
    // for a new one.
    if (CSeeInformationDlg* pDlg = FindDlg(dwUserID)) {
        pDlg->ShowWindow(SW_SHOWNORMAL);
        return pDlg;
    }
    auto pDlg = std::make_unique<CSeeInformationDlg>(byRelation, bFlockCard);
    // On failure the unique_ptr deletes the dialog, and the map has not been touched.
    if (!pDlg->Open())
        return nullptr;
    pDlg->ShowWindow(SW_SHOWNORMAL);
    CSeeInformationDlg* pOpened = pDlg.get();
    m_dlgs[dwUserID] = std::move(pDlg);
    return pOpened;
}

CSeeInformationDlg* CSeeInfoDlgManager::FindDlg(uint32_t dwUserID) const
{
    const auto found = m_dlgs.find(dwUserID);
    return found == m_dlgs.end() ? nullptr : found->second.get();
}

void CSeeInfoDlgManager::RemoveDlg(uint32_t dwUserID)
{
    const auto found = m_dlgs.find(dwUserID);
    if (found == m_dlgs.end())
        return;
    // A window deletes itself once its window is gone, so a cancel handler
    // of the window itself can close it.
    CSeeInformationDlg* pDlg = found->second.release();
    // The entry goes before the window is destroyed, so a WindowGone call during the destruction
    // would find nothing to release a second time.
    m_dlgs.erase(found);
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();
    else
        delete pDlg;
}

// Searches by pointer and lets go of the window without deleting it, because the window deletes
// itself; erasing the entry without the release would delete it twice. A window already removed is
// not found, and nothing happens.
void CSeeInfoDlgManager::WindowGone(CSeeInformationDlg* pDlg)
{
    for (auto it = m_dlgs.begin(); it != m_dlgs.end(); ++it) {
        if (it->second.get() == pDlg) {
            it->second.release();
            m_dlgs.erase(it);
            return;
        }
    }
}

void CSeeInfoDlgManager::RemarkArrived(const CIMUser* pUser)
{
    CSeeInformationDlg* pDlg = pUser ? FindDlg(pUser->m_id) : nullptr;
    if (pDlg && pDlg->GetSafeHwnd() && pDlg->IsWindowVisible())
        pDlg->SetUserInfo(pUser);
}

void CSeeInfoDlgManager::RefreshHead(uint32_t dwUserID)
{
    CSeeInformationDlg* pDlg = FindDlg(dwUserID);
    if (pDlg && pDlg->GetSafeHwnd() && pDlg->IsWindowVisible())
        pDlg->RefreshHead();
}

void CSeeInfoDlgManager::SetGuildPage(uint32_t dwUserID, bool bShow)
{
    if (CSeeInformationDlg* pDlg = FindDlg(dwUserID))
        pDlg->ShowGuildPage(bShow);
}

IChannelUnionPage* CSeeInfoDlgManager::GuildPage(uint32_t dwUserID)
{
    CSeeInformationDlg* pDlg = FindDlg(dwUserID);
    // Gives null when the user has no open window, so callers have to test the result.
    return pDlg && pDlg->GetSafeHwnd() ? pDlg->GuildPage() : nullptr;
}
