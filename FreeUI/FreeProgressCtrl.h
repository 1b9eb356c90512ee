#pragma once
// The skinned progress bar of the record export and import dialogs: an
// empty-bar bitmap stretched over the control, the full-bar bitmap shown
// 1:1 up to the position, and the percentage written over both.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

class CFreeProgressCtrl : public CProgressCtrl, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CFreeProgressCtrl)
public:
    CFreeProgressCtrl() = default;
    ~CFreeProgressCtrl() override = default;

    void SetRange(int nLower, int nUpper)
    {
        m_nLower = nLower;
        m_nUpper = nUpper;
        m_nRange = nUpper > nLower ? nUpper - nLower : nLower - nUpper;
        if (m_nRange == 0)
            m_nRange = 1;
        SendMessage(PBM_SETRANGE32, nLower, nUpper);
    }
    void SetPos(int nPos)
    {
        int nLow = LowEnd(), nHigh = HighEnd();
        m_nPos = nPos < nLow ? nLow : (nPos > nHigh ? nHigh : nPos);
        SendMessage(PBM_SETPOS, m_nPos);
    }
    // Bitmaps 473 (empty bar) and 474 (full bar) of the module; the bar's
    // thickness follows the empty-bar bitmap.
    void LoadSkin(HINSTANCE hModule);
    // Truncated; 0 to 100 whichever way the range runs.
    int Percent() const;
    // The filled part of a bar over rc at that percentage.
    CRect FillRect(const CRect& rc, int nPercent) const;
    void DrawBar(CDC* pDC);

    BOOL m_bShowText = TRUE;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nRange = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    BOOL m_bSkin = TRUE;
    COLORREF m_clrText = 0x000000;
    CBitmap m_bmpBkColorized;
    CBitmap m_bmpFillColorized;
    CBitmap m_bmpBk;
    CBitmap m_bmpFill;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    int LowEnd() const { return m_nLower < m_nUpper ? m_nLower : m_nUpper; }
    int HighEnd() const { return m_nLower < m_nUpper ? m_nUpper : m_nLower; }
};
