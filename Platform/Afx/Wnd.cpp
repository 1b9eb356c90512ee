/*
 * Ties CWnd objects to Win32 windows and routes each window's messages through the object.
 * Creation runs under a thread hook that attaches the object before its first message; an existing
 * window is taken over by subclassing. From then on AfxWndProc finds the object by handle, records
 * the message for Default(), and calls WindowProc, which tries commands, notifications and the
 * message map before the previous window procedure. Parents offer control messages back to the
 * sending child first. WM_NCDESTROY detaches the object and ends in PostNcDestroy, after which the
 * object may no longer exist. Modal loops, owner lookup and thin Win32 wrappers complete it.
 */
#include "Platform/Afx/Wnd.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/Controls.h"
#include "Platform/Afx/Dialog.h"
#include "Platform/Afx/Menu.h"
#include "Platform/Afx/WinApp.h"

#include <shellapi.h>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_DELETEITEM()
    ON_WM_COMPAREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {
// One step up the window chain: a child goes to its parent, any other window to its owner, which
// need not exist.
HWND AfxGetParentOwner(HWND hWnd)
{
    if (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

bool IsImeClass(LPCWSTR lpszClass)
{
    // A class can be named by an atom packed into the pointer. Comparing that as text would read
    // an invalid address, so atoms count as not IME.
    if (!lpszClass || IS_INTRESOURCE(lpszClass))
        return false;
    return lstrcmpiW(lpszClass, L"IME") == 0 || lstrcmpiW(lpszClass, L"MSCTFIME UI") == 0;
}

// The main window is gone: the program's message pump ends.
void AfxForgetMainWnd(CWnd* pWnd)
{
    // The pointer is cleared before quitting, so a second call for the same window finds no match
    // and posts no second quit message.
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == pWnd) {
        pApp->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
}

// Detaches and finishes an object whose window is gone.
void AfxFinishDestroyedWnd(CWnd* pWnd, HWND hWnd)
{
    // Acts only while handle and object still name each other. An object already detached, or
    // rebound to another window, is left as it is.
    if (AfxFindPermanentWnd(hWnd) != pWnd || pWnd->m_hWnd != hWnd)
        return;
    pWnd->Detach();
}
} // namespace

// Binds the object being created to its window at the first moment the
// window exists, so that the object sees WM_NCCREATE and WM_CREATE.
struct AfxCreateHook {
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        // HCBT_CREATEWND arrives before the window gets WM_NCCREATE. Creations with no object
        // waiting pass through untouched.
        if (nCode == HCBT_CREATEWND && pState->m_pWndInit) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            const CREATESTRUCTW* pcs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            // An IME window can be created on the same thread while the hook is set. It must not
            // use up the waiting object, which is meant for the window being asked for.
            if (!IsImeClass(pcs->lpszClass)) {
                CWnd* pWnd = pState->m_pWndInit;
                // Cleared before anything else runs, so that a window created from
                // PreSubclassWindow is not bound to this same object. Unhook also reads the null
                // as proof that binding took place.
                pState->m_pWndInit = nullptr;
                pWnd->Attach(hWnd);
                pWnd->PreSubclassWindow();
                WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
                    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
                // If the class already uses AfxWndProc, there is no earlier procedure to keep.
                // Storing AfxWndProc as the super procedure would make DefWindowProc call back
                // into itself without end.
                if (pfnOld != &AfxWndProc)
                    pWnd->m_pfnSuper = pfnOld;
            }
        }
        return ::CallNextHookEx(pState->m_hHookCbt, nCode, wParam, lParam);
    }

    static void Hook(CWnd* pWnd)
    {
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        // Creations nest, for instance when a WM_CREATE handler creates a child. The count then
        // goes 1, 2, 1, 0, and one hook serves both: the first call installs it and the last
        // removes it.
        if (pState->m_nCbtNesting++ == 0)
            pState->m_hHookCbt = ::SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, ::GetCurrentThreadId());
        pState->m_pWndInit = pWnd;
    }

    // FALSE when the window was never bound (creation failed before it).
    static BOOL Unhook()
    {
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        if (--pState->m_nCbtNesting == 0 && pState->m_hHookCbt) {
            ::UnhookWindowsHookEx(pState->m_hHookCbt);
            pState->m_hHookCbt = nullptr;
        }
        // An object still waiting was not claimed by any window. It is dropped here so that a
        // later, unrelated creation cannot pick it up.
        if (pState->m_pWndInit) {
            pState->m_pWndInit = nullptr;
            return FALSE;
        }
        return TRUE;
    }
};

