#pragma once
// What the pages of the flock settings window share: the flock they show,
// the modified mark every change of a control sets (WM_USER+1000), the
// page painted white as the colour scheme shows it with its separator
// lines, labels in the shared interface font, a press on the background
// dragging the settings window, and the colour scheme passed on to the
// page's skinned controls. A child of the settings window; UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CFlock;

class CFlockSetPageDlg : public CDialog {
public:
    explicit CFlockSetPageDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}

    // The page's white as the current scheme shows it.
    static COLORREF BackColour();

    // The scheme for the skinned controls once the page has its window;
    // the page is drawn again.
    void SetShiftRGB(int nShiftR, int nShiftG, int nShiftB);
    void SetColorize(BYTE byHue, BYTE bySaturation, float fAmount);
    void SetBright(int nBright, int nContrast);

    uint32_t m_dwFlockID = 0;
    // Set by every change a control reports; the settings window reads it.
    bool m_bModified = false;

protected:
    // A control's place on the page, in pixels.
    struct stPlace {
        UINT nID;
        int x, y, cx, cy;
    };

    void OnOK() override {}
    void OnCancel() override {}

    // The skinned controls that take the colour scheme.
    virtual std::vector<CFreeColorizeCopies*> ColouredControls() { return {}; }
    // Moves each control to its place; the labels take the shared font.
    void PlaceControls(std::initializer_list<stPlace> places, std::initializer_list<UINT> labels);
    // The white page with one-pixel separator rectangles in the scheme's
    // colour of RGB(200, 233, 242).
    void PaintPage(CDC& dc, std::initializer_list<CRect> lines);

    // The flock of the page and the own user's place in it.
    CFlock* Flock() const;
    static uint32_t OwnID();
    // The creator or an administrator of the page's flock.
    bool IsManager() const;

    afx_msg LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brBack;
};
