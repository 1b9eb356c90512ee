#pragma once
// The discussion-group windows as the other areas open them. The
// discussion-group area implements it. UI thread only.
#include "IM/Managers/AreaManager.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>

class IDiscussGroupWindows {
public:
    // Runs the modal contact selection over the parent: with a group id it
    // invites more people into that group, else it makes a new one with the
    // preset user (0 for none) invited from the start. IDOK once a request
    // went out (or nothing new was chosen), IDCANCEL when the user
    // cancelled.
    virtual INT_PTR SelectContactPerson(CWnd* pParent, uint32_t dwGroupID, uint32_t dwPresetUser) = 0;
    // Runs the modal rename dialog of the group over the parent.
    virtual void ModifyDisGrpName(CWnd* pParent, uint32_t dwGroupID) = 0;

protected:
    ~IDiscussGroupWindows() = default;
};

// Implemented in IM/DiscussGroup/DiscussGroupWindows.cpp, handed in by the shell.
inline IDiscussGroupWindows& GetDiscussGroupWindows()
{
    return CAreaManager<IDiscussGroupWindows>::Get();
}
