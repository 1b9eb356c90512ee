/*
 * Keeps a small popup in step with the notification queue: it lists the latest waiting
 * notifications and lets the user open or ignore them one by one or in bulk. ShowHintBox and
 * RefreshHintBox copy the queue into m_entries, which then sizes the window, feeds the painting
 * and gives hit tests their row numbers. Clicks and menu commands take items off the queue;
 * ignored ones are dealt with at once, while opened ones wait in m_pendingOpen for a timer that
 * handles one per tick. A second timer hides the box once the mouse, the context menu and running
 * actions have all let go of it. Work reaching into other windows goes through a replaceable
 * neighbours object.
 */
#include "IM/Notice/MessageHintBoxDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/HeadImage/TrayHeadIcon.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Notice/TrayCorner.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <imm.h>

namespace {
int ListedCount(const stMsgIndexInfo& index)
{
    return static_cast<int>(index.GetMessages().size());
}
} // namespace

// Private and temporary chats are both looked up as users, the other two kinds in their own group
// tables. A missing relation manager, an unknown contact and a kind without conversations all
// count as 0, so callers need no checks of their own.
int UnreadMessageCount(uint32_t dwKind, uint32_t dwID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations)
        return 0;
    switch (dwKind) {
    case IMNOTIFY_PRIVATE:
    case IMNOTIFY_TEMPCHAT:
        if (CIMUser* pUser = pRelations->GetUser(dwID))
            return ListedCount(pUser->m_msgIndex);
        return 0;
    case IMNOTIFY_DISCUSSGROUP:
        if (CDiscussGroup* pGroup = pRelations->GetDiscussGroup(dwID))
            return ListedCount(pGroup->m_msgIndex);
        return 0;
    case IMNOTIFY_FLOCK:
        if (CFlock* pFlock = pRelations->GetFlock(dwID))
            return ListedCount(pFlock->m_msgIndex);
        return 0;
    default:
        return 0;
    }
}

namespace {
// These index m_crSkin and m_crDraw, and the key table in ReadSkinColors is written in the same
// order, so a new colour must be added in both places, before CLR_COUNT.
enum { CLR_BK, CLR_BORDER, CLR_TEXT, CLR_TITLE_TEXT, CLR_HOVER_BK, CLR_HOVER_FRAME, CLR_TITLE_BAR, CLR_COUNT };

// Icon resource ids, loaded from the g_AppResources.hPixbank module by DrawPixbankIcon.
const UINT kIconSystem = 516;
const UINT kIconDiscuss = 466;
const UINT kIconFlock = 480;
const UINT kIconNewVersion = 719;
const uint16_t kInvitation = 202;
const int kHeaderBottom = 32;
// Hit areas of the bottom strip: commands start at x = 16, 81 and 146, each 50 pixels wide and
// followed by a dead gap of 15.
const int kCommandLeft = 16;
const int kCommandPitch = 65;
const int kCommandWidth = 50;
const wchar_t* const kCommandTexts[3] = {L"忽略当前", L"忽略全部", L"查看全部"};

// The client's own neighbours: what of the chat, system-message and
// contact-list windows exists.
class CClientHintNeighbours : public IMessageHintNeighbours {
public:
    void DisplayChatMessage(uint32_t dwKind, uint32_t dwID) override
    {
        switch (dwKind) {
        case IMNOTIFY_PRIVATE:
            CInfoManageHelper::DisplayPrivateChatMessage(dwID);
            break;
        case IMNOTIFY_DISCUSSGROUP:
            CInfoManageHelper::DisplayDiscussChatMessage(dwID);
            break;
        case IMNOTIFY_FLOCK:
            CInfoManageHelper::DisplayFlockChatMessage(dwID);
            break;
        case IMNOTIFY_TEMPCHAT:
            CInfoManageHelper::DisplayTempChatMessage(dwID);
            break;
        default:
            break;
        }
    }
    void PopFirstSystemMessage() override { CInfoManageHelper::PopFirstSystemMessage(); }
    void HandleBackgroundMessage() override { CInfoManageHelper::PopUpdateNotice(); }
    void StoreSystemMessage(const CSystemMessageManager::SystemMessage& msg) override { SaveSysMsgToLocalDB(msg); }
    void RemoveFlashNode(uint32_t dwKind, uint32_t dwID) override
    {
        GetMainWindowManager().RemoveFlashNode(dwKind, dwID);
    }
    int GetUnreadCount(uint32_t dwKind, uint32_t dwID) override { return UnreadMessageCount(dwKind, dwID); }
};

// Used by Neighbours() whenever no other object has been set.
CClientHintNeighbours g_clientNeighbours;

CIMInfoNotifyQueue* Queue()
{
    return CIMInfoNotifyQueue::GetSingleton();
}

int TruncDiv(int a, int b)
{
    return a / b;  // C++ truncates toward zero, as the strip wants
}

// Works on the main window's input context, not the popup's. A missing window or context is passed
// over, and a context that was obtained has to be released again.
void SetMainWindowImeOpen(BOOL bOpen)
{
    const HWND hMain = GetMainWindowManager().GetMainWindow();
    if (!hMain)
        return;
    HIMC hImc = ::ImmGetContext(hMain);
    if (!hImc)
        return;
    ::ImmSetOpenStatus(hImc, bOpen);
    ::ImmReleaseContext(hMain, hImc);
}

// With bOwned set the icon is destroyed after drawing, so the caller must not use the handle
// again. A null handle draws nothing, which lets callers pass the result of a failed load straight
// in.
void DrawIconAt(CDC& dc, HICON hIcon, int x, int y, bool bOwned)
{
    if (!hIcon)
        return;
    ::DrawIconEx(dc.GetSafeHdc(), x, y, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    if (bOwned)
        ::DestroyIcon(hIcon);
}

void DrawPixbankIcon(CDC& dc, UINT nID, int x, int y)
{
    if (!g_AppResources.hPixbank)
        return;
    // Loaded without LR_SHARED, so this handle belongs to the caller; DrawIconAt destroys it.
    // Without that, each repaint would leak an icon.
    HICON hIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nID), IMAGE_ICON, 16, 16, 0));
    DrawIconAt(dc, hIcon, x, y, true);
}

