/*
 * Switches a find page between its condition dialog and its result dialog. OnSearch goes on only
 * after SendSearch reports a request sent, and OnReturn takes the page back without clearing the
 * results. The current dialog and the state byte change together, so the owner can choose its
 * buttons from GetFindType. ShowWindow fails its check until Create has set the current dialog.
 */
#include "IM/Search/FindPage.h"

#include "WySystem/Log.h"

namespace {
// Shown in the window, whether or not the window itself is on the screen.
bool IsShown(CWnd& dlg)
{
    return dlg.GetSafeHwnd() && (dlg.GetStyle() & WS_VISIBLE);
}
} // namespace

// CFindPageOf passes in its own members before they are constructed, so only the references may be
// stored here; no dialog may be used yet.
CFindPage::CFindPage(CDialog& condition, UINT nConditionID, CDialog& result, UINT nResultID, uint8_t byConditionState)
    : m_condition(condition), m_result(result), m_nConditionID(nConditionID), m_nResultID(nResultID),
      m_byConditionState(byConditionState), m_byState(byConditionState)
{
}

void CFindPage::Create(CWnd* pParent)
{
    m_condition.Create(m_nConditionID, pParent);
    m_result.Create(m_nResultID, pParent);
    m_pCurDlg = &m_condition;
}

void CFindPage::MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint)
{
    for (CDialog* pDlg : {&m_condition, &m_result})
        if (pDlg->GetSafeHwnd())
            pDlg->MoveWindow(x, y, cx, cy, bRepaint);
}

void CFindPage::ShowWindow(bool bShow)
{
    if (!WY_CHECK(m_pCurDlg, "m_pCurDlg"))
        return;
    m_pCurDlg->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CFindPage::OnAdd()
{
    if (!WY_CHECK(IsShown(m_result), "0"))
        return;
    AddFromResults();
}

void CFindPage::OnReturn()
{
    if (m_result.GetSafeHwnd())
        m_result.ShowWindow(SW_HIDE);
    if (m_condition.GetSafeHwnd())
        m_condition.ShowWindow(SW_SHOW);
    m_pCurDlg = &m_condition;
    m_byState = m_byConditionState;
}

void CFindPage::OnSearch()
{
    if (!WY_CHECK(IsShown(m_condition), "0"))
        return;
    if (!SendSearch())
        return;
    StartResults();
    m_result.ShowWindow(SW_SHOW);
    m_condition.ShowWindow(SW_HIDE);
    m_pCurDlg = &m_result;
    // The page's result state has to be the number right after its condition state.
    m_byState = static_cast<uint8_t>(m_byConditionState + 1);
}

void CFindPage::SetFocus()
{
    if (m_pCurDlg && m_pCurDlg->GetSafeHwnd())
        m_pCurDlg->SetFocus();
}
