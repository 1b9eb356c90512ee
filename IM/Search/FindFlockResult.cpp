/*
 * Shows the found flocks page by page and carries out a request to join one. StartByNumber or
 * StartByType opens a search and empties the list; each reply is then added to m_results, from
 * which the current page is rebuilt. Joining takes two steps: OnJoinFlock asks for the flock's
 * join rule and notes the flock as pending, and RecvFlockVerifyType acts on the answer. The
 * pending note belongs to the find window, so without that window an answer is dropped.
 */
#include "IM/Search/FindFlockResult.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/FindUserDlg.h"
#include "IM/Search/FlockFindIds.h"
#include "IM/Search/FlockFindWindows.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"


namespace {
const wchar_t kCaption[] = L"Vorna提示";
const COLORREF kFrame = RGB(200, 232, 242);
const UINT kFlockIconID = 480;
const size_t kMaxFlocks = 20;

void Box(CWnd* pOwner, const wchar_t* pszText)
{
    SysMsgBox(pszText, pOwner, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
}

// Null while there is no find window, which both callers check.
CFlockJoinPending* JoinPending()
{
    CFindUserDlg* pFind = CFindUserDlg::GetInstance();
    return pFind ? &pFind->m_joinPending : nullptr;
}
} // namespace

CFindFlockResult::CFindFlockResult() : CFindResultPageDlg(IDD_FIND_FLOCK_RESULT, IDC_FINDRESULT_PAGE, kFrame)
{
}

CFindFlockResult::~CFindFlockResult() = default;

BOOL CFindFlockResult::OnInitDialog()
{
    CFindResultPageDlg::OnInitDialog();
    m_icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (HICON hIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kFlockIconID), IMAGE_ICON, 16, 16, 0))) {
        // The image list keeps its own copy, so the loaded icon is destroyed right after.
        m_icons.Add(hIcon);
        ::DestroyIcon(hIcon);
    }
    m_list.CreateList(this, IDC_FINDFLOCK_LIST, kListRect);
    m_list.m_pImageList = &m_icons;
    ClearResult();
    UpdatePageButtons();
    return TRUE;
}

void CFindFlockResult::StartByNumber()
{
    m_results.StartByNumber();
    ClearResult();
}

void CFindFlockResult::StartByType(const stSearchFlockByTypeGroupUserCmd& sent)
{
    m_results.StartByType(sent);
    ClearResult();
}

// Clears only the rows on the screen and shows the page number m_results now has. The check lets a
// search start before the list has a window.
void CFindFlockResult::ClearResult()
{
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    SetPageLabel(m_results.Page());
}

// Both kinds of reply come through here, and bByNumber tells Append which one it is. A null or
// unreadable record leaves the shown page as it is.
void CFindFlockResult::OnReply(const void* pRecord, size_t nLen, bool bByNumber)
{
    if (!WY_CHECK(pRecord, "pCmdInfo"))
        return;
    uint16_t wPage = 0;
    std::vector<stSearchFlockInfo> entries;
    if (!flockfind::ReadSearchResult(pRecord, nLen, wPage, entries))
        return;
    // Added first, because the rows and the button states below are both read from m_results.
    m_results.Append(wPage, entries, bByNumber);
    ShowCurPage();
    UpdatePageButtons();
}

void CFindFlockResult::OnRecvSearchResult(const void* pRecord, size_t nLen)
{
    OnReply(pRecord, nLen, true);
}

void CFindFlockResult::OnRecvSortedSearchResult(const void* pRecord, size_t nLen)
{
    OnReply(pRecord, nLen, false);
}

void CFindFlockResult::FillRows(const std::vector<size_t>& rows, bool bAll)
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    // The rows are indexes into Entries(), so they must come from m_results in its present state.
    for (size_t i : rows)
        m_list.AddFlockRow(m_results.Entries()[i], bAll);
    m_list.SelectFirstRow();
}

void CFindFlockResult::ShowCurPage()
{
    FillRows(m_results.CurPageRows(), false);
}

void CFindFlockResult::OnShowAll()
{
    FillRows(m_results.AllRows(), true);
}

void CFindFlockResult::UpdatePageButtons()
{
    EnablePageButtons(m_results.CanPrevPage(), m_results.CanNextPage());
}

void CFindFlockResult::OnNextPage()
{
    // This moves the page before the label, buttons and rows are read. The stored rows appear at
    // once, and a request goes out only when the returned bytes are not empty; its reply then
    // rebuilds the page through OnReply.
    const std::string more = m_results.NextPage();
    SetPageLabel(m_results.Page());
    UpdatePageButtons();
    ShowCurPage();
    if (!more.empty())
        SendRequest(more.data(), more.size());
}

