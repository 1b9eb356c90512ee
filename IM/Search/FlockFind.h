#pragma once
// The find window's flock page, "群查找": flocks by number or by category,
// and joining one.
#include "IM/Search/FindFlockDlg.h"
#include "IM/Search/FindFlockResult.h"
#include "IM/Search/FindPage.h"

class CFlockFind : public CFindPageOf<CFindFlockDlg, CFindFlockResult> {
public:
    CFlockFind();

protected:
    bool SendSearch() override;
    void StartResults() override;
    void AddFromResults() override { m_result.OnJoinFlock(); }
};
