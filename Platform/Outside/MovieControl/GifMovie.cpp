/*
 * Reads a GIF file into memory, checks it, and paints single frames of it scaled into a rectangle.
 * Load passes the bytes through a size limit, a signature test and the GDI+ decoder, then turns
 * the frame delays into milliseconds. It replaces the movie held so far only when all of that has
 * succeeded. DrawFrame relies on the delay list having one entry per frame and on the remembered
 * index of the frame selected in the image.
 */
#include "GifMovie.h"

#include "MovieControl.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>

namespace {
// Browsers show frames of no delay, or of 10 ms, for 100 ms: movies made
// for them count on it.
const UINT kShortestDelayCs = 2;
const UINT kDelayOfShortCs = 10;
// A GIF keeps its delays in 16 bits; a decoder that widens them as signed
// numbers turns the longest into -1.
const UINT kDelayMask = 0xFFFF;

class CFileHandle {
public:
    explicit CFileHandle(HANDLE h) : m_h(h) {}
    ~CFileHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

// The whole file, when it is a regular file of at most kMaxMovieBytes.
HRESULT ReadBounded(const std::wstring& path, std::vector<BYTE>* pOut)
{
    // Sharing for reading only keeps others from opening the file for writing between the size
    // query and the read.
    CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(::GetLastError());
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.Get(), &size))
        return HRESULT_FROM_WIN32(::GetLastError());
    // Checked before the buffer is allocated, so an oversized file costs no memory; an empty file
    // is refused too.
    if (size.QuadPart <= 0 || size.QuadPart > kMaxMovieBytes)
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD dwRead = 0;
    // A short read counts as a failure, although ReadFile itself reports success for it.
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &dwRead, nullptr) ||
        dwRead != bytes.size())
        return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    pOut->swap(bytes);
    return S_OK;
}

bool IsGifSignature(const std::vector<BYTE>& bytes)
{
    return bytes.size() >= 6 && (memcmp(bytes.data(), "GIF89a", 6) == 0 || memcmp(bytes.data(), "GIF87a", 6) == 0);
}

// Per-frame delays from the picture's delay property, in hundredths; a
// movie without it (a single frame) has none.
std::vector<UINT> DelaysInHundredths(Gdiplus::Image& image, UINT nFrames)
{
    std::vector<UINT> delays(nFrames, 0);
    const UINT nSize = image.GetPropertyItemSize(PropertyTagFrameDelay);
    // The size is 0 when the picture has no such property; the delays then stay 0.
    if (nSize < sizeof(Gdiplus::PropertyItem))
        return delays;
    std::vector<BYTE> buffer(nSize);
    auto* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(PropertyTagFrameDelay, nSize, pItem) != Gdiplus::Ok)
        return delays;
    // Surplus values are dropped, and frames without a value keep 0, which DelayMs later makes 100
    // ms.
    const UINT nValues = std::min<UINT>(pItem->length / sizeof(LONG), nFrames);
    const BYTE* pEnd = buffer.data() + buffer.size();
    const LONG* pValues = static_cast<const LONG*>(pItem->value);
    // GDI+ places the values in the same buffer behind the item's header; each LONG must end
    // within the buffer before it is read.
    for (UINT i = 0; i < nValues && reinterpret_cast<const BYTE*>(pValues + i + 1) <= pEnd; ++i)
        delays[i] = static_cast<UINT>(pValues[i]) & kDelayMask;
    return delays;
}

// 0 and 1 give 100 ms, 2 gives 20 ms, and 65535 gives 655350 ms.
UINT DelayMs(UINT nHundredths)
{
    return 10 * (nHundredths < kShortestDelayCs ? kDelayOfShortCs : nHundredths);
}

class CStream {
public:
    explicit CStream(IStream* p) : m_p(p) {}
    ~CStream()
    {
        if (m_p)
            m_p->Release();
    }
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;
    IStream* Get() const { return m_p; }

private:
    IStream* m_p;
};
} // namespace

// Defined here because the unique_ptr needs the complete Gdiplus::Image to delete it, and the
// header only declares that class.
CGifMovie::CGifMovie() = default;
CGifMovie::~CGifMovie() = default;

HRESULT CGifMovie::Load(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    const HRESULT hr = ReadBounded(path, &bytes);
    if (FAILED(hr))
        return hr;
    if (!IsGifSignature(bytes))
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    // GDI+ reads the picture from the stream while it lives; the stream
    // holds its own copy of the bytes.
    CStream stream(::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    if (!stream.Get())
        return E_OUTOFMEMORY;
    auto pImage = std::make_unique<Gdiplus::Image>(stream.Get());
    if (pImage->GetLastStatus() != Gdiplus::Ok)
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    GUID format = {};
    if (pImage->GetRawFormat(&format) != Gdiplus::Ok || format != Gdiplus::ImageFormatGIF)
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    const UINT cx = pImage->GetWidth(), cy = pImage->GetHeight();
    const UINT nFrames = pImage->GetFrameCount(&Gdiplus::FrameDimensionTime);
    // The zero tests also protect DrawFrame, which divides by both sides.
    if (cx == 0 || cy == 0 || cx > kMaxMovieSide || cy > kMaxMovieSide || nFrames == 0 || nFrames > kMaxMovieFrames)
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    std::vector<UINT> delays = DelaysInHundredths(*pImage, nFrames);
    for (UINT& nDelay : delays)
        nDelay = DelayMs(nDelay);
    m_pImage = std::move(pImage);
    m_delaysMs.swap(delays);
    // A freshly decoded image has frame 0 active, so the index must restart with it.
    m_nSelected = 0;
    return S_OK;
}

void CGifMovie::DrawFrame(HDC hDC, const RECT& rc, UINT nFrame)
{
    if (!m_pImage || nFrame >= FrameCount())
        return;
    // The index moves only when the selection succeeds; otherwise the frame selected before is
    // drawn and the next call tries again.
    if (nFrame != m_nSelected && m_pImage->SelectActiveFrame(&Gdiplus::FrameDimensionTime, nFrame) == Gdiplus::Ok)
        m_nSelected = nFrame;
    const double dWidth = rc.right - rc.left, dHeight = rc.bottom - rc.top;
    // The smaller ratio makes both sides fit: 100x50 in 300x200 gives min(3, 4) = 3, so 300x150 is
    // drawn 25 pixels below the top.
    const double dScale = std::min(dWidth / m_pImage->GetWidth(), dHeight / m_pImage->GetHeight());
    const int cx = static_cast<int>(m_pImage->GetWidth() * dScale + 0.5);
    const int cy = static_cast<int>(m_pImage->GetHeight() * dScale + 0.5);
    Gdiplus::Graphics graphics(hDC);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    // Without the half-pixel offset, nearest-neighbour scaling samples from pixel centres and cuts
    // the first row and column short.
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(m_pImage.get(), rc.left + (static_cast<int>(dWidth) - cx) / 2,
                       rc.top + (static_cast<int>(dHeight) - cy) / 2, cx, cy);
}
