// The discussion-group area's side of what the other areas open of it.
#include "IM/DiscussGroup/DiscussGroupWindows.h"

#include "IM/DiscussGroup/ModifyDisGrpNameDlg.h"
#include "IM/DiscussGroup/SelectContactPersonDlg.h"

namespace {
// Runs the area's two dialogs modally on the stack. The ids are set before DoModal because the
// dialog reads its group while it initialises. SelectContactPerson passes on the DoModal result; a
// rename reports nothing back.
class CDiscussGroupWindows : public IDiscussGroupWindows {
public:
    INT_PTR SelectContactPerson(CWnd* pParent, uint32_t dwGroupID, uint32_t dwPresetUser) override
    {
        CSelectContactPersonDlg dialog(pParent);
        dialog.m_dwGroupID = dwGroupID;
        dialog.m_dwPresetUser = dwPresetUser;
        return dialog.DoModal();
    }
    void ModifyDisGrpName(CWnd* pParent, uint32_t dwGroupID) override
    {
        CModifyDisGrpNameDlg dialog(pParent);
        dialog.m_dwGroupID = dwGroupID;
        dialog.DoModal();
    }
};
} // namespace

IDiscussGroupWindows& DiscussGroupAreaWindows()
{
    // The object has no data of its own, so a single instance serves all callers.
    static CDiscussGroupWindows s_windows;
    return s_windows;
}
