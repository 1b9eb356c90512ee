/*
 * Maps head file names and system head numbers to local paths and bitmap ids, and puts a user's
 * head on a button. The path functions return an empty string for a name they do not accept, so
 * callers must test for that. SetHeadButtonImages takes its picture from the CHeadImageManager
 * singleton and returns false when there is none.
 */
#include "IM/HeadImage/HeadPictures.h"

#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadFiles.h"
#include "IM/HeadImage/HeadImageManager.h"

#include "IMBaseLib/UserPaths.h"
#include "WySystem/FieldText.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const UINT kSystemHeadBase = 699;
const uint32_t kLastSystemHead = 62;
const size_t kMaxHeadFileName = 260;
} // namespace

std::wstring UserHeadFilePath(uint32_t dwLogonID, uint32_t dwUserID, const std::string& headFile)
{
    std::wstring name = appAnsiToWide(headFile.substr(0, kMaxHeadFileName));
    if (!appIsBareFileName(name))
        return std::wstring();
    // Only the first lower-case ".zip" is changed, and a name without one is kept as it is;
    // LocalHeadFileName instead requires that ending, in upper or lower case.
    const size_t nZip = name.find(L".zip");
    if (nZip != std::wstring::npos)
        name.replace(nZip, 4, L".bmp");
    if (dwUserID == dwLogonID) {
        const std::wstring folder = GetUserHeadImagePath(dwLogonID);
        return folder.empty() ? std::wstring() : folder + name;
    }
    const std::wstring friends = GetFriendHeadImagePath(dwLogonID);
    return friends.empty() ? std::wstring() : FriendHeadFile(friends, dwUserID, name);
}

std::wstring LocalHeadFileName(const char* pszField, size_t nField)
{
    const std::wstring name = appFieldToWide(pszField, nField);
    const size_t kZip = 4;
    // The name ".zip" alone has four characters and is refused, while "Face.ZIP" becomes
    // "Face.bmp".
    if (name.size() <= kZip || _wcsicmp(name.c_str() + name.size() - kZip, L".zip") != 0 || !appIsBareFileName(name))
        return std::wstring();
    return name.substr(0, name.size() - kZip) + L".bmp";
}

UINT SystemHeadBitmap(uint32_t nHeadNumber)
{
    const uint32_t n = nHeadNumber < 2 || nHeadNumber > kLastSystemHead ? 1 : nHeadNumber;
    // Head 12 gives 747, the same id as GetHeadResourceID gives for the 100-pixel size.
    return kSystemHeadBase + 4 * n;
}

bool SetHeadButtonImages(CFreeUIButton& button, CDC* pDC, uint32_t dwUserID, int nSize, BOOL bResize)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return false;
    CBitmap head;
    pHeads->GetHeadBitmapByID(pDC, &head, dwUserID, nSize, true, true);
    if (!head.GetSafeHandle())
        return false;
    // The button copies and recolours its pictures in the format they come
    // in; the screen's is the one its copies take.
    const SIZE size = CFreeUIHelper::GetBitmapSize(&head);
    CBitmap states[4];
    CDC from, to;
    from.CreateCompatibleDC(pDC);
    to.CreateCompatibleDC(pDC);
    CBitmap* pOldFrom = from.SelectObject(&head);
    for (CBitmap& state : states) {
        if (!state.CreateCompatibleBitmap(pDC, size.cx, size.cy))
            break;
        CBitmap* pOldTo = to.SelectObject(&state);
        to.BitBlt(0, 0, size.cx, size.cy, &from, 0, 0, SRCCOPY);
        to.SelectObject(pOldTo);
    }
    from.SelectObject(pOldFrom);
    // The loop stops at the first bitmap that cannot be created, so a handle in the last one
    // proves that all four were made.
    if (!states[3].GetSafeHandle())
        return false;
    button.SetImage(states[0], states[1], states[2], states[3], bResize);
    return true;
}
