#pragma once
// One movie: an animated GIF read whole into memory within the control's
// limits and decoded by GDI+ one frame at a time, so that a movie of many
// frames never holds more than the frame it shows. GDI+ must be started
// for as long as the object lives.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

class CGifMovie {
public:
    CGifMovie();
    ~CGifMovie();
    CGifMovie(const CGifMovie&) = delete;
    CGifMovie& operator=(const CGifMovie&) = delete;

    // S_OK, or why the file cannot be a movie; a failure leaves the object
    // as it was.
    HRESULT Load(const std::wstring& path);
    bool Loaded() const { return m_pImage != nullptr; }

    UINT FrameCount() const { return static_cast<UINT>(m_delaysMs.size()); }
    // How long frame nFrame stays, in milliseconds.
    UINT FrameDelayMs(UINT nFrame) const { return m_delaysMs[nFrame]; }
    // Draws frame nFrame scaled to fit rc with its aspect kept, centred,
    // each pixel taken whole; the transparent ones leave what is there.
    void DrawFrame(HDC hDC, const RECT& rc, UINT nFrame);

private:
    std::unique_ptr<Gdiplus::Image> m_pImage;
    std::vector<UINT> m_delaysMs;
    UINT m_nSelected = 0;
};
