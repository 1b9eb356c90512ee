/*
 * Runs the find window: five pages behind a tab strip, one current, and a row of buttons that
 * follows the current page's state. Searching, returning and adding are passed to that page, and
 * after a search, a return or a change of page UpdateButtons reads its state again. The one
 * instance lives on the heap behind s_pInstance; ShowFindUserDlg creates it, CloseInstance ends
 * it, and the object deletes itself when its window is gone. The manager at the end gives other
 * areas access and brings channel and flock replies in.
 */
#include "IM/Search/FindUserDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/FlockFindEvents.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

namespace {
const wchar_t kTitle[] = L"查找联系人/群/频道";
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kPosSection[] = L"finduserdlgpos";
const UINT kTabBack = 173;
const UINT kTabSelected = 174;
const UINT kButtonNormal = 333, kButtonPressed = 334, kButtonHover = 335, kButtonDisabled = 336;
const int kFirstTabX = 9;

// The order is that of GetPage and of the cases in OnTabClicked; a page that moves has to move in
// all three.
const wchar_t* const kTabTexts[CFindUserDlg::TAB_COUNT] = {L"基本查找", L"缘分查找", L"交友查找", L"群查找", L"频道查找"};

// The entries stand in the order of EButton, because CreateButtons, LoadSkinPos and LayOut use one
// index for this table, m_buttons and m_pos.buttons.
const struct {
    UINT nID;
    const wchar_t* pszText;
    int nTextX;
    const wchar_t* pszKeyX;
    const wchar_t* pszKeyY;
} kButtons[CFindUserDlg::BTN_COUNT] = {
    {IDC_FIND_SEARCH, L"查找", 20, L"FindBtnX", L"FindBtnY"},
    {IDC_FIND_CANCEL, L"取消", 20, L"CancelBtnX", L"CancelBtnY"},
    {IDC_FIND_ADD, L"加为好友", 8, L"AddFriendBtnX", L"AddFriendBtnY"},
    {IDC_FIND_CLOSE, L"关闭", 20, L"FindCloseBtnX", L"FindCloseBtnY"},
    {IDC_FIND_RETURN, L"返回", 20, L"ReturnBtnX", L"ReturnBtnY"},
};

int PosValue(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetCommonDlgSkinPosValue(kPosSection, pszKey);
}

using im_context::IsOffline;
} // namespace

CFindUserDlg* CFindUserDlg::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CFindUserDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
END_MESSAGE_MAP()

CFindUserDlg::CFindUserDlg() : CSkinDialog(IDD_FIND_USER, nullptr, ExitButton | MinimizeButton)
{
}

CFindUserDlg::~CFindUserDlg()
{
    // CloseInstance has already cleared the pointer, and a new window may have been made since, so
    // only the object's own registration is removed.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

int CFindUserDlg::ShowFindUserDlg()
{
    // A second call brings back the existing window with its pages and results as they were.
    if (!s_pInstance) {
        s_pInstance = new CFindUserDlg;
        s_pInstance->Create(IDD_FIND_USER, CWnd::FromHandle(::GetDesktopWindow()));
    }
    if (s_pInstance->GetSafeHwnd())
        s_pInstance->ShowWindow(SW_RESTORE);
    else
        s_pInstance->ShowWindow(SW_SHOW);
    s_pInstance->SetFocus();
    return 1;
}

void CFindUserDlg::CloseInstance()
{
    CFindUserDlg* pDlg = s_pInstance;
    if (!pDlg)
        return;
    // Cleared before the destruction, so that code running during it can't reach the dying dialog
    // through the pointer.
    s_pInstance = nullptr;
    // With a window, DestroyWindow leads to PostNcDestroy, which deletes the object; without one
    // that message never comes and the object is deleted here. Either way pDlg is invalid
    // afterwards.
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();
    else
        delete pDlg;
}

void CFindUserDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // This is the window's last message, and the object must have come from new. Nothing may touch
    // a member after this line.
    delete this;
}

void CFindUserDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_TAB, m_tab);
}

BOOL CFindUserDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    // The pages are created first, because moving or showing them needs their windows. The buttons
    // likewise have to exist before UpdateButtons, which shows and hides them without checking.
    for (int i = 0; i < TAB_COUNT; ++i)
        GetPage(i)->Create(this);
    m_baseFind.ShowWindow(true);
    for (int i = 0; i < TAB_COUNT; ++i)
        GetPage(i)->MoveWindow(m_pos.nPageX, m_pos.nPageY, m_pos.nPageW, m_pos.nPageH, TRUE);
    SetUpTabs();
    CreateButtons();
    UpdateButtons(FIND_BASE_CONDITION);
    SetCaptionText(kTitle);
    // The size is set before centring, which would otherwise work from the template's size. LayOut
    // comes last, since buttons with a negative x depend on the final width.
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    LayOut();
    return TRUE;
}

