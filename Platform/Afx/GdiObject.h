/*
 * Wraps GDI handles in typed classes over one owning base that stores the handle. The create
 * methods mostly follow one pattern: call the system, then give the result to Attach, which
 * answers FALSE for null and otherwise replaces the held object. Because of this a wrapper can be
 * created again without an explicit DeleteObject, and a failure leaves the earlier object in use.
 * The remaining methods are thin calls on the held handle, and the conversion operators lend it
 * out without giving up ownership.
 */
#pragma once
// Owners of GDI objects. Each deletes the object it holds when destroyed
// or replaced; Attach and Detach move the handle in and out without
// deleting. FromHandle answers a temporary wrapper that does not own the
// handle and lives until the thread's next idle time.
#include "Platform/Afx/Geometry.h"
#include "Platform/Afx/Object.h"

// Bitmaps in the screen's format that select into a DC without the display
// being asked its depth (under Wine each asking costs several trips to its
// server): sections of the program's memory on a 32-bit screen, the
// display's own bitmaps on any other. A resource picture of 1 or 2 bits or
// of compressed rows loads as LoadBitmap loads it.
AFX_API HBITMAP AfxCreateScreenBitmap(int nWidth, int nHeight);
// The caller owns the returned bitmap and must delete it or attach it to a CBitmap; null means
// that it could not be loaded.
AFX_API HBITMAP AfxLoadScreenBitmap(HINSTANCE hInstance, LPCWSTR lpszResourceName);

// Holds at most one handle, and null stands for empty.
class AFX_API CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // A copy would make two owners delete the same handle, so ownership moves through Detach and
    // Attach instead.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Writing to this directly bypasses the deletion of the object held before.
    HGDIOBJ m_hObject = nullptr;

    // The held object; null when none. A pointer that may be null goes
    // through the static form.
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Lets a null wrapper pointer pass as a null handle, so callers need no check of their own.
    static HGDIOBJ PASCAL GetSafeHandle(const CGdiObject* pObject) { return pObject ? pObject->m_hObject : nullptr; }
    // The handle is borrowed: it stops being valid when this wrapper is destroyed or takes another
    // object.
    operator HGDIOBJ() const { return m_hObject; }
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);

    // Takes over ownership and answers FALSE for a null handle, which leaves the held object
    // alone.
    BOOL Attach(HGDIOBJ hObject);
    // Leaves the wrapper empty and makes the caller responsible for deleting the handle.
    HGDIOBJ Detach();
    // Deletes the held object; FALSE when none was held.
    BOOL DeleteObject();
    // Answers the number of bytes stored, 0 on failure; which structure lpObject must be depends
    // on the kind of object.
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    // Replaces the held object just when the system knows the index.
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
    // Compares handles, not looks: two pens made with the same values are unequal, while two empty
    // wrappers are equal.
    bool operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    bool operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

class AFX_API CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot report failure, so a null m_hObject is the sign that the pen was not
    // created.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    static CPen* PASCAL FromHandle(HPEN hPen);

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    // The form for geometric and cosmetic extended pens: lpStyle holds nStyleCount dash and gap
    // lengths, used with PS_USERSTYLE.
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr)
    {
        return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    // As with the similar getters below, the caller's structure must have room for the full size
    // passed here.
    int GetLogPen(LOGPEN* pLogPen) { return ::GetObjectW(m_hObject, sizeof(LOGPEN), pLogPen); }
};

class AFX_API CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    // The two-argument form makes a hatch, with nIndex naming the pattern; the single colour above
    // gives a solid brush.
    CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
    static CBrush* PASCAL FromHandle(HBRUSH hBrush);

    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    // Draws its pattern from the bitmap's handle; the bitmap stays with its own wrapper.
    BOOL CreatePatternBrush(class CBitmap* pBitmap);
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    int GetLogBrush(LOGBRUSH* pLogBrush) { return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), pLogBrush); }
};

class AFX_API CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont);

    // Success does not prove that the face is installed, since the system picks the nearest match
    // when the font is selected.
    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont) { return Attach(::CreateFontIndirectW(lpLogFont)); }
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename)
    {
        return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                    cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                                    lpszFacename));
    }
    // Sizes in tenths of a point, on the screen or on pDC.
    BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = nullptr);
    // Reads lfHeight as tenths of a point, unlike CreateFontIndirect, which takes it in logical
    // units.
    BOOL CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC = nullptr);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    int GetLogFont(LOGFONTW* pLogFont) { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), pLogFont); }
};

class AFX_API CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);

    // From the resource modules (AfxFindResourceHandle).
    BOOL LoadBitmap(LPCWSTR lpszResourceName);
    // Turns the number into the pointer form that stands for a resource id, so both overloads
    // share one search.
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
    // The null module makes the system look among its own predefined bitmaps, not in the resource
    // modules.
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(nIDBitmap))); }
    // lpBits may be null, which leaves the pixels undefined; otherwise its rows must be padded to
    // 16 bits.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    // For a window or screen DC and a positive size this takes AfxCreateScreenBitmap; the DC's own
    // format decides in the other cases.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    int GetBitmap(BITMAP* pBitMap) { return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitMap); }
    // dwCount is in bytes, and lpBits must hold at least that many.
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits) { return ::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits); }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const { return ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits); }
    // Sets a size kept as a note in tenths of a millimetre and answers the previous one; the
    // pixels do not change.
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

class AFX_API CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* PASCAL FromHandle(HPALETTE hPalette);
    // The record is of variable length: its palNumEntries entries must follow its header in
    // memory.
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

// Methods that create a region replace the handle, while SetRectRgn, CombineRgn, CopyRgn and
// OffsetRgn change the region already held and so need one to exist.
class AFX_API CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }

    // The right and bottom edges lie outside: a region of 0, 0, 10, 10 contains the point 9, 9 but
    // not 10, 10.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) { return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode)); }
    // lpPoints holds the polygons one after another and nCount is the number of polygons: counts
    // of 3 and 4 use 7 points.
    BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
    {
        return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
    }
    // x3 and y3 are the width and height of the ellipse that rounds the corners, so its radii are
    // half of them.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) { return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3)); }
    BOOL CreateFromPath(CDC* pDC);
    // nCount is the size of pRgnData in bytes, and a null lpXForm leaves the coordinates as they
    // are.
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData) { return Attach(::ExtCreateRegion(lpXForm, nCount, pRgnData)); }

    // Reshapes the held region in place, so its handle stays the same.
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT lpRect) { SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // This wrapper must already hold a region, even an empty one, to receive the result; the
    // answer is the kind of region, or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
    {
        return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn1)),
                            static_cast<HRGN>(CGdiObject::GetSafeHandle(pRgn2)), nCombineMode);
    }
    // RGN_COPY reads a single source, hence the null second one; pRgnSrc itself must not be null.
    int CopyRgn(const CRgn* pRgnSrc) { return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgnSrc->m_hObject), nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject)); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    // Answers the kind of region, so an empty one can be told from a failure.
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    // TRUE as soon as some part of the rectangle lies in the region, not just when the whole of it
    // does.
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect); }
    // The system takes the count before the buffer, the reverse of the order here. A null
    // lpRgnData asks for the number of bytes needed.
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const { return ::GetRegionData(static_cast<HRGN>(m_hObject), nCount, lpRgnData); }
};
