#include "Platform/Afx/Afx.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Red, green, blue, white and grey blocks side by side, each the size of
// a JPEG colour block so that the lossy formats keep them apart.
const COLORREF kBlocks[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(128, 128, 128)};
const int kBlock = 16;
const int kBlockCount = sizeof(kBlocks) / sizeof(kBlocks[0]);

void Fill(HDC hDC, int x, int y, int cx, int cy, COLORREF cr)
{
    RECT rc = {x, y, x + cx, y + cy};
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

void MakeBlocks(CImage& image)
{
    ASSERT_TRUE(image.Create(kBlock * kBlockCount, kBlock, 24));
    HDC hDC = image.GetDC();
    for (int i = 0; i < kBlockCount; ++i)
        Fill(hDC, i * kBlock, 0, kBlock, kBlock, kBlocks[i]);
    image.ReleaseDC();
}

bool Near(COLORREF a, COLORREF b, int nTolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= nTolerance && std::abs(GetGValue(a) - GetGValue(b)) <= nTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

std::string Hex(COLORREF cr)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "%06lX", static_cast<unsigned long>(cr));
    return buf;
}

void ExpectBlocks(const CImage& image, int nTolerance)
{
    ASSERT_EQ(kBlock * kBlockCount, image.GetWidth());
    ASSERT_EQ(kBlock, image.GetHeight());
    for (int i = 0; i < kBlockCount; ++i) {
        COLORREF cr = image.GetPixel(i * kBlock + kBlock / 2, kBlock / 2);
        EXPECT_TRUE(Near(kBlocks[i], cr, nTolerance)) << "block " << i << " is " << Hex(cr);
    }
}

