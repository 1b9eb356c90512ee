/*
 * Shows a level as a row of icons and animates them from one timer shared by the controls of the
 * thread. SetLevel builds the icons, sizes the window, composes everything in m_back and enters
 * the control in g_playing if an icon has several frames. Each tick then advances the frames
 * inside m_back and copies the changed area to the screen, while OnPaint merely copies m_back
 * again. The list and the timer id are shared without a lock, so the calls belong on one thread.
 */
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
// The id SetTimer chose, as the timer has no window; 0 while none runs.
UINT_PTR g_nPlayTimer = 0;

// Reports a level outside 1 to 63 and carries on with the nearest valid one, so at least one icon
// results.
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
    // The class must be registered before Create can name it.
    CFreeUIHelper::RegisterWindowClass(kClassName);
}

CLevelPlayCtrl::~CLevelPlayCtrl()
{
    ClearIcons();
    // Takes the pointer out of g_playing; otherwise the next tick would call a destroyed control.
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
    // For level 39: 39 / 16 gives 2 icons of 16, (39 / 4) % 4 gives 1 of 4 and 39 % 4 gives 3 of
    // 1, together 32 + 4 + 3.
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
    // Before Create the icons are only stored; sizing, drawing and the timer need the window.
    if (!m_hWnd)
        return;
    // Comes before BuildBackBuffer, which takes its size from the client area. Six icons make the
    // control 102 pixels wide.
    SetWindowPos(nullptr, 0, 0, ICON_PITCH * static_cast<int>(m_icons.size()), ICON_SIZE,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    BuildBackBuffer();
    Invalidate(TRUE);
    // Still icons have nothing to play: the control then never wakes.
    if (std::any_of(m_icons.begin(), m_icons.end(), [](const stIcon& icon) { return icon.FrameCount() > 1; }))
        StartPlaying(this);
    else
        StopPlaying(this);
}

void CLevelPlayCtrl::StartPlaying(CLevelPlayCtrl* pCtrl)
{
    // The flag mirrors membership in g_playing, so a second SetLevel does not list the control
    // twice and speed up its animation.
    if (pCtrl->m_bTimerRunning)
        return;
    // The first control to enter starts the timer, and the last to leave ends it in StopPlaying.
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
    // Looks the pointer up in the live list before using it: a control destroyed earlier in this
    // tick is still in the copy, but its destructor has removed it from g_playing.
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
    // Mapped to the parent's coordinates as two points, the rectangle keeps its size, and its left
    // and top become the offset into the parent's bitmap.
    GetClientRect(&rc);
    ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    m_parentBk.Create(rc.Width(), rc.Height());
    CDC source;
    source.CreateCompatibleDC(&m_parentBk.DC());
    // A bitmap can be selected into only one DC at a time, so the caller's is taken out again
    // right after the copy.
    HGDIOBJ hOld = ::SelectObject(source.GetSafeHdc(), hParentBk);
    m_parentBk.DC().BitBlt(0, 0, rc.Width(), rc.Height(), &source, rc.left, rc.top, SRCCOPY);
    ::SelectObject(source.GetSafeHdc(), hOld);
    BuildBackBuffer();
    Invalidate(TRUE);
}

void CLevelPlayCtrl::BuildBackBuffer()
{
    CRect rc;
    GetClientRect(&rc);
    // The bitmap and its DC are made anew only when the size changed.
    if (!m_back.HasSize(rc.Width(), rc.Height()))
        m_back.Create(rc.Width(), rc.Height());
    if (m_bParentBk && !m_parentBk.IsEmpty())
        m_back.DC().BitBlt(0, 0, rc.Width(), rc.Height(), &m_parentBk.DC(), 0, 0, SRCCOPY);
    else
        m_back.DC().FillSolidRect(&rc, m_crBack);
    for (stIcon& icon : m_icons)
        DrawIcon(icon);
}

// Restores the background first, because a frame with transparent parts would otherwise leave the
// previous one showing through. m_parentBk uses the control's own coordinates, so source and
// target offsets are equal.
void CLevelPlayCtrl::DrawIcon(stIcon& icon)
{
    const CRect& rc = icon.rect;
    if (m_bParentBk && !m_parentBk.IsEmpty())
        m_back.DC().BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &m_parentBk.DC(), rc.left, rc.top, SRCCOPY);
    else
        m_back.DC().FillSolidRect(&rc, m_crBack);
    if (icon.pImage)
        icon.pImage->DrawFrame(icon.nFrame, m_back.DC().GetSafeHdc(), &rc, 0);
}

void CLevelPlayCtrl::PlayNextFrame()
{
    // A minimised window keeps its children visible: nothing shows them.
    if (!m_hWnd || m_back.IsEmpty() || !IsWindowVisible() || ::IsIconic(::GetAncestor(m_hWnd, GA_ROOT)))
        return;
    CRect changed;
    for (stIcon& icon : m_icons) {
        const UINT nFrames = icon.FrameCount();
        // Skips still icons and also keeps a count of 0 away from the modulo below, which wraps
        // the last frame to the first: of 4 frames, 3 is followed by 0.
        if (nFrames < 2)
            continue;
        icon.nFrame = (icon.nFrame + 1) % nFrames;
        DrawIcon(icon);
        // Gathers one rectangle around the icons that moved on, so a single copy to the screen is
        // enough.
        changed.UnionRect(&changed, &icon.rect);
    }
    if (changed.IsRectEmpty())
        return;
    CClientDC dc(this);
    dc.BitBlt(changed.left, changed.top, changed.Width(), changed.Height(), &m_back.DC(), changed.left, changed.top, SRCCOPY);
}

void CLevelPlayCtrl::CKeptBitmap::Create(int cx, int cy)
{
    // Lets go of the earlier bitmap and DC before the members take new ones; on first use there is
    // nothing selected to restore.
    Release();
    CClientDC screen(nullptr);
    m_bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    m_dc.CreateCompatibleDC(&screen);
    m_hOld = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap.GetSafeHandle());
}

void CLevelPlayCtrl::CKeptBitmap::Release()
{
    // The old bitmap goes back first, since GDI does not delete one that is still selected into a
    // DC.
    if (m_hOld)
        ::SelectObject(m_dc.GetSafeHdc(), m_hOld);
    m_hOld = nullptr;
    m_dc.DeleteDC();
    m_bitmap.DeleteObject();
}

bool CLevelPlayCtrl::CKeptBitmap::HasSize(int cx, int cy) const
{
    BITMAP bm = {};
    return m_bitmap.GetSafeHandle() && ::GetObjectW(m_bitmap.GetSafeHandle(), sizeof(bm), &bm) && bm.bmWidth == cx &&
           bm.bmHeight == cy;
}

BOOL CLevelPlayCtrl::OnEraseBkgnd(CDC*)
{
    // The back buffer covers the whole control.
    return TRUE;
}

void CLevelPlayCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The buffer stays empty until SetLevel or SetParentBkBitmap has run with a window; until then
    // nothing is drawn.
    if (!m_back.IsEmpty())
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &m_back.DC(), 0, 0, SRCCOPY);
}
