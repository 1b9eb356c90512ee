/*
 * Drives the result list for the user searches and reaches their pages through virtual calls. A
 * reply is read into entries, appended to the pages, and the current page is drawn again, so a
 * late batch fills the page being looked at. Moving a page changes the pages first, then the
 * label, buttons and rows are refreshed from them. The selected row gives back an account number,
 * which the information and friend actions work on.
 */
#include "IM/Search/FoundUsersDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/BaseFindResults.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/SeeInfoRecords.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"


namespace {
const wchar_t kCaption[] = L"Vorna提示";
const COLORREF kFrame = RGB(200, 232, 242);
const uint16_t kOnline = 6;

void Box(CWnd* pOwner, const wchar_t* pszText)
{
    SysMsgBox(pszText, pOwner, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
}

using im_context::MyID;

const CIMUser* Friend(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetFriend(dwUserID) : nullptr;
}
} // namespace

CFoundUsersDlg::CFoundUsersDlg(UINT nIDTemplate) : CFindResultPageDlg(nIDTemplate, IDC_FINDRESULT_PAGE, kFrame)
{
}

CFoundUsersDlg::~CFoundUsersDlg() = default;

BOOL CFoundUsersDlg::OnInitDialog()
{
    CFindResultPageDlg::OnInitDialog();
    m_list.CreateList(this, IDC_FINDRESULT_LIST, kListRect);
    CBaseFindResultList::BuildHeadImages(m_heads, g_AppResources.hCameo, g_AppResources.hPixbank);
    // The list is given a pointer to m_heads, not a copy, so the images have to stay a member of
    // the dialog.
    m_list.m_pImageList = &m_heads;
    ClearResult();
    UpdatePageButtons();
    return TRUE;
}

void CFoundUsersDlg::ClearResult()
{
    // The pages are reset before the label is set, because the label reads its number from them.
    // The list may not have a window yet, in which case only the rows are skipped.
    ResetPages();
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    SetPageLabel(Pages().Page());
}

void CFoundUsersDlg::OnRecvSearchResult(const void* pRecord, size_t nLen)
{
    uint16_t wCounter = 0;
    std::vector<stSearchUserInfo> entries;
    // A reply that cannot be read leaves the pages and the rows as they were.
    if (!basefind::ReadSearchResult(pRecord, nLen, wCounter, entries))
        return;
    AppendReply(wCounter, entries);
    ShowCurPage();
    UpdatePageButtons();
}

void CFoundUsersDlg::FillRows(const std::vector<size_t>& rows, bool bAll)
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    for (size_t i : rows) {
        // The rows are indexes into the entries rather than positions on the page, so they must be
        // used before the entries change.
        const stSearchUserInfo& user = Pages().Entries()[i];
        // Head numbers 0 and 1 both show head 1.
        const uint32_t dwHead = user.dwHeadNumber > 1 ? user.dwHeadNumber : 1;
        m_list.AddUserRow(user, basefind::GetStateHeadIndex(dwHead, RowState(user, bAll)));
    }
    m_list.SelectFirstRow();
}

uint16_t CFoundUsersDlg::RowState(const stSearchUserInfo& user, bool) const
{
    return user.byOnline ? kOnline : 1;
}

void CFoundUsersDlg::ShowCurPage()
{
    FillRows(Pages().CurPageRows(), false);
}

void CFoundUsersDlg::OnShowAll()
{
    FillRows(Pages().AllRows(), true);
}

void CFoundUsersDlg::UpdatePageButtons()
{
    EnablePageButtons(Pages().CanPrevPage(), Pages().CanNextPage());
}

void CFoundUsersDlg::OnNextPage()
{
    // The page has to move before the label, buttons and rows are refreshed. What has already
    // arrived is shown at once, and the request goes out last; its reply draws the page again.
    const std::string more = MoveNextPage();
    SetPageLabel(Pages().Page());
    UpdatePageButtons();
    ShowCurPage();
    if (more.empty())
        return;
    SendRequest(more.data(), more.size());
}

void CFoundUsersDlg::OnPrePage()
{
    // Going back sends no request, since the entries of earlier pages are kept.
    if (!WY_CHECK(Pages().PrevPage(), "0"))
        return;
    ShowCurPage();
    SetPageLabel(Pages().Page());
    UpdatePageButtons();
}

void CFoundUsersDlg::OnSeeInfo()
{
    uint32_t dwAccount = 0;
    if (!m_list.GetSelectedAccount(dwAccount)) {
        Box(this, L"请选择要查看的用户。");
        return;
    }
    // The own account goes through a virtual call so that a search can treat it differently.
    if (dwAccount == MyID()) {
        SeeOwnInfo(dwAccount);
        return;
    }
    if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
        pWindows->PopSeeInforDlgByID(dwAccount, 1);
}

void CFoundUsersDlg::SeeOwnInfo(uint32_t dwOwnID)
{
    if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
        pWindows->PopSeeInforDlgByID(dwOwnID, 1);
}

void CFoundUsersDlg::OnAddFriend()
{
    uint32_t dwAccount = 0;
    if (!m_list.GetSelectedAccount(dwAccount)) {
        Box(this, L"请选择要添加的用户。");
        return;
    }
    if (Friend(dwAccount)) {
        Box(this, L"对方已经是您的好友，不需要再添加。");
        return;
    }
    if (dwAccount == MyID()) {
        Box(this, L"不能添加自己为好友。");
        return;
    }
    seeinfo::SendAddFriend(dwAccount);
}

BOOL CFoundUsersDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_FINDRESULT_LIST) {
        if (pHeader->code == LVN_COLUMNCLICK) {
            m_list.OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            return TRUE;
        }
        if (pHeader->code == NM_DBLCLK) {
            OnSeeInfo();
            return TRUE;
        }
    }
    return CFindResultPageDlg::OnNotify(wParam, lParam, pResult);
}

std::vector<IColourTarget*> CFoundUsersDlg::ColouredControls()
{
    return {&m_list};
}
