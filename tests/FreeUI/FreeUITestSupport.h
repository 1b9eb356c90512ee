#pragma once
// What the skinned-control tests share: the image library bound, a
// colour scheme manager to drive, bitmaps to probe.
#include "FreeUI/ColorizeParam.h"
#include "Platform/Afx/Afx.h"

#include <ostream>
#include <string>
#include <vector>

// How test failures print rectangles.
inline void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
}

// Binds wyImage.dll once for the test program.
void BindImageLibrary();

// The resource libraries and shared skins, as the shell loads them: the
// image library bound, the default font, the shared control skins, the
// colour reference, the dialog decoration and the scroll-bar bitmap.
struct CSkinModules {
    HMODULE hPixbank;
    HMODULE hPanelset;
    HMODULE hVeneer;
    CFont font;

    CSkinModules();
};

// Loaded on first use, kept for the program.
CSkinModules& TestSkins();

// A white pop-up at (300, 300) for controls to sit on, hidden.
BOOL CreateTestParent(CWnd& parent, int cx, int cy);

// A scheme manager holding one record, with the brightness/contrast table
// of the client's manager.
class CTestColorizeManager : public IAppColorizeManager {
public:
    CTestColorizeManager();
    ~CTestColorizeManager();
    void GetColorizeParam(stCOLORIZEPARAM& param) override { param = m_param; }
    void UpdateColorizeTable() override;

    stCOLORIZEPARAM m_param{};
};

// A screen-compatible bitmap filled by fn(x, y) -> COLORREF.
template <class Fn>
HBITMAP MakeBitmap(int w, int h, Fn fn)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, w, h);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            ::SetPixelV(hDC, x, y, fn(x, y));
    }
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    return hBitmap;
}

COLORREF PixelOf(HBITMAP hBitmap, int x, int y);
// How many pixels of the rectangle have that colour.
int CountColour(HBITMAP hBitmap, const RECT& rc, COLORREF c);
std::string Rgb(COLORREF c);
