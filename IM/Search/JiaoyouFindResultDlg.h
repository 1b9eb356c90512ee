#pragma once
// The users "交友查找" found: the request of the last search's mode (a
// university, a high school or a game) kept, its page counter taken from
// each reply and asked again plus one for a page that is short. A child of
// the find window; UI thread only.
#include "IM/Search/FoundUsersDlg.h"
#include "IM/Search/UserFindResults.h"

class CJiaoyouFindResultDlg : public CFoundUsersDlgOf<CJiaoyouFindResults> {
public:
    CJiaoyouFindResultDlg();

    // A new search: nothing found yet, page 1, the request as sent kept for
    // its mode.
    void StartSchool(CJiaoyouFindResults::EMode mode, const stJiaoyouFindSchoolUserCmd& sent);
    void StartGame(const stJiaoyouFindGameUserCmd& sent);
};
