#pragma once
// Short frame animations inside ordinary windows, without a timer per
// window. A window registers the rectangle it animates in and a frame
// delay, adds its frames as bitmap resources, and starts and stops. One
// shared 100 ms timer (301) on the client's main frame repaints every
// registered rectangle; every paint through PaintAniWnd counts as 100 ms
// (so extra repaints make an animation run faster), advances the
// animation and draws the current frame.
//
// The frames are held twice, as loaded and recoloured to the colour scheme,
// so an animation follows a scheme change. A window that was never
// registered is ignored by every call but AddAniWnd. Made and deleted by
// the application object; UI thread only.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <map>
#include <memory>

// One window's animation.
struct stAniWnd {
    // The frames as drawn, recoloured; made by the first AddImage.
    std::unique_ptr<CImageList> m_pBitmapList;
    // The frames as loaded, the source of every recolouring.
    std::unique_ptr<CImageList> m_pOldBitmapList;
    // Where the frames are drawn, in the window's client coordinates.
    CRect rect;
    // 1-based.
    int nCurFrame = 1;
    // Milliseconds spent on the current frame.
    int nElapsed = 0;
    DWORD dwDelay = 0;
    bool bRunning = false;
    // After the last frame start again; else stop on the last frame.
    bool bLoop = true;
    // The animation is stepped and drawn at all.
    bool bShown = true;

    int FrameCount() const;
};

class CAnimationManager : public Singleton<CAnimationManager> {
public:
    enum { TIMER_ANIMATION = 301, TICK_MS = 100 };
    // The frames' transparent colour as loaded.
    static constexpr COLORREF kMaskColor = RGB(250, 0, 0);

    // The timer runs on hTimerWnd, or, when it is null, on the client
    // application's main frame.
    explicit CAnimationManager(HWND hTimerWnd = nullptr);
    ~CAnimationManager() override;
    CAnimationManager(const CAnimationManager&) = delete;
    CAnimationManager& operator=(const CAnimationManager&) = delete;

    // A new window: no frames, frame 1, stopped, looping, shown. A window
    // registered already takes the new delay and loses its frames, which
    // must be added again; its rectangle stays.
    void AddAniWnd(HWND hWnd, const RECT* pRect, DWORD dwDelay);
    // The bitmap resource as the next frame; the first one fixes the frame
    // size. A bitmap that cannot be loaded adds nothing. dwReserved is not
    // used.
    void AddImage(HWND hWnd, HINSTANCE hModule, UINT nBitmapID, DWORD dwReserved = 0);
    // From frame 1. Unless it runs, the timer starts, even for a window
    // that is not registered; a registered window without frames leaves
    // everything as it is.
    void StartAniWnd(HWND hWnd);
    // The timer stops once nothing runs any more; a registered window
    // without frames leaves everything as it is.
    void StopAniWnd(HWND hWnd);
    // Repaints the old and the new rectangle.
    void MoveAniWnd(HWND hWnd, const RECT* pRect);
    // Steps and draws into hDC, or into a DC of the window when it is null.
    void PaintAniWnd(HWND hWnd, HDC hDC);
    void SetAniWndFlag(HWND hWnd, BOOL bShown);
    // The animation plays once and stops on its last frame.
    void ClearAniWndFlag(HWND hWnd);
    // The drawn frames again from the loaded ones, in the current scheme.
    void ColorizeAniWnd(HWND hWnd);
    // Timer 301: repaints every rectangle; windows that are gone leave.
    void OnAniTimer();

    // Null when the window is not registered.
    const stAniWnd* GetAniWnd(HWND hWnd) const;
    bool IsTimerRunning() const { return m_bTimerRunning; }

private:
    stAniWnd* Find(HWND hWnd);
    HWND TimerWindow() const;
    void StopTimerUnlessRunning();
    void RemoveAniWnd(HWND hWnd);
    void StepAniWnd(HWND hWnd, stAniWnd& ani, HDC hDC);
    static void DrawFrame(HWND hWnd, const stAniWnd& ani, HDC hDC);
    static void AddRecoloured(CImageList& drawn, CBitmap& plain);

    HWND m_hTimerWnd;
    std::map<HWND, stAniWnd> m_wnds;
    bool m_bTimerRunning = false;
};
