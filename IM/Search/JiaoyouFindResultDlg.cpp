/*
 * Passes a new search's request to the results first, then clears the rows and sets the label from
 * the page number held there.
 */
#include "IM/Search/JiaoyouFindResultDlg.h"

#include "IM/Search/UserFindIds.h"

CJiaoyouFindResultDlg::CJiaoyouFindResultDlg() : CFoundUsersDlgOf(IDD_JIAOYOU_FIND_RESULT)
{
}

void CJiaoyouFindResultDlg::StartSchool(CJiaoyouFindResults::EMode mode, const stJiaoyouFindSchoolUserCmd& sent)
{
    m_results.StartSchool(mode, sent);
    ClearResult();
}

void CJiaoyouFindResultDlg::StartGame(const stJiaoyouFindGameUserCmd& sent)
{
    m_results.StartGame(sent);
    ClearResult();
}
