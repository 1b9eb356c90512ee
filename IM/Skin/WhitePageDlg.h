#pragma once
// A page inside a window (the find window's pages, the flock settings
// window's pages): white as the colour scheme shows it under labels that
// take its colour (those without an id stand transparent), a press on the
// background dragging the window, and the colour scheme passed to the
// skinned controls the page names. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <vector>

class CWhitePageDlg : public CDialog, public CSchemeTaker {
public:
    explicit CWhitePageDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}

    // The page's white as the current scheme shows it.
    static COLORREF BackColour();

    // The change to the skinned controls the page names, once the page
    // has a window; the page is drawn again.
    void TakeScheme(const CColourChange& change) override;

protected:
    // The skinned controls that take the colour scheme.
    virtual std::vector<IColourTarget*> ColouredControls() { return {}; }

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brBack;
};
