/*
 * Shares decoded pictures by reference count and steps the animated ones on one background thread.
 * Load tries the cache first; on a miss it checks the declared size, and LoadSource decodes,
 * checks the real size and caches the result. Play queues a processor; at its next tick the thread
 * moves queued ones to its active list, steps them and posts a message to the windows that must
 * repaint. One critical section guards the lists, the cache and the frame counters. Stop undoes
 * both Load and Play, so a picture must be loaded again before it can play.
 */
#include "FreeUI/windowlessre/WyGifProcesser.h"

#include "FreeUI/WyImageDll.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"

#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"

#include <process.h>

#include <algorithm>
#include <string>

// One decoded source, shared by every processor showing it.
struct WyGifProcesser::stCacheItem {
    CString strPath;
    HMODULE hModule = nullptr;
    // The resource type: its name, or "#n" for an integer type.
    std::string strType;
    int nResID = -1;
    int nRefs = 0;
    unsigned nFrameCount = 0;
    int nWidth = 0;
    int nHeight = 0;
    BOOL bAnimated = FALSE;
    COLORREF crTransparent = 0xFFFFFF;
    IWyImageObject* pImage = nullptr;
    // Hundredths of a second, one per frame.
    std::vector<UINT> vecDelays;
};

// The process-wide state of the animation. Made on first use and never
// freed: a thread still ticking while the program ends finds it intact.
struct stGifMachinery {
    stGifMachinery()
    {
        ::InitializeCriticalSection(&cs);
        // Manual-reset, so it stays signalled from Stop until the next Play resets it, and a stop
        // that comes while the thread is busy with a tick still ends its next wait.
        hStopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }

    CRITICAL_SECTION cs;
    HANDLE hStopEvent;
    HANDLE hThread = nullptr;
    bool bStop = false;
    IGifAnimationClock* pClock = nullptr;
    std::vector<WyGifProcesser*> vecPending;
    std::vector<WyGifProcesser*> vecActive;
    // Filled during one tick and emptied at its end, each window at most once.
    std::vector<HWND> vecNotifyWnds;
    std::vector<WyGifProcesser::stCacheItem*> vecCache;
};

namespace {
stGifMachinery& Machinery()
{
    static stGifMachinery* s_pMachinery = new stGifMachinery;
    return *s_pMachinery;
}

class CMachineryLock {
public:
    CMachineryLock() { ::EnterCriticalSection(&Machinery().cs); }
    ~CMachineryLock() { ::LeaveCriticalSection(&Machinery().cs); }
    CMachineryLock(const CMachineryLock&) = delete;
    CMachineryLock& operator=(const CMachineryLock&) = delete;
};

// Gives the resource type in a form that can be kept and compared after the caller's string is
// gone. An integer type is only a number in a pointer and must not be read as text: type 2 becomes
// "#2", a null type "#0", and "GIF" stays "GIF".
std::string TypeKey(LPCSTR pszType)
{
    if (IS_INTRESOURCE(pszType))
        return "#" + std::to_string(reinterpret_cast<UINT_PTR>(pszType));
    return pszType ? std::string(pszType) : std::string();
}

void EraseFirst(std::vector<WyGifProcesser*>& vec, WyGifProcesser* p)
{
    auto it = std::find(vec.begin(), vec.end(), p);
    if (it != vec.end())
        vec.erase(it);
}

// Bounds a picture before the image library sizes anything from it.
bool WithinCaps(LONGLONG nWidth, LONGLONG nHeight, LONGLONG nFrames)
{
    if (nWidth <= 0 || nHeight <= 0 || nFrames <= 0)
        return false;
    if (nWidth > WyGifProcesser::kMaxSide || nHeight > WyGifProcesser::kMaxSide || nFrames > WyGifProcesser::kMaxFrames)
        return false;
    // The side and frame limits above keep the product within 64 bits: at most 4096 * 4096 * 1024,
    // or 2^34. Frames of 1024 x 1024 reach the animation limit of 33,554,432 pixels at exactly 32,
    // which still meets it; a 33rd is refused.
    return !CImage::ExceedsPixelCap(nWidth, nHeight) && nWidth * nHeight * nFrames <= WyGifProcesser::kMaxAnimationPixels;
}

bool DeclaredWithinCaps(const BYTE* pData, size_t nBytes)
{
    if (!pData || nBytes == 0 || nBytes > CImage::kMaxImageFileBytes)
        return false;
    CImage::stDeclaredPicture picture;
    if (!CImage::ReadDeclaredPicture(pData, nBytes, picture))
        return false;
    return WithinCaps(picture.nWidth, picture.nHeight, picture.nFrames);
}

// A bitmap resource holds its info header without the file header.
bool BitmapResourceWithinCaps(const BYTE* pData, size_t nBytes)
{
    if (!pData || nBytes < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER* pHeader = reinterpret_cast<const BITMAPINFOHEADER*>(pData);
    // A negative height marks a top-down bitmap. The value is widened before it is negated,
    // because the smallest 32-bit value has no positive counterpart in 32 bits.
    LONGLONG nHeight = pHeader->biHeight < 0 ? -static_cast<LONGLONG>(pHeader->biHeight) : pHeader->biHeight;
    return WithinCaps(pHeader->biWidth, nHeight, 1);
}

// The path as the image library takes it; empty when the OEM code page
// cannot spell it.
std::string OemPath(LPCWSTR szFileName)
{
    BOOL bLossy = FALSE;
    char buffer[MAX_PATH] = {};
    // Best-fit mapping is off, so a character missing from the code page sets bLossy rather than
    // turning into a lookalike that could name another file. A path that does not fit the buffer
    // with its terminator makes the call return 0.
    int n = ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, szFileName, -1, buffer, MAX_PATH, nullptr, &bLossy);
    if (n <= 0 || bLossy)
        return std::string();
    return buffer;
}

// The delay of every frame, read by making each frame current in turn.
std::vector<UINT> ReadFrameDelays(IWyImageObject* pImage, unsigned nFrames)
{
    std::vector<UINT> delays(nFrames, 0);
    CImage pixel;
    HDC hDC = pixel.Create(1, 1, 32) ? pixel.GetDC() : nullptr;
    RECT rc = {0, 0, 1, 1};
    // Delays are read off the current frame, so reading must start at the first one; drawing into
    // a one-pixel bitmap serves only to move on. The second rewind leaves the image at its first
    // frame.
    pImage->Rewind();
    for (unsigned i = 0; i < nFrames; ++i) {
        delays[i] = pImage->GetFrameDelay();
        pImage->DrawNextFrame(hDC, &rc, TRUE);
    }
    pImage->Rewind();
    if (hDC)
        pixel.ReleaseDC();
    return delays;
}
} // namespace

