// Who the fuzzy search finds in the contact and voice-channel models, and
// in which order: online first with the last found on top, offline after,
// at most eight, strangers and the black list never.
#include "IM/ObscureSearch/ObscureSearchMatch.h"

#include "IMBaseLib/RelationManager.h"
#include "Support/LogCapture.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The result lists are compared as whole vectors, so a test checks the order of the finds as well
// as their presence.
typedef std::vector<uint32_t> Ids;

const uint16_t kOnline = 6;
const uint16_t kOffline = 1;
const uint32_t kFlock = 700;

// Tests fill the relation or voice models with known people, run one search and compare the ids it
// returns. The two singletons are process-wide, so they are removed after a test; otherwise the
// next one would find these people too. The voice channel is removed even by tests that created
// none.
class ObscureSearchMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRelation = Singleton<CRelationManager>::NewInstance();
        m_pRelation->AddFriendGroup(10, "custom");
        m_pRelation->AddFlock(kFlock, "flock");
    }
    void TearDown() override
    {
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CMainVoiceChannel>::RemoveInstance();
    }

    // Adds or fetches the user's record in the group and writes the names in the OEM code page,
    // the same one the wide keywords are converted to; with two different code pages the Chinese
    // text could not match byte for byte.
    CIMUser* Friend(uint16_t wGroup, uint32_t dwID, const wchar_t* pszNick, uint16_t wState, const wchar_t* pszRemark = L"")
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(wGroup, dwID);
        strcpy(pUser->m_nickName, appWideToAnsi(pszNick, CP_OEMCP).c_str());
        strcpy(pUser->m_remarkName, appWideToAnsi(pszRemark, CP_OEMCP).c_str());
        pUser->m_state = wState;
        return pUser;
    }

    // The friends of the keyword table: two groups, a friend in both, a
    // stranger and a black-listed one who would match.
    void FillFriends()
    {
        Friend(1, 1001, L"张三", kOnline);
        Friend(1, 1002, L"小张", kOffline);
        Friend(1, 1004, L"abc123", kOnline);
        Friend(1, 1008, L"wang", kOnline, L"王五");
        Friend(10, 1003, L"TOM", kOnline);
        Friend(10, 1008, L"wang", kOnline, L"王五");
        Friend(10, 5123, L"zs", kOffline);
        Friend(2, 1006, L"zhang", kOnline);
        Friend(3, 1007, L"张飞", kOnline);
    }

    Ids Friends(const wchar_t* pszKeyword)
    {
        // The search takes the keyword by reference and changes it, so it gets a local string.
        std::string keyword = appWideToAnsi(pszKeyword, CP_OEMCP);
        Ids ids;
        SearchFriendIds(keyword, stPinyinOption(), ids);
        // Friend 1008 stands in groups 1 and 10 and can be found once for either, so repeats are
        // dropped before the comparison.
        RemoveDuplicateIds(ids);
        return ids;
    }

    CRelationManager* m_pRelation = nullptr;
};

