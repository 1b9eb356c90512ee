/*
 * Turns a person's head into a 16 x 16 icon, optionally in the look of his presence. A picture
 * file on disk is tried first and scaled down whole; otherwise the library head is copied at its
 * own size and its key colour made clear. Both are drawn into a square bitmap that passes through
 * a one-image list to become an icon. For the presence look that icon is taken apart into colour
 * and mask bitmaps, changed, and put together again. The caller owns the icon it receives and has
 * to destroy it; the result can be null.
 */
#include "IM/HeadImage/TrayHeadIcon.h"

#include "FreeUI/WyImageDll.h"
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
// The strip of 8-pixel presence marks of the 16-pixel head lists; black is
// clear.
const UINT kListMarks = 657;
const int kMark = 8;
// Positions in the strip: the busy mark starts at x = 8, the away mark at x = 16.
const int kBusyMark = 1, kAwayMark = 2;

// A bitmap of kSize x kSize drawn by paint into a DC filled with the key.
HBITMAP DrawSquare(HBITMAP hSource, bool bHalftone)
{
    HDC hScreen = ::GetDC(nullptr);
    HDC hTarget = ::CreateCompatibleDC(hScreen);
    HDC hSource2 = ::CreateCompatibleDC(hScreen);
    // The bitmap is made for the screen DC; made for hTarget, which still holds its monochrome
    // default bitmap, it would have no colours.
    HBITMAP hSquare = ::CreateCompatibleBitmap(hScreen, kSize, kSize);
    HGDIOBJ hOldTarget = ::SelectObject(hTarget, hSquare);
    HGDIOBJ hOldSource = ::SelectObject(hSource2, hSource);
    // A source smaller than the square leaves the key colour around it, and masking later turns
    // that clear.
    HBRUSH hKey = ::CreateSolidBrush(kHeadKey);
    RECT rc = {0, 0, kSize, kSize};
    ::FillRect(hTarget, &rc, hKey);
    ::DeleteObject(hKey);
    BITMAP bm = {};
    ::GetObjectW(hSource, sizeof(bm), &bm);
    // Library heads are copied pixel for pixel. Averaging would blend the key colour into the
    // edges, and the mask would no longer match those pixels.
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
    // The caller deletes the square. It is already out of its DC here, as the image list requires.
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
    // The icon is a separate object, so the list can be destroyed at once.
    HICON hIcon = ImageList_GetIcon(hList, 0, ILD_NORMAL);
    ImageList_Destroy(hList);
    return hIcon;
}

HICON IconFromBitmap(HBITMAP hSource, bool bHalftone, bool bMasked)
{
    // Lets a caller pass on the result of a failed load unchecked.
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
    // Names shorter than four characters cannot hold the ending and skip the comparison. In
    // "123.zip" the ending starts at 3, giving "123.bmp"; ".ZIP" matches as well.
    const size_t nDot = name.size() >= 4 ? name.size() - 4 : std::wstring::npos;
    if (nDot != std::wstring::npos && _wcsicmp(name.c_str() + nDot, L".zip") == 0)
        name.replace(nDot, 4, L".bmp");
    // The check is made on the final wide name, the one joined to the folder, so that a name with
    // path parts cannot lead out of that folder.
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
    // Folder and name are joined without a separator. An empty folder gives an empty path, since
    // the bare name would be looked up in the current directory.
    return folder.empty() ? std::wstring() : folder + name;
}

bool LooksGrey(uint16_t wState)
{
    return wState == 1 || wState == 2;
}

int MarkOf(uint16_t wState)
{
    return wState == 7 ? kBusyMark : wState == 4 ? kAwayMark : -1;
}

