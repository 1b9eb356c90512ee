#pragma once
// The face picker (dialog 164): the faces of the animated-face table's
// three groups in a grid, each drawn from its first frame; a click inserts
// the face into the input box the picker was opened for and closes it.
#include "Platform/Afx/Afx.h"

#include <vector>

struct IWyImageObject;

// The input box that receives a chosen face.
class IFacePickerTarget {
public:
    virtual void InsertPickedFace(int nFace) = 0;

protected:
    ~IFacePickerTarget() = default;
};

class CShowFaceDlg : public CDialog {
public:
    enum { IDD = 164 };
    enum { COLUMNS = 15, CELL = 28 };

    CShowFaceDlg(IFacePickerTarget* pTarget, CWnd* pParent);
    ~CShowFaceDlg() override;

    BOOL OnInitDialog() override;
    // The face under a client point, or -1.
    int FaceAt(CPoint pt) const;
    // The cell of the face's place in the grid.
    CRect CellOf(size_t nPlace) const;

    std::vector<int> m_faces;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    IFacePickerTarget* m_pTarget;
    std::vector<IWyImageObject*> m_images;
};
