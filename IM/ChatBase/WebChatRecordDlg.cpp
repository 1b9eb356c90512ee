/*
 * Shows chat records page by page: m_pages holds the conversation, the current page and its
 * records, m_display draws them, and the dialog joins the two with page buttons, a page edit and a
 * date field. Choosing a conversation only starts a short timer; when it fires, the page is loaded
 * and Render rebuilds the display, locates a record and updates the controls. Paging, searching
 * and deleting also end in Render, directly or by way of that timer. A record's position in the
 * current list is the number by which it is located, dated and deleted.
 */
#include "IM/ChatBase/WebChatRecordDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinMenuChar.h"
#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/ChatBase/DelMoreChatRecordDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "WySystem/StringConv.h"

#include <commctrl.h>

#include <iterator>

IMPLEMENT_DYNAMIC(CWebChatRecordDlg, CDialog)

BEGIN_MESSAGE_MAP(CWebChatRecordDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_MENUCHAR()
    ON_MESSAGE(WM_WEBRICH_CONTEXTMENU, OnDisplayContextMenu)
    ON_MESSAGE(WM_WEBRICH_ITEMCLICK, OnDisplayClick)
    ON_MESSAGE(WM_WEBRICH_ITEMDBLCLICK, OnDisplayDblClick)
    ON_MESSAGE(WM_FREEUI_CALENDARCHANGED, OnCalendarChanged)
    ON_MESSAGE(WM_FREEUI_CALENDARDAYCLICK, OnCalendarDayClickMessage)
    ON_NOTIFY_EX(TTN_GETDISPINFOW, 0, OnToolTipText)
    ON_COMMAND(ID_RECORD_COPY, OnCopy)
    ON_COMMAND(ID_RECORD_DELETE_SELECTED, OnDeleteSelected)
    ON_COMMAND(ID_RECORD_DELETE_MORE, OnDeleteMore)
    ON_COMMAND(ID_RECORD_SAVE_PICTURE, OnSavePicture)
    ON_COMMAND(ID_RECORD_ADD_FACE, OnAddFace)
    ON_BN_CLICKED(IDC_RECORD_CALENDAR, OnCalendarButton)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_RECORD_PAGE_FIRST, IDC_RECORD_PAGE_PREVIOUS, OnPageButton)
END_MESSAGE_MAP()

namespace {

const wchar_t kFace[] = L"宋体";
const COLORREF kDateColour = RGB(53, 104, 187);
const COLORREF kOwnColour = RGB(0, 128, 0);
const COLORREF kOtherColour = RGB(0, 110, 254);
const COLORREF kLabelText = RGB(60, 61, 64);

struct stPageButton {
    UINT nID;
    // The first of four consecutive image ids; LoadSkin passes this one and the next three.
    UINT nFirstImage;
    const wchar_t* pszTip;
};
// The order must match the pButtons arrays in CreateBottomBar and LoadSkin, which pair buttons
// with these rows by index.
const stPageButton kPageButtons[] = {
    {IDC_RECORD_PAGE_FIRST, IDB_RECORD_PAGE_FIRST, L"首页"},
    {IDC_RECORD_PAGE_PREVIOUS, IDB_RECORD_PAGE_PREVIOUS, L"上一页"},
    {IDC_RECORD_PAGE_NEXT, IDB_RECORD_PAGE_NEXT, L"下一页"},
    {IDC_RECORD_PAGE_LAST, IDB_RECORD_PAGE_LAST, L"尾页"},
};

// Wide string arguments need %ls here, which means a wide string whatever the runtime's reading of
// %s. The buffer holds 159 characters and the terminator; message texts go to the display without
// passing through it.
std::wstring Printf(const wchar_t* pszFormat, ...)
{
    wchar_t sz[160];
    va_list args;
    va_start(args, pszFormat);
    vswprintf(sz, 160, pszFormat, args);
    va_end(args);
    return sz;
}

std::wstring DayText(const stIMDateTime& t)
{
    return Printf(L"%d-%d-%d", t.year, t.month, t.day);
}

bool SameDay(const stIMDateTime& a, const stIMDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

using im_context::MyID;

// Reads a colour stored as three values, for BottomBkColor those named BottomBkColorR,
// BottomBkColorG and BottomBkColorB. If one of them is negative, the whole colour falls back to
// crDefault, so no mixed colour arises.
COLORREF ReadColour(const wchar_t* pszName, COLORREF crDefault)
{
    const std::wstring name = pszName;
    const int r = CCommonDlgManager::GetColorValue(L"ChatRecordUI", (name + L"R").c_str());
    const int g = CCommonDlgManager::GetColorValue(L"ChatRecordUI", (name + L"G").c_str());
    const int b = CCommonDlgManager::GetColorValue(L"ChatRecordUI", (name + L"B").c_str());
    if (r < 0 || g < 0 || b < 0)
        return crDefault;
    return RGB(r, g, b);
}

// The title of a hit's conversation; empty when the model no longer
// knows it.
std::wstring HitTitle(const stLocalMsgSearchHit& hit)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return L"";
    switch (hit.byKind) {
    case stLocalMsgSearchHit::DISCUSSGROUP:
        if (const CDiscussGroup* pGroup = pRelation->GetDiscussGroup(hit.dwID))
            return Printf(L"讨论组-%ls(%u)", appAnsiToWide(pGroup->m_name).c_str(), hit.dwID);
        return L"";
    case stLocalMsgSearchHit::FLOCK:
        if (const CFlock* pFlock = pRelation->GetFlock(hit.dwID))
            return Printf(L"群-%ls(%u)", appAnsiToWide(pFlock->m_name).c_str(), hit.dwID);
        return L"";
    // Each kind other than a discussion group or a flock is looked up as a user.
    default:
        if (const CIMUser* pUser = pRelation->GetUser(hit.dwID))
            return Printf(L"好友-%ls(%u)", pUser->GetShowAccountW().c_str(), hit.dwID);
        return L"";
    }
}

} // namespace

