/*
 * Connects the found-user pages to the result dialog and picks the presence shown for each row.
 * Each start resets the page data before the display is cleared. The search mode held in the page
 * data later decides how rows look.
 */
#include "IM/Search/BaseFindResultDlg.h"

#include "IM/Managers/SettingWindowManager.h"
#include "IM/Search/FindIds.h"
#include "IMBaseLib/RelationManager.h"

namespace {
// GetStateHeadIndex has no case of its own for 6, so it yields the head's first image.
const uint16_t kOnline = 6;
} // namespace

CBaseFindResultDlg::CBaseFindResultDlg() : CFoundUsersDlg(IDD_BASE_FIND_RESULT)
{
}

void CBaseFindResultDlg::StartExact(const stSearchUserUserCmd& sent)
{
    m_results.StartExact(sent);
    ClearResult();
}

void CBaseFindResultDlg::StartOnline()
{
    m_results.StartOnline();
    ClearResult();
}

void CBaseFindResultDlg::AppendReply(uint16_t wCursor, const std::vector<stSearchUserInfo>& entries)
{
    m_results.Append(wCursor, entries);
}

uint16_t CBaseFindResultDlg::RowState(const stSearchUserInfo& user, bool bAll) const
{
    // An online search finds only users who are online, so the mode settles the presence before
    // the "全部" view or friendship is considered.
    if (m_results.Mode() == CBaseFindResults::MODE_ONLINE)
        return kOnline;
    if (!bAll)
        return CFoundUsersDlg::RowState(user, bAll);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Without a relation manager, or for a user who is not a friend, the lookup gives null and the
    // row falls back to online.
    const CIMUser* pFriend = pRelation ? pRelation->GetFriend(user.dwUserID) : nullptr;
    return pFriend ? pFriend->m_state : kOnline;
}

void CBaseFindResultDlg::SeeOwnInfo(uint32_t)
{
    GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
}
