#pragma once
// The face grid of the face manager: the faces of one group as 40 × 40
// cells with their names under them, 60 pixels apart across and 80 down.
// The face under the mouse shows animated up to 60 × 60 over its cell; a
// click selects (Ctrl toggles, Shift adds ranges), a drag onto another
// cell swaps the two faces and is stored at once, a release anywhere tells
// the manager where the cursor stood so it can bind the face to a hot-key
// slot. The right button opens 修改, 删除, 移动至 and 添加到热键. UI thread
// only; the manager is the parent.
#include "FreeUI/FreeScrollWnd.h"
#include "FreeUI/WyImageDll.h"
#include "FreeUI/WyPictureEx.h"

#include <cstdint>
#include <string>
#include <vector>

class CSkinMenu;

struct stFaceMgrCell {
    // Kinds 0-2: the position in the kind's face map; kind 3: the own-face
    // index.
    int32_t value = -1;
    CRect rect;  // content coordinates, before scrolling
    std::wstring text;
    WyImageObjectPtr image;
};

class CFaceMgrCenterWnd : public CFreeScrollWnd {
public:
    enum { KIND_CUSTOM = 3, CELL = 40, PITCH_X = 60, PITCH_Y = 80, PREVIEW_MAX = 60, LINE = 30 };
    enum {
        WM_FACE_DROPPED = WM_USER + 100,
        WM_PREVIEW_LBUTTON = WM_USER + 50,
        WM_PREVIEW_RBUTTON = WM_USER + 51,
    };
    enum {
        ID_MODIFY = 33404,
        ID_DELETE = 33405,
        ID_HOTKEY_FIRST = 33407,
        ID_HOTKEY_LAST = 33412,
        ID_MOVE_FIRST = 2524,
        ID_MOVE_LAST = 2549,
    };

    CFaceMgrCenterWnd();
    ~CFaceMgrCenterWnd() override;

    // Fills the pane with a group's faces; the same group again only when
    // forced. Kinds 0-2 repair missing map entries; an own face whose file
    // is gone leaves the table.
    void ShowFaces(int nKind, int nGroup, bool bForce);
    void LayoutCells();
    // The menu of the right button for the selected cell.
    void BuildFaceMenu(CSkinMenu& menu);
    // The open chat windows' pickers (visible windows, pickers made) reload
    // their page.
    static void RefreshChatFacePickers();
    // The cell whose square holds the client point, or -1.
    int CellAt(CPoint ptClient) const;
    // The own-face index of the selected cell for kind 3, else -1.
    int SelectedOwnFace() const;

    int m_nKind = -1;
    int m_nGroup = -1;
    int m_nHover = -1;
    int m_nSelected = -1;
    bool m_bHover = false;
    bool m_bDragging = false;
    int m_nViewHeight = 0;
    int m_nContentHeight = 0;
    int m_nScrollPos = 0;
    std::vector<stFaceMgrCell> m_cells;
    // The indices of the selected cells, each once.
    std::vector<int> m_selection;
    CWyPictureEx m_preview;

protected:
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPreviewLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPreviewRButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnModify();
    afx_msg void OnDeleteFace();
    afx_msg void OnHotKey(UINT nID);
    afx_msg void OnMoveToGroup(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void ClearCells();
    void FillSystemCells();
    // False when an own face's file was gone and the group was filled anew.
    bool FillCustomCells();
    void UpdatePreview();
    void HoverOff();
    void Select(int nCell, bool bAlways, UINT nFlags);
    void SwapCells(int a, int b);
    void PopFaceMenu();
    void ScrollTo(int nPos);
    bool IsListed(int nCell) const;
    void DrawCell(CDC& dc, int nCell, COLORREF crFrame);
    void DrawHovered(CDC& dc, COLORREF crHover);
    // The changed own faces into the table row and the hot keys that follow
    // them into theirs, the pickers reloaded and the manager's slots.
    void AfterOwnFacesChanged(bool bSave);

    HCURSOR m_hDragCursor = nullptr;
};