CWebChatRecordDlg::CWebChatRecordDlg() : CDialog(IDD_WEB_CHAT_RECORD) {}

CWebChatRecordDlg::~CWebChatRecordDlg()
{
    // OnDestroy already clears the handle through HidePageTip, so this acts only on a tip that is
    // still there.
    if (m_hPageTip)
        ::DestroyWindow(m_hPageTip);
}

BOOL CWebChatRecordDlg::Create(CWnd* pParent)
{
    return CDialog::Create(IDD_WEB_CHAT_RECORD, pParent);
}

void CWebChatRecordDlg::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

void CWebChatRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORD_DATE, m_edtDate);
    DDX_Control(pDX, IDC_RECORD_PAGE_EDIT, m_edtPage);
    DDX_Control(pDX, IDC_RECORD_CALENDAR, m_btnCalendar);
}

BOOL CWebChatRecordDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the date edit, the page edit and the
    // calendar button. They have no window before it.
    CDialog::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    m_display.Create(IDC_RECORD_DISPLAY, this, rc);
    m_display.ClearPage(RGB(255, 255, 255), true, true, true);
    m_stcPrefix.Create(L"第", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 12, 15), this, IDC_RECORD_PAGE_PREFIX);
    m_stcPageCount.Create(L"页/1页", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 40, 15), this, IDC_RECORD_PAGE_COUNT);
    for (CFreeUIStatic* pLabel : {&m_stcPrefix, &m_stcPageCount}) {
        pLabel->m_crText = kLabelText;
        pLabel->m_crBack = RGB(225, 246, 255);
        pLabel->SetFont(GetFont());
    }
    // Five characters allow page numbers up to 99999.
    m_edtPage.LimitText(5);
    m_edtDate.SetReadOnly(TRUE);
    // The buttons must exist before LoadSkin gives them images and before the loop below registers
    // them for tips.
    CreateBottomBar();
    LoadSkin();
    m_tips.Create(this);
    for (CWnd* pTool : {static_cast<CWnd*>(&m_btnFirst), static_cast<CWnd*>(&m_btnPrevious), static_cast<CWnd*>(&m_btnNext),
                        static_cast<CWnd*>(&m_btnLast)}) {
        if (pTool->m_hWnd)
            m_tips.AddTool(pTool);
    }
    m_tips.Activate(TRUE);
    // Fills in the page number and count, and lays out all controls, which were created at
    // provisional places.
    UpdatePageControls();
    return TRUE;
}

