#pragma once
// The scrolling picker of system heads in the custom head dialog: the
// groups of data\headmanager.xml, each a titled band and rows of five
// heads, the head under the mouse framed. A click sends WM_USER+201
// (WPARAM the head number as the file gives it, LPARAM 0) to the receiver.
//
// The file is read once, when the window is created. Its root element is
// HeadManager; every child element is a group (attribute "name"), every child element of a group with an attribute "id" one head.
// A missing or unreadable file gives an empty picker.
#include "FreeUI/FreeScrollWnd.h"
#include "FreeUI/wyTabWnd.h"

#include <cstdint>
#include <string>
#include <vector>

// The picker's notice to its receiver.
const UINT WM_USERDEFHEAD_PICKED = WM_USER + 201;

struct stHeadGroup {
    char szName[20] = {};
    uint32_t nHeadCount = 0;
    std::vector<uint32_t> heads;
};

// One head in content pixels (the content scrolls under the view).
struct stHeadCell {
    int left, right, top, bottom;
    uint32_t nHead;
};

// The groups of the file, in its order; none when it cannot be read.
std::vector<stHeadGroup> ReadHeadGroups(const std::wstring& path);
// Each group a 30-pixel band (20 of title, 10 of gap) and then rows of
// 56 pixels, five 46 x 46 cells a row at x = 10 + 56 i; the content height.
int LayoutHeadCells(const std::vector<stHeadGroup>& groups, std::vector<stHeadCell>& cells);

class CUserDefHeadExtWnd : public CFreeScrollWnd, public IChildTabWnd {
    DECLARE_DYNAMIC(CUserDefHeadExtWnd)
public:
    enum { CELL_SIZE = 46, ROW_HEIGHT = 56, GROUP_BAND = 30, TITLE_HEIGHT = 20, LINE_STEP = 30, PAGE_HEIGHT = 200 };

    // dataFile empty: data\headmanager.xml of the program folder.
    explicit CUserDefHeadExtWnd(std::wstring dataFile = std::wstring());
    ~CUserDefHeadExtWnd() override;

    // A visible child of the dialog.
    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    void SetReceiver(HWND hReceiver) { m_hReceiver = hReceiver; }
    void LoadDefHead();

    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

    const std::vector<stHeadGroup>& Groups() const { return m_groups; }
    const std::vector<stHeadCell>& Cells() const { return m_cells; }
    int GetContentHeight() const { return m_nContentHeight; }
    int GetScrollPosition() const { return m_nScrollPos; }
    int GetHoveredHead() const { return m_nHoveredHead; }
    int GetClickedHead() const { return m_nClickedHead; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    int ViewHeight();
    int MaxScroll();
    void ScrollTo(int nPos);
    int CellAt(CPoint point) const;
    void DrawContent(CDC* pDC, const CRect& rcView);

    std::wstring m_dataFile;
    int m_nContentHeight = 0;
    int m_nScrollPos = 0;
    int m_nScrollUnit = 1;
    int m_nClickedHead = 0;
    int m_nHoveredHead = -1;
    HWND m_hReceiver = nullptr;
    int m_nGroupCount = 0;
    std::vector<stHeadGroup> m_groups;
    std::vector<stHeadCell> m_cells;
};
