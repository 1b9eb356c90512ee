/*
 * Hands the request just sent by the condition dialog to the result dialog, then refreshes its
 * page buttons.
 */
#include "IM/Search/AdvancedFind.h"

#include "IM/Search/UserFindIds.h"

CAdvancedFind::CAdvancedFind()
    : CFindPageOf(IDD_ADVANCED_FIND, IDD_ADVANCED_FIND_RESULT, FIND_ADVANCED_CONDITION)
{
}

void CAdvancedFind::StartResults()
{
    m_result.Start(m_condition.GetSearchCmd());
    m_result.UpdatePageButtons();
}