void CWebChatRecordDlg::CreateBottomBar()
{
    CFreeUIButton* pButtons[] = {&m_btnFirst, &m_btnPrevious, &m_btnNext, &m_btnLast};
    // Size and place are provisional; LayOut moves the buttons to the right end of the bar.
    for (size_t i = 0; i < std::size(kPageButtons); ++i)
        pButtons[i]->Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), this, kPageButtons[i].nID);
}

// Gives the buttons their images and then refreshes the colours. Without a skin module the images
// are left out, but the colours are still read.
void CWebChatRecordDlg::LoadSkin()
{
    const HMODULE hSkin = g_AppResources.hVeneer;
    CFreeUIButton* pButtons[] = {&m_btnFirst, &m_btnPrevious, &m_btnNext, &m_btnLast};
    for (size_t i = 0; i < std::size(kPageButtons) && hSkin; ++i) {
        const UINT n = kPageButtons[i].nFirstImage;
        if (pButtons[i]->m_hWnd)
            pButtons[i]->SetImageID(hSkin, n, n + 1, n + 2, n + 3, FALSE);
    }
    if (hSkin && m_btnCalendar.m_hWnd) {
        m_btnCalendar.SetImageID(hSkin, IDB_RECORD_CALENDAR_NORMAL, IDB_RECORD_CALENDAR_HOVER, IDB_RECORD_CALENDAR_PRESSED,
                                 IDB_RECORD_CALENDAR_NORMAL, TRUE);
        m_btnCalendar.SetIcon(g_AppResources.hPixbank, IDI_RECORD_CALENDAR, IDI_RECORD_CALENDAR);
        m_btnCalendar.RecalcContentPos();
    }
    RefreshSkin();
}

// Reads the bar's colours again, rebuilds the brush that OnCtlColor hands out and repaints. The
// present colours serve as defaults, so a skin without these entries keeps them.
void CWebChatRecordDlg::RefreshSkin()
{
    m_crBottom = ReadColour(L"BottomBkColor", m_crBottom);
    m_crLine = ReadColour(L"BorldColor", m_crLine);
    // m_crBottom stays untinted and the tint is applied wherever it is used. Storing the tinted
    // value would tint it again at the next refresh.
    const COLORREF crBack = CFreeUIHelper::ColorizeColor(m_crBottom);
    // The old brush has to go first, since a CBrush holds only one handle.
    m_brBottom.DeleteObject();
    m_brBottom.CreateSolidBrush(crBack);
    m_stcPrefix.m_crBack = crBack;
    m_stcPageCount.m_crBack = crBack;
    Repaint();
}

void CWebChatRecordDlg::Repaint()
{
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Passes a colour change to the child controls and to the calendar if there is one, and then
// repaints the whole area with the new tint.
void CWebChatRecordDlg::TakeScheme(const CColourChange& change)
{
    for (CFreeUIButton* pButton : {&m_btnFirst, &m_btnPrevious, &m_btnNext, &m_btnLast, &m_btnCalendar})
        change.To(*pButton);
    change.ToEach(m_edtPage, m_edtDate);
    if (m_pCalendar)
        change.To(*m_pCalendar);
    RefreshSkin();
}

// Sets the conversation without reading its page. When several are chosen in quick succession,
// only the last one set before the timer fires is loaded.
void CWebChatRecordDlg::LoadConversation(int nType, uint32_t dwID)
{
    m_pages.SetConversation(nType, dwID);
    StartLoadTimer();
}

void CWebChatRecordDlg::StartLoadTimer()
{
    // A running timer is not restarted, so repeated calls cannot put off the load for ever.
    // Without a window no timer can be set and nothing is loaded.
    if (m_bTimerRunning || !m_hWnd)
        return;
    SetTimer(LOAD_TIMER, LOAD_DELAY, nullptr);
    m_bTimerRunning = true;
}

// The load timer serves once, as Load kills it; the index timer keeps ticking until BuildIndexStep
// finds the work done.
void CWebChatRecordDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == INDEX_TIMER) {
        BuildIndexStep();
        return;
    }
    if (nIDEvent != LOAD_TIMER)
        return CDialog::OnTimer(nIDEvent);
    Load();
}

