/*
 * Tints colours and bitmaps to the current colour scheme and holds the shared skin pictures and
 * default control pictures. Hue, saturation, amount, brightness and contrast come from
 * g_pColorizeManager, and the pixel work goes to g_wyImageDll. A skin picture is kept as a pair:
 * the plain bitmap stays untouched and the copy is painted from it again on a scheme change, so
 * tints do not pile up. LoadDefaultControlSkins must run before LaterControlSkins, which takes its
 * remaining pictures from the module remembered there.
 */
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

// May be null. The parameters are then all zero and the lookup table is skipped, so ColorizeColor
// gives a colour back unchanged.
IAppColorizeManager* g_pColorizeManager = nullptr;
stDefaultControlSkins g_DefaultControlSkins;

namespace {
// The library the default control pictures come from, and whether those
// that wait for their first control have come.
HMODULE s_hControlSkinModule = nullptr;
bool s_bLaterControlSkins = false;
} // namespace
CFont* g_pDefaultFont = nullptr;
HCURSOR g_hDefaultHandCursor = nullptr;
HICON g_hDialogIcon = nullptr;

// In each pair hPlain is the source and hCopy the tinted picture made from it; the pair owns both
// handles.
stSkinBitmapPair CFreeUIHelper::s_ScrollBar;
stSkinBitmapPair CFreeUIHelper::s_SkinTree;
stSkinBitmapPair CFreeUIHelper::s_DialogImage;
stSkinBitmapPair CFreeUIHelper::s_ItemSelect;
stSkinBitmapPair CFreeUIHelper::s_ColorReference;

namespace {
// Hue goes in the low byte, saturation in the second and lightness in the third: 0x10, 0x20, 0x30
// pack to 0x302010. Values above 255 lose their high bits.
DWORD PackHsl(int nHue, int nSaturation, int nLightness)
{
    return static_cast<DWORD>((nHue & 0xFF) | ((nSaturation & 0xFF) << 8) | ((nLightness & 0xFF) << 16));
}

void DeletePair(stSkinBitmapPair& pair)
{
    if (pair.hPlain)
        ::DeleteObject(pair.hPlain);
    if (pair.hCopy)
        ::DeleteObject(pair.hCopy);
    pair.hPlain = pair.hCopy = nullptr;
}

// Takes ownership of hPlain, which must not be the handle the pair already holds, because that one
// is deleted first. Dropping the old copy as well makes ColorizeBitmapPair create one in the size
// and depth of the new picture.
void SetPair(stSkinBitmapPair& pair, HBITMAP hPlain)
{
    DeletePair(pair);
    pair.hPlain = hPlain;
    CFreeUIHelper::ColorizeBitmapPair(pair.hPlain, pair.hCopy);
}

// The bottom scan line of a bitmap as blue, green, red bytes.
std::vector<BYTE> BottomLine24(HBITMAP hBitmap, int nWidth)
{
    // Scan lines are padded to four bytes: a width of 5 needs 15 bytes and gets 16.
    std::vector<BYTE> line(((nWidth * 3 + 3) / 4) * 4, 0);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = nWidth;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    BITMAP bm{};
    ::GetObjectW(hBitmap, sizeof(bm), &bm);
    bmi.bmiHeader.biHeight = bm.bmHeight;
    std::vector<BYTE> all(line.size() * bm.bmHeight, 0);
    HDC hScreen = ::GetDC(nullptr);
    int n = ::GetDIBits(hScreen, hBitmap, 0, 1, all.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    // If the line could not be read, the result stays zero, which callers see as black.
    if (n == 1)
        std::copy(all.begin(), all.begin() + line.size(), line.begin());
    return line;
}

HBITMAP LoadModuleBitmap(HMODULE hModule, UINT nID)
{
    return AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID));
}

void LoadInto(CBitmap& bitmap, HMODULE hModule, UINT nID)
{
    // The old bitmap has to go first, since Attach would otherwise meet a wrapper that still owns
    // a handle.
    bitmap.DeleteObject();
    bitmap.Attach(LoadModuleBitmap(hModule, nID));
}
} // namespace

stCOLORIZEPARAM CFreeUIHelper::GetColorizeParam()
{
    stCOLORIZEPARAM param{};
    if (g_pColorizeManager)
        g_pColorizeManager->GetColorizeParam(param);
    return param;
}

void CFreeUIHelper::UpdateColorizeTable()
{
    if (g_pColorizeManager)
        g_pColorizeManager->UpdateColorizeTable();
}