// Must be paired with AfxUnhookWindowCreate on the same thread, with the window creation in
// between. The waiting object and the nesting count live in the thread state.
void AfxHookWindowCreate(CWnd* pWnd)
{
    AfxCreateHook::Hook(pWnd);
}

BOOL AfxUnhookWindowCreate()
{
    return AfxCreateHook::Unhook();
}

WNDPROC AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

// The window procedure of every bound window. A handle without a matching object gets the system's
// default handling.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = AfxFindPermanentWnd(hWnd);
    if (!pWnd || pWnd->m_hWnd != hWnd)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);

    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Temporary objects made while this message is handled belong to this scope, so a pointer from
    // FromHandle that may be temporary should not be kept beyond the handler.
    CTempScope temps(pState->m_temp);
    // Handlers send further messages, so calls nest. Saving the outer record and putting it back
    // lets Default() in the outer handler still see its own message after an inner one returns.
    MSG oldMsg = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    // A handler of WM_NCDESTROY that skipped the base leaves the object
    // bound to a dead window; finish it here. The object may be deleted
    // already, so it is looked up again rather than used.
    if (nMsg == WM_NCDESTROY) {
        CWnd* pStill = AfxFindPermanentWnd(hWnd);
        if (pStill) {
            AfxFinishDestroyedWnd(pStill, hWnd);
            pStill->PostNcDestroy();
        }
    }
    pState->m_lastSentMsg = oldMsg;
    return lResult;
}

// A window still bound at this point is reported and destroyed. Derived parts of the object are
// already gone, so the window has to lose its link to the object first. An object that merely
// holds a handle lets go of it and leaves the window alive.
CWnd::~CWnd()
{
    if (m_hWnd && AfxFindPermanentWnd(m_hWnd) == this) {
        AfxReport("m_hWnd == NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        DestroyAbandonedWindow();
    }
    if (m_hWnd)
        Detach();
}

void CWnd::DestroyAbandonedWindow()
{
    // Detached first, so messages sent during destruction cannot reach the half-destroyed object.
    // The earlier procedure is put back because the window's own class still needs its destruction
    // messages for cleanup.
    HWND hWnd = Detach();
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    AfxForgetMainWnd(this);
    ::DestroyWindow(hWnd);
}

// Yields the object bound to the window or, failing that, a temporary wrapper. Use
// FromHandlePermanent where a wrapper would be wrong; it answers null instead.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    CWnd* pWnd = AfxFindPermanentWnd(hWnd);
    return pWnd ? pWnd : AfxTempObject<CWnd>(hWnd);
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    return AfxFindPermanentWnd(hWnd);
}

// Keeps one permanent object per window: a handle already bound to another object is refused,
// while attaching it again to the same object succeeds.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew)
        return FALSE;
    CWnd* pOther = AfxFindPermanentWnd(hWndNew);
    if (pOther && pOther != this)
        return FALSE;
    m_hWnd = hWndNew;
    AfxSetPermanentWnd(hWndNew, this);
    return TRUE;
}

// Breaks the link without touching the window, and hands the handle to the caller. The window
// procedure stays as it is; UnsubclassWindow restores that too.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        AfxRemovePermanentWnd(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attached before the procedure is swapped, because AfxWndProc looks the object up by handle
    // and has to find it from the first message on.
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC pfnOld = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (pfnOld != &AfxWndProc)
        m_pfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(CWnd::GetSafeHwnd(pParent), nID);
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The earlier procedure goes back in while m_hWnd is still known; Detach clears the handle.
    // The window lives on without the object.
    if (m_pfnSuper && m_hWnd)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Last chance to change the creation parameters; an override answering FALSE cancels the creation.
