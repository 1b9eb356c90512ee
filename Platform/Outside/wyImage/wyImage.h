#pragma once
// The image-effect library wyImage, as the client binds it by name at run
// time: recolouring of bitmaps and colours, and image objects that load,
// measure and draw still and animated pictures.
//
// Colours in packed HSL form hold the hue in the low byte (0-255 for a full
// turn), the saturation in the second and the lightness in the third.
#include <windows.h>

#ifdef WYIMAGE_EXPORTS
#define WYIMAGE_API extern "C" __declspec(dllexport)
#else
#define WYIMAGE_API extern "C" __declspec(dllimport)
#endif

// A picture: loaded from a file or a module resource, with the frames and
// frame delays of an animated GIF. The object tracks one current frame,
// which DrawNextFrame advances. Operations keep this order.
struct IWyImageObject {
    // Destroys the object.
    virtual void Release() = 0;
    // A picture resource (type as an 8-bit name such as "GIF", or RT_BITMAP);
    // non-zero when it is a GIF. Loading never throws; a picture that
    // cannot be read leaves the object empty.
    virtual int LoadResource(HMODULE hModule, UINT nID, const char* pszType, int bLoop) = 0;
    // A picture file, the path in the OEM code page; non-zero for a GIF.
    virtual int LoadFile(const char* pszPath, int bLoop) = 0;
    // Draws the current frame into the rectangle (null: at the DC's origin
    // at its natural size); with bAdvance the following frame becomes current.
    virtual BOOL DrawNextFrame(HDC hDC, const RECT* pRect, BOOL bAdvance) = 0;
    // Draws frame nFrame stretched into the rectangle.
    virtual BOOL DrawFrame(UINT nFrame, HDC hDC, const RECT* pRect, int nFlags) = 0;
    virtual BOOL GetSize(SIZE* pSize) = 0;
    // Delay of the current frame, in hundredths of a second (0 for stills).
    virtual UINT GetFrameDelay() = 0;
    virtual UINT GetFrameCount() = 0;
    // Draws the current frame into (x, y, cx, cy).
    virtual BOOL Draw(HDC hDC, int x, int y, int cx, int cy) = 0;
    // Makes the first frame current.
    virtual void Rewind() = 0;
    virtual BOOL IsEmpty() = 0;
    virtual void Unload() = 0;
    // Format 0 BMP, 1 JPEG, 2 GIF, 3 PNG; a GIF that was loaded as a GIF is
    // written back byte for byte.
    virtual BOOL SaveToFile(const char* pszPath, int nFormat) = 0;
    // A packed device-independent bitmap in global memory (CF_DIB).
    virtual BOOL LoadDIB(HGLOBAL hDIB) = 0;
    // A new 32-bit bitmap of one frame; the caller deletes it.
    virtual HBITMAP GetFrameBitmap(UINT nFrame) = 0;

protected:
    ~IWyImageObject() = default;
};

// Greys hSource into the bitmap selected in hTargetDC.
WYIMAGE_API BOOL GrayHBITMAP(HBITMAP hSource, HDC hTargetDC);
// Draws a grey copy of hSource at (x, y) of hDC.
WYIMAGE_API BOOL GrayBitmap(HBITMAP hSource, HDC hDC, int x, int y);
// Blends hSource over what hTargetDC holds, nAlpha 0 (target) to 255 (source).
WYIMAGE_API BOOL MixHBITMAP(HBITMAP hSource, HDC hTargetDC, int nAlpha);
// Shifts hue (wrapping), saturation and lightness (clamped) of hSource, in
// packed HSL units, into the bitmap selected in hTargetDC.
WYIMAGE_API BOOL ShiftRGBHBITMAP(HBITMAP hSource, HDC hTargetDC, int nShiftHue, int nShiftSaturation, int nShiftLightness);
// Brightness and contrast, in place, on the bitmap selected in hTargetDC:
// each channel c becomes (c - 128) * (nContrast + 100) / 100 + nBright + 128,
// rounded and clamped to 0-255.
WYIMAGE_API BOOL BrightHBITMAP(HBITMAP hTarget, HDC hTargetDC, int nBright, int nContrast);
// Tints hSource with hue and saturation into the bitmap selected in
// hTargetDC. Above an amount of 0.999 every pixel takes the tint at its own
// HSL lightness; below, the tint at the pixel's grey level is mixed in by the
// amount, in 1/256 steps.
WYIMAGE_API BOOL ColorizeHBITMAP(HBITMAP hSource, HDC hTargetDC, BYTE byHue, BYTE bySaturation, float fAmount);
WYIMAGE_API COLORREF HSLToRGBColor(DWORD dwHSL);
WYIMAGE_API DWORD RGBToHSLColor(COLORREF crColor);
// Writes the bitmaps as the frames of an animated GIF (delays in hundredths).
WYIMAGE_API BOOL EnBmpsToGIF(const HBITMAP* phFrames, int nFrames, const int* pnDelays, const wchar_t* pszPath);
// A new, empty image object; null when the picture machinery cannot start.
WYIMAGE_API IWyImageObject* CreateImageObj();

// The forms the client binds.
typedef BOOL (*PFN_GrayHBITMAP)(HBITMAP, HDC);
typedef BOOL (*PFN_GrayBitmap)(HBITMAP, HDC, int, int);
typedef BOOL (*PFN_MixHBITMAP)(HBITMAP, HDC, int);
typedef BOOL (*PFN_ShiftRGBHBITMAP)(HBITMAP, HDC, int, int, int);
typedef BOOL (*PFN_BrightHBITMAP)(HBITMAP, HDC, int, int);
typedef BOOL (*PFN_ColorizeHBITMAP)(HBITMAP, HDC, BYTE, BYTE, float);
typedef COLORREF (*PFN_HSLToRGBColor)(DWORD);
typedef DWORD (*PFN_RGBToHSLColor)(COLORREF);
typedef BOOL (*PFN_EnBmpsToGIF)(const HBITMAP*, int, const int*, const wchar_t*);
typedef IWyImageObject* (*PFN_CreateImageObj)();
