/*
 * Keeps a system tree view inside a scroll container and paints it through a memory bitmap.
 * Creation and subclassing both lead to Wrap, and m_bSkinned makes sure that only the first of
 * them does. From then on position and size go to the container, which is found from the tree's
 * window handle. The colour setters only fill m_colorizeParam; the painting here does not read it.
 */
#include "FreeUI/SkinTree.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinScrollControlContainer.h"

BEGIN_MESSAGE_MAP(CSkinTree, CTreeCtrl)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
END_MESSAGE_MAP()

CSkinTree::CSkinTree()
{
    LoadColorizeParam();
}

CSkinTree::~CSkinTree()
{
    // Destroyed here rather than in a base destructor, while messages sent on the way out still
    // reach this class's handlers.
    if (m_hWnd)
        DestroyWindow();
}

void CSkinTree::Wrap(const RECT& rcContainer)
{
    CSkinScrollControlContainer::CreateScrollContainer(this, CFreeUIHelper::s_SkinTree.hCopy);
    MoveContainer(&rcContainer);
}

BOOL CSkinTree::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (m_bSkinned)
        return CTreeCtrl::Create(dwStyle, rect, pParentWnd, nID);
    // Set before the window exists: PreSubclassWindow runs during creation and would otherwise
    // wrap the tree itself.
    m_bSkinned = true;
    BOOL bCreated = CTreeCtrl::Create(dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
    if (bCreated)
        Wrap(rect);
    return bCreated;
}

BOOL CSkinTree::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (m_bSkinned)
        return CTreeCtrl::CreateEx(dwExStyle, dwStyle, rect, pParentWnd, nID);
    m_bSkinned = true;
    BOOL bCreated = CTreeCtrl::CreateEx(dwExStyle, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
    if (bCreated)
        Wrap(rect);
    return bCreated;
}

void CSkinTree::PreSubclassWindow()
{
    // Only a tree attached to an existing window arrives with the flag clear; both creation
    // methods set it first.
    if (!m_bSkinned) {
        // A tree from a dialog template: the container starts in the
        // dialog's top-left corner with the tree's size until the owner
        // places it.
        CRect rc;
        // Read before the tree is shrunk to nothing, because this size becomes the container's.
        GetClientRect(&rc);
        MoveWindow(0, 0, 0, 0, TRUE);
        Wrap(rc);
        m_bSkinned = true;
    }
    CTreeCtrl::PreSubclassWindow();
}

void CSkinTree::MoveContainer(const RECT* pRect)
{
    if (CSkinScrollControlContainer* pContainer = CSkinScrollControlContainer::FromControl(m_hWnd))
        pContainer->MoveWindow(pRect, TRUE);
}

void CSkinTree::DrawAlignedText(CDC* pDC, CString text, CRect rect, int nAlign)
{
    if (text.IsEmpty() || rect.right <= rect.left)
        return;
    UINT nFormat = DT_SINGLELINE | DT_VCENTER | (nAlign == 0 ? DT_LEFT : nAlign == 2 ? DT_CENTER : DT_RIGHT);
    pDC->DrawText(text, &rect, nFormat);
}

BOOL CSkinTree::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    m_colorizeParam.nShiftR = nShiftR;
    m_colorizeParam.nShiftG = nShiftG;
    m_colorizeParam.nShiftB = nShiftB;
    return TRUE;
}

BOOL CSkinTree::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    m_colorizeParam.byHue = byHue;
    m_colorizeParam.bySaturation = bySaturation;
    m_colorizeParam.fAmount = fAmount;
    m_bColorizeOnly = true;
    return TRUE;
}

BOOL CSkinTree::SetBright(int nBright, int nContrast)
{
    m_colorizeParam.nBright = nBright;
    m_colorizeParam.nContrast = nContrast;
    return TRUE;
}

void CSkinTree::LoadColorizeParam()
{
    m_colorizeParam = CFreeUIHelper::GetColorizeParam();
}

void CSkinTree::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClip, rc;
    dc.GetClipBox(&rcClip);
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    // As large as the client area, not just the clip box, so the same coordinates hold in both DCs
    // and the copy needs no offset.
    bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bmp);
    // The tree view paints into the DC it is handed.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
    dc.BitBlt(rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height(), &mem, rcClip.left, rcClip.top, SRCCOPY);
    // bmp is destroyed before mem, so it must no longer be selected by then.
    mem.SelectObject(pOld);
}

void CSkinTree::OnSize(UINT, int, int)
{
    // The control adjusts itself to the new size first; then the whole client area is painted
    // again.
    Default();
    CWnd::Invalidate(TRUE);
}

void CSkinTree::OnItemExpanding(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
