/*
 * Loads, holds, draws and saves one GDI bitmap, with GDI+ doing the decoding and encoding. Both
 * Load overloads gather the encoded bytes in a global memory block and hand it to LoadFromMemory,
 * which checks the size declared in the header, decodes, checks again and copies the pixels into a
 * top-down DIB section. Attach takes in the bitmaps and derives the fields that describe them, and
 * Detach clears these. Drawing goes through a reference-counted memory DC that callers share,
 * because a bitmap can be selected into one DC at a time. Saving copies the pixels back into a
 * GDI+ bitmap, reduced to a fixed palette for GIF.
 */
#include "Platform/Afx/Image.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace gdip = Gdiplus::DllExports;

// GDI+ for the whole process, started on first use.
class CGdiplusSession {
public:
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        m_bStarted = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~CGdiplusSession()
    {
        if (m_bStarted)
            Gdiplus::GdiplusShutdown(m_token);
    }
    // A copy would shut GDI+ down a second time with the same token.
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;
    bool IsStarted() const { return m_bStarted; }

private:
    ULONG_PTR m_token = 0;
    bool m_bStarted = false;
};

// Also serves bitmaps, since GpBitmap derives from GpImage and is disposed of by the same call.
struct GpImageDeleter {
    void operator()(Gdiplus::GpImage* p) const { gdip::GdipDisposeImage(p); }
};
typedef std::unique_ptr<Gdiplus::GpImage, GpImageDeleter> GpImagePtr;

struct StreamDeleter {
    void operator()(IStream* p) const { p->Release(); }
};
typedef std::unique_ptr<IStream, StreamDeleter> StreamPtr;

struct HandleCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
// unique_ptr regards only null as empty, but CreateFileW reports failure with
// INVALID_HANDLE_VALUE. Whoever fills a FilePtr must test for that value and release it before the
// deleter runs.
typedef std::unique_ptr<void, HandleCloser> FilePtr;

struct GlobalFreer {
    void operator()(void* h) const { ::GlobalFree(static_cast<HGLOBAL>(h)); }
};
typedef std::unique_ptr<void, GlobalFreer> GlobalPtr;

// The image's memory DC for one call.
class CImageDC {
public:
    // GetDC raises the image's reference count when it succeeds, and the destructor lowers it only
    // in that case. An image without a bitmap gives a null DC, which callers test through the
    // conversion to HDC.
    explicit CImageDC(const CImage& image) : m_image(image), m_hDC(image.GetDC()) {}
    ~CImageDC()
    {
        if (m_hDC)
            m_image.ReleaseDC();
    }
    CImageDC(const CImageDC&) = delete;
    CImageDC& operator=(const CImageDC&) = delete;
    operator HDC() const { return m_hDC; }

private:
    const CImage& m_image;
    HDC m_hDC;
};

// Gdiplus::Rect's constructor is not usable from this header set alone.
Gdiplus::Rect WholeRect(int nWidth, int nHeight)
{
    Gdiplus::Rect rect;
    rect.X = 0;
    rect.Y = 0;
    rect.Width = nWidth;
    rect.Height = nHeight;
    return rect;
}

void TraceRefusal(LPCWSTR pszWhat, LONGLONG nValue)
{
    std::wstring text = L"CImage: picture refused, ";
    text += pszWhat;
    text += L" " + std::to_wstring(nValue) + L"\n";
    ::OutputDebugStringW(text.c_str());
}

// Each side on its own: a bound on the area alone let a long strip through
// that no window shows and every copy of it costs in full.
bool TooManyPixels(LONGLONG nWidth, LONGLONG nHeight)
{
    // A side exactly at the limit is accepted. Zero passes as well, so LoadFromMemory tests for it
    // separately.
    if (nWidth <= CImage::kMaxImageSide && nHeight <= CImage::kMaxImageSide)
        return false;
    TraceRefusal(L"side", nWidth > CImage::kMaxImageSide ? nWidth : nHeight);
    return true;
}

// PNG and JPEG store the high byte first, GIF and BMP the low byte. The bytes 01 40 are 320 to
// BE16 and 16385 to LE16. None of these readers checks bounds, so the caller must know the bytes
// are there.
UINT BE16(const BYTE* p) { return (p[0] << 8) | p[1]; }
UINT LE16(const BYTE* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to UINT before the shift, since a value of 0x80 or more would otherwise
// move into the sign bit of an int.
UINT BE32(const BYTE* p) { return (static_cast<UINT>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
LONG LE32(const BYTE* p) { return static_cast<LONG>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<UINT>(p[3]) << 24)); }

// The frame header's size of a JPEG stream: the first start-of-frame
// marker, walking the marker segments before it.
bool ReadJpegSize(const BYTE* p, size_t n, LONGLONG& nWidth, LONGLONG& nHeight)
{
    // Starts behind the two-byte start-of-image marker, which ReadDeclared has already matched.
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        BYTE marker = p[i + 1];
        // A marker may be preceded by any number of 0xFF fill bytes, so advance one byte and look
        // again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field after them. Reading one would take the
        // next marker's bytes for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        // End of image or start of scan before any frame header means there is no size to report.
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding settings).
        bool bFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (bFrame) {
            // Behind the marker come a two-byte length and one byte of precision, then the height
            // at offset 5 and the width at offset 7, nine bytes altogether.
            if (i + 9 > n)
                return false;
            nHeight = BE16(p + i + 5);
            nWidth = BE16(p + i + 7);
            return true;
        }
        // The length includes its own two bytes, so anything below 2 is malformed. A segment at
        // offset 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        size_t nLength = BE16(p + i + 2);
        if (nLength < 2)
            return false;
        i += 2 + nLength;
    }
    return false;
}

