/*
 * Gives GDI device contexts an object interface in which inline one-liners forward to the API and
 * the longer steps are left to out-of-line methods. All of them work on one handle, null until a
 * create or Attach call succeeds. Overloads taking a point, rectangle or string unpack it and call
 * the plain form, so the behaviour sits in one place. State set on the DC persists between calls,
 * and callers restore it from the old values that the setters return. The three derived classes
 * obtain their handle in the constructor and release it in the destructor, so their lifetime is
 * the scope they are declared in.
 */
#pragma once
// Device contexts. CDC owns its DC (DeleteDC when destroyed); CPaintDC,
// CClientDC and CWindowDC hold the DC of a window for one scope. Every
// SelectObject answers the object that was selected before, as a
// temporary wrapper when it is not one the caller holds.
#include "Platform/Afx/GdiObject.h"
#include "Platform/Afx/String.h"

// Methods do not check for an empty object: GDI receives the null handle and reports failure
// through its usual return value. Test GetSafeHdc, or the result of the create call, before
// relying on output.
class AFX_API CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;
    // Copying is disabled because two objects with the same handle would both try to delete it in
    // their destructors.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Public, but best changed through Attach and Detach, which keep both handle fields equal. A
    // handle assigned directly is still deleted by the destructor.
    HDC m_hDC = nullptr;
    // Attach and Detach give it the same value as m_hDC. The methods of this class both draw and
    // query through m_hDC.
    HDC m_hAttribDC = nullptr;

    // Lets the object be passed directly to an API function that expects an HDC. The handle is
    // borrowed and must not be deleted by the receiver.
    operator HDC() const { return m_hDC; }
    // The held DC; null when none. A pointer that may be null goes through
    // the static form.
    HDC GetSafeHdc() const { return m_hDC; }
    // Used for source DC arguments, where a null pointer is legal: a pattern-only raster
    // operation, for example, needs no source.
    static HDC PASCAL GetSafeHdc(const CDC* pDC) { return pDC ? pDC->m_hDC : nullptr; }
    CWnd* GetWindow() const;
    static CDC* PASCAL FromHandle(HDC hDC);

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData);
    BOOL CreateIC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData);
    // Pushes the DC state, including selected objects and clipping, and returns an id for
    // RestoreDC; 0 means failure.
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive id also discards the states saved after it. A negative value counts back from the
    // present, so -1 undoes the latest SaveDC.
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

    // Objects
    CPen* SelectObject(CPen* pPen);
    // Overload choice follows the static pointer type. A bare nullptr fits several overloads and
    // does not compile without a cast.
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    int SelectObject(CRgn* pRgn);
    // Works on the raw handle and returns the old one without a wrapper, which suits code that
    // keeps plain handles.
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    CGdiObject* SelectStockObject(int nIndex);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    // Call after SelectPalette: selecting alone does not map the logical colours to the device.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    // Reads the current selection without changing it, unlike SelectObject, which must replace the
    // pen to learn the old one.
    CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH))); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP))); }

    // Attributes
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    // Returns the former colour, or CLR_INVALID on failure. Keep it to undo the change, as
    // FillSolidRect does.
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    // In TRANSPARENT mode text leaves the background alone; in OPAQUE mode the background colour
    // fills each character cell first.
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    // After choosing HALFTONE, GDI requires SetBrushOrgEx to be called to avoid misaligned
    // brushes.
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    int SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    // With TA_UPDATECP the text functions ignore their x and y and use the current position, which
    // MoveTo sets.
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    // Changes how logical units map to pixels, so coordinates computed under the old mode no
    // longer fit. Metric modes also make y grow upwards.
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    // Gives CLR_INVALID for a point outside the clipping region, so check for that before
    // splitting the result into colour parts.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Faster than SetPixel because it does not report the colour actually drawn.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }

    // Coordinates
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    // Undoes an earlier change directly from the point that SetViewportOrg or OffsetViewportOrg
    // returned.
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    // Converts in place, using the mapping mode and origins in force at the time of the call. The
    // default count handles a single point.
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
    // A RECT is four LONGs in the order left, top, right, bottom, the same layout as two POINTs,
    // so both corners convert in one call. If an axis is flipped, top may end up greater than
    // bottom.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

    // Clipping
    int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    // A null region removes clipping altogether; an empty region instead blocks all output. GDI
    // copies the region, so the caller still owns it.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn))); }
    // A null region is accepted only with RGN_COPY, where it restores the default clipping.
    int SelectClipRgn(CRgn* pRgn, int nMode) { return ::ExtSelectClipRgn(m_hDC, static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn)), nMode); }
    // Like the other clip calls, returns the kind of region that results, with ERROR on failure.
    // The region can only shrink here.
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
    int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
    // The point overload calls this virtual one, so an override serves both. An override in a
    // derived class hides the overload unless a using declaration brings it back.
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const;

    // Lines and shapes
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Draws from the current position with the selected pen, leaves out the end point and then
    // moves the position there.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    // Closes the figure from the last point to the first and fills it using the polygon fill mode;
    // Polyline does neither.
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    // Outlines with the current pen and fills with the current brush. Select a null brush to get
    // the outline alone; x2 and y2 are exclusive.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
    BOOL RoundRect(LPCRECT lpRect, POINT point) { return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y); }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }

    // Paths
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    // Closes the bracket opened by BeginPath and selects the path. The fill and stroke calls work
    // only after this.
    BOOL EndPath() { return ::EndPath(m_hDC); }
    BOOL AbortPath() { return ::AbortPath(m_hDC); }
    BOOL CloseFigure() { return ::CloseFigure(m_hDC); }
    // Consumes the path, as StrokePath does too. To get both interior and outline from one path,
    // use StrokeAndFillPath.
    BOOL FillPath() { return ::FillPath(m_hDC); }
    BOOL StrokePath() { return ::StrokePath(m_hDC); }
    BOOL StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }

    // Fills and frames
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(CGdiObject::GetSafeHandle(pBrush))); }
    // The border is one logical unit wide and is painted with the brush, so the selected pen plays
    // no part.
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(CGdiObject::GetSafeHandle(pBrush))); }
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // Draws by XOR, so a second call with the same rectangle erases the first.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, lpRect, nType, nState); }
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn)), static_cast<HBRUSH>(CGdiObject::GetSafeHandle(pBrush))); }
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
    {
        return ::FrameRgn(m_hDC, static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn)), static_cast<HBRUSH>(CGdiObject::GetSafeHandle(pBrush)), nWidth, nHeight);
    }
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn))); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }

    // Bitmaps
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
    // A raster operation that uses no source, such as PATCOPY, may be given a null pSrcDC.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, CDC::GetSafeHdc(pSrcDC), xSrc, ySrc, dwRop);
    }
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop)
    {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, CDC::GetSafeHdc(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
    }
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                        int nSrcHeight, UINT clrTransparent);
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, BLENDFUNCTION blend);
    // The mask is a reference, so one must be supplied. It has to be monochrome: set bits apply
    // the foreground operation and clear bits the background one.
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop)
    {
        return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, CDC::GetSafeHdc(pSrcDC), xSrc, ySrc,
                         static_cast<HBITMAP>(maskBitmap.GetSafeHandle()), xMask, yMask, dwRop);
    }

    // Text
    virtual BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount);
    // Passes the string's stored length, so embedded null characters are counted as text too.
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, LPINT lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
    {
        return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), str.GetLength(), lpDxWidths);
    }
    virtual CSize TabbedTextOut(int x, int y, LPCWSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin);
    virtual int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    // The explicit length means DrawText does not search for a terminator. With DT_CALCRECT it
    // draws nothing and resizes lpRect instead.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat); }
    virtual int DrawTextEx(LPWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);
    virtual BOOL GrayString(CBrush* pBrush, BOOL (CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x, int y,
                            int nWidth, int nHeight);
    virtual int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData);
    CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }
    // Gives the same answer as GetTextExtent, since both measure on m_hDC.
    CSize GetOutputTextExtent(LPCWSTR lpszString, int nCount) const { return GetTextExtent(lpszString, nCount); }
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    CSize GetTabbedTextExtent(LPCWSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
    BOOL GetTextMetrics(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
    // The count includes the terminating null, and a longer name is cut to fit. The CString form
    // supplies its own buffer.
    int GetTextFace(int nCount, LPWSTR lpszFacename) const { return ::GetTextFaceW(m_hDC, nCount, lpszFacename); }
    int GetTextFace(CString& rString) const;
    int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
    // Both ends of the range are included, so the buffer needs last - first + 1 entries: 26 for A
    // to Z.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const { return ::GetCharWidth32W(m_hDC, nFirstChar, nLastChar, lpBuffer); }
};

// BeginPaint and EndPaint of one WM_PAINT.
class AFX_API CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    // Create it only while handling WM_PAINT, and only once per message, since BeginPaint clears
    // the update region.
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // Filled by BeginPaint and handed back unchanged to EndPaint. Its rcPaint member gives the
    // area that needs drawing.
    PAINTSTRUCT m_ps{};

protected:
    // The handle is stored rather than the CWnd pointer, so the destructor does not depend on that
    // object still existing.
    HWND m_hWnd = nullptr;
};

// The client-area DC of a window (GetDC / ReleaseDC).
class AFX_API CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    // Clipped to the client area, with (0, 0) at its top-left corner.
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // ReleaseDC needs the same window handle that GetDC was given, so it is kept for the
    // destructor.
    HWND m_hWnd = nullptr;
};

// The whole-window DC (GetWindowDC / ReleaseDC).
class AFX_API CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // Keep the object short-lived, because the DC goes back to the system only in the destructor.
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    // Kept for the ReleaseDC call that pairs with GetWindowDC.
    HWND m_hWnd = nullptr;
};
