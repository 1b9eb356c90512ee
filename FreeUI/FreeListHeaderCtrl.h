#pragma once
// The column header of the flexible list. It has no window of its own: the
// list gives it its rectangle, lets it draw into the list's off-screen DC
// and feeds it the mouse moves, from which it keeps a hot column and tells
// the list (WM_FREEUI_HEADERDIVIDER) when the mouse is on a column divider.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <vector>

// One column of a flexible list, filled by the owner and copied by
// InsertColumn.
struct stCOLUMN {
    CString strText;
    // DrawText format of the title.
    UINT uFormat = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    int nWidth = 25;
    // Where InsertColumn puts the column; the default -1 is refused.
    int nPosition = -1;
    // Cell kind the list creates for this column (1-6, see CreateItem).
    int nType = 0;
};

class CFreeListHeaderCtrl : public CFreeColorizeCopies {
public:
    // The pictures, in this order; each a recoloured copy of a shared skin
    // bitmap that the header attaches without owning.
    enum EPicture {
        PIC_LEFT,
        PIC_BACK,
        PIC_RIGHT,
        PIC_HOT_LEFT,
        PIC_HOT_BACK,
        PIC_HOT_RIGHT,
        PIC_ASCENDING,
        PIC_DESCENDING,
        PIC_COUNT
    };
    // A divider is sensitive this far on either side of a column boundary.
    enum { DIVIDER_REACH = 8 };

    CFreeListHeaderCtrl();
    virtual ~CFreeListHeaderCtrl();
    CFreeListHeaderCtrl(const CFreeListHeaderCtrl&) = delete;
    CFreeListHeaderCtrl& operator=(const CFreeListHeaderCtrl&) = delete;

    // Attaches the shared header skins, rebuilds the copies and takes the
    // divider width and header height from the right-edge picture (0 when
    // it is missing).
    void AttachSkinBitmaps();
    // Keeps rc's left, top and right; the height is the header's own.
    void SetHeaderRect(const RECT& rc);
    // Hot tracking at list client point (x, y) with the columns shifted by
    // nXOffset; sends the divider reports to hwndList. True when the hot
    // column changed.
    bool TrackMouse(const std::vector<stCOLUMN>& columns, HWND hwndList, int x, int y, int nXOffset);
    void DrawHeader(CDC* pDC, const std::vector<stCOLUMN>& columns, int nXOffset);
    // The copies become plain copies for good.
    void DisableColorize();

    // The colour rule with the header's own record, following or not.
    virtual COLORREF GetColorizedColor(COLORREF crColor);
    // Each FALSE also when the shared pictures are missing.
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;

    CBitmap m_bmpCopy[PIC_COUNT];
    CBitmap m_bmpSource[PIC_COUNT];
    COLORREF m_clrText = 0;
    RECT m_rcHeader = {0, 0, 0, 0};
    int m_nHotColumn = -1;
    int m_nDividerWidth = 0;
    int m_nHeaderHeight = 0;
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;
    bool m_bShowSortArrow = false;
    // The last report told the list the mouse was over a divider.
    bool m_bOverDivider = false;
    // Transparent colour of the arrow pictures, recoloured and as drawn.
    COLORREF m_clrKeyDraw = 0;
    COLORREF m_clrKey = RGB(254, 254, 254);

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // The arrows' key colour follows the pictures.
    void RecolourColours() override;

private:
    bool HaveSkins() const;
    void DrawColumn(CDC* pDC, const stCOLUMN& column, int nColumn, int x, int nRight);
    static void Report(HWND hwndList, bool bOnDivider, int nColumn);
};