// Skips sized sub-blocks up to the empty one that ends them; false when
// they run past the data.
bool SkipSubBlocks(const BYTE* p, size_t n, size_t& i)
{
    // Each block is a count byte followed by that many data bytes. For 02 AA BB 00 the index goes
    // 0, 3, and then 4, just past the terminator. The bound is tested before each read because a
    // count can carry the index beyond the data.
    while (i < n && p[i] != 0)
        i += 1 + p[i];
    if (i >= n)
        return false;
    ++i;
    return true;
}

// A GIF's logical screen, widened to its first frame (decoders size the
// picture by one or the other), and its frames, counted up to the trailer
// or to what follows them that is no block: 0 when a block runs past the
// data or no frame comes before such bytes.
void ReadGif(const BYTE* p, size_t n, LONGLONG& nWidth, LONGLONG& nHeight, UINT& nFrames)
{
    nWidth = LE16(p + 6);
    nHeight = LE16(p + 8);
    nFrames = 0;
    // Six bytes of signature and seven of screen descriptor, which is why ReadDeclared requires 13
    // bytes before calling.
    size_t i = 13;
    // The top bit announces a colour table of 2^(N+1) entries of three bytes, N being the low
    // three bits. N = 7 gives 3 << 8 = 768 bytes.
    if (p[10] & 0x80)
        i += static_cast<size_t>(3) << ((p[10] & 7) + 1);
    UINT nFound = 0;
    while (i < n && p[i] != 0x3B) {
        if (p[i] == 0x2C) {
            // The early returns leave nFrames at 0 but keep the width and height found so far, so
            // the size check still has values to work with.
            if (i + 10 > n)
                return;
            // A frame may start inside the screen and reach past it, so its offset counts too:
            // offset 10 and width 100 need 110 pixels. Later frames do not widen the size.
            if (nFound == 0) {
                nWidth = std::max<LONGLONG>(nWidth, LE16(p + i + 1) + LE16(p + i + 5));
                nHeight = std::max<LONGLONG>(nHeight, LE16(p + i + 3) + LE16(p + i + 7));
            }
            BYTE flags = p[i + 9];
            i += 10;
            if (flags & 0x80)
                i += static_cast<size_t>(3) << ((flags & 7) + 1);
            // The LZW code size, then the frame's data blocks.
            ++i;
            if (!SkipSubBlocks(p, n, i))
                return;
            // Counted only once the frame's data has been walked to its end block.
            ++nFound;
            continue;
        }
        if (p[i] != 0x21)
            break;
        // An extension: introducer, label, then its blocks.
        i += 2;
        // The fixed part of an extension is itself stored as a sized block, so one skip covers it
        // and the data after it.
        if (!SkipSubBlocks(p, n, i))
            return;
    }
    nFrames = nFound;
}

// Reads the size from the leading bytes without decoding anything. False means the format is not
// one of the four known here or a JPEG's frame header was not found. The frame count is 1 for
// everything but GIF.
bool ReadDeclared(const BYTE* p, size_t n, CImage::stDeclaredPicture& picture)
{
    LONGLONG& nWidth = picture.nWidth;
    LONGLONG& nHeight = picture.nHeight;
    picture.nFrames = 1;
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // After the 8-byte signature come a chunk length, the name IHDR at 12, the width at 16 and the
    // height at 20, so 24 bytes are enough.
    if (n >= 24 && std::memcmp(p, kPng, 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0) {
        nWidth = BE32(p + 16);
        nHeight = BE32(p + 20);
        return true;
    }
    if (n >= 13 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) {
        ReadGif(p, n, nWidth, nHeight, picture.nFrames);
        return true;
    }
    if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        // The info header follows the 14-byte file header and starts with its own size. The
        // 12-byte kind holds 16-bit dimensions, the later ones 32-bit signed values.
        if (LE32(p + 14) == 12) {
            nWidth = LE16(p + 18);
            nHeight = LE16(p + 20);
        } else {
            nWidth = LE32(p + 18);
            nHeight = LE32(p + 22);
        }
        // A negative height marks a top-down bitmap. The values are already 64-bit here, so
        // negating the lowest 32-bit number does not overflow.
        nWidth = nWidth < 0 ? -nWidth : nWidth;
        nHeight = nHeight < 0 ? -nHeight : nHeight;
        return true;
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8)
        return ReadJpegSize(p, n, nWidth, nHeight);
    return false;
}

