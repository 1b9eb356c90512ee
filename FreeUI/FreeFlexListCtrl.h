#pragma once
// The library's multi-column list: rows of cells (FreeFlexItem.h) under an
// optional header, drawn double-buffered on the scroll window base. Owners
// create it as a child window (Create with no class name, WS_CHILD |
// WS_VISIBLE and a control id), set the public members and the image list,
// insert all columns, then the rows.
//
// Geometry: the row area is the view rectangle less the header's height at
// its top. Row i lies at content y i x pitch (pitch = m_nRowHeight +
// m_nRowGap); the cell of column j spans from 2 + the widths of the columns
// before it to that + its width + m_nCellPad, so neighbours overlap by the
// pad. Content point (x, y) shows at client (x - m_nHOffset, y - m_nVOffset
// + header height).
//
// The parent hears of user actions by WM_NOTIFY with an NMLISTVIEW record
// (iItem row, iSubItem column, ptAction the client point): NM_RCLICK and
// NM_DBLCLK (wParam 0, lParam the hit kind, -1/-1 without a row) for presses
// in the row area, FREEUI_LVN_CHECKCHANGED for a check box toggled by a
// click and LVN_COLUMNCLICK (iItem -1) for a release over a header column,
// both with the control id in wParam.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeFlexItem.h"
#include "FreeUI/FreeListHeaderCtrl.h"
#include "FreeUI/FreeScrollWnd.h"

#include <memory>
#include <vector>

// A row, owned by the list.
struct stFLEXROW {
    // One cell per column, in column order.
    std::vector<std::unique_ptr<CFreeFlexBaseItem>> vecCells;
    // The owner's data word; wide enough for a pointer.
    INT_PTR nData = -1;
    bool bSelected = false;
    // Content y of the row's top, set by the layout.
    int nTop = 0;
};

// A hit test: the client point in, what lies there out.
struct stFLEXHITTEST {
    POINT pt;
    int nHitKind;
    int nRow;
    int nColumn;
};

// Orders two cells of the sort column (or two rows, see SortItems):
// negative, zero or positive.
typedef int (*PFNFLEXCOMPARE)(void* pFirst, void* pSecond, void* pData);

