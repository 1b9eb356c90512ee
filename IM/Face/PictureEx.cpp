/*
 * Loads a picture from global memory, composes it in m_memDC and paints the window from there.
 * Load chooses between LoadWhole and LoadGif, after which PrepareDisplay makes the memory bitmap;
 * Draw then renders a still picture once or starts the thread that plays the frames. m_lock guards
 * the drawing in m_memDC, which the thread, painting and the background methods share. The frame
 * list needs no lock, because it changes only after Stop has ended the thread.
 */
#include "IM/Face/PictureEx.h"

#include "IM/Face/GifBlocks.h"
#include "Platform/Afx/Image.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// Lets CScopedHandle free global memory, so the early returns below need no cleanup of their own.
struct GlobalMemoryTraits {
    typedef HGLOBAL Type;
    static HGLOBAL Invalid() { return nullptr; }
    static void Close(HGLOBAL h) { ::GlobalFree(h); }
};
typedef CScopedHandle<GlobalMemoryTraits> CGlobalMemory;

// Movable memory holding a copy of the bytes; null when none can be had.
HGLOBAL CopyToGlobal(const void* pData, size_t nSize)
{
    CGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, nSize));
    void* pCopy = memory.IsValid() ? ::GlobalLock(memory.Get()) : nullptr;
    if (!pCopy)
        return nullptr;
    memcpy(pCopy, pData, nSize);
    ::GlobalUnlock(memory.Get());
    // Release hands the block to the caller, who must free it; on the failed path above the scoped
    // handle frees it.
    return memory.Release();
}

IPicture* LoadPicture(HGLOBAL hGlobal, size_t nSize)
{
    IStream* pStream = nullptr;
    // FALSE keeps the memory from being freed with the stream, so hGlobal stays the property of
    // the caller.
    if (FAILED(::CreateStreamOnHGlobal(hGlobal, FALSE, &pStream)) || !pStream)
        return nullptr;
    IPicture* pPicture = nullptr;
    const HRESULT hr =
        ::OleLoadPicture(pStream, static_cast<LONG>(nSize), FALSE, IID_IPicture, reinterpret_cast<void**>(&pPicture));
    pStream->Release();
    return SUCCEEDED(hr) ? pPicture : nullptr;
}

void FillColor(HDC hDC, const RECT& rc, COLORREF crColor)
{
    // An opaque text call without text fills the rectangle with the background colour, so no brush
    // has to be made.
    const COLORREF crOld = ::SetBkColor(hDC, crColor);
    ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(hDC, crOld);
}

// A DC of the screen's kind with a bitmap of that size selected.
void MakeBitmapDC(CDC& dc, CBitmap& bitmap, HGDIOBJ& hOld, int cx, int cy)
{
    CClientDC screen(nullptr);
    dc.CreateCompatibleDC(&screen);
    // The bitmap is made from the screen DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would be monochrome too.
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    hOld = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
}

void FreeBitmapDC(CDC& dc, CBitmap& bitmap, HGDIOBJ& hOld)
{
    // The old bitmap is selected back first, since GDI does not delete one that is still selected
    // into a DC. A DC never made is skipped, so UnLoad may run on an empty control.
    if (dc.GetSafeHdc()) {
        ::SelectObject(dc.GetSafeHdc(), hOld);
        dc.DeleteDC();
    }
    bitmap.DeleteObject();
    hOld = nullptr;
}

} // namespace

// The event is manual-reset and starts unsignalled: once set it stays set until Stop resets it, so
// a thread that reaches its wait late still wakes.
CPictureEx::CPictureEx()
    : m_hExitEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_fnWait([](HANDLE hEvent, DWORD dwMilliseconds) { return ::WaitForSingleObject(hEvent, dwMilliseconds); })
{
}

CPictureEx::~CPictureEx()
{
    UnLoad();
}