// Asks three places in turn: the pixel format, the image flags and, for indexed pictures, the
// palette. The answer decides whether LoadFromMemory creates a 32-bit bitmap with alpha or a plain
// 24-bit one.
bool HasTransparency(Gdiplus::GpImage* pImage)
{
    Gdiplus::PixelFormat format = 0;
    gdip::GdipGetImagePixelFormat(pImage, &format);
    if (format & (PixelFormatAlpha | PixelFormatPAlpha))
        return true;
    UINT nFlags = 0;
    if (gdip::GdipGetImageFlags(pImage, &nFlags) == Gdiplus::Ok && (nFlags & Gdiplus::ImageFlagsHasAlpha))
        return true;
    if (!(format & PixelFormatIndexed))
        return false;
    INT nSize = 0;
    if (gdip::GdipGetImagePaletteSize(pImage, &nSize) != Gdiplus::Ok || nSize < static_cast<INT>(sizeof(Gdiplus::ColorPalette)))
        return false;
    // The palette structure has a variable length, so a byte buffer of the size GDI+ reported
    // stands in for it.
    std::vector<BYTE> buf(nSize);
    Gdiplus::ColorPalette* pPalette = reinterpret_cast<Gdiplus::ColorPalette*>(buf.data());
    return gdip::GdipGetImagePalette(pImage, pPalette, nSize) == Gdiplus::Ok && (pPalette->Flags & Gdiplus::PaletteFlagsHasAlpha);
}

// The extension of a path, without its dot; empty when it has none.
const wchar_t* FileExtension(LPCWSTR pszFileName)
{
    const wchar_t* pDot = std::wcsrchr(pszFileName, L'.');
    // A separator behind the last dot means the dot belongs to a folder: "v1.2\photo" has no
    // extension.
    const wchar_t* pSlash = std::wcspbrk(pDot ? pDot : pszFileName, L"\\/");
    return (pDot && !pSlash) ? pDot + 1 : L"";
}

// True when a codec's list such as "*.JPG;*.JPEG;*.JPE" names the extension.
bool ListHasExtension(const wchar_t* pszList, const wchar_t* pszExt)
{
    size_t nExt = std::wcslen(pszExt);
    for (const wchar_t* p = pszList; p && *p;) {
        const wchar_t* pEnd = std::wcschr(p, L';');
        size_t nItem = pEnd ? static_cast<size_t>(pEnd - p) : std::wcslen(p);
        // The length must fit exactly, two more than the extension for the "*." in front. "jpg"
        // matches the five characters of "*.JPG", while "jp" does not. Case is ignored.
        if (nItem == nExt + 2 && p[0] == L'*' && p[1] == L'.' && _wcsnicmp(p + 2, pszExt, nExt) == 0)
            return true;
        p = pEnd ? pEnd + 1 : nullptr;
    }
    return false;
}

