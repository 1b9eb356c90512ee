/*
 * Runs the single settings window: four tabs of entry lists on the left, one page at a time on the
 * right, and the user's head picture above the tabs. A slot table ties each tab and entry to a
 * page, which is made when it is first shown and then kept. Leaving an entry, OK and Apply first
 * ask every made page to check its data. Saving then collects the pages' values in the main
 * character, writes the local settings and, after a change, sends the profile to the server. The
 * window lives on the heap and deletes itself once its window is destroyed.
 */
#include "IM/Setting/SettingDlg.h"

#include "IM/HeadImage/HeadPictures.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Setting/SettingPageTable.h"
#include "IM/Setting/SettingText.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CSettingDlg, CSkinDialog)

namespace {
// The one live settings window, set by the constructor and cleared by the destructor.
// ShowSettingDlg reuses it as long as it is not null.
CSettingDlg* g_pSettingDlg = nullptr;

// The tab number indexes these names, the list IDs below and m_lists, and it is the nTab of the
// page slots, so a new or moved tab must change all of them together.
const wchar_t* const kTabNames[CSettingDlg::TAB_COUNT] = {L"个人资料", L"系统设置", L"安全设置", L"公会资料"};
const UINT kListIDs[CSettingDlg::TAB_COUNT] = {IDC_SETTING_LIST_PERSONAL, IDC_SETTING_LIST_SYSTEM, IDC_SETTING_LIST_SAFETY,
                                               IDC_SETTING_LIST_GUILD};
const wchar_t kOffline[] = L"您目前处于离线状态，请上线后再次尝试。";
const wchar_t kTitle[] = L"Vorna提示";
// Place of the hot key page in the slot table. OnNotify compares clicks with it, so it must follow
// when entries are moved.
const int kHotKeyTab = 1;
const int kHotKeyEntry = 2;
const int kGuildTab = 3;
const int kButtonGap = 15;
const UINT kListBackID = 182;
const UINT kHeadFrameNormal = 180;
const UINT kHeadFrameHover = 181;
const UINT kHeadFrameDown = 179;
// The head of a kind the window does not know.
const UINT kNoHeadID = 702;
const wchar_t kHeadTip[] = L"选择头像";
// The default skin's, for the window shown before a skin is loaded.
const COLORREF kBuiltInTabText = RGB(30, 60, 90);

using im_context::Me;

// Sends a command that consists of its header alone. Without a main character nothing is sent.
void SendHeaderOnly(uint8_t byPara)
{
    stNullUserCmd cmd(protocol::MAINCHAR_CMD, byPara);
    if (CMainCharacter* pMe = Me())
        pMe->SendNetCommand(&cmd, sizeof(cmd));
}

// A blank head-sized picture to draw into.
HBITMAP MakeHeadBitmap(CDC& screen)
{
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, CSettingHeadDisplay::HEAD_SIZE, CSettingHeadDisplay::HEAD_SIZE);
    // Detach keeps the bitmap alive when the local object goes, so the caller owns the handle and
    // has to attach or delete it.
    return static_cast<HBITMAP>(bitmap.Detach());
}

bool IsSelectionChange(const NMLISTVIEW& change)
{
    // True only for an item that gains the selection. The item that loses it, and changes of focus
    // alone, give false.
    return (change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) &&
           (change.uNewState & LVIS_SELECTED);
}
} // namespace

CSettingHeadDisplay::CSettingHeadDisplay()
{
    m_bColorizeEnabled = false;
    m_bTransparent = false;
    m_bHandCursor = true;
}

void CSettingHeadDisplay::SetFrames(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown)
{
    // The order normal, hover, down is the one Compose looks frames up by. Without a module the
    // frames stay empty and the head is drawn bare.
    const UINT ids[3] = {nNormal, nHover, nDown};
    for (int i = 0; i < 3; ++i) {
        m_bmpFrames[i].DeleteObject();
        if (hModule)
            m_bmpFrames[i].Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(ids[i])));
    }
    Compose();
}

// The source is noted only after the picture was taken, so a failed load keeps both the old
// picture and the old note of where it came from. The ID and the file path replace each other here
// and in ShowFile.
bool CSettingHeadDisplay::ShowBitmap(HMODULE hModule, UINT nID)
{
    HANDLE hPicture = hModule ? AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)) : nullptr;
    if (!TakeHead(static_cast<HBITMAP>(hPicture)))
        return false;
    m_nHeadBitmap = nID;
    m_strHeadFile.clear();
    return true;
}

