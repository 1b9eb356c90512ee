#pragma once
// CCatchScreenDlg: the borderless window over the whole screen that shows
// the frozen screen through the capture's canvas, passes the mouse to the
// canvas's tool, draws the information box and the pixel tooltip while the
// area is marked, offers the capture's commands in its context menu and
// ends the capture on Esc (a hot key, so it works wherever the focus is).
#include "FreeUI/SkinMenu.h"
#include "Platform/Afx/Afx.h"

#include <string>

class CCatchScreen;

class CCatchScreenDlg : public CDialog {
public:
    enum { HOTKEY_ESCAPE = 9 };

    explicit CCatchScreenDlg(CCatchScreen* pEngine);
    ~CCatchScreenDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RegisterEscape();
    void UnregisterEscape();

    // The information box's rectangle for a box of the size at the
    // pointer in a client area: right and below the pointer, flipped left
    // and above at the right and bottom edges.
    static CRect PlaceInfoBox(const CPoint& pt, const CSize& box, const CRect& client);
    const std::wstring& GetTipText() const { return m_tipText; }
    CSkinMenu& Menu() { return m_menu; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnHotKey(UINT nID, UINT nModifiers, UINT nKey);
    afx_msg void OnMenuCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    bool InEditRect(const CPoint& point) const;
    void DrawInfoBox(CDC* pDC);
    // Where the box was and where it goes for the pointer now.
    void InvalidateInfoBox();
    void UpdateTip(const CPoint& point);

    CCatchScreen* m_pEngine;
    CToolTipCtrl m_tip;
    CSkinMenu m_menu;
    HCURSOR m_hCursor = nullptr;
    CRect m_rcInfo;
    CSize m_sizeInfo;
    std::wstring m_tipText;
};