void CWebChatRecordDlg::BuildIndexStep()
{
    // True means that more remains. One step per tick leaves the window free to handle its
    // messages in between.
    if (BuildSearchIndexStep())
        return;
    KillTimer(INDEX_TIMER);
    m_bBuildingIndex = false;
}

void CWebChatRecordDlg::Load()
{
    // A window timer repeats until it is killed. When Refresh calls directly, this also cancels a
    // pending load, so the page is not read twice.
    if (m_bTimerRunning && m_hWnd)
        KillTimer(LOAD_TIMER);
    m_bTimerRunning = false;
    if (m_pages.GetType() == CChatRecordPages::TYPE_SEARCH)
        return;
    // When nothing could be loaded, the display keeps what it shows.
    if (m_pages.Load())
        Render(-1);
}

// Search hits are drawn again from those already held, without a new search; a conversation's page
// is read again.
void CWebChatRecordDlg::Refresh()
{
    if (m_pages.GetType() == CChatRecordPages::TYPE_SEARCH)
        Render(0);
    else
        Load();
}

void CWebChatRecordDlg::Search(int nScope, const std::wstring& keyword, uint32_t dwID)
{
    m_pages.Search(nScope, keyword, dwID);
    // A search opens at its first hit, while a conversation opens at the last record of its page.
    Render(0);
    // Searches scan until the history's index is whole; the first one
    // starts building it.
    if (!m_bBuildingIndex && m_hWnd && !SearchIndexReady())
        m_bBuildingIndex = SetTimer(INDEX_TIMER, INDEX_TICK, nullptr) != 0;
}

// Redraws the display from what m_pages holds. nLocate is the index of the record to scroll to; a
// negative one or one past the end means the last record.
void CWebChatRecordDlg::Render(int nLocate)
{
    if (!m_display.m_hWnd)
        return;
    // The steps depend on their order: the template is started, the items are added, ShowPage
    // shows them, and only then can a record be located on the page.
    m_display.InitPageTemplate();
    if (m_pages.GetType() == CChatRecordPages::TYPE_SEARCH)
        RenderHits();
    else if (m_pages.GetType() == CChatRecordPages::TYPE_SYSTEM)
        RenderSysRecords();
    else
        RenderRecords();
    m_display.ShowPage();
    ++m_nRenders;
    // The count must come from the same list that was drawn above, because Locate limits its index
    // by it.
    const size_t nCount = m_pages.GetType() == CChatRecordPages::TYPE_SEARCH   ? m_pages.GetHits().size()
                          : m_pages.GetType() == CChatRecordPages::TYPE_SYSTEM ? m_pages.GetSysRecords().size()
                                                                               : m_pages.GetRecords().size();
    Locate(nLocate, nCount);
    UpdatePageControls();
}

void CWebChatRecordDlg::AddHeaderItem(const std::wstring& text)
{
    // Headers pass false and records pass true. Record indexes count the entries of the list
    // alone, so a header must not be numbered, or locating and deleting would hit the wrong
    // record.
    m_display.AddListItemBegin(false);
    m_display.AddTitleLine(text, 0, 9, kFace, true, false, false, true, kDateColour);
    m_display.AddSpliter();
    m_display.AddListItemEnd();
}

// Draws each record as a title line and its text, with a date header before the first record and
// wherever the day changes.
void CWebChatRecordDlg::RenderRecords()
{
    const uint32_t dwOwn = MyID();
    const bool bFriend = m_pages.GetType() == CChatRecordPages::TYPE_FRIEND;
    // Points into the list being walked, which must not change during the loop.
    const stIMDateTime* pPrevious = nullptr;
    for (const CChatMessageManager::stP2PChatMessage& msg : m_pages.GetRecords()) {
        if (!pPrevious || !SameDay(*pPrevious, msg.localTime))
            AddHeaderItem(L"日期:" + DayText(msg.localTime));
        pPrevious = &msg.localTime;
        const std::wstring name = appAnsiToWide(msg.senderName);
        // A friend's conversation shows the name alone; in the others the sender's id follows, as
        // in name(10001).
        const std::wstring who = bFriend ? name : Printf(L"%ls(%u)", name.c_str(), msg.senderId);
        m_display.AddListItemBegin(true);
        // Minutes and seconds take two digits and the hour does not, as in 9:05:07.
        m_display.AddTitleLine(who + L"  " + Printf(L"%d:%.2d:%.2d", msg.localTime.hour, msg.localTime.minute, msg.localTime.second),
                               0, 9, kFace, false, false, false, true, msg.senderId == dwOwn ? kOwnColour : kOtherColour);
        m_display.AddMsgUBB(appAnsiToWide(msg.text), 0);
        m_display.AddListItemEnd();
    }
}

