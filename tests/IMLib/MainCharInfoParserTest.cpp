// Category 3: each record's bytes against the main character and the
// events it raises, and every record cut short.
#include "IMLib/NetParser/MainCharInfoParser.h"

#include "ParserWorld.h"
#include "Support/ShortRecords.h"

#include <gtest/gtest.h>

namespace {
// Builds a whole 3/1 record in which a case can vary the three fields that get special treatment:
// the head number, the online time and the image name.
std::string MainData(uint32_t dwHead, uint16_t wOnline, const std::string& head = "face1.bmp")
{
    // Text fields have a fixed width, so later fields keep their offsets whatever the text. Of the
    // eight loose bytes, the first goes to privacy entry 2, the two ee bytes match no expectation,
    // 01 00 01 go to entries 3 to 5, and 07 and 02 are display mode and head type.
    return Rec(3, 1, U32(100) + Z(33, "Full Name") + Z(33, "nick") + Z(101, "mood") + U32(dwHead) +
                         H("01 ee ee 01 00 01 07 02") + Z(65, head) + U16(12) + U32(3456) + U16(wOnline) + U16(8) +
                         U8(1) + U32(0x1e) + U8(2) + U16(5));
}

std::string BaseInfo()
{
    // The four loose bytes are sex, age, star and shengxiao; 0x17 is an age of 23. The 66 bytes
    // after the city carry no text and are not checked, but the badge flags come behind them.
    return Rec(3, 40, U32(100) + Z(33, "Full") + Z(33, "nick2") + U16(9) + Z(101, "mood2") + Z(129, "blog") +
                          H("01 17 03 04") + Z(33, "1990-01-02") + Z(129, "country") + Z(65, "prov") + Z(65, "city") +
                          Z(66) + U32(0x22));
}

std::string DetailInfo()
{
    // The mobile number fills its 21 bytes with no closing zero and the description has 258
    // characters, so both show how the parser ends a text that the record does not end itself.
    return Rec(3, 44, U8(2) + std::string(21, '1') + Z(33, "tel") + Z(81, "a@b") + U32(2052) + Z(21, "prof") +
                          Z(33, "univ") + std::string(258, 'w') + Z(33, "hs") + Z(41, "co") + Z(41, "g1") + Z(41, "g2"));
}

// A row holds a name, an optional step that prepares the world, the record, the events expected
// from it and an optional check of the data; an empty event text means none.
std::vector<stGoldenCase> Category3()
{
    // Where an event names rec, the second number is a length. The header takes 6 bytes, so 3/4
    // with 4 bytes of content is forwarded as (rec,10), and the 3/16 text, behind a 2-byte count,
    // as (rec+8,5). Numbers are sent low byte first, so the 3/43 bytes make 0x0000000200000001.
    return {
        {"3/1 main data: head 0 becomes 1, online time 29 gives 2 days", nullptr, MainData(0, 29), "9/71(*,0)",
         [](CParserWorld& w) {
             CMainCharBase& me = w.Own();
             EXPECT_EQ(1u, me.m_headNumber);
             // 29 gives 2 here and 19 gives 1 in the next row: whole tens count and the rest is
             // dropped.
             EXPECT_EQ(2u, me.m_onlineDays);
             EXPECT_STREQ("Full Name", me.m_info.szName);
             EXPECT_STREQ("nick", me.m_nickName);
             EXPECT_STREQ("mood", me.m_signature);
             EXPECT_EQ(1, me.m_privacy[2]);
             EXPECT_EQ(1, me.m_privacy[3]);
             EXPECT_EQ(0, me.m_privacy[4]);
             EXPECT_EQ(1, me.m_privacy[5]);
             EXPECT_EQ(7, me.m_displayMode);
             EXPECT_EQ(2, me.m_headType);
             EXPECT_STREQ("face1.bmp", me.m_userDefHead);
             EXPECT_EQ(12, me.m_info.wLevel);
             EXPECT_EQ(3456u, me.m_points);
             EXPECT_EQ(8, me.m_daysToNextLevel);
             EXPECT_EQ(1, me.m_info.byBetaMedal);
             EXPECT_EQ(0x1eu, me.m_info.dwBadgeFlags);
             EXPECT_EQ(2, me.m_info.bySex);
             EXPECT_EQ(5u, me.m_info.dwNameColorFlags);
         }},
        {"3/1 with a head-image name that climbs out of its folder keeps no name", nullptr,
         MainData(3, 19, "..\\..\\x.bmp"), "9/71(*,0)",
         [](CParserWorld& w) {
             // Only the name is refused; the rest of the record is applied and the event still
             // raised.
             EXPECT_STREQ("", w.Own().m_userDefHead);
             EXPECT_EQ(3u, w.Own().m_headNumber);
             EXPECT_EQ(1u, w.Own().m_onlineDays);
         }},
        {"3/2 changes nothing", nullptr, Rec(3, 2, U32(1)), "", nullptr},
        {"3/3 mood of a known contact", [](CParserWorld& w) { w.AddFriend(7); }, Rec(3, 3, U32(7) + Z(101, "happy")),
         "2/14(7,0)", [](CParserWorld& w) { EXPECT_STREQ("happy", w.Relation().GetUser(7)->m_signature); }},
        {"3/3 mood of an unknown user", nullptr, Rec(3, 3, U32(7) + Z(101, "happy")), "",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, w.Relation().GetUser(7)); }},
        {"3/4 forwarded", nullptr, Rec(3, 4, H("01020304")), "2/1(rec,10)", nullptr},
        {"3/12 privacy: adding rule 3 nobody", nullptr, Rec(3, 12, H("01 01 01 00 01 01") + U32(3) + U8(1)), "2/5(4,0)",
         [](CParserWorld& w) {
             // The rule arrives as a 32-bit 3 and ends up in entry 0. Comparing seven entries at
             // once also catches a value stored one place off.
             const uint8_t kExpected[7] = {3, 0, 1, 0, 1, 1, 1};
             EXPECT_EQ(0, memcmp(kExpected, w.Own().m_privacy, 7));
         }},
        {"3/13 forwarded", nullptr, Rec(3, 13, H("00")), "2/2(rec,7)", nullptr},
        {"3/16 notebook text", nullptr, Rec(3, 16, U16(5) + "notes"), "2/7(rec+8,5)", nullptr},
        {"3/16 notebook length past the record", nullptr, Rec(3, 16, U16(50) + "notes"), "", nullptr},
        {"3/17 notebook saved", nullptr, Rec(3, 17, ""), "2/8(0,0)", nullptr},
        {"3/18 nickname of a known contact", [](CParserWorld& w) { w.AddFriend(7, "old"); },
         Rec(3, 18, U32(7) + Z(33, "new")), "2/13(7,0)",
         [](CParserWorld& w) { EXPECT_STREQ("new", w.Relation().GetUser(7)->m_nickName); }},
        {"3/18 nickname of an unknown user", nullptr, Rec(3, 18, U32(7) + Z(33, "new")), "", nullptr},
        {"3/20 forwarded", nullptr, Rec(3, 20, H("00")), "2/3(rec,7)", nullptr},
        {"3/21 forwarded", nullptr, Rec(3, 21, H("00")), "2/4(rec,7)", nullptr},
        {"3/22 head images: the unterminated last name is dropped", nullptr,
         Rec(3, 22, U32(13) + std::string("a.bmp\0b.bmp\0c", 13)), "",
         [](CParserWorld& w) {
             // The count of 13 covers two five-character names with their zeros and a single c
             // without one.
             ASSERT_EQ(2u, w.Own().m_userDefHeadList.size());
             EXPECT_EQ("a.bmp", w.Own().m_userDefHeadList[0]);
             EXPECT_EQ("b.bmp", w.Own().m_userDefHeadList[1]);
         }},
        {"3/22 head images: a name with a path is refused", nullptr,
         Rec(3, 22, U32(16) + std::string("..\\x.bmp\0ok.bmp\0", 16)), "",
         [](CParserWorld& w) {
             // The first name takes 9 bytes and the second 7, which makes the 16 sent. Refusing
             // one name does not stop the reading of the next.
             ASSERT_EQ(1u, w.Own().m_userDefHeadList.size());
             EXPECT_EQ("ok.bmp", w.Own().m_userDefHeadList[0]);
         }},
        {"3/22 byte count 0 adds nothing", nullptr, Rec(3, 22, U32(0)), "",
         [](CParserWorld& w) { EXPECT_TRUE(w.Own().m_userDefHeadList.empty()); }},
        {"3/22 byte count past the record adds nothing", nullptr, Rec(3, 22, U32(100) + std::string("a.bmp\0", 6)), "",
         [](CParserWorld& w) { EXPECT_TRUE(w.Own().m_userDefHeadList.empty()); }},
        {"3/31 forwarded", nullptr, Rec(3, 31, H("00")), "2/9(rec,7)", nullptr},
        {"3/35 level and points", nullptr, Rec(3, 35, U16(20) + U32(999) + U16(29) + U16(4)), "2/17(0,0)",
         [](CParserWorld& w) {
             EXPECT_EQ(20, w.Own().m_info.wLevel);
             EXPECT_EQ(999u, w.Own().m_points);
             EXPECT_EQ(2, w.Own().m_onlineDays);
             EXPECT_EQ(4, w.Own().m_daysToNextLevel);
         }},
        {"3/37 forwarded", nullptr, Rec(3, 37, H("00")), "2/12(rec,7)", nullptr},
        {"3/39 forwarded", nullptr, Rec(3, 39, H("00")), "2/16(rec,7)", nullptr},
        {"3/40 own base information", nullptr, BaseInfo(), "2/5(1,0)",
         [](CParserWorld& w) {
             const stCharInfo& info = w.Own().m_info;
             EXPECT_STREQ("Full", info.szName);
             EXPECT_STREQ("nick2", w.Own().m_nickName);
             EXPECT_EQ(9, info.wLevel);
             EXPECT_STREQ("mood2", w.Own().m_signature);
             EXPECT_STREQ("blog", info.szBlog);
             EXPECT_EQ(1, info.bySex);
             EXPECT_EQ(0x17, info.byAge);
             EXPECT_EQ(3, info.byStar);
             EXPECT_EQ(4, info.byShengXiao);
             EXPECT_STREQ("1990-01-02", info.szBirthday);
             EXPECT_STREQ("country", info.szCountry);
             EXPECT_STREQ("prov", info.szProvince);
             EXPECT_STREQ("city", info.szCity);
             EXPECT_EQ(0x22u, info.dwBadgeFlags);
         }},
        {"3/42 forwarded", nullptr, Rec(3, 42, H("00")), "2/18(rec,7)", nullptr},
        {"3/43 guild id", nullptr, Rec(3, 43, H("0100000002000000")), "",
         [](CParserWorld& w) { EXPECT_EQ(0x0000000200000001ull, w.Own().m_guildID); }},
        {"3/44 own detail information: a full mobile field and the long description are cut", nullptr, DetailInfo(),
         "2/5(2,0)",
         [](CParserWorld& w) {
             const stCharInfo& info = w.Own().m_info;
             EXPECT_EQ(2, w.Own().m_privacy[1]);
             // All 21 digits are kept and a closing zero added, so szCell must hold at least 22
             // bytes.
             EXPECT_EQ(std::string(21, '1'), info.szCell);
             EXPECT_STREQ("tel", info.szPhone);
             EXPECT_STREQ("a@b", info.szMail);
             EXPECT_EQ(2052u, info.dwLanguage);
             EXPECT_STREQ("prof", info.szProfession);
             EXPECT_STREQ("univ", info.szUniversity);
             // Of the 258 characters sent 254 are kept, and the fields after them must still be
             // read from their own offsets.
             EXPECT_EQ(std::string(254, 'w'), info.szMyWord);
             EXPECT_STREQ("hs", info.szHighSchool);
             EXPECT_STREQ("co", info.szCompany);
             EXPECT_STREQ("g1", info.szFirstGame);
             EXPECT_STREQ("g2", info.szSecondGame);
         }},
        {"3/49 forwarded", nullptr, Rec(3, 49, H("00")), "2/20(rec,7)", nullptr},
        {"3/50 is not handled", nullptr, Rec(3, 50, H("00")), "", nullptr},
    };
}
} // namespace

