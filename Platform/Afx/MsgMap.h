#pragma once
// Message maps. A class declares its map with DECLARE_MESSAGE_MAP and fills
// it between BEGIN_MESSAGE_MAP (class, base) and END_MESSAGE_MAP; a message
// not found in a class's entries is looked up in its base's map, and one
// not found anywhere goes to the window's default procedure. Each entry
// carries a small function that unpacks the message's parameters and calls
// the handler of the class the map belongs to, with the handler signatures
// the ON_* macros name.
//
// The first look-up through a class's map indexes the entries of its whole
// chain by message, and by message and code for commands and notifications,
// so later look-ups cost one hash probe whatever the depth of the class.
// Registered messages are looked up entry by entry, since their numbers are
// known only when the program has registered them.
#include "Platform/Afx/AfxDef.h"
#include "Platform/Afx/Geometry.h"

#include <atomic>

class CCmdTarget;
class CWnd;

// One message on its way to a handler. For commands and notifications the
// control id and code are unpacked; pResult receives a notification's result.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    int nCode;
    NMHDR* pNMHDR;
    LRESULT* pResult;
    LRESULT lResult;
};

// Answers TRUE when the handler took the message.
typedef BOOL (*AFX_PMSGCALL)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;              // window message, WM_COMMAND, WM_NOTIFY or WM_REFLECT_BASE plus one of them
    UINT nCode;                 // control notification code
    UINT nID;                   // first control id
    UINT nLastID;               // last control id
    const UINT* pnRegistered;   // for registered messages: where the message number is kept
    AFX_PMSGCALL pfn;
};

// The index of a map's chain, built by the framework on first use.
struct AFX_MSGMAP_INDEX;

// Where a map keeps its index; never freed, since windows may still take
// messages while the program's static objects are destroyed.
struct AFX_MSGMAP_CACHE {
    std::atomic<const AFX_MSGMAP_INDEX*> pIndex;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
    AFX_MSGMAP_CACHE* pCache;
};

// The parts of a WM_NOTIFY on its way to an ON_NOTIFY handler.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The parts of a WM_CTLCOLOR* message.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass [[maybe_unused]]; \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, nullptr, nullptr}}; \
        static AFX_MSGMAP_CACHE messageCache{}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0], &messageCache}; \
        return &messageMap; \
    }

// The handler call of an entry, as a function of the target and the call.
#define AFX_CALL(...) [](CCmdTarget* pTarget, AFX_MSGCALL& c) -> BOOL { ThisClass* p = static_cast<ThisClass*>(pTarget); (void)p; (void)c; __VA_ARGS__ }
#define AFX_MSG_ENTRY(msg, ...) {msg, 0, 0, 0, nullptr, AFX_CALL(__VA_ARGS__)},

// Window messages.
#define ON_MESSAGE(message, memberFxn) AFX_MSG_ENTRY(message, c.lResult = p->memberFxn(c.wParam, c.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, &nMessageVariable, AFX_CALL(c.lResult = p->memberFxn(c.wParam, c.lParam); return TRUE;)},