// The icon's colour picture greyed; its mask keeps what is clear.
void GreyColour(ICONINFO& info)
{
    // The greying function is reached through a pointer that may be null; the icon then keeps its
    // colours.
    if (!g_wyImageDll.GrayBitmap)
        return;
    HDC hScreen = ::GetDC(nullptr);
    HDC hTarget = ::CreateCompatibleDC(hScreen);
    HBITMAP hGrey = ::CreateCompatibleBitmap(hScreen, kSize, kSize);
    HGDIOBJ hOld = ::SelectObject(hTarget, hGrey);
    const bool bDone = g_wyImageDll.GrayBitmap(info.hbmColor, hTarget, 0, 0) != FALSE;
    ::SelectObject(hTarget, hOld);
    ::DeleteDC(hTarget);
    ::ReleaseDC(nullptr, hScreen);
    if (!bDone) {
        ::DeleteObject(hGrey);
        return;
    }
    ::DeleteObject(info.hbmColor);
    // info owns the grey bitmap from here on, so the caller deletes info.hbmColor in the same way
    // whether or not the greying worked.
    info.hbmColor = hGrey;
}

// The mark's pixels into the colour picture and made opaque in the mask.
void DrawMark(ICONINFO& info, int nMark)
{
    HBITMAP hStrip = g_AppResources.hPixbank ? ::LoadBitmapW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kListMarks)) : nullptr;
    if (!hStrip)
        return;
    HDC hStripDC = ::CreateCompatibleDC(nullptr), hColour = ::CreateCompatibleDC(nullptr), hMask = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOldStrip = ::SelectObject(hStripDC, hStrip);
    HGDIOBJ hOldColour = ::SelectObject(hColour, info.hbmColor);
    // The mask is changed together with the colours: black in an icon's mask means opaque, and
    // without it the mark would not cover places where the head is clear.
    HGDIOBJ hOldMask = ::SelectObject(hMask, info.hbmMask);
    for (int y = 0; y < kMark; ++y) {
        for (int x = 0; x < kMark; ++x) {
            // Pixel (3, 5) of mark 2 is read from (19, 5) in the strip and lands at (11, 13) in
            // the icon.
            const COLORREF cr = ::GetPixel(hStripDC, nMark * kMark + x, y);
            if (cr == RGB(0, 0, 0) || cr == CLR_INVALID)
                continue;
            ::SetPixel(hColour, kSize - kMark + x, kSize - kMark + y, cr);
            ::SetPixel(hMask, kSize - kMark + x, kSize - kMark + y, RGB(0, 0, 0));
        }
    }
    ::SelectObject(hMask, hOldMask);
    ::SelectObject(hColour, hOldColour);
    ::SelectObject(hStripDC, hOldStrip);
    ::DeleteDC(hMask);
    ::DeleteDC(hColour);
    ::DeleteDC(hStripDC);
    ::DeleteObject(hStrip);
}
} // namespace

UINT TrayHeadResourceID(uint32_t dwHeadNumber)
{
    const uint32_t n = dwHeadNumber >= 2 && dwHeadNumber <= 62 ? dwHeadNumber : 1;
    // Each head takes up four resource numbers: head 1 is 700, head 5 is 716 and head 62 is 944.
    return 696 + 4 * n;
}

HICON CreateTrayHeadIcon(const CCharBase& person, const wchar_t* pszHeadFolder)
{
    const std::wstring file = CustomHeadFile(person, pszHeadFolder);
    // A file that is missing or cannot be loaded leads on to the library head below.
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

HICON CreatePresenceHeadIcon(const CCharBase& person, const wchar_t* pszHeadFolder)
{
    HICON hIcon = CreateTrayHeadIcon(person, pszHeadFolder);
    const int nMark = MarkOf(person.m_state);
    // Nothing to change: the plain icon, or null, is returned as it is. Past this point the person
    // is either in a grey state or has a mark.
    if (!hIcon || (!LooksGrey(person.m_state) && nMark < 0))
        return hIcon;
    ICONINFO info = {};
    // GetIconInfo hands out copies of both bitmaps, which have to be deleted here whatever
    // follows.
    if (!::GetIconInfo(hIcon, &info))
        return hIcon;
    if (LooksGrey(person.m_state))
        GreyColour(info);
    else
        DrawMark(info, nMark);
    // The new icon gets its own copies of the bitmaps, so those in info can go right afterwards.
    HICON hLooked = ::CreateIconIndirect(&info);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    // If no new icon could be made, the unchanged head is still returned; the old icon is
    // destroyed only once its replacement exists.
    if (!hLooked)
        return hIcon;
    ::DestroyIcon(hIcon);
    return hLooked;
}