// The encoder of the format, or of the file name's extension when the
// format is GUID_NULL.
bool FindEncoder(REFGUID guidFileType, LPCWSTR pszFileName, CLSID& clsid, GUID& format)
{
    UINT nCount = 0, nBytes = 0;
    if (gdip::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok || nCount == 0)
        return false;
    // Sized in bytes rather than in structures, because GDI+ places the strings the entries point
    // to in the same buffer. Results are therefore copied out by value before it goes away.
    std::vector<BYTE> buf(nBytes);
    Gdiplus::ImageCodecInfo* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    if (gdip::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return false;
    const wchar_t* pszExt = pszFileName ? FileExtension(pszFileName) : L"";
    for (UINT i = 0; i < nCount; ++i) {
        // Without an extension the name search matches nothing, so a bare file name and GUID_NULL
        // together make the save fail.
        bool bMatch = guidFileType == GUID_NULL ? (*pszExt && ListHasExtension(pCodecs[i].FilenameExtension, pszExt))
                                                : pCodecs[i].FormatID == guidFileType;
        if (bMatch) {
            clsid = pCodecs[i].Clsid;
            format = pCodecs[i].FormatID;
            return true;
        }
    }
    return false;
}

// The 256 colours pictures are reduced to for GIF: a 6 x 6 x 6 cube, a
// grey ramp between its greys, and, last, transparent.
const int kCubeColours = 216;
// 216 cube colours and 39 greys fill indexes 0 to 254, which leaves 255 for the transparent entry.
const int kGreys = 39;
const int kTransparentIndex = 255;

BYTE NearestIndex(BYTE r, BYTE g, BYTE b)
{
    // Cube levels are multiples of 51, and adding 25 rounds to the nearest. For grey 128 this
    // gives level 3, or 153, with a squared distance of 3 * 25 * 25 = 1875. The ramp offers step
    // 20, or 127, with a distance of 3, so the result is index 216 + 20 - 1 = 235.
    int ri = (r + 25) / 51, gi = (g + 25) / 51, bi = (b + 25) / 51;
    int dr = r - ri * 51, dg = g - gi * 51, db = b - bi * 51;
    int nCubeDist = dr * dr + dg * dg + db * db;
    int nGrey = (r + g + b) / 3;
    int gk = (nGrey * (kGreys + 1) + 127) / 255;
    // Steps 0 and 40 would be black and white, which the cube already contains, so the ramp keeps
    // to 1 to 39.
    gk = gk < 1 ? 1 : (gk > kGreys ? kGreys : gk);
    int nGreyLevel = gk * 255 / (kGreys + 1);
    int nGreyDist = (r - nGreyLevel) * (r - nGreyLevel) + (g - nGreyLevel) * (g - nGreyLevel) + (b - nGreyLevel) * (b - nGreyLevel);
    if (nGreyDist < nCubeDist)
        return static_cast<BYTE>(kCubeColours + gk - 1);
    return static_cast<BYTE>(ri * 36 + gi * 6 + bi);
}

void FillGifPalette(Gdiplus::ColorPalette* pPalette, bool bAlpha)
{
    pPalette->Flags = bAlpha ? Gdiplus::PaletteFlagsHasAlpha : 0;
    pPalette->Count = 256;
    // The reverse of the index NearestIndex returns, red * 36 + green * 6 + blue: entry 180 is
    // pure red. The two must change together.
    for (int i = 0; i < kCubeColours; ++i)
        pPalette->Entries[i] = 0xFF000000u | ((i / 36) * 51 << 16) | ((i / 6 % 6) * 51 << 8) | (i % 6 * 51);
    for (int k = 1; k <= kGreys; ++k) {
        // Must remain the same formula as the grey level in NearestIndex, or distances would be
        // measured against colours the palette does not hold.
        UINT v = k * 255 / (kGreys + 1);
        pPalette->Entries[kCubeColours + k - 1] = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
    // NearestIndex returns at most 254, so no opaque pixel lands on this entry even when it is
    // transparent.
    pPalette->Entries[kTransparentIndex] = bAlpha ? 0 : 0xFF000000u;
}

// An 8-bit indexed copy of a GDI+ bitmap; pixels mostly transparent take
// the transparent entry.
GpImagePtr ReduceToPalette(Gdiplus::GpImage* pSource, int nWidth, int nHeight, bool bAlpha)
{
    Gdiplus::GpBitmap* pIndexed = nullptr;
    if (gdip::GdipCreateBitmapFromScan0(nWidth, nHeight, 0, PixelFormat8bppIndexed, nullptr, &pIndexed) != Gdiplus::Ok)
        return nullptr;
    GpImagePtr indexed(pIndexed);
    // ColorPalette already includes one entry, so 255 more make 256.
    std::vector<BYTE> buf(sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB));
    Gdiplus::ColorPalette* pPalette = reinterpret_cast<Gdiplus::ColorPalette*>(buf.data());
    FillGifPalette(pPalette, bAlpha);
    if (gdip::GdipSetImagePalette(pIndexed, pPalette) != Gdiplus::Ok)
        return nullptr;

    Gdiplus::Rect rect = WholeRect(nWidth, nHeight);
    Gdiplus::BitmapData src = {}, dst = {};
    Gdiplus::GpBitmap* pSrcBitmap = static_cast<Gdiplus::GpBitmap*>(pSource);
    // GDI+ converts to straight alpha while locking, so colours stored premultiplied come back at
    // full strength before they are matched.
    if (gdip::GdipBitmapLockBits(pSrcBitmap, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &src) != Gdiplus::Ok)
        return nullptr;
    // The outcome is kept instead of returning at once, since the source is locked by now and has
    // to be unlocked either way.
    bool bOk = gdip::GdipBitmapLockBits(pIndexed, &rect, Gdiplus::ImageLockModeWrite, PixelFormat8bppIndexed, &dst) == Gdiplus::Ok;
    if (bOk) {
        for (int y = 0; y < nHeight; ++y) {
            const BYTE* pIn = static_cast<const BYTE*>(src.Scan0) + static_cast<ptrdiff_t>(y) * src.Stride;
            BYTE* pOut = static_cast<BYTE*>(dst.Scan0) + static_cast<ptrdiff_t>(y) * dst.Stride;
            // Pixels lie in memory as blue, green, red, alpha. GIF knows no partial transparency,
            // so alpha 127 becomes transparent and 128 opaque.
            for (int x = 0; x < nWidth; ++x, pIn += 4)
                pOut[x] = (bAlpha && pIn[3] < 128) ? kTransparentIndex : NearestIndex(pIn[2], pIn[1], pIn[0]);
        }
        gdip::GdipBitmapUnlockBits(pIndexed, &dst);
    }
    gdip::GdipBitmapUnlockBits(pSrcBitmap, &src);
    if (!bOk)
        return nullptr;
    return indexed;
}

// Whether the rows of a DIB section are stored bottom-up. Not every
// system keeps the sign of the height in the header GetObject answers, so
// a header that does not say top-down is checked: the top-left pixel is
// changed through GDI and looked for in the row stored first, and both
// candidate rows get their bytes back.
bool RowsRunBottomUp(HBITMAP hBitmap, const DIBSECTION& ds)
{
    if (ds.dsBmih.biHeight < 0)
        return false;
    // With a single row the first and last stored rows coincide, so both answers lead to the same
    // address.
    if (ds.dsBm.bmHeight < 2)
        return true;
    BYTE* pFirstStored = static_cast<BYTE*>(ds.dsBm.bmBits);
    BYTE* pLastStored = pFirstStored + static_cast<ptrdiff_t>(ds.dsBm.bmHeight - 1) * ds.dsBm.bmWidthBytes;
    // Below 8 bits per pixel the leftmost pixel shares its byte with neighbours, so one whole byte
    // is saved and compared.
    size_t nBytes = ds.dsBm.bmBitsPixel >= 8 ? ds.dsBm.bmBitsPixel / 8 : 1;
    BYTE savedFirst[4], savedLast[4];
    std::memcpy(savedFirst, pFirstStored, nBytes);
    std::memcpy(savedLast, pLastStored, nBytes);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = hDC ? ::SelectObject(hDC, hBitmap) : nullptr;
    // Selecting fails when the bitmap is already in another DC, for instance. No test is possible
    // then, and bottom-up, the usual DIB layout, is assumed.
    if (!hOld) {
        if (hDC)
            ::DeleteDC(hDC);
        return true;
    }
    ::SetPixelV(hDC, 0, 0, ::GetPixel(hDC, 0, 0) ^ 0x00FFFFFF);
    ::GdiFlush();
    // GDI may batch drawing, so the flush has to come before memory is read directly. A change in
    // the row stored first means that this row is the top one.
    bool bTopDown = std::memcmp(savedFirst, pFirstStored, nBytes) != 0;
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    std::memcpy(pFirstStored, savedFirst, nBytes);
    std::memcpy(pLastStored, savedLast, nBytes);
    return !bTopDown;
}

CGdiplusSession& GdiplusSession()
{
    // Constructed on the first call and kept until the process exits. A failed start is remembered
    // too, so later calls do not try again.
    static CGdiplusSession s_session;
    return s_session;
}
} // namespace