IFind* CFindUserDlg::GetPage(int nTab)
{
    switch (nTab) {
    case 0: return &m_baseFind;
    case 1: return &m_advancedFind;
    case 2: return &m_jiaoyouFind;
    case 3: return &m_flockFind;
    case 4: return &m_channelFind;
    default: return nullptr;
    }
}

void CFindUserDlg::SetUpTabs()
{
    if (!m_tab.GetSafeHwnd())
        return;
    m_tab.SetTabCount(TAB_COUNT);
    m_tab.MoveWindow(m_pos.nTabX, m_pos.nTabY, m_pos.nTabW, m_pos.nTabH);
    for (int i = 0; i < TAB_COUNT; ++i) {
        // The tabs stand side by side from x 9: with an item width of 60, tab 2 would run from 9 +
        // 2 x 60 = 129 to 189.
        m_tab.SetRect(i, CRect(kFirstTabX + i * m_pos.nItemW, 0, kFirstTabX + (i + 1) * m_pos.nItemW, m_pos.nItemH));
        m_tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, kTabSelected);
        m_tab.SetText(i, kTabTexts[i]);
    }
    m_tab.SetBkImage(g_AppResources.hPixbank, kTabBack);
    m_tab.m_crText = m_crTabText;
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
    // ReloadSkin comes through here as well, so a tab already selected is kept and the first is
    // chosen only when there is none.
    if (m_tab.GetTabCount() > 0 && m_tab.m_nSelectedTab < 0)
        m_tab.m_nSelectedTab = 0;
    m_tab.Invalidate();
}

void CFindUserDlg::CreateButtons()
{
    for (int i = 0; i < BTN_COUNT; ++i) {
        CFreeUIButton& button = m_buttons[i];
        button.CreateFromImage(this, kButtons[i].nID, g_AppResources.hPixbank, kButtonNormal, 0, 0, FALSE);
        button.SetWindowText(kButtons[i].pszText);
        button.SetTextPos(kButtons[i].nTextX, 5);
        button.m_pFont = g_pDefaultFont;
        button.SetImageID(g_AppResources.hPixbank, kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, FALSE);
    }
}

void CFindUserDlg::LoadSkinPos()
{
    CSkinDialog::LoadSkinPos();
    m_pos.nTabX = PosValue(L"FindTabX");
    m_pos.nTabY = PosValue(L"FindTabY");
    m_pos.nTabW = PosValue(L"FindTabW");
    m_pos.nTabH = PosValue(L"FindTabH");
    m_pos.nItemW = PosValue(L"TabItemW");
    m_pos.nItemH = PosValue(L"TabItemH");
    // Only the numbers are stored here, a negative x included; LayOut turns them into places once
    // it knows the client width.
    for (int i = 0; i < BTN_COUNT; ++i)
        m_pos.buttons[i] = {PosValue(kButtons[i].pszKeyX), PosValue(kButtons[i].pszKeyY)};
    m_pos.nPageX = PosValue(L"CenterDlgX");
    m_pos.nPageY = PosValue(L"CenterDlgY");
    m_pos.nPageW = PosValue(L"CenterDlgW");
    m_pos.nPageH = PosValue(L"CenterDlgH");
}

void CFindUserDlg::LoadSkinColor()
{
    CSkinDialog::LoadSkinColor();
    m_crTabText = RGB(CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrR"),
                      CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrG"),
                      CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrB"));
}

void CFindUserDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The check lets this run before CreateButtons has made the windows; CreateButtons then sets
    // the same images itself.
    for (CFreeUIButton& button : m_buttons)
        if (button.GetSafeHwnd())
            button.SetImageID(g_AppResources.hPixbank, kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, FALSE);
}

void CFindUserDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    // The strip and the buttons are set up again only after the base class has reloaded, so they
    // take the values in force by then.
    SetUpTabs();
    LayOut();
    Invalidate();
}

void CFindUserDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

