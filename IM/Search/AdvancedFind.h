#pragma once
// The find window's second page, "缘分查找": users by province, city, age
// band, sex and presence.
#include "IM/Search/AdvancedFindDlg.h"
#include "IM/Search/AdvancedFindResultDlg.h"
#include "IM/Search/FindPage.h"

class CAdvancedFind : public CFindPageOf<CAdvancedFindDlg, CAdvancedFindResultDlg> {
public:
    CAdvancedFind();

protected:
    bool SendSearch() override { return m_condition.SendSearchCmd(); }
    void StartResults() override;
    void AddFromResults() override { m_result.OnAddFriend(); }
};
