// Category 5: each record's bytes against the relation manager, the system
// messages and the events it raises, and every record cut short.
#include "IMLib/NetParser/RelationParser.h"

#include "WySystem/StringConv.h"

#include "ParserWorld.h"
#include "Support/ShortRecords.h"

#include <gtest/gtest.h>

namespace {
// Expected message texts go through the machine's OEM code page, since fixed bytes would match on
// one code page only.
std::string Oem(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

// One user entry, as 5/28 repeats it after a count and 5/29 carries it once before a group id. It
// takes 251 bytes, so a count of 2 over a single entry runs past the record.
std::string BaseInfo(uint32_t dwID, const std::string& nick, const std::string& head = "h.bmp")
{
    return U32(dwID) + Z(33, "remark") + Z(33, nick) + Z(101, "mood") + U32(0) + U32(0x10) + U8(0) + U8(1) + Z(65, head) +
           U16(30) + U8(1) + U16(4);
}

// A complete 5/25 record. dwPurpose stands before the last four texts and picks the event: 0 gives
// 3/10, 1 gives 3/8, 2 gives 3/9, and 9 gives none of them. The texts differ so that a field read
// at a wrong offset shows up.
std::string FullInfo(uint32_t dwID, uint32_t dwPurpose)
{
    return Rec(5, 25, U32(dwID) + Z(33, "Name") + Z(33, "nick") + U16(7) + Z(101, "mood") + Z(129, "blog") +
                          H("02 15 05 06") + Z(33, "bday") + Z(129, "cn") + Z(65, "pv") + Z(65, "ct") + Z(65) + U8(1) +
                          U32(0x40) + U8(0) + Z(21, "138") + Z(33, "tel") + Z(81, "m@x") + U32(1033) + Z(21, "pro") +
                          Z(33, "uni") + Z(258, "about") + U32(0) + U8(1) + Z(65, "u.bmp") + U32(dwPurpose) +
                          Z(33, "hs") + Z(41, "co") + Z(41, "g1") + Z(41, "g2"));
}

// The newest system message, or null when none was stored; rows that must store nothing compare
// against null. Use the pointer before another record is fed, as it refers to the manager's own
// list.
const CSystemMessageManager::SystemMessage* LastSysMsg(CParserWorld& w)
{
    const auto& list = w.SysMsgs().GetMessages();
    return list.empty() ? nullptr : &list.back();
}

// nPayload is the length of the whole record, its six leading bytes included: 5/13 has 6 + 4 + 37
// = 47. The ASSERT leaves this helper before a null pointer can be read.
void ExpectSysMsg(CParserWorld& w, uint16_t wType, const std::string& text, uint32_t dwSource, size_t nPayload)
{
    const CSystemMessageManager::SystemMessage* pMsg = LastSysMsg(w);
    ASSERT_NE(nullptr, pMsg);
    EXPECT_EQ(wType, pMsg->type);
    EXPECT_EQ(text, pMsg->text);
    EXPECT_EQ(dwSource, pMsg->sourceId);
    EXPECT_EQ(nPayload, pMsg->payload.size());
}

// Each row holds a name, an optional preparation of the world, the record, the expected events in
// order and an optional check of the world afterwards. An empty event text demands that nothing
// was raised, as for refused records. Both table tests below use these rows, so a new row is also
// tried cut short.
std::vector<stGoldenCase> Category5()
{
    return {
        {"5/1 groups: group 7 is skipped at the right offset, an empty group is made", nullptr,
         Rec(5, 1, U16(3) + U16(1) + Z(33, "mine") + U16(2) + U32(11) + U32(12) + U16(7) + Z(33, "skip") + U16(1) +
                       U32(13) + U16(10) + Z(33, "work") + U16(0)),
         "",
         [](CParserWorld& w) {
             EXPECT_NE(nullptr, w.Relation().GetFriend(11));
             EXPECT_NE(nullptr, w.Relation().GetFriend(12));
             // Group 7 is dropped together with its member, so 13 must not appear as a user.
             EXPECT_EQ(nullptr, w.Relation().GetUser(13));
             EXPECT_EQ(nullptr, w.Relation().GetFriendGroup(7));
             // Group 10 comes right after the skipped one, so finding it under its name shows that
             // the member id of group 7 was stepped over. Its count of 0 makes it a group without
             // members.
             ASSERT_NE(nullptr, w.Relation().GetFriendGroup(10));
             EXPECT_STREQ("work", w.Relation().GetFriendGroup(10)->m_name);
         }},
        {"5/1 a member count past the record changes nothing", nullptr,
         Rec(5, 1, U16(2) + U16(1) + Z(33, "mine") + U16(1) + U32(11) + U16(10) + Z(33, "x") + U16(9) + U32(12)), "",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, w.Relation().GetUser(11)); }},
        {"5/8 a friend from offline to away", [](CParserWorld& w) { w.AddFriend(7)->m_state = IMSTATE_OFFLINE; },
         Rec(5, 8, U32(7) + U16(4)), "2/6(7,0) 3/11(7,0) 2/11(7,0)",
         [](CParserWorld& w) {
             // The record's 4 means away. Coming from offline raises 3/11 between 2/6 and 2/11;
             // the change from online to busy in the next row has no 3/11, and a repeated state
             // raises nothing.
             EXPECT_EQ(IMSTATE_AWAY, w.Relation().GetUser(7)->m_state);
             EXPECT_EQ(IMSTATE_OFFLINE, w.Relation().GetUser(7)->m_prevState);
         }},
        {"5/8 a friend from online to busy", [](CParserWorld& w) { w.AddFriend(7)->m_state = IMSTATE_ONLINE; },
         Rec(5, 8, U32(7) + U16(7)), "2/6(7,0) 2/11(7,0)", nullptr},
        {"5/8 a friend's present state again", [](CParserWorld& w) { w.AddFriend(7)->m_state = IMSTATE_BUSY; },
         Rec(5, 8, U32(7) + U16(7)), "", nullptr},
        {"5/8 a stranger", [](CParserWorld& w) { w.AddFriend(7, "", RELATIONGROUPID_SYSTEM_STRANGER); },
         Rec(5, 8, U32(7) + U16(6)), "2/6(7,2) 2/11(7,0)",
         [](CParserWorld& w) { EXPECT_EQ(IMSTATE_ONLINE, w.Relation().GetUser(7)->m_state); }},
        {"5/8 someone else", nullptr, Rec(5, 8, U32(7) + U16(6)), "2/11(7,0)", nullptr},
        {"5/9 presence list of a friend, a stranger and an unknown user",
         [](CParserWorld& w) {
             w.AddFriend(7);
             w.AddFriend(8, "", RELATIONGROUPID_SYSTEM_STRANGER);
         },
         Rec(5, 9, U16(3) + U32(7) + U16(6) + U32(8) + U16(4) + U32(9) + U16(6)), "2/21(rec,26) 2/10(0,0)",
         [](CParserWorld& w) {
             // The list raises 2/21 with the record's length, 6 + 2 + 3 * 6 = 26, and a single
             // 2/10, not an event per user.
             EXPECT_EQ(IMSTATE_ONLINE, w.Relation().GetUser(7)->m_state);
             EXPECT_EQ(IMSTATE_AWAY, w.Relation().GetUser(8)->m_state);
             // An entry for an unknown user is read over and creates nobody.
             EXPECT_EQ(nullptr, w.Relation().GetUser(9));
         }},
        {"5/9 a count past the record", [](CParserWorld& w) { w.AddFriend(7); }, Rec(5, 9, U16(2) + U32(7) + U16(6)), "",
         [](CParserWorld& w) { EXPECT_NE(IMSTATE_ONLINE, w.Relation().GetUser(7)->m_state); }},
        {"5/11 forwarded", nullptr, Rec(5, 11, std::string(sizeof(stAddReplyRelationUserCmd) - 6, '\0')), "3/2(rec,0)", nullptr},
        {"5/13 added by another user", nullptr, Rec(5, 13, U32(4242) + Z(37)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 106, "4242" + Oem(L"将您列入好友名单"), 0, 47); }},
        {"5/14 forwarded", nullptr, Rec(5, 14, std::string(sizeof(stAddSucceededRelationUserCmd) - 6, '\0')), "3/1(rec,0)", nullptr},
        {"5/16 friend request", nullptr, Rec(5, 16, U32(55) + Z(33, "asker") + Z(37, "hello") + U16(1)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 105, "hello", 55, 82); }},
        {"5/16 from a user whose request was answered", [](CParserWorld&) { CClientApplication::SetUserRequestTime(56); },
         Rec(5, 16, U32(56) + Z(33, "asker") + Z(37, "hello") + U16(1)), "",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, LastSysMsg(w)); }},
        {"5/18 request accepted", nullptr, Rec(5, 18, U32(57) + Z(33, "n") + Z(33) + U8(1) + U32(2) + U16(3)),
         "4/0(0,0)", [](CParserWorld& w) { ExpectSysMsg(w, 104, "", 57, 83); }},
        {"5/21 request refused with its reason", nullptr,
         Rec(5, 21, U32(58) + Z(33, "n") + U32(0) + U16(4) + "busy"), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 102, "58" + Oem(L"拒绝您的请求. "), 0, 53); }},
        {"5/21 a reason length past the record", nullptr, Rec(5, 21, U32(58) + Z(33, "n") + U32(0) + U16(40) + "busy"),
         "", [](CParserWorld& w) { EXPECT_EQ(nullptr, LastSysMsg(w)); }},
        {"5/22 friend list full", nullptr, Rec(5, 22, H("00")), "3/3(0,0)", nullptr},
        {"5/25 full information of a held user, to see", [](CParserWorld& w) { w.AddFriend(60); }, FullInfo(60, 1),
         "3/8(*,0) 2/15(60,0)",
         [](CParserWorld& w) {
             // A held user gets the purpose's event first and 2/15 after it. For a user not held,
             // as in the row for 61, the purpose's event comes alone and nobody is added.
             const CIMUser* p = w.Relation().GetUser(60);
             EXPECT_EQ(1, p->m_infoLoaded);
             EXPECT_STREQ("Name", p->m_info.szName);
             EXPECT_STREQ("nick", p->m_nickName);
             EXPECT_EQ(7, p->m_info.wLevel);
             EXPECT_STREQ("blog", p->m_info.szBlog);
             // The age is the second of the four bytes 02 15 05 06, so 0x15 means 21.
             EXPECT_EQ(0x15, p->m_info.byAge);
             EXPECT_STREQ("ct", p->m_info.szCity);
             EXPECT_EQ(1, p->m_info.byBetaMedal);
             EXPECT_EQ(0x40u, p->m_info.dwBadgeFlags);
             EXPECT_STREQ("138", p->m_info.szCell);
             EXPECT_STREQ("m@x", p->m_info.szMail);
             EXPECT_EQ(1033u, p->m_info.dwLanguage);
             EXPECT_STREQ("about", p->m_info.szMyWord);
             EXPECT_EQ(1u, p->m_headNumber);
             EXPECT_STREQ("u.bmp", p->m_userDefHead);
             // The last field of the record, behind the purpose: a wrong width anywhere before it
             // would shift this text.
             EXPECT_STREQ("g2", p->m_info.szSecondGame);
         }},
        {"5/25 of a user not held: a passing person, no 2/15", nullptr, FullInfo(61, 2), "3/9(*,0)",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, w.Relation().GetUser(61)); }},
        {"5/25 for the list", [](CParserWorld& w) { w.AddFriend(62); }, FullInfo(62, 0), "3/10(62,0) 2/15(62,0)", nullptr},
        {"5/25 another purpose", [](CParserWorld& w) { w.AddFriend(63); }, FullInfo(63, 9), "2/15(63,0)", nullptr},
        {"5/27 remarks of a held user", [](CParserWorld& w) { w.AddFriend(64); },
         Rec(5, 27, U32(64) + Z(33, "rn") + Z(33, "rp") + Z(81, "rm") + Z(65, "ro")), "3/12(*,0)",
         [](CParserWorld& w) {
             // Four texts of widths 33, 33, 81 and 65 land in four members. For a user not held,
             // the next row expects no event at all.
             const CIMUser* p = w.Relation().GetUser(64);
             EXPECT_STREQ("rn", p->m_remarkName);
             EXPECT_STREQ("rp", p->m_remarkPhone);
             EXPECT_STREQ("rm", p->m_remarkMail);
             EXPECT_STREQ("ro", p->m_remarkOther);
         }},
        {"5/27 of a user not held", nullptr, Rec(5, 27, U32(64) + Z(33, "rn") + Z(33) + Z(81) + Z(65)), "", nullptr},
        {"5/28 base information: held users only, a path as head name is cleared",
         [](CParserWorld& w) {
             w.AddFriend(70);
             w.AddFriend(71);
         },
         Rec(5, 28, U16(3) + BaseInfo(70, "n70") + BaseInfo(71, "n71", "C:\\x.bmp") + BaseInfo(72, "n72")), "3/20(rec,0)",
         [](CParserWorld& w) {
             EXPECT_STREQ("n70", w.Relation().GetUser(70)->m_nickName);
             EXPECT_STREQ("h.bmp", w.Relation().GetUser(70)->m_userDefHead);
             EXPECT_EQ(1, w.Relation().GetUser(70)->m_infoLoaded);
             EXPECT_STREQ("n71", w.Relation().GetUser(71)->m_nickName);
             // A head name that carries a path is emptied, yet the rest of the entry is applied:
             // the nickname of 71 did change.
             EXPECT_STREQ("", w.Relation().GetUser(71)->m_userDefHead);
             EXPECT_EQ(nullptr, w.Relation().GetUser(72));
         }},
        {"5/28 a count past the record", [](CParserWorld& w) { w.AddFriend(70); },
         Rec(5, 28, U16(2) + BaseInfo(70, "n70")), "",
         [](CParserWorld& w) { EXPECT_STREQ("", w.Relation().GetUser(70)->m_nickName); }},
        {"5/29 a black-listed user moves into the given group",
         [](CParserWorld& w) { w.AddFriend(80, "", RELATIONGROUPID_SYSTEM_BLACKLIST); },
         Rec(5, 29, BaseInfo(80, "n80") + U16(1)), "3/0(80,1)",
         [](CParserWorld& w) {
             // The trailing group id 1 is where the user goes, and 3/0 reports user and group. A
             // group that does not exist, 12 in the next row, leaves the user out altogether.
             EXPECT_NE(nullptr, w.Relation().GetFriend(80));
             // Leaving the black list is part of the move; otherwise the user would stand in both
             // groups.
             EXPECT_EQ(nullptr, w.Relation().GetUserInGroup(80, RELATIONGROUPID_SYSTEM_BLACKLIST));
             EXPECT_STREQ("n80", w.Relation().GetUser(80)->m_nickName);
         }},
        {"5/29 into a group that does not exist", nullptr, Rec(5, 29, BaseInfo(81, "n81") + U16(12)), "",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, w.Relation().GetUser(81)); }},
        {"5/38 an id change of a friend",
         [](CParserWorld& w) {
             CIMUser* p = w.AddFriend(90, "old");
             p->m_state = IMSTATE_BUSY;
             w.Relation().AddFriendGroup(10, "work");
             w.Relation().AddUserToFriendGroup(10, 90);
         },
         Rec(5, 38, U16(1) + U32(91) + U32(90)), "3/0(91,1) 3/0(91,10) 2/6(91,0) 2/6(90,0) 3/13(90,0)",
         [](CParserWorld& w) {
             // The record gives the new id before the old. The new one is added to the old one's
             // groups, hence 3/0 for 1 and 10, then 2/6 is raised for both ids, and 3/13 reports
             // the old id last.
             EXPECT_EQ(nullptr, w.Relation().GetUser(90));
             const CIMUser* p = w.Relation().GetFriend(91);
             ASSERT_NE(nullptr, p);
             EXPECT_STREQ("old", p->m_nickName);
             EXPECT_EQ(IMSTATE_BUSY, p->m_state);
             // Group 10 must follow the id change as well as group 1. In the rows after this one a
             // new id of 0 skips the adding, and equal ids must do nothing, since removing the old
             // id would remove the friend itself.
             EXPECT_NE(nullptr, w.Relation().GetUserInGroup(91, 10));
         }},
        {"5/38 with a new id of 0 only removes the old user", [](CParserWorld& w) { w.AddFriend(92); },
         Rec(5, 38, U16(1) + U32(0) + U32(92)), "3/13(92,0)",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, w.Relation().GetUser(92)); }},
        {"5/38 naming the same id twice keeps the friend", [](CParserWorld& w) { w.AddFriend(93); },
         Rec(5, 38, U16(1) + U32(93) + U32(93)), "",
         [](CParserWorld& w) { EXPECT_NE(nullptr, w.Relation().GetFriend(93)); }},
        {"5/43 forwarded", nullptr, Rec(5, 43, std::string(sizeof(stMemberLevelRelationUserCmd) - 6, '\0')), "3/16(rec,0)", nullptr},
        {"5/45 forwarded", nullptr, Rec(5, 45, std::string(sizeof(stMemberTipsRelationUserCmd) - 6, '\0')), "3/17(rec,0)", nullptr},
        {"5/46 forwarded", nullptr, Rec(5, 46, std::string(sizeof(stFriendChannelRelationUserCmd) - 6, '\0')), "3/15(rec,0)", nullptr},
        {"5/47 the groups reordered before the event",
         [](CParserWorld& w) {
             w.Relation().AddFriendGroup(10, "work");
             w.Relation().AddFriendGroup(11, "play");
         },
         Rec(5, 47, U16(11) + U8(1) + U8(0)), "3/18(rec,0)",
         [](CParserWorld& w) {
             // The record names group 11 alone, yet 10 has to give way: 11 stands at 0 and 10 at
             // 1.
             EXPECT_EQ(0, w.Relation().GetFriendGroup(11)->m_order);
             EXPECT_EQ(1, w.Relation().GetFriendGroup(10)->m_order);
         }},
        {"5/49 forwarded", nullptr, Rec(5, 49, std::string(sizeof(stGuildInfoRelationUserCmd) - 6, '\0')), "3/19(rec,0)", nullptr},
    };
}
} // namespace

