/*
 * Binds the exports of the image-effect library by name to the typed pointers of one process-wide
 * object.
 */
#include "FreeUI/WyImageDll.h"

CWyImageDll g_wyImageDll;

bool CWyImageDll::Load(const wchar_t* pszFileName)
{
    LoadModule(pszFileName);
    // Each is resolved even after a miss, so the others stay usable.
    bool ok = Resolve(GrayBitmap, "GrayBitmap");
    // Resolve stands left of && because the right side is skipped once ok is false.
    ok = Resolve(GrayHBITMAP, "GrayHBITMAP") && ok;
    ok = Resolve(MixHBITMAP, "MixHBITMAP") && ok;
    ok = Resolve(ShiftRGBHBITMAP, "ShiftRGBHBITMAP") && ok;
    ok = Resolve(BrightHBITMAP, "BrightHBITMAP") && ok;
    ok = Resolve(ColorizeHBITMAP, "ColorizeHBITMAP") && ok;
    ok = Resolve(HSLToRGBColor, "HSLToRGBColor") && ok;
    ok = Resolve(RGBToHSLColor, "RGBToHSLColor") && ok;
    ok = Resolve(EnBmpsToGIF, "EnBmpsToGIF") && ok;
    ok = Resolve(CreateImageObj, "CreateImageObj") && ok;
    return ok;
}
