#include "IM/Shell/VersionCheck.h"

#include "IM/Shell/ProcessStart.h"
#include "WySystem/FileHelper.h"

#include <windows.h>

int CheckProductVersion()
{
    // The product list comes from the update servers, which the client
    // reaches only once their list and its signature can be checked; until
    // then it knows of no other version.
    return 0;
}

std::wstring RenewerPath()
{
    return CFileHelper::GetModuleDir() + L"renewer.exe";
}

bool RenewerExists()
{
    const DWORD dwAttributes = ::GetFileAttributesW(RenewerPath().c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StartRenewer()
{
    return StartProgram(RenewerPath(), {L"-pIM", L"-runIM"}, CFileHelper::GetModuleDir());
}
