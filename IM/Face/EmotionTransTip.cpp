#include "IM/Face/EmotionTransTip.h"

#include "FreeUI/FreeUIHelper.h"

namespace {
const int kTipWidth = 160;
const int kTipHeight = 120;

CEmotionTransTip*& TheTip()
{
    static CEmotionTransTip* s_pTip = nullptr;
    return s_pTip;
}
} // namespace

CEmotionTransTip& CEmotionTransTip::Get()
{
    if (!TheTip())
        TheTip() = new CEmotionTransTip;
    return *TheTip();
}

void CEmotionTransTip::Destroy()
{
    if (CEmotionTransTip* pTip = TheTip()) {
        if (pTip->m_hWnd)
            pTip->DestroyWindow();
        delete pTip;
        TheTip() = nullptr;
    }
}

void CEmotionTransTip::SetTarget(IEmotionTipTarget* pTarget, long nCaret, long nCharsAfter)
{
    m_pTarget = pTarget;
    m_nCaret = nCaret;
    m_nCharsAfter = nCharsAfter;
}

bool CEmotionTransTip::CreateOnce()
{
    if (m_hWnd)
        return true;
    CFreeUIHelper::RegisterWindowClass(L"EmotionTransTip");
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"EmotionTransTip", L"", WS_POPUP | WS_BORDER, CRect(0, 0, kTipWidth, kTipHeight),
                    nullptr, 0) != FALSE;
}

void CEmotionTransTip::ShowTip()
{
    if (!m_pTarget || !CreateOnce())
        return;
    CPoint pt;
    m_pTarget->GetEmotionTipPos(pt);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CEmotionTransTip::HideTip()
{
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}
