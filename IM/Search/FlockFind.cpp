#include "IM/Search/FlockFind.h"

#include "IM/Search/FlockFindIds.h"

CFlockFind::CFlockFind() : CFindPage(m_condition, IDD_FIND_FLOCK, m_result, IDD_FIND_FLOCK_RESULT, FIND_FLOCK_CONDITION)
{
}

bool CFlockFind::SendSearch()
{
    return m_condition.IsExactSearch() ? m_condition.SearchByNumber() : m_condition.SearchByType();
}

void CFlockFind::StartResults()
{
    if (m_condition.IsExactSearch())
        m_result.StartByNumber();
    else
        m_result.StartByType(m_condition.GetTypeCmd());
    m_result.UpdatePageButtons();
}

void CFlockFind::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    m_result.SetShiftRGB(nShiftR, nShiftG, nShiftB);
    m_condition.SetShiftRGB(nShiftR, nShiftG, nShiftB);
}

void CFlockFind::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    m_result.SetColorize(byHue, bySaturation, fAmount);
    m_condition.SetColorize(byHue, bySaturation, fAmount);
}

void CFlockFind::SetBright(int nBright, int nContrast)
{
    m_result.SetBright(nBright, nContrast);
    m_condition.SetBright(nBright, nContrast);
}