// A negative x counts from the right edge, at every size.
void CFindUserDlg::LayOut()
{
    // WM_SIZE can arrive while the dialog is still being created, before CreateButtons has run.
    // The search button is the first one made and stands for them all.
    if (!m_buttons[BTN_SEARCH].GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_tab.GetSafeHwnd())
        m_tab.MoveWindow(m_pos.nTabX, m_pos.nTabY, m_pos.nTabW, m_pos.nTabH);
    for (int i = 0; i < BTN_COUNT; ++i) {
        CRect rc;
        // Only the width and height are used, so it doesn't matter that the rectangle is in screen
        // coordinates.
        m_buttons[i].GetWindowRect(&rc);
        const POINT at = m_pos.buttons[i];
        // For example, x = -80 in a client area 400 wide puts the button at 320, and it stays 80
        // from the right edge when the width changes.
        m_buttons[i].MoveWindow(at.x < 0 ? at.x + rcClient.Width() : at.x, at.y, rc.Width(), rc.Height());
    }
}

void CFindUserDlg::OnDrawClient()
{
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton& button : m_buttons)
        if (button.GetSafeHwnd())
            button.SetBackBitmap(hFrame);
    CSkinDialog::OnDrawClient();
}

// The text for the add button also serves as the flag for a result state: it stays null for the
// condition states, which show search and cancel in place of close, add and return. A state not
// listed leaves the buttons as they are. A new page needs both its states here.
void CFindUserDlg::UpdateButtons(uint8_t byState)
{
    const wchar_t* pszAdd = nullptr;
    switch (byState) {
    case FIND_BASE_RESULT:
    case FIND_ADVANCED_RESULT:
    case FIND_JIAOYOU_RESULT: pszAdd = L"加为好友"; break;
    case FIND_FLOCK_RESULT: pszAdd = L"加入该群"; break;
    case FIND_CHANNEL_RESULT: pszAdd = L"进入频道"; break;
    case FIND_BASE_CONDITION:
    case FIND_FLOCK_CONDITION:
    case FIND_ADVANCED_CONDITION:
    case FIND_JIAOYOU_CONDITION:
    case FIND_CHANNEL_CONDITION: break;
    default: return;
    }
    const bool bResults = pszAdd != nullptr;
    if (bResults) {
        m_buttons[BTN_ADD].SetWindowText(pszAdd);
        m_buttons[BTN_ADD].RecalcContentPos();
    }
    for (EButton button : {BTN_CLOSE, BTN_ADD, BTN_RETURN})
        m_buttons[button].ShowWindow(bResults ? SW_SHOW : SW_HIDE);
    for (EButton button : {BTN_SEARCH, BTN_CANCEL})
        m_buttons[button].ShowWindow(bResults ? SW_HIDE : SW_SHOW);
}

void CFindUserDlg::SwitchTo(int nTab)
{
    IFind* pTarget = GetPage(nTab);
    if (!pTarget)
        return;
    // The current page is neither hidden nor shown again, only the tab and the window are redrawn.
    // For another page the buttons come from that page's own state, so one left on its results
    // returns with the result buttons.
    if (pTarget != m_pCurFind) {
        m_pCurFind->ShowWindow(false);
        m_pCurFind = pTarget;
        m_pCurFind->ShowWindow(true);
        UpdateButtons(m_pCurFind->GetFindType());
    }
    // The strip may have fewer tabs than there are pages, or no window yet; its selection is then
    // left alone.
    if (m_tab.GetSafeHwnd() && m_tab.GetTabCount() > nTab) {
        m_tab.m_nSelectedTab = nTab;
        m_tab.Invalidate();
    }
    Invalidate();
}

void CFindUserDlg::ShowFlockFind()
{
    IFind* pBefore = m_pCurFind;
    SwitchTo(3);
    // ShowFindPage doesn't set the focus after the switch, and ShowFindUserDlg gave it to the page
    // that was current before, so it is moved here. When the page stays the same the focus is left
    // where the user had it.
    if (pBefore != m_pCurFind)
        m_pCurFind->SetFocus();
}

LRESULT CFindUserDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    switch (lParam) {
    case 0: ShowBaseFind(); break;
    case 1: ShowAdvancedFind(); break;
    case 2: ShowJiaoyouFind(); break;
    case 3: ShowFlockFind(); break;
    case 4: ShowChannelFind(); break;
    default: break;
    }
    // Runs for the tab already selected and for an unknown number too, so the keyboard goes back
    // to the page after a click on the strip.
    m_pCurFind->SetFocus();
    return 0;
}

