// The view's link clicks, context menu and commands.
#include "IM/ChatBase/WYIMShowRichEdit.h"

#include "FreeUI/SkinMenu.h"
#include "FreeUI/WebBrowser/WebAddress.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/SysParameter.h"
#include "WySystem/StringConv.h"

#include <cwctype>

namespace {
const int kLockIcon = 2055;
const UINT kLockedMenuIcon = 514;
const int kLockedMenuItem = 3;

bool Overlaps(const CHARRANGE& a, const CHARRANGE& b)
{
    // Ends are exclusive, so ranges that merely touch do not overlap: 0 to 5 and 5 to 9 give
    // false.
    return a.cpMin < b.cpMax && b.cpMin < a.cpMax;
}

// A "www." link is a web address without its scheme.
std::wstring WithScheme(const std::wstring& address)
{
    if (address.size() > 4 && _wcsnicmp(address.c_str(), L"www.", 4) == 0)
        return L"http://" + address;
    return address;
}

} // namespace

LRESULT CWYIMShowRichEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Skipped while no icon has a tip. The mouse move still goes on to the base class below.
    if (message == WM_MOUSEMOVE && !m_mapIconTips.empty()) {
        const MSG msg = {m_hWnd, message, wParam, lParam, 0, {}};
        TrackIconTip(msg);
    }
    // The view answers its own link notifications.
    if (m_bInit && message == WM_FREEUI_RE_NOTIFY && wParam == EN_LINK) {
        if (ENLINK* pLink = reinterpret_cast<ENLINK*>(lParam))
            OnURLClick(pLink);
        // The notification ends here, even with a null record, and the base class does not see it.
        return 0;
    }
    return CWYIMRichEditBase::WindowProc(message, wParam, lParam);
}

// The record under the locale id of the range, else the one that starts there.
const CWYIMShowRichEdit::stLinkInfo* CWYIMShowRichEdit::FindLink(const CHARRANGE& range)
{
    CHARRANGE link = range;
    // Moves the selection to read the format there, so the caller has to save its own beforehand
    // and put it back.
    SetSel(link, true);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LCID;
    GetSelectionCharFormat(cf);
    auto it = m_mapLinks.find(cf.lcid);
    if (it != m_mapLinks.end())
        return &it->second;
    // Falls back to the place when the id finds nothing. A link starting at 40 with length 10
    // matches positions 40 to 49.
    for (const auto& entry : m_mapLinks) {
        if (entry.second.nStart <= range.cpMin && range.cpMin < entry.second.nStart + entry.second.nLength)
            return &entry.second;
    }
    return nullptr;
}

void CWYIMShowRichEdit::OnURLClick(ENLINK* pLink)
{
    CHARRANGE kept = {};
    GetSel(kept);
    if (pLink->msg == WM_LBUTTONUP) {
        // The user is selecting text across the link.
        if (kept.cpMin != kept.cpMax && Overlaps(kept, pLink->chrg))
            return;
        const stLinkInfo* pInfo = FindLink(pLink->chrg);
        SetSel(kept, true);
        if (!pInfo)
            return;
        // Copied because the action may clear or trim the view, which would erase the record from
        // the map while its own function is still running.
        const stLinkInfo link = *pInfo;
        if (link.kind == LINK_WEB)
            OpenWebLink(link.strText);
        else if (link.kind == LINK_ACTION && link.action)
            link.action(link.strText, link.dwParam);
        return;
    }
    if (pLink->msg == WM_RBUTTONDOWN) {
        const stLinkInfo* pInfo = FindLink(pLink->chrg);
        SetSel(kept, true);
        // The right button acts on action links only; a web link ignores it here.
        if (!pInfo || pInfo->kind != LINK_ACTION)
            return;
        const stLinkInfo link = *pInfo;
        const LinkAction& action = link.menuAction ? link.menuAction : link.action;
        if (action)
            action(link.strText, link.dwParam);
    }
}

// Received links open only as web addresses; the check page is used when
// it is one itself.
void CWYIMShowRichEdit::OpenWebLink(const std::wstring& address)
{
    const std::wstring url = WithScheme(address);
    CSysParameter* pSys = CSysParameter::GetSingleton();
    const std::wstring page = pSys ? appAnsiToWide(pSys->GetSetupPage(PAGE_SAFE_SITE_CHECK), CP_OEMCP) : std::wstring();
    // Without a usable check page, or with the setting off, the address is opened directly.
    if (!m_bSafeSiteLinks || !IsWebAddress(page.c_str())) {
        OpenURL(url.c_str());
        return;
    }
    // The address is encoded so that an & or ? inside it stays part of the url value and does not
    // start another parameter.
    OpenURL((page + L"?url=" + WebAddress::PercentEncoded(url)).c_str());
}

