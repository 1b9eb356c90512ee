/*
 * Draws a row of coloured segments into an off-screen bitmap and copies it to the window in one
 * step, so changes do not flicker. The constructor registers the window class that Create needs.
 * OnSize keeps the bitmap at the client's size, and OnPaint makes the bitmap and the memory DC
 * where they are still missing.
 */
#include "IM/VoiceChannel/Window/SpeakVolumeCtrl.h"

#include "FreeUI/FreeUIHelper.h"

BEGIN_MESSAGE_MAP(CSpeakVolumeCtrl, CWnd)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
const wchar_t kClassName[] = L"SpeakVolumeCtrl";
} // namespace

COLORREF CSpeakVolumeCtrl::SegmentColour(int i)
{
    static const COLORREF s_crHigh[] = {RGB(255, 235, 0), RGB(253, 185, 0), RGB(255, 120, 0), RGB(255, 60, 7)};
    // The table covers segments 6 to 9, so i must stay below kSegments: 9 picks s_crHigh[3], the
    // red.
    return i <= 5 ? RGB(0, 200, 0) : s_crHigh[i - 6];
}

CSpeakVolumeCtrl::CSpeakVolumeCtrl()
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    UpdateShownBack();
}

CSpeakVolumeCtrl::~CSpeakVolumeCtrl()
{
    if (m_hMemDC)
        DeleteDC(m_hMemDC);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSpeakVolumeCtrl::Create(CWnd* pParent, const RECT& rect, UINT nID)
{
    return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

void CSpeakVolumeCtrl::UpdateShownBack()
{
    m_crShownBack = CFreeUIHelper::ColorizeColor(m_crBack);
}

BOOL CSpeakVolumeCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSpeakVolumeCtrl::ReplaceBitmap(HDC hRef, int cx, int cy)
{
    // The new bitmap is made first, so a failure leaves the old one in use.
    HBITMAP hNew = CreateCompatibleBitmap(hRef, cx, cy);
    if (!hNew)
        return;
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = hNew;
}

void CSpeakVolumeCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx == 0 && cy == 0)
        return;
    HDC hDC = ::GetDC(m_hWnd);
    ReplaceBitmap(hDC, cx, cy);
    ::ReleaseDC(m_hWnd, hDC);
}

void CSpeakVolumeCtrl::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (!m_hBitmap)
        ReplaceBitmap(hDC, rc.right, rc.bottom);
    if (!m_hMemDC)
        m_hMemDC = CreateCompatibleDC(hDC);
    if (!m_hBitmap || !m_hMemDC) {
        ::EndPaint(m_hWnd, &ps);
        return;
    }
    HGDIOBJ hOld = SelectObject(m_hMemDC, m_hBitmap);
    HBRUSH hBack = CreateSolidBrush(m_crShownBack);
    FillRect(m_hMemDC, &rc, hBack);
    for (int i = 0; m_bShowSegments && i < kSegments; ++i) {
        RECT rcSegment = {i * kSegmentPitch, 0, i * kSegmentPitch + kSegmentWidth, rc.bottom};
        // The level itself is included: a speaking level of 100 gives LevelOf 4 and lights
        // segments 0 to 4, and level 0 still lights the first.
        if (i > m_byLevel) {
            FillRect(m_hMemDC, &rcSegment, hBack);
            continue;
        }
        HBRUSH hSegment = CreateSolidBrush(SegmentColour(i));
        FillRect(m_hMemDC, &rcSegment, hSegment);
        DeleteObject(hSegment);
    }
    DeleteObject(hBack);
    BitBlt(hDC, 0, 0, rc.right, rc.bottom, m_hMemDC, 0, 0, SRCCOPY);
    // The bitmap must leave the DC here, because ReplaceBitmap deletes it on the next resize and a
    // selected bitmap cannot be deleted.
    SelectObject(m_hMemDC, hOld);
    ::EndPaint(m_hWnd, &ps);
}
