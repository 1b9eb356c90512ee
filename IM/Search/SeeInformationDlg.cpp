#include "IM/Search/SeeInformationDlg.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/SeeInfoDlgManager.h"
#include "IM/Search/SeeInfoIds.h"
#include "IM/Search/SeeInfoRecords.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

namespace {
const int kButtonWidth = 72;
const int kButtonHeight = 24;
const int kButtonGap = 15;
const int kHeadSize = 100;
const wchar_t kCaption[] = L"Vorna提示";

const wchar_t* PageName(CSeeInformationDlg::EPage page)
{
    switch (page) {
    case CSeeInformationDlg::PAGE_ATTRIBUTE: return L"基本资料";
    case CSeeInformationDlg::PAGE_JIAOYOU: return L"交友资料";
    case CSeeInformationDlg::PAGE_COMMUNITY: return L"更多资料";
    case CSeeInformationDlg::PAGE_REMARK: return L"备注信息";
    case CSeeInformationDlg::PAGE_FLOCK_CARD: return L"群名片";
    }
    return L"";
}

void Box(CWnd* pParent, const wchar_t* pszText)
{
    SysMsgBox(pszText, pParent, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
}
} // namespace

CSeeInformationDlg::CSeeInformationDlg(uint8_t byRelation, bool bFlockCard)
    : CSkinDialog(IDD_SEE_INFORMATION, nullptr, ExitButton | MinimizeButton), m_byRelation(byRelation), m_bFlockCard(bFlockCard)
{
    m_items = {PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY};
    if (m_byRelation == 1)
        m_items.push_back(PAGE_REMARK);
    if (m_bFlockCard)
        m_items.push_back(PAGE_FLOCK_CARD);
}

CSeeInformationDlg::~CSeeInformationDlg() = default;

BOOL CSeeInformationDlg::Open()
{
    return Create(m_lpszTemplateName, CWnd::FromHandle(::GetDesktopWindow()));
}

BOOL CSeeInformationDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    const bool bFriend = m_byRelation == 1;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_SEE_UPDATE), bFriend ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_SEE_APPLY), bFriend ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_SEE_ADD_FRIEND), m_byRelation == 0 ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_SEE_CANCEL), SW_SHOW);
    HWND hList = ::GetDlgItem(m_hWnd, IDC_SEE_PAGE_LIST);
    for (EPage page : m_items)
        ::SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PageName(page)));
    ::SendMessageW(hList, LB_SETCURSEL, 0, 0);
    for (EPage page : {PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY, PAGE_REMARK, PAGE_FLOCK_CARD})
        Page(page).CreatePage(this);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    LayOut();
    m_current = PAGE_JIAOYOU;
    ShowPage(PAGE_ATTRIBUTE);
    CenterWindow();
    return TRUE;
}

CSeeInfoPage& CSeeInformationDlg::Page(EPage page)
{
    switch (page) {
    case PAGE_JIAOYOU: return m_jiaoyou;
    case PAGE_COMMUNITY: return m_community;
    case PAGE_REMARK: return m_remark;
    case PAGE_FLOCK_CARD: return m_flockCard;
    default: return m_attribute;
    }
}

CRect CSeeInformationDlg::PageArea() const
{
    return CRect(m_nLeftMargin + LEFT_WIDTH, m_nTopMargin, WIDTH - m_nRightMargin, HEIGHT - m_nBottomMargin - kButtonHeight - 12);
}

void CSeeInformationDlg::LayOut()
{
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_SEE_PAGE_LIST), m_nLeftMargin + 10, m_nTopMargin + 127, LEFT_WIDTH - 20,
                 HEIGHT - m_nBottomMargin - m_nTopMargin - 127 - kButtonHeight - 20, TRUE);
    int x = WIDTH - m_nRightMargin - 10;
    const int y = HEIGHT - m_nBottomMargin - kButtonHeight - 6;
    for (UINT nID : {IDC_SEE_APPLY, IDC_SEE_CANCEL, IDC_SEE_ADD_FRIEND, IDC_SEE_UPDATE}) {
        HWND hButton = ::GetDlgItem(m_hWnd, nID);
        if (!(::GetWindowLongW(hButton, GWL_STYLE) & WS_VISIBLE))
            continue;
        x -= kButtonWidth;
        ::MoveWindow(hButton, x, y, kButtonWidth, kButtonHeight, TRUE);
        x -= kButtonGap;
    }
    const CRect rc = PageArea();
    Page(m_current).MoveWindow(&rc);
}

void CSeeInformationDlg::ShowPage(EPage page)
{
    if (page == m_current || !Page(page).GetSafeHwnd())
        return;
    const CRect rc = PageArea();
    Page(page).MoveWindow(&rc);
    Page(m_current).ShowWindow(SW_HIDE);
    Page(page).ShowWindow(SW_SHOW);
    m_current = page;
}

void CSeeInformationDlg::ShowFlockCardFirst()
{
    const auto found = std::find(m_items.begin(), m_items.end(), PAGE_FLOCK_CARD);
    if (found == m_items.end())
        return;
    ::SendDlgItemMessageW(m_hWnd, IDC_SEE_PAGE_LIST, LB_SETCURSEL, static_cast<WPARAM>(found - m_items.begin()), 0);
    ShowPage(PAGE_FLOCK_CARD);
}

