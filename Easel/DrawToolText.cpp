/*
 * Pairs a box drawn on the canvas with a real edit window laid over it. Press, drag and release
 * size the box, ShowEdit then places and focuses the edit, and Render copies its text into the
 * picture at each paint. CommitOrDrop only marks the text as done; the edit and m_rect must
 * survive until the following paint has drawn them, after which OnDrawEnd calls Reset. The edit
 * window is made once and afterwards only hidden and emptied.
 */
#include "Easel/DrawToolText.h"

CDrawToolText::CDrawToolText() = default;
CDrawToolText::~CDrawToolText() = default;

void CDrawToolText::SetFontSize(int nSize)
{
    m_nFontSize = nSize;
    // Before the first attach there is no window, so only the size is stored; Render applies it
    // later.
    if (m_edit.GetSafeHwnd())
        ApplyFont();
}

void CDrawToolText::ApplyFont()
{
    // The new font reaches the edit before the one it has goes.
    CFont font;
    // CreatePointFont counts in tenths of a point, so size 12 is passed as 120.
    font.CreatePointFont(m_nFontSize * 10, L"宋体");
    m_edit.SetFont(&font, TRUE);
    m_font.DeleteObject();
    // Detach hands the handle to m_font, so the local font's destructor does not delete it. The
    // old font is deleted just before, because m_font must be empty to attach another.
    m_font.Attach(font.Detach());
}

bool CDrawToolText::HasText() const
{
    return m_edit.GetSafeHwnd() && m_edit.GetWindowTextLength() > 0;
}

void CDrawToolText::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC)
        return;
    // CommitOrDrop clears the frame, which keeps the dotted box out of the paint that becomes the
    // history step.
    if (m_frame.IsSet()) {
        CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
        m_frame.DrawFrame(pDC, &dotted);
    }
    if (!m_edit.GetSafeHwnd())
        return;
    // The edit types in the font and colour the picture gets, from the
    // paint that shows the box on.
    m_edit.m_crText = colour;
    // Also ensures that m_font exists before it is selected below.
    ApplyFont();
    if (!HasText())
        return;

    CFont* pOldFont = pDC->SelectObject(&m_font);
    COLORREF crOldText = pDC->SetTextColor(colour);
    int nOldBkMode = pDC->SetBkMode(TRANSPARENT);
    DrawEditLines(pDC);
    pDC->SetBkMode(nOldBkMode);
    pDC->SetTextColor(crOldText);
    pDC->SelectObject(pOldFont);
}

