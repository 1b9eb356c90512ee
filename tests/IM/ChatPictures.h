#pragma once
// Pictures as a user picks them for a chat message: a small one of one
// colour, and the same file grown to an exact size (a picture decoder
// reads only up to its end marker, the size limits count the whole file).
#include "Platform/Afx/Afx.h"

#include <windows.h>

#include <string>

namespace chatpictures {
inline bool WritePicture(const std::wstring& path, COLORREF cr, int cx = 12)
{
    CImage image;
    if (!image.Create(cx, 10, 24))
        return false;
    HDC hdc = image.GetDC();
    RECT rc = {0, 0, cx, 10};
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    image.ReleaseDC();
    return SUCCEEDED(image.Save(path.c_str(), Gdiplus::ImageFormatPNG));
}

// The input box holds the text and, after it, a new picture of one colour
// written to the path; false when the picture could not be made or put in.
template <class Input>
bool TypeWithPicture(Input& input, const std::wstring& text, const std::wstring& path, COLORREF cr, int cx = 12)
{
    if (!WritePicture(path, cr, cx))
        return false;
    input.SetSel(0, -1);
    input.ReplaceSel(text.c_str());
    input.SetSel(-1, -1);
    return input.InsertImage(path.c_str()) >= 0;
}

inline bool SetFileSize(const std::wstring& path, LONGLONG nBytes)
{
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = nBytes;
    const bool bDone = ::SetFilePointerEx(hFile, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(hFile);
    ::CloseHandle(hFile);
    return bDone;
}
} // namespace chatpictures
