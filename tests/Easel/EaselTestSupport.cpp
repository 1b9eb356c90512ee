/*
 * Gives the canvas tests pictures whose pixels they can read straight from memory, and a
 * message-only window. Bitmaps are 32-bit DIB sections filled through their bit pointer.
 * CTestPicture keeps one selected into a memory DC, so painting goes through the DC while Pixel,
 * Count and Dump read the same memory.
 */
#include "EaselTestSupport.h"

namespace {

HBITMAP MakeDib(int nWidth, int nHeight, void** ppBits)
{
    BITMAPINFO bmi{};
    // The negative height puts the top row first, so pixel (x, y) is at index y * width + x.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), nWidth, -nHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, ppBits, nullptr, 0);
}

// A COLORREF has red in its low byte, a DIB pixel has blue there: RGB(255, 0, 0) is 0x0000FF and
// becomes 0xFF0000.
DWORD ToPixel(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

} // namespace

void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
}

HBITMAP MakeFilledBitmap(int nWidth, int nHeight, COLORREF colour)
{
    void* pBits = nullptr;
    HBITMAP hBitmap = MakeDib(nWidth, nHeight, &pBits);
    DWORD* pPixels = static_cast<DWORD*>(pBits);
    for (int i = 0; i < nWidth * nHeight; ++i)
        pPixels[i] = ToPixel(colour);
    return hBitmap;
}

CTestPicture::CTestPicture(int nWidth, int nHeight, COLORREF fill) : m_nWidth(nWidth), m_nHeight(nHeight)
{
    m_hBitmap = MakeFilledBitmap(nWidth, nHeight, fill);
    DIBSECTION dib;
    ::GetObjectW(m_hBitmap, sizeof(dib), &dib);
    m_pBits = static_cast<const DWORD*>(dib.dsBm.bmBits);
    m_dc.CreateCompatibleDC(nullptr);
    m_hOld = m_dc.SelectObject(m_hBitmap);
}

CTestPicture::~CTestPicture()
{
    // A bitmap cannot be deleted while a DC holds it, so the old one goes back first.
    m_dc.SelectObject(m_hOld);
    ::DeleteObject(m_hBitmap);
}

COLORREF CTestPicture::Pixel(int x, int y) const
{
    ::GdiFlush();
    // GDI may batch drawing calls; without the flush the memory could lack the latest ones.
    DWORD pixel = m_pBits[y * m_nWidth + x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

int CTestPicture::Count(COLORREF colour, const CRect& rc) const
{
    CRect clipped;
    clipped.IntersectRect(rc, CRect(0, 0, m_nWidth, m_nHeight));
    int nCount = 0;
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        for (int x = clipped.left; x < clipped.right; ++x)
            nCount += Pixel(x, y) == colour;
    }
    return nCount;
}

std::string CTestPicture::Dump(COLORREF colour, const CRect& rc) const
{
    std::string text;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x)
            text += Pixel(x, y) == colour ? '#' : '.';
        text += '\n';
    }
    return text;
}

BOOL CCanvasHost::CreateHost()
{
    return CreateEx(0, AfxRegisterWndClass(0), L"canvas", 0, 0, 0, 400, 300, HWND_MESSAGE, nullptr);
}
