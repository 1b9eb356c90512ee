// The generated resource libraries, opened as data files the way a tool
// would: the pictures behind the ids the client names, at their sizes.
#include "Platform/Outside/wyImage/wyImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// A library opened as data; freed at scope end.
class CDataModule {
public:
    // Opened this way no code of the library runs; the handle serves only to find and load
    // resources. It is null when the file cannot be opened, so each test checks Get() before
    // anything else.
    explicit CDataModule(const wchar_t* pszPath)
        : m_h(::LoadLibraryExW(pszPath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~CDataModule()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }
    // The handle is only lent: it is valid as long as this object lives and must not be freed by
    // the caller.
    HMODULE Get() const { return m_h; }

private:
    HMODULE m_h;
};

// The header of a bitmap resource as stored.
bool BitmapHeader(HMODULE h, UINT nID, BITMAPINFOHEADER* pHeader)
{
    // Type 2 is RT_BITMAP. Such a resource is stored without the file header of a .bmp, so its
    // data begins with the BITMAPINFOHEADER.
    HRSRC hRes = ::FindResourceW(h, MAKEINTRESOURCEW(nID), MAKEINTRESOURCEW(2));
    HGLOBAL hData = hRes ? ::LoadResource(h, hRes) : nullptr;
    const void* p = hData ? ::LockResource(hData) : nullptr;
    // A null p covers both a missing id and a failed load, and is tested first so that the size is
    // asked only of a resource that was found. A resource shorter than the header is refused
    // before the copy reads past its end.
    if (!p || ::SizeofResource(h, hRes) < sizeof(BITMAPINFOHEADER))
        return false;
    memcpy(pHeader, p, sizeof(BITMAPINFOHEADER));
    return true;
}

struct Size {
    int w, h;
};

// Depth 0 means that any depth will do. The ASSERT leaves this helper only, so a missing bitmap is
// reported and the caller's loop goes on to the next id.
void ExpectBitmap(HMODULE h, UINT nID, Size size, int nBits = 0)
{
    BITMAPINFOHEADER bih{};
    ASSERT_TRUE(BitmapHeader(h, nID, &bih)) << "bitmap " << nID;
    EXPECT_EQ(size.w, bih.biWidth) << "bitmap " << nID;
    // A negative height marks a bitmap stored top row first; its size is the same.
    EXPECT_EQ(size.h, std::abs(bih.biHeight)) << "bitmap " << nID;
    if (nBits) {
        EXPECT_EQ(nBits, bih.biBitCount) << "bitmap " << nID;
    }
}

// Pixel (x, y) of a bitmap resource, as the program loads it.
COLORREF PixelOf(HMODULE h, UINT nID, int x, int y)
{
    // The DIB section keeps the stored colours instead of converting them to the screen's, so
    // exact comparisons with a key colour hold.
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

// Only the entry is looked up and nothing is loaded. The type is either a number wrapped in
// MAKEINTRESOURCEW or a name such as L"GIF".
bool HasResource(HMODULE h, UINT nID, LPCWSTR lpType)
{
    return ::FindResourceW(h, MAKEINTRESOURCEW(nID), lpType) != nullptr;
}

// Three rows of three pieces, 29, 10 and 33 pixels high. The kParts lists of Panelset and Veneer
// follow this order, which is why their ids do not simply ascend.
const Size kFrameParts[9] = {{60, 29}, {10, 29}, {60, 29}, {1, 10}, {10, 10}, {1, 10}, {60, 33}, {10, 33}, {60, 33}};

} // namespace

TEST(Headpack, HoldsSixtyTwoHeadsOfOneHundredPixelsAtThirtyTwoBits)
{
    CDataModule lib(L"Headpack.dll");
    ASSERT_NE(nullptr, lib.Get());
    // The ids run in steps of 4 from 703 to 703 + 4 * 61 = 947. The two checks below look one step
    // before and one step after that range.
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
    // Each n owns three ids in a row: 700, 701 and 702 for n = 1, up to 944, 945 and 946 for n =
    // 62. The fourth number of each step, 703 to 947, is the one Headpack uses for the same
    // series.
    for (int n = 1; n <= 62; ++n) {
        ExpectBitmap(lib.Get(), 4 * n + 696, {16, 16});
        ExpectBitmap(lib.Get(), 4 * n + 697, {25, 25});
        ExpectBitmap(lib.Get(), 4 * n + 698, {46, 46});
    }
    ExpectBitmap(lib.Get(), 702, {46, 46});
    // The pairs share a base: the even id is the 25-pixel picture and the odd one after it the
    // 46-pixel picture, here 2000 to 2019.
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
    // This point is one pixel in from the corner, so more than the outermost edge has to show the
    // key colour.
    EXPECT_EQ(RGB(250, 0, 0), PixelOf(lib.Get(), 175, 1, 1));
    EXPECT_NE(RGB(250, 0, 0), PixelOf(lib.Get(), 173, 15, 10)) << "the hover state is filled";
}

TEST(Veneer, SkinFolderLibrary)
{
    // The path includes the skin folder and is relative, so the test depends on where it is
    // started.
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
    // For these ids only presence is checked, not size.
    for (UINT id : {226u, 227u, 230u, 231u, 233u, 234u, 237u, 238u, 242u, 243u, 246u, 248u, 255u, 256u, 257u, 258u, 259u})
        EXPECT_TRUE(HasResource(lib.Get(), id, MAKEINTRESOURCEW(2))) << id;
    for (UINT id = 260; id <= 275; ++id)
        EXPECT_TRUE(HasResource(lib.Get(), id, MAKEINTRESOURCEW(2))) << id;
    // Type 14 is the icon group and 12 below the cursor group. Those carry the id a program loads
    // by; the single images inside have numbers of their own.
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
    // Each range is a first id and a count, so {1000, 95} ends at 1094. The check of 1095 after
    // the loop confirms that the first range stops there.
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
    // The type is given by name, as narrow text here, where HasResource took the wide form.
    EXPECT_NE(0, pImage->LoadResource(lib.Get(), 1000, "GIF", 1));
    EXPECT_EQ(2u, pImage->GetFrameCount());
    SIZE size{};
    pImage->GetSize(&size);
    EXPECT_EQ(24, size.cx);
    EXPECT_EQ(24, size.cy);
    EXPECT_EQ(70u, pImage->GetFrameDelay());
    // The object is reused without an unload, and the new picture replaces the old: the count goes
    // from 2 frames to 8.
    EXPECT_NE(0, pImage->LoadResource(lib.Get(), 2000, "GIF", 1));
    EXPECT_EQ(8u, pImage->GetFrameCount()) << "the waiting animation";
    // Here the type is the number 2, a bitmap, passed in the place of a name. The answer 0 only
    // says that it is no GIF, so the next line asks whether it loaded.
    EXPECT_EQ(0, pImage->LoadResource(lib.Get(), 2051, reinterpret_cast<const char*>(MAKEINTRESOURCEA(2)), 1));
    EXPECT_FALSE(pImage->IsEmpty()) << "a still bitmap loads too";
    // The object's code lives in the library, so it has to be released before the library is
    // freed.
    pImage->Release();
    ::FreeLibrary(hImage);
}

// Every picture the client's code names by number beside a library's
// handle (g_AppResources.hVeneer, 244 or MAKEINTRESOURCEW(244)), or by a
// constant of its file (const UINT kX = 244; kX[] = {142, 143, 144}), must
// be in that library as some picture, or a window draws a hole. The ids
// are read from the sources, so a new load is checked without a list here.
namespace {
// One id the sources ask for. The last field holds the file and the text that named the id, so a
// failure points to the line of code to look for.
struct stPictureLoad {
    std::wstring library;
    UINT nID;
    std::string where;
};

std::wstring SourceRoot()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", sz, MAX_PATH);
    // The variable holds a path with forward slashes and no drive, so /src/app becomes
    // Z:\src\app\. The closing backslash lets folder names be appended directly. When the variable
    // is unset the result is just Z:\, and the test then reports that no loads were found.
    std::wstring root = std::wstring(L"Z:") + sz;
    std::replace(root.begin(), root.end(), L'/', L'\\');
    return root + L"\\";
}

// The folder must end in a backslash, because the pattern and the names are joined to it as they
// are. A folder that does not exist adds nothing.
void CollectSources(const std::wstring& folder, std::vector<std::wstring>& files)
{
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        // Following these two entries would make the recursion run without end.
        if (name == L"." || name == L"..")
            continue;
        // Names of four characters or fewer are passed over, so that size() - 4 cannot wrap below
        // zero in the comparison.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectSources(folder + name + L"\\", files);
        else if (name.size() > 4 && (name.compare(name.size() - 4, 4, L".cpp") == 0 || name.compare(name.size() - 2, 2, L".h") == 0))
            files.push_back(folder + name);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
}

std::string ReadSource(const std::wstring& path)
{
    // Binary mode leaves the bytes as stored. A file that cannot be opened reads as an empty text
    // and so yields no loads.
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The numbers a constant of the file stands for; none when it is no plain
// number or list of numbers (a parameter, a table of records).
std::vector<UINT> ConstantValues(const std::string& text, const std::string& name)
{
    std::smatch m;
    // The number must be followed by a semicolon, comma or closing brace, so "kX = 244;" gives 244
    // while "kX = 244 + n" is not taken for 244. The first match in the file decides.
    if (std::regex_search(text, m, std::regex("\\b" + name + "\\s*=\\s*(\\d+)\\s*[;,}]")))
        return {static_cast<UINT>(std::stoul(m[1]))};
    std::vector<UINT> values;
    // The braces may hold digits, commas and blanks only, so a list with names or nested braces
    // does not match and gives nothing. "kX[] = {142, 143, 144}" gives the three numbers.
    if (!std::regex_search(text, m, std::regex("\\b" + name + "\\s*(\\[\\s*\\d*\\s*\\])*\\s*=\\s*\\{([\\d\\s,]*)\\}")))
        return values;
    // The match is copied because the iterator below keeps pointing into the string it is given.
    const std::string list = m[2];
    const std::regex number("\\d+");
    for (std::sregex_iterator it(list.begin(), list.end(), number), end; it != end; ++it)
        values.push_back(static_cast<UINT>(std::stoul(it->str())));
    return values;
}

// The numbers of the nearest loop before `pos` that runs `name` over a
// list in braces ("for (UINT nIcon : {490u, 478u})"); none when there is
// no such loop.
std::vector<UINT> LoopValues(const std::string& text, size_t pos, const std::string& name)
{
    // The text is cut off at the load, so a loop further down that reuses the name cannot be
    // picked.
    const std::string before = text.substr(0, pos);
    const std::regex loop("\\b" + name + "\\s*:\\s*\\{([\\du\\s,]*)\\}\\s*\\)");
    std::string list;
    // Each match overwrites the one before, which leaves the last, the loop nearest to the load.
    for (std::sregex_iterator it(before.begin(), before.end(), loop), end; it != end; ++it)
        list = (*it)[1];
    std::vector<UINT> values;
    // Only the digits are taken, so the suffix falls away: "490u, 478u" gives 490 and 478.
    const std::regex number("\\d+");
    for (std::sregex_iterator it(list.begin(), list.end(), number), end; it != end; ++it)
        values.push_back(static_cast<UINT>(std::stoul(it->str())));
    return values;
}

std::vector<stPictureLoad> PictureLoadsOfTheCode()
{
    // The keys are the words the pattern below can capture. A library added there must be added
    // here too, since at() throws for a key it does not know.
    const std::map<std::string, std::wstring> kLibraries = {
        {"Pixbank", L"Pixbank.dll"},   {"Panelset", L"Panelset.dll"},
        {"Cameo", L"Cameo.dll"},       {"Smileset", L"Smileset.dll"},
        {"Veneer", L"skin\\defaultskin\\Veneer.dll"},
    };
    // The first group is the library, the second the id: a number, a name starting with k, or one
    // starting with n and a capital. Both "hVeneer, 244" and "hVeneer, MAKEINTRESOURCEW(244)" give
    // Veneer and 244.
    const std::regex load("g_AppResources\\.h(Pixbank|Panelset|Cameo|Smileset|Veneer)\\s*,\\s*(?:MAKEINTRESOURCEW?\\s*\\(\\s*)?"
                          "(\\d+|k[A-Za-z0-9_]+|n[A-Z][A-Za-z0-9_]*)\\b");
    std::vector<std::wstring> files;
    for (const wchar_t* pszFolder : {L"IM\\", L"FreeUI\\"})
        CollectSources(SourceRoot() + pszFolder, files);
    std::vector<stPictureLoad> loads;
    for (const std::wstring& file : files) {
        const std::string text = ReadSource(file);
        for (std::sregex_iterator it(text.begin(), text.end(), load), end; it != end; ++it) {
            const std::string what = (*it)[2];
            // The first character decides where the ids come from: a digit is the id itself, k is
            // looked up as a constant anywhere in the file, and n in the loop before this
            // position. A name that resolves to nothing gives an empty list and adds no load.
            const std::vector<UINT> ids = isdigit(static_cast<unsigned char>(what[0])) ? std::vector<UINT>{static_cast<UINT>(std::stoul(what))}
                                          : what[0] == 'k'                           ? ConstantValues(text, what)
                                                                                       : LoopValues(text, it->position(), what);
            std::string where;
            // The root is cut off and any character outside ASCII becomes a question mark, so the
            // text can be printed in a narrow failure message.
            for (size_t i = SourceRoot().size(); i < file.size(); ++i)
                where += file[i] < 128 ? static_cast<char>(file[i]) : '?';
            where += ": " + what;
            for (UINT nID : ids) {
                // Zero names no resource, so it is not a picture to look for.
                if (nID != 0)
                    loads.push_back({kLibraries.at((*it)[1]), nID, where});
            }
        }
    }
    return loads;
}
} // namespace

TEST(Libraries, EveryPictureTheCodeLoadsByIdIsThere)
{
    const std::vector<stPictureLoad> loads = PictureLoadsOfTheCode();
    // With an empty list the loop below would check nothing and the test would pass, so this has
    // to stop it.
    ASSERT_FALSE(loads.empty()) << "the sources were not found under VORNA_SOURCE";
    const LPCWSTR kTypes[] = {MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(12), L"GIF", L"PNG"};
    // Each library is opened once, by the first load that names it, and stays open until the test
    // ends.
    std::map<std::wstring, std::unique_ptr<CDataModule>> libraries;
    for (const stPictureLoad& load : loads) {
        // The lookup creates an empty entry for a new name. The reference is needed so that the
        // reset below fills the entry in the map and not a copy.
        std::unique_ptr<CDataModule>& lib = libraries[load.library];
        if (!lib)
            lib.reset(new CDataModule(load.library.c_str()));
        ASSERT_NE(nullptr, lib->Get()) << load.where;
        // Any one of the five types will do, because the pattern shows which id is loaded but not
        // as what kind of picture.
        const bool bThere = std::any_of(std::begin(kTypes), std::end(kTypes), [&](LPCWSTR lpType) { return HasResource(lib->Get(), load.nID, lpType); });
        EXPECT_TRUE(bThere) << load.nID << ", loaded by " << load.where;
    }
}