bool CImage::ReadDeclaredPicture(const void* pData, size_t nBytes, stDeclaredPicture& picture)
{
    // Reset first, so a refused or unknown input does not leave values from an earlier call.
    picture = stDeclaredPicture();
    return pData && ReadDeclared(static_cast<const BYTE*>(pData), nBytes, picture);
}

bool CImage::ExceedsPixelCap(LONGLONG nWidth, LONGLONG nHeight)
{
    return TooManyPixels(nWidth, nHeight);
}

bool AfxInitGdiplus()
{
    return GdiplusSession().IsStarted();
}

CImage::~CImage()
{
    Destroy();
}

BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags)
{
    bool bAlpha = (dwFlags & createAlphaChannel) != 0;
    // Runs before the arguments are checked, so a refused call also leaves the image empty. A
    // negative height is allowed and asks for a top-down bitmap.
    Destroy();
    if (nWidth <= 0 || nHeight == 0 || (nBPP != 16 && nBPP != 24 && nBPP != 32) || (bAlpha && nBPP != 32))
        return FALSE;
    return CreateDIB(nWidth, nHeight, nBPP, bAlpha);
}

bool CImage::CreateDIB(int nWidth, int nHeight, int nBPP, bool bAlpha)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = nWidth;
    bi.bmiHeader.biHeight = nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(nBPP);
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap)
        return false;
    // The orientation is known from the sign of the height, which spares Attach the pixel probe.
    Attach(hBitmap, nHeight < 0 ? DIBOR_TOPDOWN : DIBOR_BOTTOMUP);
    // Has to follow Attach, which clears the flag on its way through Destroy and Detach.
    m_bHasAlphaChannel = bAlpha;
    return true;
}

// The image takes over the bitmap and deletes it in Destroy, unless Detach hands it back first. A
// null handle simply leaves the image empty.
void CImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation)
{
    Destroy();
    DIBSECTION ds = {};
    int nSize = hBitmap ? ::GetObjectW(hBitmap, sizeof(ds), &ds) : 0;
    if (nSize == 0)
        return;
    m_hBitmap = hBitmap;
    m_nWidth = ds.dsBm.bmWidth;
    m_nHeight = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
    m_nBPP = ds.dsBm.bmBitsPixel * ds.dsBm.bmPlanes;
    // GetObject fills a whole DIBSECTION for a DIB section but only the BITMAP part for a
    // device-dependent bitmap. The latter gets no pixel pointer or pitch.
    m_bIsDIBSection = nSize == sizeof(DIBSECTION) && ds.dsBm.bmBits;
    if (!m_bIsDIBSection)
        return;
    bool bBottomUp = eOrientation == DIBOR_DEFAULT ? RowsRunBottomUp(hBitmap, ds) : eOrientation == DIBOR_BOTTOMUP;
    int nStride = ds.dsBm.bmWidthBytes;
    BYTE* pFirst = static_cast<BYTE*>(ds.dsBm.bmBits);
    // m_pBits points to the top row and the pitch leads down the picture, so row y is at m_pBits +
    // y * m_nPitch in both layouts. For 100 bottom-up rows of 40 bytes the pointer starts 3960
    // bytes in and the pitch is -40.
    m_pBits = bBottomUp ? pFirst + static_cast<ptrdiff_t>(m_nHeight - 1) * nStride : pFirst;
    m_nPitch = bBottomUp ? -nStride : nStride;
}

