#pragma once
// Where a person's big head picture comes from: a user-defined head's file
// in the logged-on user's head folders, or a system head's bitmap in the
// big head library (Headpack).
#include <windows.h>

#include <cstdint>
#include <string>

// The picture file of a user-defined head: in the logged-on user's own or
// friends' head folder, ".zip" read as ".bmp"; empty when the name is empty
// or no bare file name.
std::wstring UserHeadFilePath(bool bOwn, uint32_t dwLogonID, const std::string& headFile);
// The local ".bmp" name of a head or channel-icon file name as a record
// holds it (field of nField bytes, 8-bit); empty unless it is a bare file
// name ending in ".zip".
std::wstring LocalHeadFileName(const char* pszField, size_t nField);
// The bitmap of system head n in the big head library; n below 2 or above
// 62 shows head 1.
UINT SystemHeadBitmap(uint32_t nHeadNumber);
