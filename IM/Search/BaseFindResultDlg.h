#pragma once
// The users the find by account found: an exact search pages by the
// server's page counter, "看谁在线" by its cursor; "全部" shows friends in
// their current presence and everybody else online, and "查看资料" on the
// own account opens the own settings. A child of the find window; UI
// thread only.
#include "IM/Search/BaseFindResults.h"
#include "IM/Search/FoundUsersDlg.h"

class CBaseFindResultDlg : public CFoundUsersDlg {
public:
    CBaseFindResultDlg();

    // A new search: nothing found yet, page 1, the request kept for the
    // further batches.
    void StartExact(const stSearchUserUserCmd& sent);
    void StartOnline();

    const CBaseFindResults& Results() const { return m_results; }

protected:
    CFoundUserPages& Pages() override { return m_results; }
    void ResetPages() override { m_results.Clear(); }
    void AppendReply(uint16_t wCursor, const std::vector<stSearchUserInfo>& entries) override;
    std::string MoveNextPage() override { return m_results.NextPage(); }
    uint16_t RowState(const stSearchUserInfo& user, bool bAll) const override;
    void SeeOwnInfo(uint32_t dwOwnID) override;

private:
    CBaseFindResults m_results;
};
