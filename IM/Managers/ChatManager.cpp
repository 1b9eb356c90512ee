/*
 * Keeps track of the open chat windows in four maps, for private, temporary, flock and discussion
 * group chats, keyed by the user, flock or group number. m_allWindows lists the same windows in
 * the order they were added, and a new window is placed relative to the last of them. The Open
 * functions share one template that shows an existing window or makes, places and registers a new
 * one. The update functions pass changes of a user or of the logged-on user to the windows
 * concerned. Add and RemoveChatDlg change a map and the list together, so the two stay in step.
 */
#include "IM/Managers/ChatManager.h"

#include "IM/CatchScreen/CatchScreen.h"
#include "IM/Managers/ServerWindowBudget.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"

#include <algorithm>

namespace {
const int kCascadeStep = 25;
const int kFallbackPos = 10;

// Null for an unknown number. A lookup by operator[] would add an empty entry instead.
template <class T>
T* Find(const std::map<uint32_t, T*>& windows, uint32_t dwID)
{
    typename std::map<uint32_t, T*>::const_iterator it = windows.find(dwID);
    return it == windows.end() ? nullptr : it->second;
}

// Without a task bar (no shell running) it takes no height.
int TaskBarHeight()
{
    HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT rc = {};
    if (!hTray || !::GetWindowRect(hTray, &rc))
        return 0;
    return rc.bottom - rc.top;
}

// The normal position is used because a minimized or maximized window's current rectangle says
// nothing useful about where it sits when restored. The current rectangle is only the fallback.
CRect RestoredRect(CWnd& wnd)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(wnd.GetSafeHwnd(), &placement)) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc;
    }
    return CRect(placement.rcNormalPosition);
}

// SW_SHOWNORMAL also brings a minimized window back to its normal size and position.
void Show(CWnd& wnd)
{
    wnd.ShowWindow(SW_SHOWNORMAL);
}
} // namespace

// A number waits at most once and keeps its first place: queueing 5, 7, 5 leaves 5, 7.
void CChatPendingMsgs::QueueMsg(uint32_t dwNumber)
{
    if (std::find(m_pending.begin(), m_pending.end(), dwNumber) == m_pending.end())
        m_pending.push_back(dwNumber);
}

// The swap empties the queue before the caller handles anything, so numbers queued meanwhile go
// into the next batch.
std::vector<uint32_t> CChatPendingMsgs::TakePendingMsgs()
{
    std::vector<uint32_t> taken;
    taken.swap(m_pending);
    return taken;
}

CChatManager::~CChatManager()
{
    // Windows still open are not destroyed here; CloseAllChatDlg does that.
    Singleton<CCatchScreen>::RemoveInstance();
}

template <class T>
void CChatManager::Add(std::map<uint32_t, T*>& windows, uint32_t dwID, T* pDlg)
{
    // For a number already in the map the first window stays, and the list gets no second entry.
    if (!pDlg || !windows.insert(std::make_pair(dwID, pDlg)).second)
        return;
    m_allWindows.push_back(pDlg->GetChatWnd());
}

template <class T>
void CChatManager::RemoveChatDlg(std::map<uint32_t, T*>& windows, uint32_t dwID)
{
    typename std::map<uint32_t, T*>::iterator it = windows.find(dwID);
    if (it == windows.end())
        return;
    // Read before the erase, which invalidates the iterator.
    CWnd* pWnd = it->second->GetChatWnd();
    windows.erase(it);
    m_allWindows.erase(std::remove(m_allWindows.begin(), m_allWindows.end(), pWnd), m_allWindows.end());
}

template <class T>
void CChatManager::DestroyAll(std::map<uint32_t, T*>& windows)
{
    // Starts from the first entry on each pass, because destroying a window may take its entry out
    // of the map and would invalidate a running iterator.
    while (!windows.empty()) {
        // Copied first, since the entry may be gone after DestroyWindow. RemoveChatDlg then does
        // nothing for an unknown number.
        const uint32_t dwID = windows.begin()->first;
        windows.begin()->second->GetChatWnd()->DestroyWindow();
        // A window that did not unregister itself must not keep the loop
        // going.
        RemoveChatDlg(windows, dwID);
    }
}

template <class T>
CWnd* CChatManager::FindActive(const std::map<uint32_t, T*>& windows, HWND hActive)
{
    for (const auto& entry : windows) {
        CWnd* pWnd = ChatWndOf(entry.second);
        // Compares the top-level ancestor, so a chat window that is a child inside another frame
        // is found too.
        if (pWnd && pWnd->GetSafeHwnd() && ::GetAncestor(pWnd->GetSafeHwnd(), GA_ROOT) == hActive)
            return pWnd;
    }
    return nullptr;
}