bool CPictureEx::LoadFromResource(HINSTANCE hModule)
{
    HRSRC hInfo = hModule ? ::FindResourceW(hModule, MAKEINTRESOURCEW(GIF_RESOURCE), L"GIF") : nullptr;
    HGLOBAL hResource = hInfo ? ::LoadResource(hModule, hInfo) : nullptr;
    const void* pData = hResource ? ::LockResource(hResource) : nullptr;
    const DWORD dwSize = hInfo ? ::SizeofResource(hModule, hInfo) : 0;
    if (!pData || dwSize == 0)
        return false;
    // Resource memory is no GlobalAlloc block, so the bytes are copied into one that Load can lock
    // and measure.
    CGlobalMemory memory(CopyToGlobal(pData, dwSize));
    return memory.IsValid() && Load(memory.Get(), dwSize);
}

bool CPictureEx::Load(HGLOBAL hGlobal, DWORD dwSize)
{
    UnLoad();
    const uint8_t* pData = hGlobal ? static_cast<const uint8_t*>(::GlobalLock(hGlobal)) : nullptr;
    if (!pData)
        return false;
    // The smaller size wins, so a dwSize beyond the block cannot lead to reads past its end: 5000
    // announced for a block of 1024 gives 1024.
    const size_t nSize = std::min<size_t>(dwSize, ::GlobalSize(hGlobal));
    m_bIsGif = IsGifData(pData, nSize);
    const bool bLoaded = m_bIsGif ? LoadGif(pData, nSize, hGlobal) : LoadWhole(hGlobal, nSize);
    ::GlobalUnlock(hGlobal);
    // A failure may come after some frames or the DC were made; UnLoad brings back the empty
    // state.
    if (!bLoaded || !PrepareDisplay()) {
        UnLoad();
        return false;
    }
    return true;
}

bool CPictureEx::LoadWhole(HGLOBAL hGlobal, size_t nSize)
{
    m_pPicture.reset(LoadPicture(hGlobal, nSize));
    if (!m_pPicture)
        return false;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    m_pPicture->get_Width(&hmWidth);
    m_pPicture->get_Height(&hmHeight);
    CClientDC screen(nullptr);
    // The picture gives its size in hundredths of a millimetre, 2540 to the inch: a width of 1270
    // at 96 dpi becomes 48 pixels.
    m_nWidth = ::MulDiv(hmWidth, screen.GetDeviceCaps(LOGPIXELSX), 2540);
    m_nHeight = ::MulDiv(hmHeight, screen.GetDeviceCaps(LOGPIXELSY), 2540);
    return true;
}

bool CPictureEx::LoadGif(const uint8_t* pData, size_t nSize, HGLOBAL hGlobal)
{
    stGifLayout layout;
    if (!WalkGifBlocks(pData, nSize, layout) || layout.frames.empty())
        return false;
    // One frame needs no thread, so it takes the still path: IsGif is true while GetFrameCount
    // stays 0.
    if (layout.frames.size() == 1)
        return LoadWhole(hGlobal, nSize);
    m_nWidth = layout.nWidth;
    m_nHeight = layout.nHeight;
    m_crBackground = layout.crBackground;
    for (const stGifFrameBlocks& blocks : layout.frames) {
        const std::vector<uint8_t> gif = CutGifFrame(pData, layout, blocks);
        CGlobalMemory memory(CopyToGlobal(gif.data(), gif.size()));
        stFrame frame;
        frame.pPicture.reset(memory.IsValid() ? LoadPicture(memory.Get(), gif.size()) : nullptr);
        // A frame the system cannot load is left out, and loading fails only when none is left.
        if (!frame.pPicture)
            continue;
        frame.nWidth = blocks.nWidth;
        frame.nHeight = blocks.nHeight;
        frame.nLeft = blocks.nLeft;
        frame.nTop = blocks.nTop;
        frame.nDelay = blocks.nDelay;
        frame.nDisposal = blocks.nDisposal;
        m_frames.push_back(std::move(frame));
    }
    return !m_frames.empty();
}

bool CPictureEx::PrepareDisplay()
{
    // Checked before the bitmap is made, because the size comes from the picture data and decides
    // how much memory is taken.
    if (m_nWidth <= 0 || m_nHeight <= 0 || CImage::ExceedsPixelCap(m_nWidth, m_nHeight))
        return false;
    if (m_hWnd)
        SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MakeBitmapDC(m_memDC, m_memBitmap, m_hOldMemBitmap, m_nWidth, m_nHeight);
    if (!m_memBitmap.GetSafeHandle())
        return false;
    FillColor(m_memDC.GetSafeHdc(), RECT{0, 0, m_nWidth, m_nHeight}, m_crBackground);
    m_bReady = true;
    return true;
}

