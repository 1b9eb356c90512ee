/*
 * Turns a category's entries into combo items, with each group kept as an index range over those
 * items. The drop-down refuses a range its combo does not hold yet, so the list is attached and
 * the items are added before AddItem is called.
 */
#include "IM/Skin/ClassifyCombo.h"

namespace {
void AddEntries(CFreeComboBox& combo, const std::vector<stClassifyChild>& children)
{
    for (const stClassifyChild& child : children) {
        const int n = combo.AddString(ClassifyText(child.name).c_str());
        combo.SetItemData(n, static_cast<DWORD_PTR>(child.id));
    }
}
} // namespace

void FillClassifyEntries(CFreeComboBox& combo, CGameListDropDownWnd& groups, const stClassifyInfo& category)
{
    combo.ResetContent();
    if (category.hasclassify) {
        combo.SetDropList(&groups);
        groups.ResetContent();
        for (const stClassifyGroup& group : category.groups) {
            // With 3 items present and 2 in this group, the range becomes 3 to 4; an empty group
            // gets no heading.
            const int nFirst = combo.GetCount();
            AddEntries(combo, group.children);
            if (combo.GetCount() > nFirst)
                groups.AddItem(ClassifyText(group.name).c_str(), nFirst, combo.GetCount() - 1);
        }
    } else {
        combo.SetDropList(nullptr);
        AddEntries(combo, category.children);
    }
    // If several entries carry the default id, the last one ends up selected.
    for (int i = 0; i < combo.GetCount(); ++i)
        if (combo.GetItemData(i) == category.defaultItem)
            combo.SetCurSel(i);
}
