#include "IM/HeadImage/HeadPictures.h"

#include "IMBaseLib/UserPaths.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const UINT kSystemHeadBase = 699;
const uint32_t kLastSystemHead = 62;
const size_t kMaxHeadFileName = 260;
} // namespace

std::wstring UserHeadFilePath(bool bOwn, uint32_t dwLogonID, const std::string& headFile)
{
    std::wstring name = appAnsiToWide(headFile.substr(0, kMaxHeadFileName));
    if (!appIsBareFileName(name))
        return std::wstring();
    const size_t nZip = name.find(L".zip");
    if (nZip != std::wstring::npos)
        name.replace(nZip, 4, L".bmp");
    const std::wstring folder = bOwn ? GetUserHeadImagePath(dwLogonID) : GetFriendHeadImagePath(dwLogonID);
    return folder.empty() ? std::wstring() : folder + name;
}

std::wstring LocalHeadFileName(const char* pszField, size_t nField)
{
    const std::wstring name = appAnsiToWide(std::string(pszField, strnlen(pszField, nField)));
    const size_t kZip = 4;
    if (name.size() <= kZip || _wcsicmp(name.c_str() + name.size() - kZip, L".zip") != 0 || !appIsBareFileName(name))
        return std::wstring();
    return name.substr(0, name.size() - kZip) + L".bmp";
}

UINT SystemHeadBitmap(uint32_t nHeadNumber)
{
    const uint32_t n = nHeadNumber < 2 || nHeadNumber > kLastSystemHead ? 1 : nHeadNumber;
    return kSystemHeadBase + 4 * n;
}