WyGifProcesser::WyGifProcesser()
{
    Machinery();
}

WyGifProcesser::~WyGifProcesser()
{
    // A processor deleted without Stop must not stay on the thread's lists.
    if (m_pCacheItem || m_bPlaying)
        Stop();
}

BOOL WyGifProcesser::Load(LPCWSTR szFileName, HWND hNotifyWnd)
{
    if (!szFileName || !*szFileName) {
        appAssertReleaseReport("szFileName", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return FALSE;
    }
    if (m_pCacheItem)
        Stop();
    m_strFileName = szFileName;
    m_nResID = -1;
    m_hNotifyWnd = hNotifyWnd;
    if (AdoptCached(nullptr, nullptr))
        return m_bLoaded = TRUE;

    // Shared for reading only, so the file the caps were read from is the
    // one the image library decodes.
    CFileHandle file(::CreateFileW(szFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > CImage::kMaxImageFileBytes)
        return FALSE;
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD nRead = 0;
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &nRead, nullptr) || nRead != bytes.size())
        return FALSE;
    if (!DeclaredWithinCaps(bytes.data(), bytes.size()))
        return FALSE;
    return LoadSource(nullptr, 0, nullptr, nullptr);
}

BOOL WyGifProcesser::Load(HMODULE hModule, UINT nResID, LPCSTR pszType, HWND hNotifyWnd)
{
    if (m_pCacheItem)
        Stop();
    m_strFileName.Empty();
    m_nResID = static_cast<int>(nResID);
    m_hNotifyWnd = hNotifyWnd;
    if (AdoptCached(hModule, pszType))
        return m_bLoaded = TRUE;

    // Each step tolerates the failure of the one before: a missing resource ends as null data of
    // zero bytes, which both size checks refuse.
    HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(nResID), pszType);
    HGLOBAL hData = hRes ? ::LoadResource(hModule, hRes) : nullptr;
    const BYTE* pData = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    size_t nBytes = hRes ? ::SizeofResource(hModule, hRes) : 0;
    bool bBitmap = IS_INTRESOURCE(pszType) && pszType == MAKEINTRESOURCEA(2);
    if (!(bBitmap ? BitmapResourceWithinCaps(pData, nBytes) : DeclaredWithinCaps(pData, nBytes)))
        return FALSE;
    return LoadSource(pData, nBytes, hModule, pszType);
}