#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, c.lResult = p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)); return TRUE;)
#define ON_WM_NCCREATE() AFX_MSG_ENTRY(WM_NCCREATE, c.lResult = p->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)); return TRUE;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, p->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, p->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, p->OnClose(); return TRUE;)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, p->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, p->OnNcPaint(); return TRUE;)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, c.lResult = p->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))); return TRUE;)
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, p->OnSize(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))); return TRUE;)
#define ON_WM_SIZING() AFX_MSG_ENTRY(WM_SIZING, p->OnSizing(static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, p->OnMove(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))); return TRUE;)
#define ON_WM_MOVING() AFX_MSG_ENTRY(WM_MOVING, p->OnMoving(static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, p->OnTimer(static_cast<UINT_PTR>(c.wParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, p->OnShowWindow(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)); return TRUE;)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, p->OnEnable(static_cast<BOOL>(c.wParam)); return TRUE;)
#define ON_WM_GETMINMAXINFO() AFX_MSG_ENTRY(WM_GETMINMAXINFO, p->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, p->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, p->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)); return TRUE;)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, p->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_ACTIVATE() AFX_MSG_ENTRY(WM_ACTIVATE, p->OnActivate(LOWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), HIWORD(c.wParam)); return TRUE;)
#define ON_WM_ACTIVATEAPP() AFX_MSG_ENTRY(WM_ACTIVATEAPP, p->OnActivateApp(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam)); return TRUE;)
#define ON_WM_NCACTIVATE() AFX_MSG_ENTRY(WM_NCACTIVATE, c.lResult = p->OnNcActivate(static_cast<BOOL>(c.wParam)); return TRUE;)
#define ON_WM_MOUSEACTIVATE() AFX_MSG_ENTRY(WM_MOUSEACTIVATE, c.lResult = p->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, p->OnCancelMode(); return TRUE;)
#define ON_WM_CAPTURECHANGED() AFX_MSG_ENTRY(WM_CAPTURECHANGED, p->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))); return TRUE;)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, p->OnSysCommand(static_cast<UINT>(c.wParam), c.lParam); return TRUE;)
#define ON_WM_CONTEXTMENU() AFX_MSG_ENTRY(WM_CONTEXTMENU, p->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), CPoint(c.lParam)); return TRUE;)
#define ON_WM_INITMENUPOPUP() AFX_MSG_ENTRY(WM_INITMENUPOPUP, p->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_MENUCHAR() AFX_MSG_ENTRY(WM_MENUCHAR, c.lResult = p->OnMenuChar(LOWORD(c.wParam), HIWORD(c.wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(c.lParam))); return TRUE;)
#define ON_WM_COPYDATA() AFX_MSG_ENTRY(WM_COPYDATA, c.lResult = p->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), reinterpret_cast<COPYDATASTRUCT*>(c.lParam)); return TRUE;)
#define ON_WM_DROPFILES() AFX_MSG_ENTRY(WM_DROPFILES, p->OnDropFiles(reinterpret_cast<HDROP>(c.wParam)); return TRUE;)
#define ON_WM_HOTKEY() AFX_MSG_ENTRY(WM_HOTKEY, p->OnHotKey(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_PARENTNOTIFY() AFX_MSG_ENTRY(WM_PARENTNOTIFY, p->OnParentNotify(LOWORD(c.wParam), c.lParam); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, c.lResult = p->OnGetDlgCode(); return TRUE;)
#define ON_WM_SETCURSOR() AFX_MSG_ENTRY(WM_SETCURSOR, c.lResult = p->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)

// Keyboard.
#define AFX_KEY_ENTRY(msg, fxn) AFX_MSG_ENTRY(msg, p->fxn(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)

// Mouse, client area: flags and the point in client coordinates.
#define AFX_MOUSE_ENTRY(msg, fxn) AFX_MSG_ENTRY(msg, p->fxn(static_cast<UINT>(c.wParam), CPoint(c.lParam)); return TRUE;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEHOVER() AFX_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, p->OnMouseLeave(); return TRUE;)
#define ON_WM_MOUSEWHEEL() AFX_MSG_ENTRY(WM_MOUSEWHEEL, c.lResult = p->OnMouseWheel(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam)); return TRUE;)

// Mouse, non-client area: hit-test code and the point in screen coordinates.
#define AFX_NCMOUSE_ENTRY(msg, fxn) AFX_MSG_ENTRY(msg, p->fxn(static_cast<UINT>(c.wParam), CPoint(c.lParam)); return TRUE;)
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, c.lResult = p->OnNcHitTest(CPoint(c.lParam)); return TRUE;)
#define ON_WM_NCCALCSIZE() AFX_MSG_ENTRY(WM_NCCALCSIZE, p->OnNcCalcSize(static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam)); return TRUE;)
#define ON_WM_NCMOUSEMOVE() AFX_NCMOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_NCMOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_NCMOUSE_ENTRY(WM_NCRBUTTONUP, OnNcRButtonUp)

