/*
 * Sends the search by number or by category as the condition page is set, and starts the result
 * pages in that same mode.
 */
#include "IM/Search/FlockFind.h"

#include "IM/Search/FlockFindIds.h"

CFlockFind::CFlockFind() : CFindPageOf(IDD_FIND_FLOCK, IDD_FIND_FLOCK_RESULT, FIND_FLOCK_CONDITION)
{
}

bool CFlockFind::SendSearch()
{
    return m_condition.IsExactSearch() ? m_condition.SearchByNumber() : m_condition.SearchByType();
}

void CFlockFind::StartResults()
{
    if (m_condition.IsExactSearch())
        m_result.StartByNumber();
    else
        m_result.StartByType(m_condition.GetTypeCmd());
    m_result.UpdatePageButtons();
}