void CFindUserDlg::OnFind()
{
    // The search button and Enter in a condition dialog both come through here, so no page needs
    // its own check before sending.
    if (IsOffline()) {
        SysMsgBox(L"您目前处于离线状态，请上线后再次尝试。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    m_pCurFind->OnSearch();
    // The page may have refused to send; its state is then still the condition state and the
    // search buttons stay. The state is therefore read from the page, not assumed.
    UpdateButtons(m_pCurFind->GetFindType());
    m_pCurFind->SetFocus();
}

void CFindUserDlg::OnReturn()
{
    m_pCurFind->OnReturn();
    UpdateButtons(m_pCurFind->GetFindType());
    m_pCurFind->SetFocus();
}

void CFindUserDlg::OnBnClickedButtonAdd()
{
    if (!WY_CHECK(m_pCurFind, "m_pCurFind"))
        return;
    m_pCurFind->OnAdd();
}

// Enter searches only from the conditions of the basic and flock pages and does nothing in the
// other states. The base class is not called, because CDialog::OnOK would end the dialog, which
// for a modeless one only hides it.
void CFindUserDlg::OnOK()
{
    const uint8_t byState = m_pCurFind->GetFindType();
    if (byState == FIND_BASE_CONDITION || byState == FIND_FLOCK_CONDITION)
        OnFind();
}

void CFindUserDlg::OnClose()
{
    // Also reached by the WM_CLOSE that a page posts on Escape. The object is deleted inside the
    // call, so no member may be used after it.
    CloseInstance();
}

void CFindUserDlg::OnSetFocus(CWnd* pOldWnd)
{
    CSkinDialog::OnSetFocus(pOldWnd);
    // The window keeps no focus for itself; the page's dialog gets it, so that keys reach the
    // page's controls.
    m_pCurFind->SetFocus();
}

BOOL CFindUserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FIND_SEARCH: OnFind(); return TRUE;
        case IDC_FIND_RETURN: OnReturn(); return TRUE;
        case IDC_FIND_ADD: OnBnClickedButtonAdd(); return TRUE;
        case IDC_FIND_CANCEL:
        // The call deletes this object, so the handler has to return at once and must not go on to
        // the base class.
        case IDC_FIND_CLOSE: CloseInstance(); return TRUE;
        default: break;
        }
    }
    return CSkinDialog::OnCommand(wParam, lParam);
}

// The scheme goes to every button and the tab strip that have a window,
// and to every page.
void CFindUserDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    for (int i = 0; i < TAB_COUNT; ++i)
        change.To(*GetPage(i));
}

// -- how the other areas open it -------------------------------------------------------------------

namespace {
// Holds no state of its own: each call looks the window up again, so the manager outlives any
// number of openings and closings.
class CFindWindowManager : public IFindWindowManager {
public:
    void ShowFindUserDlg() override { CFindUserDlg::ShowFindUserDlg(); }
    void ShowFindPage(EFindPage page) override
    {
        // The window is opened or restored first, on whichever page it had, and then switched to
        // the one asked for.
        CFindUserDlg::ShowFindUserDlg();
        CFindUserDlg* pDlg = CFindUserDlg::GetInstance();
        if (!pDlg)
            return;
        switch (page) {
        case PAGE_BASE: pDlg->ShowBaseFind(); break;
        case PAGE_ADVANCED: pDlg->ShowAdvancedFind(); break;
        case PAGE_JIAOYOU: pDlg->ShowJiaoyouFind(); break;
        case PAGE_FLOCK: pDlg->ShowFlockFind(); break;
        case PAGE_CHANNEL: pDlg->ShowChannelFind(); break;
        }
    }

    void OnChannelFoundByID(const void* pRecord, size_t nLen) override
    {
        if (CChannelFind* pPage = ChannelPage())
            pPage->OnRecvFoundChannel(pRecord, nLen);
    }
    void OnChannelsFoundByName(const void* pRecord, size_t nLen) override
    {
        if (CChannelFind* pPage = ChannelPage())
            pPage->OnRecvFoundChannels(pRecord, nLen);
    }
    void OnChannelsClassified(const void* pRecord, size_t nLen) override
    {
        if (CChannelFind* pPage = ChannelPage())
            pPage->OnRecvClassifiedChannels(pRecord, nLen);
    }
    // Flock replies go on without the window check that the channel replies get from ChannelPage.
    void OnFlockFindEvent(unsigned nSubId, WPARAM wParam) override { DeliverFlockFindEvent(nSubId, wParam); }

private:
    // Replies that come while there is nowhere to show them are dropped.
    static CChannelFind* ChannelPage()
    {
        CFindUserDlg* pDlg = CFindUserDlg::GetInstance();
        // The result dialog is checked as well as the window, because the object can exist before
        // its dialogs are created, and the replies are written into that dialog.
        if (!pDlg || !pDlg->GetSafeHwnd() || !pDlg->GetChannelFind().m_result.GetSafeHwnd())
            return nullptr;
        return &pDlg->GetChannelFind();
    }
};
} // namespace

IFindWindowManager& SearchAreaFindWindow()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static CFindWindowManager s_manager;
    return s_manager;
}
