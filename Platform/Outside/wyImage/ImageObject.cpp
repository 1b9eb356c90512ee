// Image objects over GDI+: every frame is decoded once into a 32-bit
// premultiplied bitmap, so drawing a frame is one blend.
#include "GifWriter.h"
#include "Pixels.h"
#include "wyImage.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>
#include <shlwapi.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace wyimage;

namespace {
// Pictures beyond these bounds are refused before anything is allocated.
const UINT kMaxSide = 4096;
// Bounds the work as well as the memory: each frame becomes its own Bitmap object, and after its
// first draw a DIB section too, so many tiny frames would still cost a great many handles.
const UINT kMaxFrames = 1024;
// Summed over all frames. One 4096 x 4096 frame is 16,777,216 pixels, so two of them reach the
// limit exactly and a third is refused; at 4 bytes a pixel the limit means 128 MB of decoded
// frames.
const unsigned long long kMaxPixels = 32ull * 1024 * 1024;
// Small enough that a size checked against it fits the DWORD and UINT casts in ReadFileBytes and
// LoadBytes.
const DWORD kMaxFileBytes = 64u * 1024 * 1024;

// Starts GDI+ on the first call and repeats that first result afterwards, so a failed start is not
// retried. The token is not kept, as GDI+ stays up for the life of the process. Every path that
// creates a GDI+ object has to pass through here first.
bool StartGdiplus()
{
    static std::once_flag s_once;
    static bool s_bStarted = false;
    std::call_once(s_once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        s_bStarted = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return s_bStarted;
}

// Looks up the installed encoder for a MIME type, ignoring case. The CLSID is written only when
// true is returned.
bool FindEncoder(const wchar_t* pszMime, CLSID* pClsid)
{
    UINT nCount = 0, nSize = 0;
    if (Gdiplus::GetImageEncodersSize(&nCount, &nSize) != Gdiplus::Ok || nSize == 0)
        return false;
    // nSize is larger than nCount structures, because the strings that MimeType and its neighbours
    // point to lie in the same block. The buffer must therefore outlive the search below.
    std::vector<BYTE> buffer(nSize);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(nCount, nSize, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i) {
        if (lstrcmpiW(pCodecs[i].MimeType, pszMime) == 0) {
            *pClsid = pCodecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Null gives an empty string, which then fails at CreateFileW like any other bad path.
std::wstring OemToWide(const char* psz)
{
    if (!psz)
        return std::wstring();
    // Length -1 makes the count include the terminator: "abc" gives 4, the buffer takes 4
    // characters, and the final resize cuts it back to 3. When the conversion fails, the buffer
    // still holds one zero for wcslen to find.
    int n = ::MultiByteToWideChar(CP_OEMCP, 0, psz, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_OEMCP, 0, psz, -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

// Reads the whole file or fails. An empty file, one above kMaxFileBytes and a short read all count
// as failure, and out may have been resized by then, so callers must ignore it on false.
bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = ::GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxFileBytes;
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        DWORD nRead = 0;
        ok = ::ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &nRead, nullptr) && nRead == out.size();
    }
    ::CloseHandle(h);
    return ok;
}

// Replaces whatever the file held, so callers finish all encoding before they come here.
bool WriteFileBytes(const std::wstring& path, const void* pData, size_t nBytes)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    bool ok = ::WriteFile(h, pData, static_cast<DWORD>(nBytes), &nWritten, nullptr) && nWritten == nBytes;
    ::CloseHandle(h);
    return ok;
}

bool BoundsOk(UINT w, UINT h, UINT frames)
{
    // The product is taken in 64 bits: 4096 x 4096 x 1024 is 2^34, which would wrap to 0 in 32
    // bits and pass the test. A frame count of 0 is refused too, so an accepted picture has at
    // least one frame.
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && frames > 0 && frames <= kMaxFrames &&
           static_cast<unsigned long long>(w) * h * frames <= kMaxPixels;
}

// The memory DC every frame is blended from, made once: a DC made and
// deleted for each draw cost several times the blend itself. Any thread
// may draw, one at a time.
class CFrameDC {
public:
    static CFrameDC& Shared()
    {
        // A function-local static is constructed once even when several threads make the first
        // call together.
        static CFrameDC s_dc;
        return s_dc;
    }
    CFrameDC(const CFrameDC&) = delete;
    CFrameDC& operator=(const CFrameDC&) = delete;

    // To be held from selecting a bitmap until the old one is back, since a DC holds one bitmap at
    // a time.
    std::mutex m_mutex;
    HDC m_hdc = nullptr;

private:
    CFrameDC() : m_hdc(::CreateCompatibleDC(nullptr)) {}
    ~CFrameDC()
    {
        if (m_hdc)
            ::DeleteDC(m_hdc);
    }
};

// Holds the decoded frames of one picture. Each load empties the object first and every failing
// path leaves it empty, so a non-empty m_frames is the sign of a usable picture. When it is
// non-empty, all frames measure m_size, m_delays has one entry per frame and m_nCurrent is a valid
// index.
class CImageObject final : public IWyImageObject {
public:
    // The destructor is private, so an object can only be made with new and ended here.
    void Release() override { delete this; }

    int LoadResource(HMODULE hModule, UINT nID, const char* pszType, int) override
    {
        Unload();
        // Type 2 is RT_BITMAP. Such a resource is stored without the file header by which a stream
        // decoder recognises a BMP, so it goes through LoadImageW instead. IS_INTRESOURCE tells a
        // number from a pointer to a type name.
        if (IS_INTRESOURCE(pszType) && reinterpret_cast<UINT_PTR>(pszType) == 2)
            return LoadBitmapResource(hModule, nID);
        HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(nID), pszType);
        HGLOBAL hData = hRes ? ::LoadResource(hModule, hRes) : nullptr;
        const void* pData = hData ? ::LockResource(hData) : nullptr;
        DWORD nSize = hRes ? ::SizeofResource(hModule, hRes) : 0;
        if (!pData || nSize == 0 || nSize > kMaxFileBytes)
            return 0;
        const uint8_t* p = static_cast<const uint8_t*>(pData);
        // The resource memory belongs to the module, so a copy is made that m_source can own after
        // the module is gone.
        return LoadBytes(std::vector<uint8_t>(p, p + nSize));
    }

    int LoadFile(const char* pszPath, int) override
    {
        Unload();
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(OemToWide(pszPath), bytes))
            return 0;
        return LoadBytes(std::move(bytes));
    }

    BOOL DrawNextFrame(HDC hDC, const RECT* pRect, BOOL bAdvance) override
    {
        if (m_frames.empty())
            return FALSE;
        RECT rc = pRect ? *pRect : RECT{0, 0, m_size.cx, m_size.cy};
        BOOL ok = DrawOne(m_nCurrent, hDC, rc);
        // Moves on even when the draw failed, so an animation keeps its pace. The last frame wraps
        // to the first: with 3 frames, (2 + 1) % 3 is 0. GetFrameDelay then reports the delay of
        // the new current frame.
        if (bAdvance)
            m_nCurrent = (m_nCurrent + 1) % m_frames.size();
        return ok;
    }

    // Leaves the current frame alone, so it can be mixed with DrawNextFrame without disturbing the
    // animation.
    BOOL DrawFrame(UINT nFrame, HDC hDC, const RECT* pRect, int) override
    {
        if (nFrame >= m_frames.size() || !pRect)
            return FALSE;
        return DrawOne(nFrame, hDC, *pRect);
    }

    BOOL GetSize(SIZE* pSize) override
    {
        // An empty object still writes 0 x 0 and returns FALSE; only a null pointer leaves the
        // caller's value untouched.
        if (!pSize)
            return FALSE;
        *pSize = m_size;
        return !m_frames.empty();
    }

    UINT GetFrameDelay() override { return m_frames.empty() ? 0 : m_delays[m_nCurrent]; }
    UINT GetFrameCount() override { return static_cast<UINT>(m_frames.size()); }

    BOOL Draw(HDC hDC, int x, int y, int cx, int cy) override
    {
        if (m_frames.empty())
            return FALSE;
        return DrawOne(m_nCurrent, hDC, RECT{x, y, x + cx, y + cy});
    }

    void Rewind() override { m_nCurrent = 0; }
    BOOL IsEmpty() override { return m_frames.empty(); }

    void Unload() override
    {
        // The handles need DeleteObject, which clearing the vector would not do.
        ReleaseDibs();
        m_frames.clear();
        m_delays.clear();
        m_source.clear();
        // The index must not outlive its frames, because DrawNextFrame and GetFrameDelay use it
        // after checking only that m_frames is not empty.
        m_nCurrent = 0;
        m_size = SIZE{0, 0};
        m_bGif = false;
    }

    BOOL SaveToFile(const char* pszPath, int nFormat) override
    {
        if (m_frames.empty() || !pszPath)
            return FALSE;
        std::wstring path = OemToWide(pszPath);
        if (nFormat == 2) {
            // The bytes as loaded are written, so nothing is lost to decoding and encoding again.
            if (m_bGif)
                return WriteFileBytes(path, m_source.data(), m_source.size());
            std::vector<CPixels> frames;
            std::vector<int> delays;
            for (UINT i = 0; i < m_frames.size(); ++i) {
                // Frames from any other source are encoded anew, flattened onto white by
                // GetFrameBitmap.
                frames.push_back(FramePixels(i));
                delays.push_back(static_cast<int>(m_delays[i]));
            }
            std::vector<uint8_t> gif = EncodeGif(frames, delays);
            return !gif.empty() && WriteFileBytes(path, gif.data(), gif.size());
        }
        // Indexed by nFormat. The gap at 2 is GIF, which has returned above.
        static const wchar_t* const kMimes[] = {L"image/bmp", L"image/jpeg", nullptr, L"image/png"};
        if (nFormat < 0 || nFormat > 3 || !kMimes[nFormat])
            return FALSE;
        CLSID clsid;
        if (!FindEncoder(kMimes[nFormat], &clsid))
            return FALSE;
        // The still formats save the first frame, whichever one is current.
        return m_frames[0]->Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
    }

    BOOL LoadDIB(HGLOBAL hDIB) override
    {
        Unload();
        SIZE_T nBytes = hDIB ? ::GlobalSize(hDIB) : 0;
        auto* pInfo = hDIB ? static_cast<const BITMAPINFO*>(::GlobalLock(hDIB)) : nullptr;
        if (!pInfo)
            return FALSE;
        // The memory remains the caller's. It only has to stay locked for this call, as
        // LoadPackedDib copies the picture into a frame of its own.
        BOOL ok = LoadPackedDib(pInfo, nBytes);
        ::GlobalUnlock(hDIB);
        return ok;
    }

    HBITMAP GetFrameBitmap(UINT nFrame) override
    {
        if (nFrame >= m_frames.size())
            return nullptr;
        HBITMAP hBitmap = nullptr;
        // The colour is what shows through transparent parts, so the bitmap comes out over opaque
        // white.
        m_frames[nFrame]->GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &hBitmap);
        return hBitmap;
    }

private:
    ~CImageObject() { ReleaseDibs(); }