COLORREF CFreeUIHelper::ApplyColorizeTable(int nRed, int nGreen, int nBlue)
{
    if (!g_pColorizeManager)
        return RGB(nRed, nGreen, nBlue);
    const uint8_t* table = g_pColorizeManager->m_byColorizeTable;
    // One table serves the three channels. The mask keeps the index within 0 to 255, so 256 wraps
    // to 0.
    return RGB(table[nRed & 0xFF], table[nGreen & 0xFF], table[nBlue & 0xFF]);
}

COLORREF CFreeUIHelper::ColorizeColor(COLORREF crColor)
{
    return ColorizeColor(crColor, GetColorizeParam());
}

COLORREF CFreeUIHelper::ColorizeColor(COLORREF crColor, const stCOLORIZEPARAM& param)
{
    int r = GetRValue(crColor), g = GetGValue(crColor), b = GetBValue(crColor);
    // NaN is caught separately because clamp lets it through, and converting it to int is
    // undefined.
    float fAmount = std::isnan(param.fAmount) ? 0.0f : std::clamp(param.fAmount, 0.0f, 1.0f);
    COLORREF crTinted;
    // At practically full strength the hue and saturation are replaced outright and only the
    // colour's own HSL lightness survives.
    if (fAmount > 0.999f) {
        int nLight = static_cast<int>((g_wyImageDll.RGBToHSLColor(crColor) >> 16) & 0xFF);
        crTinted = g_wyImageDll.HSLToRGBColor(PackHsl(param.byHue, param.bySaturation, nLight));
    } else {
        // The blend is in 256ths. With an amount of 0.5 nMix is 128, so a red of 100 and a tint
        // red of 200 give (200 * 128 + 100 * 128) >> 8 = 150.
        int nMix = static_cast<int>(fAmount * 256);
        // The weights add up to 1024, so the shift by 10 keeps white at 255.
        int nGrey = (306 * r + 601 * g + 117 * b) >> 10;
        COLORREF t = g_wyImageDll.HSLToRGBColor(PackHsl(param.byHue, param.bySaturation, nGrey));
        crTinted = RGB((GetRValue(t) * nMix + r * (256 - nMix)) >> 8, (GetGValue(t) * nMix + g * (256 - nMix)) >> 8,
                       (GetBValue(t) * nMix + b * (256 - nMix)) >> 8);
    }
    return ApplyColorizeTable(GetRValue(crTinted), GetGValue(crTinted), GetBValue(crTinted));
}

BOOL CFreeUIHelper::ColorizeBitmap(CBitmap& target, CBitmap& source)
{
    stCOLORIZEPARAM param = GetColorizeParam();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetStretchBltMode(COLORONCOLOR);
    if (!source.GetSafeHandle())
        return TRUE;
    // An existing target keeps its size. A new one is made from a screen DC, because a fresh
    // memory DC holds a monochrome bitmap and a compatible bitmap would be monochrome too.
    if (!target.GetSafeHandle()) {
        CClientDC screen(nullptr);
        SIZE size = GetBitmapSize(&source);
        target.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    }
    CBitmap* pOld = dc.SelectObject(&target);
    g_wyImageDll.ColorizeHBITMAP(source, dc, param.byHue, param.bySaturation, param.fAmount);
    // Brightness works on the tinted result already in the target, so it has to follow the tint.
    g_wyImageDll.Brighten(target, dc, param.nBright, param.nContrast);
    dc.SelectObject(pOld);
    return TRUE;
}

// Unlike ColorizeBitmap, this returns FALSE for an empty source. An existing target is painted
// over in its old size.
BOOL CFreeUIHelper::GrayBitmap(CBitmap& target, CBitmap& source)
{
    if (!source.GetSafeHandle())
        return FALSE;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetStretchBltMode(COLORONCOLOR);
    if (!target.GetSafeHandle()) {
        CClientDC screen(nullptr);
        SIZE size = GetBitmapSize(&source);
        target.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    }
    CBitmap* pOld = dc.SelectObject(&target);
    g_wyImageDll.GrayHBITMAP(source, dc);
    dc.SelectObject(pOld);
    return TRUE;
}

// Returns a new bitmap with the size and depth of hBitmap but not its pixels; the caller owns it.
// A null or unreadable handle gives null.
HBITMAP CFreeUIHelper::CreateBitmapOfFormat(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm))
        return nullptr;
    if (bm.bmPlanes == 1 && bm.bmBitsPixel == 32)
        return AfxCreateScreenBitmap(bm.bmWidth, bm.bmHeight);
    return ::CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, nullptr);
}

