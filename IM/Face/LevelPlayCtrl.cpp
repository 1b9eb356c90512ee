#include "IM/Face/LevelPlayCtrl.h"

#include <algorithm>

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Skin/AppResources.h"
#include "WySystem/Log.h"

namespace {
const wchar_t kClassName[] = L"LevelPlayCtrl";

// The controls with animated icons, and the thread timer that plays them.
std::vector<CLevelPlayCtrl*> g_playing;
UINT_PTR g_nPlayTimer = 0;

unsigned short ClampLevel(unsigned short wLevel)
{
    if (wLevel > CLevelPlayCtrl::MAX_LEVEL) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return CLevelPlayCtrl::MAX_LEVEL;
    }
    if (wLevel == 0) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 1;
    }
    return wLevel;
}
} // namespace

BEGIN_MESSAGE_MAP(CLevelPlayCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLevelPlayCtrl::CLevelPlayCtrl()
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
}

CLevelPlayCtrl::~CLevelPlayCtrl()
{
    ClearIcons();
    StopPlaying(this);
    if (m_hWnd)
        DestroyWindow();
}

BOOL CLevelPlayCtrl::Create(CWnd* pParent, const RECT& rect, UINT nID)
{
    return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

std::vector<UINT> CLevelPlayCtrl::IconsOfLevel(unsigned short wLevel)
{
    const unsigned short wShown = ClampLevel(wLevel);
    std::vector<UINT> ids(wShown / 16, GIF_LEVEL_16);
    ids.insert(ids.end(), (wShown / 4) % 4, GIF_LEVEL_4);
    ids.insert(ids.end(), wShown % 4, GIF_LEVEL_1);
    return ids;
}

std::vector<UINT> CLevelPlayCtrl::GetIconIDs() const
{
    std::vector<UINT> ids;
    for (const stIcon& icon : m_icons)
        ids.push_back(icon.nID);
    return ids;
}

void CLevelPlayCtrl::SetLevel(unsigned short wLevel)
{
    ClearIcons();
    int x = 0;
    for (UINT nID : IconsOfLevel(wLevel)) {
        stIcon icon;
        icon.nID = nID;
        icon.rect.SetRect(x, 0, x + ICON_SIZE, ICON_SIZE);
        x += ICON_PITCH;
        if (g_wyImageDll.CreateImageObj)
            icon.pImage.reset(g_wyImageDll.CreateImageObj());
        if (icon.pImage)
            icon.pImage->LoadResource(g_AppResources.hPixbank, nID, "GIF", 1);
        m_icons.push_back(std::move(icon));
    }
    if (!m_hWnd)
        return;
    SetWindowPos(nullptr, 0, 0, ICON_PITCH * static_cast<int>(m_icons.size()), ICON_SIZE,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    BuildBackBuffer(false);
    Invalidate(TRUE);
    // Still icons have nothing to play: the control then never wakes.
    const bool bAnimated = std::any_of(m_icons.begin(), m_icons.end(),
                                       [](const stIcon& icon) { return icon.pImage && icon.pImage->GetFrameCount() > 1; });
    if (bAnimated)
        StartPlaying(this);
    else
        StopPlaying(this);
}

void CLevelPlayCtrl::StartPlaying(CLevelPlayCtrl* pCtrl)
{
    if (pCtrl->m_bTimerRunning)
        return;
    if (g_playing.empty())
        g_nPlayTimer = ::SetTimer(nullptr, 0, PLAY_MS, &OnPlayTimer);
    g_playing.push_back(pCtrl);
    pCtrl->m_bTimerRunning = true;
}

void CLevelPlayCtrl::StopPlaying(CLevelPlayCtrl* pCtrl)
{
    if (!pCtrl->m_bTimerRunning)
        return;
    pCtrl->m_bTimerRunning = false;
    g_playing.erase(std::remove(g_playing.begin(), g_playing.end(), pCtrl), g_playing.end());
    if (g_playing.empty() && g_nPlayTimer) {
        ::KillTimer(nullptr, g_nPlayTimer);
        g_nPlayTimer = 0;
    }
}

void CALLBACK CLevelPlayCtrl::OnPlayTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // A copy: a control may be destroyed by what a paint sets off.
    const std::vector<CLevelPlayCtrl*> playing = g_playing;
    for (CLevelPlayCtrl* pCtrl : playing)
        if (std::find(g_playing.begin(), g_playing.end(), pCtrl) != g_playing.end())
            pCtrl->PlayNextFrame();
}

void CLevelPlayCtrl::ClearIcons()
{
    m_icons.clear();
}

void CLevelPlayCtrl::SetParentBkBitmap(HBITMAP hParentBk)
{
    m_bParentBk = true;
    if (!m_hWnd || !hParentBk)
        return;
    CRect rc;
    GetClientRect(&rc);
    ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    CClientDC screen(nullptr);
    m_bmpParentBk.DeleteObject();
    m_bmpParentBk.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
    CDC source, target;
    source.CreateCompatibleDC(&screen);
    target.CreateCompatibleDC(&screen);
    HGDIOBJ hOldSource = ::SelectObject(source.GetSafeHdc(), hParentBk);
    HGDIOBJ hOldTarget = ::SelectObject(target.GetSafeHdc(), m_bmpParentBk.GetSafeHandle());
    ::BitBlt(target.GetSafeHdc(), 0, 0, rc.Width(), rc.Height(), source.GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    ::SelectObject(target.GetSafeHdc(), hOldTarget);
    ::SelectObject(source.GetSafeHdc(), hOldSource);
    BuildBackBuffer(false);
    Invalidate(TRUE);
}

void CLevelPlayCtrl::BuildBackBuffer(bool bAdvance)
{
    CClientDC screen(nullptr);
    m_bmpBack.DeleteObject();
    BuildBackBuffer(screen, bAdvance);
}

void CLevelPlayCtrl::BuildBackBuffer(CDC& reference, bool bAdvance)
{
    CRect rc;
    GetClientRect(&rc);
    BITMAP bm = {};
    if (!m_bmpBack.GetSafeHandle() || !m_bmpBack.GetBitmap(&bm) || bm.bmWidth != rc.Width() || bm.bmHeight != rc.Height()) {
        m_bmpBack.DeleteObject();
        m_bmpBack.CreateCompatibleBitmap(&reference, rc.Width(), rc.Height());
    }
    CDC dc;
    dc.CreateCompatibleDC(&reference);
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), m_bmpBack.GetSafeHandle());
    if (m_bParentBk && m_bmpParentBk.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &m_bmpParentBk, 0, 0);
    else
        dc.FillSolidRect(&rc, m_crBack);
    for (stIcon& icon : m_icons)
        if (icon.pImage)
            icon.pImage->DrawNextFrame(dc.GetSafeHdc(), &icon.rect, bAdvance);
    ::SelectObject(dc.GetSafeHdc(), hOld);
}

void CLevelPlayCtrl::PlayNextFrame()
{
    // A minimised window keeps its children visible: nothing shows them.
    if (!m_hWnd || !IsWindowVisible() || ::IsIconic(::GetAncestor(m_hWnd, GA_ROOT)))
        return;
    CClientDC dc(this);
    BuildBackBuffer(dc, true);
    CFreeUIHelper::DrawImage(&dc, &m_bmpBack, 0, 0);
}

BOOL CLevelPlayCtrl::OnEraseBkgnd(CDC*)
{
    // The back buffer covers the whole control.
    return TRUE;
}

void CLevelPlayCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_bmpBack.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &m_bmpBack, 0, 0);
}
