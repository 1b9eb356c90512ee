// The channel order pane: rows from the first-level sub-channels sorted
// by their order numbers (0 counting as 51) and creation times, moves
// with wrapping by its buttons, scrolling only when the rows do not fit,
// the order request on a real connection, and its picture.
#include "FakeServer/FakeServer.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceListWnd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/ChannelFixture.h"
#include "Voice/MainConnectionRig.h"
#include "WySystem/FrameAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Beside the fixture's kFirst (10) and kOther (20), as the ids 0A, 14 and 1E in the expected
// record show.
const uint16_t kThird = 30;

// Tests change the model first and call CreatePane afterwards, because the rows are taken from the
// model when the pane is created.
class ChannelSequenceList : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        FrameAllocator::init(64 * 1024);
        CVoiceChannel& model = m_fixture.Model();
        model.AddSubChannel(SubChannel("third", 0, 0x17, 0x45, 0, kThird, 0), false);
        // Sorted by the raw numbers, kFirst (0) would stand on top. Read as 51 it ties with
        // kOther, and its later creation time, 300 against 200, puts it last: kThird, kOther,
        // kFirst.
        SetOrder(kFirst, 0, 300);
        SetOrder(kOther, 51, 200);
        SetOrder(kThird, 2, 100);
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // A popup without a border has a client area of the full 420 by 90, which CreatePane fills
        // exactly. WS_CLIPCHILDREN keeps the parent's background from painting over the pane.
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 420, 90, nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pane before its parent, and both windows before the allocator.
        m_pane.DestroyWindow();
        m_parent.DestroyWindow();
        FrameAllocator::destroy();
    }
    void SetOrder(uint16_t wID, uint16_t wOrder, uint32_t dwCreated)
    {
        // The record is changed in place and the pointer is used unchecked, so wID must already be
        // in the model.
        SubChannel* pRecord = m_fixture.Model().FindSubChannel(wID);
        pRecord->wOrder = wOrder;
        pRecord->dwCreated = dwCreated;
    }
    void CreatePane() { ASSERT_TRUE(m_pane.Create(&m_parent, CRect(0, 0, 420, 90), 1)); }
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> out;
        for (const stChannelOrderEntry& row : m_pane.Rows())
            out.push_back(row.dwSubChannelID);
        return out;
    }
    // Clicks in row nRow, counted from 1, with x choosing the button: 300 is up, 360 is down. Rows
    // are 22 pixels high below a margin of 3, so row 3 is hit at 3 + 44 + 8 = 55, or at 11 once
    // the pane has scrolled by 44.
    void Press(int x, int nRow)
    {
        const int y = 3 + 22 * (nRow - 1) + 8 - m_pane.ScrollOffset();
        m_pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        m_pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    CMainConnectionRig m_rig;
    CChannelFixture m_fixture;
    CWnd m_parent;
    CChannelSequenceListWnd m_pane;
};

TEST_F(ChannelSequenceList, SortedByOrderThenCreationAndZeroCountsAsFiftyOne)
{
    CreatePane();
    EXPECT_EQ((std::vector<uint32_t>{kThird, kOther, kFirst}), Ids());
    EXPECT_EQ(51, m_pane.Rows()[2].wOrder);
    // Positions count from 1 while the vector counts from 0.
    for (size_t i = 0; i < m_pane.Rows().size(); ++i)
        EXPECT_EQ(i + 1, m_pane.Rows()[i].dwPosition);
    EXPECT_FALSE(m_pane.m_vBar.m_bVisible) << "three rows fit";
}