// Gives the bitmap to the caller, who must delete it. The memory DC goes first, whatever its
// reference count, because the bitmap cannot be selected elsewhere or deleted while selected
// there. A DC still held from GetDC becomes invalid.
HBITMAP CImage::Detach()
{
    HBITMAP hBitmap = m_hBitmap;
    if (m_hDC) {
        ::SelectObject(m_hDC, m_hOldBitmap);
        ::DeleteDC(m_hDC);
        m_hDC = nullptr;
        m_nDCRefCount = 0;
    }
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
    m_bIsDIBSection = m_bHasAlphaChannel = false;
    return hBitmap;
}

void CImage::Destroy()
{
    HBITMAP hBitmap = Detach();
    if (hBitmap)
        ::DeleteObject(hBitmap);
}

// Nested callers get the same DC and a higher count. Each non-null result needs one ReleaseDC.
HDC CImage::GetDC() const
{
    if (!m_hBitmap)
        return nullptr;
    if (!m_hDC) {
        m_hDC = ::CreateCompatibleDC(nullptr);
        if (!m_hDC)
            return nullptr;
        // The DC's original bitmap is remembered because it must be selected back before the DC is
        // deleted.
        m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    }
    ++m_nDCRefCount;
    return m_hDC;
}

void CImage::ReleaseDC() const
{
    // A release without a matching GetDC is ignored. The DC is destroyed when the count falls from
    // 1 to 0.
    if (m_nDCRefCount == 0 || --m_nDCRefCount > 0)
        return;
    ::SelectObject(m_hDC, m_hOldBitmap);
    ::DeleteDC(m_hDC);
    m_hDC = nullptr;
}

COLORREF CImage::GetPixel(int x, int y) const
{
    CImageDC dc(*this);
    return dc ? ::GetPixel(dc, x, y) : CLR_INVALID;
}

HRESULT CImage::Load(LPCWSTR pszFileName)
{
    // The previous picture is dropped before anything is tried, so a failed load leaves the image
    // empty.
    Destroy();
    if (!pszFileName)
        return E_INVALIDARG;
    FilePtr file(::CreateFileW(pszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        // Gives up the invalid value so that HandleCloser does not try to close it.
        file.release();
        return HRESULT_FROM_WIN32(::GetLastError());
    }
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart == 0)
        return E_FAIL;
    // Checked before any memory is allocated and before the size is narrowed to 32 bits.
    if (size.QuadPart > kMaxImageFileBytes) {
        TraceRefusal(L"file bytes", size.QuadPart);
        return E_FAIL;
    }
    DWORD nBytes = static_cast<DWORD>(size.QuadPart);
    // The block must be moveable, since CreateStreamOnHGlobal takes no other kind.
    GlobalPtr data(::GlobalAlloc(GMEM_MOVEABLE, nBytes));
    if (!data)
        return E_OUTOFMEMORY;
    DWORD nRead = 0;
    BOOL bRead = ::ReadFile(file.get(), ::GlobalLock(data.get()), nBytes, &nRead, nullptr);
    ::GlobalUnlock(data.get());
    if (!bRead || nRead != nBytes)
        return E_FAIL;
    // Ownership passes with the call: LoadFromMemory frees the block on failure as well.
    return LoadFromMemory(static_cast<HGLOBAL>(data.release()), nBytes);
}

HRESULT CImage::Load(IStream* pStream)
{
    Destroy();
    if (!pStream)
        return E_INVALIDARG;
    std::vector<BYTE> bytes;
    BYTE chunk[65536];
    for (;;) {
        ULONG nRead = 0;
        HRESULT hr = pStream->Read(chunk, sizeof(chunk), &nRead);
        if (FAILED(hr))
            return hr;
        // Tested before the chunk is appended, so the buffer does not grow past the limit however
        // long the stream is.
        if (bytes.size() + nRead > kMaxImageFileBytes) {
            TraceRefusal(L"stream bytes", static_cast<LONGLONG>(bytes.size() + nRead));
            return E_FAIL;
        }
        bytes.insert(bytes.end(), chunk, chunk + nRead);
        // A short read that returns S_OK does not end the loop. Only S_FALSE or a read of no bytes
        // does.
        if (hr == S_FALSE || nRead == 0)
            break;
    }
    if (bytes.empty())
        return E_FAIL;
    GlobalPtr data(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!data)
        return E_OUTOFMEMORY;
    void* pDest = ::GlobalLock(data.get());
    if (!pDest)
        return E_OUTOFMEMORY;
    std::memcpy(pDest, bytes.data(), bytes.size());
    ::GlobalUnlock(data.get());
    return LoadFromMemory(static_cast<HGLOBAL>(data.release()), bytes.size());
}

