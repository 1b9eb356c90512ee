#include "IM/VoiceChannel/Settings/ChannelGameCombo.h"

#include "WySystem/StringConv.h"

// Adds the games as plain rows and lays group headings over row ranges in the drop window. If no
// game has dwSelectID, nothing is selected here.
void FillChannelGameCombo(CFreeComboBox& games, CGameListDropDownWnd& drop, const stClassifyInfo& type, uint32_t dwSelectID)
{
    games.ResetContent();
    auto add = [&](const stClassifyChild& child) {
        const int n = games.AddString(appAnsiToWide(child.name, CP_OEMCP).c_str());
        games.SetItemData(n, child.id);
        if (child.id == dwSelectID)
            games.SetCurSel(n);
    };
    if (!type.hasclassify) {
        games.SetDropList(nullptr);
        for (const stClassifyChild& child : type.children)
            add(child);
        return;
    }
    games.SetDropList(&drop);
    drop.ResetContent();
    for (const stClassifyGroup& group : type.groups) {
        // Ranges count on rows being appended in order. Groups of 3, 0 and 2 games give headings
        // over rows 0-2 and 3-4; the empty group gets none.
        const int nFirst = games.GetCount();
        for (const stClassifyChild& child : group.children)
            add(child);
        if (games.GetCount() > nFirst)
            drop.AddItem(appAnsiToWide(group.name, CP_OEMCP).c_str(), nFirst, games.GetCount() - 1);
    }
}