// Without a class name, a registered default with an arrow cursor and double clicks is used.
BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::PostNcDestroy()
{
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

// Makes a child window whatever style is passed, since WS_CHILD is added. The rectangle becomes
// position and size: left 10 and right 110 give x 10 and width 100. For a child, Windows reads the
// menu argument as the control's identifier, hence the cast.
BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                  void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, CWnd::GetSafeHwnd(pParentWnd), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                    UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, CWnd::GetSafeHwnd(pParentWnd), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                    int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object holds one window at a time, so creating a second one is refused without calling
    // PostNcDestroy.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTW cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PostNcDestroy runs on failure as well, so a class that deletes itself there is cleaned up
    // either way. After a failed creation the caller must not assume that such an object still
    // exists.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent,
                                  cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // FALSE here means the object was never bound, so no WM_NCDESTROY will reach it and
    // PostNcDestroy has to be called by hand. If creation failed after binding, the window's
    // destruction has already done that.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Answers from the local handle, because the object may have deleted itself by now.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Read before the call: destroying the window can run PostNcDestroy, and with it the deletion
    // of this object. Members are touched afterwards only for an object that was not bound.
    bool bPermanent = AfxFindPermanentWnd(m_hWnd) == this;
    BOOL bResult = ::DestroyWindow(m_hWnd);
    // A permanent object was detached by WM_NCDESTROY (and may be gone).
    if (!bPermanent)
        m_hWnd = nullptr;
    return bResult;
}

// Whatever OnWndMsg leaves unhandled goes to DefWindowProc, whose result then becomes the answer.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // A notification without a sender window is not routed, and falls to the default
        // procedure.
        return pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, pResult);
    }
    // The seven WM_CTLCOLOR messages are folded into one map entry, with the kind given as an
    // offset from WM_CTLCOLORMSGBOX (0x132). WM_CTLCOLORSTATIC, 0x138, becomes 6. The structure
    // lives on this stack frame, so handlers must not keep its address.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        AFX_CTLCOLOR ctl = {reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        return DispatchWindowMessage(AFX_WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
    }
    return DispatchWindowMessage(message, wParam, lParam, pResult);
}

// A map entry may still decline by returning FALSE; the message then counts as unhandled and the
// result is left alone. A null pResult discards the answer.
BOOL CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message);
    if (!pEntry)
        return FALSE;
    AFX_MSGCALL call{};
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    BOOL bHandled = pEntry->pfn(this, call);
    if (bHandled && pResult)
        *pResult = call.lResult;
    return bHandled;
}

