#pragma once
// A picture in a static window: a still picture, or an animated GIF played
// by a thread of its own that honours each frame's delay. Every frame is
// cut out of the GIF as a picture of its own and loaded through the
// system's picture loader; the thread composes the frames into a memory DC
// that painting copies to the window, both under the control's lock.
//
// A frame whose delay is below 5 hundredths, or that has no graphic control
// extension, is shown for 100 ms. Stop wakes the thread, which waits on an
// event between frames, and returns once the thread has ended, so nothing
// it draws with is freed under it. UI thread only, but for the thread.
#include "Platform/Afx/Afx.h"
#include "WySystem/Lock.h"
#include "WySystem/ScopedHandle.h"

#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CPictureEx : public CStatic {
public:
    // The GIF resource LoadFromResource loads.
    enum { GIF_RESOURCE = 156 };
    // How the thread waits between frames: on the exit event, for at most
    // the milliseconds given; the answer of WaitForSingleObject.
    typedef std::function<DWORD(HANDLE hExitEvent, DWORD dwMilliseconds)> WaitFunction;

    CPictureEx();
    ~CPictureEx() override;
    CPictureEx(const CPictureEx&) = delete;
    CPictureEx& operator=(const CPictureEx&) = delete;

    // Whatever was loaded is unloaded first. A GIF is walked block by block
    // and, with more than one frame, cut into its frames; anything else is
    // loaded whole as a still picture. The window takes the picture's size.
    // False, and nothing loaded, when the data cannot be read.
    bool Load(HGLOBAL hGlobal, DWORD dwSize);
    // The "GIF" resource 156 of the module.
    bool LoadFromResource(HINSTANCE hModule);
    // A still picture is drawn and true comes back; an animated GIF starts
    // its thread and false comes back; false without a picture.
    bool Draw();
    // Ends the thread and waits for it; the picture stays as it was drawn.
    void Stop();
    void UnLoad();
    // The part of the parent's background under the control is drawn
    // behind the picture; the bitmap stays the caller's and must not be
    // selected into a DC.
    void SetParentBk(HBITMAP hParentBk);
    // The background becomes white and the picture area is filled with it.
    void ClearBackground();
    // Tests wait their own way; the default waits on the event.
    void SetWaitFunction(WaitFunction fnWait) { m_fnWait = std::move(fnWait); }

    // The time a frame of nDelay hundredths stays.
    static DWORD FrameWaitMs(UINT nDelay) { return nDelay < 5 ? 100 : nDelay * 10; }

    SIZE GetPictureSize() const { return SIZE{m_nWidth, m_nHeight}; }
    // The frames of an animated GIF; 0 for a still picture.
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    bool IsGif() const { return m_bIsGif; }
    bool IsReady() const { return m_bReady; }
    bool IsPlaying() const { return m_bPlaying; }
    bool HasThread() const { return m_hThread.IsValid(); }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    // A pixel of the composed picture, read under the lock.
    COLORREF GetComposedPixel(int x, int y);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct PictureRelease {
        void operator()(IPicture* pPicture) const { pPicture->Release(); }
    };
    typedef std::unique_ptr<IPicture, PictureRelease> CPicturePtr;

    struct stFrame {
        CPicturePtr pPicture;
        int nWidth = 0;
        int nHeight = 0;
        int nLeft = 0;
        int nTop = 0;
        UINT nDelay = 0;
        int nDisposal = 0;
    };

    static DWORD WINAPI _ThreadAnimation(void* pParam);
    void ThreadAnimation();
    bool LoadGif(const uint8_t* pData, size_t nSize, HGLOBAL hGlobal);
    bool LoadWhole(HGLOBAL hGlobal, size_t nSize);
    bool PrepareDisplay();
    // Under the lock: the area in the background colour, or the whole
    // parent background when there is one.
    void ResetBackground(const RECT& rcArea);
    static bool Render(IPicture* pPicture, HDC hDC, int x, int y, int cx, int cy);
    bool RenderSingle();

    int m_nWidth = 0;
    int m_nHeight = 0;
    COLORREF m_crBackground = RGB(255, 255, 255);
    bool m_bIsGif = false;
    std::atomic<bool> m_bPlaying{false};
    bool m_bParentBk = false;
    std::atomic<bool> m_bExit{false};
    bool m_bReady = false;
    CDC m_memDC;
    CBitmap m_memBitmap;
    HGDIOBJ m_hOldMemBitmap = nullptr;
    CDC m_parentDC;
    CBitmap m_parentBitmap;
    HGDIOBJ m_hOldParentBitmap = nullptr;
    CKernelHandle m_hThread;
    CKernelHandle m_hExitEvent;
    CPicturePtr m_pPicture;
    std::vector<stFrame> m_frames;
    zLock m_lock;
    WaitFunction m_fnWait;
};
