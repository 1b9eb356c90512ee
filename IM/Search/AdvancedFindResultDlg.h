#pragma once
// The users "缘分查找" found: pages asked with the counter of the last
// reply plus one, heads by each entry's online flag, also under "全部".
// A child of the find window; UI thread only.
#include "IM/Search/FoundUsersDlg.h"
#include "IM/Search/UserFindResults.h"

class CAdvancedFindResultDlg : public CFoundUsersDlg {
public:
    CAdvancedFindResultDlg();

    // A new search: nothing found yet, page 1, the request as sent kept for
    // the further batches.
    void Start(const stAdvancedSearchUserCmd& sent);

    const CConditionFindResults& Results() const { return m_results; }

protected:
    CFoundUserPages& Pages() override { return m_results; }
    void ResetPages() override { m_results.Reset(); }
    void AppendReply(uint16_t wPage, const std::vector<stSearchUserInfo>& entries) override
    {
        m_results.Append(wPage, entries);
    }
    std::string MoveNextPage() override { return m_results.NextPage(); }

private:
    CConditionFindResults m_results;
};
