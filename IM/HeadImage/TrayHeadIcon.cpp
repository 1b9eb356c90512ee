#include "IM/HeadImage/TrayHeadIcon.h"

#include "IM/Skin/AppResources.h"
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

#include <commctrl.h>

#include <string>

namespace {
const int kSize = 16;
// The key colour of the small head bitmaps: what the icon leaves clear.
const COLORREF kHeadKey = 0x641517;

// A bitmap of kSize x kSize drawn by paint into a DC filled with the key.
HBITMAP DrawSquare(HBITMAP hSource, bool bHalftone)
{
    HDC hScreen = ::GetDC(nullptr);
    HDC hTarget = ::CreateCompatibleDC(hScreen);
    HDC hSource2 = ::CreateCompatibleDC(hScreen);
    HBITMAP hSquare = ::CreateCompatibleBitmap(hScreen, kSize, kSize);
    HGDIOBJ hOldTarget = ::SelectObject(hTarget, hSquare);
    HGDIOBJ hOldSource = ::SelectObject(hSource2, hSource);
    HBRUSH hKey = ::CreateSolidBrush(kHeadKey);
    RECT rc = {0, 0, kSize, kSize};
    ::FillRect(hTarget, &rc, hKey);
    ::DeleteObject(hKey);
    BITMAP bm = {};
    ::GetObjectW(hSource, sizeof(bm), &bm);
    if (bHalftone) {
        ::SetStretchBltMode(hTarget, HALFTONE);
        ::SetBrushOrgEx(hTarget, 0, 0, nullptr);
        ::StretchBlt(hTarget, 0, 0, kSize, kSize, hSource2, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    } else {
        ::BitBlt(hTarget, 0, 0, kSize, kSize, hSource2, 0, 0, SRCCOPY);
    }
    ::SelectObject(hSource2, hOldSource);
    ::SelectObject(hTarget, hOldTarget);
    ::DeleteDC(hSource2);
    ::DeleteDC(hTarget);
    ::ReleaseDC(nullptr, hScreen);
    return hSquare;
}

// The square through a one-image list: masked by the key, or whole.
HICON IconFromSquare(HBITMAP hSquare, bool bMasked)
{
    HIMAGELIST hList = ImageList_Create(kSize, kSize, ILC_COLOR24 | (bMasked ? ILC_MASK : 0), 1, 0);
    if (!hList)
        return nullptr;
    if (bMasked)
        ImageList_AddMasked(hList, hSquare, kHeadKey);
    else
        ImageList_Add(hList, hSquare, nullptr);
    HICON hIcon = ImageList_GetIcon(hList, 0, ILD_NORMAL);
    ImageList_Destroy(hList);
    return hIcon;
}

HICON IconFromBitmap(HBITMAP hSource, bool bHalftone, bool bMasked)
{
    if (!hSource)
        return nullptr;
    HBITMAP hSquare = DrawSquare(hSource, bHalftone);
    HICON hIcon = IconFromSquare(hSquare, bMasked);
    ::DeleteObject(hSquare);
    return hIcon;
}

// The downloaded picture's file: the stored name with a ".zip" ending read
// as ".bmp". Empty unless the name is a bare file name.
std::wstring CustomHeadFile(const CCharBase& person, const wchar_t* pszFolder)
{
    if (person.m_headType != 1 || !person.m_userDefHead[0])
        return std::wstring();
    std::wstring name = appAnsiToWide(std::string(person.m_userDefHead, strnlen(person.m_userDefHead, sizeof(person.m_userDefHead))), CP_OEMCP);
    const size_t nDot = name.size() >= 4 ? name.size() - 4 : std::wstring::npos;
    if (nDot != std::wstring::npos && _wcsicmp(name.c_str() + nDot, L".zip") == 0)
        name.replace(nDot, 4, L".bmp");
    if (!appIsBareFileName(name))
        return std::wstring();
    std::wstring folder;
    if (pszFolder) {
        folder = pszFolder;
    } else {
        CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
        if (!pMainChar)
            return std::wstring();
        folder = GetFriendHeadImagePath(pMainChar->m_id);
    }
    return folder.empty() ? std::wstring() : folder + name;
}
} // namespace

UINT TrayHeadResourceID(uint32_t dwHeadNumber)
{
    const uint32_t n = dwHeadNumber >= 2 && dwHeadNumber <= 62 ? dwHeadNumber : 1;
    return 696 + 4 * n;
}

HICON CreateTrayHeadIcon(const CCharBase& person, const wchar_t* pszHeadFolder)
{
    const std::wstring file = CustomHeadFile(person, pszHeadFolder);
    if (!file.empty() && ::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        HBITMAP hPicture = static_cast<HBITMAP>(::LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (hPicture) {
            HICON hIcon = IconFromBitmap(hPicture, true, false);
            ::DeleteObject(hPicture);
            return hIcon;
        }
    }
    if (!g_AppResources.hCameo)
        return nullptr;
    HBITMAP hHead = static_cast<HBITMAP>(::LoadImageW(g_AppResources.hCameo, MAKEINTRESOURCEW(TrayHeadResourceID(person.m_headNumber)),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    HICON hIcon = IconFromBitmap(hHead, false, true);
    if (hHead)
        ::DeleteObject(hHead);
    return hIcon;
}
