#pragma once
// The find window's third page, "交友查找": people to befriend by the game
// they play or the school they went to.
#include "IM/Search/FindPage.h"
#include "IM/Search/JiaoyouFindDlg.h"
#include "IM/Search/JiaoyouFindResultDlg.h"

class CJiaoyouFind : public CFindPageOf<CJiaoyouFindDlg, CJiaoyouFindResultDlg> {
public:
    CJiaoyouFind();

protected:
    bool SendSearch() override { return m_condition.SendSearchCmd(); }
    void StartResults() override;
    void AddFromResults() override { m_result.OnAddFriend(); }
};
