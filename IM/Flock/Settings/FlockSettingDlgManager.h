#pragma once
// The open flock settings windows, one per flock, and the only way to open
// one. The application object makes and deletes the instance in its fixed
// order. UI thread only.
#include "IM/Managers/FlockWindows.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>

class CFlockSettingDlg;

class CFlockSettingDlgManager : public Singleton<CFlockSettingDlgManager> {
public:
    // The flock's window, shown: the open one, else a new one on the
    // desktop. Null while the own user is offline.
    CFlockSettingDlg* AddFlockSettingDlg(uint32_t dwFlockID);
    // The open window of the flock, or null; nothing is shown or made.
    CFlockSettingDlg* FindFlockSettingDlg(uint32_t dwFlockID) const;
    // The window is being destroyed.
    void RemoveFlockSettingDlg(uint32_t dwFlockID);

    // The three calls every opener makes: the window, its tabs (four for a
    // member) and the page.
    static void OpenFlockSetting(uint32_t dwFlockID, bool bMember, IFlockWindows::EPage page);
    // The basic data alone, as the notices and the transfer dialogs' links
    // open it.
    static void OpenFlockBaseData(uint32_t dwFlockID) { OpenFlockSetting(dwFlockID, false, IFlockWindows::PAGE_BASE); }

private:
    std::map<uint32_t, CFlockSettingDlg*> m_dialogs;
};

// The implementation the shell hands in as IFlockWindows.
IFlockWindows& FlockAreaWindows();