// Creates hCopy on the first call and repaints the same handle afterwards, so holders of the
// handle see the new colours. A kept copy must therefore match hPlain in size.
BOOL CFreeUIHelper::ColorizeBitmapPair(HBITMAP& hPlain, HBITMAP& hCopy)
{
    if (!hPlain)
        return FALSE;
    stCOLORIZEPARAM param = GetColorizeParam();
    if (!hCopy)
        hCopy = CreateBitmapOfFormat(hPlain);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hCopy);
    g_wyImageDll.ColorizeHBITMAP(hPlain, hDC, param.byHue, param.bySaturation, param.fAmount);
    g_wyImageDll.Brighten(hCopy, hDC, param.nBright, param.nContrast);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    return TRUE;
}

void CFreeUIHelper::RecolorizeSkinBitmaps()
{
    // Empty pairs are passed over, as ColorizeBitmapPair returns at once without a plain bitmap.
    for (stSkinBitmapPair* pPair : {&s_ScrollBar, &s_SkinTree, &s_DialogImage, &s_ItemSelect, &s_ColorReference})
        ColorizeBitmapPair(pPair->hPlain, pPair->hCopy);
}

COLORREF CFreeUIHelper::GetBitmapKeyColor(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm))
        return FREEUI_KEY_COLOR;
    // From 24 bits up the tinted key can be computed exactly. At 16 bits the stored channels are
    // rounded, so the key is read back from the bottom left pixel instead.
    if (bm.bmBitsPixel >= 24)
        return ColorizeColor(FREEUI_KEY_COLOR);
    if (bm.bmBitsPixel != 16)
        return FREEUI_KEY_COLOR;
    std::vector<BYTE> line = BottomLine24(hBitmap, bm.bmWidth);
    return RGB(line[2], line[1], line[0]);
}

// Tells how crColor looks after tinting at the depth of the reference bitmap. On false crOut is
// left untouched.
bool CFreeUIHelper::GetColorizedKeyColor(COLORREF crColor, COLORREF& crOut)
{
    HBITMAP hReference = s_ColorReference.hCopy;
    BITMAP bm{};
    if (!hReference || !::GetObjectW(hReference, sizeof(bm), &bm))
        return false;
    if (bm.bmBitsPixel >= 24) {
        crOut = ColorizeColor(crColor);
        return true;
    }
    // A reference of fewer bits carries its recoloured samples in the bottom
    // line: white, black and the key colour, in that order.
    int nSample;
    if (crColor == RGB(255, 255, 255))
        nSample = 0;
    else if (crColor == RGB(0, 0, 0))
        nSample = 1;
    else if (crColor == FREEUI_KEY_COLOR)
        nSample = 2;
    else
        return false;
    // The width check keeps the sample inside the line: the key colour is sample 2, needs a width
    // of at least 3 and takes bytes 6 to 8, blue first.
    if (bm.bmBitsPixel != 16 || bm.bmWidth <= nSample)
        return false;
    std::vector<BYTE> line = BottomLine24(hReference, bm.bmWidth);
    crOut = RGB(line[nSample * 3 + 2], line[nSample * 3 + 1], line[nSample * 3]);
    return true;
}

void CFreeUIHelper::SetScrollBarImage(HBITMAP hPlain)
{
    SetPair(s_ScrollBar, hPlain);
}

void CFreeUIHelper::SetSkinTreeImage(HBITMAP hPlain)
{
    SetPair(s_SkinTree, hPlain);
}

void CFreeUIHelper::SetDialogImage(HBITMAP hPlain)
{
    SetPair(s_DialogImage, hPlain);
}

void CFreeUIHelper::SetItemSelectImage(HBITMAP hPlain)
{
    SetPair(s_ItemSelect, hPlain);
}

