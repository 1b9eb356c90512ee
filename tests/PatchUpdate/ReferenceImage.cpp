#include "ReferenceImage.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
const int kChannelTolerance = 24;
// Pixels allowed beyond the tolerance (an edge of anti-aliased text).
const size_t kAllowedOutliers = 16;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

bool StartGdiplus()
{
    static bool s_ok = [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return s_ok;
}

bool EncoderOf(const wchar_t* pszMime, CLSID* pClsid)
{
    UINT nCount = 0, nSize = 0;
    Gdiplus::GetImageEncodersSize(&nCount, &nSize);
    std::vector<BYTE> buffer(nSize);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (!nSize || Gdiplus::GetImageEncoders(nCount, nSize, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i) {
        if (lstrcmpiW(pCodecs[i].MimeType, pszMime) == 0) {
            *pClsid = pCodecs[i].Clsid;
            return true;
        }
    }
    return false;
}

bool ReadPixels(Gdiplus::Bitmap& bitmap, Pixels& out)
{
    out.width = static_cast<int>(bitmap.GetWidth());
    out.height = static_cast<int>(bitmap.GetHeight());
    Gdiplus::Rect rect(0, 0, out.width, out.height);
    Gdiplus::BitmapData data;
    if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        memcpy(&out.argb[static_cast<size_t>(y) * out.width], static_cast<BYTE*>(data.Scan0) + y * data.Stride, out.width * 4);
    bitmap.UnlockBits(&data);
    return true;
}

bool SavePixels(const Pixels& pixels, const std::wstring& path)
{
    CLSID clsid;
    if (!EncoderOf(L"image/png", &clsid))
        return false;
    Gdiplus::Bitmap bitmap(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels.argb.data())));
    return bitmap.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

std::wstring Environment(const wchar_t* pszName)
{
    wchar_t szValue[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableW(pszName, szValue, MAX_PATH);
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

std::wstring ScreenshotPath(const std::wstring& name)
{
    wchar_t szDir[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, szDir);
    std::wstring folder = std::wstring(szDir) + L"\\..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder + name + L".png";
}

int Channel(uint32_t argb, int nShift)
{
    return static_cast<int>((argb >> nShift) & 0xFF);
}

bool Close(uint32_t a, uint32_t b)
{
    for (int nShift : {0, 8, 16}) {
        if (std::abs(Channel(a, nShift) - Channel(b, nShift)) > kChannelTolerance)
            return false;
    }
    return true;
}
} // namespace

ReferenceComparison CompareWithReference(HBITMAP hCapture, const std::wstring& name)
{
    ReferenceComparison result;
    if (!StartGdiplus()) {
        result.message = "GDI+ did not start";
        return result;
    }
    Pixels capture;
    {
        Gdiplus::Bitmap bitmap(hCapture, nullptr);
        if (!ReadPixels(bitmap, capture)) {
            result.message = "the capture cannot be read";
            return result;
        }
    }
    const std::wstring reference = ReferencePath(name);
    std::unique_ptr<Gdiplus::Bitmap> pReference(Gdiplus::Bitmap::FromFile(reference.c_str()));
    Pixels expected;
    if (!pReference || pReference->GetLastStatus() != Gdiplus::Ok || !ReadPixels(*pReference, expected)) {
        if (Environment(L"VORNA_WRITE_REFERENCES") == L"1" && SavePixels(capture, reference)) {
            result.bMatched = true;
            result.message = "reference written";
            return result;
        }
        result.message = "no reference picture (VORNA_WRITE_REFERENCES=1 writes it)";
        return result;
    }
    if (expected.width != capture.width || expected.height != capture.height) {
        result.message = "size " + std::to_string(capture.width) + "x" + std::to_string(capture.height) + ", reference " +
                         std::to_string(expected.width) + "x" + std::to_string(expected.height);
        SavePixels(capture, ScreenshotPath(name + L"-actual"));
        return result;
    }
    Pixels diff = capture;
    size_t nOutliers = 0;
    for (size_t i = 0; i < capture.argb.size(); ++i) {
        bool bClose = Close(capture.argb[i], expected.argb[i]);
        nOutliers += bClose ? 0 : 1;
        diff.argb[i] = bClose ? (0xFF000000 | ((capture.argb[i] & 0xFEFEFE) >> 1)) : 0xFFFF0000;
    }
    result.bMatched = nOutliers <= kAllowedOutliers;
    result.message = std::to_string(nOutliers) + " pixels differ";
    if (!result.bMatched) {
        SavePixels(diff, ScreenshotPath(name + L"-diff"));
        SavePixels(capture, ScreenshotPath(name + L"-actual"));
    }
    return result;
}
