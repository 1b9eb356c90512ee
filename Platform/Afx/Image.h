#pragma once
// CImage: one bitmap that pictures are loaded into and saved from through
// GDI+ (BMP, GIF, JPEG, PNG and whatever else GDI+ decodes), drawn with the
// GDI blits. The image owns its bitmap and deletes it when destroyed,
// replaced or destroyed explicitly; Detach hands it over.
//
// Loaded pictures become 24-bit DIB sections, or 32-bit ones with
// premultiplied alpha when the picture has transparency; such an image is
// drawn with AlphaBlend. Pictures come from outside (chat peers, servers,
// files), so a load refuses, with E_FAIL, more than kMaxImageFileBytes of
// data and any picture whose header or decoded size has a side longer than
// kMaxImageSide pixels, before the pixels are decoded where the format's
// header tells the size.
#include "Platform/Afx/DC.h"

#include <objidl.h>

#include <gdiplus.h>

class AFX_API CImage {
public:
    // Either side: a picture of at most 4096 x 4096, 64 MiB as 32-bit pixels.
    static constexpr LONGLONG kMaxImageSide = 4096;
    static constexpr DWORD kMaxImageFileBytes = 64 * 1024 * 1024;

    // Create's flag for a 32-bit image whose fourth byte is alpha.
    static constexpr DWORD createAlphaChannel = 0x01;

    // How Attach reads the rows of a DIB section: as its header says, or
    // forced.
    enum DIBOrientation { DIBOR_DEFAULT, DIBOR_BOTTOMUP, DIBOR_TOPDOWN };

    // What a picture's own header declares, read without decoding it.
    struct stDeclaredPicture {
        LONGLONG nWidth = 0;
        LONGLONG nHeight = 0;
        // The frames of a GIF, counted through its blocks; 0 for a GIF
        // whose blocks run past its data. 1 for the other formats.
        UINT nFrames = 0;
    };
    // PNG, GIF, BMP and JPEG headers; false for other formats, whose size
    // is known only once decoded, and for a JPEG without a frame header.
    static bool ReadDeclaredPicture(const void* pData, size_t nBytes, stDeclaredPicture& picture);
    // True when a picture of this size is more than Load takes.
    static bool ExceedsPixelCap(LONGLONG nWidth, LONGLONG nHeight);

    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    operator HBITMAP() const { return m_hBitmap; }
    bool IsNull() const { return m_hBitmap == nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBPP() const { return m_nBPP; }
    // Of a DIB section: the first byte of the top row and the distance to
    // the next row down (negative for a bottom-up bitmap); null and 0 for
    // a device-dependent bitmap.
    bool IsDIBSection() const { return m_bIsDIBSection; }
    void* GetBits() { return m_pBits; }
    const void* GetBits() const { return m_pBits; }
    int GetPitch() const { return m_nPitch; }
    COLORREF GetPixel(int x, int y) const;

    // A new DIB section: bottom-up for a positive height, top-down for a
    // negative one; 16, 24 or 32 bits per pixel.
    BOOL Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags = 0);
    HRESULT Load(LPCWSTR pszFileName);
    // Reads the stream from its current position to its end.
    HRESULT Load(IStream* pStream);
    // A bitmap resource of the module, as a DIB section.
    void LoadFromResource(HINSTANCE hInstance, LPCWSTR pszResourceName);
    void LoadFromResource(HINSTANCE hInstance, UINT nIDResource);
    // guidFileType is one of the Gdiplus::ImageFormat GUIDs; GUID_NULL
    // takes the format from the file name's extension. GIF is written from
    // a copy reduced to 256 colours, the only form its encoder takes.
    HRESULT Save(LPCWSTR pszFileName, REFGUID guidFileType = GUID_NULL) const;
    HRESULT Save(IStream* pStream, REFGUID guidFileType) const;

    // Takes a bitmap over (a DIB section or a device-dependent bitmap).
    void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT);
    HBITMAP Detach();
    void Destroy();

    // A memory DC with the bitmap selected, shared by nested calls; each
    // GetDC wants one ReleaseDC. GDI text drawn into a 32-bit image leaves
    // alpha 0 where it draws: fix alpha before drawing the image blended.
    HDC GetDC() const;
    void ReleaseDC() const;

    // Draw blends an image with alpha and copies (stretching when the
    // sizes differ) one without.
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
              int nSrcHeight) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest) const;
    BOOL Draw(HDC hDestDC, const POINT& pointDest) const { return Draw(hDestDC, pointDest.x, pointDest.y); }
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest) const;

    BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY) const;
    BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, DWORD dwROP = SRCCOPY) const;
    BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, DWORD dwROP = SRCCOPY) const;
    BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwROP = SRCCOPY) const;
    // Uses the image's alpha when it has some, bSrcAlpha over all of it.
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha = 0xFF, BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, BYTE bSrcAlpha = 0xFF, BYTE bBlendOp = AC_SRC_OVER) const;
    // Leaves the pixels of crTransparent out.
    BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, UINT crTransparent) const;
    BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                        int nSrcHeight, UINT crTransparent) const;

private:
    // Takes a new DIB section of this size, or fails leaving the image empty.
    bool CreateDIB(int nWidth, int nHeight, int nBPP, bool bAlpha);
    // Takes the data (its first nBytes are the picture) over, whatever the result.
    HRESULT LoadFromMemory(HGLOBAL hData, size_t nBytes);
    // To the file or, when pStream is given, to the stream.
    HRESULT SaveEncoded(LPCWSTR pszFileName, IStream* pStream, REFGUID guidFileType) const;

    HBITMAP m_hBitmap = nullptr;
    void* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPitch = 0;
    int m_nBPP = 0;
    bool m_bIsDIBSection = false;
    bool m_bHasAlphaChannel = false;

    mutable HDC m_hDC = nullptr;
    mutable HGDIOBJ m_hOldBitmap = nullptr;
    mutable int m_nDCRefCount = 0;
};

// Starts GDI+ for the process on the first call; it runs until the
// framework library unloads. False when GDI+ cannot start.
AFX_API bool AfxInitGdiplus();