bool CSettingHeadDisplay::ShowFile(const std::wstring& path)
{
    // Zero width and height without LR_DEFAULTSIZE load the picture in its own size; TakeHead does
    // the scaling.
    HANDLE hPicture = ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!TakeHead(static_cast<HBITMAP>(hPicture)))
        return false;
    m_nHeadBitmap = 0;
    m_strHeadFile = path;
    return true;
}

// Takes over hPicture and deletes it at the end through the local CBitmap, while a copy scaled to
// the head size stays in m_bmpHead. Null returns false before anything is changed.
bool CSettingHeadDisplay::TakeHead(HBITMAP hPicture)
{
    if (!hPicture)
        return false;
    CBitmap picture;
    picture.Attach(hPicture);
    const SIZE size = CFreeUIHelper::GetBitmapSize(&picture);
    CClientDC screen(nullptr);
    // The old bitmap has to go first, since Attach expects an object that holds no handle.
    m_bmpHead.DeleteObject();
    m_bmpHead.Attach(MakeHeadBitmap(screen));
    CDC src, dst;
    src.CreateCompatibleDC(&screen);
    dst.CreateCompatibleDC(&screen);
    CBitmap* pOldSrc = src.SelectObject(&picture);
    CBitmap* pOldDst = dst.SelectObject(&m_bmpHead);
    dst.SetStretchBltMode(HALFTONE);
    dst.StretchBlt(0, 0, HEAD_SIZE, HEAD_SIZE, &src, 0, 0, size.cx, size.cy, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, and Compose selects
    // m_bmpHead into another one right after this.
    src.SelectObject(pOldSrc);
    dst.SelectObject(pOldDst);
    Compose();
    return true;
}

// Builds the button's four state pictures from white ground, head and frame, in that order. It
// runs again whenever the head or the frames change, and a missing head or frame just leaves its
// layer out.
void CSettingHeadDisplay::Compose()
{
    CClientDC screen(nullptr);
    CDC head, frame, dst;
    head.CreateCompatibleDC(&screen);
    frame.CreateCompatibleDC(&screen);
    dst.CreateCompatibleDC(&screen);
    CBitmap states[4];
    // There are three frames for four states, so the fourth state uses the normal frame again.
    const int kFrameOfState[4] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        states[i].Attach(MakeHeadBitmap(screen));
        CBitmap* pOldDst = dst.SelectObject(&states[i]);
        dst.FillSolidRect(0, 0, HEAD_SIZE, HEAD_SIZE, RGB(255, 255, 255));
        if (m_bmpHead.GetSafeHandle()) {
            CBitmap* pOld = head.SelectObject(&m_bmpHead);
            dst.BitBlt(0, 0, HEAD_SIZE, HEAD_SIZE, &head, 0, 0, SRCCOPY);
            head.SelectObject(pOld);
        }
        CBitmap& bmpFrame = m_bmpFrames[kFrameOfState[i]];
        if (bmpFrame.GetSafeHandle()) {
            const SIZE size = CFreeUIHelper::GetBitmapSize(&bmpFrame);
            CBitmap* pOld = frame.SelectObject(&bmpFrame);
            // Frame pixels in the key colour are skipped, which lets the head show through. The
            // frame is stretched from its own size to the head size.
            dst.TransparentBlt(0, 0, HEAD_SIZE, HEAD_SIZE, &frame, 0, 0, size.cx, size.cy, FREEUI_KEY_COLOR);
            frame.SelectObject(pOld);
        }
        dst.SelectObject(pOldDst);
    }
    SetImage(states[0], states[1], states[2], states[3], FALSE);
    if (m_hWnd)
        Invalidate();
}

