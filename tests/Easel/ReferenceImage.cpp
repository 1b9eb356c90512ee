/*
 * Compares a bitmap with a PNG from the source tree, or overwrites that PNG when the environment
 * asks for it. Both pictures are first brought to the same form, top-down 32-bit pixels, so that
 * one index means the same place in each. The actual picture is saved before the reference is
 * looked up, so it is there to look at even when no reference exists; the diff image is made only
 * when pixels differ.
 */
#include "ReferenceImage.h"

#include "../FreeUI/Screenshot.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct CPixels {
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> bits;
};

// Wine shows the Linux root as drive Z:.
std::wstring ReferencePath(const std::wstring& name)
{
    // With VORNA_SOURCE set to /src, the name arrow gives Z:\src\tests\Easel\reference\arrow.png.
    // Characters are widened one by one, which suits ASCII paths.
    const char* pszSource = std::getenv("VORNA_SOURCE");
    std::string source = pszSource ? pszSource : "";
    std::wstring path = L"Z:" + std::wstring(source.begin(), source.end()) + L"/tests/Easel/reference/" + name + L".png";
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

CPixels Read(HBITMAP hBitmap)
{
    BITMAP bm;
    ::GetObjectW(hBitmap, sizeof(bm), &bm);
    CPixels pixels{bm.bmWidth, bm.bmHeight, std::vector<DWORD>(size_t(bm.bmWidth) * bm.bmHeight)};
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC hScreen = ::GetDC(nullptr);
    ::GetDIBits(hScreen, hBitmap, 0, bm.bmHeight, pixels.bits.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    // Drops the fourth byte, which is no colour channel, leaving 0x00RRGGBB.
    for (DWORD& pixel : pixels.bits)
        pixel &= 0xFFFFFF;
    return pixels;
}

bool ReadPng(const std::wstring& path, CPixels& pixels)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    bool bRead = false;
    {
        // The inner block ends the Bitmap's life before GdiplusShutdown, as GDI+ requires of its
        // objects.
        Gdiplus::Bitmap picture(path.c_str());
        HBITMAP hBitmap = nullptr;
        if (picture.GetLastStatus() == Gdiplus::Ok && picture.GetHBITMAP(Gdiplus::Color(0, 0, 0), &hBitmap) == Gdiplus::Ok) {
            pixels = Read(hBitmap);
            ::DeleteObject(hBitmap);
            bRead = true;
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return bRead;
}

HBITMAP MakeBitmap(const CPixels& pixels)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.nWidth, -pixels.nHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // Rows of 32-bit pixels have no padding, so the whole picture goes over in one copy. The
    // caller deletes the bitmap.
    memcpy(pBits, pixels.bits.data(), pixels.bits.size() * sizeof(DWORD));
    return hBitmap;
}

// The largest gap among the three channels: 0x102030 against 0x122025 differs by 2, 0 and 11,
// which gives 11. The casts to int keep a negative gap from wrapping.
int ChannelDifference(DWORD a, DWORD b)
{
    int nWorst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        nWorst = std::max(nWorst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return nWorst;
}

// The picture as the new reference: saved with the screenshots, then
// copied into the source tree.
testing::AssertionResult Update(HBITMAP hPicture, const std::wstring& name)
{
    std::wstring saved = SaveScreenshot(hPicture, name + L"-reference");
    if (saved.empty() || !::CopyFileW(saved.c_str(), ReferencePath(name).c_str(), FALSE))
        return testing::AssertionFailure() << "could not write the reference image";
    return testing::AssertionSuccess() << "reference image written";
}

} // namespace

testing::AssertionResult MatchesReference(HBITMAP hPicture, const std::wstring& name, int nTolerance)
{
    const char* pszUpdate = std::getenv("VORNA_UPDATE_REFERENCES");
    if (pszUpdate && std::string(pszUpdate) == "1")
        return Update(hPicture, name);
    CPixels actual = Read(hPicture), reference;
    std::string shown(name.begin(), name.end());
    SaveScreenshot(hPicture, name + L"-actual");
    if (!ReadPng(ReferencePath(name), reference))
        return testing::AssertionFailure() << "no reference image " << shown;
    // The loop below uses one index for both pictures, so their sizes must agree first.
    if (actual.nWidth != reference.nWidth || actual.nHeight != reference.nHeight)
        return testing::AssertionFailure() << shown << ": " << actual.nWidth << "x" << actual.nHeight << " against a reference of "
                                           << reference.nWidth << "x" << reference.nHeight;
    CPixels diff = actual;
    int nDiffering = 0;
    for (size_t i = 0; i < actual.bits.size(); ++i) {
        // A gap equal to the tolerance still passes: at 16, a gap of 16 matches and 17 counts.
        bool bDiffers = ChannelDifference(actual.bits[i], reference.bits[i]) > nTolerance;
        nDiffering += bDiffers;
        // Matching pixels are dimmed to a quarter so the red ones stand out. The mask removes the
        // bits each channel shifts into its neighbour: 0xFFFFFF becomes 0x3F3F3F.
        diff.bits[i] = bDiffers ? 0xFF0000 : (actual.bits[i] >> 2) & 0x3F3F3F;
    }
    if (nDiffering == 0)
        return testing::AssertionSuccess();
    HBITMAP hDiff = MakeBitmap(diff);
    SaveScreenshot(hDiff, name + L"-diff");
    ::DeleteObject(hDiff);
    return testing::AssertionFailure() << shown << ": " << nDiffering << " pixels differ from the reference";
}
