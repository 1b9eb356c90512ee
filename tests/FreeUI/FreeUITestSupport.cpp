/*
 * Gives the control tests their shared setup: process-wide skins, a parent window, a colour scheme
 * manager and pixel probes. TestSkins builds one CSkinModules on its first call, which binds the
 * image library and then fills the globals that controls draw from, so it has to run before a
 * control that needs them. CTestColorizeManager registers itself in g_pColorizeManager on
 * construction, and the pixel functions read back what was drawn.
 */
#include "FreeUITestSupport.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "Support/PixelBuffer.h"

#include <algorithm>

void BindImageLibrary()
{
    // The static local runs Load once, however often tests and CSkinModules call this.
    static const bool s_bound = g_wyImageDll.Load(L"wyImage.dll");
    (void)s_bound;
}

CSkinModules::CSkinModules()
    : hPixbank(::LoadLibraryW(L"Pixbank.dll")),
      hPanelset(::LoadLibraryW(L"Panelset.dll")),
      hVeneer(::LoadLibraryW(L"skin\\defaultskin\\Veneer.dll"))
{
    BindImageLibrary();
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, L"宋体");
    g_pDefaultFont = &font;
    CFreeUIHelper::LoadDefaultControlSkins(hPixbank);
    CFreeUIHelper::s_ColorReference.hPlain = ::LoadBitmapW(hPixbank, MAKEINTRESOURCEW(124));
    CFreeUIHelper::ColorizeBitmapPair(CFreeUIHelper::s_ColorReference.hPlain, CFreeUIHelper::s_ColorReference.hCopy);
    CFreeUIHelper::SetDialogImage(::LoadBitmapW(hVeneer, MAKEINTRESOURCEW(157)));
    CFreeUIHelper::SetScrollBarImage(::LoadBitmapW(hVeneer, MAKEINTRESOURCEW(244)));
    g_hDialogIcon = static_cast<HICON>(::LoadImageW(hPixbank, MAKEINTRESOURCEW(277), IMAGE_ICON, 16, 16, 0));
}

CSkinModules& TestSkins()
{
    static CSkinModules s_skins;
    return s_skins;
}

BOOL CreateTestParent(CWnd& parent, int cx, int cy)
{
    LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return parent.CreateEx(WS_EX_TOOLWINDOW, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 300, 300, cx, cy, nullptr, nullptr);
}

CTestColorizeManager::CTestColorizeManager()
{
    UpdateColorizeTable();
    g_pColorizeManager = this;
}

CTestColorizeManager::~CTestColorizeManager()
{
    // A manager made later may have taken the global over, and that one must stay registered.
    if (g_pColorizeManager == this)
        g_pColorizeManager = nullptr;
}

void CTestColorizeManager::UpdateColorizeTable()
{
    float a = static_cast<float>(m_param.nBright + 128);
    float k = static_cast<float>(m_param.nContrast + 100) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        // Contrast scales around 128 and brightness shifts the result. With both at 0 each value
        // maps to itself; with contrast 100, k is 2 and 192 gives 64 * 2 + 128.5 = 256, clamped to
        // 255.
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