void CFindFlockResult::OnPrePage()
{
    // The call inside the check makes the move. On false the view stays unchanged, and on true no
    // request is sent, since the rows come from the stored entries.
    if (!WY_CHECK(m_results.PrevPage(), "0"))
        return;
    ShowCurPage();
    SetPageLabel(m_results.Page());
    UpdatePageButtons();
}

void CFindFlockResult::ShowFlockData(uint32_t dwFlockID)
{
    if (IFlockFindWindows* pWindows = GetFlockFindWindows())
        pWindows->ShowFlockData(dwFlockID);
}

void CFindFlockResult::OnSeeInfo()
{
    uint32_t dwFlockID = 0;
    if (!m_list.GetSelectedFlock(dwFlockID)) {
        Box(this, L"请选择要查看的群。");
        return;
    }
    ShowFlockData(dwFlockID);
}

void CFindFlockResult::OnJoinFlock()
{
    uint32_t dwFlockID = 0;
    if (!m_list.GetSelectedFlock(dwFlockID)) {
        Box(this, L"请选择要加入的群。");
        return;
    }
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Membership is tested before the limit, so a user with 20 flocks who picks one of them is
    // told about the membership and not about the limit. Without a relation manager both tests are
    // skipped and the request goes out.
    if (pRelation && pRelation->GetFlock(dwFlockID)) {
        Box(this, L"您已经在该群组中。");
        return;
    }
    // With 19 flocks one more may be asked for; with 20 the request is refused here.
    if (pRelation && pRelation->GetFlocks().size() >= kMaxFlocks) {
        Box(this, L"群已达上限，请退出一个群再进行申请。");
        return;
    }
    // This asks only for the rule; the join itself may follow in RecvFlockVerifyType.
    stRequestFlockVerifyTypeGroupUserCmd ask;
    ask.dwFlockID = dwFlockID;
    SendRequest(&ask, sizeof(ask));
    if (CFlockJoinPending* pPending = JoinPending())
        pPending->Ask(dwFlockID);
}

void CFindFlockResult::RecvFlockVerifyType(uint8_t byRule, uint32_t dwFlockID, uint8_t byFull)
{
    CFlockJoinPending* pPending = JoinPending();
    if (!pPending)
        return;
    IFlockFindWindows* pWindows = GetFlockFindWindows();
    // The pending note decides what the answer leads to, and NOTHING ends it without a word to the
    // user.
    switch (pPending->Answer(byRule, dwFlockID, byFull)) {
    case CFlockJoinPending::NOTHING:
        return;
    case CFlockJoinPending::NOTICE_NOBODY:
        // The 0 here and the 1 below tell the two notices apart, so a repeated answer does not
        // open the same notice for a flock twice.
        if (pWindows && !pWindows->IsNoticeShowing(dwFlockID, 0))
            pWindows->ShowNotice(L"该群不允许任何人加入！", 0, dwFlockID);
        return;
    case CFlockJoinPending::NOTICE_FULL:
        if (pWindows && !pWindows->IsNoticeShowing(dwFlockID, 1))
            pWindows->ShowNotice(L"加入失败，该群已满！", 1, dwFlockID);
        return;
    case CFlockJoinPending::SEND_JOIN: {
        const CMainCharacter* pMe = CMainCharacter::GetSingleton();
        const stRequestJoinFlockGroupUserCmd join = flockfind::BuildJoin(dwFlockID, pMe ? pMe->m_id : 0, pMe ? pMe->m_nickName : nullptr);
        SendRequest(&join, sizeof(join));
        Box(nullptr, L"请求已发送，请等候验证。");
        return;
    }
    // No join is sent in this case; the verification window is opened for the flock instead.
    case CFlockJoinPending::ASK_VERIFY:
        if (pWindows)
            pWindows->ShowJoinVerify(dwFlockID);
        return;
    }
}

BOOL CFindFlockResult::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_FINDFLOCK_LIST) {
        if (pHeader->code == LVN_COLUMNCLICK) {
            m_list.OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            return TRUE;
        }
        // A double click only opens the flock's data: no rule was asked, so
        // no join waits.
        const int nRow = pHeader->code == NM_DBLCLK ? reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem : -1;
        // The row is -1 for other notices and for a double click beside the rows, and both go on
        // to the base class.
        if (nRow >= 0 && nRow < m_list.GetItemCount()) {
            ShowFlockData(m_list.FlockOfRow(nRow));
            return TRUE;
        }
    }
    return CFindResultPageDlg::OnNotify(wParam, lParam, pResult);
}
