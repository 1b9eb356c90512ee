/*
 * Keeps a map from window handle to animation state and drives every entry from one timer. The
 * timer only invalidates rectangles; time is counted and frames advance when a window's painting
 * reaches PaintAniWnd, which goes through StepAniWnd to DrawFrame. Frames enter through AddImage,
 * which fills two parallel image lists, the drawn one by way of AddRecoloured. The order of calls
 * is AddAniWnd, AddImage for each frame, then StartAniWnd, because images for an unknown window
 * are dropped and a start without frames does nothing.
 */
#include "IM/Face/AnimationManager.h"

#include "FreeUI/FreeUIHelper.h"
#include "IMLib/ClientApplication.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <vector>

namespace {
// Makes a bottom-up bitmap with no alpha byte; the caller owns the handle. No DC is needed, since
// DIB_RGB_COLORS takes no palette from one.
HBITMAP CreateDib24(int cx, int cy)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    return ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
}
} // namespace

// Gives 0 both before the first AddImage and for a list without a handle, so callers need one test
// for "no frames".
int stAniWnd::FrameCount() const
{
    return m_pBitmapList && m_pBitmapList->GetSafeHandle() ? m_pBitmapList->GetImageCount() : 0;
}

CAnimationManager::CAnimationManager(HWND hTimerWnd) : m_hTimerWnd(hTimerWnd) {}

CAnimationManager::~CAnimationManager()
{
    // The timer belongs to the window, not to this object, so it would keep sending ticks after
    // the manager is gone.
    if (m_bTimerRunning)
        if (HWND hTimer = TimerWindow())
            ::KillTimer(hTimer, TIMER_ANIMATION);
    m_wnds.clear();
}

HWND CAnimationManager::TimerWindow() const
{
    if (m_hTimerWnd)
        return m_hTimerWnd;
    CClientApplication* pApp = CClientApplication::GetSingleton();
    return pApp ? pApp->GetMainFrame() : nullptr;
}

stAniWnd* CAnimationManager::Find(HWND hWnd)
{
    auto it = m_wnds.find(hWnd);
    return it == m_wnds.end() ? nullptr : &it->second;
}

const stAniWnd* CAnimationManager::GetAniWnd(HWND hWnd) const
{
    auto it = m_wnds.find(hWnd);
    return it == m_wnds.end() ? nullptr : &it->second;
}

void CAnimationManager::AddAniWnd(HWND hWnd, const RECT* pRect, DWORD dwDelay)
{
    WY_CHECK(::IsWindow(hWnd), "IsWindow(hWnd)");
    // Registering again replaces only the delay and the frames: the running state, the frame
    // number and the flags stay as they were, and pRect is not looked at.
    if (stAniWnd* pAni = Find(hWnd)) {
        pAni->dwDelay = dwDelay;
        pAni->m_pBitmapList.reset();
        pAni->m_pOldBitmapList.reset();
        return;
    }
    stAniWnd& ani = m_wnds[hWnd];
    if (pRect)
        ani.rect = *pRect;
    ani.dwDelay = dwDelay;
}

void CAnimationManager::AddImage(HWND hWnd, HINSTANCE hModule, UINT nBitmapID, DWORD)
{
    stAniWnd* pAni = Find(hWnd);
    if (!pAni)
        return;
    CBitmap plain;
    // LR_CREATEDIBSECTION loads the bitmap without mapping it to the display's colours, so the
    // mask colour can still be matched exactly.
    plain.Attach(::LoadImageW(hModule, MAKEINTRESOURCEW(nBitmapID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!plain.GetSafeHandle())
        return;
    // Both lists are built in locals and moved in only when both have handles, so a failed
    // creation leaves the entry without frames rather than with one list.
    if (!pAni->m_pOldBitmapList) {
        const SIZE size = CFreeUIHelper::GetBitmapSize(&plain);
        auto pOld = std::make_unique<CImageList>();
        auto pDrawn = std::make_unique<CImageList>();
        pOld->Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 0, 4);
        pDrawn->Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 0, 4);
        if (!WY_CHECK(pOld->GetSafeHandle(), "it->second.m_pOldBitmapList->GetSafeHandle()") ||
            !WY_CHECK(pDrawn->GetSafeHandle(), "it->second.m_pBitmapList->GetSafeHandle()"))
            return;
        pAni->m_pOldBitmapList = std::move(pOld);
        pAni->m_pBitmapList = std::move(pDrawn);
    }
    // Adding with a mask colour blackens it in the bitmap: the copy first.
    AddRecoloured(*pAni->m_pBitmapList, plain);
    pAni->m_pOldBitmapList->Add(&plain, kMaskColor);
}