void CSeeInformationDlg::SetUserInfo(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    m_user = *pUser;
    if (!m_bDataRequested) {
        seeinfo::SendExtendedData(m_user.m_id);
        m_bDataRequested = true;
    }
    std::wstring name = CNameStringHelper::GetUIShowName(m_user.m_id);
    if (name.empty())
        name = std::to_wstring(m_user.m_id);
    SetCaptionText((name + L"的资料").c_str());
    RefreshHead();
    m_attribute.RefreshInfo(&m_user);
    m_community.RefreshInfo(&m_user);
    m_remark.RefreshInfo(&m_user);
    m_jiaoyou.RefreshInfo(&m_user);
    BringWindowToTop();
}

void CSeeInformationDlg::RefreshHead()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads || !m_hWnd)
        return;
    CClientDC dc(this);
    pHeads->GetHeadBitmapByUser(&dc, &m_user, 3, &m_bmpHead, true);
    CRect rc(m_nLeftMargin + 23, m_nTopMargin + 8, m_nLeftMargin + 23 + kHeadSize, m_nTopMargin + 8 + kHeadSize);
    InvalidateRect(&rc, FALSE);
}

void CSeeInformationDlg::FillGroupCards(uint32_t dwFlockID, uint32_t dwUserID)
{
    if (m_bFlockCard)
        m_flockCard.FillGroupCards(dwFlockID, dwUserID);
}

void CSeeInformationDlg::EnableApply(bool bEnable)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SEE_APPLY), bEnable);
}

void CSeeInformationDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    CRect rcLeft(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + LEFT_WIDTH, HEIGHT - m_nBottomMargin);
    m_MemDC.FillSolidRect(&rcLeft, RGB(233, 245, 250));
    CRect rcFrame(m_nLeftMargin + 20, m_nTopMargin + 5, m_nLeftMargin + 126, m_nTopMargin + 111);
    m_MemDC.FillSolidRect(&rcFrame, RGB(128, 128, 128));
    rcFrame.DeflateRect(1, 1);
    m_MemDC.FillSolidRect(&rcFrame, RGB(255, 255, 255));
    if (!m_bmpHead.GetSafeHandle())
        return;
    CDC dcHead;
    dcHead.CreateCompatibleDC(&m_MemDC);
    CBitmap* pOld = dcHead.SelectObject(&m_bmpHead);
    m_MemDC.BitBlt(m_nLeftMargin + 23, m_nTopMargin + 8, kHeadSize, kHeadSize, &dcHead, 0, 0, SRCCOPY);
    dcHead.SelectObject(pOld);
}

BOOL CSeeInformationDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID == IDC_SEE_PAGE_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        const LRESULT nItem = ::SendDlgItemMessageW(m_hWnd, IDC_SEE_PAGE_LIST, LB_GETCURSEL, 0, 0);
        if (nItem >= 0 && static_cast<size_t>(nItem) < m_items.size())
            ShowPage(m_items[static_cast<size_t>(nItem)]);
        return TRUE;
    }
    switch (nID) {
    case IDC_SEE_UPDATE: OnBnClickedInvilidateBtn(); return TRUE;
    case IDC_SEE_ADD_FRIEND: OnBnClickAddFriendBtn(); return TRUE;
    case IDC_SEE_APPLY: OnBnClickApplyBtn(); return TRUE;
    case IDC_SEE_CANCEL: OnCancel(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

bool CSeeInformationDlg::CheckOnline()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMainChar, "pMainChar"))
        return false;
    if (pMainChar->m_state != IMSTATE_OFFLINE)
        return true;
    Box(this, L"您目前处于离线状态，请上线后再次尝试。");
    return false;
}

void CSeeInformationDlg::OnBnClickedInvilidateBtn()
{
    if (!CheckOnline())
        return;
    seeinfo::SendUserData(m_user.m_id, 1);
    seeinfo::SendAskRemark(m_user.m_id);
}

void CSeeInformationDlg::OnBnClickAddFriendBtn()
{
    if (!CheckOnline())
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (pRelation && pRelation->GetFriend(m_user.m_id)) {
        Box(this, L"对方已经是您的好友，不需要再添加。");
        return;
    }
    if (m_user.m_id == CMainCharacter::GetSingleton()->m_id) {
        Box(this, L"不能添加自己为好友。");
        return;
    }
    seeinfo::SendAddFriend(m_user.m_id);
}

void CSeeInformationDlg::OnBnClickApplyBtn()
{
    if (CheckOnline())
        m_remark.SaveResult(&m_user);
    EnableApply(false);
}

void CSeeInformationDlg::OnCancel()
{
    if (CSeeInfoDlgManager* pManager = CSeeInfoDlgManager::GetSingleton())
        pManager->RemoveDlg(m_user.m_id);
}

void CSeeInformationDlg::PostNcDestroy()
{
    if (CSeeInfoDlgManager* pManager = CSeeInfoDlgManager::GetSingleton())
        pManager->WindowGone(this);
    delete this;
}
