#pragma once
// A dialog the user docks at the top, left or right edge of the screen by
// dragging it there. Docked, it slides into the edge until 2 pixels remain
// when the cursor leaves it or it loses activation, and slides out when the
// cursor touches that edge within its span. A derived window decides
// through three hooks when hiding and showing are allowed and what a
// finished slide does.
//
// The timers run through FreeUIInput, and the cursor and the left button
// are read there, so a test drives the slides on a clock of its own.
#include "Platform/Afx/Afx.h"

class CDockWnd : public CDialog {
    DECLARE_DYNAMIC(CDockWnd)
public:
    enum {
        TIMER_SLIDE_OUT = 1,
        TIMER_SLIDE_IN = 2,
        // Out: waits for the cursor to leave with the left button up.
        TIMER_WATCH_LEAVE = 3,
        // Hidden: waits for the cursor at the dock edge.
        TIMER_WATCH_EDGE = 4,
    };
    enum { DOCK_NONE = 0, DOCK_TOP = 1, DOCK_LEFT = 2, DOCK_RIGHT = 3 };

    // Dialog template 133, no parent.
    CDockWnd();
    ~CDockWnd() override;

    // Brings a docked window out on request (tray click, hot key); it
    // hides again only after the cursor has been over it and left.
    void ShowFromEdge();
    // For the owner when one of the window's pop-ups closes: watches the
    // cursor again if ShowFromEdge had stopped that.
    void ResumeDockTimer();
    // Disabling brings a docked window fully back on screen, undocked.
    void EnableDock(BOOL bEnable);

    // May a docked window slide into its edge now? TRUE here.
    virtual BOOL CanAutoHide();
    // May a hidden window slide out now? TRUE here.
    virtual BOOL CanAutoShow();
    // A slide ended: (0, FALSE) out, (0, TRUE) in. Nothing here.
    virtual void OnDockSlideEnd(int nValue, BOOL bHidden);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    // The position a running slide moves towards.
    int m_nTargetX = 0;
    int m_nTargetY = 0;
    // The window's place and size during a slide.
    int m_nSlideX = 0;
    int m_nSlideY = 0;
    int m_nSlideCX = 0;
    int m_nSlideCY = 0;
    // The desktop window's client rectangle, renewed on display changes.
    CRect m_rcDesktop;
    // The window rectangle at the last press while not docked.
    CRect m_rcNormal;
    int m_nDockSide = DOCK_NONE;
    BOOL m_bDockEnabled = TRUE;
    // Fully out; FALSE while hidden at the edge.
    BOOL m_bShown = TRUE;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMoving(UINT nSide, LPRECT pRect);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CRect WindowRect() const;
    bool CursorInWindow() const;
    void StartTimer(UINT_PTR nIDEvent);
    void StopTimer(UINT_PTR nIDEvent);
    void MoveToSlide();
    void StartHide();
    void StartShow(bool bForced);
    // The coordinate a slide moves by the dock side, its target and its
    // step; false when not docked.
    bool SlideAxis(bool bOut, int** ppPos, int* pTarget, int* pStep);
    // One tick of a slide out or in; a slide that has arrived ends.
    void Slide(bool bOut);
    void OnWatchLeave();
    void OnWatchEdge();
};