TEST_F(ObscureSearchMatch, KeywordsFindFriendsByIdPinyinAndText)
{
    FillFriends();
    struct Case { const wchar_t* pszKeyword; Ids expected; };
    // "angsa" shows that a match may start inside a syllable and run into the next: 张三 is
    // zhangsan. "zs" finds 5123 through its nickname, while the initials of 张三 do not count.
    // "feizhang" has the syllables of 张飞 in the wrong order, and that friend is black-listed
    // anyway.
    const Case kCases[] = {
        {L"123", {1004, 5123}},    // nickname abc123 online, id 5123 offline
        {L"zhang", {1001, 1002}},  // 张三 online on top, 小张 offline after; the stranger zhang never
        {L"ZHANG", {1001, 1002}},
        {L"zs", {5123}},           // initials find nobody's pinyin
        {L"张", {1001, 1002}},     // by text only; 张飞 is black-listed
        {L"angsa", {1001}},
        {L"tom", {1003}},
        {L"wangwu", {1008}},       // the remark's pinyin; in two groups, listed once
        {L"wang", {1008}},
        {L"feizhang", {}},
        {L"", {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, Friends(c.pszKeyword)) << appWideToAnsi(c.pszKeyword, CP_UTF8);
}

TEST_F(ObscureSearchMatch, TheKeywordIsFoldedInPlace)
{
    std::string keyword = "ZhAng";
    Ids ids;
    SearchFriendIds(keyword, stPinyinOption(), ids);
    // The caller's own string comes back in lower case, so code that still needs the text as typed
    // must keep a copy.
    EXPECT_EQ("zhang", keyword);
}

TEST_F(ObscureSearchMatch, OnlineFriendsGoOnTopInReverseAndOfflineFollowInOrder)
{
    Friend(1, 1, L"ab one", kOnline);
    Friend(1, 2, L"ab two", kOffline);
    Friend(1, 3, L"ab three", kOnline);
    Friend(1, 4, L"ab four", kOffline);
    // Step by step: 1 gives {1}, offline 2 goes to the end {1, 2}, online 3 goes on top {3, 1, 2},
    // offline 4 to the end {3, 1, 2, 4}.
    EXPECT_EQ(Ids({3, 1, 2, 4}), Friends(L"ab"));
}

TEST_F(ObscureSearchMatch, TheSearchStopsAtEightFound)
{
    for (uint32_t dwID = 1; dwID <= 9; ++dwID)
        Friend(1, dwID, L"cap", dwID == 2 ? kOffline : kOnline);
    // Friend 9 is online and would stand on top if it were looked at. Its absence shows that the
    // limit ends the scan and does not trim a finished, ordered list.
    EXPECT_EQ(Ids({8, 7, 6, 5, 4, 3, 1, 2}), Friends(L"cap"));
}

TEST_F(ObscureSearchMatch, GroupMembersAreFoundByCardAndNickname)
{
    m_pRelation->AddUserToFlock(kFlock, 2001, 0, appWideToAnsi(L"张老师", CP_OEMCP).c_str(), true);
    m_pRelation->AddUserToFlock(kFlock, 2002, 0, "", false);
    m_pRelation->AddUserToFlock(kFlock, 2003, 0, "Card", false);
    // Member 2002 has an empty card, so "zhang" can match it through the nickname alone.
    strcpy(m_pRelation->GetFlock(kFlock)->GetUser(2002)->m_nickName, "zhangsan");
    m_pRelation->GetFlock(kFlock)->GetUser(2002)->m_state = kOffline;
    m_pRelation->GetFlock(kFlock)->GetUser(2001)->m_state = kOnline;
    m_pRelation->GetFlock(kFlock)->GetUser(2003)->m_state = kOnline;
    struct Case { const char* pszKeyword; uint32_t dwFlock; Ids expected; };
    // "200" matches the three ids: 2001 is online, 2002 goes behind it offline, then online 2003
    // goes on top. Flock 701 does not exist and gives an empty result.
    const Case kCases[] = {
        {"zhang", kFlock, {2001, 2002}},
        {"laoshi", kFlock, {2001}},
        {"card", kFlock, {2003}},
        {"200", kFlock, {2003, 2001, 2002}},
        {"zhang", 701, {}},
    };
    for (const Case& c : kCases) {
        std::string keyword = c.pszKeyword;
        Ids ids;
        SearchFlockMemberIds(keyword, stPinyinOption(), c.dwFlock, ids);
        EXPECT_EQ(c.expected, ids) << c.pszKeyword << " in " << c.dwFlock;
    }
}

TEST_F(ObscureSearchMatch, VoiceMembersComeHallFirstThenEachRoomWithItsRooms)
{
    CMainVoiceChannel* pChannel = Singleton<CMainVoiceChannel>::NewInstance();
    pChannel->m_hall.byLevel = 1;
    // Room 7 lies inside room 5, while 5 and 3 lie directly in the hall. Room 3 is added last on
    // purpose, to show that the result does not follow the order of adding.
    pChannel->AddSubChannel(SubChannel("five", 0, 1, 0, 0, 5, 0), false);
    pChannel->AddSubChannel(SubChannel("seven", 0, 1, 0, 0, 7, 5), false);
    pChannel->AddSubChannel(SubChannel("three", 0, 1, 0, 0, 3, 0), false);
    const struct { uint32_t dwID; uint16_t wRoom; const wchar_t* pszNick; } kMembers[] = {
        {30, 0, L"nick"}, {10, 0, L"nick"}, {40, 5, L"nick"}, {20, 5, L"nick"}, {50, 7, L"张nick"}, {60, 3, L"nick"}, {70, 3, L"other"},
    };
    for (const auto& m : kMembers) {
        // Room 0 is the hall. The rooms must be added before this loop, since the result is used
        // unchecked.
        SubChannel* pRoom = pChannel->FindSubChannel(m.wRoom);
        ChannelMember member(m.dwID, appWideToAnsi(m.pszNick, CP_OEMCP).c_str(), pRoom->byLevel, m.wRoom, 0, 6, 0);
        pRoom->AddMember(member);
    }
    std::string keyword = "NICK";
    Ids ids;
    SearchVoiceMemberIds(keyword, stPinyinOption(), ids);
    // Hall 10, 30, then room 3 with 60, room 5 with 20, 40, and its inner room 7 with 50. Ids rise
    // within a room although 30 and 40 were added first, and "other" does not match.
    EXPECT_EQ(Ids({10, 30, 60, 20, 40, 50}), ids);

    keyword = "zhang";
    ids.clear();
    SearchVoiceMemberIds(keyword, stPinyinOption(), ids);
    EXPECT_EQ(Ids({50}), ids);
}

TEST_F(ObscureSearchMatch, WithoutAChannelTheVoiceSearchReportsAndFindsNone)
{
    std::string keyword = "nick";
    Ids ids;
    // The log may already hold such reports from earlier tests, so the growth by one is checked
    // and not the total.
    const size_t nBefore = AssertionReports("pVoiceChannel");
    SearchVoiceMemberIds(keyword, stPinyinOption(), ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(nBefore + 1, AssertionReports("pVoiceChannel"));
}

TEST(ObscureSearchDuplicates, LaterRepeatsLeaveAndTheRestKeepTheirOrder)
{
    Ids ids = {5, 3, 5, 1, 3, 5, 2};
    RemoveDuplicateIds(ids);
    // The first 5 and the first 3 stay where they are; the later copies at positions 2, 4 and 5
    // go.
    EXPECT_EQ(Ids({5, 3, 1, 2}), ids);
}
} // namespace
