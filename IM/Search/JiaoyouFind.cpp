/*
 * Ties the two dialogs into one page: after a search, the results get a copy of the request that
 * matches the mode just sent.
 */
#include "IM/Search/JiaoyouFind.h"

#include "IM/Search/UserFindIds.h"

CJiaoyouFind::CJiaoyouFind()
    : CFindPageOf(IDD_JIAOYOU_FIND, IDD_JIAOYOU_FIND_RESULT, FIND_JIAOYOU_CONDITION)
{
}

void CJiaoyouFind::StartResults()
{
    if (m_condition.GetSentMode() == CJiaoyouFindResults::MODE_GAME)
        m_result.StartGame(m_condition.GetGameCmd());
    else
        m_result.StartSchool(m_condition.GetSentMode(), m_condition.GetSchoolCmd());
    m_result.UpdatePageButtons();
}
