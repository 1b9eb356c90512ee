// The province, city and region tables: the generated installation files,
// damaged files, positions and range texts.
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/TableHelper.h"

#include "AssertProbe.h"
#include "DataFixtures.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// At most 64 characters go into a zeroed field, so a shorter text ends in a NUL and one of 64 or
// more fills the field with no terminator.
std::vector<int32_t> Range(const std::string& text)
{
    char field[64] = {};
    memcpy(field, text.data(), std::min<size_t>(text.size(), sizeof(field)));
    std::vector<int32_t> out;
    AppendRangeIDs(field, sizeof(field), out);
    return out;
}

stProvinceBase Province(uint32_t dwID, const char* pszRange)
{
    stProvinceBase p = {};
    p.dwID = dwID;
    strncpy(p.szName, "p", sizeof(p.szName));
    strncpy(p.szCityRange, pszRange, sizeof(p.szCityRange));
    return p;
}

// The name and dwReserved stay zero, since the tests that build cities this way look at neither.
stCityBase City(uint32_t dwID, const char* pszRange)
{
    stCityBase c = {};
    c.dwID = dwID;
    strncpy(c.szRegionRange, pszRange, sizeof(c.szRegionRange));
    return c;
}

stRegionBase Region(uint32_t dwID, const char* pszName)
{
    stRegionBase r = {};
    r.dwID = dwID;
    strncpy(r.szName, pszName, sizeof(r.szName));
    return r;
}
} // namespace

TEST(RangeText, Cases)
{
    struct Case {
        const char* text;
        std::vector<int32_t> ids;
        bool bAsserts;
    };
    // A missing or zero end gives a single ID without an assertion, while an end equal to or below
    // the start asserts: "4-4" still yields 4, "9-2" yields nothing. Zero IDs are dropped, a
    // leading blank or plus sign and trailing letters are tolerated, and repeats stay in text
    // order, so "2-3;2" gives 2, 3, 2.
    const Case kCases[] = {
        {"1-3;7", {1, 2, 3, 7}, false},
        {"12-", {12}, false},
        {"12-0", {12}, false},
        {"0", {}, false},
        {"", {}, false},
        {"4-4", {4}, true},
        {"9-2", {}, true},
        {"5;0;6", {5, 6}, false},
        {" 3x;+4", {3, 4}, false},
        {"2-3;2", {2, 3, 2}, false},
    };
    for (const Case& c : kCases) {
        std::vector<int32_t> ids;
        std::string dump = AssertionsBy([&] { ids = Range(c.text); });
        EXPECT_EQ(c.ids, ids) << c.text;
        EXPECT_EQ(c.bAsserts, Recorded(dump, "startID < endID")) << c.text;
    }
}

TEST(RangeText, FullFieldWithoutTerminatorIsReadToItsEnd)
{
    // 31 times "1;" and then "23": 64 bytes, no NUL; what follows the field
    // in memory must not be read.
    std::string text;
    for (int i = 0; i < 31; ++i)
        text += "1;";
    text += "23";
    ASSERT_EQ(64u, text.size());
    char buffer[80];
    // The 16 bytes behind the field are digits, so reading past byte 64 would lengthen the last
    // number, 23, with nines and fail the check below.
    memset(buffer, '9', sizeof(buffer));
    memcpy(buffer, text.data(), 64);
    std::vector<int32_t> out;
    AppendRangeIDs(buffer, 64, out);
    ASSERT_EQ(32u, out.size());
    EXPECT_EQ(23, out.back());
}

// The range is cut to 65536 IDs, 1 to 65536, and the cut is asserted; unbounded, this text would
// ask for two billion entries, about 8 GB of int32_t.
TEST(RangeText, HugeRangeIsBounded)
{
    std::vector<int32_t> ids;
    std::string dump = AssertionsBy([&] { ids = Range("1-2000000000"); });
    EXPECT_EQ(65536u, ids.size());
    EXPECT_EQ(65536, ids.back());
    EXPECT_TRUE(Recorded(dump, "endID - startID < 65536"));
}