void CAnimationManager::AddRecoloured(CImageList& drawn, CBitmap& plain)
{
    CBitmap copy;
    CFreeUIHelper::ColorizeBitmap(copy, plain);
    // The mask comes from the frame as loaded, where the mask colour is
    // exact; a scheme's brightness may move the recoloured key off it.
    const SIZE size = CFreeUIHelper::GetBitmapSize(&plain);
    // Copying colour to a 1-bit bitmap turns pixels equal to the source DC's background colour
    // into 1 and the rest into 0. With kMaskColor as background, the transparent pixels become the
    // ones.
    CBitmap mask;
    mask.Attach(::CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
    CDC plainDC, maskDC, copyDC;
    plainDC.CreateCompatibleDC(nullptr);
    maskDC.CreateCompatibleDC(nullptr);
    copyDC.CreateCompatibleDC(nullptr);
    HGDIOBJ hOldPlain = ::SelectObject(plainDC.GetSafeHdc(), plain.GetSafeHandle());
    HGDIOBJ hOldMask = ::SelectObject(maskDC.GetSafeHdc(), mask.GetSafeHandle());
    HGDIOBJ hOldCopy = ::SelectObject(copyDC.GetSafeHdc(), copy.GetSafeHandle());
    ::SetBkColor(plainDC.GetSafeHdc(), kMaskColor);
    ::BitBlt(maskDC.GetSafeHdc(), 0, 0, size.cx, size.cy, plainDC.GetSafeHdc(), 0, 0, SRCCOPY);
    // Masked pixels black in the picture, as a transparent draw needs.
    ::SetBkColor(copyDC.GetSafeHdc(), RGB(255, 255, 255));
    ::SetTextColor(copyDC.GetSafeHdc(), RGB(0, 0, 0));
    // Destination AND NOT source. A mask bit of 1 expands to white, its inverse is 0 and the pixel
    // turns black; a bit of 0 expands to black, its inverse is all ones and the pixel keeps its
    // colour.
    const DWORD kDestAndNotSource = 0x00220326;
    ::BitBlt(copyDC.GetSafeHdc(), 0, 0, size.cx, size.cy, maskDC.GetSafeHdc(), 0, 0, kDestAndNotSource);
    ::SelectObject(copyDC.GetSafeHdc(), hOldCopy);
    ::SelectObject(maskDC.GetSafeHdc(), hOldMask);
    ::SelectObject(plainDC.GetSafeHdc(), hOldPlain);
    // The bitmaps must be out of their DCs by now, because a bitmap can be selected into only one
    // DC at a time and the list selects them itself. The list copies the pixels, so the locals may
    // be deleted on return.
    drawn.Add(&copy, &mask);
}

void CAnimationManager::StartAniWnd(HWND hWnd)
{
    if (stAniWnd* pAni = Find(hWnd)) {
        if (pAni->FrameCount() == 0)
            return;
        pAni->bRunning = true;
        // A start on an animation already running takes it back to its first frame.
        pAni->nCurFrame = 1;
        pAni->nElapsed = 0;
    }
    if (m_bTimerRunning)
        return;
    if (HWND hTimer = TimerWindow()) {
        ::SetTimer(hTimer, TIMER_ANIMATION, TICK_MS, nullptr);
        // Set only when a window for the timer was found; otherwise the next start tries again.
        m_bTimerRunning = true;
    }
}

void CAnimationManager::StopAniWnd(HWND hWnd)
{
    if (stAniWnd* pAni = Find(hWnd)) {
        if (pAni->FrameCount() == 0)
            return;
        pAni->bRunning = false;
    }
    StopTimerUnlessRunning();
}

void CAnimationManager::StopTimerUnlessRunning()
{
    if (!m_bTimerRunning)
        return;
    for (const auto& entry : m_wnds)
        if (entry.second.bRunning)
            return;
    if (HWND hTimer = TimerWindow())
        ::KillTimer(hTimer, TIMER_ANIMATION);
    m_bTimerRunning = false;
}

void CAnimationManager::MoveAniWnd(HWND hWnd, const RECT* pRect)
{
    stAniWnd* pAni = Find(hWnd);
    if (!pAni || !pRect)
        return;
    if (::IsWindow(hWnd)) {
        ::InvalidateRect(hWnd, &pAni->rect, TRUE);
        ::InvalidateRect(hWnd, pRect, TRUE);
    }
    // Stored after the old rectangle was invalidated, or the frame drawn there would not be
    // erased.
    pAni->rect = *pRect;
}

void CAnimationManager::PaintAniWnd(HWND hWnd, HDC hDC)
{
    stAniWnd* pAni = Find(hWnd);
    if (pAni && ::IsWindow(hWnd))
        StepAniWnd(hWnd, *pAni, hDC);
}

// While bShown is off, StepAniWnd returns before counting time, so the animation freezes on its
// frame and goes on from there when shown again. The timer is not touched.
void CAnimationManager::SetAniWndFlag(HWND hWnd, BOOL bShown)
{
    stAniWnd* pAni = Find(hWnd);
    if (pAni && pAni->FrameCount() > 0)
        pAni->bShown = bShown != FALSE;
}

void CAnimationManager::ClearAniWndFlag(HWND hWnd)
{
    stAniWnd* pAni = Find(hWnd);
    if (pAni && pAni->FrameCount() > 0)
        pAni->bLoop = false;
}

void CAnimationManager::ColorizeAniWnd(HWND hWnd)
{
    stAniWnd* pAni = Find(hWnd);
    if (!pAni || !pAni->m_pOldBitmapList || !pAni->m_pBitmapList)
        return;
    int cx = 0, cy = 0;
    pAni->m_pOldBitmapList->GetIconSize(&cx, &cy);
    auto pDrawn = std::make_unique<CImageList>();
    pDrawn->Create(cx, cy, ILC_COLOR32 | ILC_MASK, 0, 4);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (int i = 0; i < pAni->m_pOldBitmapList->GetImageCount(); ++i) {
        // Each frame as it was loaded: its picture over the mask colour, in
        // a bitmap without alpha, which recolouring would take as coverage.
        CBitmap plain;
        plain.Attach(CreateDib24(cx, cy));
        HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), plain.GetSafeHandle());
        dc.FillSolidRect(0, 0, cx, cy, kMaskColor);
        ::ImageList_Draw(pAni->m_pOldBitmapList->GetSafeHandle(), i, dc.GetSafeHdc(), 0, 0, ILD_TRANSPARENT);
        ::SelectObject(dc.GetSafeHdc(), hOld);
        AddRecoloured(*pDrawn, plain);
    }
    // The new list replaces the old one only when it is filled. nCurFrame and nElapsed are left
    // alone, so a running animation goes on at the same frame in the new colours.
    pAni->m_pBitmapList = std::move(pDrawn);
}

