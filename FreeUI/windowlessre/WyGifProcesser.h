#pragma once
// The frame source behind one picture of a windowless rich edit: loads a
// still or animated picture from a file or a module resource, shares the
// decoded image with every other picture of the same source through a
// process-wide cache, draws the current frame, and, for animated
// pictures, has one process-wide thread advance the frames and post
// WM_FREEUI_RE_UPDATEGIF to the windows showing a changed visible picture.
//
// Pictures come from chat peers and servers: a source is refused before
// it reaches the image library unless it is a PNG, GIF, BMP or JPEG whose
// header fits the caps below (and the byte and pixel caps of CImage), and
// a GIF whose blocks run past its data is refused.
//
// Everything but the animation runs on the UI thread. The owner calls
// Stop before deleting a processor.
#include "Platform/Afx/Afx.h"

#include "Platform/Outside/wyImage/wyImage.h"

#include <atomic>
#include <vector>

// The animation's time: the thread waits on it between two ticks of
// kTickMs. Tests drive it; a clock is set while no animation runs.
class IGifAnimationClock {
public:
    // Waits one tick or until hStop is signalled; true when it was.
    virtual bool WaitTick(HANDLE hStop) = 0;

protected:
    ~IGifAnimationClock() = default;
};

class WyGifProcesser {
public:
    static constexpr unsigned kTickMs = 80;
    static constexpr int kMaxSide = 4096;
    static constexpr unsigned kMaxFrames = 1024;
    // All frames together, as the image library keeps them decoded.
    static constexpr LONGLONG kMaxAnimationPixels = 32LL * 1024 * 1024;

    WyGifProcesser();
    virtual ~WyGifProcesser();
    WyGifProcesser(const WyGifProcesser&) = delete;
    WyGifProcesser& operator=(const WyGifProcesser&) = delete;

    BOOL Load(LPCWSTR szFileName, HWND hNotifyWnd);
    // pszType: an 8-bit type name such as "GIF", or an integer resource type.
    BOOL Load(HMODULE hModule, UINT nResID, LPCSTR pszType, HWND hNotifyWnd);
    // Puts an animated picture on the animation thread (starting it when
    // none runs); nothing for a still one.
    void Play();
    // Takes the picture off the animation and drops its share of the
    // cache; the last animated picture to stop ends the thread and waits
    // for it.
    void Stop();
    BOOL IsAnimated() const;
    void Draw(HDC hDC, const RECT* pRect);
    unsigned GetCurFrame() const;

    // The clock of the animation thread; null: the system's 80 ms waits.
    static void SetAnimationClock(IGifAnimationClock* pClock);
    static bool IsAnimationRunning();
    // Distinct sources decoded now.
    static size_t GetCacheCount();

    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bLoaded = FALSE;
    HWND m_hNotifyWnd = nullptr;
    unsigned m_nFrameCount = 0;
    int m_nResID = -1;
    CString m_strFileName;
    COLORREF m_crTransparent = 0xFFFFFF;
    // Written by painting: the picture lies in its control's view.
    std::atomic<BOOL> m_bVisible{TRUE};
    IWyImageObject* m_wyPictureEx = nullptr;

private:
    struct stCacheItem;
    friend struct stGifMachinery;

    BOOL LoadSource(const BYTE* pData, size_t nBytes, HMODULE hModule, LPCSTR pszType);
    bool AdoptCached(HMODULE hModule, LPCSTR pszType);
    void TakeCacheItem(stCacheItem* pItem);
    void ReleaseCacheItem();
    // One tick of the thread; true when the notify window must repaint.
    bool StepFrame();
    static unsigned __stdcall ThreadAnimation(void* pParam);

    // Guarded by the machinery's lock.
    unsigned m_nCurFrame = 0;
    unsigned m_nElapsed = 0;
    BOOL m_bPlaying = FALSE;
    BOOL m_bAnimated = FALSE;
    const std::vector<UINT>* m_pDelays = nullptr;
    stCacheItem* m_pCacheItem = nullptr;
};
