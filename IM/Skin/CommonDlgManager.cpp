/*
 * Keeps a list of dialog pointers it does not own and reads integers from the current skin's INI
 * files. The three value readers differ only in the file name they give one helper, which asks for
 * the skin path on each call, so a change of skin takes effect with the next read. A
 * CCommonDlgEntry looks the manager up both when it adds and when it removes its dialog, so either
 * may be gone first.
 */
#include "IM/Skin/CommonDlgManager.h"

#include "IMLib/Config/SkinParameter.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {
int ReadSkinValue(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey)
{
    // The file name is appended directly, so the skin path has to end with its own separator.
    const std::wstring path = std::wstring(CSkinParameter::GetCurSkinPath()) + pszFile;
    return static_cast<int>(::GetPrivateProfileIntW(pszSection, pszKey, 0, path.c_str()));
}
} // namespace

void CCommonDlgManager::AddDialog(CSkinDialog* pDialog)
{
    if (pDialog)
        m_dialogs.push_back(pDialog);
}

void CCommonDlgManager::RemoveDialog(CSkinDialog* pDialog)
{
    // A dialog that was added twice stays listed until it has been removed twice.
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), pDialog);
    if (pDialog && it != m_dialogs.end())
        m_dialogs.erase(it);
}

int CCommonDlgManager::GetSkinPosValue(const wchar_t* pszSection, const wchar_t* pszKey)
{
    return ReadSkinValue(L"SkinPos.ini", pszSection, pszKey);
}

int CCommonDlgManager::GetCommonDlgSkinPosValue(const wchar_t* pszSection, const wchar_t* pszKey)
{
    return ReadSkinValue(L"CommonDlgSkinPos.ini", pszSection, pszKey);
}

int CCommonDlgManager::GetColorValue(const wchar_t* pszSection, const wchar_t* pszKey)
{
    return ReadSkinValue(L"color.ini", pszSection, pszKey);
}

COLORREF CCommonDlgManager::GetColorRGB(const wchar_t* pszSection, const wchar_t* pszName)
{
    const std::wstring name(pszName);
    // For the name "Text" the keys are "TextR", "TextG" and "TextB"; a missing key counts as 0, so
    // a colour with no keys comes out black.
    auto channel = [&](const wchar_t* pszSuffix) { return GetColorValue(pszSection, (name + pszSuffix).c_str()); };
    return RGB(channel(L"R"), channel(L"G"), channel(L"B"));
}

CCommonDlgEntry::CCommonDlgEntry(CSkinDialog* pDialog) : m_pDialog(pDialog)
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(m_pDialog);
}

CCommonDlgEntry::~CCommonDlgEntry()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(m_pDialog);
}