// A memory surface to draw into and read back.
class CSurface {
public:
    CSurface(int cx, int cy, COLORREF crBackground)
    {
        m_image.Create(cx, cy, 32);
        m_hDC = m_image.GetDC();
        Fill(m_hDC, 0, 0, cx, cy, crBackground);
    }
    ~CSurface() { m_image.ReleaseDC(); }
    HDC dc() const { return m_hDC; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

private:
    CImage m_image;
    HDC m_hDC = nullptr;
};

// An in-memory stream, rewound for reading.
class CMemStream {
public:
    CMemStream() { ::CreateStreamOnHGlobal(nullptr, TRUE, &m_p); }
    ~CMemStream() { m_p->Release(); }
    CMemStream(const CMemStream&) = delete;
    CMemStream& operator=(const CMemStream&) = delete;
    IStream* get() const { return m_p; }
    void Rewind()
    {
        LARGE_INTEGER zero = {};
        m_p->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    std::string Head(size_t n)
    {
        Rewind();
        std::string bytes(n, '\0');
        ULONG nRead = 0;
        m_p->Read(&bytes[0], static_cast<ULONG>(n), &nRead);
        bytes.resize(nRead);
        Rewind();
        return bytes;
    }

private:
    IStream* m_p = nullptr;
};

// A stream that never ends, as a peer's broken transfer might look.
class CEndlessStream : public IStream {
public:
    ULONGLONG m_nServed = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        std::memset(pv, 0x89, cb);
        m_nServed += cb;
        if (pcbRead)
            *pcbRead = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

// A window that draws its picture over its whole client area.
class CPictureWnd : public CWnd {
public:
    const CImage* m_pImage = nullptr;

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        Fill(dc, 0, 0, rc.Width(), rc.Height(), RGB(255, 255, 255));
        m_pImage->Draw(dc, rc);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

std::string BE32(unsigned v) { return Bytes({int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)}); }
std::string LE32(unsigned v) { return Bytes({int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), int(v >> 24)}); }
std::string LE16(unsigned v) { return Bytes({int(v & 255), int(v >> 8)}); }
std::string BE16(unsigned v) { return Bytes({int(v >> 8), int(v & 255)}); }

// Headers of pictures that declare a size and carry nothing behind it.
std::string PngHeader(unsigned nWidth, unsigned nHeight)
{
    return Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + BE32(13) + "IHDR" + BE32(nWidth) + BE32(nHeight) +
           Bytes({8, 6, 0, 0, 0}) + BE32(0) + std::string(64, '\0');
}

std::string GifHeader(unsigned nWidth, unsigned nHeight)
{
    return "GIF89a" + LE16(nWidth) + LE16(nHeight) + Bytes({0xF7, 0, 0}) + std::string(64, '\0');
}

std::string BmpHeader(int nWidth, int nHeight)
{
    return "BM" + LE32(54) + LE32(0) + LE32(54) + LE32(40) + LE32(static_cast<unsigned>(nWidth)) +
           LE32(static_cast<unsigned>(nHeight)) + LE16(1) + LE16(24) + std::string(64, '\0');
}

std::string JpegHeader(unsigned nWidth, unsigned nHeight)
{
    std::string app0 = Bytes({0xFF, 0xE0}) + BE16(16) + std::string("JFIF\0", 5) + Bytes({1, 1, 0, 0, 1, 0, 1, 0, 0});
    std::string comment = Bytes({0xFF, 0xFE}) + BE16(2 + 300) + std::string(300, 'c');
    std::string sof = Bytes({0xFF, 0xC0}) + BE16(17) + Bytes({8}) + BE16(nHeight) + BE16(nWidth) + Bytes({3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return Bytes({0xFF, 0xD8}) + app0 + comment + sof + std::string(64, '\0');
}

// Small files that decode to pictures of any size: a run-length BMP that
// ends at once (the rest is background), and a GIF of one frame.
std::string RunLengthBmp(int nWidth, int nHeight)
{
    return "BM" + LE32(64) + LE32(0) + LE32(62) + LE32(40) + LE32(nWidth) + LE32(nHeight) + LE16(1) + LE16(8) + LE32(BI_RLE8) +
           LE32(2) + LE32(0) + LE32(0) + LE32(2) + LE32(0) + Bytes({0, 0, 0, 0, 0, 0, 255, 0}) + Bytes({0, 1});
}

std::string OneFrameGif(unsigned nScreenWidth, unsigned nScreenHeight, unsigned nFrameWidth, unsigned nFrameHeight)
{
    return "GIF89a" + LE16(nScreenWidth) + LE16(nScreenHeight) + Bytes({0x80, 0, 0, 255, 0, 0, 0, 0, 0}) +
           Bytes({0x21, 0xF9, 4, 0, 0, 0, 0, 0}) + Bytes({0x2C}) + LE16(0) + LE16(0) + LE16(nFrameWidth) + LE16(nFrameHeight) +
           Bytes({0, 2, 2, 0x44, 1, 0, 0x3B});
}

} // namespace

TEST(CImage, SavedPicturesLoadBackInTheirFormat)
{
    struct Case {
        const wchar_t* pszExt;
        const GUID* pFormat;
        std::string magic;
        int nTolerance;
    };
    const Case kCases[] = {
        {L"PNG", &Gdiplus::ImageFormatPNG, "\x89PNG", 0},
        {L"bmp", &Gdiplus::ImageFormatBMP, "BM", 0},
        {L"Jpg", &Gdiplus::ImageFormatJPEG, "\xFF\xD8", 12},
        {L"gif", &Gdiplus::ImageFormatGIF, "GIF8", 2}, // grey falls between the palette's greys
    };
    CTempDir dir;
    CImage source;
    MakeBlocks(source);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.magic));
        // By the file name's extension, in any case.
        std::wstring path = dir.File(L"图片." + std::wstring(c.pszExt));
        ASSERT_EQ(S_OK, source.Save(path.c_str()));
        EXPECT_EQ(c.magic, ReadWholeFile(path).substr(0, c.magic.size()));
        CImage fromFile;
        ASSERT_EQ(S_OK, fromFile.Load(path.c_str()));
        ExpectBlocks(fromFile, c.nTolerance);

        // By the format's GUID, through a stream.
        CMemStream stream;
        ASSERT_EQ(S_OK, source.Save(stream.get(), *c.pFormat));
        EXPECT_EQ(c.magic, stream.Head(c.magic.size()));
        CImage fromStream;
        ASSERT_EQ(S_OK, fromStream.Load(stream.get()));
        ExpectBlocks(fromStream, c.nTolerance);
    }
}

