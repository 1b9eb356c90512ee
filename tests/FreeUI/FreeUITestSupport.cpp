#include "FreeUITestSupport.h"

#include "FreeUI/WyImageDll.h"
#include "Support/PixelBuffer.h"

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
    return CPixelBuffer::FromBitmap(hBitmap).CountColour(rc, c);
}
