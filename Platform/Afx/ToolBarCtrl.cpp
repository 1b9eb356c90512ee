/*
 * Creates the tool bar and tooltip windows and wraps the messages that need a structure filled in
 * before they are sent. The tooltip methods that name a tool identify it through FillInToolInfo,
 * so the window and id given to AddTool must be given again to find that tool later. The overloads
 * taking a text id load the string and pass on to the overloads taking text. AfxDropWaitingTips
 * stands apart: it walks the windows of the current thread and feeds each tooltip a made-up mouse
 * move.
 */
#include "Platform/Afx/ToolBarCtrl.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/CommonControls.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES) || !CWnd::Create(TOOLBARCLASSNAMEW, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The control has to know the size of TBBUTTON before the first button is added, so it is told
    // as soon as the window exists.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return TRUE;
}

CImageList* CToolBarCtrl::SwapImageList(UINT nMessage, CImageList* pImageList)
{
    // The answer is the list that was replaced. The tool bar does not destroy it, so whoever owns
    // it still has to.
    LRESULT hOld = SendMessage(nMessage, 0, reinterpret_cast<LPARAM>(CImageList::GetSafeHandle(pImageList)));
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(hOld));
}

int CToolBarCtrl::GetButtonInfo(int nID, TBBUTTONINFOW* ptbbi) const
{
    // Filled in here because the message fails on a wrong size. nID is a command id unless dwMask
    // holds TBIF_BYINDEX, which makes it an index.
    ptbbi->cbSize = sizeof(TBBUTTONINFOW);
    return static_cast<int>(SendMessage(TB_GETBUTTONINFOW, nID, reinterpret_cast<LPARAM>(ptbbi)));
}

BOOL CToolBarCtrl::SetButtonInfo(int nID, TBBUTTONINFOW* ptbbi)
{
    ptbbi->cbSize = sizeof(TBBUTTONINFOW);
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFOW, nID, reinterpret_cast<LPARAM>(ptbbi)));
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(pParentWnd, dwStyle, 0);
}

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx)
{
    if (!AfxInitCommonControls(ICC_WIN95_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CWnd::GetSafeHwnd(pParentWnd), nullptr);
}

// Two kinds of tool come out of this. Window W with id 5 gives hwnd W and uId 5; window W with id
// 0 gives the parent of W as hwnd and the handle of W as uId, marked by TTF_IDISHWND. A window
// without a parent is its own holder.
void CToolTipCtrl::FillInToolInfo(TOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool)
{
    // Clears the whole structure, so callers set the text or the rectangle only after this call.
    ti = TOOLINFOW{};
    // The size the first common controls with a tool's lParam accept too.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    HWND hWnd = CWnd::GetSafeHwnd(pWnd);
    if (nIDTool != 0) {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
        return;
    }
    HWND hHolder = ::GetParent(hWnd);
    ti.hwnd = hHolder ? hHolder : hWnd;
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // A rectangle tool without a rectangle gets the client area as it is now; it does not follow
    // later resizing, which takes SetToolRect. A window tool needs none, as the tooltip ignores
    // the rectangle with TTF_IDISHWND.
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(ti.hwnd, &ti.rect);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    CString strText;
    strText.LoadString(nIDText);
    return AddTool(pWnd, strText, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    CString strText;
    strText.LoadString(nIDText);
    UpdateTipText(strText, pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Older tooltips ignore the buffer size they are given: the buffer is
    // as long as the longest text a tool can hold.
    ti.lpszText = str.GetBufferSetLength(INFOTIPSIZE);
    SendMessage(TTM_GETTEXTW, INFOTIPSIZE, reinterpret_cast<LPARAM>(&ti));
    str.ReleaseBuffer();
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // lpRect must point to a rectangle, in client coordinates of the holder window.
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFOW& toolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(toolInfo, pWnd, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&toolInfo)));
}

namespace {

// Answers TRUE on both paths, because FALSE would stop the enumeration before the remaining
// windows are seen.
BOOL CALLBACK DropWaitingTip(HWND hWnd, LPARAM)
{
    // A longer class name is cut to 31 characters, which still cannot equal the 16 of
    // tooltips_class32.
    wchar_t szClass[32] = {};
    if (!::GetClassNameW(hWnd, szClass, 32) || ::lstrcmpiW(szClass, TOOLTIPS_CLASSW) != 0)
        return TRUE;
    // A move over the tooltip itself, which is no tool of its own.
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(0, 0);
    msg.time = ::GetMessageTime();
    ::GetCursorPos(&msg.pt);
    ::SendMessageW(hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    return TRUE;
}

} // namespace

// Only the calling thread's top-level windows are visited; tooltips are pop-ups and so are among
// them.
void AfxDropWaitingTips()
{
    ::EnumThreadWindows(::GetCurrentThreadId(), DropWaitingTip, 0);
}
