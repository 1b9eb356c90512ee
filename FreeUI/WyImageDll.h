#pragma once
// The binding of the image-effect library wyImage; one instance for the
// process. Once start-up has bound it, the library calls its exports
// without checking them.
#include "FreeUI/DllBase.h"
#include "Platform/Outside/wyImage/wyImage.h"

#include <memory>

class CWyImageDll : public CDllBase {
public:
    // True only when all ten exports were found; a missing one leaves its
    // pointer null and keeps the others.
    bool Load(const wchar_t* pszFileName) override;

    PFN_GrayBitmap GrayBitmap = nullptr;
    PFN_GrayHBITMAP GrayHBITMAP = nullptr;
    PFN_MixHBITMAP MixHBITMAP = nullptr;
    PFN_ShiftRGBHBITMAP ShiftRGBHBITMAP = nullptr;
    PFN_BrightHBITMAP BrightHBITMAP = nullptr;
    PFN_ColorizeHBITMAP ColorizeHBITMAP = nullptr;
    PFN_HSLToRGBColor HSLToRGBColor = nullptr;
    PFN_RGBToHSLColor RGBToHSLColor = nullptr;
    PFN_EnBmpsToGIF EnBmpsToGIF = nullptr;
    PFN_CreateImageObj CreateImageObj = nullptr;

    // BrightHBITMAP on a copy a recolouring has just written: the neutral
    // pair (0, 0) would give every pixel back as it is, so it is skipped
    // (the schemes most users keep).
    BOOL Brighten(HBITMAP hTarget, HDC hTargetDC, int nBright, int nContrast) const
    {
        return (nBright == 0 && nContrast == 0) || BrightHBITMAP(hTarget, hTargetDC, nBright, nContrast);
    }
};

extern CWyImageDll g_wyImageDll;

// Owns one image object of the library: stopped, then destroyed.
struct CWyImageObjectRelease {
    void operator()(IWyImageObject* pImage) const
    {
        pImage->Unload();
        pImage->Release();
    }
};
typedef std::unique_ptr<IWyImageObject, CWyImageObjectRelease> WyImageObjectPtr;
