/*
 * Checks the channel cache through its public calls, then the phrase filter. The cache keeps one
 * record per channel id and, apart from that, ordered id lists per category and game groups that
 * point to the records. Most tests add channels to categories 2 and 3, change one side and look at
 * what the other still shows. The cache is a single instance made and removed around each test, so
 * a record pointer is good only within its test. The filter tests need no fixture: they change a
 * text in place and compare it.
 */
#include "IMLib/TestNetIO.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The record takes its id in two halves, the low one first: 0x0000000200000001 is passed as 1 and
// 2.
VoiceChannelInfo Info(uint64_t qwID, const char* pszName, uint32_t dwMembers = 0)
{
    VoiceChannelInfo info(static_cast<uint32_t>(qwID), static_cast<uint32_t>(qwID >> 32), pszName);
    info.dwMemberCount = dwMembers;
    return info;
}

class VoiceChannelInfoTest : public ::testing::Test {
protected:
    // The tests write these two categories as plain numbers: 2 is the own channels and 3 the
    // favourites. Other numbers, such as 4 and 180, stay unknown on purpose.
    void SetUp() override
    {
        m_pCache = CVoiceChannelInfoManager::NewInstance();
        m_pCache->AddCategory(CVoiceChannelInfoManager::CATEGORY_MINE, "mine");
        m_pCache->AddCategory(CVoiceChannelInfoManager::CATEGORY_FAVOURITES, "favourites");
    }
    // Removes the instance with its records and lists, so that nothing reaches the next test.
    void TearDown() override { CVoiceChannelInfoManager::RemoveInstance(); }

    // An unknown category gives the single id 99999, which no test adds, so it cannot be taken for
    // a known but empty one. The list is copied, so later changes to the cache do not alter the
    // result.
    std::vector<uint64_t> Order(uint32_t dwCategory) const
    {
        const std::vector<uint64_t>* pList = m_pCache->GetCategoryList(dwCategory);
        return pList ? *pList : std::vector<uint64_t>{99999};
    }

    CVoiceChannelInfoManager* m_pCache = nullptr;
};

TEST_F(VoiceChannelInfoTest, ReAddingMovesAChannelToTheEndAndUpdatesOnlyWhenAsked)
{
    m_pCache->AddChannelInfo(Info(1, "one", 5), 2, false);
    m_pCache->AddChannelInfo(Info(2, "two"), 2, false);
    m_pCache->AddChannelInfo(Info(3, "three"), 2, false);
    // Channel 1 is already in the list 1, 2, 3. Adding it again takes it out of its place and puts
    // it at the end, and the list does not grow.
    VoiceChannelInfo* pOne = m_pCache->AddChannelToCategory(Info(1, "renamed", 9), 2);
    EXPECT_EQ((std::vector<uint64_t>{2, 3, 1}), Order(2));
    ASSERT_NE(nullptr, pOne);
    EXPECT_STREQ("one", pOne->szName) << "without update an existing record stays";
    // The same data with the update flag on changes the record where it is, so pointers handed out
    // before stay good and show the new name.
    EXPECT_EQ(pOne, m_pCache->AddChannelInfo(Info(1, "renamed", 9), 2, true));
    EXPECT_STREQ("renamed", pOne->szName);
    EXPECT_EQ(9u, pOne->dwMemberCount);
    EXPECT_EQ(3u, m_pCache->GetCategoryCount(2));
    EXPECT_EQ(3u, m_pCache->GetMyChannels()->size());
}

