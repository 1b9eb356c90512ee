#pragma once
// Where a person's big head picture comes from: a user-defined head's file
// in the logged-on user's head folders, or a system head's bitmap in the
// big head library (Headpack).
#include <windows.h>

class CDC;
class CFreeUIButton;

#include <cstdint>
#include <string>

// The picture file of user dwUserID's user-defined head: in the logged-on
// user's own head folder, or in the friends' one where that friend's head
// is kept (HeadFiles.h); ".zip" read as ".bmp"; empty when the name is
// empty or no bare file name.
std::wstring UserHeadFilePath(uint32_t dwLogonID, uint32_t dwUserID, const std::string& headFile);
// The local ".bmp" name of a head or channel-icon file name as a record
// holds it (field of nField bytes, 8-bit); empty unless it is a bare file
// name ending in ".zip".
std::wstring LocalHeadFileName(const char* pszField, size_t nField);
// The bitmap of system head n in the big head library; n below 2 or above
// 62 shows head 1.
UINT SystemHeadBitmap(uint32_t nHeadNumber);
// The user's head with the mark of his state (GetHeadBitmapByID, a missing
// custom head's file asked for) as the four state pictures of a button.
// False, the button unchanged, when there is no picture.
bool SetHeadButtonImages(CFreeUIButton& button, CDC* pDC, uint32_t dwUserID, int nSize, BOOL bResize);