// Works like RenderRecords for system messages, but the title begins with the numeric type and the
// text is composed by CInfoManageHelper.
void CWebChatRecordDlg::RenderSysRecords()
{
    if (!CSystemMessageManager::GetSingleton())
        return;
    const stIMDateTime* pPrevious = nullptr;
    for (const CSystemMessageManager::SystemMessage& msg : m_pages.GetSysRecords()) {
        if (!pPrevious || !SameDay(*pPrevious, msg.localTime))
            AddHeaderItem(L"日期:" + DayText(msg.localTime));
        pPrevious = &msg.localTime;
        m_display.AddListItemBegin(true);
        m_display.AddTitleLine(Printf(L"%d  %d:%.2d:%.2d", msg.type, msg.localTime.hour, msg.localTime.minute, msg.localTime.second),
                               0, 9, kFace, false, false, false, true, kOtherColour);
        std::string text;
        CInfoManageHelper::GetFullTextOfSysMsg(msg, text, false);
        m_display.AddMsgUBB(appAnsiToWide(text), 0);
        m_display.AddListItemEnd();
    }
}

// Puts a header before each run of hits from the same conversation. The comparison is with the hit
// just before, so a conversation that comes up again later gets its header again.
void CWebChatRecordDlg::RenderHits()
{
    const uint32_t dwOwn = MyID();
    const stLocalMsgSearchHit* pPrevious = nullptr;
    for (const stLocalMsgSearchHit& hit : m_pages.GetHits()) {
        // Kind and id are compared together, since a user and a group may have the same number.
        if (!pPrevious || pPrevious->byKind != hit.byKind || pPrevious->dwID != hit.dwID) {
            const std::wstring title = HitTitle(hit);
            if (!title.empty())
                AddHeaderItem(title);
        }
        pPrevious = &hit;
        const stIMDateTime& t = hit.msg.localTime;
        m_display.AddListItemBegin(true);
        // Hits are not grouped by day, so each title carries the full date.
        m_display.AddTitleLine(Printf(L"%ls(%u)   %d-%d-%d %d:%.2d:%.2d", appAnsiToWide(hit.msg.senderName).c_str(), hit.msg.senderId,
                                      t.year, t.month, t.day, t.hour, t.minute, t.second),
                               0, 9, kFace, false, false, false, true, hit.msg.senderId == dwOwn ? kOwnColour : kOtherColour);
        m_display.AddMsgUBB(appAnsiToWide(hit.msg.text), 0);
        m_display.AddListItemEnd();
    }
}

void CWebChatRecordDlg::Locate(int nLocate, size_t nCount)
{
    m_nLocated = -1;
    if (nCount == 0)
        return;
    const int nLast = static_cast<int>(nCount) - 1;
    // With 50 records, -1 and 60 both give 49, while 0 and 49 stay as they are.
    m_nLocated = nLocate < 0 || nLocate > nLast ? nLast : nLocate;
    m_display.LocateListItem(m_nLocated, true);
    ShowDateOf(m_nLocated);
}

// Writes the day of a record into the date field. The index is checked against the list of the
// current type; if it does not fit, the field keeps its text.
void CWebChatRecordDlg::ShowDateOf(int nRecord)
{
    if (nRecord < 0 || !m_edtDate.m_hWnd)
        return;
    const stIMDateTime* pTime = nullptr;
    const size_t n = static_cast<size_t>(nRecord);
    if (m_pages.GetType() == CChatRecordPages::TYPE_SEARCH && n < m_pages.GetHits().size())
        pTime = &std::next(m_pages.GetHits().begin(), nRecord)->msg.localTime;
    else if (m_pages.GetType() == CChatRecordPages::TYPE_SYSTEM && n < m_pages.GetSysRecords().size())
        pTime = &std::next(m_pages.GetSysRecords().begin(), nRecord)->localTime;
    else if (m_pages.GetType() < CChatRecordPages::TYPE_SYSTEM && n < m_pages.GetRecords().size())
        pTime = &std::next(m_pages.GetRecords().begin(), nRecord)->localTime;
    if (pTime)
        m_edtDate.SetWindowText(DayText(*pTime).c_str());
}