TEST(RelationParser, EachRecordChangesTheModelAndRaisesItsEvents)
{
    RunGoldenTable<CRelationParser>(Category5());
}

TEST(RelationParser, RecordsCutShortAreReadNoFurtherThanTheirEnd)
{
    RunTruncations<CRelationParser>(Category5());
}

// The record is the one from the table's 5/16 row, where it stores a message and raises 4/0. With
// the setting on, the only event is 4/5 and the notification queue stays empty.
TEST(RelationParser, WithPopUpOnAFriendRequestOpensAtOnceAndQueuesNoNotification)
{
    CParserWorld world;
    world.Own().m_sysSet.baseSet.byAutoPopChat = 1;
    CRelationParser parser;
    world.Feed(parser, Rec(5, 16, U32(55) + Z(33, "asker") + Z(37, "hello") + U16(1)));
    EXPECT_TRUE(EventsMatch(world.Events(), "4/5(*,0)")) << world.Events();
    EXPECT_TRUE(CIMInfoNotifyQueue::GetSingleton()->IsEmpty());
}

TEST(RelationParser, ListedRecordsOneByteShortAreRefusedByName)
{
    CParserWorld world;
    world.AddFriend(7);
    CRelationParser parser;
    // Sums up what a refused record could touch: the events so far, the state of friend 7 and the
    // number of system messages. One world serves all the records, so a side effect of one stays
    // visible in the results after it. A missing friend counts as state 0.
    auto observed = [&] {
        const CIMUser* pUser = world.Relation().GetUser(7);
        return world.Events() + " state " + std::to_string(pUser ? pUser->m_state : 0) + " system " +
               std::to_string(world.SysMsgs().GetMessages().size());
    };
    // The first observed() runs before any record is fed and gives the picture to compare with;
    // the callback feeds one record and takes the picture again.
    ExpectShortRecordsRefused(
        protocol::RELATION_CMD, protocol::kRelationRecords, observed(),
        [&](const std::string& record) {
            world.Feed(parser, record);
            return observed();
        },
        7);
}