namespace {
// Whether the window has a frame, scroll bars or any other part outside its
// client area; true when that cannot be told.
bool HasFrameArea(HWND hWnd)
{
    RECT rcWindow, rcClient;
    return !::GetWindowRect(hWnd, &rcWindow) || !::GetClientRect(hWnd, &rcClient) ||
           rcWindow.right - rcWindow.left != rcClient.right || rcWindow.bottom - rcWindow.top != rcClient.bottom;
}
} // namespace

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A child without a frame has nothing to paint outside its client
    // area, and the default painting of it would still take a DC of the
    // window's own: under Wine a window's first DC costs about 0.3 ms, and
    // a window full of controls pays it for each.
    if (message == WM_NCPAINT && (GetStyle() & WS_CHILD) && !HasFrameArea(m_hWnd))
        return 0;
    // The earlier procedure must go through CallWindowProc: Windows may have returned a special
    // handle instead of a plain function address, which cannot be called directly.
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Commands from a control are offered to the control's own object first, then to the command
// handlers under the control's identifier. An accelerator with identifier 200 arrives with 1 in
// the high word; the code is replaced by CN_COMMAND so that it matches the same handler as the
// menu item.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // Menus and accelerators both arrive as plain commands.
        nCode = CN_COMMAND;
    } else {
        CWnd* pChild = AfxFindPermanentWnd(hWndCtrl);
        if (pChild && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        // With identifier 0 there is no command to look up, so the message is left to the default
        // procedure.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    CWnd* pChild = AfxFindPermanentWnd(pNMHDR->hwndFrom);
    if (pChild && pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // Code and message share one number: the code in the low word, WM_NOTIFY in the high word.
    // NM_CLICK is -2, so its low word is 0xFFFE and the pair is 0x004EFFFE, which cannot be
    // mistaken for a WM_COMMAND code.
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the child and offers it a message its parent received. The number is shifted by
// WM_REFLECT_BASE because the unshifted one means "one of my own children sent this" and would run
// the parent-side handlers, such as OnDrawItem, on the child.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return DispatchWindowMessage(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND:
        if (!OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    case WM_NOTIFY: {
        LRESULT lDummy = 0;
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // The caller may pass no result, but handlers get a place to write one in any case.
        AFX_NOTIFY notify = {pResult ? pResult : &lDummy, pNMHDR};
        return OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
        break;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // Here the object is the control itself, so its own handle is used; only the DC is taken
        // from the message.
        AFX_CTLCOLOR ctl = {m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        return DispatchWindowMessage(WM_REFLECT_BASE + AFX_WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
    }
    return FALSE;
}

// Replays the message the parent is handling right now, so it is meaningful only inside a handler,
// while the thread's record still holds that message.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG* pMsg = GetCurrentMessage();
    return OnChildNotify(pMsg->message, pMsg->wParam, pMsg->lParam, pResult);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = AfxFindPermanentWnd(hWndChild);
    return pWnd ? pWnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

// Points at the live per-thread record, not at a copy. Its contents change while a nested message
// is handled and are restored afterwards.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    return &AfxGetThreadState()->m_lastSentMsg;
}

// Sends on the parameters as they arrived. Changes a handler made to its own arguments have no
// effect here.
LRESULT CWnd::Default()
{
    const MSG* pMsg = GetCurrentMessage();
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

// The order matters. Default handling comes first, while the handle is still attached; then the
// earlier procedure is restored, then the object is detached. PostNcDestroy comes last because an
// override may delete the object, after which no member may be touched.
void CWnd::OnNcDestroy()
{
    AfxForgetMainWnd(this);
    WNDPROC pfnOurs = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
    Default();
    // Restored only if the procedure is the same as before the default handling. If that handling
    // installed another one, it is not overwritten.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == pfnOurs && m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    PostNcDestroy();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // Only for these two events does lParam hold a child's handle. For mouse events it holds
    // coordinates, which must not be looked up as a window.
    if (LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) {
        if (ReflectLastMsg(reinterpret_cast<HWND>(lParam)))
            return;
    }
    Default();
}

// Turns the kind back into its message number, 6 giving WM_CTLCOLORSTATIC, and asks the control
// for a brush. If it declines, Default() still works, because AfxWndProc recorded the original
// message and not the folded one.
HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CWnd* pChild = AfxFindPermanentWnd(CWnd::GetSafeHwnd(pWnd));
    LRESULT lResult = 0;
    if (pChild && pChild->OnChildNotify(WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(CDC::GetSafeHdc(pDC)),
                                        reinterpret_cast<LPARAM>(pWnd->m_hWnd), &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For menu items, hwndItem carries the menu's handle and not a window's.
        CMenu* pMenu = AfxFindPermanentMenu(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
        if (pMenu) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else {
        CWnd* pChild = AfxFindPermanentWnd(lpDrawItemStruct->hwndItem);
        if (pChild && pChild->OnChildNotify(WM_DRAWITEM, nIDCtl, reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr))
            return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The measure structure holds no window or menu handle, so the receiver is found by
        // identifier: the menu by its item, the control through GetDlgItem.
        CMenu* pMenu = CMenu::FindPermanentMenuOfItem(lpMeasureItemStruct->itemID);
        if (pMenu) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else {
        CWnd* pChild = AfxFindPermanentWnd(::GetDlgItem(m_hWnd, nIDCtl));
        if (pChild && pChild->OnChildNotify(WM_MEASUREITEM, nIDCtl, reinterpret_cast<LPARAM>(lpMeasureItemStruct), nullptr))
            return;
    }
    Default();
}

void CWnd::OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    CWnd* pChild = AfxFindPermanentWnd(lpDeleteItemStruct->hwndItem);
    if (pChild && pChild->OnChildNotify(WM_DELETEITEM, nIDCtl, reinterpret_cast<LPARAM>(lpDeleteItemStruct), nullptr))
        return;
    Default();
}

int CWnd::OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    CWnd* pChild = AfxFindPermanentWnd(lpCompareItemStruct->hwndItem);
    // The ordering answer comes back through lResult, so unlike the drawing calls this one has to
    // pass a place for it.
    LRESULT lResult = 0;
    if (pChild && pChild->OnChildNotify(WM_COMPAREITEM, nIDCtl, reinterpret_cast<LPARAM>(lpCompareItemStruct), &lResult))
        return static_cast<int>(lResult);
    return static_cast<int>(Default());
}

// A null scroll bar means the window's own bar, which gets default handling. For a control, the
// message is packed again, 16 bits each: code 5 with position 300 gives 0x012C0005.
void CWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CWnd* pChild = AfxFindPermanentWnd(CWnd::GetSafeHwnd(pScrollBar));
    if (pChild && pChild->OnChildNotify(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pChild->m_hWnd), nullptr))
        return;
    Default();
}

void CWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CWnd* pChild = AfxFindPermanentWnd(CWnd::GetSafeHwnd(pScrollBar));
    if (pChild && pChild->OnChildNotify(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pChild->m_hWnd), nullptr))
        return;
    Default();
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// Ends RunModalLoop from inside a handler. The loop may be waiting for a message, so WM_NULL is
// posted to wake it. A repeated call replaces the result but posts nothing more.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);
    }
}

// Alternates between idle work while the queue is empty and pumping until it is empty again, and
// returns the value given to EndModalLoop. Disabling the owner is not done here.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // With MLF_SHOWONIDLE, a hidden window is shown only once the waiting messages are handled, so
    // it first appears in its settled state.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG* pMsg = &AfxGetThreadState()->m_msgCur;
    // What the loop's own steps (pre-translation) make goes after each message.
    CTempScope temps(AfxGetThreadState()->m_temp);

    for (;;) {
        // Peeking leaves the message queued for the pump to fetch. The parent hears WM_ENTERIDLE
        // while the count is 0. If WM_KICKIDLE answers nonzero twice and then 0, it is sent with
        // counts 0, 1 and 2, and idle work stops until a message restarts it.
        while (bIdle && !::PeekMessageW(pMsg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent && lIdleCount == 0)
                ::SendMessageW(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
        }
        do {
            // Checked before pumping, because idle work may have ended the loop, and checked again
            // after each message, so that no further message is taken once the end is asked for.
            if (!ContinueModal())
                goto ExitModal;
            if (!AfxPumpMessage()) {
                // The pump has met the quit message. It is posted again so that the outer message
                // loop ends too.
                AfxPostQuitMessage(0);
                return -1;
            }
            temps.End();
            // A steady flow of messages can hold back the idle phase, so these two messages show
            // the window without waiting for it.
            if (bShowIdle && (pMsg->message == 0x118 || pMsg->message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal())
                goto ExitModal;
            if (AfxIsIdleMessage(pMsg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(pMsg, nullptr, 0, 0, PM_NOREMOVE));
    }

ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// Offers the message to each bound window from its target upward, and stops at the first that
// takes it. hWndStop itself still gets its turn; with a null stop the walk continues until no
// parent is left.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = AfxFindPermanentWnd(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

// Builds the exchange object for one direction, TRUE reading from the controls, and reports
// success unless DoDataExchange marked it as failed.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

// Removal is applied before addition, so a bit in both masks ends up set: style 5 with 1 removed
// and 2 added gives 6. FALSE means that nothing changed, and then no repositioning takes place
// even if nFlags is given.
BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE));
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, GWL_STYLE, dwNewStyle);
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_EXSTYLE));
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, dwNewStyle);
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Climbs through parents and owners alike, so from a control in an owned dialog it reaches the
// dialog's owner. GetParentOwner stops at the dialog, the first window that is not a child.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = GetSafeHwnd();
    if (!hWnd)
        return nullptr;
    for (HWND hParent; (hParent = AfxGetParentOwner(hWnd)) != nullptr;)
        hWnd = hParent;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetParentOwner() const
{
    HWND hWnd = GetSafeHwnd();
    if (!hWnd)
        return nullptr;
    while (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) {
        HWND hParent = ::GetParent(hWnd);
        if (!hParent)
            break;
        hWnd = hParent;
    }
    return FromHandle(hWnd);
}

