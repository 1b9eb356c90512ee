/*
 * Checks how the main character's face settings (three face maps, own faces, their groups and the
 * quick keys) are kept as one blob per kind in the table FACEINFO. The fixture installs a main
 * character as the session's, Customise moves it away from the defaults, and Reopen replaces it by
 * a fresh one so that a load has to restore everything from the file. Further tests store damaged,
 * missing or wrongly sized rows and check which kinds fall back to defaults and which rows are
 * deleted. The rest covers the report in the log and the conversion of face numbers.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "Support/TempDir.h"
#include "WySystem/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The session holds a plain pointer to the main character that m_pMainChar owns. Whoever replaces
// the character must call SetHistorySession again before the next load or save, and TearDown
// clears the session before the members are destroyed.
class FaceTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The memory of checked tables outlives a test, while the file is a new one; without this
        // a save could take the table for present.
        CCheckedTables::Forget();
        m_pMainChar.reset(new CMainCharBase);
        SetHistorySession(m_pMainChar.get(), nullptr);
        ASSERT_TRUE(g_faceDB.Open(DBPath().c_str()));
    }
    void TearDown() override
    {
        SetHistorySession(nullptr, nullptr);
        g_faceDB.Close();
    }

    // Logout and the next logon: a fresh main character reads the file.
    void Reopen()
    {
        // Closed before the character is replaced, so that pending writes are in the file when the
        // new character reads it.
        ASSERT_TRUE(g_faceDB.Close());
        m_pMainChar.reset(new CMainCharBase);
        SetHistorySession(m_pMainChar.get(), nullptr);
        ASSERT_TRUE(g_faceDB.Open(DBPath().c_str()));
    }

    // Everything customised: maps reordered, own faces and groups with
    // Chinese names, other quick keys.
    void Customise()
    {
        // Also brings a character changed earlier back to the defaults, so Customise can be called
        // repeatedly and gives the same result each time.
        LoadFaceInfoFromLocalDB();  // no table yet: the defaults
        CMainCharBase& me = MainChar();
        me.SwapFaceMapIndex(0, 94, 0);
        me.SwapFaceMapIndex(101, 158, 1);
        me.SwapFaceMapIndex(200, 251, 2);
        // Comes before the faces: the default group is number 0 and this one becomes number 1,
        // which the first face below is put into.
        ASSERT_EQ(FACEGROUP_OK, me.AddUserFaceGroup(appWideToAnsi(L"搞笑'").c_str()));
        ASSERT_EQ(USERFACE_ADD_OK, me.AddUserFace(appWideToAnsi(L"笑脸.gif").c_str(), "/xl", 1));
        ASSERT_EQ(USERFACE_ADD_OK, me.AddUserFace("it's.png", "'", 0));
        me.m_quickFace[2] = {1, 77, 'Z', 0};
    }

    std::string DBPath() const { return Utf8(m_dir.File(L"Face.db")); }
    CMainCharBase& MainChar() { return *m_pMainChar; }
    CAssemblyFaceMap Faces() { return CAssemblyFaceMap(MainChar()); }

    Rows Stored(const std::string& sql)
    {
        // The second connection sees only committed data, so the commit is forced here, due or
        // not.
        g_faceDB.CommitIfDue(true);
        CBareDB file(DBPath());
        bool ok = false;
        Rows rows = file.Query(sql, &ok);
        EXPECT_TRUE(ok) << sql;
        return rows;
    }

    CTempDir m_dir;
    std::unique_ptr<CMainCharBase> m_pMainChar;
};

// Entry i of a map in identity order holds base + i. The ASSERT leaves only this helper on a
// failure; the calling test goes on.
void ExpectIdentity(const CMainCharBase& me, int nMap)
{
    const stFaceMapRange& range = me.m_faceMap.range[nMap];
    for (uint32_t i = 0; i < range.count; ++i)
        ASSERT_EQ(static_cast<int32_t>(range.base + i), me.m_faceMap.index[nMap][i]) << "map " << nMap << " entry " << i;
}

// Compares bytes with a newly made character after ResetQuickFaces, so the defaults are not
// repeated in the tests.
bool DefaultQuickFaces(const CMainCharBase& me)
{
    CMainCharBase fresh;
    fresh.ResetQuickFaces();
    return memcmp(fresh.m_quickFace, me.m_quickFace, sizeof(me.m_quickFace)) == 0;
}

TEST_F(FaceTableTest, EveryKindComesBackWholeInBlobsOfExactSizes)
{
    Customise();
    // A full copy, since Reopen destroys the character it is taken from.
    const CMainCharBase saved = MainChar();
    SaveAllFaceInfoToLocalDB();
    SaveAllFaceInfoToLocalDB();  // one row per kind, however often saved
    // The sizes are part of the file format. Each map takes 540 bytes, 135 entries of int32_t,
    // however many faces it uses; kind 1 holds the own faces, 2 the groups, 3 the quick keys, 4
    // and 5 maps 1 and 2. A change to one of these structures shows up here.
    EXPECT_EQ((Rows{{"0", "blob", "540"}, {"1", "blob", "41162"}, {"2", "blob", "364"}, {"3", "blob", "72"}, {"4", "blob", "540"},
                    {"5", "blob", "540"}}),
              Stored("SELECT TYPE, typeof(FACEINFO), length(FACEINFO) FROM FACEINFO ORDER BY TYPE;"));
    EXPECT_EQ((Rows{{"CREATE TABLE FACEINFO(TYPE INTEGER PRIMARY KEY, FACEINFO BLOB)"}}), Stored("SELECT sql FROM sqlite_master;"));
    Reopen();

    LoadFaceInfoFromLocalDB();
    const CMainCharBase& me = MainChar();
    EXPECT_EQ(0, memcmp(&saved.m_faceMap, &me.m_faceMap, sizeof(me.m_faceMap)));
    EXPECT_EQ(0, memcmp(&saved.m_userFace, &me.m_userFace, sizeof(me.m_userFace)));
    EXPECT_EQ(0, memcmp(&saved.m_userFaceGroup, &me.m_userFaceGroup, sizeof(me.m_userFaceGroup)));
    EXPECT_EQ(0, memcmp(saved.m_quickFace, me.m_quickFace, sizeof(me.m_quickFace)));
    EXPECT_EQ(appWideToAnsi(L"笑脸.gif"), me.GetUserFaceName(0));
    // Loading good data deletes nothing.
    EXPECT_EQ(6u, Stored("SELECT TYPE FROM FACEINFO;").size());
}

// A map whose entries repeat or leave the map's faces is reset to the
// identity order and its row deleted; map 0 takes the quick keys with it.
TEST_F(FaceTableTest, ADamagedMapIsResetAndItsRowDeleted)
{
    struct Case {
        const char* name;
        int nMap;
        uint32_t nKind;
        int32_t nBadValue;  // given to entry 1; -2 repeats entry 0
    };
    const Case kCases[] = {
        {"map 0 repeats a face", 0, FACEINFO_MAP0, -2},
        {"map 0 negative", 0, FACEINFO_MAP0, -1},
        {"map 1 repeats a face", 1, FACEINFO_MAP1, -2},
        {"map 1 past its faces", 1, FACEINFO_MAP1, 159},
        {"map 2 repeats a face", 2, FACEINFO_MAP2, -2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new file. It has to be closed before it can be deleted, and the
        // checks are forgotten because the table goes with it.
        ASSERT_TRUE(g_faceDB.Close());
        ASSERT_TRUE(DeleteFileW(m_dir.File(L"Face.db").c_str()));
        CCheckedTables::Forget();
        ASSERT_TRUE(g_faceDB.Open(DBPath().c_str()));
        Customise();
        int32_t* pMap = MainChar().GetFaceMap(c.nMap);
        // For -2 entry 1 takes the value of entry 0, so one face appears twice and another is
        // lost; other values are written as they are.
        pMap[1] = c.nBadValue == -2 ? pMap[0] : c.nBadValue;
        EXPECT_FALSE(Faces().CheckSysFaceMap(static_cast<SYSANIMA_TYPE>(c.nMap)));
        // The save does not refuse the damaged map, so the load after Reopen is what has to find
        // and repair it.
        SaveAllFaceInfoToLocalDB();
        Reopen();

        LoadFaceInfoFromLocalDB();
        ExpectIdentity(MainChar(), c.nMap);
        // True on both sides for maps 1 and 2, whose damage leaves the customised quick keys
        // alone; false on both for map 0, which resets them.
        EXPECT_EQ(c.nKind != FACEINFO_MAP0, !DefaultQuickFaces(MainChar()));
        EXPECT_TRUE(Stored("SELECT TYPE FROM FACEINFO WHERE TYPE=" + std::to_string(c.nKind) + ";").empty());
        // Six rows less the damaged one. In the cases of map 0 the row of the quick keys stays,
        // although the keys in memory were reset.
        EXPECT_EQ(5u, Stored("SELECT TYPE FROM FACEINFO;").size());
        EXPECT_EQ(2u, MainChar().GetUserFaceCount());
    }
}

TEST_F(FaceTableTest, AGroupRowWithoutGroupsGivesTheDefaultGroupAndGoes)
{
    Customise();
    // The blob keeps its right size and only the count inside is unusable, so a check of the
    // length alone would accept it.
    MainChar().m_userFaceGroup.count = 0;
    SaveAllFaceInfoToLocalDB();
    Reopen();
    LoadFaceInfoFromLocalDB();
    ASSERT_EQ(1u, MainChar().GetUserFaceGroupCount());
    EXPECT_EQ(appWideToAnsi(L"自定义"), MainChar().m_userFaceGroup.groups[0].szName);
    EXPECT_TRUE(Stored("SELECT TYPE FROM FACEINFO WHERE TYPE=2;").empty());
}

TEST_F(FaceTableTest, MissingOrWronglySizedRowsGiveDefaultsAndReadsCreateNothing)
{
    Customise();  // read with no table: the defaults, and still no table
    EXPECT_TRUE(Stored("SELECT name FROM sqlite_master;").empty());
    // Resetting succeeds even where there is no table to delete a row from.
    EXPECT_TRUE(Faces().ResetFaceMap(FACEINFO_USERFACE, kFaceInfoTable));

    Customise();
    // Only map 0 and the quick keys are saved; the groups and maps 1 and 2 have no row at all,
    // which is the missing half of the test.
    SaveFaceInfoToLocalDB(FACEINFO_MAP0);
    SaveFaceInfoToLocalDB(FACEINFO_QUICKFACE);
    // SQLite allows one writer at a time, so the client's open transaction has to end before the
    // second connection inserts.
    g_faceDB.CommitIfDue(true);
    {
        CBareDB file(DBPath());
        bool ok = false;
        file.Query("INSERT INTO FACEINFO VALUES(1, zeroblob(41161));", &ok);  // one byte short
        ASSERT_TRUE(ok);
    }
    const CMainCharBase saved = MainChar();
    Reopen();
    LoadFaceInfoFromLocalDB();
    // Map 0 came back; the own faces did not, and took the quick keys along.
    EXPECT_EQ(0, memcmp(saved.m_faceMap.index[0], MainChar().m_faceMap.index[0], 540));
    EXPECT_EQ(0u, MainChar().GetUserFaceCount());
    EXPECT_TRUE(DefaultQuickFaces(MainChar()));
    EXPECT_EQ(1u, MainChar().GetUserFaceGroupCount());
    ExpectIdentity(MainChar(), 1);
    ExpectIdentity(MainChar(), 2);
}

// Map 1 is independent of the quick keys, the own faces are not: resetting these restores the
// default keys as well. Rows 4 and 1 go, but row 3 with the quick keys remains.
TEST_F(FaceTableTest, ResetRestoresTheKindAndDeletesItsRow)
{
    Customise();
    SaveAllFaceInfoToLocalDB();
    EXPECT_TRUE(Faces().ResetFaceMap(FACEINFO_MAP1, kFaceInfoTable));
    ExpectIdentity(MainChar(), 1);
    EXPECT_FALSE(DefaultQuickFaces(MainChar()));
    EXPECT_TRUE(Faces().ResetFaceMap(FACEINFO_USERFACE, kFaceInfoTable));
    EXPECT_EQ(0u, MainChar().GetUserFaceCount());
    EXPECT_TRUE(DefaultQuickFaces(MainChar()));
    EXPECT_EQ((Rows{{"0"}, {"2"}, {"3"}, {"5"}}), Stored("SELECT TYPE FROM FACEINFO ORDER BY TYPE;"));
}

// Returns what DumpCachLog adds to the log file, by remembering the length before the call and
// cutting there. This relies on the file only growing, and the cast throws std::bad_cast if the
// engine's log is not a CFileLog.
std::string DumpedAssertions()
{
    const std::wstring path = dynamic_cast<CFileLog&>(Engine_GetFileLog()).GetFileName();
    const size_t nBefore = ReadWholeFile(path).size();
    DumpCachLog();
    return ReadWholeFile(path).substr(nBefore);
}

// Counts occurrences that do not overlap. The searched text must not be empty, or the position
// would never advance.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size())
        ++n;
    return n;
}

TEST_F(FaceTableTest, OnlyAnOversizedCountIsReported)
{
    const std::string signature = "CAssemblyFaceMap::CheckSysFaceMap(enum SYSANIMA_TYPE)";
    Customise();
    // Two entries with the same face: the check fails, but this is ordinary damage that a load
    // repairs, not something to report.
    MainChar().GetFaceMap(0)[3] = MainChar().GetFaceMap(0)[4];
    EXPECT_FALSE(Faces().CheckSysFaceMap(SYSANIMA_MAP0));
    // Valid maps are 0 to 2; a number beyond them is passed as good and not looked at.
    EXPECT_TRUE(Faces().CheckSysFaceMap(static_cast<SYSANIMA_TYPE>(3)));
    const size_t nBefore = Count(DumpedAssertions(), signature);

    // Back to identity order first, so the count set below is the only thing wrong with map 1.
    // FACEMAP_SIZE itself is already too large.
    MainChar().ResetFaceMap(1);
    MainChar().m_faceMap.range[1].count = FACEMAP_SIZE;
    EXPECT_FALSE(Faces().CheckSysFaceMap(SYSANIMA_MAP1));
    EXPECT_EQ(nBefore + 1, Count(DumpedAssertions(), signature));
}

TEST(FaceNumbers, SpecialFacesKeepTheirNumbers)
{
    // Numbers are raised by 1000 except from 2000 to 2100, both included. The cases sit on each
    // side of both ends: 1999 becomes 2999, 2000 and 2100 stay, 2101 becomes 3101.
    const struct {
        uint32_t dwFace;
        uint32_t dwConverted;
        bool bSpecial;
    } kCases[] = {{5, 1005, false}, {1999, 2999, false}, {2000, 2000, true}, {2050, 2050, true}, {2100, 2100, true}, {2101, 3101, false}};
    for (const auto& c : kCases) {
        EXPECT_EQ(c.dwConverted, ConvertFaceID(c.dwFace)) << c.dwFace;
        EXPECT_EQ(c.bSpecial, IsSpecialFaceID(c.dwFace)) << c.dwFace;
    }
}

} // namespace
