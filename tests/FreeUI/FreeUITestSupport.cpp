#include "FreeUITestSupport.h"

#include "FreeUI/WyImageDll.h"

#include <algorithm>

void BindImageLibrary()
{
    static const bool s_bound = g_wyImageDll.Load(L"wyImage.dll");
    (void)s_bound;
}

CTestColorizeManager::CTestColorizeManager()
{
    UpdateColorizeTable();
    g_pColorizeManager = this;
}

CTestColorizeManager::~CTestColorizeManager()
{
    if (g_pColorizeManager == this)
        g_pColorizeManager = nullptr;
}

void CTestColorizeManager::UpdateColorizeTable()
{
    float a = static_cast<float>(m_param.nBright + 128);
    float k = static_cast<float>(m_param.nContrast + 100) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        int v = static_cast<int>(static_cast<float>(i - 128) * k + a + 0.5f);
        m_byColorizeTable[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

COLORREF PixelOf(HBITMAP hBitmap, int x, int y)
{
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    COLORREF c = ::GetPixel(hDC, x, y);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    return c;
}

std::string Rgb(COLORREF c)
{
    if (c == CLR_INVALID)
        return "invalid";
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

int CountColour(HBITMAP hBitmap, const RECT& rc, COLORREF c)
{
    BITMAP bm{};
    ::GetObjectW(hBitmap, sizeof(bm), &bm);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> bits(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC hScreen = ::GetDC(nullptr);
    ::GetDIBits(hScreen, hBitmap, 0, bm.bmHeight, bits.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    DWORD wanted = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    int n = 0;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, bm.bmHeight); ++y) {
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, bm.bmWidth); ++x)
            n += (bits[static_cast<size_t>(y) * bm.bmWidth + x] & 0xFFFFFF) == wanted;
    }
    return n;
}
