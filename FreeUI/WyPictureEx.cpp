/*
 * Shows a still or animated picture through two memory bitmaps, one for the background and one for
 * the finished frame. A load asks the decoder for the size, fits the window to it and builds both
 * buffers, so the window must exist before the load. Each frame starts as a copy of the background
 * with the decoder's picture drawn over it, and painting only copies the frame buffer to the
 * screen. Draw starts the timer of an animation, and Stop ends it.
 */
#include "FreeUI/WyPictureEx.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/WyImageDll.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CWyPictureEx, CWnd)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const UINT_PTR kFrameTimer = 1;
const UINT kFrameTickMs = 50;

void DeleteBitmap(HBITMAP& hBitmap)
{
    if (hBitmap)
        ::DeleteObject(hBitmap);
    hBitmap = nullptr;
}

// Puts the DC's first bitmap back before deleting it: GDI does not delete a bitmap that is still
// selected, so this has to run before DeleteBitmap on the buffers.
void DeleteMemoryDC(HDC& hDC, HBITMAP& hOld)
{
    if (!hDC)
        return;
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    hDC = nullptr;
    hOld = nullptr;
}

} // namespace

CWyPictureEx::CWyPictureEx()
{
    if (g_wyImageDll.CreateImageObj)
        m_wyPictureEx = g_wyImageDll.CreateImageObj();
    WY_ASSERT(m_wyPictureEx);
}

CWyPictureEx::~CWyPictureEx()
{
    UnLoad();
    DeleteBitmap(m_hBackBmp);
    if (m_wyPictureEx)
        m_wyPictureEx->Release();
}

// nAnswer is the decoder's, nonzero for an animation. The result is 1 for a refused picture too,
// so it does not tell success from refusal.
int CWyPictureEx::Loaded(int nAnswer)
{
    m_bAnimated = nAnswer != 0;
    SIZE size{};
    m_wyPictureEx->GetSize(&size);
    m_sizePicture = size;
    // Sizes come from outside pictures: refuse what the image class refuses.
    if (size.cx <= 0 || size.cy <= 0 || CImage::ExceedsPixelCap(size.cx, size.cy)) {
        m_wyPictureEx->Unload();
        m_bAnimated = FALSE;
        m_sizePicture = CSize();
        return 1;
    }
    PrepareBuffers(size.cx, size.cy);
    return 1;
}

int CWyPictureEx::Load(const wchar_t* szFileName)
{
    if (!WY_CHECK(szFileName, "szFileName"))
        szFileName = L"";
    if (!m_wyPictureEx)
        return 1;
    // The zeroed buffer and the byte held back from the conversion keep the path terminated even
    // when the name does not fit.
    char szPath[MAX_PATH] = {};
    ::WideCharToMultiByte(CP_OEMCP, 0, szFileName, -1, szPath, MAX_PATH - 1, nullptr, nullptr);
    return Loaded(m_wyPictureEx->LoadFile(szPath, 1));
}

int CWyPictureEx::LoadFromResource(HINSTANCE hModule, UINT nResID)
{
    if (!m_wyPictureEx)
        return 1;
    return Loaded(m_wyPictureEx->LoadResource(hModule, nResID, "GIF", 1));
}

void CWyPictureEx::ReleaseDCs()
{
    DeleteMemoryDC(m_hFrameDC, m_hOldFrameBmp);
    DeleteMemoryDC(m_hBackDC, m_hOldBackBmp);
}

BOOL CWyPictureEx::PrepareBuffers(int nWidth, int nHeight)
{
    if (!GetSafeHwnd())
        return FALSE;
    SetWindowPos(nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER);
    HDC hWindowDC = ::GetDC(m_hWnd);
    ReleaseDCs();
    DeleteBitmap(m_hFrameBmp);
    DeleteBitmap(m_hBackBmp);
    m_hFrameDC = ::CreateCompatibleDC(hWindowDC);
    m_hBackDC = ::CreateCompatibleDC(hWindowDC);
    m_hFrameBmp = AfxCreateScreenBitmap(nWidth, nHeight);
    m_hBackBmp = AfxCreateScreenBitmap(nWidth, nHeight);
    ::ReleaseDC(m_hWnd, hWindowDC);
    // All four or none. Nothing has been selected yet, so the DCs can be deleted without putting a
    // bitmap back.
    if (!m_hFrameDC || !m_hBackDC || !m_hFrameBmp || !m_hBackBmp) {
        if (m_hFrameDC)
            ::DeleteDC(m_hFrameDC);
        if (m_hBackDC)
            ::DeleteDC(m_hBackDC);
        m_hFrameDC = m_hBackDC = nullptr;
        DeleteBitmap(m_hFrameBmp);
        DeleteBitmap(m_hBackBmp);
        return FALSE;
    }
    m_hOldFrameBmp = static_cast<HBITMAP>(::SelectObject(m_hFrameDC, m_hFrameBmp));
    m_hOldBackBmp = static_cast<HBITMAP>(::SelectObject(m_hBackDC, m_hBackBmp));
    RestoreBackground();
    m_wyPictureEx->Draw(m_hFrameDC, 0, 0, nWidth, nHeight);
    m_bReady = TRUE;
    return TRUE;
}