BEGIN_MESSAGE_MAP(CSettingDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_SETTING_OK, OnBnClickedOk)
    ON_BN_CLICKED(IDC_SETTING_CANCEL, OnBnClickedCancel)
    ON_BN_CLICKED(IDC_SETTING_APPLY, OnBnClickedApply)
    ON_BN_CLICKED(IDC_SETTING_HEAD, OnBnClickedHead)
    ON_WM_SIZE()
    ON_MESSAGE(WM_FREEUI_TABCHANGING, OnTabChanging)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnPageValueChanged)
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg() : CSkinDialog(IDD_SETTING, nullptr, ExitButton), m_slots(MakeSettingPageSlots())
{
    // The head picture shows the user's own colours under every scheme.
    KeepColours(m_headDisplay);
    // Set before Create runs, so ShowSettingDlg can read the new window from here once Create has
    // succeeded.
    g_pSettingDlg = this;
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CSettingDlg::~CSettingDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
    if (g_pSettingDlg == this)
        g_pSettingDlg = nullptr;
}

// Brings up the existing window or makes a new one, and returns null when it cannot be created.
// The caller gets a pointer it does not own, because closing the window deletes the object.
CSettingDlg* CSettingDlg::ShowSettingDlg()
{
    if (!g_pSettingDlg) {
        CSettingDlg* pDlg = new CSettingDlg;
        if (!pDlg->Create(IDD_SETTING, nullptr)) {
            WY_ASSERT(!"the settings window");
            delete pDlg;
            return nullptr;
        }
    }
    CSettingDlg* pDlg = g_pSettingDlg;
    pDlg->ShowWindow(pDlg->IsIconic() ? SW_RESTORE : SW_SHOW);
    pDlg->SetForegroundWindow();
    pDlg->SetFocus();
    return pDlg;
}

CSettingDlg* CSettingDlg::GetInstance()
{
    return g_pSettingDlg;
}

// The order of steps matters: the lists need their entries before the tabs take them and one is
// selected, and the head picture needs its button before it can be shown. Layout does nothing
// until the OK button exists, so it is called again near the end.
BOOL CSettingDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_fontBold.CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InitNavLists();
    const CRect rcTab(m_nLeftMargin, m_nTopMargin + 137, m_nLeftMargin + m_nListWidth, HEIGHT - m_nBottomMargin);
    m_tab.Create(this, IDC_SETTING_TAB, rcTab);
    m_tab.m_clrText = m_crTabText;
    m_tab.m_pFont = &m_fontBold;
    LoadTabImages();
    for (int i = 0; i < TAB_COUNT; ++i)
        m_tab.InsertTab(&m_lists[i], kTabNames[i], i, i, false);
    m_tab.SetActiveTab(0);
    m_lists[0].SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The slot table must hold tab 0, entry 0, since the result is used without a test. The
    // buttons do not exist yet, which is why ShowPage tests for the OK button before giving it the
    // focus.
    ShowPage(*FindSlot(0, 0));
    InitButtons();
    InitHeadButton();
    GiveListsBackground();
    SendProfileRequests();
    SetCaptionText(L"个人设置");
    CenterWindow();
    Layout();
    m_btnOK.SetFocus();
    // FALSE tells Windows that the focus was set here; TRUE would move it to the first control.
    return FALSE;
}

void CSettingDlg::InitNavLists()
{
    for (int i = 0; i < TAB_COUNT; ++i) {
        CSettingListCtrl& list = m_lists[i];
        list.Create(WS_CHILD | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
                    CRect(0, 0, m_nListWidth, 100), this, kListIDs[i]);
        list.InsertColumn(0, kTabNames[i], LVCFMT_CENTER, m_nListWidth - 4);
    }
    // An index past the end inserts at the end, so the slots of a tab must come in rising nEntry
    // order. Otherwise the rows would no longer match the numbers FindSlot looks for.
    for (const stSettingPageSlot& slot : m_slots)
        m_lists[slot.nTab].InsertItem(slot.nEntry, slot.pszName);
}

void CSettingDlg::InitButtons()
{
    struct stButton {
        CFreeUIButton* pButton;
        UINT nID;
        const wchar_t* pszText;
    };
    const stButton buttons[] = {{&m_btnOK, IDC_SETTING_OK, L"确定"},
                                {&m_btnCancel, IDC_SETTING_CANCEL, L"取消"},
                                {&m_btnApply, IDC_SETTING_APPLY, L"应用"},
                                {&m_btnHead, IDC_SETTING_HEAD, L"选择头像"}};
    for (const stButton& b : buttons) {
        // The size is only a start value; Layout reads each button's real size back from its
        // window.
        b.pButton->Create(b.pszText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(0, 0, 62, 24), this, b.nID);
        LoadPushButtonImages(*b.pButton);
        // The caption is centred in the size the picture gave the button.
        b.pButton->RecalcContentPos();
    }
    // Apply stays disabled until a page reports a change through SetModified.
    m_btnApply.EnableWindow(FALSE);
}

