// The generated resource libraries, opened as data files the way a tool
// would: the pictures behind the ids the client names, at their sizes.
#include "Platform/Outside/wyImage/wyImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A library opened as data; freed at scope end.
class CDataModule {
public:
    explicit CDataModule(const wchar_t* pszPath)
        : m_h(::LoadLibraryExW(pszPath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~CDataModule()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }
    HMODULE Get() const { return m_h; }

private:
    HMODULE m_h;
};

// The header of a bitmap resource as stored.
bool BitmapHeader(HMODULE h, UINT nID, BITMAPINFOHEADER* pHeader)
{
    HRSRC hRes = ::FindResourceW(h, MAKEINTRESOURCEW(nID), MAKEINTRESOURCEW(2));
    HGLOBAL hData = hRes ? ::LoadResource(h, hRes) : nullptr;
    const void* p = hData ? ::LockResource(hData) : nullptr;
    if (!p || ::SizeofResource(h, hRes) < sizeof(BITMAPINFOHEADER))
        return false;
    memcpy(pHeader, p, sizeof(BITMAPINFOHEADER));
    return true;
}

struct Size {
    int w, h;
};

void ExpectBitmap(HMODULE h, UINT nID, Size size, int nBits = 0)
{
    BITMAPINFOHEADER bih{};
    ASSERT_TRUE(BitmapHeader(h, nID, &bih)) << "bitmap " << nID;
    EXPECT_EQ(size.w, bih.biWidth) << "bitmap " << nID;
    EXPECT_EQ(size.h, std::abs(bih.biHeight)) << "bitmap " << nID;
    if (nBits) {
        EXPECT_EQ(nBits, bih.biBitCount) << "bitmap " << nID;
    }
}

// Pixel (x, y) of a bitmap resource, as the program loads it.
COLORREF PixelOf(HMODULE h, UINT nID, int x, int y)
{
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(h, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hBitmap)
        return CLR_INVALID;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    COLORREF c = ::GetPixel(hDC, x, y);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::DeleteObject(hBitmap);
    return c;
}

bool HasResource(HMODULE h, UINT nID, LPCWSTR lpType)
{
    return ::FindResourceW(h, MAKEINTRESOURCEW(nID), lpType) != nullptr;
}

const Size kFrameParts[9] = {{60, 29}, {10, 29}, {60, 29}, {1, 10}, {10, 10}, {1, 10}, {60, 33}, {10, 33}, {60, 33}};

} // namespace

TEST(Headpack, HoldsSixtyTwoHeadsOfOneHundredPixelsAtThirtyTwoBits)
{
    CDataModule lib(L"Headpack.dll");
    ASSERT_NE(nullptr, lib.Get());
    for (int n = 0; n < 62; ++n)
        ExpectBitmap(lib.Get(), 703 + 4 * n, {100, 100}, 32);
    EXPECT_FALSE(HasResource(lib.Get(), 699, MAKEINTRESOURCEW(2)));
    EXPECT_FALSE(HasResource(lib.Get(), 951, MAKEINTRESOURCEW(2)));
    // Neighbouring heads are different people.
    EXPECT_NE(PixelOf(lib.Get(), 703, 2, 50), PixelOf(lib.Get(), 707, 2, 50));
}

TEST(Cameo, SmallHeadsChannelAndGameIcons)
{
    CDataModule lib(L"Cameo.dll");
    ASSERT_NE(nullptr, lib.Get());
    for (int n = 1; n <= 62; ++n) {
        ExpectBitmap(lib.Get(), 4 * n + 696, {16, 16});
        ExpectBitmap(lib.Get(), 4 * n + 697, {25, 25});
        ExpectBitmap(lib.Get(), 4 * n + 698, {46, 46});
    }
    ExpectBitmap(lib.Get(), 702, {46, 46});
    for (int k = 0; k < 10; ++k) {
        ExpectBitmap(lib.Get(), 2000 + 2 * k, {25, 25});
        ExpectBitmap(lib.Get(), 2001 + 2 * k, {46, 46});
    }
    for (int k = 0; k < 4; ++k) {
        ExpectBitmap(lib.Get(), 2500 + 2 * k, {25, 25});
        ExpectBitmap(lib.Get(), 2501 + 2 * k, {46, 46});
    }
    ExpectBitmap(lib.Get(), 3000, {25, 25});
    ExpectBitmap(lib.Get(), 3001, {46, 46});
}