// Null when the foreground window holds no registered chat.
CWnd* CChatManager::GetActiveChatWnd() const
{
    HWND hActive = ::GetForegroundWindow();
    if (!hActive)
        return nullptr;
    if (CWnd* pWnd = FindActive(m_private, hActive))
        return pWnd;
    if (CWnd* pWnd = FindActive(m_discuss, hActive))
        return pWnd;
    if (CWnd* pWnd = FindActive(m_flock, hActive))
        return pWnd;
    return FindActive(m_temp, hActive);
}

template <class T>
bool CChatManager::Open(std::map<uint32_t, T*>& windows, const std::function<T*(uint32_t)>& maker, uint32_t dwID,
                        const stOpenKind& kind)
{
    // A window that is already open is only shown again; it is neither placed anew nor charged to
    // the budget.
    if (T* pOpen = Find(windows, dwID)) {
        if (!HasChatWnd(pOpen))
            return false;
        Show(*pOpen->GetChatWnd());
        return true;
    }
    if (!maker)
        return false;
    // Asked before the maker runs, so a refused chat creates no window. The kind supplies both the
    // budget to ask and the notification left in its place.
    if (!CServerWindowBudget::Get().Admit(kind.budget)) {
        CServerWindowBudget::LeaveInTray(kind.dwNotifyKind, 0, dwID);
        return false;
    }
    T* pDlg = maker(dwID);
    if (!HasChatWnd(pDlg))
        return false;
    CWnd* pWnd = pDlg->GetChatWnd();
    // Has to come before Add: PlaceChatDlg measures from the last entry of m_allWindows, which
    // must still be the previous window and not this one.
    PlaceChatDlg(*pWnd);
    Show(*pWnd);
    pWnd->SetForegroundWindow();
    Add(windows, dwID, pDlg);
    return true;
}

void CChatManager::AddPrivateChatDlg(uint32_t dwUserID, CPrivateChatDlg2* pDlg)
{
    Add(m_private, dwUserID, pDlg);
}

void CChatManager::RemovePrivateChatDlg(uint32_t dwUserID)
{
    RemoveChatDlg(m_private, dwUserID);
}

void CChatManager::AddTempChatDlg(uint32_t dwUserID, CTempChatMainDlg* pDlg)
{
    Add(m_temp, dwUserID, pDlg);
}

void CChatManager::RemoveTempChatDlg(uint32_t dwUserID)
{
    RemoveChatDlg(m_temp, dwUserID);
}

void CChatManager::AddFlockChatDlg(uint32_t dwFlockID, IFlockChatWnd* pDlg)
{
    Add(m_flock, dwFlockID, pDlg);
}

void CChatManager::RemoveFlockChatDlg(uint32_t dwFlockID)
{
    RemoveChatDlg(m_flock, dwFlockID);
}

void CChatManager::AddMutliChatDlg(uint32_t dwGroupID, IMutliChatWnd* pDlg)
{
    Add(m_discuss, dwGroupID, pDlg);
}

void CChatManager::RemoveMutliChatDlg(uint32_t dwGroupID)
{
    RemoveChatDlg(m_discuss, dwGroupID);
}

CPrivateChatDlg2* CChatManager::FindPrivateChatDlg(uint32_t dwUserID) const
{
    return Find(m_private, dwUserID);
}

CTempChatMainDlg* CChatManager::FindTempChatDlg(uint32_t dwUserID) const
{
    return Find(m_temp, dwUserID);
}

IFlockChatWnd* CChatManager::FindFlockChatDlg(uint32_t dwFlockID) const
{
    return Find(m_flock, dwFlockID);
}

IMutliChatWnd* CChatManager::FindMutliChatDlg(uint32_t dwGroupID) const
{
    return Find(m_discuss, dwGroupID);
}

// Nobody is user 0: a record naming him opens nothing.
bool CChatManager::OpenPrivateChatDlg(uint32_t dwUserID)
{
    return dwUserID != 0 &&
           Open(m_private, m_privateMaker, dwUserID, {CServerWindowBudget::WINDOW_PRIVATE_CHAT, IMNOTIFY_PRIVATE});
}

bool CChatManager::OpenTempChatDlg(uint32_t dwUserID)
{
    // Read before Open, which registers the new window and would make the answer always false.
    const bool bNew = !FindTempChatDlg(dwUserID);
    if (dwUserID == 0 || !Open(m_temp, m_tempMaker, dwUserID, {CServerWindowBudget::WINDOW_TEMP_CHAT, IMNOTIFY_TEMPCHAT}))
        return false;
    CTempChatMainDlg* pDlg = FindTempChatDlg(dwUserID);
    // A new window shows its peer once it has its place, and again below.
    if (bNew)
        pDlg->RefreshTitleAndState();
    pDlg->RefreshTitleAndState();
    return true;
}