void CSettingDlg::InitHeadButton()
{
    // The picture has the same control ID as the button below it, so a click on either one reaches
    // OnBnClickedHead.
    m_headDisplay.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                         CRect(0, 0, CSettingHeadDisplay::HEAD_SIZE, CSettingHeadDisplay::HEAD_SIZE), this, IDC_SETTING_HEAD);
    LoadHeadFrames();
    UpdateHeadFace();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.AddTool(&m_headDisplay, kHeadTip);
    m_tooltip.AddTool(&m_btnHead, kHeadTip);
    m_tooltip.Activate(TRUE);
}

void CSettingDlg::LoadHeadFrames()
{
    m_headDisplay.SetFrames(g_AppResources.hVeneer, kHeadFrameNormal, kHeadFrameHover, kHeadFrameDown);
}

BOOL CSettingDlg::PreTranslateMessage(MSG* pMsg)
{
    // Messages arrive before InitHeadButton has made the tooltip, so its window is tested first.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CSkinDialog::PreTranslateMessage(pMsg);
}

void CSettingDlg::LoadTabImages()
{
    m_tab.SetTabImages(g_AppResources.hVeneer, 455, 458, 461, 457, 460, 463, 456, 459, 462);
}

void CSettingDlg::GiveListsBackground()
{
    const SIZE size = m_listBack.GetSize();
    // The same rectangle as in OnDrawClient, which draws the picture into the window itself; the
    // two must be changed together.
    const CRect rc(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + size.cx, m_nTopMargin + size.cy);
    for (CSettingListCtrl& list : m_lists)
        m_listBack.GiveTo(list, rc);
}

stSettingPageSlot* CSettingDlg::FindSlot(int nTab, int nEntry)
{
    for (stSettingPageSlot& slot : m_slots) {
        if (slot.nTab == nTab && slot.nEntry == nEntry)
            return &slot;
    }
    return nullptr;
}

// Returns null both for an unknown entry and for a page that was not made yet; it never makes one.
CSettingPage* CSettingDlg::GetPage(int nTab, int nEntry) const
{
    for (const stSettingPageSlot& slot : m_slots) {
        if (slot.nTab == nTab && slot.nEntry == nEntry)
            return slot.pPage && slot.pPage->GetSafeHwnd() ? slot.pPage.get() : nullptr;
    }
    return nullptr;
}

int CSettingDlg::GetActiveTab() const
{
    return m_tab.m_nActiveTab;
}

CRect CSettingDlg::PageArea() const
{
    const int x = m_nLeftMargin + m_nListWidth;
    const int y = m_nTopMargin;
    // The list width and left margin cancel out, so the right edge is WIDTH - m_nRightMargin, and
    // likewise the bottom edge is HEIGHT - m_nBottomMargin.
    return CRect(x, y, x + WIDTH - m_nRightMargin - m_nListWidth - m_nLeftMargin, y + HEIGHT - m_nBottomMargin - m_nTopMargin);
}

// Makes the page on first use and swaps it with the one on show. It does not check the other
// pages, so callers that react to the user run CheckPages first.
void CSettingDlg::ShowPage(stSettingPageSlot& slot)
{
    if (slot.pPage && slot.pPage.get() == m_pShownPage)
        return;
    if (!slot.pPage) {
        std::unique_ptr<CSettingPage> pPage = slot.make();
        // The slot takes the page only after its window was created. On failure the old page stays
        // on show and the next call tries again.
        if (!pPage->CreatePage(this)) {
            WY_ASSERT(!"a settings page");
            return;
        }
        pPage->MoveWindow(PageArea());
        slot.pPage = std::move(pPage);
    }
    if (m_pShownPage)
        m_pShownPage->ShowWindow(SW_HIDE);
    m_pShownPage = slot.pPage.get();
    m_pShownPage->ShowWindow(SW_SHOW);
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.SetFocus();
}

