// The games list, the flock and channel category lists and the animated
// faces' hint texts, on the generated installation files and on small
// files of each case. The animated-face messages are in DataListWindowTest.
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "IMLib/DataList/DataList.h"

#include "DataFixtures.h"
#include "IMBaseLib/MainCharBase.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

namespace {
// The lists hold their names in the OEM code page, so checks against wide literals go through
// here. A null name becomes "(null)", so a lookup that found nothing shows as a plain mismatch.
std::wstring Oem(const char* psz)
{
    return psz ? appAnsiToWide(psz, CP_OEMCP) : L"(null)";
}

// Code page 936 takes two bytes for each Chinese character used here, and the limit on joined
// texts is counted in bytes.
std::string Gbk(const std::wstring& text)
{
    return appWideToAnsi(text, 936);
}

std::wstring Fixture(const wchar_t* pszName)
{
    return GeneratedDataFolder() + L"data\\" + pszName;
}
} // namespace

TEST(GamesList, GeneratedFileGivesGroupsEntriesAndDefault)
{
    stGamesList list;
    ASSERT_TRUE(ReadGamesListFile(Fixture(L"GamesList.xml"), list));
    EXPECT_EQ(L"雾港迷航", Oem(list.defaultGame));
    ASSERT_EQ(2u, list.groups.size());
    EXPECT_EQ(L"网络游戏", Oem(list.groups[0].name));
    ASSERT_EQ(2u, list.groups[0].children.size());  // the entry without id is skipped
    EXPECT_EQ(2, list.groups[0].children[1].id);
    EXPECT_EQ(L"青石谣", Oem(list.groups[0].children[1].name));
    ASSERT_EQ(1u, list.groups[1].children.size());  // only "child" elements count
    EXPECT_EQ(10, list.groups[1].children[0].id);
}

TEST(GamesList, CutsAppendsAndFailures)
{
    CDataFolder folder;
    folder.Write(L"g.xml", "<Games DefaultGame=\"ABCDEFGHIJKLMNOPQRSTU\"><G><child id=\" -7x\" name=\"" +
                               std::string(50, 'n') + "\"/></G></Games>");
    stGamesList list;
    ASSERT_TRUE(ReadGamesListFile(folder.Data(L"g.xml"), list));
    // The 21 letters A to U are cut to the first 16, A to P.
    EXPECT_STREQ("ABCDEFGHIJKLMNOP", list.defaultGame);
    EXPECT_STREQ("", list.groups[0].name);
    // A child's name holds 40 characters, so 10 of the 50 are dropped.
    EXPECT_EQ(std::string(40, 'n'), list.groups[0].children[0].name);
    // The blank before the number and the letter after it do not matter: " -7x" reads as -7.
    EXPECT_EQ(-7, list.groups[0].children[0].id);
    // A second read appends after what the list holds.
    ASSERT_TRUE(ReadGamesListFile(folder.Data(L"g.xml"), list));
    EXPECT_EQ(2u, list.groups.size());

    // A root without groups is a valid file: the read succeeds and leaves the list empty, unlike
    // the cases below.
    folder.Write(L"empty.xml", "<Games/>");
    stGamesList empty;
    EXPECT_TRUE(ReadGamesListFile(folder.Data(L"empty.xml"), empty));
    EXPECT_TRUE(empty.groups.empty());

    struct Case {
        const char* name;
        std::string xml;
    };
    const Case kBad[] = {
        {"unclosed element", "<Games><G name=\"a\"><child id=\"1\" name=\"x\"></Games>"},
        {"wrong root", "<Game><G/></Game>"},
        {"not XML", "\x01\x02garbage"},
        {"empty file", ""},
    };
    for (const Case& c : kBad) {
        folder.Write(L"bad.xml", c.xml);
        stGamesList bad;
        EXPECT_FALSE(ReadGamesListFile(folder.Data(L"bad.xml"), bad)) << c.name;
    }
    stGamesList missing;
    EXPECT_FALSE(ReadGamesListFile(folder.Data(L"none.xml"), missing));
}

