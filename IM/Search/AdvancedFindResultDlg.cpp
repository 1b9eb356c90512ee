/*
 * Restarts the result pages from the request as sent, then clears what the previous search left in
 * the dialog.
 */
#include "IM/Search/AdvancedFindResultDlg.h"

#include "IM/Search/UserFindIds.h"

CAdvancedFindResultDlg::CAdvancedFindResultDlg() : CFoundUsersDlgOf(IDD_ADVANCED_FIND_RESULT)
{
}

void CAdvancedFindResultDlg::Start(const stAdvancedSearchUserCmd& sent)
{
    m_results.Start(sent);
    ClearResult();
}
