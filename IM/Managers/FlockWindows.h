#pragma once
// The flock area's windows as the other areas open and update them: the
// flock's settings window and its member page, and the transfer dialog. The flock area implements
// it. UI thread only.
#include "IM/Managers/AreaManager.h"

#include <cstdint>

class IFlockWindows {
public:
    enum EPage { PAGE_BASE, PAGE_MEMBERS, PAGE_CARD, PAGE_NOTIFY };

    // The flock's settings window on the page, four tabs for a member and
    // the basic data alone for anybody else; nothing while offline.
    virtual void OpenFlockSetting(uint32_t dwFlockID, bool bMember, EPage page) = 0;
    // The creator's transfer of the flock: its open transfer dialog
    // brought forward, else the member data asked for, which open it.
    virtual void OpenFlockTransfer(uint32_t dwFlockID) = 0;
    // A member's data changed: the open settings window shows him again.
    virtual void UpdateFlockUser(uint32_t dwFlockID, uint32_t dwUserID) = 0;

protected:
    ~IFlockWindows() = default;
};

// Implemented in IM/Flock/Settings/FlockSettingDlgManager.cpp, handed in by the shell.
inline IFlockWindows& GetFlockWindows()
{
    return CAreaManager<IFlockWindows>::Get();
}
