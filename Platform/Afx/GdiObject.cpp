/*
 * Implements the owning wrappers around GDI handles, with Attach and DeleteObject as the common
 * path by which a handle is taken over and given up. The creating methods pass the system's result
 * to Attach, so a failed creation leaves the object held before in place. Bitmaps have a path of
 * their own: on a 32-bit screen they become sections in the program's memory, and plain resource
 * pictures are copied into such a section, while other cases go to the system's functions.
 */
#include "Platform/Afx/GdiObject.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/DC.h"

#include <cstdint>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject()
{
    // Runs for the derived classes too, which is why they need no destructor of their own.
    DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return AfxTempObject<CGdiObject, HGDIOBJ>(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // A null handle is refused before anything is deleted, so a failed creation keeps the old
    // object.
    if (!hObject)
        return FALSE;
    // The new handle must differ from the held one, which is deleted here before the new one is
    // stored.
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detaching first leaves the wrapper empty whatever the system answers.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectW(m_hObject, nCount, lpObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Deleting a stock object later does nothing, so it may be held like any other.
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h)
        return FALSE;
    // The old object goes after the new handle is known to exist.
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

CPen* PASCAL CPen::FromHandle(HPEN hPen)
{
    return AfxTempObject<CPen, HGDIOBJ>(hPen);
}

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush)
{
    return AfxTempObject<CBrush, HGDIOBJ>(hBrush);
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(CGdiObject::GetSafeHandle(pBitmap))));
}

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    return AfxTempObject<CFont, HGDIOBJ>(hFont);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC)
{
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Carries tenths of a point, not a logical height, until CreatePointFontIndirect converts it.
    lf.lfHeight = nPointSize;
    // A longer face name is cut to LF_FACESIZE - 1 characters; a null one becomes empty, which
    // leaves the choice of face to the system.
    lstrcpynW(lf.lfFaceName, lpszFaceName ? lpszFaceName : L"", LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC ? pDC->m_hDC : ::GetDC(nullptr);
    // Works on a copy, so the caller's record keeps its height in tenths of a point.
    LOGFONTW lf = *lpLogFont;
    // lfHeight holds tenths of a point; turn it into logical units.
    POINT pt = {0, MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    // Mapping the origin as well and subtracting it removes any offset of the DC and leaves a pure
    // distance. A size of 120 at 96 dots per inch is 96 * 120 / 720 = 16 pixels, which gives -16
    // when a unit is a pixel.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height asks for the height of the characters without their internal leading; a
    // positive one would mean the whole cell.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (!pDC)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap)
{
    return AfxTempObject<CBitmap, HGDIOBJ>(hBitmap);
}

namespace {
// The screen's colour depth, read once: each reading asks the display's
// settings anew, which under Wine costs several trips to its server.
int ScreenBits()
{
    // The first call fixes the value for the life of the process, so a later change of the
    // screen's depth is not noticed.
    static const int s_nBits = [] {
        HDC hScreen = ::GetDC(nullptr);
        const int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL) * ::GetDeviceCaps(hScreen, PLANES);
        ::ReleaseDC(nullptr, hScreen);
        return nBits;
    }();
    return s_nBits;
}

HBITMAP CreateSection32(int nWidth, int nHeight)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    // A positive height stores the rows from the bottom up.
    bmi.bmiHeader.biHeight = nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // The address of the pixels is not kept, as callers draw through a DC; the memory belongs to
    // the bitmap and goes with it.
    void* pBits = nullptr;
    return ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
}

// The rows of a resource picture of plain colour rows (4 bits or more, no
// compression), or null for any other, which the system loads as it does.
const BITMAPINFO* PlainResourcePicture(HINSTANCE hInstance, LPCWSTR lpszResourceName, const BYTE*& pBits)
{
    // A null module counts as not found here, although FindResourceW would take it for the program
    // itself.
    HRSRC hInfo = hInstance ? ::FindResourceW(hInstance, lpszResourceName, RT_BITMAP) : nullptr;
    HGLOBAL hData = hInfo ? ::LoadResource(hInstance, hInfo) : nullptr;
    const BYTE* pData = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    const DWORD nSize = pData ? ::SizeofResource(hInstance, hInfo) : 0;
    // A failure in any step above leaves the size at 0 and ends here too.
    if (nSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const BITMAPINFOHEADER& head = *reinterpret_cast<const BITMAPINFOHEADER*>(pData);
    // The limits keep the later arithmetic small and let biHeight be negated without overflow.
    if (head.biSize < sizeof(BITMAPINFOHEADER) || head.biSize > nSize || head.biPlanes != 1 || head.biBitCount < 4 ||
        head.biBitCount > 32 || head.biCompression != BI_RGB || head.biWidth <= 0 || head.biWidth > 32767 ||
        head.biHeight == 0 || head.biHeight < -32767 || head.biHeight > 32767)
        return nullptr;
    // Up to 8 bits, a biClrUsed of 0 means a full table: 16 colours at 4 bits, 256 at 8. Deeper
    // pictures have a table just when biClrUsed says so.
    const uint64_t nColours = head.biBitCount <= 8 ? (head.biClrUsed ? head.biClrUsed : 1u << head.biBitCount) : head.biClrUsed;
    const uint64_t nOffset = head.biSize + nColours * sizeof(RGBQUAD);
    // Rows are padded to 4 bytes: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32 = 2, so 8 bytes.
    const uint64_t nStride = (static_cast<uint64_t>(head.biWidth) * head.biBitCount + 31) / 32 * 4;
    const uint64_t nRows = static_cast<uint64_t>(head.biHeight < 0 ? -head.biHeight : head.biHeight);
    // Header, table and rows must fit in the resource, or drawing would read past its end; 64-bit
    // sums keep the comparison exact.
    if (nColours > 256 || nOffset + nStride * nRows > nSize)
        return nullptr;
    // Points into the loaded resource, so the caller must not free it.
    pBits = pData + nOffset;
    return reinterpret_cast<const BITMAPINFO*>(pData);
}
} // namespace

HBITMAP AfxCreateScreenBitmap(int nWidth, int nHeight)
{
    // Rows of 32 bits match the screen without asking the display for a format.
    if (ScreenBits() == 32)
        return CreateSection32(nWidth, nHeight);
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, nWidth, nHeight);
    ::ReleaseDC(nullptr, hScreen);
    return hBitmap;
}

HBITMAP AfxLoadScreenBitmap(HINSTANCE hInstance, LPCWSTR lpszResourceName)
{
    const BYTE* pBits = nullptr;
    const BITMAPINFO* pInfo = ScreenBits() == 32 ? PlainResourcePicture(hInstance, lpszResourceName, pBits) : nullptr;
    // Covers both a screen of another depth and a picture that PlainResourcePicture turned down.
    if (!pInfo)
        return ::LoadBitmapW(hInstance, lpszResourceName);
    // A negative height marks rows stored from the top down; the new bitmap needs the plain count
    // of rows.
    const LONG nRows = pInfo->bmiHeader.biHeight < 0 ? -pInfo->bmiHeader.biHeight : pInfo->bmiHeader.biHeight;
    HBITMAP hBitmap = CreateSection32(pInfo->bmiHeader.biWidth, nRows);
    HDC hDC = hBitmap ? ::CreateCompatibleDC(nullptr) : nullptr;
    // If the section or the DC cannot be had, the half-made bitmap is dropped and the system's
    // loader gets its turn.
    if (!hDC) {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        return ::LoadBitmapW(hInstance, lpszResourceName);
    }
    // The old bitmap is put back before the DC is deleted, which leaves the new one free to be
    // selected elsewhere.
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    ::SetDIBitsToDevice(hDC, 0, 0, pInfo->bmiHeader.biWidth, nRows, 0, 0, 0, nRows, pBits, pInfo, DIB_RGB_COLORS);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    return hBitmap;
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEW(2));
    return Attach(AfxLoadScreenBitmap(hInst, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    HDC hDC = CDC::GetSafeHdc(pDC);
    // A window's or the screen's DC: the screen's format.
    if (hDC && nWidth > 0 && nHeight > 0 && ::GetObjectType(hDC) == OBJ_DC)
        return Attach(AfxCreateScreenBitmap(nWidth, nHeight));
    // Takes memory DCs, whose format is that of their selected bitmap, as well as a null DC and
    // sizes that are not positive.
    return Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateDiscardableBitmap(CDC::GetSafeHdc(pDC), nWidth, nHeight));
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    // Starts at zero so that a failed call answers an empty size; on success it receives the
    // dimension set before.
    SIZE size{};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), nWidth, nHeight, &size);
    return size;
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size{};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
    return size;
}

CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette)
{
    return AfxTempObject<CPalette, HGDIOBJ>(hPalette);
}

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn)
{
    return AfxTempObject<CRgn, HGDIOBJ>(hRgn);
}

BOOL CRgn::CreateFromPath(CDC* pDC)
{
    // The DC must hold a closed path, which the conversion uses up.
    return Attach(::PathToRegion(CDC::GetSafeHdc(pDC)));
}
