#pragma once
// The live skinned dialogs of the client, and the readers of the current
// skin's three INI files ("SkinPos.ini", "CommonDlgSkinPos.ini",
// "color.ini") that every skinned window takes its positions, sizes and
// colours from. One instance, made at start-up and deleted at exit.
// UI thread only.
#include "WySystem/Singleton.h"

#include <windows.h>

#include <vector>

class CSkinDialog;

class CCommonDlgManager : public Singleton<CCommonDlgManager> {
public:
    CCommonDlgManager() = default;
    CCommonDlgManager(const CCommonDlgManager&) = delete;
    CCommonDlgManager& operator=(const CCommonDlgManager&) = delete;

    // Registration order, duplicates allowed; the list owns nothing. A null
    // pointer is ignored.
    void AddDialog(CSkinDialog* pDialog);
    // Removes the first entry equal to the pointer, if any.
    void RemoveDialog(CSkinDialog* pDialog);
    // A copy, so the caller may walk it while dialogs come and go.
    std::vector<CSkinDialog*> GetDialogList() const { return m_dialogs; }

    // The integer of (section, key) in that file of the current skin folder;
    // 0 when the file or key is missing. An empty skin folder is logged and
    // reads 0s.
    static int GetSkinPosValue(const wchar_t* pszSection, const wchar_t* pszKey);
    static int GetCommonDlgSkinPosValue(const wchar_t* pszSection, const wchar_t* pszKey);
    static int GetColorValue(const wchar_t* pszSection, const wchar_t* pszKey);
    // The colour of the three keys pszName followed by "R", "G" and "B".
    static COLORREF GetColorRGB(const wchar_t* pszSection, const wchar_t* pszName);

private:
    std::vector<CSkinDialog*> m_dialogs;
};

// Keeps a dialog in the live list while the entry lives, when the manager
// exists: a derived dialog holds one as a member.
class CCommonDlgEntry {
public:
    explicit CCommonDlgEntry(CSkinDialog* pDialog);
    ~CCommonDlgEntry();
    CCommonDlgEntry(const CCommonDlgEntry&) = delete;
    CCommonDlgEntry& operator=(const CCommonDlgEntry&) = delete;

private:
    CSkinDialog* m_pDialog;
};
