#pragma once
// Pictures and windows for the canvas tests.
#include "Platform/Afx/Afx.h"

#include <ostream>
#include <string>

// Rectangles in failure messages.
void PrintTo(const CRect& rc, std::ostream* os);

// A 32-bit top-down bitmap filled with one colour, not selected anywhere:
// a background to hand to InitCanvas. The caller deletes it.
HBITMAP MakeFilledBitmap(int nWidth, int nHeight, COLORREF colour);

// A 32-bit top-down picture with a memory DC on it, to paint into and read
// back pixel by pixel.
class CTestPicture {
public:
    CTestPicture(int nWidth, int nHeight, COLORREF fill);
    ~CTestPicture();
    CTestPicture(const CTestPicture&) = delete;
    CTestPicture& operator=(const CTestPicture&) = delete;

    CDC* DC() { return &m_dc; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    COLORREF Pixel(int x, int y) const;
    // How many pixels of rc (clipped to the picture) have the colour.
    int Count(COLORREF colour, const CRect& rc) const;
    int Count(COLORREF colour) const { return Count(colour, CRect(0, 0, m_nWidth, m_nHeight)); }
    // The pixels as lines of characters, one per pixel: '#' for the colour,
    // '.' for anything else; for messages.
    std::string Dump(COLORREF colour, const CRect& rc) const;

private:
    int m_nWidth, m_nHeight;
    CDC m_dc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    const DWORD* m_pBits = nullptr;
};

// A message-only window: a canvas needs one to invalidate through.
class CCanvasHost : public CWnd {
public:
    BOOL CreateHost();
};