TEST(CImage, TransparentPicturesBlendWhenDrawn)
{
    CImage image;
    ASSERT_TRUE(image.Create(3, 1, 32, CImage::createAlphaChannel));
    // Premultiplied: opaque red, nothing, blue at half.
    const BYTE kPixels[12] = {0, 0, 255, 255, 0, 0, 0, 0, 128, 0, 0, 128};
    std::memcpy(image.GetBits(), kPixels, sizeof(kPixels));
    const COLORREF kOnWhite[3] = {RGB(255, 0, 0), RGB(255, 255, 255), RGB(127, 127, 255)};

    CTempDir dir;
    ASSERT_EQ(S_OK, image.Save(dir.File(L"alpha.png").c_str()));
    CImage loaded;
    ASSERT_EQ(S_OK, loaded.Load(dir.File(L"alpha.png").c_str()));
    EXPECT_EQ(32, loaded.GetBPP());
    for (const CImage* p : {&image, &loaded}) {
        CSurface white(3, 1, RGB(255, 255, 255));
        ASSERT_TRUE(p->Draw(white.dc(), 0, 0));
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(Near(kOnWhite[x], white.At(x, 0), 2)) << "pixel " << x << " is " << Hex(white.At(x, 0));
    }

    // A picture without transparency loads as 24 bits and copies over.
    CImage opaque;
    MakeBlocks(opaque);
    ASSERT_EQ(S_OK, opaque.Save(dir.File(L"opaque.png").c_str()));
    ASSERT_EQ(S_OK, loaded.Load(dir.File(L"opaque.png").c_str()));
    EXPECT_EQ(24, loaded.GetBPP());
}

TEST(CImage, BlitsTakeTheirSourceAndDestination)
{
    CImage blocks;
    MakeBlocks(blocks);
    const COLORREF kRed = kBlocks[0], kGreen = kBlocks[1], kBlue = kBlocks[2], kWhite = kBlocks[3], kBlack = RGB(0, 0, 0);
    struct Case {
        const char* name;
        std::function<BOOL(const CImage&, HDC)> blit;
        POINT probe;
        COLORREF expected;
    };
    const Case kCases[] = {
        {"draw at a point", [](const CImage& i, HDC h) { return i.Draw(h, 10, 0); }, {10 + 2 * kBlock + 8, 8}, kBlue},
        {"draw stretched", [](const CImage& i, HDC h) { return i.Draw(h, 0, 0, 2 * i.GetWidth(), 2 * kBlock); }, {2 * kBlock * 3 + 8, 20}, kWhite},
        {"draw part to part", [](const CImage& i, HDC h) { return i.Draw(h, CRect(0, 0, 4, 4), CRect(kBlock, 0, 2 * kBlock, kBlock)); }, {2, 2}, kGreen},
        {"bitblt from a source point", [](const CImage& i, HDC h) { return i.BitBlt(h, 0, 0, kBlock, kBlock, 2 * kBlock, 0); }, {8, 8}, kBlue},
        {"bitblt inverted", [](const CImage& i, HDC h) { return i.BitBlt(h, 0, 0, NOTSRCCOPY); }, {8, 8}, RGB(0, 255, 255)},
        {"stretchblt a block", [](const CImage& i, HDC h) { return i.StretchBlt(h, 0, 0, 40, 40, kBlock, 0, kBlock, kBlock); }, {35, 35}, kGreen},
        {"transparent colour left out", [](const CImage& i, HDC h) { return i.TransparentBlt(h, 0, 0, i.GetWidth(), kBlock, kRed); }, {8, 8}, kBlack},
        {"others drawn", [](const CImage& i, HDC h) { return i.TransparentBlt(h, 0, 0, i.GetWidth(), kBlock, kRed); }, {kBlock + 8, 8}, kGreen},
        {"constant alpha", [](const CImage& i, HDC h) { return i.AlphaBlend(h, 0, 0, 128); }, {8, 8}, RGB(128, 0, 0)},
    };
    for (const Case& c : kCases) {
        CSurface surface(200, 40, kBlack);
        EXPECT_TRUE(c.blit(blocks, surface.dc())) << c.name;
        COLORREF cr = surface.At(c.probe.x, c.probe.y);
        EXPECT_TRUE(Near(c.expected, cr, 1)) << c.name << ": " << Hex(cr);
    }
}

