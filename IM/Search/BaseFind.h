#pragma once
// The find window's first page, "基本查找": users by account or nickname,
// or who is online.
#include "IM/Search/BaseFindDlg.h"
#include "IM/Search/BaseFindResultDlg.h"
#include "IM/Search/FindPage.h"

class CBaseFind : public CFindPageOf<CBaseFindDlg, CBaseFindResultDlg> {
public:
    CBaseFind();

protected:
    bool SendSearch() override { return m_condition.SendSearchCmd(); }
    void StartResults() override;
    void AddFromResults() override { m_result.OnAddFriend(); }
};
