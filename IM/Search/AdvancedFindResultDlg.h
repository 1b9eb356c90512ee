#pragma once
// The users "缘分查找" found: pages asked with the counter of the last
// reply plus one, heads by each entry's online flag, also under "全部".
// A child of the find window; UI thread only.
#include "IM/Search/FoundUsersDlg.h"
#include "IM/Search/UserFindResults.h"

class CAdvancedFindResultDlg : public CFoundUsersDlgOf<CConditionFindResults> {
public:
    CAdvancedFindResultDlg();

    // A new search: nothing found yet, page 1, the request as sent kept for
    // the further batches.
    void Start(const stAdvancedSearchUserCmd& sent);
};
