// Category 6: each flock, discussion-group and group-chat record's bytes
// against the model, the system messages, the requests sent and the events
// raised; the member-list version sequence; every record cut short.
#include "IMLib/NetParser/GroupUserParser.h"
#include "Support/ShortRecords.h"

#include "WySystem/StringConv.h"

#include "ParserWorld.h"

#include <gtest/gtest.h>

namespace {
// Little-endian this is f4 01 00 00 (500 = 0x1F4), the bytes to look for in the expected requests
// such as "6/23 f4010000".
const uint32_t kFlock = 500;
// 700 is 0x2BC, so it shows up as bc020000 in the expected requests 6/75 and 6/80.
const uint32_t kGroup = 700;
// The expected event strings spell this id as a literal 100, for example "8/8(500,100)", so a
// change of the constant has to be carried into them.
const uint32_t kOwn = CParserWorld::kOwnID;

// System message texts and receiver names are compared byte for byte as narrow strings, so the
// Chinese parts have to be put into the OEM code page before they are joined with ids and names.
std::string Oem(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

// A chat text: the 70-character font header, then the body.
std::string ChatText(const std::string& body, int nHeight = 180)
{
    // The field widths add up to 32+4+8+3+3+10+10 = 70, and with the terminator 71 bytes fit into
    // the 80. The widths are minimums: a number with more digits than its field would shift
    // everything after it and make the header longer than 70.
    char szHeader[80];
    snprintf(szHeader, sizeof(szHeader), "%32s%4d%8d%3d%3d%10d%10d", "Arial", nHeight, 0, 134, 0, 0, 0);
    return std::string(szHeader) + body;
}

// The record holds the group id, the sender id, a two-byte text length and the text with its
// closing zero. 6/8 and 6/79 share this layout, so para alone decides between a flock and a
// discussion group.
std::string ChatRecord(uint8_t para, uint32_t dwGroup, uint32_t dwSender, const std::string& text)
{
    // The length counts the closing zero. ChatText("hi") is 70+2 = 72 characters, so 73 is
    // written. A text of 65535 characters or more would not fit the 16 bits.
    return Rec(6, para, U32(dwGroup) + U32(dwSender) + U16(static_cast<uint16_t>(text.size() + 1)) + text + U8(0));
}

// A flock at version 7 with its creator 1, an administrator 2 and the own user.
void FlockOf3(CParserWorld& w)
{
    // Version 7 makes 8 the next number, which is why the records below that are meant to change
    // the member list carry 8.
    w.AddFlock(kFlock, "fl", 7);
    w.Relation().AddUserToFlock(kFlock, 1, FLOCKMASK_CREATOR, "boss", false);
    w.Relation().AddUserToFlock(kFlock, 2, FLOCKMASK_ADMIN, "two", false);
    // The own user starts as a plain member with mask 0, so cases that make him administrator or
    // creator can see the change.
    w.Relation().AddUserToFlock(kFlock, kOwn, 0, "me-card", false);
}

// The flock is looked up anew on each call, so a check after the record gets null when the record
// deleted it. Don't keep the pointer across a Feed.
CFlock* Flock(CParserWorld& w)
{
    return w.Relation().GetFlock(kFlock);
}

// Null stands for an empty list, which lets a case check that a record added no system message at
// all.
const CSystemMessageManager::SystemMessage* LastSysMsg(CParserWorld& w)
{
    const auto& list = w.SysMsgs().GetMessages();
    return list.empty() ? nullptr : &list.back();
}

// Compares the newest message alone; an earlier one goes unnoticed here. The ASSERT leaves this
// helper and not its caller, so checks that follow the call still run after a failure.
void ExpectSysMsg(CParserWorld& w, uint16_t wType, const std::string& text, uint32_t dwSource, const std::string& payload)
{
    const CSystemMessageManager::SystemMessage* pMsg = LastSysMsg(w);
    ASSERT_NE(nullptr, pMsg);
    EXPECT_EQ(wType, pMsg->type);
    EXPECT_EQ(text, pMsg->text);
    EXPECT_EQ(dwSource, pMsg->sourceId);
    // Building a string from the whole range keeps zero bytes inside the payload, so the padding
    // of the fixed fields is compared too, as is the total length.
    EXPECT_EQ(payload, std::string(pMsg->payload.begin(), pMsg->payload.end()));
}

// The whole list is compared in order, so an extra, missing or repeated request fails the case. An
// entry reads as command/para followed by the body in hex.
void ExpectSent(CParserWorld& w, std::vector<std::string> expected)
{
    EXPECT_EQ(expected, w.Sent());
}

// One entry of the 6/6 list: 4+2+4+4+1+33+1 = 49 bytes. The parser has to step by exactly this
// size, or the second entry of a list would be read out of place. byShown ends up in flag bit 1 of
// the member.
std::string MemberEntry(uint32_t dwID, uint16_t wState, uint32_t dwHead, uint32_t dwMask, const std::string& card, uint8_t byShown)
{
    return U32(dwID) + U16(wState) + U32(dwHead) + U32(dwMask) + U8(1) + Z(33, card) + U8(byShown);
}

// The 9 is taken as the server's version, 30 as the picture allowance and 500 as the member limit.
// That 500 equals kFlock by value but has nothing to do with the id.
std::string FlockData(uint32_t dwID, const std::string& name)
{
    return Rec(6, 24, U32(dwID) + Z(33, name) + Z(129) + U32(9) + U32(30) + U32(500) + U8(1));
}

// A case gives its name, a preparation, the record, the expected events in order, and a check of
// the model. With null for the preparation the record meets a world without the flock; with null
// for the check the events alone are compared. An empty event string means that the record must
// raise nothing.
std::vector<stGoldenCase> FlockCases()
{
    return {
        {"6/3 result", nullptr, Rec(6, 3, U32(1) + U8(4)), "8/0(4,0)", nullptr},
        {"6/4 flock created", nullptr,
         Rec(6, 4, U32(kFlock) + Z(33, "new") + U32(11) + U32(3) + U16(5) + U16(6) + U8(7)), "8/14(500,*) 8/1(rec,0)",
         [](CParserWorld& w) {
             const CFlock* p = Flock(w);
             // The ASSERT returns from the lambda when the flock was not created, so the lines
             // below never dereference null.
             ASSERT_NE(nullptr, p);
             EXPECT_STREQ("new", p->m_name);
             EXPECT_EQ(11u, p->m_mainDataNumber);
             // The record's one version, 3, is stored as both the held and the server's version,
             // so the new flock does not count as behind.
             EXPECT_EQ(3u, p->m_version);
             EXPECT_EQ(3u, p->m_serverVersion);
             EXPECT_EQ(5, p->m_mainData1);
             EXPECT_EQ(6, p->m_mainData2);
             EXPECT_EQ(7u, p->m_mainDataByte);
             ExpectSent(w, {"6/23 f4010000"});
         }},
        {"6/5 member states: the unlisted go offline, the own user keeps his",
         [](CParserWorld& w) {
             // The record lists member 2 alone. Members 1 and 100 are handled first and member 2
             // after them, as the order of the 8/22 events shows. The own user gets an event as
             // well, although his state stays as it was.
             FlockOf3(w);
             w.Relation().GetUser(1)->m_state = IMSTATE_ONLINE;
             w.Relation().GetUser(2)->m_state = IMSTATE_OFFLINE;
             w.Own().m_state = IMSTATE_BUSY;
         },
         Rec(6, 5, U32(kFlock) + U16(1) + U32(2) + U16(6) + U8(2)), "8/22(1,0) 8/22(100,0) 8/22(2,0) 8/17(500,5)",
         [](CParserWorld& w) {
             EXPECT_EQ(IMSTATE_OFFLINE, w.Relation().GetUser(1)->m_state);
             // State 6 in the record reads as online; the numbers on the wire are not the IMSTATE
             // values to compare with directly.
             EXPECT_EQ(IMSTATE_ONLINE, w.Relation().GetUser(2)->m_state);
             // The single byte after the state, 2 here, goes into the user's information.
             EXPECT_EQ(2, w.Relation().GetUser(2)->m_info.bySex);
             EXPECT_EQ(IMSTATE_BUSY, w.Relation().GetUser(kOwn)->m_state);
         }},
        {"6/6 member list replaces the members; a friend keeps his head image",
         [](CParserWorld& w) {
             FlockOf3(w);
             // Entry 3 brings head image 8, but 44 must survive because user 3 is a friend. Member
             // 2 is no friend and takes the 9 from his entry.
             w.AddFriend(3)->SetHeadNumber(44);
             w.Relation().GetUser(3)->m_state = IMSTATE_ONLINE;
             // Member 2 is online already and his entry says online again, so no 8/22 is expected
             // for him, while 3 going offline and the new 4 each raise one.
             w.Relation().GetUser(2)->m_state = IMSTATE_ONLINE;
             // The list itself carries no version. The parser takes the server's version, set to
             // 12 here, as the held one once the list is in.
             Flock(w)->m_serverVersion = 12;
             // Bit 0 marks a member as shielded on this side and is not part of the record, so
             // replacing the list has to carry it over from the old entry.
             Flock(w)->GetMember(2)->dwFlagBits |= 1;
         },
         Rec(6, 6, U32(kFlock) + U16(3) + MemberEntry(2, 6, 9, 0, "deux", 1) + MemberEntry(3, 0, 8, 2, "trois", 0) +
                       MemberEntry(4, 4, 0, 1, "quatre", 0)),
         "8/22(3,0) 8/22(4,0) 8/18(500,6)",
         [](CParserWorld& w) {
             CFlock* p = Flock(w);
             EXPECT_EQ(3u, p->GetMembers().size());
             EXPECT_FALSE(p->HasUser(1));
             // The own user is missing from the list and is dropped like any other member, yet the
             // flock itself stays. This differs from 6/20 and 6/22, where naming him deletes it.
             EXPECT_FALSE(p->HasUser(kOwn));
             EXPECT_STREQ("deux", p->GetUserName(2));
             EXPECT_TRUE(p->TestUserFlagBit1(2));
             EXPECT_TRUE(p->TestUserFlagBit0(2));
             // Member 2 was an administrator. The mask comes from the entry, where it is 0, and is
             // not kept like the shield bit.
             EXPECT_EQ(0u, p->GetUserMask(2));
             EXPECT_EQ(9u, w.Relation().GetUser(2)->m_headNumber);
             EXPECT_EQ(44u, w.Relation().GetUser(3)->m_headNumber);
             EXPECT_EQ(IMSTATE_OFFLINE, w.Relation().GetUser(3)->m_state);
             // His entry says 0, and a head image of 0 is stored as 1.
             EXPECT_EQ(1u, w.Relation().GetUser(4)->m_headNumber);
             EXPECT_TRUE(p->IsCreator(4));
             EXPECT_EQ(12u, p->m_version);
         }},
        {"6/6 a count past the record changes nothing", FlockOf3,
         Rec(6, 6, U32(kFlock) + U16(2) + MemberEntry(2, 6, 9, 0, "deux", 1)), "",
         [](CParserWorld& w) { EXPECT_EQ(3u, Flock(w)->GetMembers().size()); }},
        {"6/10 forwarded", nullptr, Rec(6, 10, H("00")), "8/2(rec,0)", nullptr},
        {"6/12 application", nullptr,
         Rec(6, 12, U32(kFlock) + U32(66) + Z(33, "asker") + Z(33, "why") + Z(33, "fl") + U32(9)), "4/0(0,0)",
         [](CParserWorld& w) {
             // The text shows name and id of both sides, while the payload repeats the raw fields,
             // with a four-byte length of 33 before each string. The payload order is reason,
             // asker, flock name, unlike the record, where the asker comes first.
             ExpectSysMsg(w, 13, "asker(66)" + Oem(L"申请加入群") + "fl(500)" + Oem(L"。"), 66,
                          U32(kFlock) + U32(9) + U32(33) + Z(33, "why") + U32(33) + Z(33, "asker") + U32(33) + Z(33, "fl"));
         }},
        {"6/15 invitation", nullptr,
         Rec(6, 15, U32(kFlock) + U32(67) + Z(33, "\x03inv") + U8(3) + Z(33, "come") + U8(1) + U8(2) + U32(8) + Z(33, "\x02fl")),
         "4/0(0,0)",
         [](CParserWorld& w) {
             // The byte after the text picks the kind: 1 gives type 14, and 2 in the next case
             // gives type 12. The answer's payload leaves out the number 8 and keeps the 5 that
             // follows the kind byte.
             ExpectSysMsg(w, 14, "come", 67, U32(kFlock) + U32(8) + U8(3) + U8(1) + Z(33, "\x03inv") + Z(33, "\x02fl"));
         }},
        {"6/15 answer", nullptr,
         Rec(6, 15, U32(kFlock) + U32(67) + Z(33, "\x03inv") + U8(3) + Z(33) + U8(2) + U8(5) + U32(8) + Z(33, "\x02fl")),
         "4/0(0,0)", [](CParserWorld& w) { ExpectSysMsg(w, 12, "", 67, U32(kFlock) + U8(5) + Z(33, "\x03inv") + Z(33, "\x02fl")); }},
        {"6/15 from a member already in the flock", FlockOf3,
         Rec(6, 15, U32(kFlock) + U32(2) + Z(33) + U8(3) + Z(33) + U8(1) + U8(2) + U32(8) + Z(33)), "",
         [](CParserWorld& w) { EXPECT_EQ(nullptr, LastSysMsg(w)); }},
        {"6/17 invitation answered", FlockOf3, Rec(6, 17, U32(kFlock) + U32(68)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 15, "", 68, U32(kFlock) + U8(33) + Z(33, "68") + U8(2) + "fl"); }},
        {"6/17 for a flock not held", nullptr, Rec(6, 17, U32(kFlock) + U32(68)), "", nullptr},
        {"6/18 members added with the next version", FlockOf3,
         Rec(6, 18, U32(kFlock) + U32(8) + U32(1) + Z(5) + U32(9) + U32(0) + U16(4) + Z(2) + U8(1) + Z(33, "nine")),
         "8/22(9,0) 8/10(rec,0)",
         [](CParserWorld& w) {
             EXPECT_STREQ("nine", Flock(w)->GetUserName(9));
             // As in the full list, a head image of 0 in the entry is stored as 1.
             EXPECT_EQ(1u, w.Relation().GetUser(9)->m_headNumber);
             // 8 is 7+1, so the change applies and both versions move on together. Were they to
             // differ, the flock would look out of date.
             EXPECT_EQ(8u, Flock(w)->m_version);
             EXPECT_EQ(8u, Flock(w)->m_serverVersion);
         }},
        {"6/19 application refused", nullptr, Rec(6, 19, U32(69)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 18, "", 69, ""); }},
        {"6/20 a member left", FlockOf3,
         Rec(6, 20, U32(kFlock) + U32(2) + U32(1) + Z(33, "a") + Z(33, "b") + U32(8) + U8(0)), "8/3(rec,0)",
         [](CParserWorld& w) {
             EXPECT_FALSE(Flock(w)->HasUser(2));
             // When somebody else leaves, the model and the event 8/3 are enough; a system message
             // is raised when the own user is the one named.
             EXPECT_EQ(nullptr, LastSysMsg(w));
         }},
        {"6/20 naming the own user deletes the flock", FlockOf3,
         Rec(6, 20, U32(kFlock) + U32(kOwn) + U32(1) + Z(33, "a") + Z(33, "b") + U32(99) + U8(0)), "4/0(0,0) 8/3(rec,0)",
         [](CParserWorld& w) {
             // The record's version is 99, far from the next number 8, and the flock still goes: a
             // deletion does not wait for the sequence. 6/22 naming the own user does the same
             // with version 3.
             EXPECT_EQ(nullptr, Flock(w));
             // The source is 1, the third number of the record, and not the own user who was
             // removed.
             ExpectSysMsg(w, 16, "", 1, U32(kFlock) + U8(1) + Z(33, "a") + Z(33, "b"));
         }},
        {"6/22 a member removed", FlockOf3, Rec(6, 22, U32(kFlock) + U32(8) + U32(2)), "8/8(500,2)",
         [](CParserWorld& w) { EXPECT_FALSE(Flock(w)->HasUser(2)); }},
        {"6/22 naming the own user deletes the flock", FlockOf3, Rec(6, 22, U32(kFlock) + U32(3) + U32(kOwn)),
         "8/8(500,100)", [](CParserWorld& w) { EXPECT_EQ(nullptr, Flock(w)); }},
        {"6/24 flock data without a stored flock asks for the members", nullptr, FlockData(kFlock, "data"),
         "8/14(500,rec+10) 2/19(0,0)",
         [](CParserWorld& w) {
             // A flock not yet held is created from its data. In the event, rec+10 points at the
             // name: 6 bytes of record head and 4 of flock id come before it.
             ASSERT_NE(nullptr, Flock(w));
             EXPECT_STREQ("data", Flock(w)->m_name);
             // The 9 goes into the server's version. The members behind it are still to come,
             // which is why 6/7 is sent.
             EXPECT_EQ(9u, Flock(w)->m_serverVersion);
             EXPECT_EQ(30u, Flock(w)->m_pictureAllowance);
             EXPECT_EQ(500u, Flock(w)->m_memberLimit);
             // The body is eight bytes: the flock id 500, then a number that is 0 in this case.
             ExpectSent(w, {"6/7 f401000000000000"});
         }},
        {"6/26 forwarded", nullptr, Rec(6, 26, H("00")), "8/5(rec,0)", nullptr},
        {"6/28 forwarded", nullptr, Rec(6, 28, std::string(sizeof(stFlockInfoGroupUserCmd) - 6, '\0')), "8/4(rec,0)", nullptr},
        {"6/28 the flock renamed before its event", FlockOf3,
         Rec(6, 28, U32(kFlock) + Z(33, "renamed") + U32(0) + U32(1) + U32(0) + U16(0) + U16(0) + Z(129) + Z(129) + U32(0) + U32(150)),
         "8/4(rec,0)",
         [](CParserWorld& w) {
             EXPECT_STREQ("renamed", Flock(w)->m_name);
             // 150 is the last field of a record with two 129-byte texts before it, so this check
             // also catches a layout that is off by a byte.
             EXPECT_EQ(150u, Flock(w)->m_memberLimit);
         }},
        {"6/29 the own user made administrator", FlockOf3, Rec(6, 29, U32(kFlock) + U32(kOwn) + U32(2) + U32(8)),
         "4/0(0,0) 8/13(rec,0) 8/9(500,100)",
         [](CParserWorld& w) {
             // The record's mask is 2, the administrator's value; in 6/6 above a mask of 1 made
             // member 4 the creator.
             EXPECT_TRUE(Flock(w)->IsAdmin(kOwn));
             EXPECT_EQ(8u, Flock(w)->m_version);
             ExpectSysMsg(w, 5, "", 0, U32(kFlock) + U8(1));
         }},
        {"6/30 notice", nullptr, Rec(6, 30, U32(kFlock) + U8(1)), "8/19(500,0)", nullptr},
        {"6/30 other notice", nullptr, Rec(6, 30, U32(kFlock) + U8(2)), "", nullptr},
        {"6/32 dissolved by its creator", FlockOf3, Rec(6, 32, U32(kFlock)), "8/15(500,0) 4/0(0,0)",
         [](CParserWorld& w) {
             EXPECT_EQ(nullptr, Flock(w));
             // The text names the flock and its creator, yet the flock is already gone when this
             // check runs. The parser therefore has to collect the names before it deletes the
             // flock.
             ExpectSysMsg(w, 6, Oem(L"群") + "fl(500)" + Oem(L"已被群主") + "boss(1)" + Oem(L"解散。"), 1,
                          U32(kFlock) + Z(33, "boss") + Z(33, "fl"));
         }},
        {"6/32 dissolved by me", [](CParserWorld& w) {
             FlockOf3(w);
             // The mask is taken from member 1 first, so that the flock has one creator and the
             // lookup cannot find the old one. With the own user as creator, 8/16 takes the place
             // of the system message.
             Flock(w)->SetUserMask(1, 0);
             Flock(w)->SetUserMask(kOwn, FLOCKMASK_CREATOR);
         },
         Rec(6, 32, U32(kFlock)), "8/15(500,0) 8/16(500,0)", [](CParserWorld& w) { EXPECT_EQ(nullptr, LastSysMsg(w)); }},
        {"6/34 notice", nullptr, Rec(6, 34, U32(kFlock) + U32(71)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 10, "", 71, U32(kFlock)); }},
        {"6/35 kind 1", nullptr, Rec(6, 35, U32(kFlock) + U8(1) + U32(72)), "4/0(0,0) 8/6(500,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 1, "", 72, U32(kFlock)); }},
        {"6/35 kind 3 raises no 8/6", nullptr, Rec(6, 35, U32(kFlock) + U8(3) + U32(72)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 3, "", 72, U32(kFlock)); }},
        {"6/35 kind 9 gives type 0", nullptr, Rec(6, 35, U32(kFlock) + U8(9) + U32(72)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 0, "", 72, U32(kFlock)); }},
        {"6/36 the own user becomes creator", FlockOf3, Rec(6, 36, U32(kFlock) + U32(kOwn) + U32(8)),
         "4/0(0,0) 8/11(500,100) 8/9(500,1) 8/9(500,100)",
         [](CParserWorld& w) {
             EXPECT_TRUE(Flock(w)->IsCreator(kOwn));
             // The creator's mask moves: the old creator drops to 0, a plain member. Both ids get
             // an 8/9 event, first 1 and then 100.
             EXPECT_EQ(0u, Flock(w)->GetUserMask(1));
             ExpectSysMsg(w, 7, Oem(L"您已成为群(500)的群主。"), 0, "");
         }},
        {"6/37 card name", FlockOf3, Rec(6, 37, U32(kFlock) + U32(2) + Z(33, "zwei") + U32(8) + U8(1)), "8/9(500,2)",
         [](CParserWorld& w) {
             EXPECT_STREQ("zwei", Flock(w)->GetUserName(2));
             // The byte after the version sets bit 1, the same flag that byShown fills in the full
             // list.
             EXPECT_TRUE(Flock(w)->TestUserFlagBit1(2));
         }},
        {"6/38 member state 0 reads as offline", [](CParserWorld& w) {
             FlockOf3(w);
             // The member has to be online beforehand, or ending up offline would prove nothing.
             w.Relation().GetUser(2)->m_state = IMSTATE_ONLINE;
         }, Rec(6, 38, U32(kFlock) + U32(2) + U16(0)), "8/22(2,0) 8/9(500,2)",
         [](CParserWorld& w) { EXPECT_EQ(IMSTATE_OFFLINE, w.Relation().GetUser(2)->m_state); }},
        {"6/45 receive mode", nullptr, Rec(6, 45, U32(kFlock) + U8(3)), "8/7(500,3)", nullptr},
        {"6/49 member id change", [](CParserWorld& w) {
             FlockOf3(w);
             // Card and mask belong to the flock, nickname and state to the user. Both halves have
             // to move from id 2 to 22, so the user's half is given values that a newly made user
             // would not be expected to have.
             strcpy(w.Relation().GetUser(2)->m_nickName, "nick2");
             w.Relation().GetUser(2)->m_state = IMSTATE_AWAY;
         },
         Rec(6, 49, U32(kFlock) + U32(2) + U32(22) + U32(8)), "8/23(500,0)",
         [](CParserWorld& w) {
             EXPECT_FALSE(Flock(w)->HasUser(2));
             EXPECT_TRUE(Flock(w)->IsAdmin(22));
             EXPECT_STREQ("two", Flock(w)->GetUserName(22));
             EXPECT_STREQ("nick2", w.Relation().GetUser(22)->m_nickName);
             EXPECT_EQ(IMSTATE_AWAY, w.Relation().GetUser(22)->m_state);
         }},
        {"6/51 the own card", FlockOf3,
         Rec(6, 51, U32(kFlock) + U32(kOwn) + Z(33, "c") + Z(33, "p") + Z(81, "m") + Z(65, "n") + U8(0)), "8/26(500,0)",
         [](CParserWorld& w) {
             const stFlockUser* m = Flock(w)->GetMember(kOwn);
             EXPECT_STREQ("c", m->szCardName);
             EXPECT_STREQ("p", m->GetCardPhone());
             EXPECT_STREQ("m", m->GetCardMail());
             EXPECT_STREQ("n", m->GetCardNote());
             // The last byte of this record is 0. The next case, another member with last byte 1,
             // leaves the bit clear.
             EXPECT_TRUE(Flock(w)->TestUserFlagBit2(kOwn));
             EXPECT_EQ(1u, Flock(w)->m_pictureAllowance);
         }},
        {"6/51 another member's card", FlockOf3,
         Rec(6, 51, U32(kFlock) + U32(2) + Z(33, "c") + Z(33) + Z(81) + Z(65) + U8(1)), "8/27(500,2)",
         [](CParserWorld& w) { EXPECT_FALSE(Flock(w)->TestUserFlagBit2(2)); }},
        {"6/53 notice", FlockOf3, Rec(6, 53, U32(kFlock) + U32(5) + U32(73) + Z(33, "who")), "4/0(0,0)",
         [](CParserWorld& w) {
             // The payload puts the 5 before the flock id, the reverse of the record. The flock
             // name goes in at its bare length, 2 for "fl", while the person's name fills all 33
             // bytes.
             ExpectSysMsg(w, 19, "", 73, U32(5) + U32(kFlock) + U8(33) + Z(33, "who") + U8(2) + "fl");
         }},
        {"6/54 forwarded", nullptr, Rec(6, 54, std::string(sizeof(stRequestFlockUserInfoGroupUserCmd) - 6, '\0')), "8/28(rec,0)",
         nullptr},
        {"6/56 notice", nullptr, Rec(6, 56, U32(kFlock) + U32(74) + Z(33) + U8(6)), "4/0(0,0)",
         [](CParserWorld& w) { ExpectSysMsg(w, 20, "", 74, U32(kFlock) + U8(6)); }},
        {"6/91 forwarded", nullptr, Rec(6, 91, std::string(sizeof(stFlockPictureCountGroupUserCmd) - 6, '\0')), "8/21(rec,0)",
         nullptr},
        {"6/93 forwarded", nullptr, Rec(6, 93, H("00")), "8/24(rec,0)", nullptr},
        {"6/96 flock flag", FlockOf3, Rec(6, 96, U32(kFlock) + U32(0) + U8(0)), "8/29(rec,0)",
         [](CParserWorld& w) { EXPECT_EQ(0u, Flock(w)->m_flag); }},
        {"6/97 application agreed", nullptr, Rec(6, 97, U32(kFlock) + U32(3) + Z(33, "fl") + U32(75) + Z(33, "new")),
         "4/0(0,0)",
         [](CParserWorld& w) {
             // Lengths take one byte in this payload, against four in that of 6/12, so the two
             // cannot share a reader.
             ExpectSysMsg(w, 21, "new(75)" + Oem(L"已经同意加入群") + "fl<500>" + Oem(L"。"), 75,
                          U32(kFlock) + U8(33) + Z(33, "new") + U8(33) + Z(33, "fl"));
         }},
    };
}