    // GDI+ costs a graphics object and a composite per draw; a paint
    // draws every visible face, so each frame keeps a DIB copy of its
    // premultiplied pixels and a draw is one blend from the shared DC.
    BOOL DrawOne(UINT nFrame, HDC hDC, const RECT& rc)
    {
        if (!hDC)
            return FALSE;
        HBITMAP hFrame = FrameDib(nFrame);
        if (!hFrame)
            return FALSE;
        CFrameDC& source = CFrameDC::Shared();
        // Held until the old bitmap is selected back. Otherwise another thread could swap the
        // bitmap before the blend, and a frame left selected could not be deleted by ReleaseDibs.
        std::lock_guard<std::mutex> lock(source.m_mutex);
        if (!source.m_hdc)
            return FALSE;
        HGDIOBJ hOld = ::SelectObject(source.m_hdc, hFrame);
        // AC_SRC_ALPHA expects colours already multiplied by alpha, which is why frames are kept
        // as PARGB. The constant 255 adds no fading of its own.
        const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        const BOOL bDone = ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, source.m_hdc, 0, 0, m_size.cx,
                                        m_size.cy, blend);
        ::SelectObject(source.m_hdc, hOld);
        return bDone;
    }

    // Returns the frame's DIB, making it on first use. The object keeps ownership, so callers must
    // not delete it. Null means the DIB could not be made, and the next draw tries again.
    HBITMAP FrameDib(UINT nFrame)
    {
        if (m_dibs.size() != m_frames.size())
            ReleaseDibs();
        m_dibs.resize(m_frames.size(), nullptr);
        if (m_dibs[nFrame])
            return m_dibs[nFrame];
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = m_size.cx;
        // A negative height makes the rows run top-down, matching the positive stride that
        // LockBits is given below.
        bmi.bmiHeader.biHeight = -m_size.cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hDib = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        if (!hDib)
            return nullptr;
        Gdiplus::BitmapData data = {};
        data.Width = static_cast<UINT>(m_size.cx);
        data.Height = static_cast<UINT>(m_size.cy);
        data.Stride = m_size.cx * 4;
        data.PixelFormat = PixelFormat32bppPARGB;
        data.Scan0 = pBits;
        Gdiplus::Rect all(0, 0, m_size.cx, m_size.cy);
        // With ImageLockModeUserInputBuf, GDI+ copies the pixels straight into Scan0, here the
        // DIB's own memory, so no second buffer is needed.
        if (m_frames[nFrame]->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppPARGB,
                                       &data) != Gdiplus::Ok) {
            ::DeleteObject(hDib);
            return nullptr;
        }
        m_frames[nFrame]->UnlockBits(&data);
        m_dibs[nFrame] = hDib;
        return hDib;
    }

    void ReleaseDibs()
    {
        for (HBITMAP hDib : m_dibs) {
            if (hDib)
                ::DeleteObject(hDib);
        }
        m_dibs.clear();
    }

    // Adds a frame copied from the picture's active frame.
    bool AddFrame(Gdiplus::Image& image, UINT nDelay)
    {
        auto frame = std::make_unique<Gdiplus::Bitmap>(m_size.cx, m_size.cy, PixelFormat32bppPARGB);
        if (frame->GetLastStatus() != Gdiplus::Ok)
            return false;
        {
            // The inner block ends the Graphics before the bitmap is stored and later locked.
            Gdiplus::Graphics g(frame.get());
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            // Width and height are passed explicitly because GDI+ would otherwise scale the
            // picture by its stored resolution.
            if (g.DrawImage(&image, 0, 0, m_size.cx, m_size.cy) != Gdiplus::Ok)
                return false;
        }
        ReleaseDibs();
        m_frames.push_back(std::move(frame));
        m_delays.push_back(nDelay);
        return true;
    }

    int LoadBytes(std::vector<uint8_t> bytes)
    {
        if (!StartGdiplus())
            return 0;
        // The stream takes its own copy of the bytes, so they can be moved into m_source
        // afterwards.
        IStream* pStream = ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
        if (!pStream)
            return 0;
        // Decode's Bitmap reads from the stream for as long as it lives. It is local to Decode, so
        // it is gone before the stream is released.
        bool ok = Decode(pStream);
        pStream->Release();
        // Decode may fail after some frames were added, so the partial picture is dropped.
        if (!ok) {
            Unload();
            return 0;
        }
        // Both GIF signatures, GIF87a and GIF89a, begin with these four bytes. Zero is returned
        // for a decoded still as well as for a failure, so callers tell those apart with IsEmpty.
        m_bGif = bytes.size() >= 4 && memcmp(bytes.data(), "GIF8", 4) == 0;
        m_source = std::move(bytes);
        return m_bGif ? 1 : 0;
    }

    bool Decode(IStream* pStream)
    {
        Gdiplus::Bitmap picture(pStream);
        if (picture.GetLastStatus() != Gdiplus::Ok)
            return false;
        UINT w = picture.GetWidth(), h = picture.GetHeight();
        UINT nFrames = 1;
        GUID dimension = Gdiplus::FrameDimensionTime;
        if (picture.GetFrameDimensionsCount() > 0) {
            picture.GetFrameDimensionsList(&dimension, 1);
            nFrames = picture.GetFrameCount(&dimension);
        }
        if (!BoundsOk(w, h, nFrames))
            return false;
        m_size = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
        std::vector<UINT> delays = FrameDelays(picture, nFrames);
        for (UINT i = 0; i < nFrames; ++i) {
            // AddFrame copies whichever frame is active, so selection has to come first. A still
            // has nothing to select.
            if (nFrames > 1 && picture.SelectActiveFrame(&dimension, i) != Gdiplus::Ok)
                return false;
            if (!AddFrame(picture, delays[i]))
                return false;
        }
        return true;
    }

    // One delay per frame, in hundredths of a second; frames for which the picture gives none, or
    // a negative one, get 0.
    static std::vector<UINT> FrameDelays(Gdiplus::Image& picture, UINT nFrames)
    {
        std::vector<UINT> delays(nFrames, 0);
        UINT nSize = picture.GetPropertyItemSize(PropertyTagFrameDelay);
        if (nSize == 0)
            return delays;
        std::vector<BYTE> buffer(nSize);
        auto* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
        if (picture.GetPropertyItem(PropertyTagFrameDelay, nSize, pItem) != Gdiplus::Ok)
            return delays;
        // The length is in bytes: 12 bytes hold 3 delays. The value pointer leads into buffer, so
        // the values are read before it goes.
        UINT nValues = pItem->length / sizeof(LONG);
        const LONG* pValues = static_cast<const LONG*>(pItem->value);
        for (UINT i = 0; i < nFrames && i < nValues; ++i)
            delays[i] = pValues[i] > 0 ? static_cast<UINT>(pValues[i]) : 0;
        return delays;
    }

    int LoadBitmapResource(HMODULE hModule, UINT nID)
    {
        HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(hModule, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        CPixels pixels;
        bool ok = hBitmap && ReadBitmap(hBitmap, pixels);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        // Nothing has been stored in the object yet, so this failure needs no Unload.
        if (!ok || !StartGdiplus() || !BoundsOk(pixels.width, pixels.height, 1))
            return 0;
        m_size = SIZE{pixels.width, pixels.height};
        // The Bitmap uses pixels.bits in place, without copying, so pixels must outlive it; being
        // declared earlier, it is destroyed later. The RGB format ignores the fourth byte, which
        // makes the picture opaque.
        Gdiplus::Bitmap still(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(pixels.bits.data()));
        if (still.GetLastStatus() != Gdiplus::Ok || !AddFrame(still, 0)) {
            Unload();
            return 0;
        }
        // Success returns 0 too, because the result only says whether the picture is a GIF.
        return 0;
    }

    BOOL LoadPackedDib(const BITMAPINFO* pInfo, SIZE_T nBytes)
    {
        if (nBytes < sizeof(BITMAPINFOHEADER) || pInfo->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || pInfo->bmiHeader.biSize > nBytes)
            return FALSE;
        const BITMAPINFOHEADER& bih = pInfo->bmiHeader;
        // A negative height marks a top-down bitmap and only its size counts here. A negative
        // width has no such meaning and is refused.
        UINT w = static_cast<UINT>(bih.biWidth), h = static_cast<UINT>(bih.biHeight < 0 ? -bih.biHeight : bih.biHeight);
        if (bih.biWidth <= 0 || !BoundsOk(w, h, 1) || !StartGdiplus())
            return FALSE;
        // Up to 8 bits a pixel, a zero biClrUsed means a full palette: at 8 bits, 256 entries,
        // putting the pixels at 40 + 256 * 4 = 1064 behind a plain header.
        SIZE_T nColours = bih.biClrUsed ? bih.biClrUsed : (bih.biBitCount <= 8 ? (1u << bih.biBitCount) : 0);
        // Only the 40-byte header is followed by separate masks; the larger headers contain them.
        // A mask is 4 bytes, the same as an RGBQUAD.
        SIZE_T nMasks = (bih.biCompression == BI_BITFIELDS && bih.biSize == sizeof(BITMAPINFOHEADER)) ? 3 : 0;
        SIZE_T nOffset = bih.biSize + (nColours + nMasks) * sizeof(RGBQUAD);
        // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 units,
        // so 16 bytes.
        SIZE_T nStride = ((static_cast<SIZE_T>(w) * bih.biBitCount + 31) / 32) * 4;
        if (bih.biCompression != BI_RGB && bih.biCompression != BI_BITFIELDS)
            return FALSE;
        if (nOffset + nStride * h > nBytes)
            return FALSE;
        const BYTE* pBits = reinterpret_cast<const BYTE*>(pInfo) + nOffset;
        Gdiplus::Bitmap picture(pInfo, const_cast<BYTE*>(pBits));
        if (picture.GetLastStatus() != Gdiplus::Ok)
            return FALSE;
        m_size = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
        if (!AddFrame(picture, 0)) {
            Unload();
            return FALSE;
        }
        return TRUE;
    }

    // When no bitmap can be made, the result is an empty 0 x 0 picture.
    CPixels FramePixels(UINT nFrame)
    {
        CPixels pixels;
        HBITMAP hBitmap = GetFrameBitmap(nFrame);
        if (hBitmap) {
            ReadBitmap(hBitmap, pixels);
            ::DeleteObject(hBitmap);
        }
        return pixels;
    }

    std::vector<std::unique_ptr<Gdiplus::Bitmap>> m_frames;
    // Drawing copies of the frames, made on first draw.
    std::vector<HBITMAP> m_dibs;
    // Parallel to m_frames, in hundredths of a second.
    std::vector<UINT> m_delays;
    // The encoded bytes of the last load from a file or typed resource, which SaveToFile writes
    // back for a GIF.
    std::vector<uint8_t> m_source;
    UINT m_nCurrent = 0;
    SIZE m_size = {0, 0};
    bool m_bGif = false;
};
} // namespace

IWyImageObject* CreateImageObj()
{
    if (!StartGdiplus())
        return nullptr;
    return new (std::nothrow) CImageObject;
}

// Needs no GDI+. One unreadable bitmap fails the whole call, and the file is not touched until the
// encoding has succeeded.
BOOL EnBmpsToGIF(const HBITMAP* phFrames, int nFrames, const int* pnDelays, const wchar_t* pszPath)
{
    if (!phFrames || nFrames <= 0 || !pszPath)
        return FALSE;
    std::vector<CPixels> frames(nFrames);
    std::vector<int> delays;
    for (int i = 0; i < nFrames; ++i) {
        if (!ReadBitmap(phFrames[i], frames[i]))
            return FALSE;
        // Without a list of delays, every frame shows for a tenth of a second.
        delays.push_back(pnDelays ? pnDelays[i] : 10);
    }
    std::vector<uint8_t> gif = EncodeGif(frames, delays);
    return !gif.empty() && WriteFileBytes(pszPath, gif.data(), gif.size());
}