TEST(Panelset, FrameButtonsBeforeLogon)
{
    CDataModule lib(L"Panelset.dll");
    ASSERT_NE(nullptr, lib.Get());
    const UINT kParts[9] = {137, 138, 139, 134, 135, 136, 131, 132, 133};
    for (int i = 0; i < 9; ++i)
        ExpectBitmap(lib.Get(), kParts[i], kFrameParts[i]);
    for (UINT id = 171; id <= 176; ++id)
        ExpectBitmap(lib.Get(), id, {30, 20});
    for (UINT id = 127; id <= 130; ++id)
        ExpectBitmap(lib.Get(), id, {62, 24});
    // Caption buttons show the frame through the key colour.
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 172, 0, 0));
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 175, 1, 1));
    EXPECT_NE(RGB(250, 0, 0), PixelOf(lib.Get(), 173, 15, 10)) << "the hover state is filled";
}

TEST(Veneer, SkinFolderLibrary)
{
    CDataModule lib(L"skin\\defaultskin\\Veneer.dll");
    ASSERT_NE(nullptr, lib.Get());
    const UINT kParts[9] = {164, 165, 166, 161, 162, 163, 158, 159, 160};
    for (int i = 0; i < 9; ++i)
        ExpectBitmap(lib.Get(), kParts[i], kFrameParts[i]);
    for (UINT id = 195; id <= 209; ++id)
        ExpectBitmap(lib.Get(), id, {27, 20});
    ExpectBitmap(lib.Get(), 157, {12, 12});
    ExpectBitmap(lib.Get(), 244, {154, 42});
    ExpectBitmap(lib.Get(), 439, {154, 42});
    for (UINT id = 333; id <= 336; ++id)
        ExpectBitmap(lib.Get(), id, {62, 24});
    // The skin's close buttons use black as their key colour, the others red.
    EXPECT_EQ(RGB(0, 0, 0), PixelOf(lib.Get(), 196, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), PixelOf(lib.Get(), 199, 0, 0));
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 202, 0, 0));
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 208, 0, 0));
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 157, 0, 0));
}

TEST(Pixbank, SharedControlSkins)
{
    CDataModule lib(L"Pixbank.dll");
    ASSERT_NE(nullptr, lib.Get());
    struct Case {
        UINT id;
        Size size;
    };
    const Case kCases[] = {
        {124, {3, 1}},   {125, {30, 24}}, {220, {15, 15}}, {221, {15, 15}}, {279, {15, 15}}, {244, {15, 15}},
        {245, {15, 15}}, {278, {15, 15}}, {228, {4, 22}},  {229, {4, 22}},  {224, {9, 5}},   {225, {9, 5}},
        {232, {17, 20}}, {236, {2, 1}},   {239, {13, 13}}, {240, {13, 13}}, {241, {4, 22}},  {247, {3, 6}},
        {253, {100, 6}}, {254, {11, 15}}, {292, {11, 15}}, {263, {180, 180}}, {275, {16, 16}}, {260, {16, 16}},
    };
    for (const Case& c : kCases)
        ExpectBitmap(lib.Get(), c.id, c.size);
    for (UINT id : {226u, 227u, 230u, 231u, 233u, 234u, 237u, 238u, 242u, 243u, 246u, 248u, 255u, 256u, 257u, 258u, 259u})
        EXPECT_TRUE(HasResource(lib.Get(), id, MAKEINTRESOURCEW(2))) << id;
    for (UINT id = 260; id <= 275; ++id)
        EXPECT_TRUE(HasResource(lib.Get(), id, MAKEINTRESOURCEW(2))) << id;
    EXPECT_TRUE(HasResource(lib.Get(), 276, MAKEINTRESOURCEW(14))) << "dot icon";
    EXPECT_TRUE(HasResource(lib.Get(), 277, MAKEINTRESOURCEW(14))) << "check-mark icon";
    EXPECT_TRUE(HasResource(lib.Get(), 304, MAKEINTRESOURCEW(12))) << "hand cursor";
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 124, 2, 0)) << "the colour reference holds the key colour";
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 220, 0, 0));
}

