/*
 * Runs one user's information window from creation to its own deletion. SetUserInfo copies the
 * user into m_user, fills the pages from that copy and asks once for extended data; the buttons
 * send further requests by the copy's id. Clicks in the left lists and tab changes end in
 * ShowPage, which keeps m_current as the one page shown. Open must come before data is set, since
 * OnInitDialog makes the controls and pages that are filled. Closing goes through the manager,
 * which finds the window by user id.
 */
#include "IM/Search/SeeInformationDlg.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/SeeInfoDlgManager.h"
#include "IM/Search/SeeInfoIds.h"
#include "IM/Search/SeeInfoRecords.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

#include <algorithm>

namespace {
const int kButtonGap = 15;
const int kHeadSize = 100;
const UINT kLeftColumnID = 182;
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kPersonalTab[] = L"个人资料";
const wchar_t kGuildTab[] = L"公会资料";
// The personal tab is always made first at index 0, so the guild tab stands at 1; adding it,
// removing it and recognising its click rely on this number.
const int kGuildTabIndex = 1;

const wchar_t* PageName(CSeeInformationDlg::EPage page)
{
    switch (page) {
    case CSeeInformationDlg::PAGE_ATTRIBUTE: return L"基本资料";
    case CSeeInformationDlg::PAGE_JIAOYOU: return L"交友资料";
    case CSeeInformationDlg::PAGE_COMMUNITY: return L"更多资料";
    case CSeeInformationDlg::PAGE_REMARK: return L"备注信息";
    case CSeeInformationDlg::PAGE_FLOCK_CARD: return L"群名片";
    case CSeeInformationDlg::PAGE_GUILD: return L"所属公会";
    }
    return L"";
}

void Box(CWnd* pParent, const wchar_t* pszText)
{
    SysMsgBox(pszText, pParent, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
}

const DWORD kListStyle = WS_CHILD | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
} // namespace

BEGIN_MESSAGE_MAP(CSeeInformationDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_MESSAGE(WM_FREEUI_TABCHANGING, OnTabChanging)
END_MESSAGE_MAP()

CSeeInformationDlg::CSeeInformationDlg(uint8_t byRelation, bool bFlockCard)
    : CSkinDialog(IDD_SEE_INFORMATION, nullptr, ExitButton | MinimizeButton), m_byRelation(byRelation), m_bFlockCard(bFlockCard)
{
    // This order is the row order of the page list: OnNotify uses the clicked row as an index into
    // m_items. A friend opened with a group card has five rows, the card at row 4; for a stranger
    // it is row 3.
    m_items = {PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY};
    if (m_byRelation == 1)
        m_items.push_back(PAGE_REMARK);
    if (m_bFlockCard)
        m_items.push_back(PAGE_FLOCK_CARD);
    // Paired with RemoveDialog in the destructor, so the manager's list never keeps a pointer to a
    // deleted window. Both ends allow for the manager being absent.
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CSeeInformationDlg::~CSeeInformationDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

BOOL CSeeInformationDlg::Open()
{
    // Create makes the window modeless and returns once OnInitDialog has run, so after success the
    // pages and controls exist and can be filled.
    return Create(m_lpszTemplateName, CWnd::FromHandle(::GetDesktopWindow()));
}

BOOL CSeeInformationDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_fontTitle.CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
    // This can bring a WM_SIZE, and with it LayOut, before the buttons are made; LayOut's first
    // check lets that pass.
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InitButtons();
    const CRect rcColumn = LeftColumn();
    // The tab starts 127 below the column's top, which leaves room for the head's frame that
    // OnDrawClient ends at 111. LayOut repeats the same offset.
    m_tab.Create(this, IDC_SEE_TAB, CRect(rcColumn.left, rcColumn.top + 127, rcColumn.right, rcColumn.bottom));
    m_tab.m_clrText = m_crTabText;
    m_tab.m_pFont = &m_fontTitle;
    LoadTabImages();
    InitPageList();
    m_tab.InsertTab(&m_pageList, kPersonalTab, 0, 0, false);
    m_tab.SetActiveTab(0);
    // The remark and card pages get their windows even when the list doesn't offer them, so
    // SetUserInfo can fill the remark page without asking for the mode. The guild page is left to
    // ShowPage at its first use.
    for (EPage page : {PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY, PAGE_REMARK, PAGE_FLOCK_CARD})
        Page(page).CreatePage(this);
    // Placed and shown by hand, because m_current already starts as PAGE_ATTRIBUTE and ShowPage
    // returns early for the current page.
    Page(PAGE_ATTRIBUTE).MoveWindow(PageArea());
    Page(PAGE_ATTRIBUTE).ShowWindow(SW_SHOW);
    m_current = PAGE_ATTRIBUTE;
    GiveListsBackground();
    CenterWindow();
    LayOut();
    return TRUE;
}

// Each button is created whatever the mode, and the mode just decides WS_VISIBLE. Relation 0 shows
// add and cancel, 1 shows update, cancel and apply, 2 shows cancel alone. LayOut later skips those
// without the style.
void CSeeInformationDlg::InitButtons()
{
    struct stButton {
        CFreeUIButton* pButton;
        UINT nID;
        const wchar_t* pszText;
        bool bShown;
    };
    const bool bFriend = m_byRelation == 1;
    const stButton buttons[] = {{&m_btnUpdate, IDC_SEE_UPDATE, L"更新", bFriend},
                                {&m_btnAdd, IDC_SEE_ADD_FRIEND, L"加为好友", m_byRelation == 0},
                                {&m_btnCancel, IDC_SEE_CANCEL, L"取消", true},
                                {&m_btnApply, IDC_SEE_APPLY, L"应用", bFriend}};
    for (const stButton& b : buttons) {
        b.pButton->Create(b.pszText, WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (b.bShown ? WS_VISIBLE : 0), CRect(0, 0, 62, 24), this,
                          b.nID);
        LoadPushButtonImages(*b.pButton);
    }
    // Grey until the remark page reports a changed edit through EnableApply.
    m_btnApply.EnableWindow(FALSE);
}

void CSeeInformationDlg::InitPageList()
{
    m_pageList.Create(kListStyle, CRect(0, 0, m_nLeftWidth, 100), this, IDC_SEE_PAGE_LIST);
    m_pageList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_pageList.DeleteAllItems();
    // The column's title is never seen, as kListStyle has LVS_NOCOLUMNHEADER; the column is there
    // because a report list needs one to show its rows.
    m_pageList.InsertColumn(0, L"基本资料", LVCFMT_CENTER, ColumnWidth());
    for (size_t i = 0; i < m_items.size(); ++i)
        m_pageList.InsertItem(static_cast<int>(i), PageName(m_items[i]));
    SelectItem(m_pageList, 0);
}

void CSeeInformationDlg::SelectItem(CSettingListCtrl& list, int nItem)
{
    // Item -1 addresses all rows, so the old selection and focus are cleared before the new row
    // takes them.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CSeeInformationDlg::LoadTabImages()
{
    m_tab.SetTabImages(g_AppResources.hVeneer, 455, 458, 461, 457, 460, 463, 456, 459, 462);
}

// An unlisted value falls to the attribute page, so callers always get a valid reference. The page
// behind it may still have no window, which is why some callers test GetSafeHwnd.
CSeeInfoPage& CSeeInformationDlg::Page(EPage page)
{
    switch (page) {
    case PAGE_JIAOYOU: return m_jiaoyou;
    case PAGE_COMMUNITY: return m_community;
    case PAGE_REMARK: return m_remark;
    case PAGE_FLOCK_CARD: return m_flockCard;
    case PAGE_GUILD: return m_guild;
    default: return m_attribute;
    }
}

// Narrower than the list, so that it never scrolls sideways.
int CSeeInformationDlg::ColumnWidth() const
{
    return m_nLeftWidth - 4;
}

CRect CSeeInformationDlg::LeftColumn() const
{
    // Computed from the fixed WIDTH and HEIGHT and not from the client area, which fits a window
    // that OnInitDialog makes unresizable. PageArea begins where this column ends, so a new
    // m_nLeftWidth moves both.
    return CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + m_nLeftWidth, HEIGHT - m_nBottomMargin);
}

CRect CSeeInformationDlg::PageArea() const
{
    return CRect(m_nLeftMargin + m_nLeftWidth, m_nTopMargin, WIDTH - m_nRightMargin, HEIGHT - m_nBottomMargin);
}

void CSeeInformationDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CSeeInformationDlg::LayOut()
{
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // The buttons are set from right to left. With a client width of 540, a right margin m and
    // buttons 62 wide, apply stands at 463 - m and cancel at 386 - m, 15 apart.
    int x = rcClient.Width() - m_nRightMargin - kButtonGap;
    for (CFreeUIButton* pButton : {&m_btnApply, &m_btnCancel, &m_btnAdd, &m_btnUpdate}) {
        // The button's own style bit is tested, not IsWindowVisible, which would be false for each
        // button while the dialog itself is still hidden, as during OnInitDialog.
        if (!(pButton->GetStyle() & WS_VISIBLE))
            continue;
        CRect rc;
        pButton->GetWindowRect(&rc);
        x -= rc.Width();
        // Centred vertically in the bottom margin.
        pButton->MoveWindow(x, rcClient.Height() - m_nBottomMargin + (m_nBottomMargin - rc.Height()) / 2, rc.Width(), rc.Height());
        x -= kButtonGap;
    }
    const CRect rcColumn = LeftColumn();
    m_tab.MoveWindow(rcColumn.left, rcColumn.top + 127, rcColumn.Width(), rcColumn.bottom - rcColumn.top - 127);
    if (Page(m_current).GetSafeHwnd())
        Page(m_current).MoveWindow(PageArea());
}

void CSeeInformationDlg::ShowPage(EPage page)
{
    CSeeInfoPage& next = Page(page);
    // The window is made on first use, ahead of the test for the current page; if that fails, the
    // old page stays up and m_current is unchanged.
    if (!next.GetSafeHwnd() && !next.CreatePage(this))
        return;
    if (page == m_current)
        return;
    // Moved into place while still hidden, so it doesn't appear at its old position first.
    next.MoveWindow(PageArea());
    Page(m_current).ShowWindow(SW_HIDE);
    next.ShowWindow(SW_SHOW);
    m_current = page;
}

void CSeeInformationDlg::ShowFlockCardFirst()
{
    const auto found = std::find(m_items.begin(), m_items.end(), PAGE_FLOCK_CARD);
    // A window made without the card mode has no such row, and the call changes nothing.
    if (found == m_items.end())
        return;
    // A tab change puts back the first row and the attribute page (see OnTabChanging), so the
    // card's row and page are chosen after the tab.
    m_tab.SetActiveTab(0);
    SelectItem(m_pageList, static_cast<int>(found - m_items.begin()));
    ShowPage(PAGE_FLOCK_CARD);
}

void CSeeInformationDlg::ShowGuildPage(bool bShow)
{
    if (!m_hWnd)
        return;
    if (!bShow) {
        if (!IsGuildPageShown())
            return;
        // Read before RemoveTab, which may change the active index. If the guild tab was in front,
        // the window must go back to the attribute page; otherwise the page on the right stays as
        // it is.
        const bool bWasActive = m_tab.m_nActiveTab == kGuildTabIndex;
        m_tab.RemoveTab(kGuildTabIndex, TRUE);
        // The list is hidden, not destroyed. IsGuildPageShown therefore depends on the tab count
        // as well as on the list's window.
        m_guildList.ShowWindow(SW_HIDE);
        if (bWasActive) {
            SelectItem(m_pageList, 0);
            ShowPage(PAGE_ATTRIBUTE);
        }
        return;
    }
    if (IsGuildPageShown())
        return;
    // Made once; a tab taken away comes back with the same list.
    if (!m_guildList.GetSafeHwnd()) {
        m_guildList.Create(kListStyle, CRect(0, 0, m_nLeftWidth, 100), this, IDC_SEE_GUILD_LIST);
        m_guildList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_guildList.InsertColumn(0, kGuildTab, LVCFMT_CENTER, ColumnWidth());
        m_guildList.InsertItem(0, PageName(PAGE_GUILD));
        SelectItem(m_guildList, 0);
        // The list was not there when OnInitDialog gave out the backgrounds, so they are given
        // again.
        GiveListsBackground();
    }
    m_tab.InsertTab(&m_guildList, kGuildTab, -1, kGuildTabIndex, false);
}

LRESULT CSeeInformationDlg::OnTabChanging(WPARAM, LPARAM lParam)
{
    // Index 1 counts as the guild tab just while that tab is present. Any other change lands on
    // the personal tab with its first row, whatever page was shown before.
    if (lParam == kGuildTabIndex && IsGuildPageShown()) {
        OpenGuildTab();
        return 0;
    }
    SelectItem(m_pageList, 0);
    ShowPage(PAGE_ATTRIBUTE);
    return 0;
}

void CSeeInformationDlg::OpenGuildTab()
{
    SelectItem(m_guildList, 0);
    // Comes first because it makes the guild page's window when it is missing, before the user id
    // and icon set are handed to that page. The two requests go out each time the tab is opened.
    ShowPage(PAGE_GUILD);
    m_guild.SetUserID(m_user.m_id);
    m_guild.SetIconSet(m_user.m_info.bySex);
    seeinfo::SendGuildInfo(m_user.m_id);
    seeinfo::SendGuildMembership(m_user.m_id);
}

void CSeeInformationDlg::SetUserInfo(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    // The window keeps its own copy, so later button clicks don't depend on the caller's object
    // staying alive.
    m_user = *pUser;
    // SetUserInfo can run again for the same window when fresh data arrives; without the flag each
    // such refresh would send another request.
    if (!m_bDataRequested) {
        seeinfo::SendExtendedData(m_user.m_id);
        m_bDataRequested = true;
    }
    std::wstring name = CNameStringHelper::GetUIShowName(m_user.m_id);
    // A user without a display name is titled by number: id 12345 gives "12345的资料".
    if (name.empty())
        name = std::to_wstring(m_user.m_id);
    SetCaptionText((name + L"的资料").c_str());
    RefreshHead();
    // The group card and guild pages are not filled here: the card comes through FillGroupCards
    // and the guild page is set up by OpenGuildTab.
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
    // The same 100 by 100 square that OnDrawClient copies the head to, so only this part is
    // repainted. A change of position or size has to be made in both places.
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
    if (m_btnApply.GetSafeHwnd())
        m_btnApply.EnableWindow(bEnable);
}

// May run before the tab window exists, so the colour is kept in m_crTabText, from where
// OnInitDialog passes it on. Later calls give it to the tab directly.
void CSeeInformationDlg::LoadSkinColor()
{
    CSkinDialog::LoadSkinColor();
    const int r = CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrR");
    const int g = CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrG");
    const int b = CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrB");
    m_crTabText = RGB(r, g, b);
    if (m_tab.GetSafeHwnd()) {
        m_tab.m_clrText = m_crTabText;
        m_tab.Invalidate();
    }
}

void CSeeInformationDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The column is as wide as its picture. When the load fails, the former width stays, 130 at
    // the start.
    if (m_leftBack.Load(g_AppResources.hVeneer, kLeftColumnID))
        m_nLeftWidth = m_leftBack.GetSize().cx;
    // At the first load OnInitDialog goes on to make the rest.
    if (!m_tab.GetSafeHwnd())
        return;
    LoadTabImages();
    for (CFreeUIButton* pButton : {&m_btnUpdate, &m_btnAdd, &m_btnCancel, &m_btnApply})
        LoadPushButtonImages(*pButton);
    // The new picture may have another width, so the lists' background and the positions are
    // worked out again after it is loaded.
    GiveListsBackground();
    LayOut();
}

// The lists paint the left column under them.
void CSeeInformationDlg::GiveListsBackground()
{
    // Has to run again whenever the picture, its colour or the set of lists changes, because the
    // lists are handed their background and do not fetch it.
    for (CSettingListCtrl* pList : {&m_pageList, &m_guildList})
        m_leftBack.GiveTo(*pList, LeftColumn());
}

void CSeeInformationDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    m_leftBack.Draw(&m_MemDC, LeftColumn());
    // The frame is 106 by 106 and the head 100 by 100, set 3 pixels in from each edge, which
    // leaves a white rim inside the grey line.
    const CRect rcFrame(m_nLeftMargin + 20, m_nTopMargin + 5, m_nLeftMargin + 126, m_nTopMargin + 111);
    m_MemDC.FillSolidRect(&rcFrame, RGB(255, 255, 255));
    CBrush frame(RGB(128, 128, 128));
    m_MemDC.FrameRect(&rcFrame, &frame);
    if (!m_bmpHead.GetSafeHandle())
        return;
    CDC dcHead;
    dcHead.CreateCompatibleDC(&m_MemDC);
    CBitmap* pOld = dcHead.SelectObject(&m_bmpHead);
    m_MemDC.BitBlt(m_nLeftMargin + 23, m_nTopMargin + 8, kHeadSize, kHeadSize, &dcHead, 0, 0, SRCCOPY);
    // The head bitmap must be out of this DC before the DC goes: a bitmap can be selected into one
    // DC at a time, and both the next paint and RefreshHead use it again.
    dcHead.SelectObject(pOld);
}