TEST_F(VoiceChannelInfoTest, TwoCategoriesShareOneRecordAndUnknownCategoriesGiveNull)
{
    // The second call finds the record made by the first and, being asked to update, renames it
    // for both categories.
    VoiceChannelInfo* pMine = m_pCache->AddChannelInfo(Info(7, "seven"), 2, false);
    VoiceChannelInfo* pFavourite = m_pCache->AddChannelInfo(Info(7, "other"), 3, true);
    EXPECT_EQ(pMine, pFavourite);
    // Set once by id and read through both categories, which proves that there is no copy per
    // category.
    m_pCache->SetChannelMemberCount(7, 42);
    EXPECT_EQ(42u, m_pCache->GetChannelInfo(7, 2)->dwMemberCount);
    EXPECT_EQ(42u, m_pCache->GetChannelInfo(7, 3)->dwMemberCount);
    EXPECT_STREQ("other", pMine->szName);

    // Category 180 was not added, so the call creates neither the list nor a record.
    EXPECT_EQ(nullptr, m_pCache->AddChannelInfo(Info(8, "eight"), 180, false)) << "not created by the hot list";
    EXPECT_EQ(nullptr, m_pCache->FindChannelInfo(8));
    EXPECT_EQ(nullptr, m_pCache->GetCategoryList(180));
    EXPECT_EQ(0u, m_pCache->GetCategoryCount(180));
    // Channel 7 has a record, but the lookup through a category that does not exist must still
    // fail.
    EXPECT_EQ(nullptr, m_pCache->GetChannelInfo(7, 4));
    EXPECT_FALSE(m_pCache->IsChannelInCategory(7, 4));
    EXPECT_TRUE(m_pCache->IsChannelInCategory(7, 3));
    m_pCache->AddCategory(3, "again");
    EXPECT_STREQ("favourites", m_pCache->FindCategory(3)->szName) << "an existing category stays";
    EXPECT_EQ((std::vector<uint32_t>{2, 3}), m_pCache->GetCategoryOrder());
}

// Removing a record and removing a list entry are two separate things, and the test does each
// without the other.
TEST_F(VoiceChannelInfoTest, OrderListsSurviveRemoveChannelInfo)
{
    m_pCache->AddChannelInfo(Info(1, "one"), 2, false);
    m_pCache->AddChannelInfo(Info(2, "two"), 2, false);
    m_pCache->AddChannelInfo(Info(2, "two"), 3, false);
    // The record goes while the id stays in the lists. Whoever walks a list must therefore expect
    // ids without a record; the count leaves them out, so list 1, 2 has a count of 1.
    m_pCache->RemoveChannelInfo(2);
    EXPECT_EQ(nullptr, m_pCache->FindChannelInfo(2));
    EXPECT_FALSE(m_pCache->IsChannelInCategory(2, 2));
    EXPECT_FALSE(m_pCache->IsChannelInCategory(2, 3));
    EXPECT_EQ((std::vector<uint64_t>{1, 2}), Order(2)) << "readers look each one up";
    EXPECT_EQ(1u, m_pCache->GetCategoryCount(2));

    // The opposite case: the id leaves the list and the record stays. What remains is 2, which has
    // had no record since the removal above.
    m_pCache->RemoveFromCategory(1, 2);
    EXPECT_EQ((std::vector<uint64_t>{2}), Order(2));
    EXPECT_NE(nullptr, m_pCache->FindChannelInfo(1)) << "the record stays";
    m_pCache->AddChannelInfo(Info(1, "one"), 2, false);
    // Clears the ids with and without a record. The category itself remains, or Order would give
    // 99999 here.
    m_pCache->ClearCategory(2);
    EXPECT_TRUE(Order(2).empty());
    EXPECT_NE(nullptr, m_pCache->FindChannelInfo(1));
}

TEST_F(VoiceChannelInfoTest, ChangedIdsFollowInEveryGroupUntilTheOldOneIsRemoved)
{
    m_pCache->AddChannelInfo(Info(1, "one"), 2, false);
    m_pCache->AddChannelInfo(Info(5, "five"), 2, false);
    m_pCache->AddChannelInfo(Info(5, "five"), 3, false);
    // Channel 5 is known already and 6 is not. The group points to records, so one has to be made
    // for 6.
    m_pCache->AddGameGroup(77, 3, "game", {5, 6});
    m_pCache->AddGameGroup(77, 4, "again", {8});
    EXPECT_EQ(2u, m_pCache->FindGameGroup(77)->channels.size()) << "an existing game group stays";
    ASSERT_NE(nullptr, m_pCache->FindChannelInfo(6)) << "a game's channel gets an empty record";
    // The new id takes the old one's place in the lists, so 1, 5 becomes 1, 50 and the order
    // holds. The record under 5 remains beside the one under 50 until it is removed.
    m_pCache->ChangeChannelID(5, 50);
    EXPECT_EQ((std::vector<uint64_t>{1, 50}), Order(2));
    EXPECT_EQ((std::vector<uint64_t>{50}), Order(3));
    EXPECT_EQ(50u, m_pCache->GetChannelInfo(50, 3)->qwChannelID);
    EXPECT_STREQ("five", m_pCache->GetChannelInfo(50, 3)->szName);
    EXPECT_NE(nullptr, m_pCache->GetChannelInfo(5, 3)) << "kept until removed";
    EXPECT_EQ(1u, m_pCache->FindGameGroup(77)->channels.count(50));
    m_pCache->RemoveChannelInfo(5);
    EXPECT_EQ(nullptr, m_pCache->GetChannelInfo(5, 3));
    EXPECT_EQ(0u, m_pCache->FindGameGroup(77)->channels.count(5));
    // After the removal the group must point to the very record the cache finds under 50, not to a
    // copy or to the one just removed.
    EXPECT_EQ(m_pCache->FindChannelInfo(50), m_pCache->FindGameGroup(77)->channels.at(50));
    m_pCache->ChangeChannelID(404, 405);
    EXPECT_EQ(nullptr, m_pCache->FindChannelInfo(405)) << "an unknown old id does nothing";
}

