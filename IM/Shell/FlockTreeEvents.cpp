/*
 * Offers each event to the chat handler first, and one it takes goes no further. The rest go to
 * the flock search and then, when the contact panel has its window, an added or dismissed flock
 * changes the groups page and the tab's counter. Every path returns true.
 */
#include "IM/Shell/FlockTreeEvents.h"

#include "IM/Main/IMFriendDlg.h"
#include "IM/Shell/FlockChatEvents.h"

#include "IM/Search/FlockFindEvents.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"

#include <cstring>
#include <string>

namespace {
const size_t kFlockNameBytes = 33;

void CountGroups(CIMFriendDlg& panel)
{
    if (CRelationManager* pRelation = CRelationManager::GetSingleton())
        panel.SetGroupTabCount(static_cast<unsigned>(pRelation->GetFlocks().size()),
                               static_cast<unsigned>(pRelation->GetDiscussGroups().size()));
}
} // namespace

bool CFlockTreeEvents::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    if (OnFlockChatEvent(nSubId, wParam, lParam))
        return true;

    DeliverFlockFindEvent(nSubId, wParam);
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    // The search has had the event by now, so it gets events even while the panel has no window.
    if (!pPanel || !pPanel->GetSafeHwnd())
        return true;
    const uint32_t dwFlockID = static_cast<uint32_t>(wParam);
    if (nSubId == FLOCKEVT_FLOCK_ADDED) {
        // The name field need not end inside its 33 bytes.
        const char* pszField = reinterpret_cast<const char*>(lParam);
        const std::string name = pszField ? std::string(pszField, strnlen(pszField, kFlockNameBytes)) : std::string();
        // A missing field is passed on as null, which keeps it apart from an empty name.
        pPanel->m_flockPage.FlockAdded(dwFlockID, pszField ? name.c_str() : nullptr);
        CountGroups(*pPanel);
    } else if (nSubId == FLOCKEVT_DISMISSED) {
        pPanel->m_flockPage.FlockRemoved(dwFlockID);
        pPanel->FlockFlashNode_Remove(dwFlockID);
        CountGroups(*pPanel);
    }
    return true;
}