void CAnimationManager::OnAniTimer()
{
    // Handles of destroyed windows are collected first, because erasing an entry inside the loop
    // would invalidate the iterator it stands on.
    std::vector<HWND> gone;
    for (auto& entry : m_wnds) {
        if (::IsWindow(entry.first))
            ::InvalidateRect(entry.first, &entry.second.rect, TRUE);
        else
            gone.push_back(entry.first);
    }
    for (HWND hWnd : gone)
        RemoveAniWnd(hWnd);
    // A window destroyed while it ran leaves nobody to stop the timer.
    if (!gone.empty())
        StopTimerUnlessRunning();
}

void CAnimationManager::RemoveAniWnd(HWND hWnd)
{
    m_wnds.erase(hWnd);
}

void CAnimationManager::StepAniWnd(HWND hWnd, stAniWnd& ani, HDC hDC)
{
    if (!ani.bRunning || !ani.bShown)
        return;
    ani.nElapsed += TICK_MS;
    // With a delay of 250 the paints count 100, 200, 300, so the frame changes on the third and
    // the extra 50 is dropped. A delay of 100 or less changes the frame on every paint.
    if (ani.nElapsed >= static_cast<int>(ani.dwDelay)) {
        ani.nElapsed = 0;
        const int nFrames = ani.FrameCount();
        // With 3 frames, frame 3 steps to 4, which becomes 1 when looping and 3 again when not.
        if (++ani.nCurFrame > nFrames) {
            if (ani.bLoop) {
                ani.nCurFrame = 1;
            } else {
                ani.nCurFrame = nFrames;
                // This clears bRunning and may kill the timer but erases no entry, so ani stays
                // valid and the last frame is still drawn below.
                StopAniWnd(hWnd);
            }
        }
    }
    DrawFrame(hWnd, ani, hDC);
}

void CAnimationManager::DrawFrame(HWND hWnd, const stAniWnd& ani, HDC hDC)
{
    // An empty rectangle must not get further: ImageList_DrawEx takes a zero width and height as
    // the whole image.
    if (ani.FrameCount() == 0 || ani.rect.IsRectEmpty())
        return;
    int cx = 0, cy = 0;
    ani.m_pBitmapList->GetIconSize(&cx, &cy);
    // Never wider than a frame: the list would draw its neighbour.
    cx = std::min<int>(cx, ani.rect.Width());
    // Frames are cut, not stretched: a frame 40 high in a rectangle 30 high shows its top 30
    // pixels, and one 20 high stays 20.
    cy = std::min<int>(cy, ani.rect.Height());
    HDC hDraw = hDC ? hDC : ::GetDC(hWnd);
    if (!hDraw)
        return;
    ::ImageList_DrawEx(ani.m_pBitmapList->GetSafeHandle(), ani.nCurFrame - 1, hDraw, ani.rect.left, ani.rect.top, cx, cy,
                       CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    // Only a DC fetched here is released; one passed in stays with the caller.
    if (!hDC)
        ::ReleaseDC(hWnd, hDraw);
}