HRESULT CImage::LoadFromMemory(HGLOBAL hData, size_t nBytes)
{
    // Takes ownership at once, so the early returns below free the block.
    GlobalPtr data(hData);
    stDeclaredPicture declared;
    const BYTE* pBytes = static_cast<const BYTE*>(::GlobalLock(hData));
    if (!pBytes)
        return E_FAIL;
    // Judging the declared size before GDI+ sees the data refuses an oversized picture without
    // decoding it. Formats the header reader does not know go on and are checked after loading.
    bool bDeclared = ReadDeclaredPicture(pBytes, nBytes, declared);
    ::GlobalUnlock(hData);
    if (bDeclared && TooManyPixels(declared.nWidth, declared.nHeight))
        return E_FAIL;
    if (!AfxInitGdiplus())
        return E_FAIL;

    IStream* pRawStream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hData, TRUE, &pRawStream)))
        return E_FAIL;
    // With TRUE the stream frees the block on its last release. Ownership may be given up only
    // after the stream exists, or the block would be freed twice or not at all.
    data.release();
    StreamPtr stream(pRawStream);
    // The memory block may be larger than the picture.
    ULARGE_INTEGER size;
    size.QuadPart = nBytes;
    pRawStream->SetSize(size);
    Gdiplus::GpImage* pRawImage = nullptr;
    if (gdip::GdipLoadImageFromStream(pRawStream, &pRawImage) != Gdiplus::Ok)
        return E_FAIL;
    // Declared after the stream, so it is disposed of first. GDI+ can go on reading from the
    // stream while the image lives.
    GpImagePtr image(pRawImage);
    UINT nWidth = 0, nHeight = 0;
    gdip::GdipGetImageWidth(pRawImage, &nWidth);
    gdip::GdipGetImageHeight(pRawImage, &nHeight);
    if (nWidth == 0 || nHeight == 0 || TooManyPixels(nWidth, nHeight))
        return E_FAIL;

    bool bAlpha = HasTransparency(pRawImage);
    Gdiplus::Rect rect = WholeRect(static_cast<int>(nWidth), static_cast<int>(nHeight));
    Gdiplus::BitmapData locked = {};
    Gdiplus::GpBitmap* pBitmap = static_cast<Gdiplus::GpBitmap*>(pRawImage);
    // AlphaBlend expects colours premultiplied by alpha, so the conversion is done once here
    // instead of at every draw.
    Gdiplus::PixelFormat format = bAlpha ? PixelFormat32bppPARGB : PixelFormat24bppRGB;
    if (gdip::GdipBitmapLockBits(pBitmap, &rect, Gdiplus::ImageLockModeRead, format, &locked) != Gdiplus::Ok)
        return E_FAIL;
    // The negative height makes a top-down bitmap, so rows are stored in the order in which they
    // are copied below.
    bool bCreated = CreateDIB(static_cast<int>(nWidth), -static_cast<int>(nHeight), bAlpha ? 32 : 24, bAlpha);
    if (bCreated) {
        // Pixel bytes without padding, because the strides of the two buffers need not agree. Five
        // 24-bit pixels take 15 bytes, while a DIB row is padded to 16.
        size_t nRowBytes = static_cast<size_t>(nWidth) * (bAlpha ? 4 : 3);
        for (UINT y = 0; y < nHeight; ++y) {
            std::memcpy(static_cast<BYTE*>(m_pBits) + static_cast<ptrdiff_t>(y) * m_nPitch,
                        static_cast<const BYTE*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride, nRowBytes);
        }
    }
    gdip::GdipBitmapUnlockBits(pBitmap, &locked);
    return bCreated ? S_OK : E_OUTOFMEMORY;
}