TEST(PlaceTables, GeneratedInstallationFilesLoadSortedWithTheirLookups)
{
    CPlaceTables tables;
    ASSERT_TRUE(tables.Load(GeneratedDataFolder()));
    ASSERT_EQ(3u, tables.Provinces().size());
    EXPECT_EQ(L"北京", appAnsiToWide(tables.Provinces()[0].szName, CP_OEMCP));
    EXPECT_EQ(L"江苏", appAnsiToWide(tables.Provinces()[1].szName, CP_OEMCP));
    ASSERT_EQ(6u, tables.Cities().size());
    EXPECT_EQ(320100u, tables.Cities()[2].dwReserved);

    std::vector<int32_t> cities;
    tables.GetCityOfProvince(2, cities);  // Jiangsu: Nanjing and Suzhou
    EXPECT_EQ((std::vector<int32_t>{3, 4}), cities);
    // IDs are one-based positions, so the second city found, 4, sits at index 3.
    EXPECT_EQ(L"苏州", appAnsiToWide(tables.Cities()[cities[1] - 1].szName, CP_OEMCP));

    std::vector<int32_t> regions;
    tables.GetRegionOfCity(4, regions);
    ASSERT_EQ((std::vector<int32_t>{7, 8}), regions);
    EXPECT_EQ(L"姑苏区", appAnsiToWide(tables.GetRegionName(7), CP_OEMCP));
    EXPECT_EQ(L"吴中区", appAnsiToWide(tables.GetRegionName(8), CP_OEMCP));
    regions.clear();
    tables.GetRegionOfCity(2, regions);  // "4-": one region
    EXPECT_EQ((std::vector<int32_t>{4}), regions);

    // Out is appended to, never emptied.
    tables.GetRegionOfCity(6, regions);
    EXPECT_EQ((std::vector<int32_t>{4, 11}), regions);
}

