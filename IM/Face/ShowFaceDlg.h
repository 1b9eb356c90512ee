#pragma once
// The face picker (dialog 164): a page of 15 × 7 cells showing the system
// faces of one kind, or the own faces of one custom group (the default
// group's own faces follow the system faces of kind 0). A click inserts the
// face into the input the picker serves and hides the picker; with Ctrl held
// it stays open for more faces.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

struct IWyImageObject;
class CMainCharBase;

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
};

class CShowFaceDlg : public CDialog {
public:
    enum { IDD = 164 };
    enum { COLUMNS = 15, ROWS = 7, PAGE_CELLS = COLUMNS * ROWS, GRID_LEFT = 4, GRID_TOP = 27 };
    enum { KIND_CUSTOM = 3 };
    enum { ID_PREV_PAGE = 1490, ID_NEXT_PAGE = 1491 };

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

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnPrevPage();
    afx_msg void OnNextPage();
    DECLARE_MESSAGE_MAP()

private:
    void GetFaceSizeInfor();
    void ReleaseFaces();
    void LoadSystemCells(int nStart, int nEnd);
    // False when an own face's file was gone: its entry is deleted and the
    // page has been loaded again.
    bool LoadCustomCells(int nFirstCell, int nSkip, int nEnd, uint8_t byGroup);
    IWyImageObject* CellImage(int nCell);
    int32_t SystemFaceAt(int nPosition) const;
    void PickFace(bool bKeepOpen);
    void InvalidateCell(int nCell);

    IFacePickerTarget* m_pTarget;
    int m_nHoverCell = -1;
    bool m_bHover = false;
};
