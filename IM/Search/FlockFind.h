#pragma once
// The find window's flock page, "群查找": flocks by number or by category,
// and joining one.
#include "IM/Search/FindFlockDlg.h"
#include "IM/Search/FindFlockResult.h"
#include "IM/Search/FindPage.h"

class CFlockFind : public CFindPage {
public:
    CFlockFind();

    void SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    void SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    void SetBright(int nBright, int nContrast) override;

    CFindFlockDlg m_condition;
    CFindFlockResult m_result;

protected:
    bool SendSearch() override;
    void StartResults() override;
    void AddFromResults() override { m_result.OnJoinFlock(); }
};