// The generated files hold 3 provinces, 6 cities and 11 regions, so 0 and one past each count are
// the nearest invalid positions. The four lookups share one vector, so a single stray ID would
// show.
TEST(PlaceTables, PositionsOutsideTheTablesGiveNothing)
{
    CPlaceTables tables;
    ASSERT_TRUE(tables.Load(GeneratedDataFolder()));
    std::vector<int32_t> out;
    tables.GetCityOfProvince(0, out);
    tables.GetCityOfProvince(4, out);
    tables.GetRegionOfCity(0, out);
    tables.GetRegionOfCity(7, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(nullptr, tables.GetRegionName(0));
    EXPECT_EQ(nullptr, tables.GetRegionName(12));
    EXPECT_EQ(L"福田区", appAnsiToWide(tables.GetRegionName(11), CP_OEMCP));
    tables.GetCityOfProvince(3, out);
    EXPECT_EQ((std::vector<int32_t>{5, 6}), out);
}

// The second folder holds one province, so a count of 3 afterwards shows that the refused load
// left the first tables in place.
TEST(PlaceTables, SecondLoadChangesNothing)
{
    CPlaceTables tables;
    ASSERT_TRUE(tables.Load(GeneratedDataFolder()));
    CDataFolder other;
    other.Write(L"provincebase.tbl", TableBytes(std::vector<stProvinceBase>{Province(1, "1")}));
    EXPECT_FALSE(tables.Load(other.Path()));
    EXPECT_EQ(3u, tables.Provinces().size());
}

TEST(PlaceTables, DamagedOrMissingFilesFailTheLoadAndEveryLookup)
{
    const std::vector<stProvinceBase> provinces = {Province(2, "1"), Province(1, "1-2")};
    const std::vector<stCityBase> cities = {City(1, "1"), City(2, "1"), City(3, "1")};
    const std::vector<stRegionBase> regions = {Region(1, "a")};
    const std::string cityBytes = TableBytes(cities);
    struct Case {
        const char* name;
        const wchar_t* file;
        std::string bytes;  // empty: a folder in the file's place
        // Provinces already read stay in memory when a later file fails; they are gone only when
        // their own file is bad.
        size_t nProvincesKept;
    };
    // Each case spoils one file of an otherwise valid set. A city record takes 104 bytes, so
    // 0x4EC4EC4F of them come to 137438953496 bytes, which wraps to 24 in 32 bits; a size check
    // done in 32 bits would take the huge count for a small one.
    const Case kCases[] = {
        {"five bytes too many", L"citybase.tbl", cityBytes + "12345", 2},
        {"one record short", L"citybase.tbl", cityBytes.substr(0, cityBytes.size() - 104), 2},
        {"shorter than the count", L"citybase.tbl", "\x01\x00", 2},
        {"count that overflows 32 bits", L"citybase.tbl", TableBytes(cities, 0x4EC4EC4Fu), 2},
        {"folder in place of a file", L"regionbase.tbl", "", 2},
        {"province file cut", L"provincebase.tbl", TableBytes(provinces).substr(0, 150), 0},
    };
    for (const Case& c : kCases) {
        CDataFolder folder;
        folder.Write(L"provincebase.tbl", TableBytes(provinces));
        folder.Write(L"citybase.tbl", cityBytes);
        folder.Write(L"regionbase.tbl", TableBytes(regions));
        if (c.bytes.empty()) {
            DeleteFileW(folder.Data(c.file).c_str());
            CreateDirectoryW(folder.Data(c.file).c_str(), nullptr);
        } else {
            folder.Write(c.file, c.bytes);
        }
        CPlaceTables tables;
        EXPECT_FALSE(tables.Load(folder.Path())) << c.name;
        EXPECT_FALSE(tables.IsLoaded()) << c.name;
        EXPECT_EQ(c.nProvincesKept, tables.Provinces().size()) << c.name;
        std::vector<int32_t> out;
        // Position 1 has the range "1" and its row may still be held, yet nothing comes back:
        // lookups depend on the whole load, not on the rows present.
        tables.GetCityOfProvince(1, out);
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_EQ(nullptr, tables.GetRegionName(1)) << c.name;
        // This removes the directory of the folder case; on a plain file the call fails and
        // changes nothing.
        RemoveDirectoryW(folder.Data(c.file).c_str());
    }
    CDataFolder empty;
    CPlaceTables tables;
    EXPECT_FALSE(tables.Load(empty.Path()));
}

// A count of zero makes a valid table, unlike a missing file, so the load succeeds and position 1
// is simply out of range.
TEST(PlaceTables, EmptyTablesLoad)
{
    CDataFolder folder;
    folder.Write(L"provincebase.tbl", TableBytes(std::vector<stProvinceBase>{}));
    folder.Write(L"citybase.tbl", TableBytes(std::vector<stCityBase>{}));
    folder.Write(L"regionbase.tbl", TableBytes(std::vector<stRegionBase>{}));
    CPlaceTables tables;
    EXPECT_TRUE(tables.Load(folder.Path()));
    std::vector<int32_t> out;
    tables.GetCityOfProvince(1, out);
    EXPECT_TRUE(out.empty());
}

// The free functions share one set of tables for the whole process, so the first load here must be
// the first of the run; the second is refused.
TEST(PlaceTables, ProgramTablesComeFromTheSettingsFolder)
{
    SetConfigFolder(GeneratedDataFolder());
    EXPECT_TRUE(LoadTableFiles());
    EXPECT_FALSE(LoadTableFiles());
    // Clearing the folder before the lookups shows that they answer from memory, not from the
    // files.
    SetConfigFolder(L"");
    std::vector<int32_t> out;
    GetCityOfProvince(1, out);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), out);
    EXPECT_EQ(L"西城区", appAnsiToWide(GetRegionName(2), CP_OEMCP));
    EXPECT_EQ(6u, GetPlaceTables().Cities().size());
}
