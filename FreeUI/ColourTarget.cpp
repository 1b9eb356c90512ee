/*
 * Walks the direct children of a window and passes one colour change to those whose own C++ object
 * is also a colour target.
 */
#include "FreeUI/ColourTarget.h"

#include <algorithm>

void ColourSkinnedChildren(CWnd& parent, const CColourChange& change, const std::vector<const CWnd*>& kept)
{
    if (!parent.GetSafeHwnd())
        return;
    for (HWND hChild = ::GetWindow(parent.GetSafeHwnd(), GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // Unlike FromHandle, this creates no temporary wrapper object.
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        if (!pChild || std::find(kept.begin(), kept.end(), pChild) != kept.end())
            continue;
        if (IColourTarget* pTarget = dynamic_cast<IColourTarget*>(pChild))
            change.To(*pTarget);
    }
}
