#include "IM/Face/ShowFaceDlg.h"

#include "FreeUI/WyImageDll.h"
#include "IM/Face/FaceLibrary.h"
#include "IMLib/DataList/AnimationFaceHelp.h"

BEGIN_MESSAGE_MAP(CShowFaceDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const int kMargin = 4;
const COLORREF kGrid = RGB(0xDC, 0xC9, 0xB6);
} // namespace

CShowFaceDlg::CShowFaceDlg(IFacePickerTarget* pTarget, CWnd* pParent) : CDialog(IDD, pParent), m_pTarget(pTarget)
{
}

CShowFaceDlg::~CShowFaceDlg()
{
    for (IWyImageObject* pImage : m_images) {
        if (pImage)
            pImage->Release();
    }
}

BOOL CShowFaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAnimationFaceHelp defaults;
    CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    const stAnimationFaceGroup* pGroups = (pTable ? pTable : &defaults)->m_groups;
    for (int g = 0; g < CAnimationFaceHelp::GROUP_COUNT; ++g) {
        for (int n = 0; n < pGroups[g].num; ++n)
            m_faces.push_back(pGroups[g].base + n);
    }
    for (int nFace : m_faces) {
        IWyImageObject* pImage = g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr;
        if (pImage && !pImage->LoadResource(GetFaceLibrary(), static_cast<UINT>(nFace + 1000), "GIF", 0)) {
            pImage->Release();
            pImage = nullptr;
        }
        m_images.push_back(pImage);
    }
    const int nRows = static_cast<int>((m_faces.size() + COLUMNS - 1) / COLUMNS);
    CRect rc(0, 0, COLUMNS * CELL + 2 * kMargin + 1, nRows * CELL + 2 * kMargin + 1);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

CRect CShowFaceDlg::CellOf(size_t nPlace) const
{
    const int nColumn = static_cast<int>(nPlace % COLUMNS), nRow = static_cast<int>(nPlace / COLUMNS);
    return CRect(kMargin + nColumn * CELL, kMargin + nRow * CELL, kMargin + (nColumn + 1) * CELL, kMargin + (nRow + 1) * CELL);
}

int CShowFaceDlg::FaceAt(CPoint pt) const
{
    for (size_t i = 0; i < m_faces.size(); ++i) {
        if (CellOf(i).PtInRect(pt))
            return m_faces[i];
    }
    return -1;
}

void CShowFaceDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, RGB(255, 255, 255));
    CBrush grid(kGrid);
    for (size_t i = 0; i < m_faces.size(); ++i) {
        CRect rc = CellOf(i);
        rc.right += 1;
        rc.bottom += 1;
        dc.FrameRect(&rc, &grid);
        SIZE size = {};
        if (!m_images[i] || !m_images[i]->GetSize(&size))
            continue;
        const int x = rc.left + (CELL - size.cx) / 2, y = rc.top + (CELL - size.cy) / 2;
        RECT rcFace = {x, y, x + size.cx, y + size.cy};
        m_images[i]->DrawFrame(0, dc.GetSafeHdc(), &rcFace, 0);
    }
}

void CShowFaceDlg::OnLButtonUp(UINT, CPoint point)
{
    const int nFace = FaceAt(point);
    if (nFace < 0)
        return;
    if (m_pTarget)
        m_pTarget->InsertPickedFace(nFace);
    EndDialog(IDOK);
}