std::wstring CWebChatRecordDlg::GetDateText() const
{
    CString text;
    if (m_edtDate.m_hWnd)
        m_edtDate.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

// Brings the page number, the page count and the four buttons in line with m_pages. Render calls
// it each time, so a button is enabled only while its move is possible.
void CWebChatRecordDlg::UpdatePageControls()
{
    if (!m_edtPage.m_hWnd)
        return;
    m_edtPage.SetWindowText(std::to_wstring(m_pages.GetShownPage()).c_str());
    m_stcPageCount.SetWindowText(Printf(L"页/%u页", m_pages.GetShownPageCount()).c_str());
    const CChatRecordPages::stPageButtons buttons = m_pages.GetPageButtons();
    const bool bEnabled[] = {buttons.bFirst, buttons.bPrevious, buttons.bNext, buttons.bLast};
    CFreeUIButton* pButtons[] = {&m_btnFirst, &m_btnPrevious, &m_btnNext, &m_btnLast};
    for (size_t i = 0; i < std::size(pButtons); ++i) {
        if (pButtons[i]->m_hWnd)
            pButtons[i]->EnableWindow(bEnabled[i]);
    }
    // The count's text may have changed its width, and the controls to its left are placed by that
    // width.
    LayOut();
}

void CWebChatRecordDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CWebChatRecordDlg::LayOut()
{
    // A size message can arrive while the dialog is being created, before OnInitDialog has made
    // the display.
    if (!m_display.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    int t = 40;
    if (m_stcPageCount.m_hWnd) {
        CString text;
        m_stcPageCount.GetWindowText(text);
        // A new device context starts with the system font, so the label's own font is selected
        // for measuring and the old one is put back before the context is released.
        CClientDC dc(&m_stcPageCount);
        CFont* pOld = dc.SelectObject(m_stcPageCount.GetFont());
        t = dc.GetTextExtent(text).cx;
        dc.SelectObject(pOld);
    }
    m_display.MoveWindow(1, 0, w - 1, h - BOTTOM_BAR);
    const int y = h - 23;
    // All but the date field hang on the right edge, and those left of the count shift with its
    // width t. With w = 500 and t = 40, the last button is at 478, next at 456, the count at 410,
    // the page edit at 370, the prefix at 352, previous at 326 and first at 304.
    const struct {
        CWnd* pWnd;
        int x, y, cx, cy;
    } kPlaces[] = {
        {&m_btnLast, w - 22, y, 20, 20},
        {&m_btnNext, w - 44, y, 20, 20},
        {&m_btnPrevious, w - 134 - t, y, 20, 20},
        {&m_btnFirst, w - 156 - t, y, 20, 20},
        {&m_stcPageCount, w - 50 - t, h - 21, t, 15},
        {&m_edtPage, w - 90 - t, h - 22, 40, 19},
        {&m_stcPrefix, w - 108 - t, h - 21, 12, 15},
        {&m_edtDate, 2, y, 80, 20},
    };
    for (const auto& place : kPlaces) {
        if (place.pWnd->m_hWnd)
            place.pWnd->MoveWindow(place.x, place.y, place.cx, place.cy);
    }
    if (m_btnCalendar.m_hWnd) {
        CRect rcButton;
        m_btnCalendar.GetWindowRect(&rcButton);
        // The calendar button keeps its own size and stands 3 pixels after the date field, which
        // ends at 82.
        m_btnCalendar.MoveWindow(85, y, rcButton.Width(), rcButton.Height());
    }
    // No erasing is asked for, as OnPaint fills the whole client area.
    Invalidate(FALSE);
}

BOOL CWebChatRecordDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as done, because OnPaint covers it anyway; erasing first would
    // flicker.
    return TRUE;
}

void CWebChatRecordDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    // The bar's top row is the dividing line and the remaining BOTTOM_BAR - 1 rows carry the bar's
    // colour.
    const int nTop = rc.bottom - BOTTOM_BAR;
    dc.FillSolidRect(0, nTop, rc.Width(), 1, CFreeUIHelper::ColorizeColor(m_crLine));
    dc.FillSolidRect(0, nTop + 1, rc.Width(), BOTTOM_BAR - 1, CFreeUIHelper::ColorizeColor(m_crBottom));
}

