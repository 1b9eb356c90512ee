/*
 * Gives the capture's small windows a shared cursor, background handling and sizing. The cursor is
 * loaded when the dialog initialises, set while the mouse is over the client area and destroyed
 * with the object. Derived windows must call this OnInitDialog from their own, or they keep the
 * default cursor.
 */
#include "IM/CatchScreen/CatchToolWnd.h"

#include "IM/CatchScreen/CatchScreenIds.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CCatchToolWnd, CDialog)
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

HCURSOR LoadCatchCursor()
{
    // Loaded without LR_SHARED, so the caller owns the cursor and must end it with
    // DestroyCatchCursor; the zero sizes keep the resource's own size.
    return static_cast<HCURSOR>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_CATCH_CURSOR), IMAGE_CURSOR, 0, 0, 0));
}

void DestroyCatchCursor(HCURSOR hCursor, const char* pszFunction, const char* pszSource)
{
    if (hCursor && !::DestroyCursor(hCursor))
        appAssertReleaseReport("DestroyCursor", pszFunction, pszSource, __LINE__);
}

CCatchToolWnd::CCatchToolWnd(UINT nIDTemplate, CCatchScreen* pEngine, const char* pszSource)
    : CDialog(nIDTemplate), m_pEngine(pEngine), m_pszSource(pszSource)
{
}

CCatchToolWnd::~CCatchToolWnd()
{
    DestroyCatchCursor(m_hCursor, "CCatchToolWnd::~CCatchToolWnd()", m_pszSource);
}

BOOL CCatchToolWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hCursor = LoadCatchCursor();
    return TRUE;
}

CSize CCatchToolWnd::ClientSize() const
{
    CRect rc;
    if (GetSafeHwnd())
        GetClientRect(&rc);
    return rc.Size();
}

void CCatchToolWnd::SetClientSize(int cx, int cy)
{
    // Sets the outer size, which equals the client size only because these windows have no frame.
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCatchToolWnd::DrawPanel(CDC* pDC, const CRect& rc)
{
    pDC->FillSolidRect(&rc, kPanelColor);
    CBrush edge(kPanelEdge);
    pDC->FrameRect(&rc, &edge);
}

BOOL CCatchToolWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT || !m_hCursor)
        return CDialog::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_hCursor);
    return TRUE;
}

BOOL CCatchToolWnd::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is done, so painting is not preceded by a flash of
    // the default brush.
    return TRUE;
}