TEST(Smileset, FacesAreAnimatedGifs)
{
    CDataModule lib(L"Smileset.dll");
    ASSERT_NE(nullptr, lib.Get());
    const LPCWSTR kGif = L"GIF";
    struct Range {
        UINT first, count;
    };
    for (Range r : {Range{1000, 95}, Range{1101, 58}, Range{1200, 52}, Range{1300, 95}, Range{1500, 52}, Range{2000, 50}}) {
        for (UINT id = r.first; id < r.first + r.count; ++id)
            EXPECT_TRUE(HasResource(lib.Get(), id, kGif)) << id;
    }
    EXPECT_FALSE(HasResource(lib.Get(), 1095, kGif));
    for (UINT id = 2050; id <= 2100; ++id)
        ExpectBitmap(lib.Get(), id, {16, 16});

    HMODULE hImage = ::LoadLibraryW(L"wyImage.dll");
    ASSERT_NE(nullptr, hImage);
    auto pfnCreate = reinterpret_cast<PFN_CreateImageObj>(reinterpret_cast<void*>(::GetProcAddress(hImage, "CreateImageObj")));
    IWyImageObject* pImage = pfnCreate();
    ASSERT_NE(nullptr, pImage);
    EXPECT_NE(0, pImage->LoadResource(lib.Get(), 1000, "GIF", 1));
    EXPECT_EQ(2u, pImage->GetFrameCount());
    SIZE size{};
    pImage->GetSize(&size);
    EXPECT_EQ(24, size.cx);
    EXPECT_EQ(24, size.cy);
    EXPECT_EQ(70u, pImage->GetFrameDelay());
    EXPECT_NE(0, pImage->LoadResource(lib.Get(), 2000, "GIF", 1));
    EXPECT_EQ(8u, pImage->GetFrameCount()) << "the waiting animation";
    EXPECT_EQ(0, pImage->LoadResource(lib.Get(), 2051, reinterpret_cast<const char*>(MAKEINTRESOURCEA(2)), 1));
    EXPECT_FALSE(pImage->IsEmpty()) << "a still bitmap loads too";
    pImage->Release();
    ::FreeLibrary(hImage);
}

// The pictures the client loads by id from each library, with who loads
// them: each must be there, or a window draws a hole.
TEST(Libraries, EveryPictureTheClientLoadsByIdIsThere)
{
    const LPCWSTR kBitmap = MAKEINTRESOURCEW(2), kIcon = MAKEINTRESOURCEW(14), kCursor = MAKEINTRESOURCEW(12);
    const struct {
        const wchar_t* pszLibrary;
        LPCWSTR lpType;
        std::vector<UINT> ids;
        const char* pszWho;
    } kLoads[] = {
        {L"Pixbank.dll", kBitmap, {124, 125}, "the shell's InitFreeUI"},
        {L"Pixbank.dll", kCursor, {304}, "the shell's InitFreeUI"},
        {L"Pixbank.dll", kCursor, {302}, "the drag cursor of the contact trees and the face pane"},
        {L"Pixbank.dll", kIcon, {739}, "the keyboard button of the logon's password edit"},
        {L"skin\\defaultskin\\Veneer.dll", kBitmap, {244, 439, 157}, "the shell's InitFreeUI"},
        {L"Pixbank.dll", kBitmap, {656, 657, 658, 659, 660}, "the presence-mark strips of the head lists"},
        {L"Pixbank.dll", kBitmap, {337, 338}, "the group nodes of the friend and groups trees"},
        {L"Pixbank.dll", kBitmap, {251}, "the slider's thumb"},
        {L"Pixbank.dll", kBitmap, {280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291}, "the soft keyboard"},
        {L"Pixbank.dll", kIcon, {466, 480, 516, 719}, "the hint box and the tray"},
        {L"Pixbank.dll", kIcon, {469, 470, 471, 472, 473}, "the message boxes"},
        {L"skin\\defaultskin\\Veneer.dll", kBitmap, {405, 406}, "the page tabs' drop-down mark"},
        {L"skin\\defaultskin\\Veneer.dll", kBitmap, {440, 441, 442}, "the toolbar"},
        {L"skin\\defaultskin\\Veneer.dll", kBitmap, {473, 474}, "the progress bar"},
        {L"skin\\defaultskin\\Veneer.dll", kBitmap, {387, 388, 389, 390, 391, 392, 393, 394, 395}, "the page tabs"},
        {L"Cameo.dll", kBitmap, {701, 702}, "head 1 of the contact trees"},
    };
    for (const auto& load : kLoads) {
        CDataModule lib(load.pszLibrary);
        ASSERT_NE(nullptr, lib.Get()) << load.pszWho;
        for (UINT nID : load.ids)
            EXPECT_TRUE(HasResource(lib.Get(), nID, load.lpType)) << nID << ", loaded by " << load.pszWho;
    }
}