// Messages from child controls to their parent. The base class's handlers
// first offer each one back to the control (reflection).
#define ON_WM_CTLCOLOR() \
    AFX_MSG_ENTRY(AFX_WM_CTLCOLOR, { \
        AFX_CTLCOLOR* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(c.lParam); \
        c.lResult = reinterpret_cast<LRESULT>(p->OnCtlColor(CDC::FromHandle(pCtl->hDC), CWnd::FromHandle(pCtl->hWnd), pCtl->nCtlType)); \
        return TRUE; \
    })
#define ON_WM_DRAWITEM() AFX_MSG_ENTRY(WM_DRAWITEM, p->OnDrawItem(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() AFX_MSG_ENTRY(WM_MEASUREITEM, p->OnMeasureItem(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_DELETEITEM() AFX_MSG_ENTRY(WM_DELETEITEM, p->OnDeleteItem(static_cast<int>(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_COMPAREITEM() AFX_MSG_ENTRY(WM_COMPAREITEM, c.lResult = p->OnCompareItem(static_cast<int>(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam)); return TRUE;)
#define ON_WM_HSCROLL() AFX_MSG_ENTRY(WM_HSCROLL, p->OnHScroll(LOWORD(c.wParam), HIWORD(c.wParam), static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))); return TRUE;)
#define ON_WM_VSCROLL() AFX_MSG_ENTRY(WM_VSCROLL, p->OnVScroll(LOWORD(c.wParam), HIWORD(c.wParam), static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))); return TRUE;)

// Reflected messages, handled by the control that sent them to its parent.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + AFX_WM_CTLCOLOR, { \
        AFX_CTLCOLOR* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(c.lParam); \
        HBRUSH hbr = p->CtlColor(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType); \
        c.lResult = reinterpret_cast<LRESULT>(hbr); \
        return hbr != nullptr; \
    })
#define ON_WM_DRAWITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, p->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, p->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_DELETEITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM, p->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam)); c.lResult = TRUE; return TRUE;)
#define ON_WM_COMPAREITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM, c.lResult = p->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam)); return TRUE;)
#define ON_WM_HSCROLL_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, p->HScroll(LOWORD(c.wParam), HIWORD(c.wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, p->VScroll(LOWORD(c.wParam), HIWORD(c.wParam)); return TRUE;)
#define ON_WM_PARENTNOTIFY_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_PARENTNOTIFY, p->ParentNotify(LOWORD(c.wParam), c.lParam); return TRUE;)

// Commands: menu items, accelerators and control notifications in WM_COMMAND.
#define AFX_CMD_ENTRY(msg, code, id, lastId, ...) {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), nullptr, AFX_CALL(__VA_ARGS__)},
#define ON_COMMAND(id, memberFxn) AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, p->memberFxn(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return p->memberFxn(c.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, p->memberFxn(c.nID); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, return p->memberFxn(c.nID);)
#define ON_CONTROL(wNotifyCode, id, memberFxn) AFX_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, id, p->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) AFX_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, p->memberFxn(c.nID); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)

// Notifications in WM_NOTIFY: handler (NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn) AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id, p->memberFxn(c.pNMHDR, c.pResult); return TRUE;)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast, p->memberFxn(c.nID, c.pNMHDR, c.pResult); return TRUE;)
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id, return p->memberFxn(c.nID, c.pNMHDR, c.pResult);)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast, return p->memberFxn(c.nID, c.pNMHDR, c.pResult);)

// Notifications reflected to the control that sent them. The plain forms
// keep the parent from seeing the notification; the _EX forms let it
// through when their handler answers FALSE.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, p->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, return p->memberFxn();)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, p->memberFxn(c.pNMHDR, c.pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, return p->memberFxn(c.pNMHDR, c.pResult);)
