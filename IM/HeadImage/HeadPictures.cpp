#include "IM/HeadImage/HeadPictures.h"

#include "IMBaseLib/UserPaths.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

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

UINT SystemHeadBitmap(uint32_t nHeadNumber)
{
    const uint32_t n = nHeadNumber < 2 || nHeadNumber > kLastSystemHead ? 1 : nHeadNumber;
    return kSystemHeadBase + 4 * n;
}
