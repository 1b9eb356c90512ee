/*
 * Copies a window's pixels into a bitmap and writes bitmaps as PNG files through GDI+. The bitmap
 * passes from CaptureWindow to SaveScreenshot through the caller, and saving leaves it undeleted.
 * GDI+ is started by the first save, and later saves share the result.
 */
#include "Screenshot.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include <mutex>
#include <vector>

namespace {
bool StartGdiplus()
{
    static std::once_flag s_once;
    static bool s_ok = false;
    // Runs once even if several threads save together; a failed start is remembered and not tried
    // again.
    std::call_once(s_once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        s_ok = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return s_ok;
}

bool PngEncoder(CLSID* pClsid)
{
    UINT nCount = 0, nSize = 0;
    Gdiplus::GetImageEncodersSize(&nCount, &nSize);
    // Sized in bytes and not in entries, because the strings the entries point to lie in the same
    // block.
    std::vector<BYTE> buffer(nSize);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (!nSize || Gdiplus::GetImageEncoders(nCount, nSize, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i) {
        if (lstrcmpiW(pCodecs[i].MimeType, L"image/png") == 0) {
            *pClsid = pCodecs[i].Clsid;
            return true;
        }
    }
    return false;
}
} // namespace

HBITMAP CaptureWindow(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    // The full window including its frame, to match GetWindowDC, whose origin is the window's
    // corner.
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    BITMAPINFO bmi{};
    // The negative height stores the top row first.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HDC hWindowDC = ::GetWindowDC(hWnd);
    HBITMAP hBitmap = ::CreateDIBSection(hWindowDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hMem = ::CreateCompatibleDC(hWindowDC);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, w, h, hWindowDC, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hWindowDC);
    return hBitmap;
}

std::wstring SaveScreenshot(HBITMAP hBitmap, const std::wstring& name)
{
    if (!hBitmap || !StartGdiplus())
        return std::wstring();
    wchar_t cwd[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    std::wstring folder = std::wstring(cwd) + L"\\..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + name + L".png";
    CLSID clsid;
    if (!PngEncoder(&clsid))
        return std::wstring();
    Gdiplus::Bitmap picture(hBitmap, nullptr);
    return picture.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok ? path : std::wstring();
}