BOOL WyGifProcesser::LoadSource(const BYTE* pData, size_t nBytes, HMODULE hModule, LPCSTR pszType)
{
    if (!g_wyImageDll.CreateImageObj)
        return FALSE;
    IWyImageObject* pImage = g_wyImageDll.CreateImageObj();
    if (!pImage) {
        appAssertReleaseReport("m_wyPictureEx", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return FALSE;
    }
    int nAnswer = 0;
    if (pData) {
        nAnswer = pImage->LoadResource(hModule, static_cast<UINT>(m_nResID), pszType, 1);
    } else {
        std::string path = OemPath(m_strFileName);
        nAnswer = path.empty() ? 0 : pImage->LoadFile(path.c_str(), 1);
    }
    SIZE size = {0, 0};
    pImage->GetSize(&size);
    unsigned nFrames = pImage->GetFrameCount();
    // The header only declared a size, so the decoded size and frame count are checked again
    // before a delay is stored for each frame.
    if (pImage->IsEmpty() || !WithinCaps(size.cx, size.cy, nFrames)) {
        pImage->Release();
        return FALSE;
    }
    stCacheItem* pItem = new stCacheItem;
    pItem->strPath = m_strFileName;
    pItem->hModule = pData ? hModule : nullptr;
    pItem->strType = pData ? TypeKey(pszType) : std::string();
    pItem->nResID = m_nResID;
    pItem->nFrameCount = nFrames;
    pItem->nWidth = size.cx;
    pItem->nHeight = size.cy;
    pItem->bAnimated = nAnswer != 0;
    pItem->crTransparent = m_crTransparent;
    pItem->pImage = pImage;
    pItem->vecDelays = ReadFrameDelays(pImage, nFrames);
    // Decoding ran without the lock, so running animations were not held up. Adding the item and
    // taking its first reference share one lock, so no one can see it in the cache without a
    // holder.
    CMachineryLock lock;
    Machinery().vecCache.push_back(pItem);
    TakeCacheItem(pItem);
    return m_bLoaded = TRUE;
}

// Takes the matching cached source with a reference: same path for a
// file; same module, type and id for a resource.
bool WyGifProcesser::AdoptCached(HMODULE hModule, LPCSTR pszType)
{
    bool bFile = !m_strFileName.IsEmpty();
    std::string strType = bFile ? std::string() : TypeKey(pszType);
    CMachineryLock lock;
    for (stCacheItem* pItem : Machinery().vecCache) {
        bool bMatch = bFile ? pItem->strPath == m_strFileName
                            : (pItem->strPath.IsEmpty() && pItem->nResID == m_nResID && pItem->hModule == hModule && pItem->strType == strType);
        if (bMatch) {
            TakeCacheItem(pItem);
            return true;
        }
    }
    return false;
}

// Under the lock.
void WyGifProcesser::TakeCacheItem(stCacheItem* pItem)
{
    ++pItem->nRefs;
    m_pCacheItem = pItem;
    m_wyPictureEx = pItem->pImage;
    m_bAnimated = pItem->bAnimated;
    m_crTransparent = pItem->crTransparent;
    m_nFrameCount = pItem->nFrameCount;
    m_nWidth = pItem->nWidth;
    m_nHeight = pItem->nHeight;
    // Points into the cache item, so it is valid only as long as this processor keeps its
    // reference; ReleaseCacheItem clears it.
    m_pDelays = &pItem->vecDelays;
}

// Under the lock.
void WyGifProcesser::ReleaseCacheItem()
{
    stCacheItem* pItem = m_pCacheItem;
    m_pCacheItem = nullptr;
    m_wyPictureEx = nullptr;
    m_pDelays = nullptr;
    if (!pItem || --pItem->nRefs > 0)
        return;
    if (!pItem->pImage->IsEmpty())
        pItem->pImage->Unload();
    pItem->pImage->Release();
    std::vector<stCacheItem*>& cache = Machinery().vecCache;
    cache.erase(std::find(cache.begin(), cache.end(), pItem));
    delete pItem;
}

BOOL WyGifProcesser::IsAnimated() const
{
    return m_bAnimated && m_nFrameCount > 1;
}

void WyGifProcesser::Play()
{
    if (!m_bLoaded || !IsAnimated())
        return;
    stGifMachinery& m = Machinery();
    CMachineryLock lock;
    // A second Play must not queue the processor twice: it would be stepped twice per tick, and
    // Stop removes only one entry from each list.
    if (!m_bPlaying) {
        m_bPlaying = TRUE;
        m.vecPending.push_back(this);
    }
    if (m.hThread)
        return;
    // Both stop signals are left set by the last Stop and must be cleared first, or the new thread
    // would end at once.
    m.bStop = false;
    ::ResetEvent(m.hStopEvent);
    // The thread waits for the lock until this call returns.
    m.hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &WyGifProcesser::ThreadAnimation, this, 0, nullptr));
}

