/*
 * Ties the button to the animation manager, with the button's window handle as the key for every
 * call. SetupEffect registers the window and its frames, the mouse handlers start and stop the
 * animation, and DrawItem paints the current frame over the base class's picture. m_bEffectRunning
 * links them: it is set from the first mouse move until the leave. Each method looks the manager
 * up again and goes without the effect when there is none.
 */
#include "IM/Main/MainMenuEffectButton.h"

#include "IM/Face/AnimationManager.h"

BEGIN_MESSAGE_MAP(CMainMenuEffectButton, CFreeUIButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CMainMenuEffectButton::SetupEffect(HMODULE hModule)
{
    CAnimationManager* pAnimations = CAnimationManager::GetSingleton();
    // The window must exist by now, since its handle and its client area are what gets registered.
    if (!pAnimations || !m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    pAnimations->AddAniWnd(m_hWnd, &rc, kFrameDelayMs);
    for (int i = 0; i < kFrameCount; ++i)
        pAnimations->AddImage(m_hWnd, hModule, kFirstFrame + i);
    pAnimations->ColorizeAniWnd(m_hWnd);
}

void CMainMenuEffectButton::ColourParts(const CColourChange&)
{
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton())
        pAnimations->ColorizeAniWnd(m_hWnd);
}

void CMainMenuEffectButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Mouse moves arrive in a stream; only the first one after a leave may start the animation, or
    // it would restart at each movement.
    if (!m_bEffectRunning) {
        if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton()) {
            pAnimations->ClearAniWndFlag(m_hWnd);
            pAnimations->StartAniWnd(m_hWnd);
            pAnimations->SetAniWndFlag(m_hWnd, TRUE);
        }
        Invalidate(FALSE);
        m_bEffectRunning = true;
    }
    // Windows drops a leave request once it has delivered WM_MOUSELEAVE, so the request is made
    // again on each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    CFreeUIButton::OnMouseMove(nFlags, point);
}

void CMainMenuEffectButton::OnMouseLeave()
{
    if (m_bEffectRunning) {
        if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton()) {
            pAnimations->SetAniWndFlag(m_hWnd, FALSE);
            pAnimations->StopAniWnd(m_hWnd);
        }
        Invalidate(FALSE);
        m_bEffectRunning = false;
    }
    CFreeUIButton::OnMouseLeave();
}

void CMainMenuEffectButton::OnSize(UINT nType, int cx, int cy)
{
    CFreeUIButton::OnSize(nType, cx, cy);
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton()) {
        const CRect rc(0, 0, cx, cy);
        pAnimations->MoveAniWnd(m_hWnd, &rc);
    }
}

void CMainMenuEffectButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CFreeUIButton::DrawItem(lpDrawItemStruct);
    if (!m_bEffectRunning)
        return;
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton())
        pAnimations->PaintAniWnd(m_hWnd, lpDrawItemStruct->hDC);
}