// A discussion group with members 1 and 2 at version 4.
void GroupOf2(CParserWorld& w)
{
    // The own user is left out on purpose; a case that needs him adds him. The group has to be
    // added before the next line looks it up to set the version.
    w.Relation().AddDiscussGroup(kGroup, "talk");
    w.Relation().GetDiscussGroup(kGroup)->m_version = 4;
    w.Relation().AddUserToDiscussGroup(1, kGroup);
    w.Relation().AddUserToDiscussGroup(2, kGroup);
}

CDiscussGroup* Group(CParserWorld& w)
{
    return w.Relation().GetDiscussGroup(kGroup);
}

// Laid out like the flock cases. The count 0x40000001 in a 6/74 record is chosen with care: times
// 4 bytes it gives 4 in 32 bits, the size of the one id that follows, so a length check
// multiplying in 32 bits would accept it.
std::vector<stGoldenCase> DiscussCases()
{
    return {
        {"6/71 new discussion group", nullptr, Rec(6, 71, U32(kGroup)), "7/1(700,0) 7/0(700,0)",
         [](CParserWorld& w) { EXPECT_NE(nullptr, Group(w)); }},
        {"6/72 fewer members than held removes the rest, the own user included", [](CParserWorld& w) {
             // Held are 1, 2 and 100, listed are 2 and 3: 2 stays, 3 is added, 1 and 100 go, which
             // leaves two members.
             GroupOf2(w);
             w.Relation().AddUserToDiscussGroup(kOwn, kGroup);
         },
         Rec(6, 72, U32(kGroup) + U8(2) + U32(9) + Z(33, "renamed") + U32(2) + U32(3)), "7/2(700,*) 7/0(700,*)",
         [](CParserWorld& w) {
             EXPECT_EQ(2u, Group(w)->GetMembers().size());
             EXPECT_TRUE(w.Relation().IsUserInDiscussGroup(2, kGroup));
             EXPECT_TRUE(w.Relation().IsUserInDiscussGroup(3, kGroup));
             EXPECT_FALSE(w.Relation().IsUserInDiscussGroup(kOwn, kGroup));
             EXPECT_STREQ("renamed", Group(w)->m_name);
             EXPECT_EQ(9u, Group(w)->m_version);
         }},
        {"6/72 a new group", nullptr, Rec(6, 72, U32(kGroup) + U8(1) + U32(2) + Z(33, "g") + U32(kOwn)),
         "7/0(700,0) 7/2(700,*) 7/0(700,*)",
         [](CParserWorld& w) { EXPECT_EQ(IMSTATE_ONLINE, w.Relation().GetUser(kOwn)->m_state); }},
        {"6/72 a count past the record", GroupOf2, Rec(6, 72, U32(kGroup) + U8(3) + U32(9) + Z(33, "x") + U32(2)), "",
         [](CParserWorld& w) { EXPECT_EQ(4u, Group(w)->m_version); }},
        {"6/74 the own id and a member add nothing; the event lists the new one", GroupOf2,
         Rec(6, 74, U32(kGroup) + U32(5) + U32(3) + U32(kOwn) + U32(2) + U32(3)), "7/5(700,*)",
         [](CParserWorld& w) {
             // From the list 100, 2, 3 the own user is skipped and 2 is held already, so 3 alone
             // joins members 1 and 2. The version still moves from 4 to 5.
             EXPECT_EQ(3u, Group(w)->GetMembers().size());
             EXPECT_EQ(5u, Group(w)->m_version);
         }},
        {"6/74 a count past the record", GroupOf2, Rec(6, 74, U32(kGroup) + U32(5) + U32(0x40000001) + U32(3)), "",
         [](CParserWorld& w) { EXPECT_EQ(2u, Group(w)->GetMembers().size()); }},
        {"6/76 a member left", GroupOf2, Rec(6, 76, U32(kGroup) + U32(5) + U32(2)), "7/4(2,700)",
         [](CParserWorld& w) {
             EXPECT_EQ(1u, Group(w)->GetMembers().size());
             // Member 1 remains, so the group must not be left yet; the next case shows the 6/75
             // that follows when nobody does.
             EXPECT_TRUE(w.Sent().empty());
         }},
        {"6/76 the last member left: the group is left", [](CParserWorld& w) {
             GroupOf2(w);
             // With member 1 gone, the record takes out member 2 as the last one. An empty group
             // makes the parser send 6/75 for it and raise 7/8.
             w.Relation().DelUserFromDiscussGroup(1, kGroup);
         },
         Rec(6, 76, U32(kGroup) + U32(5) + U32(2)), "7/4(2,700) 7/8(700,0)",
         [](CParserWorld& w) { ExpectSent(w, {"6/75 bc020000"}); }},
        {"6/78 the stored version equals: nothing sent", GroupOf2, Rec(6, 78, U32(kGroup) + Z(33, "talk2") + U32(4)),
         "7/0(700,*) 2/19(0,0)",
         [](CParserWorld& w) {
             // The record's version 4 is the stored one, so the members need no fetching, but the
             // new name is taken over all the same.
             EXPECT_TRUE(w.Sent().empty());
             EXPECT_STREQ("talk2", Group(w)->m_name);
         }},
        {"6/78 another version asks once for the members", GroupOf2, Rec(6, 78, U32(kGroup) + Z(33, "talk") + U32(5)),
         "7/0(700,*) 2/19(0,0)", [](CParserWorld& w) { ExpectSent(w, {"6/80 bc020000"}); }},
        {"6/78 a group not held", nullptr, Rec(6, 78, U32(kGroup) + Z(33, "talk") + U32(5)), "7/0(700,*) 2/19(0,0)",
         [](CParserWorld& w) {
             ASSERT_NE(nullptr, Group(w));
             // The version from the record is stored at once, before the answer to the 6/80
             // request has brought any members.
             EXPECT_EQ(5u, Group(w)->m_version);
             ExpectSent(w, {"6/80 bc020000"});
         }},
        {"6/82 forwarded", nullptr, Rec(6, 82, U32(1) + U32(2)), "7/6(1,2)", nullptr},
        {"6/83 public information", GroupOf2, Rec(6, 83, U32(kGroup) + Z(33, "pub") + U32(6)), "7/7(700,0)",
         [](CParserWorld& w) {
             EXPECT_STREQ("pub", Group(w)->m_name);
             // From 4 straight to 6: this record is applied without the step-by-one rule that the
             // flock's member changes follow.
             EXPECT_EQ(6u, Group(w)->m_version);
         }},
        {"6/84 invited", nullptr, Rec(6, 84, U32(kGroup) + U32(76)), "4/0(0,0)",
         [](CParserWorld& w) {
             // The payload is the entire record, its head included, and not a selection of fields
             // as elsewhere. The source is 0 although the text names user 76.
             ExpectSysMsg(w, 17, Oem(L"用户[76]将您加入了讨论组。"), 0, Rec(6, 84, U32(kGroup) + U32(76)));
         }},
        {"6/85 member id change", GroupOf2, Rec(6, 85, U32(kGroup) + U32(2) + U32(20) + U32(6)), "7/2(700,0)",
         [](CParserWorld& w) {
             // The old id goes and the new one comes in. The next case gives 2 as both ids: adding
             // 2 and then deleting 2 would lose the member, so equal ids have to change nothing.
             EXPECT_FALSE(w.Relation().IsUserInDiscussGroup(2, kGroup));
             EXPECT_TRUE(w.Relation().IsUserInDiscussGroup(20, kGroup));
             EXPECT_EQ(6u, Group(w)->m_version);
         }},
        {"6/85 naming the same id twice keeps the member", GroupOf2, Rec(6, 85, U32(kGroup) + U32(2) + U32(2) + U32(6)),
         "", [](CParserWorld& w) { EXPECT_TRUE(w.Relation().IsUserInDiscussGroup(2, kGroup)); }},
        {"6/90 forwarded", nullptr, Rec(6, 90, U32(0) + U16(3) + U16(4)), "7/9(3,4)", nullptr},
    };
}