// Opens an entry from code. Selecting the row does not bring up its page, because OnNotify does
// that only for a mouse click, so ShowPage is called here as well.
bool CSettingDlg::ShowEntry(int nTab, int nEntry)
{
    stSettingPageSlot* pSlot = FindSlot(nTab, nEntry);
    if (!pSlot)
        return false;
    if (m_tab.m_nActiveTab != nTab)
        m_tab.SetActiveTab(nTab);
    m_lists[nTab].SetItemState(nEntry, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ShowPage(*pSlot);
    return true;
}

void CSettingDlg::ShowBaseInfoPage()
{
    ShowEntry(0, 0);
}

void CSettingDlg::ShowSysBasicPage()
{
    ShowEntry(1, 0);
}

void CSettingDlg::ShowAutoReplyPage()
{
    // Tab and entry are places in the slot table, here and in the similar calls around it, and
    // must follow when the table is reordered.
    ShowEntry(1, 5);
}

void CSettingDlg::ShowTransFilePage()
{
    ShowEntry(1, 6);
}

void CSettingDlg::ShowStateSetPage()
{
    ShowEntry(2, 0);
}

// Handles the four entry lists, told apart by control ID, and leaves other senders to the base
// class. The selection change decides whether a row may be left, and the click afterwards shows
// the page.
BOOL CSettingDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    int nTab = -1;
    for (int i = 0; i < TAB_COUNT; ++i) {
        if (pHeader->idFrom == kListIDs[i])
            nTab = i;
    }
    if (nTab < 0)
        return CSkinDialog::OnNotify(wParam, lParam, pResult);
    // TRUE as the result forbids the change. A row may not gain the selection while a made page
    // fails its check; other state changes pass.
    if (pHeader->code == LVN_ITEMCHANGING) {
        const NMLISTVIEW* pChange = reinterpret_cast<const NMLISTVIEW*>(lParam);
        *pResult = IsSelectionChange(*pChange) && !CheckPages() ? TRUE : FALSE;
        return TRUE;
    }
    if (pHeader->code == NM_CLICK) {
        const int nEntry = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        // A click beside the rows gives entry -1, for which no slot is found, so the page on show
        // stays.
        stSettingPageSlot* pSlot = FindSlot(nTab, nEntry);
        if (pSlot && CheckPages()) {
            // Hot keys are saved only after a click on their entry, since SaveAllPages skips that
            // page while this flag is unset.
            if (nTab == kHotKeyTab && nEntry == kHotKeyEntry)
                m_bHotKeyVisited = true;
            ShowPage(*pSlot);
        }
        *pResult = 0;
        return TRUE;
    }
    return CSkinDialog::OnNotify(wParam, lParam, pResult);
}

// A result of -1 keeps the old tab, for a page that fails its check or a tab without a first
// entry. Otherwise the new tab starts at its first entry, and the guild tab asks for fresh guild
// data each time it is opened.
LRESULT CSettingDlg::OnTabChanging(WPARAM, LPARAM lParam)
{
    if (!CheckPages())
        return -1;
    const int nTab = static_cast<int>(lParam);
    stSettingPageSlot* pSlot = FindSlot(nTab, 0);
    if (!pSlot)
        return -1;
    m_lists[nTab].SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ShowPage(*pSlot);
    if (nTab == kGuildTab)
        SendGuildRequests();
    return 0;
}

LRESULT CSettingDlg::OnPageValueChanged(WPARAM, LPARAM)
{
    SetModified();
    return 0;
}

void CSettingDlg::SetModified()
{
    m_bModified = true;
    if (m_btnApply.GetSafeHwnd())
        m_btnApply.EnableWindow(TRUE);
}

// Asks only pages that have been made, since the others cannot hold user input. It stops at the
// first page that refuses.
bool CSettingDlg::CheckPages()
{
    for (stSettingPageSlot& slot : m_slots) {
        if (slot.pPage && slot.pPage->GetSafeHwnd() && !slot.pPage->CheckData())
            return false;
    }
    return true;
}

