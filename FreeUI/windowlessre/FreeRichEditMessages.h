#pragma once
// Messages of the windowless rich edit: between the control, its text
// host, its OLE callback and the animation thread, and from a read-only
// control to its parent.
#include <windows.h>

#include <objidl.h>

#include <richedit.h>

// Read-only control -> parent, posted: a typed character (wParam, lParam
// as received) and the start of an input-method composition.
#define WM_FREEUI_RE_CHAR (WM_USER + 1300)
#define WM_FREEUI_RE_IMECOMPOSITION (WM_USER + 1301)
// Text host -> control: wParam the bar (SB_HORZ, SB_VERT, SB_BOTH),
// lParam the show flag. The control sends it on to its parent with wParam
// its control id.
#define WM_FREEUI_RE_SHOWSCROLLBAR (WM_USER + 1302)
// Text host -> control: wParam the bar, lParam a stREScrollRecord*.
#define WM_FREEUI_RE_SETSCROLLPOS (WM_USER + 1303)
#define WM_FREEUI_RE_SETSCROLLRANGE (WM_USER + 1305)
// Control -> itself, posted: the text services scrolled sideways, which the
// control never does (it wraps); the view goes back to its left edge.
#define WM_FREEUI_RE_KEEPLEFT (WM_USER + 1322)
// Windowless part -> control while painting: wParam the off-screen HDC,
// lParam the RECT* update rectangle.
#define WM_FREEUI_RE_CUSTOMPAINT (WM_USER + 1306)
// OLE callback -> control: wParam the IOleObject* leaving the document.
#define WM_FREEUI_RE_DELETEOLE (WM_USER + 1307)
// OLE callback -> control: a non-zero answer refuses the new object.
#define WM_FREEUI_RE_QUERYINSERTOBJECT (WM_USER + 1308)
// Windowless part -> control before painting: wParam the RECT* to fill.
#define WM_FREEUI_RE_GETVIEWRECT (WM_USER + 1309)
// OLE callback -> control: wParam a stREGetClipboardData*.
#define WM_FREEUI_RE_GETCLIPBOARDDATA (WM_USER + 1310)
// OLE callback -> control: wParam a stREQueryAcceptData*; the handler may
// rewrite the format.
#define WM_FREEUI_RE_QUERYACCEPTDATA (WM_USER + 1311)
// Text host -> control: a notification of the text services, wParam its
// EN_ code, lParam its data. (The EN_ codes themselves are window message
// numbers: EN_CHANGE is WM_CUT's, EN_SETFOCUS WM_KEYDOWN's.)
#define WM_FREEUI_RE_NOTIFY (WM_USER + 1312)
// Animation thread -> control, posted: a visible picture changed frame.
#define WM_FREEUI_RE_UPDATEGIF (WM_USER + 1330)

// What the text host tells the control of a scroll bar: cbSize holds the
// size of the whole record.
struct stREScrollRecord {
    SCROLLINFO si;
    BOOL bRedraw;
};
static_assert(sizeof(stREScrollRecord) == 32, "the scroll record is a SCROLLINFO and a 32-bit redraw flag");

struct stREGetClipboardData {
    CHARRANGE* pRange;
    DWORD dwOperation;
    // The handler stores the data object to copy here, with a reference
    // for the text services; it leaves it null to have the default copy.
    IDataObject** ppDataObject;
};

struct stREQueryAcceptData {
    CLIPFORMAT* pFormat;
    DWORD dwOperation;
    IDataObject* pDataObject;
};