// Accepted messages are checked in the buffer of their own group, refused ones by an empty event
// string. The refusals vary one thing at a time: sender, block setting, font height 90, a length
// of 200 over 72 bytes of text, a picture path that climbs out of its folder.
std::vector<stGoldenCase> ChatCases()
{
    return {
        {"6/8 from a member", FlockOf3, ChatRecord(8, kFlock, 2, ChatText("hi")), "8/20(500,0)",
         [](CParserWorld& w) {
             // back() on an empty buffer is undefined, so the count is asserted first.
             ASSERT_EQ(1u, Flock(w)->m_msgIndex.GetBufferedCount());
             const auto& m = Flock(w)->m_msgIndex.GetMessages().back();
             EXPECT_EQ("two", m.senderName);
             EXPECT_EQ(Oem(L"群：") + "fl", m.receiverName);
             EXPECT_EQ(kFlock, m.receiverId);
             // The stored text still has its 70-character font header; it is not stripped on the
             // way in.
             EXPECT_EQ(ChatText("hi"), m.text);
             EXPECT_EQ(0, m.bGlimmer);
         }},
        {"6/8 from a friend named by his shown name", [](CParserWorld& w) {
             FlockOf3(w);
             // The name comes from three places in turn: a friend's shown name, then the card name
             // in the flock, then the id as text. Here "buddy" has to win over the card "two".
             w.AddFriend(2, "buddy");
         },
         ChatRecord(8, kFlock, 2, ChatText("hi")), "8/20(500,0)",
         [](CParserWorld& w) { EXPECT_EQ("buddy", Flock(w)->m_msgIndex.GetMessages().back().senderName); }},
        {"6/8 from a member without a card name: his id", [](CParserWorld& w) {
             FlockOf3(w);
             Flock(w)->SetUserName(2, "");
         },
         ChatRecord(8, kFlock, 2, ChatText("hi")), "8/20(500,0)",
         [](CParserWorld& w) { EXPECT_EQ("2", Flock(w)->m_msgIndex.GetMessages().back().senderName); }},
        {"6/8 from a shielded member", [](CParserWorld& w) {
             FlockOf3(w);
             // The same bit 0 that 6/6 carries over. The message of a shielded member is neither
             // buffered nor announced.
             Flock(w)->GetMember(2)->dwFlagBits |= 1;
         },
         ChatRecord(8, kFlock, 2, ChatText("hi")), "",
         [](CParserWorld& w) { EXPECT_EQ(0u, Flock(w)->m_msgIndex.GetBufferedCount()); }},
        {"6/8 in a flock that blocks everything", [](CParserWorld& w) {
             FlockOf3(w);
             // Level 4 silences the whole flock, although the sender is an ordinary, unshielded
             // member.
             Flock(w)->SetFlockLevel(4);
         },
         ChatRecord(8, kFlock, 2, ChatText("hi")), "", nullptr},
        {"6/8 from someone who is no member is dropped", FlockOf3, ChatRecord(8, kFlock, 9, ChatText("hi")), "",
         [](CParserWorld& w) { EXPECT_EQ(0u, Flock(w)->m_msgIndex.GetBufferedCount()); }},
        {"6/8 with a font height out of range", FlockOf3, ChatRecord(8, kFlock, 2, ChatText("hi", 90)), "", nullptr},
        {"6/8 with a text length past the record", FlockOf3,
         Rec(6, 8, U32(kFlock) + U32(2) + U16(200) + ChatText("hi")), "", nullptr},
        {"6/8 naming a picture outside its folder", FlockOf3,
         ChatRecord(8, kFlock, 2, ChatText(Oem(L"【i..\\..\\evil.exe?1】"))), "", nullptr},
        {"6/95 animated emoticon", FlockOf3, Rec(6, 95, U32(kFlock) + U32(2) + U16(5) + "smile" + U8(0)), "8/25(rec,0)",
         [](CParserWorld& w) {
             const auto& m = Flock(w)->m_msgIndex.GetMessages().back();
             // This flag tells an animated emoticon from a 6/8 chat text, where it is 0. The
             // length 5 in the record leaves out the closing zero, unlike the one ChatRecord
             // writes.
             EXPECT_EQ(1, m.bGlimmer);
             EXPECT_EQ("smile", m.text);
         }},
        {"6/95 naming a movie outside the player's folder", FlockOf3,
         Rec(6, 95, U32(kFlock) + U32(2) + U16(0) + "http://h/a\\..\\x.swf" + U8(0)), "",
         [](CParserWorld& w) { EXPECT_EQ(0u, Flock(w)->m_msgIndex.GetBufferedCount()); }},
        {"6/95 from someone who is no member", FlockOf3, Rec(6, 95, U32(kFlock) + U32(9) + U16(5) + "smile" + U8(0)), "",
         nullptr},
        {"6/79 from a member with an empty nickname: his id", GroupOf2, ChatRecord(79, kGroup, 2, ChatText("yo")),
         "7/3(700,0)",
         [](CParserWorld& w) {
             const auto& m = Group(w)->m_msgIndex.GetMessages().back();
             EXPECT_EQ("2", m.senderName);
             EXPECT_EQ(Oem(L"讨论组：") + "talk", m.receiverName);
         }},
        {"6/79 from a known user who is no member is dropped", [](CParserWorld& w) {
             GroupOf2(w);
             // Being known as a friend is not enough: user 9 has a name to show, but membership of
             // the group decides.
             w.AddFriend(9, "nine");
         },
         ChatRecord(79, kGroup, 9, ChatText("yo")), "",
         [](CParserWorld& w) { EXPECT_EQ(0u, Group(w)->m_msgIndex.GetBufferedCount()); }},
        {"6/79 in a group that blocks everything", [](CParserWorld& w) {
             GroupOf2(w);
             Group(w)->m_msgSetting = 4;
         },
         ChatRecord(79, kGroup, 2, ChatText("yo")), "", nullptr},
    };
}
} // namespace

