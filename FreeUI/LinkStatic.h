#pragma once
// A one-line label in which character ranges are links; a click on one
// posts WM_FREEUI_LINKCLICKED with the item's id to the parent. It needs
// SS_NOTIFY to see the mouse.
#include "Platform/Afx/Afx.h"

#include <vector>

class CLinkStatic : public CStatic {
    DECLARE_DYNAMIC(CLinkStatic)
public:
    struct stLinkItem {
        int nID;
        RECT rect;
        int nStart;
        int nLength;
    };

    CLinkStatic();
    ~CLinkStatic() override;

    // Drops every link item, then sets the text.
    void SetLinkText(LPCWSTR lpszText);
    // Marks [nStart, nStart + nLength) of the current text as link nID.
    // Items go in text order, without overlap.
    void SetLinkItem(int nStart, int nID, int nLength);
    void SetBackBitmap(HBITMAP hBitmap);

    COLORREF m_crText = 0;
    COLORREF m_crLink = 0xFF0000;
    COLORREF m_crBack = 0xFFFFFF;
    CFont* m_pNormalFont = nullptr;
    CFont m_fontLink;
    bool m_bHovering = false;
    CBitmap m_bmpBack;
    std::vector<stLinkItem> m_vecItems;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The first item whose rectangle holds the point, or null.
    const stLinkItem* ItemAt(POINT pt) const;

    static HCURSOR s_hHandCursor;
};