void CImage::LoadFromResource(HINSTANCE hInstance, LPCWSTR pszResourceName)
{
    // LR_CREATEDIBSECTION keeps the resource's pixels reachable in memory. Nothing is returned,
    // and a resource that cannot be loaded leaves the image empty.
    Attach(static_cast<HBITMAP>(::LoadImageW(hInstance, pszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void CImage::LoadFromResource(HINSTANCE hInstance, UINT nIDResource)
{
    LoadFromResource(hInstance, MAKEINTRESOURCEW(nIDResource));
}

namespace {
// A GDI+ copy of the image's pixels: 24- and 32-bit DIB sections row by
// row (alpha kept), anything else through the bitmap handle.
GpImagePtr CopyToGdiplus(HBITMAP hBitmap, bool bDIB, const void* pBits, int nPitch, int nWidth, int nHeight, int nBPP, bool bAlpha)
{
    Gdiplus::GpBitmap* pBitmap = nullptr;
    if (!bDIB || (nBPP != 24 && nBPP != 32)) {
        if (gdip::GdipCreateBitmapFromHBITMAP(hBitmap, nullptr, &pBitmap) != Gdiplus::Ok)
            return nullptr;
        return GpImagePtr(pBitmap);
    }
    // The format has to describe the DIB's bytes exactly, as rows are copied without conversion.
    // Without an alpha channel the fourth byte of a 32-bit pixel is ignored.
    Gdiplus::PixelFormat format = nBPP == 24 ? PixelFormat24bppRGB : (bAlpha ? PixelFormat32bppPARGB : PixelFormat32bppRGB);
    if (gdip::GdipCreateBitmapFromScan0(nWidth, nHeight, 0, format, nullptr, &pBitmap) != Gdiplus::Ok)
        return nullptr;
    GpImagePtr image(pBitmap);
    Gdiplus::Rect rect = WholeRect(nWidth, nHeight);
    Gdiplus::BitmapData locked = {};
    if (gdip::GdipBitmapLockBits(pBitmap, &rect, Gdiplus::ImageLockModeWrite, format, &locked) != Gdiplus::Ok)
        return nullptr;
    size_t nRowBytes = static_cast<size_t>(nWidth) * (nBPP / 8);
    for (int y = 0; y < nHeight; ++y) {
        // nPitch may be negative, but pBits is the top row, so y runs from top to bottom in either
        // layout.
        std::memcpy(static_cast<BYTE*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                    static_cast<const BYTE*>(pBits) + static_cast<ptrdiff_t>(y) * nPitch, nRowBytes);
    }
    gdip::GdipBitmapUnlockBits(pBitmap, &locked);
    return image;
}
} // namespace

HRESULT CImage::Save(LPCWSTR pszFileName, REFGUID guidFileType) const
{
    return pszFileName ? SaveEncoded(pszFileName, nullptr, guidFileType) : E_INVALIDARG;
}

HRESULT CImage::Save(IStream* pStream, REFGUID guidFileType) const
{
    // A stream has no name to take the format from.
    if (!pStream || guidFileType == GUID_NULL)
        return E_INVALIDARG;
    return SaveEncoded(nullptr, pStream, guidFileType);
}

// Expects a file name or a stream, the other being null. A stream takes precedence, and the name
// also serves to find the encoder when no format is given.
HRESULT CImage::SaveEncoded(LPCWSTR pszFileName, IStream* pStream, REFGUID guidFileType) const
{
    if (IsNull() || !AfxInitGdiplus())
        return E_FAIL;
    CLSID clsid;
    GUID format;
    if (!FindEncoder(guidFileType, pszFileName, clsid, format))
        return E_FAIL;
    GpImagePtr image = CopyToGdiplus(m_hBitmap, m_bIsDIBSection, m_pBits, m_nPitch, m_nWidth, m_nHeight, m_nBPP, m_bHasAlphaChannel);
    // Compares the format FindEncoder settled on, since guidFileType may be GUID_NULL when a name
    // such as "a.gif" decided. The full-colour copy is disposed of once its reduced version takes
    // its place.
    if (image && format == Gdiplus::ImageFormatGIF)
        image = ReduceToPalette(image.get(), m_nWidth, m_nHeight, m_bHasAlphaChannel);
    if (!image)
        return E_FAIL;
    Gdiplus::Status status = pStream ? gdip::GdipSaveImageToStream(image.get(), pStream, &clsid, nullptr)
                                     : gdip::GdipSaveImageToFile(image.get(), pszFileName, &clsid, nullptr);
    return status == Gdiplus::Ok ? S_OK : E_FAIL;
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight) const
{
    // Pictures with alpha have to be blended, as the plain copies below would ignore transparency.
    // Of those, BitBlt serves equal sizes and StretchBlt handles scaling.
    if (m_bHasAlphaChannel)
        return AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (nDestWidth == nSrcWidth && nDestHeight == nSrcHeight)
        return BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc);
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const
{
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top, rectSrc.left,
                rectSrc.top, rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const
{
    return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const
{
    return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest) const
{
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top);
}

BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP) const
{
    return BitBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, dwROP);
}

BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, DWORD dwROP) const
{
    // Holds the shared DC until the function returns. For an empty image it is null, and the
    // result is FALSE without a GDI call.
    CImageDC dc(*this);
    return dc && ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, dc, xSrc, ySrc, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, DWORD dwROP) const
{
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                        int nSrcHeight, DWORD dwROP) const
{
    CImageDC dc(*this);
    return dc && ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, dc, xSrc, ySrc, nSrcWidth, nSrcHeight, dwROP);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                        int nSrcHeight, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    // AC_SRC_ALPHA makes GDI use the alpha of each pixel in addition to bSrcAlpha. Without an
    // alpha channel bSrcAlpha alone sets the strength, 128 being about half.
    BLENDFUNCTION blend = {bBlendOp, 0, bSrcAlpha, static_cast<BYTE>(m_bHasAlphaChannel ? AC_SRC_ALPHA : 0)};
    CImageDC dc(*this);
    return dc && ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, dc, xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, UINT crTransparent) const
{
    return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, crTransparent);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                            int nSrcHeight, UINT crTransparent) const
{
    // Pixels of the colour crTransparent are left out and the rest are copied opaquely. The
    // image's alpha flag is not consulted here, unlike in Draw.
    CImageDC dc(*this);
    return dc && ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, dc, xSrc, ySrc, nSrcWidth, nSrcHeight, crTransparent);
}