TEST(GroupUserParser, EachFlockRecordChangesTheModelAndRaisesItsEvents)
{
    RunGoldenTable<CGroupUserParser>(FlockCases());
}

TEST(GroupUserParser, EachDiscussionGroupRecordChangesTheModelAndRaisesItsEvents)
{
    RunGoldenTable<CGroupUserParser>(DiscussCases());
}

TEST(GroupUserParser, GroupChatMessagesAreNumberedIntoTheirGroup)
{
    RunGoldenTable<CGroupUserParser>(ChatCases());
}

// Takes the same three tables, so a case added to one of them is also tried in its shortened forms
// without further work here.
TEST(GroupUserParser, RecordsCutShortAreReadNoFurtherThanTheirEnd)
{
    RunTruncations<CGroupUserParser>(FlockCases());
    RunTruncations<CGroupUserParser>(DiscussCases());
    RunTruncations<CGroupUserParser>(ChatCases());
}

// Every incremental change of a flock's member list, at the stored version
// 0 (nothing held yet), 7 with the next version 8, and 7 with a skipped 9.
TEST(GroupUserParser, MemberListChangesApplyOnlyInSequence)
{
    // record builds the bytes for a given version, since the field sits at a different place in
    // each kind; applied tells whether the change has reached the flock.
    struct stChange {
        const char* pszName;
        std::function<std::string(uint32_t)> record;
        std::function<bool(CParserWorld&)> applied;
    };
    // Each change is chosen to be false in FlockOf3 beforehand: 9 and 22 are no members, 2 is one,
    // is an administrator and not the creator, and has the card "two". Without that, a refused
    // record could not be told from an applied one.
    const stChange kChanges[] = {
        {"6/18", [](uint32_t v) { return Rec(6, 18, U32(kFlock) + U32(v) + U32(1) + Z(5) + U32(9) + U32(1) + U16(6) + Z(2) + U8(1) + Z(33)); },
         [](CParserWorld& w) { return Flock(w)->HasUser(9); }},
        {"6/20", [](uint32_t v) { return Rec(6, 20, U32(kFlock) + U32(2) + U32(1) + Z(33) + Z(33) + U32(v) + U8(0)); },
         [](CParserWorld& w) { return !Flock(w)->HasUser(2); }},
        {"6/22", [](uint32_t v) { return Rec(6, 22, U32(kFlock) + U32(v) + U32(2)); },
         [](CParserWorld& w) { return !Flock(w)->HasUser(2); }},
        {"6/29", [](uint32_t v) { return Rec(6, 29, U32(kFlock) + U32(2) + U32(0) + U32(v)); },
         [](CParserWorld& w) { return Flock(w)->GetUserMask(2) == 0; }},
        {"6/36", [](uint32_t v) { return Rec(6, 36, U32(kFlock) + U32(2) + U32(v)); },
         [](CParserWorld& w) { return Flock(w)->IsCreator(2); }},
        {"6/37", [](uint32_t v) { return Rec(6, 37, U32(kFlock) + U32(2) + Z(33, "new") + U32(v) + U8(0)); },
         [](CParserWorld& w) { return std::string("new") == Flock(w)->GetUserName(2); }},
        {"6/49", [](uint32_t v) { return Rec(6, 49, U32(kFlock) + U32(2) + U32(22) + U32(v)); },
         [](CParserWorld& w) { return Flock(w)->HasUser(22); }},
    };
    struct stSequence {
        uint32_t dwStored, dwRecord;
        bool bApplied;
    };
    // 0 to 1 is refused although it is the next number, since at 0 there is no list to change. 7
    // to 8 applies, 9 leaves a gap and a second 7 is a repeat. With seven changes this makes 28
    // runs.
    const stSequence kSequences[] = {{0, 1, false}, {7, 8, true}, {7, 9, false}, {7, 7, false}};
    for (const stChange& change : kChanges) {
        for (const stSequence& seq : kSequences) {
            SCOPED_TRACE(std::string(change.pszName) + " stored " + std::to_string(seq.dwStored) + " record " +
                         std::to_string(seq.dwRecord));
            // A new world and parser for each run, so that an applied change cannot leak into the
            // next sequence.
            CParserWorld world;
            CGroupUserParser parser;
            FlockOf3(world);
            // Both versions are set, overriding the 7 from FlockOf3, so the flock starts out level
            // with its server.
            Flock(world)->m_version = Flock(world)->m_serverVersion = seq.dwStored;
            world.Feed(parser, change.record(seq.dwRecord));
            EXPECT_EQ(seq.bApplied, change.applied(world));
            // A refused record must not move the version either; otherwise the missed change would
            // count as held and the following one would be accepted.
            EXPECT_EQ(seq.bApplied ? seq.dwRecord : seq.dwStored, Flock(world)->m_version);
            EXPECT_EQ(seq.bApplied ? seq.dwRecord : seq.dwStored, Flock(world)->m_serverVersion);
        }
    }
}

