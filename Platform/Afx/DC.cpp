/*
 * Wraps GDI calls around one device context handle. Handles from the create functions, or from a
 * paint, client or window request, enter through Attach; drawing and query methods then pass m_hDC
 * straight to GDI. Detach empties the object and hands the handle back, which lets each destructor
 * choose the matching release call. The base destructor deletes whatever is still held, so the
 * window-bound classes must detach before it runs. Objects selected into the DC come back as
 * wrappers, which callers keep in order to restore the earlier selection.
 */
#include "Platform/Afx/DC.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/Wnd.h"

// The runtime class entries name each direct base, so a type test for CDC also accepts the three
// window-bound classes.
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC()
{
    // For CPaintDC, CClientDC and CWindowDC the handle is already null here, because their
    // destructors run first and detach it. Detach is evaluated before the delete call, so the
    // object no longer names the handle while GDI frees it.
    if (m_hDC)
        ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const
{
    // A memory DC has no window, so WindowFromDC yields null for it and that null is passed on to
    // CWnd::FromHandle.
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    // The answer is a temporary wrapper; use it at once and do not store the pointer.
    return AfxTempObject<CDC>(hDC);
}

BOOL CDC::Attach(HDC hDC)
{
    // A failed create or get call arrives here as null. It is reported as FALSE and leaves both
    // fields as they were, so the create functions need no check of their own.
    if (!hDC)
        return FALSE;
    // Nothing held earlier is deleted here, so attach to an object that is empty.
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    // The handle is saved before the fields are cleared, since the caller now becomes responsible
    // for releasing it. An empty object gives null.
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    // Calling this twice is harmless: the first call empties the object and the second returns
    // FALSE.
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC becomes a null handle, for which GDI makes a memory DC compatible with the
    // screen. A new memory DC holds a one-by-one monochrome bitmap, so select a bitmap before
    // drawing into it.
    return Attach(::CreateCompatibleDC(CDC::GetSafeHdc(pDC)));
}

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData)
{
    return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateIC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData)
{
    // An information context answers queries but cannot draw. It is freed with DeleteDC like a
    // real DC, so the common destructor fits it too.
    return Attach(::CreateICW(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // Keep the returned pen and select it again before the new one is destroyed, because GDI will
    // not properly delete an object that is still selected.
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, CGdiObject::GetSafeHandle(pPen))));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, CGdiObject::GetSafeHandle(pBrush))));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, CGdiObject::GetSafeHandle(pFont))));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    // GDI accepts a bitmap only in a memory DC, and only in one DC at a time.
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, CGdiObject::GetSafeHandle(pBitmap))));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, CGdiObject::GetSafeHandle(pObject)));
}

int CDC::SelectObject(CRgn* pRgn)
{
    // For a region GDI returns a complexity code such as SIMPLEREGION in place of an old object,
    // so the pointer-sized result is narrowed to int. GDI clips to a copy, which leaves the
    // caller's region free for reuse.
    return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, CGdiObject::GetSafeHandle(pRgn))));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    // Stock objects belong to the system and need no deletion.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(CGdiObject::GetSafeHandle(pPalette)), bForceBackground));
}

CPoint CDC::GetViewportOrg() const
{
    // Zero filling makes the answer (0, 0) if the call fails, here and in the other methods
    // returning a point.
    POINT pt{};
    ::GetViewportOrgEx(m_hDC, &pt);
    return pt;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // GDI writes the previous origin to pt, so passing the returned point back to SetViewportOrg
    // restores it.
    POINT pt{};
    ::SetViewportOrgEx(m_hDC, x, y, &pt);
    return pt;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT pt{};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
    return pt;
}

CPoint CDC::GetWindowOrg() const
{
    POINT pt{};
    ::GetWindowOrgEx(m_hDC, &pt);
    return pt;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT pt{};
    ::SetWindowOrgEx(m_hDC, x, y, &pt);
    return pt;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT pt{};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &pt);
    return pt;
}

BOOL CDC::PtVisible(int x, int y) const
{
    return ::PtVisible(m_hDC, x, y);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    return ::RectVisible(m_hDC, lpRect);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT pt{};
    ::GetCurrentPositionEx(m_hDC, &pt);
    return pt;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT pt{};
    ::MoveToEx(m_hDC, x, y, &pt);
    return pt;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // With ETO_OPAQUE and no characters, ExtTextOut only fills the rectangle with the background
    // colour. That avoids creating a brush, but the colour is DC state and must be put back for
    // later text output.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become exclusive right and bottom edges: x 10 with cx 5 covers columns 10
    // to 14.
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners
    // to the second colour. For x 10, y 20, cx 5, cy 4 the top strip covers columns 10 to 13 of
    // row 20.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // A width of -1 extends left from the exclusive edge. In the same example the edges are 15 and
    // 14, which means column 14, the last one inside the rectangle.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                         int nSrcHeight, UINT clrTransparent)
{
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, CDC::GetSafeHdc(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight,
                            clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, CDC::GetSafeHdc(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
}

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount)
{
    return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCWSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin)
{
    LONG n = ::TabbedTextOutW(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // The extent is packed in one value, width in the low word and height in the high word:
    // 0x00100050 gives 80 wide and 16 high. Each part is therefore limited to 16 bits.
    return CSize(LOWORD(n), HIWORD(n));
}

int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawTextEx(LPWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    return ::DrawTextExW(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
}

BOOL CDC::GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x, int y,
                     int nWidth, int nHeight)
{
    return ::GrayStringW(m_hDC, static_cast<HBRUSH>(CGdiObject::GetSafeHandle(pBrush)), lpfnOutput, lpData, nCount, x, y, nWidth, nHeight);
}

int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
}

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const
{
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTabbedTextExtent(LPCWSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
{
    DWORD n = ::GetTabbedTextExtentW(m_hDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    return CSize(LOWORD(n), HIWORD(n));
}

int CDC::GetTextFace(CString& rString) const
{
    wchar_t face[LF_FACESIZE] = {};
    // The buffer is zeroed first, so a failed call leaves an empty name and returns 0.
    int n = ::GetTextFaceW(m_hDC, LF_FACESIZE, face);
    rString = face;
    return n;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(CWnd::GetSafeHwnd(pWnd))
{
    // BeginPaint fills m_ps and marks the update region as painted. If it fails, Attach refuses
    // the null and the object stays empty.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the DC, so the handle is only dropped here; otherwise the base
    // destructor would try to delete it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(CWnd::GetSafeHwnd(pWnd))
{
    // A null pWnd gives a null window handle, for which GetDC returns the DC of the whole screen.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(CWnd::GetSafeHwnd(pWnd))
{
    // The coordinates start at the window's top-left corner, so the caption and borders can be
    // drawn on.
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