bool CChatManager::OpenFlockChatDlg(uint32_t dwFlockID)
{
    if (!Open(m_flock, m_flockMaker, dwFlockID, {CServerWindowBudget::WINDOW_FLOCK_CHAT, IMNOTIFY_FLOCK}))
        return false;
    // A successful Open leaves the number in m_flock, so the lookup is not tested for null.
    FindFlockChatDlg(dwFlockID)->LoadTitle();
    return true;
}

bool CChatManager::OpenMutliChatDlg(uint32_t dwGroupID)
{
    return Open(m_discuss, m_mutliMaker, dwGroupID, {CServerWindowBudget::WINDOW_DISCUSS_CHAT, IMNOTIFY_DISCUSSGROUP});
}

void CChatManager::PlaceChatDlg(CWnd& wnd) const
{
    // With no other chat open the window is centred, then moved one pixel to the right.
    if (m_allWindows.empty()) {
        wnd.CenterWindow(CWnd::GetDesktopWindow());
        CRect rc;
        wnd.GetWindowRect(&rc);
        wnd.SetWindowPos(nullptr, rc.left + 1, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
        return;
    }
    const CRect last = RestoredRect(*m_allWindows.back());
    CRect desktop;
    CWnd::GetDesktopWindow()->GetClientRect(&desktop);
    CPoint pos(kFallbackPos, kFallbackPos);
    // On a 1920 by 1080 desktop with a 40 pixel task bar, a last window from (100, 100) to (700,
    // 600) gives 625 < 1040 and 725 < 1920, so the new one goes to (125, 125). Had its bottom been
    // 1020, 1045 would fail the test and the new window would start again at (10, 10). The test
    // uses the last window's size, not the new one's.
    if (last.bottom + kCascadeStep < desktop.Height() - TaskBarHeight() && last.right + kCascadeStep < desktop.Width())
        pos = CPoint(last.left + kCascadeStep, last.top + kCascadeStep);
    wnd.SetWindowPos(nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

void CChatManager::OnMainCharStateChange(uint16_t wOldState, uint16_t wNewState)
{
    if (wOldState == wNewState)
        return;
    for (const auto& entry : GetMutliChatMap())
        entry.second->OnMainCharStateChange(wOldState, wNewState);
    for (const auto& entry : GetPrivateChatMap())
        entry.second->UpdateUserInfo();
    for (const auto& entry : GetTempChatMap())
        entry.second->RefreshOwnInfo();
    // Flock windows rebuild their member lists only on a change to state 1; for other states the
    // work ends here.
    if (wNewState != 1)
        return;
    for (const auto& entry : GetFlockChatMap())
        entry.second->RebuildUserList();
}

void CChatManager::UpdateMainCharInfo()
{
    for (const auto& entry : GetMutliChatMap())
        entry.second->UpdateMainCharInfo();
    for (const auto& entry : GetPrivateChatMap())
        entry.second->UpdateUserInfo();
    for (const auto& entry : GetTempChatMap())
        entry.second->RefreshOwnInfo();
}

// Private and temporary windows are keyed by the user and looked up directly. Discussion windows
// are keyed by the group, so each open one is checked for the user's membership.
void CChatManager::UpdateUserInfo(uint32_t dwUserID)
{
    if (CPrivateChatDlg2* pDlg = FindPrivateChatDlg(dwUserID))
        pDlg->UpdateUserInfo();
    if (CTempChatMainDlg* pDlg = FindTempChatDlg(dwUserID))
        pDlg->UpdateUserInfo();
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (const auto& entry : GetMutliChatMap()) {
        if (pRelation->IsUserInDiscussGroup(dwUserID, entry.first))
            entry.second->LoadUserList();
    }
}

void CChatManager::UpdateUserHead(uint32_t dwUserID)
{
    // Covers the private, temporary and discussion windows; the flock windows, which
    // UpdateUserInfo leaves out, follow below.
    UpdateUserInfo(dwUserID);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (const auto& entry : GetFlockChatMap()) {
        if (pRelation->IsUserInFlock(dwUserID, entry.first))
            entry.second->UpdateUserInfo(dwUserID);
    }
}

void CChatManager::ReloadFlockUserLists()
{
    for (const auto& entry : GetFlockChatMap())
        entry.second->ReloadUserList();
}

// Each call returns only when its map is empty, so no chat window is registered between one kind
// and the next.
void CChatManager::CloseAllChatDlg()
{
    DestroyAll(m_private);
    DestroyAll(m_discuss);
    DestroyAll(m_flock);
    DestroyAll(m_temp);
}

// Only private chat windows are asked, and those not in a voice call are left alone.
void CChatManager::StopAllVoice()
{
    for (const auto& entry : GetPrivateChatMap())
        if (entry.second->IsInVoice())
            entry.second->StopVoice();
}
