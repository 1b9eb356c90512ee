#pragma once
// The colour scheme pop-up of the buddy-list window: a tab strip with the
// shading page ("底纹") and the colour-mixing page ("调色"). It hides when
// it loses activation, unless the cursor is over the buddy-list window: a
// click on the palette button then hides it through the button's own
// click, and a click elsewhere on that window hides it at the next tick of
// timer 1. Hiding finishes any recolouring still being spread.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeTab.h"
#include "IM/Colorize/ColorizeDlg.h"
#include "IM/Colorize/ShaderDlg.h"
#include "Platform/Afx/Afx.h"

// What the palette asks of the buddy-list window it belongs to.
class IPaletteHost {
public:
    // Null while the window does not exist.
    virtual HWND GetPaletteHostHwnd() = 0;
    // Whether a screen point lies on the window's palette button.
    virtual bool HitTestPaletteButton(POINT ptScreen) = 0;

protected:
    ~IPaletteHost() = default;
};

class CPaletteDlg : public CDialog, public CSchemeTaker {
    DECLARE_DYNAMIC(CPaletteDlg)
public:
    enum { TIMER_HIDE = 1, TIMER_HIDE_MS = 100, PALETTE_WIDTH = 143, PALETTE_HEIGHT = 178, TAB_HEIGHT = 27 };

    explicit CPaletteDlg(IPaletteHost* pHost);
    ~CPaletteDlg() override;

    // The palette button's click: hides a visible palette; otherwise
    // creates the window on first use, puts it beside the host's right
    // edge (kept on the screen), shows it and makes the shading page
    // active.
    void TogglePalette();

    BOOL OnInitDialog() override;
    // The scheme goes to the tab strip; the palette repaints.
    void TakeScheme(const CColourChange& change) override;

    CFreeTab m_tab;
    CColorizeDlg m_colorizeDlg;
    CShaderDlg m_shaderDlg;
    int m_nHideTimerRunning = 0;
    int m_nHidePending = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

private:
    void LoadTabSkin();
    void Repaint();
    HWND HostHwnd() const;
    void HideAndFinish();

    IPaletteHost* m_pHost;
};
