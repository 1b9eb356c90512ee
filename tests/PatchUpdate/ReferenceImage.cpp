/*
 * Turns a captured bitmap and a reference PNG into two pixel arrays of the same layout and counts
 * the pixels whose colours lie too far apart. GDI+ runs only for the length of one comparison, so
 * each Gdiplus::Bitmap has to be destroyed before the function returns. A reference that cannot be
 * loaded ends the comparison early; a different size or too many outliers saves the capture for a
 * person to look at.
 */
#include "ReferenceImage.h"

#include "FreeUI/Screenshot.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
// The limit is inclusive: 100 against 124 passes, 100 against 125 does not.
const int kChannelTolerance = 24;
// Pixels allowed beyond the tolerance (an edge of anti-aliased text).
const size_t kAllowedOutliers = 16;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

bool ReadPixels(Gdiplus::Bitmap& bitmap, Pixels& out)
{
    out.width = static_cast<int>(bitmap.GetWidth());
    out.height = static_cast<int>(bitmap.GetHeight());
    Gdiplus::Rect rect(0, 0, out.width, out.height);
    Gdiplus::BitmapData data;
    if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    // Copied row by row because Stride may differ from width * 4 and may be negative; argb has no
    // gaps, so pixel (x, y) is argb[y * width + x].
    for (int y = 0; y < out.height; ++y)
        memcpy(&out.argb[static_cast<size_t>(y) * out.width], static_cast<BYTE*>(data.Scan0) + y * data.Stride, out.width * 4);
    bitmap.UnlockBits(&data);
    return true;
}

// Saves through the screenshots of the build; answers the file written.
std::wstring SavePixels(const Pixels& pixels, const std::wstring& name)
{
    BITMAPINFO bmi{};
    // The negative height makes the bitmap top-down like argb, and 32-bit rows need no padding, so
    // one memcpy fills it.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap)
        return std::wstring();
    memcpy(pBits, pixels.argb.data(), pixels.argb.size() * 4);
    std::wstring path = SaveScreenshot(hBitmap, name);
    ::DeleteObject(hBitmap);
    return path;
}

std::wstring Environment(const wchar_t* pszName)
{
    wchar_t szValue[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableW(pszName, szValue, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, not a length, so a value too long counts as
    // unset.
    return n && n < MAX_PATH ? std::wstring(szValue) : std::wstring();
}

// The source tree as the Windows program sees it.
std::wstring ReferencePath(const std::wstring& name)
{
    std::wstring source = Environment(L"VORNA_SOURCE");
    for (wchar_t& c : source) {
        if (c == L'/')
            c = L'\\';
    }
    return L"Z:" + source + L"\\tests\\PatchUpdate\\reference\\" + name + L".png";
}

bool Close(uint32_t a, uint32_t b)
{
    // Blue, green and red; alpha is ignored, since GDI drawing need not leave a meaningful one.
    for (int nShift : {0, 8, 16}) {
        int nA = static_cast<int>((a >> nShift) & 0xFF), nB = static_cast<int>((b >> nShift) & 0xFF);
        if (std::abs(nA - nB) > kChannelTolerance)
            return false;
    }
    return true;
}

bool ReadCapture(HBITMAP hCapture, Pixels& capture)
{
    Gdiplus::Bitmap bitmap(hCapture, nullptr);
    return ReadPixels(bitmap, capture);
}
} // namespace

ReferenceComparison CompareWithReference(HBITMAP hCapture, const std::wstring& name)
{
    ReferenceComparison result;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        result.message = "GDI+ did not start";
        return result;
    }
    // Used as a scope guard, not for memory: declared before the bitmaps, it shuts GDI+ down after
    // they are gone.
    std::unique_ptr<ULONG_PTR, void (*)(ULONG_PTR*)> gdiplus(&token, [](ULONG_PTR* p) { Gdiplus::GdiplusShutdown(*p); });
    Pixels capture;
    if (!ReadCapture(hCapture, capture)) {
        result.message = "the capture cannot be read";
        return result;
    }
    const std::wstring reference = ReferencePath(name);
    Pixels expected;
    {
        Gdiplus::Bitmap bitmap(reference.c_str());
        if (bitmap.GetLastStatus() != Gdiplus::Ok || !ReadPixels(bitmap, expected)) {
            std::wstring actual = SavePixels(capture, name + L"-actual");
            // TRUE makes the copy fail when the file exists, so a reference that is there but
            // unreadable is never overwritten.
            if (Environment(L"VORNA_WRITE_REFERENCES") == L"1" && ::CopyFileW(actual.c_str(), reference.c_str(), TRUE)) {
                result.bMatched = true;
                result.message = "reference written";
                return result;
            }
            result.message = "no reference picture (VORNA_WRITE_REFERENCES=1 writes it)";
            return result;
        }
    }
    if (expected.width != capture.width || expected.height != capture.height) {
        result.message = "size " + std::to_string(capture.width) + "x" + std::to_string(capture.height) + ", reference " +
                         std::to_string(expected.width) + "x" + std::to_string(expected.height);
        SavePixels(capture, name + L"-actual");
        return result;
    }
    Pixels diff = capture;
    size_t nOutliers = 0;
    for (size_t i = 0; i < capture.argb.size(); ++i) {
        bool bClose = Close(capture.argb[i], expected.argb[i]);
        nOutliers += bClose ? 0 : 1;
        // Matching pixels are shown at half brightness, outliers in pure red. The mask clears each
        // channel's lowest bit so that the shift cannot carry it into the next channel: 0x804021
        // becomes 0x402010.
        diff.argb[i] = bClose ? (0xFF000000 | ((capture.argb[i] & 0xFEFEFE) >> 1)) : 0xFFFF0000;
    }
    result.bMatched = nOutliers <= kAllowedOutliers;
    result.message = std::to_string(nOutliers) + " pixels differ";
    if (!result.bMatched) {
        SavePixels(diff, name + L"-diff");
        SavePixels(capture, name + L"-actual");
    }
    return result;
}