TEST(MainCharInfoParser, EachRecordChangesTheOwnDataAndRaisesItsEvents)
{
    RunGoldenTable<CMainCharInfoParser>(Category3());
}

TEST(MainCharInfoParser, RecordsCutShortAreReadNoFurtherThanTheirEnd)
{
    // Uses the same rows, so a record added to the table is tried in shortened form as well.
    RunTruncations<CMainCharInfoParser>(Category3());
}

TEST(MainCharInfoParser, AMainDataRecordCutShortChangesNothing)
{
    CParserWorld world;
    CMainCharInfoParser parser;
    const std::string record = MainData(5, 10);
    // Takes away only the last byte, half of the name colour flags. Nickname and points are still
    // whole in what is fed, yet must not be stored, so the length has to be checked before the
    // first write.
    world.Feed(parser, record.substr(0, record.size() - 1));
    EXPECT_EQ("", world.Events());
    EXPECT_STREQ("me", world.Own().m_nickName);
    EXPECT_EQ(0u, world.Own().m_points);
}

TEST(MainCharInfoParser, ListedRecordsOneByteShortAreRefusedByName)
{
    CParserWorld world;
    CMainCharInfoParser parser;
    // Puts the events and four own values into one text, so a single comparison shows whether a
    // record had an effect on them.
    auto observed = [&] {
        const CMainCharBase& me = world.Own();
        return world.Events() + " nick " + me.m_nickName + " points " + std::to_string(me.m_points) + " level " +
               std::to_string(me.m_info.wLevel) + " guild " + std::to_string(me.m_guildID);
    };
    // The text taken before the first record is the reference. World and parser are shared by all
    // the records, so a change let through by one can still show in later comparisons.
    ExpectShortRecordsRefused(protocol::MAINCHAR_CMD, protocol::kMainCharRecords, observed(), [&](const std::string& record) {
        world.Feed(parser, record);
        return observed();
    });
}