// Gives static controls the colours of the bar. A read-only edit asks for its colours as a static
// does, so this reaches the date field too.
HBRUSH CWebChatRecordDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Until RefreshSkin has made the brush, the default colours are used.
    if (nCtlColor != CTLCOLOR_STATIC || !m_brBottom.GetSafeHandle())
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(CFreeUIHelper::ColorizeColor(m_crBottom));
    pDC->SetTextColor(kLabelText);
    return static_cast<HBRUSH>(m_brBottom.GetSafeHandle());
}

// Ends what depends on the window while its handle is still valid: the timers, the tips and the
// calendar. The base call comes last.
void CWebChatRecordDlg::OnDestroy()
{
    if (m_bTimerRunning)
        KillTimer(LOAD_TIMER);
    m_bTimerRunning = false;
    // A build left here goes on from where it is at the next search.
    if (m_bBuildingIndex)
        KillTimer(INDEX_TIMER);
    m_bBuildingIndex = false;
    if (m_tips.m_hWnd)
        m_tips.DestroyWindow();
    HidePageTip();
    // The calendar's window is destroyed before the object that owns it is released.
    if (m_pCalendar && m_pCalendar->m_hWnd)
        m_pCalendar->DestroyWindow();
    m_pCalendar.reset();
    CDialog::OnDestroy();
}

BOOL CWebChatRecordDlg::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    // A tool registered by its window puts the window handle in idFrom, not the control id, so the
    // id has to be fetched from the window.
    const UINT nID = (pInfo->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom))
                                                    : static_cast<UINT>(pNMHDR->idFrom);
    *pResult = 0;
    for (const stPageButton& button : kPageButtons) {
        if (button.nID != nID)
            continue;
        CWnd* pButton = GetDlgItem(nID);
        // An empty text keeps the tip of a disabled button from appearing.
        pInfo->lpszText = pButton && pButton->IsWindowEnabled() ? const_cast<LPWSTR>(button.pszTip) : const_cast<LPWSTR>(L"");
        return TRUE;
    }
    return FALSE;
}