class CFreeFlexListCtrl : public CFreeScrollWnd, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CFreeFlexListCtrl)
public:
    // A place in the selection: the row it holds.
    typedef stFLEXROW* POSITION;
    enum { TIMER_CELL_TIP = 501, CELL_TIP_DELAY = 1000 };
    // Bar values stay within what scroll messages carry.
    enum { MAX_SCROLL_UNITS = 30000 };

    CFreeFlexListCtrl();
    ~CFreeFlexListCtrl() override;

    // Kinds 1-6 (CFreeFlexBaseItem::KIND_*), null for another value.
    CFreeFlexBaseItem* CreateItem(UINT nType);

    // The new column's index, or -1 for a null description or a negative
    // position; a position past the end appends.
    int InsertColumn(const stCOLUMN* pColumn);
    BOOL DeleteAllColumns();
    void SetColumnWidth(int nCol, int nWidth);
    // Builds a row with pItem in column nCol and a new cell of each
    // column's kind elsewhere, before row nRow (appended for -1 or a row
    // past the end). The list takes pItem over, also when it refuses the
    // row (-1, for a column out of range). Answers the row count - 1.
    int InsertItem(CFreeFlexBaseItem* pItem, int nRow, int nCol);
    BOOL DeleteItem(int nRow);
    // Also scrolls back to the top; the next insertion lays out.
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_vecRows.size()); }
    void RecalcLayout();
    // SB_HORZ forbids the horizontal bar, SB_BOTH both.
    void ResetScrollBars(int nBar);
    // Stops following the colour scheme, the header too.
    void UpdateColors();

    // Cell operations: out-of-range rows and columns and missing cells give
    // FALSE, -1 or an empty text and change nothing.
    virtual BOOL SetItemImage(int nRow, int nCol, int nImage, int nSub);
    int GetItemImage(int nRow, int nCol, int nSub) const;
    // Gives the cell m_clrCellText first.
    virtual BOOL SetItemText(int nRow, int nCol, LPCTSTR pszText, int nSub);
    virtual CString GetItemText(int nRow, int nCol);
    // The cell's tip text.
    virtual BOOL SetItemString(int nRow, int nCol, LPCTSTR pszTip);
    virtual bool GetCheck(int nRow, int nCol);
    virtual void SetCheck(int nRow, int nCol, bool bCheck);
    // Column -1 is the row's own data word.
    virtual INT_PTR GetItemData(int nRow, int nCol);
    virtual BOOL SetItemData(int nRow, INT_PTR nData, int nCol);

    // Selection.
    BOOL SetCurSel(int nRow);
    // The click rule. Single selection, or no modifier held: only this row.
    // Shift: the rows from the anchor (the last entry) to this one, the
    // anchor last again. Ctrl: this row added. Ctrl and Shift: that range
    // added to what is selected.
    void PushSelCell(int nRow);
    void RemoveSelCell(int nRow);
    void ClearSelVec();
    POSITION GetFirstSelectedItemPosition() const;
    // The row pos holds (-1 when it left the list) and pos moved on to the
    // next selected entry, null after the last.
    int GetNextSelectedItem(POSITION& pos) const;

    // The row under pHit->pt (-1 outside the row area or on no row), with
    // the column and hit kind of the first cell that answers.
    int HitTest(stFLEXHITTEST* pHit);
    int ItemFromPoint(CPoint pt);
    // In client coordinates less the header, across the row's cells.
    void GetItemRect(int nRow, RECT* pRect);

    // A stable sort. With 0 <= nColumn < both rows' cell counts the
    // function gets the two rows' cells of that column, else the two rows.
    BOOL SortItems(PFNFLEXCOMPARE pfnCompare, void* pData, int nColumn);

    // The colour scheme, passed on to the header; each FALSE while the list
    // does not follow it.
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;

    // Shows the pending cell tip; derived timer handlers call it for 501.
    void ShowCellTip();

    std::vector<stCOLUMN> m_vecColumnContent;
    std::vector<std::unique_ptr<stFLEXROW>> m_vecRows;
    // In the order rows were added to it; the last one anchors Shift ranges.
    std::vector<stFLEXROW*> m_vecSel;
    int m_nRowHeight = 18;
    int m_nCellPad = 2;
    int m_nRowGap = 0;
    int m_nContentHeight = 0;
    int m_nContentWidth = 0;
    int m_nVOffset = 0;
    int m_nHOffset = 0;
    // Pixels per vertical bar unit; grows with the content, never shrinks.
    int m_nScrollUnit = 1;
    // Row-area height modulo the pitch: the last row ends this far above
    // the bottom when the list is scrolled to its end.
    int m_nRemainder = 0;
    int m_nThumbAccum = 0;
    int m_nSizingColumn = -1;
    bool m_bSizing = false;
    bool m_bMultiSel = false;
    // Image cells are not drawn while this is null.
    CImageList* m_pImageList = nullptr;
    CFreeListHeaderCtrl m_header;
    bool m_bShowHeader = true;
    CPen m_penGrid;
    COLORREF m_clrGridDraw = 0;
    bool m_bGridLines = false;
    COLORREF m_clrRowEven = RGB(250, 250, 250);
    COLORREF m_clrRowOdd = RGB(225, 243, 255);
    bool m_bAlternateRows = false;
    COLORREF m_clrSelDraw = 0;
    CBrush m_brSel;
    COLORREF m_clrCellText = 0;
    COLORREF m_clrBack = RGB(255, 255, 255);
    CFreeControlTip m_tip;
    bool m_bCellTips = false;
    stFLEXHITTEST m_tipPending = {};
    // A picture of the parent's background, shown under the list in place
    // of m_clrBack when set.
    CBitmap m_bmpParentBack;
    bool m_bDrawSelection = true;
    bool m_bClickSelects = true;
    COLORREF m_clrGrid = RGB(200, 200, 200);
    COLORREF m_clrSel = RGB(145, 203, 255);
    bool m_bVScrollAllowed = true;
    bool m_bHScrollAllowed = true;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override { return {}; }
    // Grid and selection colours by the list's own record, while it follows
    // the scheme.
    void RecolourColours() override;
    void PostNcDestroy() override;

    // Derived lists call these from their own handlers.
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnHeaderDivider(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    // What row places depend on.
    struct stPlacement {
        int nRowHeight;
        int nRowGap;
        int nCellPad;
        std::vector<int> widths;
        bool operator==(const stPlacement& o) const
        {
            return nRowHeight == o.nRowHeight && nRowGap == o.nRowGap && nCellPad == o.nCellPad && widths == o.widths;
        }
    };
    stPlacement Placement() const;
    void PlaceRows(int nFirstRow);
    // Lays out with the rows from nFirstChanged on moved.
    void Layout(int nFirstChanged);
    int Pitch() const;
    int HeaderHeight() const;
    // The view rectangle less the header.
    CRect RowArea();
    CFreeFlexBaseItem* Cell(int nRow, int nCol) const;
    stFLEXROW* Row(int nRow) const;
    int IndexOf(const stFLEXROW* pRow) const;
    void MarkSelected(stFLEXROW* pRow);
    void SelectRange(int nAnchor, int nRow, bool bKeep);
    int CompareRows(const stFLEXROW& a, const stFLEXROW& b, PFNFLEXCOMPARE pfnCompare, void* pData, int nColumn) const;
    void ThumbTrack(int nPos, int nMaxOffset);
    void Repaint(BOOL bErase = TRUE);
    void ScrollToEndOfContent();
    void StepDown(int nMaxOffset);
    void StepUp();
    NMLISTVIEW Record(UINT nCode, int nRow, int nColumn, CPoint point) const;
    void Notify(WPARAM wParam, NMLISTVIEW& record);
    void ClearHotColumn();
    void ArmMouseLeave();
    void UpdateCellTip(CPoint point);
    void HideCellTip();
    void PaintBackground(CDC& dc, const CRect& rcView);
    void PaintGridAndStripes(CDC& dc, const CRect& rcView);
    void PaintSelection(CDC& dc, const CRect& rcView);
    void PaintCells(CDC& dc, const CRect& rcView);

    // What the whole window is invalidated for and not yet painted.
    enum RepaintState { REPAINT_NONE, REPAINT_PLAIN, REPAINT_ERASE };
    RepaintState m_repaintPending = REPAINT_NONE;
    // The leading rows whose places the last layout set, and the sizes it
    // set them with.
    int m_nPlacedRows = 0;
    stPlacement m_placement = {0, 0, 0, {}};
};