TEST(GroupUserParser, FlockMessageNumbersWrapIndependentlyOfOtherConversations)
{
    CParserWorld world;
    CGroupUserParser parser;
    FlockOf3(world);
    GroupOf2(world);
    // Makes 9999 the next number, the last one before the wrap, so that two messages are enough to
    // cross it.
    Flock(world)->m_msgIndex.SetFromDB(1, 9999);
    world.Feed(parser, ChatRecord(8, kFlock, 2, ChatText("a")));
    world.Feed(parser, ChatRecord(8, kFlock, 2, ChatText("b")));
    world.Feed(parser, ChatRecord(79, kGroup, 2, ChatText("c")));
    // The second argument is the message's number: the flock goes 9999, 0, and the discussion
    // group begins at its own 0, untouched by the flock's count.
    EXPECT_EQ("8/20(500,9999) 8/20(500,0) 7/3(700,0)", world.Events());
}

TEST(GroupUserParser, GroupChatBeforeTheSessionWaitsWhileMemberStatesActAtOnce)
{
    // With false the world starts before the session is up; the cases elsewhere use the default.
    CParserWorld world(false);
    CGroupUserParser parser;
    FlockOf3(world);
    world.Relation().GetUser(1)->m_state = IMSTATE_ONLINE;
    world.Feed(parser, ChatRecord(8, kFlock, 2, ChatText("early")));
    world.Feed(parser, FlockData(kFlock, "later"));
    // Neither record has had any effect so far: nothing is buffered and the name is still "fl",
    // not "later".
    EXPECT_EQ(0u, Flock(world)->m_msgIndex.GetBufferedCount());
    EXPECT_STREQ("fl", Flock(world)->m_name);
    // A state list with count 0 names nobody, so member 1, online until now, goes offline at once
    // despite the missing session.
    world.Feed(parser, Rec(6, 5, U32(kFlock) + U16(0)));
    EXPECT_EQ(IMSTATE_OFFLINE, world.Relation().GetUser(1)->m_state);
}

TEST(GroupUserParser, ListedRecordsOneByteShortAreRefusedByName)
{
    CParserWorld world;
    CGroupUserParser parser;
    FlockOf3(world);
    // Puts all that a refused record must leave alone into one string to compare. A deleted flock
    // reads as 0 members and version 0, so a wrong deletion shows as a difference and not as a
    // crash.
    auto observed = [&] {
        const CFlock* pFlock = Flock(world);
        return world.Events() + " members " + std::to_string(pFlock ? pFlock->GetMembers().size() : 0) + " version " +
               std::to_string(pFlock ? pFlock->m_version : 0) + " system " + std::to_string(world.SysMsgs().GetMessages().size());
    };
    // The state before the first short record is the yardstick. All records go into the same
    // world, so an effect of one would also show up in the results after it.
    ExpectShortRecordsRefused(
        protocol::GROUPUSER_CMD, protocol::kGroupUserRecords, observed(),
        [&](const std::string& record) {
            world.Feed(parser, record);
            return observed();
        },
        kFlock);
}