// Stores the pages in the order personal, system, guild, and only then writes the settings and
// sends. A system page that fails ends the run with false: personal values are in the main
// character by then, but nothing was written or sent from here.
bool CSettingDlg::SaveAllPages()
{
    CMainCharacter* pMe = Me();
    // The profile pages use the main character in SaveData without a test, so this one has to come
    // before them.
    if (!pMe)
        return false;
    auto made = [](const stSettingPageSlot& slot) { return slot.pPage && slot.pPage->GetSafeHwnd(); };
    for (stSettingPageSlot& slot : m_slots) {
        if (slot.eKind == SETTING_PAGE_PERSONAL && made(slot))
            slot.pPage->SaveData();
    }
    for (stSettingPageSlot& slot : m_slots) {
        // The hot key page counts as a system page once it was visited, and its failure then stops
        // the saving too.
        const bool bSystem = slot.eKind == SETTING_PAGE_SYSTEM || (slot.eKind == SETTING_PAGE_HOTKEY && m_bHotKeyVisited);
        if (bSystem && made(slot) && !slot.pPage->SaveData())
            return false;
    }
    for (stSettingPageSlot& slot : m_slots) {
        if (slot.eKind == SETTING_PAGE_GUILD && made(slot))
            slot.pPage->SaveData();
    }
    // Comes after all pages so that it sees their values. It runs even without a change, while the
    // server is told only when m_bModified is set.
    SaveMainCharSetting(*pMe);
    if (m_bModified) {
        pMe->SendUserBaseInfo();
        pMe->SendUserDetailInfo();
        SendHeadChange();
        pMe->SendUserSettings();
    }
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->UpdateMainCharInfo();
    return true;
}

bool CSettingDlg::IsOffline() const
{
    return im_context::IsOffline();
}

void CSettingDlg::OnBnClickedOk()
{
    // Without changes OK still works offline, because nothing would be sent.
    if (IsOffline() && m_bModified) {
        SysMsgBox(kOffline, this, 4, kTitle, 0);
        SetFocus();
        return;
    }
    // Destroy ends in deleting this object, so nothing may touch a member after it. A failed check
    // or save leaves the window open.
    if (CheckPages() && SaveAllPages())
        Destroy();
}

void CSettingDlg::OnBnClickedApply()
{
    if (IsOffline()) {
        SysMsgBox(kOffline, this, 4, kTitle, 0);
        SetFocus();
        return;
    }
    if (!CheckPages() || !SaveAllPages())
        return;
    // The flags are cleared only after a successful save, so a failed Apply can be repeated with
    // the same changes.
    m_bHeadChanged = false;
    m_bHotKeyVisited = false;
    m_bModified = false;
    // The focus leaves the button before it is disabled, since a disabled window that keeps the
    // focus leaves the keyboard without a receiver.
    SetFocus();
    m_btnApply.EnableWindow(FALSE);
}

void CSettingDlg::OnBnClickedCancel()
{
    CloseWithPrompt();
}

// Asks only when there are changes that could be sent; offline, where OK would refuse them, they
// are dropped without a question. The answer yes goes through the OK path, which may keep the
// window open, and any other answer closes it.
void CSettingDlg::CloseWithPrompt()
{
    if (m_bModified && !IsOffline()) {
        if (SysMsgBox(L"您已经对设置作了修改，是否保存？", this, 2, kTitle, 2) == IDOK) {
            OnBnClickedOk();
            return;
        }
    }
    Destroy();
}

void CSettingDlg::Destroy()
{
    DestroyWindow();
}

void CSettingDlg::PostNcDestroy()
{
    // The last message of the window has passed, so the object can go. This requires that it was
    // made with new, as ShowSettingDlg does.
    delete this;
}

void CSettingDlg::RefreshAllPages()
{
    for (stSettingPageSlot& slot : m_slots) {
        if (slot.pPage && slot.pPage->GetSafeHwnd())
            slot.pPage->LoadData();
    }
    // A head chosen and not yet applied stays on show.
    if (!m_bHeadChanged)
        UpdateHeadFace();
    m_btnApply.EnableWindow(FALSE);
}

void CSettingDlg::SendProfileRequests()
{
    SendHeaderOnly(7);
    SendHeaderOnly(45);
    SendHeaderOnly(11);
}