bool CPictureEx::Render(IPicture* pPicture, HDC hDC, int x, int y, int cx, int cy)
{
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    pPicture->get_Width(&hmWidth);
    pPicture->get_Height(&hmHeight);
    // Picture coordinates run upwards, so the source starts at hmHeight and has a negative height;
    // otherwise the image would stand on its head.
    return SUCCEEDED(pPicture->Render(hDC, x, y, cx, cy, 0, hmHeight, hmWidth, -hmHeight, nullptr));
}

bool CPictureEx::RenderSingle()
{
    return m_pPicture && Render(m_pPicture.get(), m_memDC.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight);
}

bool CPictureEx::Draw()
{
    if (!m_bReady)
        return false;
    if (!m_frames.empty()) {
        // A further Draw while the thread handle is held starts no second thread.
        if (!m_hThread.IsValid()) {
            m_bExit = false;
            // The thread is created suspended so that m_hThread is stored before it runs.
            m_hThread.Reset(::CreateThread(nullptr, 0, _ThreadAnimation, this, CREATE_SUSPENDED, nullptr));
            if (m_hThread.IsValid())
                ::ResumeThread(m_hThread.Get());
        }
        return false;
    }
    bool bDrawn;
    {
        CSafeLock lock(&m_lock);
        bDrawn = RenderSingle();
    }
    if (bDrawn && m_hWnd)
        Invalidate(FALSE);
    return bDrawn;
}

void CPictureEx::Stop()
{
    m_bPlaying = false;
    // The flag is set before the event, so a thread woken by the event already finds it true.
    m_bExit = true;
    if (m_hExitEvent.IsValid())
        ::SetEvent(m_hExitEvent.Get());
    // The thread waits only on the event between frames, so it ends at
    // once; it must be gone before the frames and DCs it draws with go.
    if (m_hThread.IsValid()) {
        ::WaitForSingleObject(m_hThread.Get(), INFINITE);
        m_hThread.Reset();
    }
    // Reset only after the thread has ended; a event left set would make the next thread run
    // through its frames without waiting.
    if (m_hExitEvent.IsValid())
        ::ResetEvent(m_hExitEvent.Get());
    m_bExit = false;
}

void CPictureEx::UnLoad()
{
    Stop();
    m_pPicture.reset();
    m_frames.clear();
    FreeBitmapDC(m_memDC, m_memBitmap, m_hOldMemBitmap);
    FreeBitmapDC(m_parentDC, m_parentBitmap, m_hOldParentBitmap);
    m_nWidth = 0;
    m_nHeight = 0;
    m_bIsGif = false;
    m_bParentBk = false;
    m_bReady = false;
    m_crBackground = kWhite;
}

void CPictureEx::SetParentBk(HBITMAP hParentBk)
{
    // The flag alone changes nothing in ResetBackground, which also needs m_parentDC; that is
    // filled below, and only for an animated GIF.
    m_bParentBk = true;
    if (!m_bReady || !hParentBk || !m_hWnd)
        return;
    // The control's place in the parent's client area.
    CRect rc;
    GetClientRect(&rc);
    ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    CDC source;
    source.CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(source.GetSafeHdc(), hParentBk);
    bool bDrawn = false;
    {
        CSafeLock lock(&m_lock);
        // An animation keeps a copy of the parent's background, as the thread needs it again in
        // each round. A still picture is drawn over the background at once, so no copy is kept.
        if (!m_frames.empty()) {
            FreeBitmapDC(m_parentDC, m_parentBitmap, m_hOldParentBitmap);
            MakeBitmapDC(m_parentDC, m_parentBitmap, m_hOldParentBitmap, rc.Width(), rc.Height());
            ::BitBlt(m_parentDC.GetSafeHdc(), 0, 0, rc.Width(), rc.Height(), source.GetSafeHdc(), rc.left, rc.top, SRCCOPY);
        } else {
            ::BitBlt(m_memDC.GetSafeHdc(), 0, 0, rc.Width(), rc.Height(), source.GetSafeHdc(), rc.left, rc.top, SRCCOPY);
            bDrawn = RenderSingle();
        }
    }
    ::SelectObject(source.GetSafeHdc(), hOld);
    if (bDrawn)
        Invalidate(FALSE);
}

