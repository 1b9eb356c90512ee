// The announcement's rules without a window: who may edit, who has his
// Flash tested, the limits of a save, and the bytes of both requests.
#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls the announcement functions directly, with a callback in place of the connection and a bare
// CVoiceChannel in place of the logged-on model. Sent hands SendComment a callback that copies the
// bytes; an empty result means that nothing was handed over, and pbSent brings back the return
// value. The request tests compare whole byte strings, while the limits and the roles are checked
// by walking tables of cases.
std::vector<uint8_t> Sent(uint64_t qwChannelID, uint16_t wSub, const std::string& utf8, bool* pbSent = nullptr)
{
    std::vector<uint8_t> bytes;
    const bool bSent = ChannelComment::SendComment(
        [&](const void* p, int n) { bytes.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }, qwChannelID,
        wSub, utf8);
    if (pbSent)
        *pbSent = bSent;
    return bytes;
}

// Takes int so that numbers and character literals mix in one list; each value is cut to its low
// byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

class ChannelCommentRules : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FrameAllocator::init(64 * 1024); }
    static void TearDownTestSuite() { FrameAllocator::destroy(); }
};

} // namespace

// The channel id has eight different bytes, so the order on the wire shows: lowest byte first. The
// 20 header bytes end in the length 3, which counts a, b and the NUL.
TEST_F(ChannelCommentRules, HallRequestCarriesChannelLengthAndTextWithItsNul)
{
    const std::vector<uint8_t> bytes = Sent(0x0102030405060708ull, 0, "ab");
    const std::vector<uint8_t> expected = Bytes({0x17, 0x13, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 3, 0, 'a', 'b', 0});
    EXPECT_EQ(expected, bytes);
}

TEST_F(ChannelCommentRules, SubChannelRequestCarriesTheSubChannelBeforeTheLength)
{
    const std::vector<uint8_t> bytes = Sent(88001, 0x0203, "x");
    // 88001 is 0x157C1, hence C1 57 01. The sub-channel 0x0203 follows as 3, 2 and pushes the
    // length to offset 20, which makes a 22-byte header.
    const std::vector<uint8_t> expected =
        Bytes({0x17, 0x14, 0, 0, 0, 0, 0xC1, 0x57, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 2, 0, 'x', 0});
    EXPECT_EQ(expected, bytes);
}

TEST_F(ChannelCommentRules, TextOverTheWireLimitIsNeverSent)
{
    bool bSent = true;
    // 1054 letters and the NUL give 1055 bytes behind the 20 of the header. With one letter more
    // the callback gets nothing and the result is false.
    EXPECT_EQ(20u + 1055u, Sent(1, 0, std::string(1054, 'a'), &bSent).size());
    EXPECT_TRUE(bSent);
    EXPECT_TRUE(Sent(1, 0, std::string(1055, 'a'), &bSent).empty());
    EXPECT_FALSE(bSent);
}

TEST_F(ChannelCommentRules, SaveLimitsFacesCharactersAndUtf8Bytes)
{
    struct Case {
        const char* name;
        unsigned long nFaces;
        std::wstring text;
        ChannelComment::ESaveCheck expected;
    };
    // This character takes three bytes in UTF-8: 351 of them make 1053 and pass, 352 make 1056 and
    // are too long, although 352 is far below the limit in characters.
    const std::wstring chinese(352, L'公');
    const Case kCases[] = {
        {"five faces", 5, L"x", ChannelComment::SAVE_OK},
        {"six faces", 6, L"x", ChannelComment::SAVE_TOO_MANY_FACES},
        {"1054 characters", 0, std::wstring(1054, L'a'), ChannelComment::SAVE_OK},
        {"1055 characters", 0, std::wstring(1055, L'a'), ChannelComment::SAVE_TOO_LONG},
        {"351 Chinese characters, 1053 bytes", 0, chinese.substr(1), ChannelComment::SAVE_OK},
        {"352 Chinese characters, 1056 bytes", 0, chinese, ChannelComment::SAVE_TOO_LONG},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, ChannelComment::CheckSave(c.nFaces, c.text, appWideToAnsi(c.text, CP_UTF8))) << c.name;
}

TEST_F(ChannelCommentRules, BodyLeavesOutOnlyALeadingStamp)
{
    EXPECT_EQ(L"text", ChannelComment::Body(L"[VnT]2011-07-27 09:05:00[/VnT]text"));
    EXPECT_EQ(L"text", ChannelComment::Body(L"text"));
    const std::wstring late = L"0123456789[VnT]2011-07-27 09:05:00[/VnT]x";
    // Here the stamp starts at index 10, so it counts as text and the string comes back whole.
    EXPECT_EQ(late, ChannelComment::Body(late));
}

TEST_F(ChannelCommentRules, ManagersAndUnwatchedSuperAdminsMayEdit)
{
    struct Case {
        uint8_t byPower;
        uint8_t byStaff;
        bool bMayEdit;
        bool bChecksFlash;
    };
    const Case kCases[] = {
        {POWER_OWNER, STAFF_NONE, true, true},
        {POWER_SUB_MANAGER, STAFF_NONE, true, true},
        {POWER_INHERITED_SUB_MANAGER, STAFF_NONE, true, true},
        {POWER_HALL_MANAGER, STAFF_NONE, false, true},
        {POWER_MEMBER, STAFF_NONE, false, true},
        {POWER_GUEST, STAFF_SUPER_ADMIN, true, false},
        {POWER_GUEST, STAFF_CUSTOMER_SERVICE, false, true},
    };
    CVoiceChannel channel;
    for (const Case& c : kCases) {
        ChannelMember me(7, "me", 1, 0, 0, c.byPower, c.byStaff);
        EXPECT_EQ(c.bMayEdit, ChannelComment::MayEdit(channel, me)) << int(c.byPower) << "/" << int(c.byStaff);
        EXPECT_EQ(c.bChecksFlash, ChannelComment::ChecksFlash(channel, me)) << int(c.byPower) << "/" << int(c.byStaff);
    }
    ChannelMember listed(8, "owner", 1, 0, 0, POWER_MEMBER, STAFF_NONE);
    // The member himself says POWER_MEMBER, the hall's table says owner, and the table wins.
    channel.m_hall.powers[8] = POWER_OWNER;
    EXPECT_TRUE(ChannelComment::MayEdit(channel, listed)) << "the power entry that came after the member list";
    // Stealth entry takes both exceptions from the super admin: he may no longer edit, and his
    // Flash is checked again.
    channel.m_byStealthEntry = 1;
    ChannelMember watcher(7, "me", 1, 0, 0, POWER_GUEST, STAFF_SUPER_ADMIN);
    EXPECT_FALSE(ChannelComment::MayEdit(channel, watcher)) << "an invisible super admin only watches";
    EXPECT_TRUE(ChannelComment::ChecksFlash(channel, watcher));
}
