#pragma once
// What the condition and result dialogs of the find pages share: a white
// page (recoloured by the scheme) under labels that take its colour, a press
// anywhere dragging the find window, Enter doing nothing and Escape closing
// the whole find window once the key's message is done.
#include "Platform/Afx/Afx.h"

class CFindPageDlg : public CDialog {
public:
    explicit CFindPageDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}

    // The page's white as the current scheme shows it.
    static COLORREF BackColour();

protected:
    void OnOK() override {}
    void OnCancel() override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brBack;
};