BOOL CSeeInformationDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader->idFrom != IDC_SEE_PAGE_LIST || pHeader->code != NM_CLICK)
        return CSkinDialog::OnNotify(wParam, lParam, pResult);
    const int nItem = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
    // A click beside the rows comes with item -1 and leaves the page as it is, but still counts as
    // handled.
    if (nItem >= 0 && static_cast<size_t>(nItem) < m_items.size()) {
        SelectItem(m_pageList, nItem);
        ShowPage(m_items[static_cast<size_t>(nItem)]);
    }
    *pResult = 0;
    return TRUE;
}

BOOL CSeeInformationDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SEE_UPDATE: OnBnClickedInvilidateBtn(); return TRUE;
    case IDC_SEE_ADD_FRIEND: OnBnClickAddFriendBtn(); return TRUE;
    case IDC_SEE_APPLY: OnBnClickApplyBtn(); return TRUE;
    // OnCancel ends in the deletion of this object, so no member may be touched after it.
    case IDC_SEE_CANCEL: OnCancel(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

// The button handlers call this before they send anything. A missing main character also gives
// false, but without the box.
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
    // The guild is asked for again just while its list is in view and its page has been made.
    if (m_guildList.GetSafeHwnd() && m_guildList.IsWindowVisible() && m_guild.GetSafeHwnd())
        seeinfo::SendGuildInfo(m_user.m_id);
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
    // The main character is used without a null check here because CheckOnline has already
    // returned false when there is none.
    if (m_user.m_id == CMainCharacter::GetSingleton()->m_id) {
        Box(this, L"不能添加自己为好友。");
        return;
    }
    seeinfo::SendAddFriend(m_user.m_id);
}

