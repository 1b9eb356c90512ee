#pragma once
// The folder the client takes its skin from: the bitmaps of the skin
// resource library and the skin INI files ("SkinPos.ini",
// "CommonDlgSkinPos.ini", "color.ini") that the dialog layer reads. The
// client ships one skin, "defaultskin", in the "skin" folder of the program
// folder. Created with the per-user objects, loaded after each successful
// logon. UI thread only.
#include "WySystem/Singleton.h"

#include <cstddef>

class CSkinParameter : public Singleton<CSkinParameter> {
public:
    static const size_t kPathUnits = 261;

    CSkinParameter() = default;
    CSkinParameter(const CSkinParameter&) = delete;
    CSkinParameter& operator=(const CSkinParameter&) = delete;

    // Chooses the default skin. When its folder exists the skin path becomes
    // "<program folder>skin\defaultskin\" and the result is true; otherwise
    // the user is told the skin files are damaged, the path stays as it was
    // and the result is false.
    bool LoadSkinParameter();

    // The skin folder of the one instance, ending in a backslash; empty (and
    // logged) before a skin was loaded or without the instance.
    static const wchar_t* GetCurSkinPath();

    wchar_t m_szCurSkinPath[kPathUnits] = {};
    wchar_t m_szSkinName[kPathUnits] = {};
    wchar_t m_szSecondSkinName[kPathUnits] = {};
};