TEST_F(VoiceChannelInfoTest, NameAndIconUpdatesReachKnownChannelsOnly)
{
    m_pCache->AddChannelInfo(Info(1, "one"), 2, false);
    // Channel 9 is unknown: an update answers null and does not create it.
    EXPECT_EQ(nullptr, m_pCache->UpdateChannelName(9, "nine", 3));
    // The last argument is the member count. The text is cut after its fortieth byte, which is the
    // end of "cut to".
    VoiceChannelInfo* pOne = m_pCache->UpdateChannelName(1, "a name longer than forty bytes is cut to forty", 3);
    ASSERT_NE(nullptr, pOne);
    EXPECT_EQ(std::string("a name longer than forty bytes is cut to"), pOne->szName);
    EXPECT_EQ(3u, pOne->dwMemberCount);
    VoiceChannelInfo icon = Info(1, "icon");
    icon.byIconKind = 1;
    strcpy(icon.szIconName, "own.bmp");
    EXPECT_EQ(pOne, m_pCache->UpdateChannelIcon(icon));
    EXPECT_STREQ("own.bmp", pOne->szIconName);
    EXPECT_EQ(nullptr, m_pCache->UpdateChannelIcon(Info(9, "x")));
}

// 13/187 as received: the reader refuses a short record and bounds the name.
TEST_F(VoiceChannelInfoTest, IconSettingRecordsAreReadWithCheckedLengths)
{
    // All eight bytes of the id differ, so halves or bytes read in the wrong order would miss the
    // record.
    m_pCache->AddChannelInfo(Info(0x0102030405060708ull, "one"), 2, false);
    VoiceChannelInfo* pInfo = m_pCache->FindChannelInfo(0x0102030405060708ull);
    stChannelIconSettingCmd cmd;
    cmd.cmd = 13;
    cmd.para = 187;
    cmd.qwChannelID = 0x0102030405060708ull;
    cmd.byIconKind = 0;
    cmd.wIconNumber = 7;
    struct Case {
        const char* name;
        uint8_t byKind;
        size_t nLen;
        bool bRead;
        uint8_t byIconKind;
        uint32_t dwNumber;
        const char* pszIconName;
    };
    // The cases run in this order on one record, and each expects what the earlier ones left. Kind
    // 0 sets the number and leaves the name empty, and kind 1 adds the name. Kind 2 is read but
    // changes nothing, and the short records are refused and change nothing either.
    const Case kCases[] = {
        {"built-in icon", 0, sizeof(cmd), true, 0, 7, ""},
        {"own icon", 1, sizeof(cmd), true, 1, 7, "own.bmp"},
        {"another kind", 2, sizeof(cmd), true, 1, 7, "own.bmp"},
        {"one byte short", 0, sizeof(cmd) - 1, false, 1, 7, "own.bmp"},
        {"header only", 0, 6, false, 1, 7, "own.bmp"},
    };
    // The field is filled up before the name is written with its NUL, so a reader that ran past
    // the NUL would bring the x's along.
    memset(cmd.szIconName, 'x', sizeof(cmd.szIconName));
    memcpy(cmd.szIconName, "own.bmp", 8);
    for (const Case& c : kCases) {
        cmd.byIconKind = c.byKind;
        EXPECT_EQ(c.bRead, m_pCache->SetChannelIconSetting(&cmd, c.nLen)) << c.name;
        EXPECT_EQ(c.byIconKind, pInfo->byIconKind) << c.name;
        EXPECT_EQ(c.dwNumber, pInfo->dwIconNumber) << c.name;
        EXPECT_STREQ(c.pszIconName, pInfo->szIconName) << c.name;
    }
    // Now the 64 bytes hold no NUL at all, so the reader has to stop at the end of the field by
    // itself.
    memset(cmd.szIconName, 'y', sizeof(cmd.szIconName));
    cmd.byIconKind = 1;
    EXPECT_TRUE(m_pCache->SetChannelIconSetting(&cmd, sizeof(cmd)));
    EXPECT_EQ(std::string(64, 'y'), pInfo->szIconName) << "a name without its NUL is cut to its field";
    EXPECT_FALSE(m_pCache->SetChannelIconSetting(nullptr, sizeof(cmd)));
}

