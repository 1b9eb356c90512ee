#include "IM/Main/MainMenuEffectButton.h"

#include "FreeUI/FreeUIHelper.h"

BEGIN_MESSAGE_MAP(CMainMenuEffectButton, CFreeUIButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CMainMenuEffectButton::SetupEffect(HMODULE hModule)
{
    for (int i = 0; i < kFrameCount; ++i) {
        CBitmap plain;
        if (HANDLE h = hModule ? ::LoadImageW(hModule, MAKEINTRESOURCEW(1027 + i), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                               : nullptr)
            plain.Attach(static_cast<HBITMAP>(h));
        m_bmpFrames[i].DeleteObject();
        if (plain.GetSafeHandle())
            CFreeUIHelper::ColorizeBitmap(m_bmpFrames[i], plain);
    }
}

void CMainMenuEffectButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bEffectRunning) {
        m_bEffectRunning = true;
        m_nFrame = 1 % kFrameCount;
        SetTimer(TIMER_EFFECT_FRAME, kFrameDelayMs, nullptr);
        Invalidate(FALSE);
    }
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    CFreeUIButton::OnMouseMove(nFlags, point);
}

void CMainMenuEffectButton::OnMouseLeave()
{
    if (m_bEffectRunning) {
        KillTimer(TIMER_EFFECT_FRAME);
        m_bEffectRunning = false;
        Invalidate(FALSE);
    }
    CFreeUIButton::OnMouseLeave();
}

void CMainMenuEffectButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_EFFECT_FRAME) {
        CFreeUIButton::OnTimer(nIDEvent);
        return;
    }
    m_nFrame = (m_nFrame + 1) % kFrameCount;
    Invalidate(FALSE);
}

void CMainMenuEffectButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CFreeUIButton::DrawItem(lpDrawItemStruct);
    if (!m_bEffectRunning || !m_bmpFrames[m_nFrame].GetSafeHandle())
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CFreeUIHelper::DrawTransparentImage(&m_bmpFrames[m_nFrame], pDC, POINT{0, 0},
                                        CFreeUIHelper::GetBitmapKeyColor(static_cast<HBITMAP>(m_bmpFrames[m_nFrame].GetSafeHandle())));
}
