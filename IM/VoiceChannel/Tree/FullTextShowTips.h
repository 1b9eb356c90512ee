#pragma once
// The borderless tip the member tree lays over a channel item whose name is
// cut off, showing the whole text on one line. It is layered and
// transparent to the mouse, so it never takes the focus and clicks reach
// the tree below; its right corners are cut. UI thread only.
#include "Platform/Afx/Afx.h"

#include <string>

class CFullTextShowTips : public CWnd {
public:
    static const wchar_t kClassName[];

    CFullTextShowTips();
    ~CFullTextShowTips() override;

    // A popup owned by pParent at the rectangle (screen); false when it
    // cannot be made.
    bool Create(CWnd* pParent, const RECT& rect);

    CWnd* m_pParent = nullptr;
    std::wstring m_strText;
    COLORREF m_crBack = RGB(255, 255, 255);
    COLORREF m_crText = 0;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC& dc, const CRect& rc);
};