TEST_F(VoiceChannelInfoTest, InformationRequestsGoOutForEveryRecordInIdOrder)
{
    CRecordingNetIO net;
    // With no records and no connection the call has nothing to do and must not fail.
    m_pCache->RequestChannelInfos();
    m_pCache->AddChannelInfo(Info(0x0000000200000001ull, "b"), 3, false);
    m_pCache->AddChannelInfo(Info(5, "a"), 2, false);
    m_pCache->RequestChannelInfos();
    EXPECT_TRUE(net.m_sent.empty()) << "no connection, nothing sent";
    m_pCache->SetNetworkIO(&net);
    m_pCache->RequestChannelInfos();
    // Each record is 14 bytes: 13 and 110, four zeros, and the id with its lowest byte first, so
    // 0x0000000200000001 ends in 1, 0, 0, 0, 2, 0, 0, 0. Id 5 leads although it was added second.
    // The lengths are given because the text would otherwise end at the first zero.
    const std::vector<std::string> kExpected = {
        std::string("\x0d\x6e\0\0\0\0\x05\0\0\0\0\0\0\0", 14),
        std::string("\x0d\x6e\0\0\0\0\x01\0\0\0\x02\0\0\0", 14),
    };
    EXPECT_EQ(kExpected, net.m_sent);
}

TEST(PhraseFilter, ListsHoldTheirPhrasesInOneTable)
{
    CPhraseFilter filter;
    EXPECT_EQ(16u, filter.GetSensitiveWords().size());
    EXPECT_EQ(31u, filter.GetAbusiveWords().size());
    // Compares each phrase of one list with each of the other. A phrase doubled within a list
    // would be counted more than once and break the 5.
    size_t nShared = 0;
    for (const std::wstring& phrase : filter.GetSensitiveWords()) {
        for (const std::wstring& other : filter.GetAbusiveWords())
            nShared += phrase == other ? 1 : 0;
    }
    EXPECT_EQ(5u, nShared);
}

TEST(PhraseFilter, EveryOccurrenceBecomesTwoStars)
{
    // The order matters, as the phrases are applied one after the other. In "aab" the phrase "ab"
    // comes before "aa" and leaves "a**". In "aaaa" just "aa" fits, twice, which gives four stars.
    const std::vector<std::wstring> kPhrases = {L"坏词", L"ab", L"aa"};
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring expected;
    };
    const Case kCases[] = {
        {"no phrase", L"你好，频道", L"你好，频道"},
        {"empty", L"", L""},
        {"twice, each by two stars", L"坏词和坏词", L"**和**"},
        {"shorter and longer than the phrase", L"x坏词y", L"x**y"},
        {"case-sensitive", L"AB Ab ab", L"AB Ab **"},
        {"non-overlapping from the left", L"aaa", L"**a"},
        {"list order: an earlier phrase first", L"aab", L"a**"},
        {"stars are not matched again", L"aaaa", L"****"},
    };
    for (const Case& c : kCases) {
        // The filter changes the text it is given, so each case works on a copy.
        std::wstring text = c.text;
        CPhraseFilter::Filter(kPhrases, text);
        EXPECT_EQ(c.expected, text) << c.name;
    }
}

TEST(PhraseFilter, TheBuiltInListsServeTheirTexts)
{
    CPhraseFilter filter;
    std::wstring name = L"我是官方客服";
    filter.FilterSensitiveWords(name);
    // Four characters give one pair of stars, so they were matched as one phrase and not as two
    // shorter ones.
    EXPECT_EQ(L"我是**", name);
    std::wstring chat = L"你这个白痴，我是官方客服";
    // This call replaces both the abuse and the phrase that the first list also caught, each by
    // its own two stars.
    filter.FilterAbusiveWords(chat);
    EXPECT_EQ(L"你这个**，我是**", chat);
    std::wstring signature = L"白痴";
    filter.FilterSensitiveWords(signature);
    EXPECT_EQ(L"白痴", signature) << "abuse is not in the first list";
}

} // namespace