// Picks an owner for a dialog: the given parent or else the main window, raised to the nearest
// window that is not a child. Without an explicit parent, the owner's last active pop-up is
// preferred, so that the new dialog lands on top of it.
CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = CWnd::GetSafeHwnd(pParent);
    if (!hWnd)
        hWnd = CWnd::GetSafeHwnd(AfxGetMainWnd());
    // A pop-up cannot be owned by a child window.
    while (hWnd && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    HWND hWndTop = hWnd;
    for (HWND hWndTemp = hWnd; hWndTemp; hWndTemp = ::GetParent(hWndTop))
        hWndTop = hWndTemp;
    if (!pParent && hWnd)
        hWnd = ::GetLastActivePopup(hWnd);
    // The topmost window is disabled when it is enabled and differs from the owner. The caller has
    // to enable the window returned in pWndTop again; null means there is nothing to undo.
    if (pWndTop) {
        if (hWndTop && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd) {
            *pWndTop = hWndTop;
            ::EnableWindow(hWndTop, FALSE);
        } else {
            *pWndTop = nullptr;
        }
    }
    return FromHandle(hWnd);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

// The rectangle is passed as its two corner points, hence the count of 2.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Centers on the given window, else on the parent or owner, and keeps the result inside the
// parent's client area or the monitor's work area. A hidden or minimized owner has no useful
// position, so the work area itself is used then.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = CWnd::GetSafeHwnd(pAlternateOwner);
    if (!hWndCenter)
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcArea, rcCenter;
    if (dwStyle & WS_CHILD) {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter ? hWndCenter : hWndParent, &rcCenter);
        ::MapWindowPoints(hWndCenter ? hWndCenter : hWndParent, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    } else {
        HMONITOR hMonitor = ::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi = {sizeof(mi)};
        ::GetMonitorInfoW(hMonitor, &mi);
        rcArea = mi.rcWork;
        if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }
    // With a center span of 100 to 500 and a width of 300, xLeft is 300 - 150 = 150. If the area
    // ends at 400, it is pulled back to 100. The left and top edges are checked last, so a window
    // larger than the area keeps its upper left corner in view.
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    if (xLeft + rcDlg.Width() > rcArea.right)
        xLeft = rcArea.right - rcDlg.Width();
    if (xLeft < rcArea.left)
        xLeft = rcArea.left;
    if (yTop + rcDlg.Height() > rcArea.bottom)
        yTop = rcArea.bottom - rcDlg.Height();
    if (yTop < rcArea.top)
        yTop = rcArea.top;
    SetWindowPos(nullptr, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// The text of any window. The length a window of an 8-bit class reports can
// count its characters in the other width, and a buffer too small for the
// text gets nothing back, so the buffer allows for twice the length.
void ReadWindowText(HWND hWnd, CString& rString)
{
    // A reported length of 5 gives room for 11 characters; the count passed to Windows is 12,
    // since it includes the terminator. The string is then cut to the length actually copied, or
    // to nothing on failure.
    const int nRoom = 2 * ::GetWindowTextLengthW(hWnd) + 1;
    const int nLen = ::GetWindowTextW(hWnd, rString.GetBufferSetLength(nRoom), nRoom + 1);
    rString.ReleaseBuffer(nLen > 0 ? nLen : 0);
}
} // namespace

void CWnd::GetWindowText(CString& rString) const
{
    ReadWindowText(m_hWnd, rString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // Emptied up front, so a missing control leaves an empty string instead of the caller's old
    // text.
    rString.Empty();
    if (!hItem)
        return 0;
    ReadWindowText(hItem, rString);
    return rString.GetLength();
}

// Expects the group's identifiers to be consecutive, both ends included. 0 means that none is
// checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        if (::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(CGdiObject::GetSafeHandle(pFont)), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

// Reaches direct children and, with bDeep, all levels below. bOnlyPerm skips sending to windows
// without a bound object, but the walk still descends through them.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = AfxFindPermanentWnd(hChild);
            if (pWnd)
                ::SendMessageW(hChild, message, wParam, lParam);
        } else {
            ::SendMessageW(hChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hChild)) {
            CWnd wndChild;
            wndChild.m_hWnd = hChild;
            wndChild.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wndChild.m_hWnd = nullptr;
        }
    }
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, CMenu::GetSafeHmenu(pMenu));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

// Fills in the size and mask that Windows requires, so the caller can pass an uninitialized
// structure. SetScrollInfo sets only the size and relies on the caller's fMask.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // The Win32 call returns the scroll position, where 0 is a normal value, so its result says
    // nothing about success and is not passed on.
    return TRUE;
}
