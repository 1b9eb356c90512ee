#pragma once
// Static helpers of the skinned control library: recolouring of colours and
// bitmaps with the current colour scheme, the process-wide skin bitmaps,
// and the drawing helpers every control paints with.
#include "FreeUI/ColorizeParam.h"
#include "Platform/Afx/Afx.h"

// A skin bitmap as loaded and its recoloured copy, which is what is drawn.
// Recolouring always reads the plain bitmap, so scheme changes never add up.
struct stSkinBitmapPair {
    HBITMAP hPlain = nullptr;
    HBITMAP hCopy = nullptr;
};

// The control skins shared by every control that has none of its own,
// filled from the general image library at start-up. Controls attach these
// handles without owning them.
struct stDefaultControlSkins {
    CBitmap comboBitmaps[5];
    int comboFillModes[5] = {};
    CBitmap comboSpareBitmaps[3];

    CBitmap checkBitmaps[5];
    HICON hCheckIcon = nullptr;
    int checkFillModes[5] = {};
    COLORREF crCheckBack = 0;

    CBitmap radioBitmaps[5];
    HICON hRadioIcon = nullptr;
    int radioFillModes[5] = {};
    COLORREF crRadioBack = 0;

    CBitmap headerBitmaps[8];
    // 246, 247, 248, their grey copies, 257, 258, 259, their grey copies,
    // 253 and its grey copy, 254, 255, 256, 292.
    CBitmap sliderBitmaps[18];
    CBitmap menuHighlightBitmaps[3];
    CBitmap editFrameBitmaps[3];
    // Checked (239) and unchecked (240) cell boxes.
    CBitmap checkCellBitmaps[2];
    CBitmap calendarBitmaps[16];
};

extern stDefaultControlSkins g_DefaultControlSkins;
// The application's 12-pixel "宋体" font; controls without a font use it.
extern CFont* g_pDefaultFont;
extern HCURSOR g_hDefaultHandCursor;
extern HICON g_hDialogIcon;

// The transparent colour of every skin bitmap.
const COLORREF FREEUI_KEY_COLOR = RGB(250, 0, 0);

class CFreeUIHelper {
public:
    // -- colourize ---------------------------------------------------------
    // The current record: the manager's, or a zero record without one.
    static stCOLORIZEPARAM GetColorizeParam();
    static void UpdateColorizeTable();
    // Each channel through the manager's brightness/contrast table; the
    // colour unchanged without a manager.
    static COLORREF ApplyColorizeTable(int nRed, int nGreen, int nBlue);
    // One colour recoloured by the current record, as the bitmaps are.
    static COLORREF ColorizeColor(COLORREF crColor);
    // The same rule with a control's own record.
    static COLORREF ColorizeColor(COLORREF crColor, const stCOLORIZEPARAM& param);
    // Recolours source into target (made screen-compatible when empty);
    // always TRUE.
    static BOOL ColorizeBitmap(CBitmap& target, CBitmap& source);
    // A grey version of source into target; FALSE without a source.
    static BOOL GrayBitmap(CBitmap& target, CBitmap& source);
    // Recolours a pair, making the copy in the plain bitmap's own format
    // when there is none; FALSE when the plain slot is empty.
    static BOOL ColorizeBitmapPair(HBITMAP& hPlain, HBITMAP& hCopy);
    static void RecolorizeSkinBitmaps();
    // The key colour a recoloured bitmap carries in place of RGB(250, 0, 0).
    static COLORREF GetBitmapKeyColor(HBITMAP hBitmap);
    // The recoloured value of a key colour (see the colour reference
    // bitmap); false when it cannot be told, and the caller then uses
    // ColorizeColor.
    static bool GetColorizedKeyColor(COLORREF crColor, COLORREF& crOut);

    // The process-wide pairs. Each setter takes over the new plain bitmap,
    // deletes the old pair and builds the copy.
    static stSkinBitmapPair s_ScrollBar;
    static stSkinBitmapPair s_SkinTree;
    static stSkinBitmapPair s_DialogImage;
    static stSkinBitmapPair s_ItemSelect;
    // The shell replaces the plain reference itself and recolours the pair.
    static stSkinBitmapPair s_ColorReference;
    static void SetScrollBarImage(HBITMAP hPlain);
    static void SetSkinTreeImage(HBITMAP hPlain);
    static void SetDialogImage(HBITMAP hPlain);
    static void SetItemSelectImage(HBITMAP hPlain);
    // Fills g_DefaultControlSkins from the general image library: the combo
    // box, check box, radio button and edit pictures at once, which a first
    // window holds; the others (list headers, sliders, menu highlights, list
    // check cells, the month calendar) on the first LaterControlSkins.
    static void LoadDefaultControlSkins(HMODULE hModule);
    // g_DefaultControlSkins with every picture loaded; a control drawing
    // with one of the later pictures takes them through here.
    static stDefaultControlSkins& LaterControlSkins();
    static void ReleaseSkinObjects();

    // -- drawing -----------------------------------------------------------
    static SIZE GetBitmapSize(CBitmap* pBitmap);
    static SIZE GetBitmapSize(HBITMAP hBitmap);
    // An empty bitmap of the size and format of the given one; a picture of
    // the screen's format is made as the screen's bitmaps are.
    static HBITMAP CreateBitmapOfFormat(HBITMAP hBitmap);
    static void DrawImage(CDC* pDC, CBitmap* pBitmap, int x, int y);
    static void TileImage(CBitmap* pBitmap, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);
    static void StretchImage(CBitmap* pBitmap, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);
    static void DrawTransparentImage(CBitmap* pBitmap, CDC* pDC, POINT pt, COLORREF crTransparent);
    // Fill modes: 0 tile, 1 stretch across and repeat downwards, 2 stretch
    // down and repeat across, 3 stretch, 4 nine-grid, 5 natural size,
    // 6 middle third repeated, 7 three slices. FALSE for a null DC or bitmap.
    static BOOL DrawImageInRect(int nFillMode, CBitmap* pBitmap, CDC* pDC, const RECT& rect);
    // A horizontal gradient in 64 bands.
    static void DrawGradient(CDC* pDC, const RECT& rect, COLORREF crLeft, COLORREF crRight);
    // Fills rcDest with copies of rcSrc of pSrcDC from its top-left corner,
    // the last column and row clipped.
    static void TileBlt(CDC* pDC, const RECT& rcDest, CDC* pSrcDC, const RECT& rcSrc);
    // The rectangle with its corners cut by n pixels (the bottom ones one
    // deeper), into an empty region object.
    static CRgn* GetRectRng(const RECT* pRect, CRgn* pRgn, int n);
    static BOOL RegisterWindowClass(LPCWSTR lpszClassName);
    static void DrawFocusRect(CDC* pDC, const RECT* pRect, COLORREF crColor);
    static void AddImageListBitmap(CImageList* pImageList, HMODULE hModule, UINT nBitmapID);
    static void AddImageListIcon(HMODULE hModule, CImageList* pImageList, UINT nIconID);
    static BOOL GetColorizeImageList(CDC* pDC, CImageList* pSource, CImageList* pDest);
    static int PointsToTwips(int nPoints);
    static int TwipsToPoints(int nTwips);
};
