#pragma once
// CCatchToolWnd: what the capture's three small tool windows share, each a
// frameless child dialog of the overlay: the engine they serve (null once
// it is gone, when they ignore input), the capture cursor over their
// client area and the light panel the colour bar and the font-size picker
// stand on.
#include "Platform/Afx/Afx.h"

class CCatchScreen;

// The capture's cursor (resource 303 of the program), and its end: a
// cursor that cannot be destroyed is reported naming the window's source.
HCURSOR LoadCatchCursor();
void DestroyCatchCursor(HCURSOR hCursor, const char* pszFunction, const char* pszSource);

class CCatchToolWnd : public CDialog {
public:
    // The two colours of the panel behind the colour bar and the picker.
    static const COLORREF kPanelColor = RGB(201, 232, 245);
    static const COLORREF kPanelEdge = RGB(146, 200, 226);

    CCatchToolWnd(UINT nIDTemplate, CCatchScreen* pEngine, const char* pszSource);
    ~CCatchToolWnd() override;

    BOOL OnInitDialog() override;
    CCatchScreen* Engine() const { return m_pEngine; }
    // The window's client size, the one the engine places it by.
    CSize ClientSize() const;

    static void DrawPanel(CDC* pDC, const CRect& rc);

protected:
    // Enter and Esc would end a dialog; the capture ends only by its own
    // commands.
    void OnOK() override {}
    void OnCancel() override {}
    void SetClientSize(int cx, int cy);

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CCatchScreen* m_pEngine;

private:
    const char* m_pszSource;
    HCURSOR m_hCursor = nullptr;
};