void CFreeUIHelper::LoadDefaultControlSkins(HMODULE hModule)
{
    stDefaultControlSkins& s = g_DefaultControlSkins;
    // A zero marks a slot that gets no picture here; the fill modes below are still set for the
    // five slots.
    const UINT kCombo[5] = {0, 233, 234, 232, 0};
    const UINT kCheck[5] = {220, 221, 0, 0, 279};
    const UINT kRadio[5] = {244, 245, 0, 0, 278};
    for (int i = 0; i < 5; ++i) {
        if (kCombo[i])
            LoadInto(s.comboBitmaps[i], hModule, kCombo[i]);
        if (kCheck[i])
            LoadInto(s.checkBitmaps[i], hModule, kCheck[i]);
        if (kRadio[i])
            LoadInto(s.radioBitmaps[i], hModule, kRadio[i]);
        s.comboFillModes[i] = 2;
        s.checkFillModes[i] = 7;
        s.radioFillModes[i] = 1;
    }
    s.hCheckIcon = static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(277), IMAGE_ICON, 0, 0, 0));
    s.hRadioIcon = static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(276), IMAGE_ICON, 0, 0, 0));
    s.crCheckBack = s.crRadioBack = RGB(255, 255, 255);
    const UINT kEdit[3] = {238, 236, 237};
    for (int i = 0; i < 3; ++i)
        LoadInto(s.editFrameBitmaps[i], hModule, kEdit[i]);
    // The rest waits for the first control that draws with it.
    s_hControlSkinModule = hModule;
    // Clearing the flag makes the next LaterControlSkins call load from the module just given.
    s_bLaterControlSkins = false;
}

// Loads the remaining pictures once, on the first call after a module is known. Before that it
// returns the set as it stands and tries again next time.
stDefaultControlSkins& CFreeUIHelper::LaterControlSkins()
{
    stDefaultControlSkins& s = g_DefaultControlSkins;
    if (s_bLaterControlSkins || !s_hControlSkinModule)
        return s;
    s_bLaterControlSkins = true;
    const HMODULE hModule = s_hControlSkinModule;
    const UINT kHeader[8] = {230, 228, 226, 231, 229, 227, 224, 225};
    for (int i = 0; i < 8; ++i)
        LoadInto(s.headerBitmaps[i], hModule, kHeader[i]);

    // Loaded slider pictures, each followed by its grey copy where it has one.
    const UINT kSliderLoaded[] = {246, 247, 248, 257, 258, 259, 253, 254, 255, 256, 292};
    const int kSliderSlot[] = {0, 1, 2, 6, 7, 8, 12, 14, 15, 16, 17};
    for (int i = 0; i < 11; ++i)
        LoadInto(s.sliderBitmaps[kSliderSlot[i]], hModule, kSliderLoaded[i]);
    // Grey slots are made from loaded ones, so this must follow the loop above. Slot 9 comes from
    // slot 6, while slot 13 comes from slot 12.
    for (int grey : {3, 4, 5, 9, 10, 11, 13}) {
        int source = grey == 13 ? 12 : grey - 3;
        // With the old grey copy gone, GrayBitmap creates one in the size of the newly loaded
        // source.
        s.sliderBitmaps[grey].DeleteObject();
        GrayBitmap(s.sliderBitmaps[grey], s.sliderBitmaps[source]);
    }

    const UINT kMenu[3] = {241, 242, 243};
    for (int i = 0; i < 3; ++i)
        LoadInto(s.menuHighlightBitmaps[i], hModule, kMenu[i]);
    LoadInto(s.checkCellBitmaps[0], hModule, 239);
    LoadInto(s.checkCellBitmaps[1], hModule, 240);
    const UINT kCalendar[16] = {263, 260, 261, 262, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275};
    for (int i = 0; i < 16; ++i)
        LoadInto(s.calendarBitmaps[i], hModule, kCalendar[i]);
    return s;
}

void CFreeUIHelper::ReleaseSkinObjects()
{
    stDefaultControlSkins& s = g_DefaultControlSkins;
    // The module stays remembered, so a later LaterControlSkins call loads its pictures again.
    s_bLaterControlSkins = false;
    for (int i = 0; i < 5; ++i) {
        s.comboBitmaps[i].DeleteObject();
        s.checkBitmaps[i].DeleteObject();
        s.radioBitmaps[i].DeleteObject();
    }
    for (CBitmap& header : s.headerBitmaps)
        header.DeleteObject();
    s.checkCellBitmaps[0].DeleteObject();
    s.checkCellBitmaps[1].DeleteObject();
    for (int slot : {0, 1, 2, 6, 7, 8, 12, 14, 15, 16, 17})
        s.sliderBitmaps[slot].DeleteObject();
    DeletePair(s_ScrollBar);
    DeletePair(s_DialogImage);
    DeletePair(s_ItemSelect);
    if (s_ColorReference.hPlain)
        ::DeleteObject(s_ColorReference.hPlain);
    s_ColorReference.hPlain = nullptr;
}
