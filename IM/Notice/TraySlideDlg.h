#pragma once
// The base of the notices that slide up (or in from the right) at the tray
// corner: the online notice, the announcement and the web notice. Each
// tick of the slide timer moves the window 2 pixels toward its target; at
// the target the window is enabled and the close timer starts when the
// notice closes by itself. The close timer destroys the window; the
// derived notice deletes itself when its window is gone.
#include "IM/Notice/TrayCorner.h"
#include "IM/Skin/SkinDialog.h"

class CTraySlideDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CTraySlideDlg)
public:
    enum { TIMER_CLOSE = 1, TIMER_SLIDE = 2 };
    static constexpr UINT kSlidePeriodMs = 18;

    // bHoverHolds: the pointer resting on the notice stops its close timer
    // and leaving restarts it; otherwise every move over it restarts it.
    CTraySlideDlg(UINT nIDTemplate, bool bHoverHolds);
    ~CTraySlideDlg() override;

    // The target and start of a notice of cx x cy at the tray corner; the
    // window goes to the start at cxWindow x cyWindow.
    void PlaceAtTrayCorner(int cx, int cy, int cxWindow, int cyWindow);
    // (Re)starts the slide from where the window stands now.
    void StartSlide();
    const CTraySlide& GetSlide() const { return m_slide; }

    bool m_bCloseTimer = false;
    bool m_bSlideTimer = false;

protected:
    // The close delay; 0 keeps the notice until the user closes it.
    virtual UINT GetCloseDelayMs() const = 0;
    void RestartCloseTimer();
    void StopCloseTimer();

    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void StepSlide();

    CTraySlide m_slide;
    int m_cxWindow = 0;
    int m_cyWindow = 0;
    bool m_bHoverHolds;
};
