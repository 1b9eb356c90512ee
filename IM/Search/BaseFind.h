#pragma once
// The find window's first page, "基本查找": users by account or nickname,
// or who is online.
#include "IM/Search/BaseFindDlg.h"
#include "IM/Search/BaseFindResultDlg.h"
#include "IM/Search/FindPage.h"

class CBaseFind : public CFindPage {
public:
    CBaseFind();

    void SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    void SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    void SetBright(int nBright, int nContrast) override;

    CBaseFindDlg m_condition;
    CBaseFindResultDlg m_result;

protected:
    bool SendSearch() override { return m_condition.SendSearchCmd(); }
    void StartResults() override;
    void AddFromResults() override { m_result.OnAddFriend(); }
};