void CDrawToolText::DrawEditLines(CDC* pDC)
{
    // Each line where the edit shows it: the system's own word breaking
    // (DrawText's) splits CJK text elsewhere than the edit does. Like the
    // edit, the picture shows no line cut by the bottom of the box.
    CString text;
    m_edit.GetWindowText(text);
    CRect rcText = m_rect;
    rcText.DeflateRect(1, 1);
    TEXTMETRICW tm;
    pDC->GetTextMetrics(&tm);
    int nLines = m_edit.GetLineCount();
    for (int i = 0; i < nLines; ++i) {
        int nStart = m_edit.LineIndex(i);
        int nLength = m_edit.LineLength(nStart);
        CPoint pos = m_edit.PosFromChar(nStart);
        // Skips blank lines and lines that do not fit: in a box 50 high rcText is 48 high, so with
        // 16-pixel text a line at y 32 is drawn and one at y 33 is not.
        if (nStart < 0 || nLength <= 0 || pos.y + tm.tmHeight > rcText.Height())
            continue;
        // Character positions are relative to the edit, which sits 1 pixel inside the box just as
        // rcText does, so adding its corner gives canvas coordinates.
        CRect rcLine(rcText.left + pos.x, rcText.top + pos.y, rcText.right, rcText.bottom);
        rcLine &= rcText;
        pDC->DrawText(text.Mid(nStart, nLength), rcLine, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    }
}

void CDrawToolText::Reset()
{
    m_nDrawState = DRAW_IDLE;
    m_nMode = MODE_NONE;
    m_rect.SetRectEmpty();
    m_frame.Clear();
    if (m_edit.GetSafeHwnd()) {
        m_edit.ShowWindow(SW_HIDE);
        m_edit.SetWindowText(L"");
    }
}

void CDrawToolText::OnAttach()
{
    m_nHandle = CHandleFrame::NONE;
    m_frame.LoadCursors(IDC_IBEAM);
    // Needs the parent from SetWndAndRegion; later attaches reuse the window.
    if (!m_edit.GetSafeHwnd() && m_pWnd)
        m_edit.Create(WS_CHILD | ES_MULTILINE | ES_WANTRETURN, CRect(), m_pWnd, EDIT_ID);
    m_edit.m_crText = RGB(255, 0, 0);
    // Last, so that it also hides and empties an edit that already exists.
    Reset();
}

void CDrawToolText::OnDetach()
{
    Reset();
}

void CDrawToolText::OnDrawEnd()
{
    Reset();
}

void CDrawToolText::Create(const CPoint& point)
{
    // At size 12 LineHeight() is 24, so the minimum passed is 100 by 24.
    m_rect = m_frame.Stretch(point, 100, LineHeight());
    m_nDrawState = DRAW_DRAWING;
}

void CDrawToolText::CommitOrDrop()
{
    if (HasText()) {
        // Mode, box and edit stay as they are here, as the next paint still draws the text from
        // them.
        m_nDrawState = DRAW_DONE;
    } else {
        m_nDrawState = DRAW_IDLE;
        m_nMode = MODE_NONE;
        m_edit.ShowWindow(SW_HIDE);
        m_rect.SetRectEmpty();
    }
    m_frame.Clear();
}

bool CDrawToolText::OnLeftButtonDown(unsigned int, const CPoint& point)
{
    if (m_nMode == MODE_NONE) {
        m_nMode = MODE_CREATING;
        m_frame.Start(point);
        Create(point);
        return true;
    }
    if (m_nMode != MODE_SHOWN)
        return false;
    if (m_rect.IsRectEmpty()) {
        m_nMode = MODE_NONE;
        return true;
    }
    m_nDrawState = DRAW_DRAWING;
    // Tested before the inside of the box, so a handle wins over the edit where they overlap.
    int nHandle = m_frame.HitTest(point);
    if (nHandle != CHandleFrame::NONE) {
        m_frame.Grab(nHandle, m_rect);
        m_nHandle = static_cast<BYTE>(nHandle);
        m_nMode = MODE_ADJUSTING;
        return true;
    }
    // Clicks inside the box belong to the edit.
    if (m_rect.PtInRect(point))
        return false;
    CommitOrDrop();
    return true;
}

void CDrawToolText::AdjustCatchRect(const CPoint& point)
{
    m_frame.Follow(m_nHandle, point);
    // Keeps the box from collapsing before Spanned reads it.
    EnsureRectNotEmpty();
    m_rect = m_frame.Spanned();
}

void CDrawToolText::AdjustEditRect()
{
    m_edit.ShowWindow(SW_HIDE);
    CPoint topLeft = m_rect.TopLeft();
    CanvasToShowDC(topLeft);
    // With the canvas at (200,100) in the window, a box (10,20,110,44) puts the edit at (211,121),
    // 98 wide and 22 high.
    m_edit.MoveWindow(topLeft.x + 1, topLeft.y + 1, m_rect.Width() - 2, m_rect.Height() - 2, TRUE);
}

void CDrawToolText::ShowEdit()
{
    AdjustEditRect();
    m_edit.ShowWindow(SW_SHOW);
    // The box takes the keys at once, without a second click into it.
    m_edit.SetFocus();
    m_nMode = MODE_SHOWN;
    m_nDrawState = DRAW_DRAWING;
}

bool CDrawToolText::OnMouseMove(unsigned int, const CPoint& point)
{
    switch (m_nMode) {
    case MODE_CREATING:
        Create(point);
        return true;
    case MODE_ADJUSTING:
        AdjustCatchRect(point);
        m_frame.Adjust(m_rect);
        // Leaves the edit hidden during the drag; the release shows it again through ShowEdit.
        AdjustEditRect();
        m_nDrawState = DRAW_DRAWING;
        return true;
    default:
        return false;
    }
}

bool CDrawToolText::OnLeftButtonUp(unsigned int, const CPoint& point)
{
    if (m_nMode == MODE_CREATING) {
        // The release point settles the box before ShowEdit fits the edit to it.
        Create(point);
        ShowEdit();
    } else if (m_nMode == MODE_ADJUSTING) {
        AdjustCatchRect(point);
        m_frame.Adjust(m_rect);
        ShowEdit();
    }
    // Asks for a repaint after every release, even one that changed nothing.
    return true;
}

bool CDrawToolText::OnRightButtonUp(unsigned int, const CPoint& point)
{
    if (m_rect.PtInRect(point))
        return false;
    CommitOrDrop();
    return true;
}

bool CDrawToolText::OnSetCursor(const CPoint& point)
{
    return m_frame.SetCursorAt(point, m_rect);
}