void CSettingDlg::SendGuildRequests()
{
    CMainCharacter* pMe = Me();
    if (!pMe)
        return;
    stGuildOfUserCmd guild;
    guild.dwUserID = pMe->m_id;
    pMe->SendNetCommand(&guild, sizeof(guild));
    stGuildCardCmd card;
    card.dwUserID = pMe->m_id;
    pMe->SendNetCommand(&card, sizeof(card));
}

// Sends nothing unless the head chooser was opened. Kind 0 sends the chosen system head's index;
// another kind sends the file name together with the user's present head number, and nothing at
// all when the name is empty.
void CSettingDlg::SendHeadChange()
{
    CMainCharacter* pMe = Me();
    if (!m_bHeadChanged || !pMe)
        return;
    stSetHeadMainCharCmd cmd;
    cmd.byHeadKind = m_byHeadKind;
    if (m_byHeadKind == 0) {
        cmd.dwHeadIndex = static_cast<uint32_t>(m_nSysHeadIndex);
    } else {
        if (m_userDefHeadFile.empty())
            return;
        cmd.dwHeadIndex = pMe->m_headNumber;
        appCopyText(cmd.szFileName, m_userDefHeadFile.c_str(), sizeof(cmd.szFileName));
    }
    pMe->SendNetCommand(&cmd, sizeof(cmd));
}

void CSettingDlg::OnBnClickedHead()
{
    m_bHeadChanged = true;
    if (ISettingMainWindow* pMain = GetSettingMainWindow())
        pMain->ShowHeadChooser(this);
}

void CSettingDlg::SetHeadNoSettingDlg()
{
    WY_CHECK(m_bHeadChanged, "m_bIsModifiedFace");
    if (ISettingMainWindow* pMain = GetSettingMainWindow())
        pMain->ShowHeadChooser(this);
}

// Changes only the picture on show and the values waiting for SendHeadChange; the main character's
// own head stays as it is.
void CSettingDlg::SetSysHeadFace(int nIndex)
{
    m_nSysHeadIndex = nIndex;
    m_byHeadKind = 0;
    ShowSysHead(static_cast<uint32_t>(nIndex));
}

void CSettingDlg::SetUserDefHeadFile(const wchar_t* pszPath)
{
    const std::wstring path = pszPath ? pszPath : L"";
    const size_t nSlash = path.find_last_of(L'\\');
    // Only the part after the last backslash is kept, so C:\heads\me.bmp becomes me.bmp. A name
    // without a backslash is taken whole, and null becomes an empty name.
    m_userDefHeadFile = appWideToAnsi(nSlash == std::wstring::npos ? path : path.substr(nSlash + 1));
    m_byHeadKind = 1;
    ShowUserDefHead(m_userDefHeadFile);
}

void CSettingDlg::UpdateHeadFace()
{
    const CMainCharacter* pMe = Me();
    if (!pMe || !m_headDisplay.GetSafeHwnd())
        return;
    if (pMe->m_headType > 1) {
        m_headDisplay.ShowBitmap(g_AppResources.hVeneer, kNoHeadID);
        return;
    }
    // The system head is shown first for an own picture too, so there is something to see when the
    // user's file cannot be found or loaded.
    ShowSysHead(pMe->m_headNumber);
    if (pMe->m_headType == 0)
        return;
    // The length is bounded by the array, as a full array has no terminator.
    const std::string fileName(pMe->m_userDefHead, strnlen(pMe->m_userDefHead, sizeof(pMe->m_userDefHead)));
    if (WY_CHECK(!fileName.empty(), "strFileName.GetLength() != 0"))
        ShowUserDefHead(fileName);
}

void CSettingDlg::ShowSysHead(uint32_t nHeadNumber)
{
    // A module that is not loaded gives null, and ShowBitmap then keeps the present picture.
    m_headDisplay.ShowBitmap(::GetModuleHandleW(L"Headpack.dll"), SystemHeadBitmap(nHeadNumber));
}

// Heads the window does not find keep the one on show.
void CSettingDlg::ShowUserDefHead(const std::string& fileName)
{
    const CMainCharacter* pMe = Me();
    const std::wstring path = pMe ? UserHeadFilePath(pMe->m_id, pMe->m_id, fileName) : std::wstring();
    if (!path.empty())
        m_headDisplay.ShowFile(path);
}