TEST(Categories, GeneratedFlockFileWithGroupsAndLookups)
{
    ClassifyList list;
    ASSERT_TRUE(ReadClassifyFile(Fixture(L"Flock.xml"), "Flock", list));
    ASSERT_EQ(2u, list.size());  // the category without defaultItem is skipped
    EXPECT_EQ(1, list[0].hasclassify);
    ASSERT_EQ(2u, list[0].groups.size());
    EXPECT_EQ(L"休闲游戏", Oem(list[0].groups[1].name));
    EXPECT_EQ(L"斗地主", Oem(GetFlockClassifyChildName(list, 1, 4)));
    EXPECT_EQ(L"青石谣", Oem(GetFlockClassifyChildName(list, 1, 5)));
    EXPECT_EQ(L"中学同学", Oem(GetFlockClassifyChildName(list, 2, 2)));
    EXPECT_EQ(nullptr, GetFlockClassifyChildName(list, 2, 3));
    EXPECT_EQ(nullptr, GetFlockClassifyChildName(list, 3, 1));
    // The default is asked by position in the list, so the valid arguments for two categories are
    // 0 and 1, while the name lookups above use the index values 1 and 2.
    EXPECT_EQ(3u, GetFlockClassifyDefault(list, 0));
    EXPECT_EQ(1u, GetFlockClassifyDefault(list, 1));
    EXPECT_EQ(0u, GetFlockClassifyDefault(list, 2));  // position equal to the count
}

