#pragma once
// The users "交友查找" found: the request of the last search's mode (a
// university, a high school or a game) kept, its page counter taken from
// each reply and asked again plus one for a page that is short. A child of
// the find window; UI thread only.
#include "IM/Search/FoundUsersDlg.h"
#include "IM/Search/UserFindResults.h"

class CJiaoyouFindResultDlg : public CFoundUsersDlg {
public:
    CJiaoyouFindResultDlg();

    // A new search: nothing found yet, page 1, the request as sent kept for
    // its mode.
    void StartSchool(CJiaoyouFindResults::EMode mode, const stJiaoyouFindSchoolUserCmd& sent);
    void StartGame(const stJiaoyouFindGameUserCmd& sent);

    const CJiaoyouFindResults& Results() const { return m_results; }

protected:
    CFoundUserPages& Pages() override { return m_results; }
    void ResetPages() override { m_results.Reset(); }
    void AppendReply(uint16_t wPage, const std::vector<stSearchUserInfo>& entries) override
    {
        m_results.Append(wPage, entries);
    }
    std::string MoveNextPage() override { return m_results.NextPage(); }

private:
    CJiaoyouFindResults m_results;
};
