#pragma once
// The drop-down of a combo box that holds a game list: a header row with
// the category names side by side like tabs, and below it the games of the
// chosen category in a grid of five columns. A click on a category
// switches the grid; a click on a game selects it in the combo and closes
// the list. The owner fills the combo with the games, then adds one
// category per range of them, and hands the list to the combo with
// CFreeComboBox::SetDropList.
#include "FreeUI/SkinDropDownList.h"

#include <vector>

struct stGameCategory {
    CString strName;
    CRect rcHeader{0, 0, 0, 0};
    // Indexes of the combo's items, both included.
    int nFirst = -1;
    int nLast = -1;
};

class CGameListDropDownWnd : public CSkinDropDownListBase {
    DECLARE_DYNAMIC(CGameListDropDownWnd)
public:
    enum {
        HEADER_X = 5, HEADER_Y = 2, HEADER_BOTTOM = 27, GRID_X = 12, GRID_Y = 28, CELL_WIDTH = 89, CELL_HEIGHT = 23,
        COLUMNS = 5, LIST_WIDTH = 443, FIRST_ROW_HEIGHT = 71
    };

    CGameListDropDownWnd();
    ~CGameListDropDownWnd() override;

    // Appends a category when the combo exists and 0 <= first <= last <
    // its item count; otherwise nothing happens.
    void AddItem(LPCWSTR lpszName, int nFirst, int nLast);
    void ResetContent();
    // Lays the current category's games out and places the list centred
    // under the combo, 71 pixels high for one row and 23 more for each
    // further row.
    void RecalcLayout() override;
    // The game of the current category under a client point, or -1.
    int HitTest(int x, int y) override;
    int HitTest(CPoint pt) { return HitTest(pt.x, pt.y); }

    const std::vector<stGameCategory>& GetCategories() const { return m_vecCategories; }
    int GetCurrentCategory() const { return m_nCurCategory; }
    int GetHoverGame() const { return m_nHoverGame; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    // The current category when it and its range are valid, else null.
    const stGameCategory* CurrentCategory() const;
    bool IsValidRange(int nFirst, int nLast) const;
    int CategoryAt(CPoint pt) const;
    void InvalidateGame(int nGame);
    void DrawHeader(CDC* pDC);
    void DrawGames(CDC* pDC);

    std::vector<stGameCategory> m_vecCategories;
    int m_nCurCategory = 0;
    int m_nHoverGame = -1;
    CFont m_fontUnderline;
    CFont m_fontBold;
    HCURSOR m_hHandCursor = nullptr;
    HCURSOR m_hNormalCursor = nullptr;
};
