#include "IM/Search/FoundUsersDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/BaseFindResults.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/SeeInfoRecords.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

#include <cwchar>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const COLORREF kFrame = RGB(200, 232, 242);
const RECT kListRect = {17, 14, 391, 213};
const uint16_t kOnline = 6;

const struct {
    UINT nID;
    RECT rc;
} kLayout[] = {
    {IDC_FINDRESULT_PAGE, {16, 221, 16 + 130, 221 + 15}},
    {IDC_FINDRESULT_SEEINFO, {218, 221, 218 + 60, 221 + 15}},
    {IDC_FINDRESULT_ALL, {283, 221, 283 + 30, 221 + 15}},
    {IDC_FINDRESULT_PREV, {322, 221, 322 + 30, 221 + 15}},
    {IDC_FINDRESULT_NEXT, {360, 221, 360 + 30, 221 + 15}},
};

void Box(CWnd* pOwner, const wchar_t* pszText)
{
    SysMsgBox(pszText, pOwner, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
}

uint32_t OwnID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_id : 0;
}

const CIMUser* Friend(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetFriend(dwUserID) : nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(CFoundUsersDlg, CFindPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFoundUsersDlg::CFoundUsersDlg(UINT nIDTemplate) : CFindPageDlg(nIDTemplate)
{
}

CFoundUsersDlg::~CFoundUsersDlg() = default;

void CFoundUsersDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FINDRESULT_PAGE, m_stcPage);
    DDX_Control(pDX, IDC_FINDRESULT_SEEINFO, m_btnSeeInfo);
    DDX_Control(pDX, IDC_FINDRESULT_ALL, m_btnAll);
    DDX_Control(pDX, IDC_FINDRESULT_PREV, m_btnPrev);
    DDX_Control(pDX, IDC_FINDRESULT_NEXT, m_btnNext);
}

BOOL CFoundUsersDlg::OnInitDialog()
{
    CFindPageDlg::OnInitDialog();
    m_list.CreateList(this, IDC_FINDRESULT_LIST, kListRect);
    CBaseFindResultList::BuildHeadImages(m_heads, g_AppResources.hCameo, g_AppResources.hPixbank);
    m_list.m_pImageList = &m_heads;
    m_stcPage.SetFont(g_pDefaultFont);
    for (const auto& item : kLayout)
        if (CWnd* pItem = GetDlgItem(item.nID))
            pItem->MoveWindow(&item.rc);
    for (CTextButton* pButton : {&m_btnSeeInfo, &m_btnAll, &m_btnPrev, &m_btnNext})
        pButton->m_pParentBkBitmap = &m_bmpBack;
    ClearResult();
    UpdatePageButtons();
    return TRUE;
}

void CFoundUsersDlg::ClearResult()
{
    ResetPages();
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    SetPageLabel();
}

void CFoundUsersDlg::OnRecvSearchResult(const void* pRecord, size_t nLen)
{
    uint16_t wCounter = 0;
    std::vector<stSearchUserInfo> entries;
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
        const stSearchUserInfo& user = Pages().Entries()[i];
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
    if (m_btnPrev.GetSafeHwnd())
        m_btnPrev.EnableWindow(Pages().CanPrevPage());
    if (m_btnNext.GetSafeHwnd())
        m_btnNext.EnableWindow(Pages().CanNextPage());
}

void CFoundUsersDlg::SetPageLabel()
{
    if (!m_stcPage.GetSafeHwnd())
        return;
    wchar_t sz[32];
    swprintf(sz, 32, L"当前第%u页", static_cast<unsigned>(Pages().Page()) + 1);
    m_stcPage.SetWindowText(sz);
}

void CFoundUsersDlg::OnNextPage()
{
    const std::string more = MoveNextPage();
    SetPageLabel();
    UpdatePageButtons();
    ShowCurPage();
    if (more.empty())
        return;
    SendRequest(more.data(), more.size());
}

void CFoundUsersDlg::OnPrePage()
{
    if (!WY_CHECK(Pages().PrevPage(), "0"))
        return;
    ShowCurPage();
    SetPageLabel();
    UpdatePageButtons();
}

void CFoundUsersDlg::OnSeeInfo()
{
    uint32_t dwAccount = 0;
    if (!m_list.GetSelectedAccount(dwAccount)) {
        Box(this, L"请选择要查看的用户。");
        return;
    }
    if (dwAccount == OwnID()) {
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
    if (dwAccount == OwnID()) {
        Box(this, L"不能添加自己为好友。");
        return;
    }
    seeinfo::SendAddFriend(dwAccount);
}

BOOL CFoundUsersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FINDRESULT_SEEINFO: OnSeeInfo(); return TRUE;
        case IDC_FINDRESULT_ALL: OnShowAll(); return TRUE;
        case IDC_FINDRESULT_PREV: OnPrePage(); return TRUE;
        case IDC_FINDRESULT_NEXT: OnNextPage(); return TRUE;
        default: break;
        }
    }
    return CFindPageDlg::OnCommand(wParam, lParam);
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
    return CFindPageDlg::OnNotify(wParam, lParam, pResult);
}

void CFoundUsersDlg::PaintBackground(CDC& dc, const CRect& rc)
{
    dc.FillSolidRect(&rc, BackColour());
    CRect rcFrame(kListRect);
    rcFrame.InflateRect(1, 1);
    CBrush frame(CFreeUIHelper::ColorizeColor(kFrame));
    dc.FrameRect(&rcFrame, &frame);
}

void CFoundUsersDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    if (!m_bmpBack.GetSafeHandle() || CFreeUIHelper::GetBitmapSize(&m_bmpBack).cx != rc.Width() ||
        CFreeUIHelper::GetBitmapSize(&m_bmpBack).cy != rc.Height()) {
        if (m_bmpBack.GetSafeHandle())
            m_bmpBack.DeleteObject();
        m_bmpBack.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    }
    CBitmap* pOld = mem.SelectObject(&m_bmpBack);
    PaintBackground(mem, rc);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

std::vector<CFreeColorizeCopies*> CFoundUsersDlg::ColouredControls()
{
    return {&m_list};
}
