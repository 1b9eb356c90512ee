#pragma once
// The face picker (dialog 164): a tab strip of the three system kinds and
// the custom groups, and a page of 15 × 7 cells showing the system faces of
// one kind, or the own faces of one custom group (the default group's own
// faces follow the system faces of kind 0). The hovered face shows animated
// in a preview frame with its name as a tip. A click inserts the face into
// the input the picker serves and hides the picker; with Ctrl held it stays
// open for more faces. The right button edits, deletes or moves an own face.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WordButton.h"
#include "FreeUI/WyPictureEx.h"
#include "IM/Skin/SkinTab.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct IWyImageObject;
class CMainCharBase;
class CSkinMenu;

// The input box that receives a chosen face.
class IFacePickerTarget {
public:
    virtual void InsertPickedFace(int nFace) = 0;
    virtual void InsertPickedPicture(const std::wstring& path) = 0;

protected:
    ~IFacePickerTarget() = default;
};

struct stFaceCell {
    int32_t entry;  // position within the kind, or own-face index
    IWyImageObject* pImage;
    // A system face's picture belongs to the picker's store, not the cell.
    bool bStored;
};

class CShowFaceDlg : public CDialog, public CSchemeTaker {
public:
    enum { IDD = 164 };
    enum { COLUMNS = 15, ROWS = 7, PAGE_CELLS = COLUMNS * ROWS, GRID_LEFT = 4, GRID_TOP = 27 };
    enum { KIND_CUSTOM = 3, SYSTEM_TABS = 3 };
    enum {
        ID_FACE_MANAGER = 1438,
        ID_ADD_FACE = 1489,
        ID_PREV_PAGE = 1490,
        ID_NEXT_PAGE = 1491,
        ID_PAGE_TEXT = 1240,
        ID_TABS = 1485,
        ID_TIP = 65535,
        ID_MODIFY_FACE = 33404,
        ID_DELETE_FACE = 33405,
        ID_MOVE_FACE = 2424,
        ID_MOVE_FACE_LAST = 2449,
    };
    enum { TIMER_HOVER = 1044, HOVER_MS = 100 };
    enum { PREVIEW_SIZE = 80, PREVIEW_PICTURE = 76, TAB_HEIGHT = 23, TAB_MAX_WIDTH = 80 };

    CShowFaceDlg(IFacePickerTarget* pTarget, CWnd* pParent);
    ~CShowFaceDlg() override;

    BOOL OnInitDialog() override;

    // Recounts the view and reloads the current page; 0 without a window.
    BOOL LoadPageFaces();
    // Group 0 is the "默认" view; any other group its own custom view. The
    // page number stays.
    void SelectFaceGroup(uint8_t byGroup);
    // The view of a system kind (0 to 2), from page 1.
    void SelectKind(uint8_t byKind);
    void CountFaces();
    // The strip again from the face group table, the selected tab kept;
    // when its group is gone the tab before it is shown.
    void RefreshTabs();
    // "当前第%d/%d页", page 1 of 1 for an empty view.
    void UpdatePageText();
    // The menu of the right button over the hovered cell.
    void BuildFaceMenu(CSkinMenu& menu);
    // The hovered face's name for the tip; empty when it has none.
    std::wstring FaceTipText() const;

    // The colour scheme: the tabs take it, the word buttons and the page
    // label their text colours from it.
    void TakeScheme(const CColourChange& change) override;
    // The 1-based cell under a client point, or -1; the flag tells whether
    // the cell holds a face of the page.
    int HitTest(CPoint pt, bool* pbHolds) const;
    // The face rectangle of a 0-based cell.
    CRect FaceRect(int nCell) const;

    bool m_bAllowCustom = true;
    uint8_t m_byGroup = 0;
    uint8_t m_byKind = 0;
    int m_nSysCount = 0;
    int m_nTotal = 0;
    int m_nCellWidth = 0, m_nRowHeight = 0, m_nWidth = 0, m_nHeight = 0;
    int m_nPage = 1;
    int m_nCellsUsed = 0;
    int m_nPageCount = 0;
    stFaceCell m_cells[PAGE_CELLS] = {};
    int m_nHoverCell = -1;
    bool m_bHover = false;
    // The preview stands at the left edge, else at the right.
    bool m_bPreviewLeft = true;

    CFreeUIStatic m_tip;
    CWnd m_previewFrame;
    CWyPictureEx m_preview;
    CWordButton m_btnManager;
    CWordButton m_btnAdd;
    CWordButton m_btnPrev;
    CWordButton m_btnNext;
    CFreeUIStatic m_pageText;
    CSkinTab m_tabs;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPrevPage();
    afx_msg void OnNextPage();
    afx_msg void OnFaceManager();
    afx_msg void OnAddUserDefFace();
    afx_msg void OnModifyFace();
    afx_msg void OnDeleteFace();
    afx_msg void OnMoveFace(UINT nID);
    afx_msg LRESULT OnTabChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPictureNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void GetFaceSizeInfor();
    void ReleaseFaces();
    void LoadSystemCells(int nStart, int nEnd);
    // False when an own face's file was gone: its entry is deleted and the
    // page has been loaded again.
    bool LoadCustomCells(int nFirstCell, int nSkip, int nEnd, uint8_t byGroup);
    IWyImageObject* CellImage(int nCell);
    // The small picture of a face library resource, decoded once.
    IWyImageObject* StoredImage(UINT nResource);
    int32_t SystemFaceAt(int nPosition) const;
    void PickFace(bool bKeepOpen);
    void InvalidateCell(int nCell);
    void InitWordButtons();
    void InitPageText();
    void InitTabs();
    // True when the selected group is gone and the view moved to the tab
    // before it.
    bool RebuildTabs();
    void HoverOff();
    void ShowPreview();
    void ShowFaceTips(int x, int y);
    void LoadPreview();
    // The own-face index of the hovered cell, or -1 for a system face or none.
    int HoveredOwnFace() const;
    // The hovered system face's number, or -1.
    int32_t HoveredSystemFace() const;
    void ApplyTextColours();

    IFacePickerTarget* m_pTarget;
    CBitmap m_bmpTop;
    // The top band in the current colour scheme.
    CBitmap m_bmpTopColorized;
    std::vector<std::wstring> m_tabTexts;
    // The system faces' pictures by resource: paging and reloading decode
    // nothing twice.
    std::map<UINT, IWyImageObject*> m_storedImages;
};