void WyGifProcesser::Stop()
{
    stGifMachinery& m = Machinery();
    CKernelHandle thread;
    {
        CMachineryLock lock;
        bool bWasPlaying = m_bPlaying != FALSE;
        m_bPlaying = m_bLoaded = m_bAnimated = FALSE;
        m_crTransparent = 0xFFFFFF;
        m_nCurFrame = 0;
        m_nElapsed = 0;
        ReleaseCacheItem();
        if (bWasPlaying) {
            EraseFirst(m.vecActive, this);
            EraseFirst(m.vecPending, this);
        }
        // Only the last playing processor ends the thread. Its handle moves to a local for the
        // wait, and the shared one becomes null so that the next Play starts a new thread.
        if (bWasPlaying && m.vecActive.empty() && m.vecPending.empty() && m.hThread) {
            m.bStop = true;
            ::SetEvent(m.hStopEvent);
            thread.Reset(m.hThread);
            m.hThread = nullptr;
        }
    }
    // Outside the lock, so the thread can finish its tick.
    if (thread.IsValid())
        ::WaitForSingleObject(thread.Get(), INFINITE);
}

void WyGifProcesser::Draw(HDC hDC, const RECT* pRect)
{
    if (!m_wyPictureEx || m_wyPictureEx->IsEmpty() || !pRect)
        return;
    unsigned nFrame = GetCurFrame();
    // The image is shared by processors that may stand at different frames, so the frame is named
    // explicitly instead of relying on the image's own current one.
    m_wyPictureEx->DrawFrame(nFrame, hDC, pRect, 0);
}

unsigned WyGifProcesser::GetCurFrame() const
{
    CMachineryLock lock;
    return m_nCurFrame;
}

// Under the lock. A frame lasts the smallest multiple of a tick that is
// not shorter than its delay, and at least one tick.
bool WyGifProcesser::StepFrame()
{
    if (!m_bAnimated || !m_bPlaying || m_nFrameCount == 0)
        return false;
    bool bRepaint = false;
    if (m_nCurFrame < m_nFrameCount) {
        m_nElapsed += kTickMs;
        UINT nDelay = m_pDelays ? (*m_pDelays)[m_nCurFrame] : 0;
        // Delays are in hundredths of a second, so times 10 gives milliseconds. A delay of 10
        // means 100 ms: after one tick 80 is too little, after the second 160 is enough and the
        // frame changes. Delays below 8 last one tick.
        unsigned nLasts = nDelay >= 8 ? nDelay * 10 : kTickMs;
        if (m_nElapsed < nLasts)
            return false;
        // A picture out of view keeps stepping but asks for no repaint. Several pictures in one
        // window yield one entry and so one message per tick.
        if (m_bVisible) {
            std::vector<HWND>& wnds = Machinery().vecNotifyWnds;
            if (std::find(wnds.begin(), wnds.end(), m_hNotifyWnd) == wnds.end())
                wnds.push_back(m_hNotifyWnd);
            bRepaint = true;
        }
        m_nElapsed = 0;
    }
    m_nCurFrame = (m_nCurFrame + 1) % m_nFrameCount;
    return bRepaint;
}

unsigned __stdcall WyGifProcesser::ThreadAnimation(void* pParam)
{
    // The thread serves all playing processors; the argument is only checked for null, so the
    // processor that started the thread may stop earlier than the others.
    if (!pParam)
        appAssertReleaseReport("pParam", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    stGifMachinery& m = Machinery();
    for (;;) {
        IGifAnimationClock* pClock = nullptr;
        {
            CMachineryLock lock;
            if (m.bStop)
                break;
            pClock = m.pClock;
        }
        bool bStopped = pClock ? pClock->WaitTick(m.hStopEvent) : ::WaitForSingleObject(m.hStopEvent, kTickMs) == WAIT_OBJECT_0;
        if (bStopped)
            break;
        std::vector<HWND> notify;
        {
            CMachineryLock lock;
            if (m.bStop)
                break;
            m.vecActive.insert(m.vecActive.end(), m.vecPending.begin(), m.vecPending.end());
            m.vecPending.clear();
            bool bRepaint = false;
            // StepFrame stands first in the expression because a repaint already noted would
            // otherwise short-circuit it and leave the later pictures standing still.
            for (WyGifProcesser* p : m.vecActive)
                bRepaint = p->StepFrame() || bRepaint;
            if (bRepaint)
                notify.swap(m.vecNotifyWnds);
            m.vecNotifyWnds.clear();
        }
        for (HWND hWnd : notify)
            ::PostMessageW(hWnd, WM_FREEUI_RE_UPDATEGIF, 0, 0);
    }
    return 0;
}

void WyGifProcesser::SetAnimationClock(IGifAnimationClock* pClock)
{
    CMachineryLock lock;
    // The clock may only change while no thread runs, since the thread uses the pointer outside
    // the lock while it waits.
    WY_CHECK(!Machinery().hThread, "!s_hThread");
    Machinery().pClock = pClock;
}

bool WyGifProcesser::IsAnimationRunning()
{
    CMachineryLock lock;
    return Machinery().hThread != nullptr;
}

size_t WyGifProcesser::GetCacheCount()
{
    CMachineryLock lock;
    return Machinery().vecCache.size();
}