void CPictureEx::ClearBackground()
{
    if (!m_bReady)
        return;
    // The thread reads m_crBackground under this lock, so colour and fill change together. The
    // fill also wipes a still picture already composed, which needs another Draw.
    CSafeLock lock(&m_lock);
    m_crBackground = kWhite;
    FillColor(m_memDC.GetSafeHdc(), RECT{0, 0, m_nWidth, m_nHeight}, kWhite);
}

COLORREF CPictureEx::GetComposedPixel(int x, int y)
{
    CSafeLock lock(&m_lock);
    return m_bReady ? ::GetPixel(m_memDC.GetSafeHdc(), x, y) : CLR_INVALID;
}

void CPictureEx::ResetBackground(const RECT& rcArea)
{
    if (m_bParentBk && m_parentDC.GetSafeHdc())
        ::BitBlt(m_memDC.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_parentDC.GetSafeHdc(), 0, 0, SRCCOPY);
    else
        FillColor(m_memDC.GetSafeHdc(), rcArea, m_crBackground);
}

DWORD WINAPI CPictureEx::_ThreadAnimation(void* pParam)
{
    if (!WY_CHECK(pParam, "pParam"))
        return 0;
    CPictureEx* pPicture = static_cast<CPictureEx*>(pParam);
    pPicture->m_bPlaying = true;
    pPicture->ThreadAnimation();
    pPicture->m_bPlaying = false;
    return 0;
}

void CPictureEx::ThreadAnimation()
{
    const RECT rcWhole = {0, 0, m_nWidth, m_nHeight};
    {
        // There is a first frame, because Draw starts the thread only when m_frames is not empty.
        const stFrame& first = m_frames.front();
        CSafeLock lock(&m_lock);
        ResetBackground(RECT{first.nLeft, first.nTop, first.nLeft + first.nWidth, first.nTop + first.nHeight});
    }
    size_t nFrame = 0;
    while (!m_bExit) {
        const stFrame& frame = m_frames[nFrame];
        bool bDrawn;
        {
            CSafeLock lock(&m_lock);
            if (frame.nDisposal == 2)
                ResetBackground(RECT{frame.nLeft, frame.nTop, frame.nLeft + frame.nWidth, frame.nTop + frame.nHeight});
            bDrawn = Render(frame.pPicture.get(), m_memDC.GetSafeHdc(), frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
        }
        // Invalidating only marks the window; the UI thread later copies the picture in OnPaint
        // under the lock.
        if (bDrawn && m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        if (m_bExit)
            break;
        // The answer of the wait is not used, m_bExit decides. A delay of 12 waits 120 ms at most,
        // one of 4 waits 100.
        m_fnWait(m_hExitEvent.Get(), FrameWaitMs(frame.nDelay));
        if (m_bExit)
            break;
        // With three frames the index runs 0, 1, 2 and then reaches 3, which is the size: it
        // returns to 0 and the whole picture is cleared, so each round starts from the bare
        // background.
        if (++nFrame == m_frames.size()) {
            nFrame = 0;
            CSafeLock lock(&m_lock);
            ResetBackground(rcWhole);
        }
    }
}

void CPictureEx::OnPaint()
{
    // Made even when nothing is loaded, because it validates the window; without it Windows would
    // keep sending WM_PAINT.
    CPaintDC dc(this);
    CSafeLock lock(&m_lock);
    if (m_bReady)
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_memDC.GetSafeHdc(), 0, 0, SRCCOPY);
}

BOOL CPictureEx::OnEraseBkgnd(CDC* pDC)
{
    // The picture covers the whole window.
    return m_bReady ? TRUE : CStatic::OnEraseBkgnd(pDC);
}

void CPictureEx::OnDestroy()
{
    // The thread invalidates m_hWnd, so it must end before the window goes. The loaded picture
    // stays until UnLoad.
    Stop();
    CStatic::OnDestroy();
}