void CWYIMShowRichEdit::BuildContextMenu(CMenu& frame, CPoint ptClient)
{
    CMenu popup;
    popup.CreatePopupMenu();
    // A picture or other object under the point gets the picture commands; anything else gets the
    // text commands.
    if (HitTestObject(ptClient.x, ptClient.y)) {
        popup.AppendMenu(MF_STRING, ID_COPY, L"复制(&Y)");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_SELECT_ALL, L"全选(&A)");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_SAVE_AS, L"另存为(&S)");
        popup.AppendMenu(MF_STRING | (GetSendImagePath() ? MF_GRAYED : 0), ID_ADD_TO_FACES, L"添加到表情(&E)");
    } else {
        long nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        // Copy is greyed while the selection is empty.
        popup.AppendMenu(MF_STRING | (nStart != nEnd ? 0 : MF_GRAYED), ID_COPY, L"复制(&Y)");
        if (m_bMenuExtras) {
            popup.AppendMenu(MF_STRING, ID_CLEAR_SCREEN, L"清屏");
            popup.AppendMenu(MF_STRING, ID_LOCK_SCREEN, L"锁屏");
        }
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_SELECT_ALL, L"全选(&A)");
    }
    frame.CreateMenu();
    // Detach hands the pop-up to the frame. Otherwise the local CMenu would destroy it on return
    // and leave the frame with a dead handle.
    frame.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
}

void CWYIMShowRichEdit::OnRButtonUp(UINT, CPoint point)
{
    SetFocus();
    CMenu frame;
    BuildContextMenu(frame, point);
    CSkinMenu skin;
    skin.CopyMenu(&frame);
    CMenu* pFirst = frame.GetSubMenu(0);
    for (UINT nID = ID_COPY; pFirst && nID <= ID_LOCK_SCREEN; ++nID) {
        if (pFirst->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED)
            skin.EnableItem(nID, true);
    }
    if (m_bLocked && m_bMenuExtras)
        skin.SetItemIcon(kLockedMenuItem, g_AppResources.hPixbank, kLockedMenuIcon);
    // The menu is placed in screen coordinates, while the point passed in is in client ones.
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    // This window owns the menu, so the chosen id comes back as a command and reaches
    // OnMenuCommand through the message map's range.
    if (CMenu* pPopup = skin.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CWYIMShowRichEdit::OnMenuCommand(UINT nID)
{
    switch (nID) {
    case ID_COPY:
        SendMessage(WM_COPY);
        break;
    case ID_SELECT_ALL:
        SetSel(0, -1);
        break;
    case ID_SAVE_AS:
        GetSendImagePath();
        SaveSelectedImage();
        break;
    case ID_ADD_TO_FACES:
        AddToCustomFaces();
        break;
    case ID_CLEAR_SCREEN:
        ClearScreen();
        break;
    case ID_LOCK_SCREEN:
        OnLockScreen();
        break;
    default:
        break;
    }
}

void CWYIMShowRichEdit::ClearScreen()
{
    // The view is normally read-only, which would block the deletion; it is set back at the end.
    SetReadOnly(FALSE);
    EmptyUndoBuffer();
    SetSel(0, -1);
    Clear();
    // Both lists hold positions in the text just deleted. The waiting list must be empty before
    // StopTimersWhenIdle, or the timers would keep running.
    m_lstWaitImages.clear();
    m_mapLinks.clear();
    StopTimersWhenIdle();
    SetReadOnly(TRUE);
}

void CWYIMShowRichEdit::OnLockScreen()
{
    // Switched first, so the callback and the notice both see the new state. When locking, the
    // notice is therefore added without scrolling; when unlocking, the view goes to its end
    // afterwards.
    m_bLocked = !m_bLocked;
    if (m_onLockChanged)
        m_onLockChanged(*this);
    ShowLockNotice();
    if (!m_bLocked)
        ScrollToEnd(true);
}

void CWYIMShowRichEdit::ShowLockNotice()
{
    AddSysMsg(m_bLocked ? L"您已选择了【锁屏】操作。" : L"您已取消了【锁屏】操作。", kLockIcon);
}
