#pragma once
// Gives a standard control that keeps its own system scroll bars (a tree
// view, a list view) skinned bars without changing the control: the
// container takes the control's place, id and border in its parent, holds
// the control inside a clipping child window that cuts its own bars off,
// lays two CSkinScrollBar over that strip, passes the skin bars' requests
// on to the control and keeps the skin bars in step with it: at every erase
// of the control and every 500 ms.
//
// The control is subclassed while wrapped: its GWLP_USERDATA holds the
// container and its window procedure is ScrollContainerHookProc. The
// container deletes itself when its window goes; destroying the control
// takes the container with it.
#include "FreeUI/SkinScrollBar.h"

// Posted to the container after the control computed its frame: wParam
// its WS_VSCROLL bit, lParam its WS_EX_LEFTSCROLLBAR bit.
#define WM_FREEUI_SKINSCROLL_LAYOUT (WM_USER + 100)

class CSkinScrollControlContainer : public CWnd {
public:
    enum { HORZ_BAR_ID = 100, VERT_BAR_ID = 101, CLIP_ID = 200, TIMER_RESYNC = 100 };

    // Made by CreateScrollContainer only: the object deletes itself when
    // its window goes.
    CSkinScrollControlContainer() = default;

    // A new container around pWnd, or null when it could not be made.
    static CSkinScrollControlContainer* CreateScrollContainer(CWnd* pWnd, HBITMAP hBmp);
    // The container holding the control, or null.
    static CSkinScrollControlContainer* FromControl(HWND hControl);
    // Puts the control back into the container's place and parent (its
    // border stays with the container's gone window) and destroys the
    // container. A control that is not wrapped is left alone.
    static BOOL RemoveScrollContainer(CWnd* pWnd);
    static LRESULT CALLBACK ScrollContainerHookProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    // Wraps the control; always TRUE.
    BOOL SkinWindow(CWnd* pWnd, HBITMAP hBmp);
    // The wrapped control, or null.
    HWND Control() const;

    int m_nBarWidth = 16;
    CSkinScrollBar m_horzBar;
    CSkinScrollBar m_vertBar;
    CWnd m_wndClip;
    HBITMAP m_hBmp = nullptr;
    // Set while the container itself drives the control.
    BOOL m_bForwarding = FALSE;
    // The corner square: 0 none, 1 bottom-left, 2 bottom-right.
    int m_nCorner = 0;
    WNDPROC m_pfnOldProc = nullptr;

protected:
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Forward(UINT nMsg, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // Copies the control's bar into the skin bar when they differ; true
    // when they did.
    bool SyncBar(CSkinScrollBar& bar, int nBar);
    void OnControlErase(HWND hControl);
    void OnControlFrame(HWND hControl, NCCALCSIZE_PARAMS* pParams);
    void Unhook(HWND hControl);
};