TEST(CImage, DrawsIntoAWindow)
{
    CImage blocks;
    MakeBlocks(blocks);
    CPictureWnd wnd;
    wnd.m_pImage = &blocks;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"picture", WS_POPUP | WS_VISIBLE, 0, 0, 5 * 40, 40, nullptr, nullptr));
    PumpPending();
    wnd.RedrawWindow();
    HDC hDC = ::GetDC(wnd.m_hWnd);
    for (int i = 0; i < kBlockCount; ++i) {
        COLORREF cr = ::GetPixel(hDC, i * 40 + 20, 20);
        EXPECT_TRUE(Near(kBlocks[i], cr, 1)) << "block " << i << " on the screen is " << Hex(cr);
    }
    ::ReleaseDC(wnd.m_hWnd, hDC);
    wnd.DestroyWindow();
}

TEST(CImage, AttachedBitmapsKeepTheirRowsAndGoBackOnDetach)
{
    for (int nHeight : {4, -4}) {
        SCOPED_TRACE(nHeight);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 2;
        bi.bmiHeader.biHeight = nHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        ASSERT_NE(nullptr, hBitmap);
        CImage image;
        image.Attach(hBitmap);
        EXPECT_EQ(2, image.GetWidth());
        EXPECT_EQ(4, image.GetHeight());
        EXPECT_EQ(32, image.GetBPP());
        EXPECT_TRUE(image.IsDIBSection());
        EXPECT_EQ(nHeight > 0 ? -8 : 8, image.GetPitch());
        // GetBits is the top row whichever way the rows are stored.
        static_cast<DWORD*>(image.GetBits())[0] = 0x00FF0000;
        static_cast<BYTE*>(image.GetBits())[3 * image.GetPitch()] = 0xFF;
        EXPECT_EQ(RGB(255, 0, 0), image.GetPixel(0, 0));
        EXPECT_EQ(RGB(0, 0, 255), image.GetPixel(0, 3));
        EXPECT_EQ(hBitmap, image.Detach());
        EXPECT_TRUE(image.IsNull());
        BITMAP bm;
        EXPECT_NE(0, ::GetObjectW(hBitmap, sizeof(bm), &bm)) << "a detached bitmap lives on";
        image.Attach(hBitmap);
        image.Destroy();
        EXPECT_EQ(0, ::GetObjectW(hBitmap, sizeof(bm), &bm)) << "Destroy deletes the bitmap";
    }
}

TEST(CImage, ScreenBitmapSavesThroughItsHandle)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, kBlock * kBlockCount, kBlock);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    for (int i = 0; i < kBlockCount; ++i)
        Fill(hMem, i * kBlock, 0, kBlock, kBlock, kBlocks[i]);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);

    CImage capture;
    capture.Attach(hBitmap);
    EXPECT_FALSE(capture.IsDIBSection());
    EXPECT_EQ(nullptr, capture.GetBits());
    CTempDir dir;
    ASSERT_EQ(S_OK, capture.Save(dir.File(L"截图.png").c_str()));
    CImage loaded;
    ASSERT_EQ(S_OK, loaded.Load(dir.File(L"截图.png").c_str()));
    ExpectBlocks(loaded, 0);
}

TEST(CImage, GetDCIsSharedUntilTheLastRelease)
{
    CImage image;
    ASSERT_TRUE(image.Create(4, 4, 24));
    HDC hDC = image.GetDC();
    EXPECT_EQ(hDC, image.GetDC());
    image.ReleaseDC();
    Fill(hDC, 0, 0, 4, 4, RGB(9, 8, 7));
    image.ReleaseDC();
    EXPECT_EQ(RGB(9, 8, 7), image.GetPixel(1, 1));
    // Released for good: the bitmap can go into another DC.
    HBITMAP hBitmap = image.Detach();
    HDC hOther = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hOther, hBitmap);
    EXPECT_NE(nullptr, hOld);
    ::SelectObject(hOther, hOld);
    ::DeleteDC(hOther);
    ::DeleteObject(hBitmap);
}

TEST(CImage, APictureLongerThan4096OnEitherSideIsRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool bLoads;
    };
    const Case kCases[] = {
        {"16384 x 4096, the area of 8192 x 8192", RunLengthBmp(16384, 4096), false},
        {"4096 x 16384", RunLengthBmp(4096, 16384), false},
        {"4097 x 1", RunLengthBmp(4097, 1), false},
        {"1 x 4097", RunLengthBmp(1, 4097), false},
        {"4096 x 16", RunLengthBmp(4096, 16), true},
        {"16 x 4096", RunLengthBmp(16, 4096), true},
    };
    CTempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.File(L"picture");
        WriteWholeFile(path, c.bytes);
        CImage image;
        EXPECT_EQ(c.bLoads ? S_OK : E_FAIL, image.Load(path.c_str()));
        EXPECT_EQ(c.bLoads, !image.IsNull());
    }
}