void CWyPictureEx::RestoreBackground()
{
    ::BitBlt(m_hFrameDC, 0, 0, m_sizePicture.cx, m_sizePicture.cy, m_hBackDC, 0, 0, SRCCOPY);
}

// Invalidate only marks the window, so the paint comes after DrawNextFrame has finished the
// buffer. The tick is taken last, and the frame's delay counts from there.
void CWyPictureEx::NextFrame()
{
    RestoreBackground();
    Invalidate(FALSE);
    m_wyPictureEx->DrawNextFrame(m_hFrameDC, nullptr, TRUE);
    m_dwLastFrameTick = m_tick();
}

// FALSE also when no picture is ready.
int CWyPictureEx::Draw()
{
    if (!m_bReady || !m_wyPictureEx || m_wyPictureEx->IsEmpty())
        return FALSE;
    if (!m_bAnimated) {
        Invalidate(FALSE);
        return TRUE;
    }
    NextFrame();
    SetTimer(kFrameTimer, kFrameTickMs, nullptr);
    m_bPlaying = TRUE;
    return FALSE;
}

void CWyPictureEx::Stop()
{
    if (!GetSafeHwnd())
        return;
    if (m_hFrameDC && m_hBackDC) {
        KillTimer(kFrameTimer);
        // The window is left showing the background, not the last frame.
        RestoreBackground();
        Invalidate(FALSE);
    }
    m_bPlaying = FALSE;
}

// Stop comes first because it still draws with the DCs. The background bitmap is kept until the
// next PrepareBuffers or the destructor.
void CWyPictureEx::UnLoad()
{
    if (m_bAnimated)
        Stop();
    ReleaseDCs();
    DeleteBitmap(m_hFrameBmp);
    m_bReady = FALSE;
    m_bAnimated = FALSE;
}

// Changes the background buffer only; it shows once RestoreBackground next copies it to the frame.
void CWyPictureEx::ClearBackground()
{
    if (!m_bReady)
        return;
    RECT rc = {0, 0, m_sizePicture.cx, m_sizePicture.cy};
    HBRUSH hWhite = ::CreateSolidBrush(0xFFFFFF);
    ::FillRect(m_hBackDC, &rc, hWhite);
    ::DeleteObject(hWhite);
}

void CWyPictureEx::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_wyPictureEx || m_wyPictureEx->IsEmpty() || nIDEvent != kFrameTimer || !m_hFrameDC || !m_hBackDC)
        return;
    // The delay is in hundredths of a second: 12 means 120 ms, so with ticks every 50 ms the frame
    // changes at about 150 ms. Unsigned subtraction stays right when the clock wraps to 0.
    if (m_tick() - m_dwLastFrameTick >= 10 * m_wyPictureEx->GetFrameDelay())
        NextFrame();
}

void CWyPictureEx::OnDestroy()
{
    // Before the base class, while the window still exists for KillTimer.
    Stop();
    CWnd::OnDestroy();
}

void CWyPictureEx::OnPaint()
{
    CPaintDC dc(this);
    if (!m_hFrameDC)
        return;
    if (m_bColorize) {
        ::SelectObject(m_hFrameDC, m_hOldFrameBmp);
        CFreeUIHelper::ColorizeBitmapPair(m_hFrameBmp, m_hFrameBmp);
        ::SelectObject(m_hFrameDC, m_hFrameBmp);
    }
    if (m_rcDraw.Width() > 0) {
        // Each side is limited on its own and proportions are not kept: a 100 x 30 picture with a
        // 40 x 40 m_rcDraw is drawn 40 x 30. Only the size of m_rcDraw counts; the picture starts
        // at (0, 0).
        int cx = std::min<int>(m_rcDraw.Width(), m_sizePicture.cx), cy = std::min<int>(m_rcDraw.Height(), m_sizePicture.cy);
        ::SetStretchBltMode(dc.GetSafeHdc(), COLORONCOLOR);
        ::StretchBlt(dc.GetSafeHdc(), 0, 0, cx, cy, m_hFrameDC, 0, 0, m_sizePicture.cx, m_sizePicture.cy, SRCCOPY);
        return;
    }
    ::BitBlt(dc.GetSafeHdc(), 0, 0, m_sizePicture.cx, m_sizePicture.cy, m_hFrameDC, 0, 0, SRCCOPY);
}

void CWyPictureEx::OnLButtonDown(UINT, CPoint)
{
    Default();
    // Posted, so the parent acts after this handler has returned.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_FREEUI_PICTURELBUTTONDOWN);
}

void CWyPictureEx::OnRButtonDown(UINT, CPoint)
{
    Default();
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_FREEUI_PICTURERBUTTONDOWN);
}
