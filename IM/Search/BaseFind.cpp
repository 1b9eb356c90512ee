#include "IM/Search/BaseFind.h"

#include "IM/Search/FindIds.h"

CBaseFind::CBaseFind() : CFindPage(m_condition, IDD_BASE_FIND, m_result, IDD_BASE_FIND_RESULT, FIND_BASE_CONDITION)
{
}

void CBaseFind::StartResults()
{
    if (m_condition.IsExactSearch())
        m_result.StartExact(m_condition.GetSearchCmd());
    else
        m_result.StartOnline();
    m_result.UpdatePageButtons();
}

void CBaseFind::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    m_result.SetShiftRGB(nShiftR, nShiftG, nShiftB);
    m_condition.SetShiftRGB(nShiftR, nShiftG, nShiftB);
}

void CBaseFind::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    m_result.SetColorize(byHue, bySaturation, fAmount);
    m_condition.SetColorize(byHue, bySaturation, fAmount);
}

void CBaseFind::SetBright(int nBright, int nContrast)
{
    m_result.SetBright(nBright, nContrast);
    m_condition.SetBright(nBright, nContrast);
}
