#pragma once
// Head images in their presence looks: as they are, grey (offline) or with
// a small presence mark in the bottom-right corner, built from a bitmap
// resource or an image file, appended to an image list or produced as one
// bitmap.
//
// The mark strip holds the marks side by side, mark k at x = k x width. A
// state kind is a presence code (1 offline, 2 invisible, 4 away, 6 online,
// 7 busy) or one of the further kinds 3, 5, 8 and 9; the adding functions
// and the loading ones give some kinds different looks.
#include "Platform/Afx/Afx.h"

// Where a head picture from a file goes and how it looks.
struct stFileImageParam {
    CDC* pDC = nullptr;
    // Ignored by LoadFileImageWithState.
    CImageList* pImageList = nullptr;
    const wchar_t* pszPath = nullptr;
    COLORREF crMask = CLR_NONE;
    CImage* pMarks = nullptr;
    COLORREF crTransparent = RGB(0, 0, 0);
    int nMarkHeight = 0;
    int nStateKind = 6;
    // 0: a bitmap file, taken at its own size; 1: any picture, scaled
    // into a square; anything else adds nothing.
    int nSourceKind = 0;
    // The square of source kind 1: 16, 25, 100 (kind 3) or (any other
    // value) 46 pixels.
    int nSizeKind = 0;
};

// Seven images of the resource, each with mask colour RGB(0, 128, 128):
// as it is, with the 8 x 8 marks 0 to 4 (black transparent), then grey.
void AddImageWithStateOverlays(CImage* pMarks, HMODULE hModule, CDC* pDC, CImageList* pImageList, UINT nResourceID);
// One image of the resource in the look of the state kind (marks with black
// transparent, no mask colour).
void AddResImageWithState(CImageList* pImageList, int nMarkWidth, CDC* pDC, HMODULE hModule, UINT nResourceID,
                          CImage* pMarks, int nMarkHeight, int nStateKind);
// One image of the file; a picture that cannot be read adds nothing.
void AddFileImageToImageList(const stFileImageParam& param, int nMarkWidth);
// The target (which the caller owns) receives the file's picture in the
// look of the state kind; it stays empty when the picture cannot be read.
void LoadFileImageWithState(const stFileImageParam& param, CBitmap* pTarget, int nMarkWidth);
// The same from a resource, marks with black transparent.
void LoadImageWithState(CBitmap* pTarget, int nMarkWidth, CDC* pDC, HMODULE hModule, UINT nResourceID, int nStateKind,
                        CImage* pMarks, int nMarkHeight);

// Four nested one-pixel frames around the rectangle, at it and 1, 2 and 3
// pixels outside, fading from the inside out in the current colour scheme:
// the hovered cell of the head dialogs. Nothing without a DC.
void DrawHeadFrame(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);

// Appends a bitmap resource masked with RGB(0, 128, 128); nothing when it
// does not load.
void AddMaskedBitmap(CImageList* pImageList, HMODULE hModule, UINT nResourceID);