TEST_F(ChannelSequenceList, ButtonsMoveAndWrapAndSaveSendsTheOrderShown)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(13, 161);
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));
    CreatePane();
    Press(300, 1);  // the first row's up: to the end
    EXPECT_EQ((std::vector<uint32_t>{kOther, kFirst, kThird}), Ids());
    Press(360, 3);  // the last row's down: to the top
    EXPECT_EQ((std::vector<uint32_t>{kThird, kOther, kFirst}), Ids());
    // Away from the ends a move swaps two neighbours: kFirst passes kOther here, and the next
    // press takes kThird below kFirst.
    Press(300, 3);
    EXPECT_EQ((std::vector<uint32_t>{kThird, kFirst, kOther}), Ids());
    Press(360, 1);
    EXPECT_EQ((std::vector<uint32_t>{kFirst, kThird, kOther}), Ids());
    Press(336, 1);  // between the buttons
    EXPECT_EQ((std::vector<uint32_t>{kFirst, kThird, kOther}), Ids());
    ASSERT_TRUE(m_pane.Save());
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    const std::string record = server.Received().at(0);
    // 13/161, the time, the channel id, 2, three entries of id, 0, order.
    const std::string golden("\x0D\xA1\0\0\0\0" "\x17\0\0\0\x45\0\0\0" "\x02" "\x03\0\0\0"
                             "\x0A\0\0\0" "\0\0\0\0" "\x01\0"
                             "\x1E\0\0\0" "\0\0\0\0" "\x02\0"
                             "\x14\0\0\0" "\0\0\0\0" "\x03\0", 49);
    // The head takes 2 + 4 + 8 + 1 + 4 = 19 bytes and each entry 10, so three entries make 49.
    // Bytes 2 to 5 hold the sending time, which no constant can match, so the record is compared
    // on both sides of them.
    ASSERT_EQ(49u, record.size());
    EXPECT_EQ(golden.substr(0, 2), record.substr(0, 2));
    EXPECT_EQ(golden.substr(6), record.substr(6)) << "the time aside";
}

TEST_F(ChannelSequenceList, OneRowStaysAndWithoutAModelNothingIsSent)
{
    CVoiceChannel& model = m_fixture.Model();
    model.m_hall.children.erase(kOther);
    model.m_hall.children.erase(kThird);
    CreatePane();
    ASSERT_EQ(1u, m_pane.Rows().size());
    // With a single row, up and down both wrap back to the same place.
    m_pane.MoveUp(1);
    m_pane.MoveDown(1);
    EXPECT_EQ(std::vector<uint32_t>{kFirst}, Ids());
    // With the model gone, a refill must leave the old rows alone, and Save must report failure
    // although there is still a row to send.
    CMainVoiceChannel::RemoveInstance();
    m_pane.InitChannelPara();
    EXPECT_EQ(std::vector<uint32_t>{kFirst}, Ids()) << "rows kept";
    EXPECT_FALSE(m_pane.Save());
}

TEST_F(ChannelSequenceList, ManyRowsScrollByLineWheelAndEnds)
{
    // Eight more rooms make 11 rows, 242 pixels in a pane 90 high.
    for (uint16_t id = 40; id < 48; ++id)
        m_fixture.Model().AddSubChannel(SubChannel("more", 0, 0x17, 0x45, 0, id, 0), false);
    CreatePane();
    ASSERT_EQ(11u, m_pane.Rows().size());
    EXPECT_TRUE(m_pane.m_vBar.m_bVisible);
    // One wheel notch of 120 moves the rows by one line of 22 pixels; a negative delta scrolls
    // towards the end.
    m_pane.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(22, m_pane.ScrollOffset());
    m_pane.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(0, m_pane.ScrollOffset());
    m_pane.SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(0, m_pane.ScrollOffset()) << "clamped at the top";
    CRect rcView;
    m_pane.GetViewRect(&rcView);
    m_pane.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(11 * 22 - rcView.Height(), m_pane.ScrollOffset());
    m_pane.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(11 * 22 - rcView.Height(), m_pane.ScrollOffset()) << "clamped at the end";
    m_pane.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(0, m_pane.ScrollOffset());
    // A press scrolled by two lines moves the row drawn there.
    m_pane.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    m_pane.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    // The id in the third row, whichever that is, not kThird. At offset 44 the click lands at y
    // 11, so a pane that ignored its offset would move the first row instead.
    const uint32_t dwThird = Ids()[2];
    Press(300, 3);
    EXPECT_EQ(dwThird, Ids()[1]);
}

TEST_F(ChannelSequenceList, Picture)
{
    CreatePane();
    // The button is left pressed so that the picture shows its held state; y = 33 lies in row 2.
    m_pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(360, 3 + 22 + 8));  // row 2 down, held
    m_pane.RedrawWindow();
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pane.m_hWnd), L"ChannelSequenceList", {40, 600}));
    m_pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(360, 33));
}

} // namespace