void CSettingDlg::LoadSkinColor()
{
    CSkinDialog::LoadSkinColor();
    if (!IsSkinned()) {
        m_crTabText = kBuiltInTabText;
        return;
    }
    const int r = CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrR");
    const int g = CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrG");
    const int b = CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrB");
    m_crTabText = RGB(r, g, b);
}

void CSettingDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The picture's width sets the width of lists, tabs and page area, and a failed load keeps the
    // former width. It has to be known before OnInitDialog builds the lists.
    if (m_listBack.Load(g_AppResources.hVeneer, kListBackID))
        m_nListWidth = m_listBack.GetSize().cx;
    // At the first load OnInitDialog goes on to make the rest.
    if (!m_tab.GetSafeHwnd())
        return;
    LoadTabImages();
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnApply, &m_btnHead}) {
        LoadPushButtonImages(*pButton);
        // New images may change a button's size, so the caption is placed again.
        pButton->RecalcContentPos();
    }
    LoadHeadFrames();
    for (stSettingPageSlot& slot : m_slots) {
        if (slot.pPage && slot.pPage->GetSafeHwnd())
            slot.pPage->LoadSkinImage();
    }
    GiveListsBackground();
}

void CSettingDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    // The tab control holds the colour in its own member, so a new skin's colour must be handed
    // over again.
    m_tab.m_clrText = m_crTabText;
    m_tab.Invalidate();
}

void CSettingDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    Layout();
}

void CSettingDlg::Layout()
{
    // Size messages arrive before OnInitDialog has made the buttons, and there is nothing to place
    // until then.
    if (!m_btnOK.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int cx = rcClient.Width();
    const int cy = rcClient.Height();
    // Places the buttons from right to left. With 62-pixel buttons Apply starts 77 pixels left of
    // the right margin, Cancel another 77 further left, then OK.
    int x = cx - m_nRightMargin - kButtonGap;
    for (CFreeUIButton* pButton : {&m_btnApply, &m_btnCancel, &m_btnOK}) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        x -= rc.Width();
        // Centres the button in the bottom margin: a margin of 40 and a height of 24 leave 8
        // pixels above it.
        pButton->MoveWindow(x, cy - m_nBottomMargin + (m_nBottomMargin - rc.Height()) / 2, rc.Width(), rc.Height());
        x -= kButtonGap;
    }
    m_tab.MoveWindow(m_nLeftMargin, m_nTopMargin + 137, m_nListWidth, 293 - m_nBottomMargin - m_nTopMargin);
    CRect rcHead;
    m_btnHead.GetWindowRect(&rcHead);
    m_btnHead.MoveWindow(m_nLeftMargin + (m_nListWidth - rcHead.Width()) / 2, m_nTopMargin + 114, rcHead.Width(),
                         rcHead.Height());
    // The offsets are 3 more than the 20 and 3 at which DrawHeadBack starts its 106-pixel square,
    // so both places must move together.
    m_headDisplay.MoveWindow(m_nLeftMargin + 23, m_nTopMargin + 6, CSettingHeadDisplay::HEAD_SIZE, CSettingHeadDisplay::HEAD_SIZE);
    if (m_pShownPage)
        m_pShownPage->MoveWindow(PageArea());
}

void CSettingDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    const SIZE size = m_listBack.GetSize();
    m_listBack.Draw(&m_MemDC, CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + size.cx, m_nTopMargin + size.cy));
    DrawHeadBack(&m_MemDC);
}

// The head display sits inside this square, 3 pixels in.
void CSettingDlg::DrawHeadBack(CDC* pDC)
{
    const CRect rc(m_nLeftMargin + 20, m_nTopMargin + 3, m_nLeftMargin + 126, m_nTopMargin + 109);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    CBrush frame(RGB(128, 128, 128));
    pDC->FrameRect(&rc, &frame);
}

void CSettingDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    change.To(m_listBack);
    // Pages not made yet are passed over, as they have no window to colour.
    for (stSettingPageSlot& slot : m_slots)
        if (slot.pPage && slot.pPage->GetSafeHwnd())
            change.To(*slot.pPage);
    // The lists were given the picture before its colours changed, so they get it again before the
    // repaint.
    GiveListsBackground();
    Invalidate();
    m_tab.Invalidate();
}

