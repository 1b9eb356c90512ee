#pragma once
// What the rich-edit tests share: pictures made on the spot, a canvas to draw into, and a clock that runs the animation thread
// one tick at a time.
#include "FreeUI/windowlessre/WyGifProcesser.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

std::string Narrow(const std::wstring& text);

// Two frames of solid colours; nDelay in hundredths of a second.
bool WriteTwoFrameGif(const std::wstring& path, COLORREF crFirst, COLORREF crSecond, int nDelay, int cx = 16, int cy = 16);
bool WriteGifBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
// A GIF of nFrames one-pixel frames on a logical screen of nWidth x nHeight.
std::vector<uint8_t> HandMadeGif(unsigned nFrames, unsigned nWidth, unsigned nHeight);
// The signature and header chunk of a PNG of that size, nothing more.
std::vector<uint8_t> PngHeader(unsigned nWidth, unsigned nHeight);

// A 32-bit memory DC of one colour.
class CTestCanvas {
public:
    CTestCanvas(int nWidth, int nHeight, COLORREF crFill);
    ~CTestCanvas();
    CTestCanvas(const CTestCanvas&) = delete;
    CTestCanvas& operator=(const CTestCanvas&) = delete;
    HDC GetDC() const { return m_hDC; }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

// The animation thread ticks only when Step says so. Every wait is
// bounded, so a broken test fails instead of hanging.
class CDrivenAnimationClock : public IGifAnimationClock {
public:
    CDrivenAnimationClock();
    ~CDrivenAnimationClock();
    CDrivenAnimationClock(const CDrivenAnimationClock&) = delete;
    CDrivenAnimationClock& operator=(const CDrivenAnimationClock&) = delete;

    bool WaitTick(HANDLE hStop) override;
    // Until a newly started thread waits for its first tick.
    bool AwaitThread();
    // One tick: returns once the thread has run it and waits again.
    bool Step();

private:
    HANDLE m_hStep;
    HANDLE m_hWaiting;
};
