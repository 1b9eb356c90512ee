// The microphone pane's rules: the list menu's greying by row, queue length
// and power; who may press the grab button; and how the time left reads.
#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"
#include "IM/VoiceChannel/Mic/ChannelMicRules.h"
#include "Voice/ChannelFixture.h"

#include <gtest/gtest.h>

namespace {
using namespace channel_fixture;

// Checks the pane's decisions as plain functions, without a window: a channel fixture supplies
// members of different powers, and each test passes a row, a queue length or a room setting
// straight to the rule. The menu rule returns a look that is asked for each item's state, the
// button rule returns a yes or no, and the time rule returns the caption. Menu expectations sit in
// a table whose flag order must match the ID array in the test that walks it.
struct stMenuCase {
    const char* pszName;
    uint32_t dwActor;
    int nRow;
    int nRows;
    // Double time, up, down, to second, remove, clear.
    bool enabled[6];
};

TEST(ChannelMicRules, TheQueueItemsFollowTheRowTheLengthAndThePower)
{
    CChannelFixture fixture;
    // Row 0 is the head, whose place is fixed: only he can get double time, and nobody moves into
    // or out of his row. Moving up therefore starts at row 2, since row 1 would displace him, and
    // moving down needs a later row. With four rows, row 2 can go both ways; with three, row 2 is
    // the last and can only go up.
    const stMenuCase kCases[] = {
        {"manager on the head", kSubManager, 0, 4, {true, false, false, false, true, true}},
        {"manager on row 1", kSubManager, 1, 4, {false, false, true, false, true, true}},
        {"manager on row 2", kSubManager, 2, 4, {false, true, true, true, true, true}},
        {"manager on the last row", kSubManager, 3, 4, {false, true, false, true, true, true}},
        {"row 1 of two is the last", kSubManager, 1, 2, {false, false, false, false, true, true}},
        {"row 2 of three", kSubManager, 2, 3, {false, true, false, true, true, true}},
        {"a super administrator visitor", kSuperAdmin, 2, 4, {false, true, true, true, true, true}},
        {"a member", kMember, 2, 4, {false, false, false, false, false, false}},
    };
    // Same order as the flags in each case; both are read with the same index.
    const unsigned kIDs[] = {ID_MIC_DOUBLE_TIME, ID_MIC_MOVE_UP, ID_MIC_MOVE_DOWN, ID_MIC_TO_SECOND, ID_MIC_REMOVE, ID_MIC_CLEAR};
    for (const stMenuCase& c : kCases) {
        const stMenuLook look = MicMenuLook(*fixture.Member(c.dwActor), kGuest, c.nRow, c.nRows, false);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(c.enabled[i], look.IsEnabled(kIDs[i])) << c.pszName << ", item " << kIDs[i];
    }
}

TEST(ChannelMicRules, TheGrabLeaveAndPersonalItemsFollowMeAndMyQueueing)
{
    CChannelFixture fixture;
    const ChannelMember& me = *fixture.Member(kMember);
    const stMenuLook other = MicMenuLook(me, kGuest, 1, 3, false);
    EXPECT_TRUE(other.IsEnabled(ID_MIC_GRAB));
    EXPECT_FALSE(other.IsEnabled(ID_MIC_LEAVE));
    EXPECT_TRUE(other.IsEnabled(ID_MIC_WHISPER));
    EXPECT_TRUE(other.IsEnabled(ID_MIC_ADD_FRIEND));
    // The selected row is now the user's own and he is queued, so whispering and adding a friend
    // grey while information and locating stay.
    const stMenuLook mine = MicMenuLook(me, kMember, 1, 3, true);
    EXPECT_FALSE(mine.IsEnabled(ID_MIC_GRAB)) << "greyed while queued";
    EXPECT_TRUE(mine.IsEnabled(ID_MIC_LEAVE));
    EXPECT_FALSE(mine.IsEnabled(ID_MIC_WHISPER));
    EXPECT_FALSE(mine.IsEnabled(ID_MIC_ADD_FRIEND));
    EXPECT_TRUE(mine.IsEnabled(ID_MIC_MEMBER_INFO));
    EXPECT_TRUE(mine.IsEnabled(ID_MIC_LOCATE));
}

TEST(ChannelMicRules, AGuestBarredByTheRoomMayOnlyLeaveUnlessHeIsASuperAdministrator)
{
    CChannelFixture fixture;
    CVoiceChannel& model = fixture.Model();
    SubChannel& room = *model.FindSubChannel(kSecond);
    room.byGrabMicAllowed = 1;
    // The lowest bit bars guests from joining, even though the room allows grabbing in general.
    room.dwExtraInfo = 0x01;
    const ChannelMember& guest = *fixture.Member(kGuest);
    EXPECT_FALSE(IsGrabButtonEnabled(model, guest, room, false, false)) << "not queued";
    EXPECT_TRUE(IsGrabButtonEnabled(model, guest, room, true, false)) << "queued: he may leave";
    EXPECT_FALSE(IsGrabButtonEnabled(model, guest, room, true, true)) << "not during the grab delay";
    room.dwExtraInfo = 0;
    EXPECT_TRUE(IsGrabButtonEnabled(model, guest, room, false, false)) << "the bit clear";

    // Still a guest by power, so it is the staff rank alone that lifts the guest bar.
    Place(model, 777, kSecond, POWER_GUEST, STAFF_SUPER_ADMIN);
    room.dwExtraInfo = 0x01;
    EXPECT_TRUE(IsGrabButtonEnabled(model, *model.FindMember(777), room, false, false));
    // This switch outranks the staff rank, unlike the guest bit.
    room.byGrabMicAllowed = 0;
    EXPECT_FALSE(IsGrabButtonEnabled(model, *model.FindMember(777), room, false, false)) << "joining forbidden";
}

TEST(ChannelMicRules, TheTimeLeftReadsInMinutesFromSixtySeconds)
{
    EXPECT_EQ(L"麦序：5分0秒", MicTimeText(300));
    // Sixty is the boundary: it reads as one minute and zero seconds, while 59 drops the minutes
    // altogether.
    EXPECT_EQ(L"麦序：1分0秒", MicTimeText(60));
    EXPECT_EQ(L"麦序：59秒", MicTimeText(59));
    EXPECT_EQ(L"麦序：1秒", MicTimeText(1));
    EXPECT_EQ(L"麦序", MicTimeText(0));
}
} // namespace