void CSeeInformationDlg::OnBnClickApplyBtn()
{
    // Saving takes the id from the window's copy; SaveResult looks up the shared user record
    // itself and writes the edits there.
    if (CheckOnline())
        m_remark.SaveResult(&m_user);
    EnableApply(false);
}

void CSeeInformationDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    // The picture is coloured before GiveListsBackground below, otherwise the lists would be given
    // the old colours. The pages' edits are done for hidden pages too, so a later ShowPage needs
    // no recolouring.
    change.To(m_leftBack);
    for (EPage page : {PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY, PAGE_REMARK, PAGE_FLOCK_CARD, PAGE_GUILD})
        Page(page).ForEachEdit([&](auto& edit) { change.To(edit); });
    GiveListsBackground();
    Invalidate();
    m_tab.Invalidate();
}

// The base OnCancel is not called: for a modeless dialog it would end the dialog without
// destroying it. RemoveDlg deletes this object, so nothing may follow the call.
void CSeeInformationDlg::OnCancel()
{
    if (CSeeInfoDlgManager* pManager = CSeeInfoDlgManager::GetSingleton())
        pManager->RemoveDlg(m_user.m_id);
}

void CSeeInformationDlg::PostNcDestroy()
{
    // The manager has to let go of its pointer before the delete below, or its map would delete
    // the object a second time. When the object is deleted first and a base destructor takes the
    // window down, this override is no longer reached, so the delete is not repeated.
    if (CSeeInfoDlgManager* pManager = CSeeInfoDlgManager::GetSingleton())
        pManager->WindowGone(this);
    delete this;
}
