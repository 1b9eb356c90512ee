// A library with every image export but CreateImageObj, for the binding's
// all-or-nothing answer.
#include <windows.h>

// C linkage keeps the C++ name decoration off the exports, so they can be looked up by their plain
// names.
#define PARTIAL_EXPORT extern "C" __declspec(dllexport)

// The bodies do nothing and report failure or zero: the binding's answer depends on which names
// exist, not on what they do.
PARTIAL_EXPORT BOOL GrayBitmap(HBITMAP, HDC, int, int) { return FALSE; }
PARTIAL_EXPORT BOOL GrayHBITMAP(HBITMAP, HDC) { return FALSE; }
PARTIAL_EXPORT BOOL MixHBITMAP(HBITMAP, HDC, int) { return FALSE; }
PARTIAL_EXPORT BOOL ShiftRGBHBITMAP(HBITMAP, HDC, int, int, int) { return FALSE; }
PARTIAL_EXPORT BOOL BrightHBITMAP(HBITMAP, HDC, int, int) { return FALSE; }
PARTIAL_EXPORT BOOL ColorizeHBITMAP(HBITMAP, HDC, BYTE, BYTE, float) { return FALSE; }
PARTIAL_EXPORT COLORREF HSLToRGBColor(DWORD) { return 0; }
PARTIAL_EXPORT DWORD RGBToHSLColor(COLORREF) { return 0; }
PARTIAL_EXPORT BOOL EnBmpsToGIF(const HBITMAP*, int, const int*, const wchar_t*) { return FALSE; }
