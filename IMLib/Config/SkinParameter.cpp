/*
 * Settles which skin folder the client uses and hands out its path. Loading sets both skin names,
 * builds the path under the config folder and stores it only once the folder is found on disk; the
 * static getter reads that stored path through the singleton.
 */
#include "IMLib/Config/SkinParameter.h"

#include "IMLib/Config/ConfigFolder.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {
const wchar_t kDefaultSkin[] = L"defaultskin";

bool FolderExists(const std::wstring& strPath)
{
    DWORD dwAttributes = GetFileAttributesW(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CopyName(wchar_t* pszOut, const wchar_t* pszName)
{
    // wcsncpy writes no terminator when the name fills the count, so the last unit is set by hand.
    wcsncpy(pszOut, pszName, CSkinParameter::kPathUnits - 1);
    pszOut[CSkinParameter::kPathUnits - 1] = L'\0';
}
} // namespace

bool CSkinParameter::LoadSkinParameter()
{
    CopyName(m_szSkinName, kDefaultSkin);
    CopyName(m_szSecondSkinName, kDefaultSkin);
    std::wstring strFolder = GetConfigFolder() + L"skin\\" + m_szSkinName + L"\\";
    // A folder whose path does not fit the field cannot be used either.
    if (strFolder.size() >= kPathUnits || !FolderExists(strFolder)) {
        appMessageBox(L"皮肤文件被损坏，请联系Vorna官方客服或重新下载安装Vorna客户端。", L"Error", MB_OK);
        return false;
    }
    CopyName(m_szCurSkinPath, strFolder.c_str());
    return true;
}

const wchar_t* CSkinParameter::GetCurSkinPath()
{
    CSkinParameter* pSkin = GetSingleton();
    // An empty first unit means that no load has succeeded yet.
    if (pSkin && pSkin->m_szCurSkinPath[0])
        return pSkin->m_szCurSkinPath;
    Release_WriteLogF("%s", appWideToAnsi(L"m_szCurSkinPath为空\n").c_str());
    return L"";
}