TEST(CImage, HostilePicturesAreRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case kCases[] = {
        {"png 100000 x 100000", PngHeader(100000, 100000)},
        {"png 9000 x 9000", PngHeader(9000, 9000)},
        {"png one row too long", PngHeader(0x7FFFFFFF, 1)},
        {"gif 65535 x 65535", GifHeader(65535, 65535)},
        {"bmp 70000 x 70000 top-down", BmpHeader(70000, -70000)},
        {"jpeg 60000 x 60000", JpegHeader(60000, 60000)},
        {"decodable bmp 9000 x 9000", RunLengthBmp(9000, 9000)},
        {"decodable bmp 8193 x 8192", RunLengthBmp(8193, 8192)},
        {"gif frame 65535 x 65535 on a small screen", OneFrameGif(1, 1, 65535, 65535)},
        {"not a picture", "hello, this is text"},
    };
    CTempDir dir;
    CImage image;
    // The same kinds of file at a small size do load.
    WriteWholeFile(dir.File(L"small.bmp"), RunLengthBmp(64, 48));
    ASSERT_EQ(S_OK, image.Load(dir.File(L"small.bmp").c_str()));
    EXPECT_EQ(64, image.GetWidth());
    EXPECT_EQ(48, image.GetHeight());
    WriteWholeFile(dir.File(L"small.gif"), OneFrameGif(1, 1, 1, 1));
    ASSERT_EQ(S_OK, image.Load(dir.File(L"small.gif").c_str()));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MakeBlocks(image);
        std::wstring path = dir.File(L"hostile");
        WriteWholeFile(path, c.bytes);
        EXPECT_EQ(E_FAIL, image.Load(path.c_str()));
        EXPECT_TRUE(image.IsNull()) << "a failed load leaves the image empty";
    }

    // A file over the cap is refused by its size, unread.
    std::wstring big = dir.File(L"big.png");
    WriteWholeFile(big, PngHeader(16, 16));
    HANDLE hFile = ::CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = CImage::kMaxImageFileBytes + 1;
    ::SetFilePointerEx(hFile, end, nullptr, FILE_BEGIN);
    ::SetEndOfFile(hFile);
    ::CloseHandle(hFile);
    EXPECT_EQ(E_FAIL, image.Load(big.c_str()));

    // A stream that never ends is read no further than the cap.
    CEndlessStream endless;
    EXPECT_EQ(E_FAIL, image.Load(&endless));
    EXPECT_LE(endless.m_nServed, CImage::kMaxImageFileBytes + 65536ULL);

    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), image.Load(dir.File(L"missing.png").c_str()));
}

TEST(CImage, SavingNeedsAPictureAndAFormat)
{
    CTempDir dir;
    CImage empty;
    EXPECT_EQ(E_FAIL, empty.Save(dir.File(L"empty.png").c_str()));
    CImage blocks;
    MakeBlocks(blocks);
    EXPECT_EQ(E_FAIL, blocks.Save(dir.File(L"blocks.unknown").c_str()));
    EXPECT_EQ(E_FAIL, blocks.Save(dir.File(L"no extension").c_str()));
    CMemStream stream;
    EXPECT_EQ(E_INVALIDARG, blocks.Save(stream.get(), GUID_NULL)) << "a stream has no name to take the format from";
    // An explicit format wins over the name.
    ASSERT_EQ(S_OK, blocks.Save(dir.File(L"really.bmp").c_str(), Gdiplus::ImageFormatPNG));
    EXPECT_EQ("\x89PNG", ReadWholeFile(dir.File(L"really.bmp")).substr(0, 4));
}

TEST(CImage, BitmapResourceLoadsAsADibSection)
{
    const UINT kSystemCheckMark = 32760; // a bitmap every system carries
    CImage image;
    image.LoadFromResource(nullptr, kSystemCheckMark);
    ASSERT_FALSE(image.IsNull());
    EXPECT_GT(image.GetWidth(), 0);
    EXPECT_TRUE(image.IsDIBSection());
    image.LoadFromResource(nullptr, 1);
    EXPECT_TRUE(image.IsNull()) << "a missing resource leaves the image empty";
}
