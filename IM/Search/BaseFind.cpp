/*
 * Starts the result dialog in the mode of the search just sent, exact or online, then refreshes
 * its page buttons.
 */
#include "IM/Search/BaseFind.h"

#include "IM/Search/FindIds.h"

CBaseFind::CBaseFind() : CFindPageOf(IDD_BASE_FIND, IDD_BASE_FIND_RESULT, FIND_BASE_CONDITION)
{
}

void CBaseFind::StartResults()
{
    if (m_condition.IsExactSearch())
        m_result.StartExact(m_condition.GetSearchCmd());
    else
        m_result.StartOnline();
    m_result.UpdatePageButtons();
}
