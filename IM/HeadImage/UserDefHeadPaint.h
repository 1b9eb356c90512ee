#pragma once
// What the head dialogs draw alike: the frame colour of their cells and
// boxes, the gradient of their header bands, a small system head in its
// cell, a head picture from a file or the placeholder, and the soft shadow
// around a crop frame. The colours pass through the colour scheme.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

const COLORREF kHeadFrameColour = RGB(97, 207, 247);

// The header band: top to bottom from RGB(185, 243, 255) to RGB(248, 253, 255).
void DrawHeadBand(CDC* pDC, const RECT& rc);
// The 46-pixel system head n (outside 2 to 62: head 1) stretched into the
// cell less its one-pixel frame.
void DrawSmallSystemHead(CDC* pDC, uint32_t nHead, const RECT& rcCell);
// The picture file stretched over the rectangle, or the placeholder when
// the file cannot be read.
void DrawHeadFileOrPlaceholder(CDC* pDC, const std::wstring& path, const RECT& rc);
// Six nested rectangles around the given one, at it and up to five pixels
// outside, fading outwards. Nothing without a DC.
void DrawShadowFrame(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);
