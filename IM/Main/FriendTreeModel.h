#pragma once
// The friend tree's look-ups in the relation manager's model, shared by
// its two source files.
#include "IM/Helpers/ImContext.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace friendtree {
using im_context::Model;

inline CIMUser* ModelUser(uint32_t dwUserID)
{
    CRelationManager* pRelation = Model();
    return pRelation ? pRelation->GetUser(dwUserID) : nullptr;
}

inline bool IsShownOffline(uint16_t wState)
{
    return wState == IMSTATE_OFFLINE || wState == IMSTATE_INVISIBLE;
}

// The custom groups in their order.
inline std::vector<const CFriendGroup*> CustomGroupsByOrder()
{
    std::vector<const CFriendGroup*> groups;
    if (CRelationManager* pRelation = Model()) {
        for (const auto& g : pRelation->GetFriendGroups()) {
            if (g.first >= RELATIONGROUPID_CUSTOM_FIRST)
                groups.push_back(&g.second);
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CFriendGroup* a, const CFriendGroup* b) { return a->m_order < b->m_order; });
    return groups;
}
} // namespace friendtree
