/*
 * Supplies picture files, a drawing surface and a hand-driven clock for tests of animated
 * pictures. GIFs come either from the image library, with chosen colours and delay, or byte by
 * byte from HandMadeGif, where the stated size and frame count are free. CDrivenAnimationClock
 * passes control between the test and an animation thread through two events. The test calls
 * AwaitThread first and then Step for each tick; without the first call, Step would take the
 * thread's earlier signal for the end of its tick.
 */
#include "RichEditTestSupport.h"

#include "FreeUI/WyImageDll.h"

#include "FreeUITestSupport.h"
#include "Support/GuardWait.h"

#include <gtest/gtest.h>

namespace {
// Limits each wait on the clock's events, so a stuck thread fails the test instead of hanging it.
const DWORD kWaitMs = kGuardWaitMs;

// Low byte first, as GIF stores numbers: 300 is written as 2C 01. Bits above the lower 16 are
// lost.
void Put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// High byte first, as PNG stores numbers: 300 is written as 00 00 01 2C.
void Put32BE(std::vector<uint8_t>& out, unsigned v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
} // namespace

std::string Narrow(const std::wstring& text)
{
    // The length of -1 makes the count include the closing null: "ab" gives 3, so the string gets
    // 2 characters. Empty text gives 1 and a failure 0, and both return an empty string.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

bool WriteTwoFrameGif(const std::wstring& path, COLORREF crFirst, COLORREF crSecond, int nDelay, int cx, int cy)
{
    // Must come before g_wyImageDll is used below. The bitmaps stay owned by this function and are
    // deleted whether or not the encoding worked.
    BindImageLibrary();
    HBITMAP frames[2] = {MakeBitmap(cx, cy, [&](int, int) { return crFirst; }), MakeBitmap(cx, cy, [&](int, int) { return crSecond; })};
    int delays[2] = {nDelay, nDelay};
    BOOL ok = g_wyImageDll.EnBmpsToGIF(frames, 2, delays, path.c_str());
    ::DeleteObject(frames[0]);
    ::DeleteObject(frames[1]);
    return ok != FALSE;
}

bool WriteGifBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    // A short write counts as a failure too, and the handle is closed in either case.
    bool ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &nWritten, nullptr) && nWritten == bytes.size();
    ::CloseHandle(h);
    return ok;
}

// Every frame adds the same 23 bytes to a fixed 20, so two frames make 66. The frame image doesn't
// depend on nWidth and nHeight, so a tiny file can claim a very large picture.
std::vector<uint8_t> HandMadeGif(unsigned nFrames, unsigned nWidth, unsigned nHeight)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, nWidth);
    Put16(out, nHeight);
    // A global table of two colours: black and white.
    const uint8_t kScreen[] = {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    out.insert(out.end(), kScreen, kScreen + sizeof(kScreen));
    for (unsigned i = 0; i < nFrames; ++i) {
        const uint8_t kControl[] = {0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
        out.insert(out.end(), kControl, kControl + sizeof(kControl));
        const uint8_t kFrame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00};
        out.insert(out.end(), kFrame, kFrame + sizeof(kFrame));
    }
    out.push_back(0x3B);
    return out;
}

// Ends after the header chunk, 33 bytes in all, with no image data: enough for code that reads the
// size, but not for decoding a picture.
std::vector<uint8_t> PngHeader(unsigned nWidth, unsigned nHeight)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    Put32BE(out, nWidth);
    Put32BE(out, nHeight);
    const uint8_t kRest[] = {8, 2, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), kRest, kRest + sizeof(kRest));
    return out;
}

CTestCanvas::CTestCanvas(int nWidth, int nHeight, COLORREF crFill)
{
    BITMAPINFO bi = {};
    // The negative height makes the bitmap top-down, so its first row in memory is the top one.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), nWidth, -nHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    m_hDC = ::CreateCompatibleDC(nullptr);
    m_hBitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    RECT rc = {0, 0, nWidth, nHeight};
    HBRUSH hBrush = ::CreateSolidBrush(crFill);
    ::FillRect(m_hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

// The old bitmap is selected back first, because GDI doesn't delete a bitmap properly while it is
// selected into a DC.
CTestCanvas::~CTestCanvas()
{
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}

// Both events reset themselves and start unsignalled, so one signal lets exactly one wait through.
CDrivenAnimationClock::CDrivenAnimationClock()
    : m_hStep(::CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_hWaiting(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

CDrivenAnimationClock::~CDrivenAnimationClock()
{
    ::CloseHandle(m_hStep);
    ::CloseHandle(m_hWaiting);
}

// Runs on the animation thread and returns true when it should end. Only a step gives false; the
// stop event, a timeout and a failed wait all end the thread. The stop handle comes first, so it
// wins when both are signalled.
bool CDrivenAnimationClock::WaitTick(HANDLE hStop)
{
    ::SetEvent(m_hWaiting);
    HANDLE handles[2] = {hStop, m_hStep};
    DWORD r = ::WaitForMultipleObjects(2, handles, FALSE, kWaitMs);
    return r != WAIT_OBJECT_0 + 1;
}

bool CDrivenAnimationClock::AwaitThread()
{
    bool ok = ::WaitForSingleObject(m_hWaiting, kWaitMs) == WAIT_OBJECT_0;
    EXPECT_TRUE(ok) << "the animation thread never waited for a tick";
    return ok;
}

// Returns once the thread is waiting for its next tick, so the work of the released tick is done
// by then and can be checked.
bool CDrivenAnimationClock::Step()
{
    ::SetEvent(m_hStep);
    bool ok = ::WaitForSingleObject(m_hWaiting, kWaitMs) == WAIT_OBJECT_0;
    EXPECT_TRUE(ok) << "the animation thread did not come back from its tick";
    return ok;
}
