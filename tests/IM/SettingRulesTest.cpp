// The rules of the settings pages that need no window: which hot keys may
// be registered and how, the idle minutes and age texts, the two reply
// lists, and what a birthday gives.
#include "IM/HotKeys/HotKeyRules.h"
#include "IM/Setting/BaseInfoSettingDlg.h"
#include "IM/Setting/ProfileDates.h"
#include "IM/Helpers/StrParseHelper.h"
#include "IM/Setting/ProfileNamedLists.h"
#include "IM/Setting/ReplyLists.h"
#include "IM/Setting/SysOnLineStateSetDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Calls the rule functions directly, mostly with tables whose rows sit on both sides of a limit
// and carry a label or their input into the failure text. Hot keys are given as a virtual key and
// HOTKEYF flags, the form the hot key control uses, and are checked for a refusal or for the flags
// RegisterHotKey takes. The reply tests load CReplyLists from a record, edit it and, in one case,
// store it back; Defaults supplies the record. Dates travel as separate year, month and day
// numbers, 0 standing for a part not chosen.
TEST(HotKeyRules, RefusesSingleKeysKeypadAndCommonCombinations)
{
    struct Case {
        const char* name;
        WORD wKey;
        WORD wModifiers;
        std::wstring refusal;
    };
    const Case kCases[] = {
        {"F5", VK_F5, 0, L""},
        {"Q", 'Q', 0, L"单键Q不能注册为热键！"},
        {"Num5", VK_NUMPAD5, 0, L"数字键盘单键不能注册为热键。"},
        {"Ctrl+A", 'A', HOTKEYF_CONTROL, L"系统常用热键Ctrl+A不能注册为热键！"},
        {"Ctrl+F4", VK_F4, HOTKEYF_CONTROL, L"系统常用热键Ctrl+F4不能注册为热键！"},
        {"Ctrl+Shift+A", 'A', HOTKEYF_CONTROL | HOTKEYF_SHIFT, L""},
        {"Alt+F4", VK_F4, HOTKEYF_ALT, L"系统常用热键Alt+F4不能注册为热键！"},
        {"Shift+Alt+F4", VK_F4, HOTKEYF_SHIFT | HOTKEYF_ALT, L""},
        {"Left alone", VK_LEFT, HOTKEYF_EXT, L"方向键不能注册为热键！"},
        {"Insert alone", VK_INSERT, HOTKEYF_EXT, L""},
        {"nothing", 0, 0, L""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.refusal, HotKeyRefusal(c.wKey, c.wModifiers)) << c.name;
}

TEST(HotKeyRules, ExtendedKeysRegisterWithoutTheWindowsKey)
{
    struct Case {
        const char* name;
        WORD wModifiers;
        UINT nSystem;
    };
    // The two flag sets differ: HOTKEYF_SHIFT is 1 but MOD_SHIFT is 4, and for Alt it is the other
    // way round. HOTKEYF_EXT is 8, the same bit as MOD_WIN, so copying the bits would turn
    // Ctrl+Insert into a Windows-key combination. The extended flag must be dropped.
    const Case kCases[] = {
        {"Shift", HOTKEYF_SHIFT, MOD_SHIFT},
        {"Alt", HOTKEYF_ALT, MOD_ALT},
        {"Shift+Alt", HOTKEYF_SHIFT | HOTKEYF_ALT, MOD_SHIFT | MOD_ALT},
        {"Ctrl+Alt", HOTKEYF_CONTROL | HOTKEYF_ALT, MOD_CONTROL | MOD_ALT},
        {"Ctrl+Insert", HOTKEYF_CONTROL | HOTKEYF_EXT, MOD_CONTROL},
        {"Ctrl+Shift+Up", HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_EXT, MOD_CONTROL | MOD_SHIFT},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nSystem, HotKeyModifiersToSystem(c.wModifiers)) << c.name;
}

TEST(OnlineStateRules, IdleMinutesAreOneToSixtyWrittenPlainly)
{
    for (const wchar_t* psz : {L"60", L"1", L"5", L"59"})
        EXPECT_TRUE(IsIdleMinutesText(psz)) << psz;
    // The plain decimal form is required, so "05", "+5" and padded texts fail although they would
    // parse as 5. The last text is a full-width 6, which a wide-character digit test might let
    // through.
    for (const wchar_t* psz : {L"0", L"61", L"05", L" 5", L"", L"5 ", L"+5", L"100", L"６"})
        EXPECT_FALSE(IsIdleMinutesText(psz)) << psz;
    EXPECT_STREQ(L"离开", GetStateText(4));
    EXPECT_STREQ(L"忙碌", GetStateText(7));
    // A code without a text of its own, such as 0, reads as online.
    EXPECT_STREQ(L"在线", GetStateText(0));
}

TEST(BaseInfoRules, AgeIsZeroToTwoHundredFiftyFive)
{
    for (const wchar_t* psz : {L"0", L"7", L"255", L"100"})
        EXPECT_TRUE(IsAgeText(psz)) << psz;
    // "007" is refused for its leading zeros while a lone "0" passes.
    for (const wchar_t* psz : {L"", L"256", L"007", L"-1", L"1a", L" 1"})
        EXPECT_FALSE(IsAgeText(psz)) << psz;
}

// Reply numbers count from 1, so the chosen quick reply 1 is szQuickReply[0]. The away and busy
// numbers stay 0, meaning none, until a test sets them.
stSysAutoReplySetInfo Defaults()
{
    stSysAutoReplySetInfo record = {};
    record.dwAutoReplyCount = 3;
    record.dwQuickReplyCount = 3;
    record.dwQuickReplyChosen = 1;
    strcpy(record.szAutoReply[0], "one");
    strcpy(record.szAutoReply[1], "two");
    strcpy(record.szAutoReply[2], "three");
    strcpy(record.szQuickReply[0], "q1");
    strcpy(record.szQuickReply[1], "q2");
    strcpy(record.szQuickReply[2], "q3");
    return record;
}

TEST(ReplyLists, DeletingAReplyKeepsTheStatesOnTheirReplies)
{
    struct Case {
        const char* name;
        int nAway, nBusy, nDeleted;
        int nAwayAfter, nBusyAfter;
    };
    // A number above the deleted one moves down by one, a number below it stays, and the deleted
    // number itself becomes 0. Away 3 and busy 2 become 2 and 1 when reply 1 goes.
    const Case kCases[] = {
        {"both behind", 3, 2, 1, 2, 1},
        {"one before, one behind", 1, 3, 2, 1, 2},
        {"the removed one", 2, 2, 2, 0, 0},
        {"none chosen", 0, 0, 1, 0, 0},
    };
    for (const Case& c : kCases) {
        stSysAutoReplySetInfo record = Defaults();
        record.dwAutoReplyInUse = c.nAway;
        record.dwAutoReplyState = c.nBusy;
        CReplyLists lists;
        lists.Load(record);
        // The text is taken before the deletion because the numbers shift; finding it again under
        // the new number shows that the state still names the same reply.
        const std::wstring away = c.nAway ? lists.m_auto[c.nAway - 1] : L"";
        lists.DeleteAuto(c.nDeleted);
        EXPECT_EQ(2, lists.m_nAutoCount) << c.name;
        EXPECT_EQ(c.nAwayAfter, lists.m_nAwayNo) << c.name;
        EXPECT_EQ(c.nBusyAfter, lists.m_nBusyNo) << c.name;
        if (c.nAwayAfter) {
            EXPECT_EQ(away, lists.m_auto[c.nAwayAfter - 1]) << c.name;
        }
        EXPECT_EQ(L"", lists.m_auto[2]) << c.name << ": the last entry is cleared";
    }
}

TEST(ReplyLists, TenAtMostAndTextsFitTheirEntries)
{
    CReplyLists lists;
    lists.Load(Defaults());
    // Three replies are loaded, so seven additions reach the limit of ten and the next one is
    // refused.
    for (int i = 3; i < 10; ++i)
        EXPECT_TRUE(lists.AddAuto(L"more"));
    EXPECT_FALSE(lists.AddAuto(L"eleventh"));
    EXPECT_EQ(10, lists.m_nAutoCount);
    for (int i = 3; i < 10; ++i)
        EXPECT_TRUE(lists.AddQuick());
    EXPECT_FALSE(lists.AddQuick());

    // Fifty CJK characters fill the hundred bytes; a fifty-first is cut whole.
    const std::wstring fifty(50, L'好');
    lists.EditAuto(1, fifty + L"好");
    EXPECT_EQ(fifty, lists.m_auto[0]);
    // Forty-nine characters take 98 bytes, which leaves two for "ab"; the "c" is cut.
    lists.SetQuickText(1, std::wstring(49, L'好') + L"abc");
    EXPECT_EQ(std::wstring(49, L'好') + L"ab", lists.m_quick[0]);

    stSysAutoReplySetInfo record = {};
    // The filling makes sure that a zero or a count found afterwards was written by Store. Byte
    // 100, the terminator after a full text, would otherwise read 0x5A.
    memset(&record, 0x5A, sizeof(record));
    lists.Store(record);
    EXPECT_EQ(100u, strlen(record.szAutoReply[0]));
    EXPECT_EQ(0, record.szAutoReply[0][100]);
    EXPECT_EQ(10u, record.dwAutoReplyCount);
    EXPECT_EQ(0x5A, record.pad[0]) << "reserved bytes stay";
}

TEST(ReplyLists, DeletingAQuickReplyMakesTheOneBeforeCurrent)
{
    CReplyLists lists;
    lists.Load(Defaults());
    lists.DeleteQuick(2);
    EXPECT_EQ(1, lists.m_nQuickCurrent);
    EXPECT_EQ(L"q3", lists.m_quick[1]);
    // Reply 1 has none before it, so the number stays 1 and now names the reply that moved up.
    lists.DeleteQuick(1);
    EXPECT_EQ(1, lists.m_nQuickCurrent) << "the first when the first went";
    EXPECT_EQ(L"q3", lists.m_quick[0]);
    lists.DeleteQuick(1);
    EXPECT_EQ(0, lists.m_nQuickCount);
    EXPECT_EQ(0, lists.m_nQuickCurrent);
    EXPECT_TRUE(lists.AddQuick());
    EXPECT_EQ(1, lists.m_nQuickCurrent);
}

TEST(ReplyLists, ARecordOutOfRangeIsReadWithinIt)
{
    stSysAutoReplySetInfo record = Defaults();
    record.dwAutoReplyCount = 40;
    // An away number past the end is reset to 0, while the chosen quick reply is lowered to the
    // count: 12 gives 0, but 9 gives 3.
    record.dwAutoReplyInUse = 12;
    record.dwQuickReplyChosen = 9;
    CReplyLists lists;
    lists.Load(record);
    EXPECT_EQ(10, lists.m_nAutoCount);
    EXPECT_EQ(0, lists.m_nAwayNo);
    EXPECT_EQ(3, lists.m_nQuickCurrent) << "the smaller of the chosen number and the count";
}

TEST(ProfileDates, DaysFollowTheMonthAndLeapYears)
{
    struct Case {
        int nYear, nMonth, nDay, nClamped;
    };
    // A part not chosen does not forbid a day: month 0 allows 31, and February without a year
    // allows 29. 1900 is no leap year but 2000 is, by the rule of 400.
    const Case kCases[] = {
        {2001, 2, 29, 28}, {2004, 2, 29, 29}, {1900, 2, 29, 28}, {2000, 2, 29, 29}, {2000, 2, 31, 29},
        {2001, 4, 31, 30}, {2001, 6, 31, 30}, {2001, 9, 31, 30}, {2001, 11, 31, 30}, {2001, 12, 31, 31},
        {2001, 0, 31, 31}, {0, 2, 29, 29},    {2001, 1, 0, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nClamped, ClampBirthDay(c.nYear, c.nMonth, c.nDay)) << c.nYear << "-" << c.nMonth << "-" << c.nDay;
}

TEST(ProfileDates, ZodiacAndStarSignTables)
{
    // The lists file the build ships, beside the test program.
    ASSERT_TRUE(CStrParseHelper::Init());
    EXPECT_EQ(L"鼠", NamedListItem(L"生肖", ZodiacPosition(2020)));
    EXPECT_EQ(L"牛", NamedListItem(L"生肖", ZodiacPosition(1985)));
    EXPECT_EQ(L"猪", NamedListItem(L"生肖", ZodiacPosition(2019)));
    EXPECT_EQ(L"龙", NamedListItem(L"生肖", ZodiacPosition(2000)));
    // The signs repeat after twelve years. 1980 lies 40 years before 2020, and 40 is three cycles
    // and four years, so the answer is four places before the rat.
    EXPECT_EQ(L"猴", NamedListItem(L"生肖", ZodiacPosition(1980)));

    struct Case {
        int nMonth, nDay;
        int nPosition;
    };
    // Each pair of rows is the last day of one sign and the first of the next. Position 1 starts
    // on January 20, so the days before it share position 12 with the end of December.
    const Case kCases[] = {{1, 19, 12}, {1, 20, 1},  {2, 18, 1},  {2, 19, 2},  {3, 20, 2},   {3, 21, 3},
                           {4, 20, 3},  {4, 21, 4},  {5, 20, 4},  {5, 21, 5},  {6, 21, 5},   {6, 22, 6},
                           {7, 22, 6},  {7, 23, 7},  {8, 22, 7},  {8, 23, 8},  {9, 22, 8},   {9, 23, 9},
                           {10, 22, 9}, {10, 23, 10}, {11, 22, 10}, {11, 23, 11}, {12, 21, 11}, {12, 22, 12}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.nPosition, StarSignPosition(c.nMonth, c.nDay)) << c.nMonth << "-" << c.nDay;
    EXPECT_EQ(L"摩羯座", NamedListItem(L"星座", 12));
    EXPECT_EQ(L"水瓶座", NamedListItem(L"星座", 1));
}

TEST(ProfileDates, AgeGrowsOnTheBirthdayItself)
{
    EXPECT_EQ(30, AgeOn(2020, 6, 15, 1990, 6, 15)) << "on the birthday";
    EXPECT_EQ(29, AgeOn(2020, 6, 14, 1990, 6, 15)) << "the day before";
    // The month decides before the day: the 30th is later than the 15th, yet May comes before
    // June.
    EXPECT_EQ(29, AgeOn(2020, 5, 30, 1990, 6, 15));
    EXPECT_EQ(30, AgeOn(2020, 7, 1, 1990, 6, 15));
    EXPECT_EQ(30, AgeOn(2020, 1, 1, 1990, 0, 0)) << "only a year: the difference of the years";
    EXPECT_EQ(0, AgeOn(2020, 1, 1, 0, 6, 15)) << "no year";
    // A negative difference of years is given as 0.
    EXPECT_EQ(0, AgeOn(2020, 1, 1, 2021, 1, 1)) << "not born yet";
}
} // namespace
