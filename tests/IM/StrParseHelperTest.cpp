// The coded value lists: codes are positions, the first list of a name
// wins, a missing file loads nothing and keeps the callers' presets.
#include "IM/Helpers/StrParseHelper.h"

#include "IMLib/Config/ConfigFolder.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The tests write small XML files into a temporary folder and check what CStrParseHelper makes of
// them. ReadLists fills a vector that belongs to the test, so its tests are independent of each
// other. Init, GetStringFromID and GetItemCount work on lists shared by the whole process, so the
// last test makes its failing calls before the first Init that succeeds. The text below mixes
// regular lists with odd ones: a repeated name, a missing index, an item without a name and names
// that are too long.
const wchar_t kFixture[] =
    L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
    L"<Setting>\n"
    L"  <List index=\"7\" name=\"生肖\">\n"
    L"    <Item index=\"5\" name=\"鼠\"/><Item index=\"3\" name=\"牛\"/><Item index=\"9\" name=\"虎\"/>\n"
    L"  </List>\n"
    L"  <Other index=\"8\" name=\"生肖\"><Item index=\"0\" name=\"第二个\"/></Other>\n"
    L"  <List name=\"无编号\"><Item index=\"0\" name=\"不读\"/></List>\n"
    L"  <List index=\"9\" name=\"语言\"><Item index=\"0\" name=\"中文\"/><Item index=\"1\"/>"
    L"<Item name=\"英语\"/></List>\n"
    L"  <List index=\"10\" name=\"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三\">"
    L"<Item name=\"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三\"/></List>\n"
    L"</Setting>\n";

class StrParseLists : public ::testing::Test {
protected:
    // The bytes are written in the system's OEM code page although the header says gb2312, so the
    // Chinese names come through only where that page can hold them, as 936 does.
    void SetUp() override { WriteWholeFile(m_dir.File(L"StrParser.xml"), appWideToAnsi(kFixture, CP_OEMCP)); }

    CTempDir m_dir;
    std::vector<stStrParseList> m_lists;
};
} // namespace

TEST_F(StrParseLists, CodesArePositionsAndTheFileOrderIsKept)
{
    ASSERT_TRUE(CStrParseHelper::ReadLists(m_dir.File(L"StrParser.xml"), m_lists));
    // The text has five list elements. 无编号 has no index and takes no slot, so 语言 is m_lists[2] and
    // the long name m_lists[3].
    ASSERT_EQ(4u, m_lists.size()) << "the list without an index is left out";
    EXPECT_EQ(7u, m_lists[0].index);
    EXPECT_EQ(L"生肖", m_lists[0].name);
    EXPECT_EQ((std::vector<std::wstring>{L"鼠", L"牛", L"虎"}), m_lists[0].items) << "indexes 5, 3, 9 read as 0-2";
    EXPECT_EQ(L"生肖", m_lists[1].name) << "any element name makes a list";
    EXPECT_EQ((std::vector<std::wstring>{L"中文", L"", L"英语"}), m_lists[2].items)
        << "an item without a name keeps its place";
    // The name in the text is 33 characters long; 31 of them and the terminator fill the buffer.
    EXPECT_EQ(31u, m_lists[3].name.size()) << "a name is cut to what the 32-unit buffer holds";
    EXPECT_EQ(31u, m_lists[3].items[0].size());
}

TEST_F(StrParseLists, AMissingOrRootlessFileReadsNothing)
{
    // One entry is put in beforehand, so the size check at the end shows that the three failed
    // reads left the vector alone.
    m_lists.resize(1);
    EXPECT_FALSE(CStrParseHelper::ReadLists(m_dir.File(L"none.xml"), m_lists));
    WriteWholeFile(m_dir.File(L"bad.xml"), "<Settings><List index=\"1\" name=\"a\"/></Settings>");
    EXPECT_FALSE(CStrParseHelper::ReadLists(m_dir.File(L"bad.xml"), m_lists));
    // List and Setting are never closed here, so the XML itself does not parse.
    WriteWholeFile(m_dir.File(L"broken.xml"), "<Setting><List index=\"1\" name=\"a\">");
    EXPECT_FALSE(CStrParseHelper::ReadLists(m_dir.File(L"broken.xml"), m_lists));
    EXPECT_EQ(1u, m_lists.size());
}

// The process-wide lists: one story, since they are read once for good.
TEST_F(StrParseLists, InitReportsUntilTheFileIsReadThenAnswersFromTheFirstListOfAName)
{
    SetConfigFolder(m_dir.Path());
    // Reports may have been logged earlier in the process, so only the difference counts: one for
    // GetStringFromID and one for GetItemCount, both called before the lists are loaded.
    const size_t nBefore = AssertionReports("m_bInit");
    EXPECT_FALSE(CStrParseHelper::Init()) << "no data\\StrParser.xml in the folder";
    std::wstring text = L"不公开";
    CStrParseHelper::GetStringFromID(L"生肖", 0, text);
    EXPECT_EQ(L"不公开", text) << "the preset stays";
    EXPECT_EQ(0u, CStrParseHelper::GetItemCount(L"生肖"));
    EXPECT_EQ(nBefore + 2, AssertionReports("m_bInit"));

    ::CreateDirectoryW(m_dir.File(L"data").c_str(), nullptr);
    WriteWholeFile(m_dir.File(L"data\\StrParser.xml"), appWideToAnsi(kFixture, CP_OEMCP));
    ASSERT_TRUE(CStrParseHelper::Init());
    SetConfigFolder(L"");
    EXPECT_TRUE(CStrParseHelper::Init()) << "read once";

    struct Case {
        const wchar_t* pszList;
        uint32_t nCode;
        const wchar_t* pszText;
    };
    // 生肖 has three items, so 0 and 2 are its ends, while 3 and 0xFFFFFFFF lie past them and leave
    // the preset. 生 is only the beginning of a name and must not match.
    const Case kCases[] = {
        {L"生肖", 0, L"鼠"}, {L"生肖", 2, L"虎"}, {L"生肖", 3, L"不公开"}, {L"生肖", 0xFFFFFFFF, L"不公开"},
        {L"语言", 2, L"英语"}, {L"星座", 0, L"不公开"}, {L"生", 0, L"不公开"},
    };
    for (const Case& c : kCases) {
        std::wstring shown = L"不公开";
        CStrParseHelper::GetStringFromID(c.pszList, c.nCode, shown);
        EXPECT_EQ(c.pszText, shown) << c.nCode;
    }
    EXPECT_EQ(3u, CStrParseHelper::GetItemCount(L"生肖")) << "the first of two lists named alike";
    EXPECT_EQ(0u, CStrParseHelper::GetItemCount(L"星座"));
    EXPECT_EQ(nBefore + 2, AssertionReports("m_bInit")) << "no report once read";
}