// A contact's head in the look of his presence.
void DrawHead(CDC& dc, const CCharBase& person, int x, int y)
{
    DrawIconAt(dc, CreatePresenceHeadIcon(person), x, y, true);
}

// DT_NOPREFIX keeps an ampersand in a nickname or group name visible instead of turning it into an
// underline.
void DrawLine(CDC& dc, const CString& text, CRect rc, UINT nExtra = 0)
{
    dc.DrawText(text, &rc, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX | nExtra);
}

CString GroupName(const char* pszName)
{
    return CString(appAnsiToWide(pszName).c_str());
}

// The same colour on both edge pairs gives a flat one-pixel outline rather than a raised look.
void Frame3D(CDC& dc, int x, int y, int cx, int cy, COLORREF cr)
{
    dc.Draw3dRect(x, y, cx, cy, cr, cr);
}
} // namespace

BEGIN_MESSAGE_MAP(CMessageHintBoxDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_TIMER()
    ON_COMMAND(ID_HINT_VIEW_MESSAGE, OnViewMessage)
    ON_COMMAND(ID_HINT_IGNORE_MESSAGE, OnIgnoreMessage)
END_MESSAGE_MAP()

CMessageHintBoxDlg::CMessageHintBoxDlg() = default;

CMessageHintBoxDlg::~CMessageHintBoxDlg()
{
    // The window has to go while the derived object still exists; by the time the base destructors
    // run, its handlers and members are gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

// Returns the previous pointer so that a caller can put it back later. Null restores the default
// neighbours, and the object is not deleted here, so it must outlive its use by the box.
IMessageHintNeighbours* CMessageHintBoxDlg::SetNeighbours(IMessageHintNeighbours* pNeighbours)
{
    IMessageHintNeighbours* pOld = m_pNeighbours;
    m_pNeighbours = pNeighbours;
    return pOld;
}

IMessageHintNeighbours& CMessageHintBoxDlg::Neighbours()
{
    return m_pNeighbours ? *m_pNeighbours : g_clientNeighbours;
}

BOOL CMessageHintBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReadSkinColors();
    // The flag keeps a second pass from setting the timer again. This timer drains m_pendingOpen,
    // so without it opened notifications would never be displayed.
    if (!m_bOpenTimer) {
        SetTimer(TIMER_OPEN, kOpenPeriodMs, nullptr);
        m_bOpenTimer = true;
    }
    return TRUE;
}

void CMessageHintBoxDlg::ReadSkinColors()
{
    // The border colour doubles as the hover frame's.
    const wchar_t* const kKeys[CLR_COUNT] = {L"BkColor", L"BorderColor", L"TextColor", L"TittleTextColor",
                                             L"FocusBkColor", L"BorderColor", L"TittleColor"};
    for (int i = 0; i < CLR_COUNT; ++i) {
        // Each colour is stored as three values whose keys end in R, G and B: BkColor is read from
        // BkColorR, BkColorG and BkColorB.
        auto channel = [&](const wchar_t* pszSuffix) {
            const CString key = CString(kKeys[i]) + pszSuffix;
            return CCommonDlgManager::GetColorValue(L"ObscureAndMsgBox", key);
        };
        m_crSkin[i] = RGB(channel(L"R"), channel(L"G"), channel(L"B"));
        m_crDraw[i] = m_crSkin[i];
    }
}

// Tints from the untouched m_crSkin into m_crDraw, so repeated calls do not pile one tint on
// another. Painting reads m_crDraw only.
void CMessageHintBoxDlg::RecolourColors()
{
    m_colorizeParam = CFreeUIHelper::GetColorizeParam();
    for (int i = 0; i < CLR_COUNT; ++i)
        m_crDraw[i] = CFreeUIHelper::ColorizeColor(m_crSkin[i], m_colorizeParam);
}

// Rebuilds m_entries from the queue and tells whether there is something to show. With no queue
// the list ends up empty, which callers treat like an empty queue.
bool CMessageHintBoxDlg::SyncWithNotifyQueue()
{
    m_entries.clear();
    if (CIMInfoNotifyQueue* pQueue = Queue())
        pQueue->GetLatestNotifies(m_entries);
    if (m_entries.size() > CIMInfoNotifyQueue::kLatestCount)
        m_entries.resize(CIMInfoNotifyQueue::kLatestCount);
    // m_nHoverItem counts rows from 1, so a value equal to the size still names the last row.
    // Beyond that the row has vanished and the highlight is dropped.
    if (m_nHoverItem > static_cast<int>(m_entries.size()))
        m_nHoverItem = -1;
    return !m_entries.empty();
}

// The anchor is the bottom right corner, so the box grows upwards as entries are added. Call it
// after SyncWithNotifyQueue, since the height depends on the entries, and before hit tests or
// invalidation, which rely on m_nWidth and m_nHeight.
void CMessageHintBoxDlg::PlaceAtAnchor()
{
    m_nWidth = kWidth;
    m_nHeight = GetHeightForEntries();
    SetWindowPos(nullptr, m_nAnchorX - kWidth, m_nAnchorY - m_nHeight, kWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMessageHintBoxDlg::ShowWithEntries()
{
    ShowWindow(SW_SHOW);
    SetMainWindowImeOpen(FALSE);
}

void CMessageHintBoxDlg::HideEmpty()
{
    ShowWindow(SW_HIDE);
    SetMainWindowImeOpen(TRUE);
}

void CMessageHintBoxDlg::ShowHintBox(int x, int y)
{
    // The window is created on first use and then kept, being only hidden and shown afterwards. If
    // creation fails, nothing else is touched and the next call tries again.
    if (!GetSafeHwnd()) {
        if (!Create(IDD, CWnd::GetDesktopWindow()))
            return;
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
        ReadSkinColors();
        EnableWindow(TRUE);
    }
    const bool bAny = SyncWithNotifyQueue();
    const int nHeight = GetHeightForEntries();
    const stTrayScreen screen = GetTrayScreen();
    const int cxBar = screen.rcTaskbar.right - screen.rcTaskbar.left;
    const int cyBar = screen.rcTaskbar.bottom - screen.rcTaskbar.top;
    // A taskbar as wide as the screen is horizontal. On a 1080-pixel-high screen with a 40-pixel
    // bar the bottom edge lands at 1080 - 40 + 2 = 1042, overlapping the bar by 2 pixels, and a
    // third of the box's width lies to the right of x.
    if (cxBar == screen.cxScreen) {
        m_nAnchorX = x + kWidth / 3;
        m_nAnchorY = screen.cyScreen - cyBar + 2;
    } else if (cyBar == screen.cyScreen) {
        // For a vertical bar the right edge follows the bar instead: with 1920 across and a bar of
        // 60 it is 1862. A third of the height lies below y.
        m_nAnchorX = screen.cxScreen - cxBar + 2;
        m_nAnchorY = y + nHeight / 3;
    }
    PlaceAtAnchor();
    if (!bAny) {
        HideEmpty();
        return;
    }
    SetForegroundWindow();
    ShowWithEntries();
    // The tint is taken afresh at each showing; RefreshHintBox leaves it alone. Coming after
    // ShowWindow is early enough, because painting waits for WM_PAINT.
    RecolourColors();
}

// Brings the box back in line after the queue has changed. It may run before the window exists, in
// which case only the entries and the action flag are updated. The repaint starts at y = 31
// because the header does not depend on the queue.
void CMessageHintBoxDlg::RefreshHintBox()
{
    GetShellServices().Tray().TestNotifyQueue();
    const bool bAny = SyncWithNotifyQueue();
    if (GetSafeHwnd()) {
        PlaceAtAnchor();
        if (bAny) {
            ShowWithEntries();
            InvalidateRect(CRect(1, 31, kWidth + 1, m_nHeight + 1), FALSE);
        } else {
            HideEmpty();
        }
    }
    // Ends what BeginAction started; until this point the box counts as busy and will not be
    // hidden by the timer or HideIfNotBusy.
    m_bAction = 0;
}

// Opens a private or temporary chat directly, without going through m_pendingOpen. Other kinds,
// and items no longer in the queue, are ignored.
void CMessageHintBoxDlg::OpenHintItem(uint32_t dwKind, uint32_t dwID)
{
    if (dwKind != IMNOTIFY_PRIVATE && dwKind != IMNOTIFY_TEMPCHAT)
        return;
    CIMInfoNotifyQueue* pQueue = Queue();
    stIMInfoNotifyItem item;
    if (!pQueue || !pQueue->GetNotify(true, dwKind, dwID, item))
        return;
    RefreshHintBox();
    Neighbours().DisplayChatMessage(dwKind, dwID);
}

// The mouse flag lasts from a hover to the leave message, the menu flag from a right click to a
// menu command or left click, and the action flag from BeginAction to the end of RefreshHintBox.
bool CMessageHintBoxDlg::IsHintBoxBusy() const
{
    return m_bMouseOver || m_bContextMenu || m_bAction;
}

void CMessageHintBoxDlg::HideIfNotBusy()
{
    if (GetSafeHwnd() && !IsHintBoxBusy())
        ShowWindow(SW_HIDE);
}

// On a null user the failure is reported and strName keeps whatever the caller had in it.
void CMessageHintBoxDlg::GetFriendName(const CIMUser* pUser, CString& strName)
{
    if (!pUser) {
        appAssertReleaseReport("pUser != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    strName = CNameStringHelper::GetUIShowName(pUser->m_id).c_str();
}

// -- steps of a notification -------------------------------------------

void CMessageHintBoxDlg::RunOpenStep(const stIMInfoNotifyItem& item)
{
    // By now the item is already off the queue, so a kind not listed here is simply dropped.
    switch (item.dwKind) {
    case IMNOTIFY_SYSTEM:
        Neighbours().PopFirstSystemMessage();
        break;
    case IMNOTIFY_PRIVATE:
    case IMNOTIFY_DISCUSSGROUP:
    case IMNOTIFY_FLOCK:
    case IMNOTIFY_TEMPCHAT:
        Neighbours().DisplayChatMessage(item.dwKind, item.dwID);
        break;
    case IMNOTIFY_BACKGROUND:
        Neighbours().HandleBackgroundMessage();
        break;
    default:
        break;
    }
}

// Does what is needed for a notification that will not be opened: a system message is stored, a
// conversation stops flashing, and a background message is popped and discarded. The caller has
// already taken the item off the queue.
void CMessageHintBoxDlg::RunIgnoreStep(const stIMInfoNotifyItem& item)
{
    switch (item.dwKind) {
    case IMNOTIFY_SYSTEM: {
        // Nothing held: nothing to store, and the other notifications are
        // still ignored.
        CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
        if (const CSystemMessageManager::SystemMessage* pMsg = pManager ? pManager->GetFirstMessage() : nullptr)
            Neighbours().StoreSystemMessage(*pMsg);
        break;
    }
    case IMNOTIFY_PRIVATE:
    case IMNOTIFY_DISCUSSGROUP:
    case IMNOTIFY_FLOCK:
    case IMNOTIFY_TEMPCHAT:
        Neighbours().RemoveFlashNode(item.dwKind, item.dwID);
        break;
    case IMNOTIFY_BACKGROUND:
        if (CBackgroundMessageManager* pMessages = CBackgroundMessageManager::GetSingleton()) {
            CBackgroundMessageManager::stBackgroundMessage msg;
            pMessages->PopMessage(&msg);
        }
        break;
    default:
        break;
    }
}

// -- actions -----------------------------------------------------------

CIMInfoNotifyQueue* CMessageHintBoxDlg::BeginAction()
{
    // The busy flag is set only when there is a queue to work on. A caller that gets a queue back
    // must finish with RefreshHintBox, or the box stays busy and cannot hide.
    CIMInfoNotifyQueue* pQueue = Queue();
    if (pQueue)
        m_bAction = 1;
    return pQueue;
}

// Takes the highlighted row off the queue into item. The result is false if no valid row is
// highlighted or the notification has meanwhile left the queue; in the latter case the refresh
// still runs, so the stale row disappears.
bool CMessageHintBoxDlg::TakeSelected(stIMInfoNotifyItem& item)
{
    if (m_nHoverItem < 1 || m_nHoverItem > static_cast<int>(m_entries.size()))
        return false;
    CIMInfoNotifyQueue* pQueue = BeginAction();
    if (!pQueue)
        return false;
    // Row 1 is m_entries[0]. The entry is copied because RefreshHintBox clears and refills the
    // vector.
    const stIMInfoNotifyItem selected = m_entries[m_nHoverItem - 1];
    const bool bRemoved = pQueue->GetNotify(true, selected.dwKind, selected.dwID, item);
    RefreshHintBox();
    return bRemoved;
}

void CMessageHintBoxDlg::OpenSelected()
{
    stIMInfoNotifyItem item;
    // Only queued here: the timer displays it on a later tick, after the click has been handled
    // and the box refreshed.
    if (TakeSelected(item))
        m_pendingOpen.push_back(item);
}

void CMessageHintBoxDlg::IgnoreSelected()
{
    stIMInfoNotifyItem item;
    if (TakeSelected(item))
        RunIgnoreStep(item);
}

void CMessageHintBoxDlg::IgnoreCurrent()
{
    CIMInfoNotifyQueue* pQueue = BeginAction();
    if (!pQueue)
        return;
    // Iterates over a copy, so the loop stays valid even if a step leads to m_entries being
    // rebuilt. Only the rows on display are ignored; older notifications move up with the refresh.
    const std::vector<stIMInfoNotifyItem> shown = m_entries;
    for (const stIMInfoNotifyItem& entry : shown) {
        stIMInfoNotifyItem item;
        if (pQueue->GetNotify(true, entry.dwKind, entry.dwID, item))
            RunIgnoreStep(item);
    }
    RefreshHintBox();
}

void CMessageHintBoxDlg::IgnoreAll()
{
    CIMInfoNotifyQueue* pQueue = BeginAction();
    if (!pQueue)
        return;
    stIMInfoNotifyItem item;
    // Empties the whole queue, including items beyond the displayed rows. The loop relies on the
    // true argument taking each item off the queue.
    while (pQueue->GetLastNotify(true, item))
        RunIgnoreStep(item);
    RefreshHintBox();
}

void CMessageHintBoxDlg::ViewAll()
{
    CIMInfoNotifyQueue* pQueue = BeginAction();
    if (!pQueue)
        return;
    std::vector<stIMInfoNotifyItem> newestFirst;
    stIMInfoNotifyItem item;
    while (pQueue->GetLastNotify(true, item))
        newestFirst.push_back(item);
    RefreshHintBox();
    // Items came off newest first, so they are appended in reverse: with A, B, C arriving in that
    // order, newestFirst holds C, B, A and the windows open as A, B, C.
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        m_pendingOpen.push_back(*it);
}

void CMessageHintBoxDlg::RunCommand(int nCommand)
{
    switch (nCommand) {
    case CMD_IGNORE_CURRENT:
        IgnoreCurrent();
        break;
    case CMD_IGNORE_ALL:
        IgnoreAll();
        break;
    case CMD_VIEW_ALL:
        ViewAll();
        break;
    default:
        break;
    }
}

void CMessageHintBoxDlg::OnViewMessage()
{
    m_bContextMenu = 0;
    OpenSelected();
}

void CMessageHintBoxDlg::OnIgnoreMessage()
{
    m_bContextMenu = 0;
    IgnoreSelected();
}

// -- mouse and timers --------------------------------------------------

void CMessageHintBoxDlg::HitTest(CPoint pt, int nHeight, int nEntries, int& nEntry, int& nCommand)
{
    nEntry = -1;
    nCommand = CMD_NONE;
    if (pt.y < kHeaderBottom)
        return;
    // The bottom 20 pixels belong to the commands and never yield a row, so this test has to come
    // before the row calculation.
    if (pt.y >= nHeight - 20) {
        const int nOffset = pt.x - kCommandLeft;
        const int c = TruncDiv(nOffset, kCommandPitch);
        // x = 70 gives offset 54, past the 50 active pixels, so nothing is hit; x = 85 gives
        // offset 69, command 1 with remainder 4. Left of the strip, x = 10 gives offset -6, which
        // truncates to command 0 with remainder -6 and so still counts as the first command.
        if (nOffset % kCommandPitch <= kCommandWidth - 1 && c <= CMD_VIEW_ALL)
            nCommand = c;
        return;
    }
    // Rows are 30 pixels high and numbered from 1: y = 60 gives 29 / 30 + 1 = 1, and y = 61 gives
    // 2. Space below the last entry leaves nEntry at -1.
    const int i = (pt.y - 31) / 30 + 1;
    if (i <= nEntries)
        nEntry = i;
}

void CMessageHintBoxDlg::InvalidateItem(int nItem)
{
    // The band matches the rows of HitTest: row 1 covers y = 31 up to 61. The -1 that stands for
    // no row is skipped, so callers can pass old and new values unchecked.
    if (nItem > 0)
        InvalidateRect(CRect(1, 30 * nItem + 1, m_nWidth + 1, 30 * nItem + 31), FALSE);
}

void CMessageHintBoxDlg::InvalidateCommand(int nCommand)
{
    if (nCommand >= 0)
        InvalidateRect(CRect(16 + 65 * nCommand, m_nHeight - 22, 81 + 65 * nCommand, m_nHeight - 2), FALSE);
}

void CMessageHintBoxDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // Windows drops a tracking request once its message has been sent, so it is renewed on each
    // move. The hover time of 1 ms makes OnMouseHover follow almost at once.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    int nEntry = -1, nCommand = CMD_NONE;
    HitTest(point, m_nHeight, static_cast<int>(m_entries.size()), nEntry, nCommand);
    if (nEntry != m_nHoverItem) {
        // Both the old and the new row need repainting, one to lose the highlight and one to gain
        // it, so the old number is used before it is overwritten.
        InvalidateItem(m_nHoverItem);
        InvalidateItem(nEntry);
        m_nHoverItem = nEntry;
    }
    if (nCommand != m_nHoverCommand) {
        InvalidateCommand(m_nHoverCommand);
        InvalidateCommand(nCommand);
        m_nHoverCommand = nCommand;
    }
    CDialog::OnMouseMove(nFlags, point);
}

LRESULT CMessageHintBoxDlg::OnMouseHover(WPARAM, LPARAM)
{
    m_bMouseOver = 1;
    // The hide timer first starts here, so it cannot close the box before the mouse has visited
    // it. A further hover does not restart a running timer.
    if (!m_bHideTimer) {
        SetTimer(TIMER_HIDE, kHidePeriodMs, nullptr);
        m_bHideTimer = true;
    }
    return 0;
}

LRESULT CMessageHintBoxDlg::OnMouseLeave(WPARAM, LPARAM)
{
    m_bMouseOver = 0;
    return 0;
}

void CMessageHintBoxDlg::OnLButtonUp(UINT, CPoint point)
{
    m_bContextMenu = 0;
    if (point.y < kHeaderBottom)
        return;
    int nEntry = -1, nCommand = CMD_NONE;
    HitTest(point, m_nHeight, static_cast<int>(m_entries.size()), nEntry, nCommand);
    if (point.y >= m_nHeight - 20) {
        RunCommand(nCommand);
        RefreshHintBox();
        return;
    }
    if (nEntry > 0) {
        // TakeSelected works on m_nHoverItem, so the clicked row is stored there in case no mouse
        // move has reported it yet.
        m_nHoverItem = nEntry;
        OpenSelected();
    }
}

void CMessageHintBoxDlg::OnRButtonUp(UINT, CPoint point)
{
    if (point.y <= 31 || point.y >= m_nHeight - 29)
        return;
    int nEntry = -1, nCommand = CMD_NONE;
    HitTest(point, m_nHeight, static_cast<int>(m_entries.size()), nEntry, nCommand);
    if (nEntry < 1)
        return;
    m_nHoverItem = nEntry;
    // Set before the menu opens: the menu takes the mouse away from the box, and without the flag
    // the hide timer could close the box underneath it. The chosen command then acts on the row
    // stored in m_nHoverItem.
    m_bContextMenu = 1;
    CSkinMenu menu;
    menu.LoadMenu(IDM_MESSAGE_HINT);
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup || menu.m_vecSubMenus.empty()) {
        m_bContextMenu = 0;
        return;
    }
    menu.m_vecSubMenus[0]->m_nIconColumnWidth = 24;
    menu.m_vecSubMenus[0]->m_bShowIcons = TRUE;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CMessageHintBoxDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_OPEN) {
        if (m_pendingOpen.empty())
            return;
        // The item is copied and removed before it is run, so a tick arriving while a step is
        // still busy, for instance in a modal loop, does not open it twice.
        const stIMInfoNotifyItem item = m_pendingOpen.front();
        m_pendingOpen.pop_front();
        RunOpenStep(item);
        return;
    }
    if (nIDEvent == TIMER_HIDE) {
        // While busy, the timer keeps running and asks again on the next tick. Once idle, the box
        // hides and the timer is stopped, with the flag cleared so that the next hover can start
        // it again.
        if (IsHintBoxBusy())
            return;
        ShowWindow(SW_HIDE);
        KillTimer(TIMER_HIDE);
        m_bHideTimer = false;
        SetMainWindowImeOpen(TRUE);
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

// -- painting ----------------------------------------------------------

BOOL CMessageHintBoxDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background is done, because OnPaint covers the client area itself; erasing first
    // would cause flicker.
    return TRUE;
}

void CMessageHintBoxDlg::DrawHeader(CDC& dc)
{
    // Not checked for null here: OnPaint calls this only after making sure the main character
    // exists.
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    dc.FillSolidRect(CRect(0, 0, m_nWidth - 2, 25), m_crDraw[CLR_TITLE_BAR]);
    DrawIconAt(dc, CreateTrayHeadIcon(*pSelf), 2, 3, true);
    dc.SetTextColor(m_crDraw[CLR_TITLE_TEXT]);
    char szNick[sizeof(pSelf->m_nickName)] = {};
    // Copies one byte less than the zeroed buffer holds, so the text ends in a null even if the
    // nickname fills its field.
    memcpy(szNick, pSelf->m_nickName, sizeof(szNick) - 1);
    const CString nick(appAnsiToWide(szNick).c_str());
    CRect rcNick(20, 5, 20 + 115, 25);
    CRect rcMeasure = rcNick;
    // DT_CALCRECT only measures. A nickname 60 pixels wide ends at x = 80 and the id follows
    // there; one of 200 is held to 115, ends at 135 and gets an ellipsis.
    dc.DrawText(nick, &rcMeasure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    rcNick.right = 20 + (rcMeasure.Width() < 115 ? rcMeasure.Width() : 115);
    DrawLine(dc, nick, rcNick, DT_END_ELLIPSIS);
    CString id;
    id.Format(L"(%u)", pSelf->m_id);
    DrawLine(dc, id, CRect(rcNick.right, 5, 220, 25));
}

void CMessageHintBoxDlg::DrawEntry(CDC& dc, int nIndex, const stIMInfoNotifyItem& item)
{
    // Text tops are 36 for row 1 and 66 for row 2, which places each line inside the 30-pixel band
    // that HitTest uses.
    const int t = 36 + 30 * (nIndex - 1);
    if (nIndex == m_nHoverItem) {
        Frame3D(dc, 5, t - 3, m_nWidth - 12, 24, m_crDraw[CLR_HOVER_FRAME]);
        dc.FillSolidRect(CRect(6, t - 2, m_nWidth - 8, t + 20), m_crDraw[CLR_HOVER_BK]);
    }
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CString name, count;
    UINT nEllipsis = 0;
    switch (item.dwKind) {
    case IMNOTIFY_SYSTEM:
        if (item.wExtra == kInvitation) {
            if (CIMUser* pUser = pRelations->GetUser(item.dwID)) {
                DrawHead(dc, *pUser, 10, t);
            } else {
                appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
                DrawPixbankIcon(dc, kIconSystem, 10, t);
            }
            name = L"邀请消息";
        } else {
            DrawPixbankIcon(dc, kIconSystem, 10, t);
            name = L"系统消息";
        }
        count = L"消息数目(1)";
        break;
    case IMNOTIFY_PRIVATE:
    case IMNOTIFY_TEMPCHAT: {
        CIMUser* pUser = pRelations->GetUser(item.dwID);
        // A contact that is no longer known leaves its row without icon or text, though the row
        // keeps its place and its highlight.
        if (!pUser)
            return;
        DrawHead(dc, *pUser, 10, t);
        GetFriendName(pUser, name);
        break;
    }
    case IMNOTIFY_DISCUSSGROUP:
    case IMNOTIFY_FLOCK: {
        const bool bFlock = item.dwKind == IMNOTIFY_FLOCK;
        CDiscussGroup* pDiscuss = bFlock ? nullptr : pRelations->GetDiscussGroup(item.dwID);
        CFlock* pFlock = bFlock ? pRelations->GetFlock(item.dwID) : nullptr;
        const char* pszName = pFlock ? pFlock->m_name : pDiscuss ? pDiscuss->m_name : nullptr;
        if (!pszName)
            return;
        DrawPixbankIcon(dc, bFlock ? kIconFlock : kIconDiscuss, 10, t);
        // Only one of the two pointers can be set, so pszName and the format always describe the
        // same kind of group.
        name.Format(bFlock ? L"群(%s)" : L"讨论组(%s)", GroupName(pszName).GetString());
        break;
    }
    case IMNOTIFY_BACKGROUND:
        DrawPixbankIcon(dc, item.dwID == 1 ? kIconNewVersion : kIconSystem, 10, t);
        name = item.dwID == 1 ? L"Vorna更新提示" : L"Vorna提示";
        count = L"消息数目(1)";
        break;
    default:
        return;
    }
    // Conversations: names of contacts and groups may be long.
    if (item.dwKind >= IMNOTIFY_PRIVATE && item.dwKind <= IMNOTIFY_TEMPCHAT) {
        // The range test above relies on the four conversation kinds having consecutive values,
        // with the system and background kinds outside them. Only conversations ask for a real
        // count; the others show a fixed 1.
        count.Format(L"消息数目(%d)", Neighbours().GetUnreadCount(item.dwKind, item.dwID));
        nEllipsis = DT_END_ELLIPSIS;
    }
    dc.SetTextColor(m_crDraw[CLR_TEXT]);
    DrawLine(dc, name, CRect(30, t, 130, t + 18), nEllipsis);
    DrawLine(dc, count, CRect(135, t, 215, t + 18));
}

void CMessageHintBoxDlg::DrawCommands(CDC& dc)
{
    dc.SetTextColor(m_crDraw[CLR_TEXT]);
    for (int c = 0; c < 3; ++c) {
        const int nLeft = 20 + 65 * c;
        // Frame and fill go first, as they would otherwise cover the caption.
        if (c == m_nHoverCommand) {
            Frame3D(dc, nLeft - 2, m_nHeight - 24, 54, 19, m_crDraw[CLR_HOVER_FRAME]);
            dc.FillSolidRect(CRect(nLeft - 1, m_nHeight - 23, nLeft + 51, m_nHeight - 6), m_crDraw[CLR_HOVER_BK]);
        }
        DrawLine(dc, kCommandTexts[c], CRect(nLeft, m_nHeight - 22, nLeft + 50, m_nHeight - 7));
    }
}

void CMessageHintBoxDlg::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CBrush border(m_crDraw[CLR_BORDER]);
    dcPaint.FrameRect(&rcClient, &border);
    // The drawing helpers use these singletons without checks of their own, so if one is missing
    // only the border is painted.
    if (!CHeadImageManager::GetSingleton() || !Queue() || !CMainCharacter::GetSingleton() || !CRelationManager::GetSingleton())
        return;
    const int cx = rcClient.Width() - 2;
    const int cy = rcClient.Height() - 2;
    if (cx <= 0 || cy <= 0)
        return;
    CDC dc;
    dc.CreateCompatibleDC(&dcPaint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dcPaint, cx, cy);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    // Everything is composed in a memory bitmap and copied in one go to avoid flicker. The bitmap
    // is 2 pixels smaller each way and copied to (1, 1), which leaves the border intact; drawing
    // coordinates are therefore one less than client ones.
    dc.FillSolidRect(CRect(0, 0, cx, cy), m_crDraw[CLR_BK]);
    dc.SetBkMode(TRANSPARENT);
    DrawHeader(dc);
    for (size_t i = 0; i < m_entries.size(); ++i)
        DrawEntry(dc, static_cast<int>(i) + 1, m_entries[i]);
    DrawCommands(dc);
    dcPaint.BitBlt(1, 1, cx, cy, &dc, 0, 0, SRCCOPY);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    // The bitmap is destroyed before dc, being declared after it, and GDI does not delete a bitmap
    // that is still selected, so the old one goes back in first.
    dc.SelectObject(pOld);
}