TEST(Categories, GeneratedChannelFileAndLookupsByIndex)
{
    ClassifyList list;
    ASSERT_TRUE(ReadClassifyFile(Fixture(L"ChannelGameList.xml"), "ChannelTyps", list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(L"音乐", Oem(GetChannelGameTypeName(list, 2)));
    EXPECT_EQ(nullptr, GetChannelGameTypeName(list, 9));
    // Unlike GetFlockClassifyDefault, this one takes the category's index; an index that is not in
    // the list gives 0, as 9 does.
    EXPECT_EQ(201u, GetChannelGameTypeDefault(list, 2));
    EXPECT_EQ(0u, GetChannelGameTypeDefault(list, 9));
    EXPECT_EQ(L"雾港迷航", Oem(GetFlockClassifyChildName(list, 1, 101)));
}

// One file holds the odd cases: category A has an index too large for its field and a hasclassify
// of 2, B lacks defaultItem and is skipped, and C is divided into groups.
TEST(Categories, AttributeRulesAndFailures)
{
    CDataFolder folder;
    folder.Write(L"f.xml",
                 "<Flock>"
                 "<A index=\"300\" name=\"two\" defaultItem=\"4294967295\" hasclassify=\"2\">"
                 "<child id=\"7\" name=\"own\"/><Group name=\"g\"><child id=\"8\" name=\"in group\"/></Group>"
                 "<child id=\"9\"/></A>"
                 "<B index=\"1\" name=\"no default\" hasclassify=\"0\"/>"
                 "<C index=\"5\" name=\"grouped\" defaultItem=\"0\" hasclassify=\"1\">"
                 "<child id=\"1\" name=\"ignored\"/><Group><child id=\"2\" name=\"kept\"/></Group></C>"
                 "</Flock>");
    ClassifyList list;
    ASSERT_TRUE(ReadClassifyFile(folder.Data(L"f.xml"), "Flock", list));
    ASSERT_EQ(2u, list.size());
    // The index keeps its low 8 bits: 300 - 256 = 44, and lookups must use 44 as well.
    EXPECT_EQ(44, list[0].index);
    EXPECT_EQ(0xFFFFFFFFu, list[0].defaultItem);
    EXPECT_EQ(0, list[0].hasclassify);  // 2 is not divided: Group ignored
    // Child 7 alone remains: 8 sits in the ignored group and 9 has no name.
    ASSERT_EQ(1u, list[0].children.size());
    EXPECT_TRUE(list[0].groups.empty());
    EXPECT_STREQ("own", GetFlockClassifyChildName(list, 44, 7));
    EXPECT_EQ(nullptr, GetFlockClassifyChildName(list, 44, 8));
    // With hasclassify 1 it is the other way round: the child directly under C is dropped and the
    // one in its group is kept.
    EXPECT_TRUE(list[1].children.empty());
    EXPECT_STREQ("", list[1].groups[0].name);
    EXPECT_STREQ("kept", GetFlockClassifyChildName(list, 5, 2));

    // A failed read leaves the list empty: the category loaders start afresh.
    folder.Write(L"bad.xml", "<Flock><A index=\"1\"");
    EXPECT_FALSE(ReadClassifyFile(folder.Data(L"bad.xml"), "Flock", list));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(ReadClassifyFile(folder.Data(L"f.xml"), "Flock", list));
    EXPECT_FALSE(ReadClassifyFile(folder.Data(L"f.xml"), "ChannelTyps", list));
}

// The Load functions take no path: they read below the folder given to SetConfigFolder, so that
// has to be set first.
TEST(DataLists, ProgramListsComeFromTheSettingsFolder)
{
    SetConfigFolder(GeneratedDataFolder());
    EXPECT_TRUE(LoadGamesList());
    EXPECT_TRUE(LoadFlockClassify());
    EXPECT_TRUE(LoadChannelGameList());
    // The folder can be cleared before the checks because the lists now live in memory. The loads
    // use EXPECT, not ASSERT, so a failed one still reaches this line and later tests do not
    // inherit the folder.
    SetConfigFolder(L"");
    EXPECT_EQ(2u, GetGamesList().groups.size());
    EXPECT_FALSE(GetGamesList().loaded);  // the callers set the flag
    EXPECT_EQ(2u, GetFlockClassifyList().items.size());
    EXPECT_EQ(L"音乐", Oem(GetChannelGameTypeName(GetChannelGameList().items, 2)));
}

TEST(AnimationFaces, NewTableHasTheBuiltInGroups)
{
    CAnimationFaceHelp faces;
    const stAnimationFaceGroup kExpected[3] = {{0, 95, 26, 26}, {101, 58, 25, 25}, {200, 52, 25, 25}};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(kExpected[g].base, faces.m_groups[g].base);
        EXPECT_EQ(kExpected[g].num, faces.m_groups[g].num);
        EXPECT_EQ(kExpected[g].facewidth, faces.m_groups[g].facewidth);
        EXPECT_EQ(kExpected[g].faceheight, faces.m_groups[g].faceheight);
    }
    EXPECT_TRUE(faces.m_entries.empty());
}

TEST(AnimationFaces, GeneratedFileGivesGroupsEntriesAndTheFaceMaps)
{
    CAnimationFaceHelp faces;
    CMainCharBase mainChar;
    ASSERT_TRUE(faces.Read(Fixture(L"animationface.xml"), &mainChar));
    EXPECT_EQ(110, faces.m_groups[1].base);
    EXPECT_EQ(40, faces.m_groups[2].facewidth);
    EXPECT_EQ(6u, faces.m_entries.size());
    EXPECT_EQ(110u, mainChar.m_faceMap.range[1].base);
    EXPECT_EQ(2u, mainChar.m_faceMap.range[1].count);
    EXPECT_EQ(210u, mainChar.m_faceMap.range[2].base);
    EXPECT_EQ(3u, mainChar.m_faceMap.range[0].count);

    // Room for the 32 bytes a joined text may have, at most one wide character each, and the
    // terminator.
    wchar_t text[33];
    EXPECT_TRUE(JoinFaceTexts(faces, text, 1));
    EXPECT_STREQ(L"大笑\n哈哈", text);
    EXPECT_TRUE(JoinFaceTexts(faces, text, 210));
    EXPECT_STREQ(L"烟花", text);
    // No entry has face 5. The buffer still held the previous text, so the empty string shows that
    // a miss clears it.
    EXPECT_FALSE(JoinFaceTexts(faces, text, 5));
    EXPECT_STREQ(L"", text);
}

TEST(AnimationFaces, JoinedTextsAreCutAt32Bytes)
{
    CAnimationFaceHelp faces;
    // Puts an entry straight into the table without a file. The entry is zeroed and at most 31
    // bytes are copied, so a long text still ends in a zero.
    auto add = [&](const std::string& text, int32_t id) {
        stAnimationFaceText entry = {};
        memcpy(entry.transstr, text.data(), std::min<size_t>(text.size(), 31));
        entry.faceid = id;
        faces.m_entries.push_back(entry);
    };
    add(std::string(10, 'a'), 7);
    add("other", 8);
    // Same face as the first entry, with face 8 between them: entries need not be neighbours to be
    // joined.
    add(std::string(12, 'b'), 7);
    add(std::string(20, 'c'), 9);
    add(std::string(20, 'd'), 9);
    // 30 bytes of double-byte characters, a line feed and then a character
    // that would end at byte 33: the cut never splits it.
    add(Gbk(L"一二三四五六七八九十一二三四五"), 10);
    add(Gbk(L"一二"), 10);
    wchar_t text[33];
    ASSERT_TRUE(JoinFaceTexts(faces, text, 7));
    EXPECT_EQ(std::wstring(10, L'a') + L"\n" + std::wstring(12, L'b'), text);
    ASSERT_TRUE(JoinFaceTexts(faces, text, 9));
    // 20 bytes, the line feed and 11 more make 32; the last 9 letters are dropped.
    EXPECT_EQ(std::wstring(20, L'c') + L"\n" + std::wstring(11, L'd'), text);
    ASSERT_TRUE(JoinFaceTexts(faces, text, 10));
    // 15 characters take 30 bytes and the line feed is the 31st; the next character needs two, so
    // the text ends in the line feed.
    EXPECT_EQ(std::wstring(L"一二三四五六七八九十一二三四五\n"), text);
}

TEST(AnimationFaces, LongTransTextKeepsItsFirst31BytesAndMissingAttributesKeepValues)
{
    CDataFolder folder;
    folder.Write(L"a.xml",
                 "<AnimationFace>"
                 "<G base=\"5\" num=\"6\"><F transstr=\"" + std::string(40, 't') + "\" faceid=\"5\"/><F faceid=\"6\"/></G>"
                 "<G base=\"20\" num=\"1\" facewidth=\"10\" faceheight=\"11\"><F transstr=\"x\"/></G>"
                 "<G base=\"30\" num=\"1\" facewidth=\"12\" faceheight=\"13\"><F transstr=\"y\" faceid=\"30\"/></G>"
                 "<G base=\"99\"><F transstr=\"z\" faceid=\"99\"/></G>"
                 "</AnimationFace>");
    CAnimationFaceHelp faces;
    // A null main character is allowed: the groups and entries are read and no face map is filled.
    ASSERT_TRUE(faces.Read(folder.Data(L"a.xml"), nullptr));
    EXPECT_EQ(std::string(31, 't'), faces.m_entries[0].transstr);
    EXPECT_EQ(5, faces.m_groups[0].base);
    EXPECT_EQ(26, faces.m_groups[0].facewidth);  // kept from the built-in group
    EXPECT_STREQ("", faces.m_entries[1].transstr);
    // The faceid is missing here, and the entry is kept with 0 rather than skipped.
    EXPECT_EQ(0, faces.m_entries[2].faceid);
    EXPECT_EQ(4u, faces.m_entries.size());  // the fourth group is ignored
}