BOOL CWebChatRecordDlg::PreTranslateMessage(MSG* pMsg)
{
    // The mouse messages go to the buttons, so the tooltip control learns of them only by this
    // relay.
    if (m_tips.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_tips.RelayEvent(pMsg);
    // Return in the page edit means going to that page; passed on, it would press the dialog's
    // default button.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_edtPage.m_hWnd && pMsg->wParam == VK_RETURN) {
        GoToTypedPage();
        return TRUE;
    }
    // Escape is swallowed, since CDialog would otherwise take it as a cancel and close this area.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    // Alt+S and Alt+C belong to the surrounding window. They are posted to the top-level parent,
    // which handles them after this message is finished.
    if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == 'S' || pMsg->wParam == 'C')) {
        if (CWnd* pTop = GetTopLevelParent())
            pTop->PostMessage(pMsg->wParam == 'S' ? WM_RECORD_SEND_KEY : WM_RECORD_CLOSE_KEY);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Turns to the number in the page edit. Search results and a text that GoToPage refuses bring up
// the balloon, and the page stays as it is.
void CWebChatRecordDlg::GoToTypedPage()
{
    CString text;
    m_edtPage.GetWindowText(text);
    if (m_pages.GetType() != CChatRecordPages::TYPE_SEARCH && m_pages.GoToPage(static_cast<LPCWSTR>(text))) {
        HidePageTip();
        Render(-1);
        return;
    }
    ShowPageTip();
}

// A balloon at the page edit: the find window's tip is not within reach
// of this area, and a tool tip in balloon form says the same.
void CWebChatRecordDlg::ShowPageTip()
{
    // The window and its tool are made once and used again until HidePageTip destroys them.
    if (!m_hPageTip) {
        m_hPageTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
        if (!m_hPageTip)
            return;
        TOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        // A tracked tip appears on request instead of on hovering, and the absolute flag places it
        // exactly at the given screen point.
        ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        ti.hwnd = m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(m_edtPage.m_hWnd);
        ti.lpszText = const_cast<LPWSTR>(L"请输入正确的页码");
        ::SendMessageW(m_hPageTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    CRect rc;
    m_edtPage.GetWindowRect(&rc);
    // hwnd and uId must be the same as at registration, for the control finds the tool by this
    // pair.
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(m_edtPage.m_hWnd);
    ::SendMessageW(m_hPageTip, TTM_TRACKPOSITION, 0, MAKELPARAM(rc.CenterPoint().x, rc.top));
    ::SendMessageW(m_hPageTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

void CWebChatRecordDlg::HidePageTip()
{
    if (!m_hPageTip)
        return;
    ::DestroyWindow(m_hPageTip);
    // Clearing the handle makes ShowPageTip build a new window next time and keeps the destructor
    // from destroying the old one again.
    m_hPageTip = nullptr;
}

bool CWebChatRecordDlg::IsPageTipShown() const
{
    return m_hPageTip && ::IsWindowVisible(m_hPageTip);
}

// Maps the button to a move of m_pages, then draws the page only if the move reports success. An
// id not listed is ignored.
void CWebChatRecordDlg::OnPageButton(UINT nID)
{
    bool (CChatRecordPages::*pMove)() = nullptr;
    switch (nID) {
    case IDC_RECORD_PAGE_FIRST: pMove = &CChatRecordPages::FirstPage; break;
    case IDC_RECORD_PAGE_PREVIOUS: pMove = &CChatRecordPages::PreviousPage; break;
    case IDC_RECORD_PAGE_NEXT: pMove = &CChatRecordPages::NextPage; break;
    case IDC_RECORD_PAGE_LAST: pMove = &CChatRecordPages::LastPage; break;
    default: return;
    }
    if ((m_pages.*pMove)())
        Render(-1);
}

void CWebChatRecordDlg::OnDeleteSelected()
{
    DeleteSelectedRecords();
}

void CWebChatRecordDlg::DeleteSelectedRecords()
{
    if (!m_display.m_hWnd)
        return;
    // Fills m_listVisitedIds from the present selection, so it must run before the list is read.
    m_display.CollectVisitedItems();
    DeleteRecords(std::vector<int>(m_display.m_listVisitedIds.begin(), m_display.m_listVisitedIds.end()));
}

// Asks for confirmation, deletes the records at these positions of the current page and draws it
// again. The value m_pages.DeleteRecords returns is the index to scroll to.
void CWebChatRecordDlg::DeleteRecords(const std::vector<int>& indexes)
{
    if (indexes.empty() || !m_display.m_hWnd)
        return;
    if (SysMsgBox(L"确定要删除选中的聊天记录？", this, 2, L"Vorna提示", 2) != IDOK)
        return;
    Render(m_pages.DeleteRecords(indexes));
}

void CWebChatRecordDlg::OnDeleteMore()
{
    DeleteMore();
}

// Asks how much of the conversation to delete; search results are left out, since they are no
// single conversation. The page is read again through the load timer.
void CWebChatRecordDlg::DeleteMore()
{
    if (m_pages.GetType() == CChatRecordPages::TYPE_SEARCH)
        return;
    CDelMoreChatRecordDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Without the server's time no cut-off can be made: only the whole
    // conversation can go then.
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    if (dlg.GetResult() == 0 || pTime)
        m_pages.DeleteMore(dlg.GetResult(), pTime ? pTime->GetServerTime() : 0);
    StartLoadTimer();
}

void CWebChatRecordDlg::OnCopy()
{
    m_display.SetClipboardHtml();
}

LRESULT CWebChatRecordDlg::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    // A result of zero means the skinned menu did not handle the key, which then takes the default
    // way.
    if (const LRESULT lResult = OnSkinMenuChar(this, nChar, pMenu))
        return lResult;
    return CDialog::OnMenuChar(nChar, nFlags, pMenu);
}
