// The voice events of the microphone queue against recording windows: which
// pane operations each calls, in order, when the turn timer starts afresh,
// and which event lines they write.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/TestNetIO.h"
#include "QuietChannelWindow.h"
#include "RecordingEventLines.h"
#include "Voice/ChannelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// The channel window's music, written into the log it is given.
class CMusicChannelWindow : public CQuietChannelWindow {
public:
    // The log is held by reference, so a music stop lands in the same sequence as the pane
    // operations and would break an exact comparison if it came unexpectedly.
    CMusicChannelWindow(CChannelEventLines& lines, std::vector<std::string>& log) : CQuietChannelWindow(lines, nullptr), m_log(log) {}
    void StopPlayMusic() override { m_log.push_back("music stops"); }

    std::vector<std::string>& m_log;
};

// The seam and the microphone pane in one recorder.
class CMicWindows : public CVoiceEventWindows, public IChannelMicEvents {
public:
    IChannelWindowEvents* ChannelWindow() override { return &m_window; }
    bool HasChannelWindow() override { return true; }
    CChannelMemberTree* MemberTree() override { return nullptr; }
    CChannelEventLines* EventLines() override { return &m_eventLines; }
    // The recorder hands itself out as the pane, so pane calls come back to this object and share
    // one log with the window; that is what makes their order comparable.
    IChannelMicEvents* MicPane() override { return this; }
    void AddMicMember(uint32_t dwUserID) override { Log("add " + std::to_string(dwUserID)); }
    void RemoveMicMember(uint32_t dwUserID) override { Log("remove " + std::to_string(dwUserID)); }
    void StartGrabMicDelay() override { Log("grab delay"); }
    void StartMicTimer() override { Log("start"); }
    void StopMicTimer() override { Log("stop"); }
    void RestartMicTimer() override { Log("run"); }
    void UpdateMicTimeText(uint32_t dwSeconds) override { Log("shows " + std::to_string(dwSeconds)); }
    void UpdateItemsInRange(uint32_t dwFrom, uint32_t dwTo) override { Log("rows " + std::to_string(dwFrom) + "-" + std::to_string(dwTo)); }
    // The empty overrides leave no trace, so a call to them cannot upset an expected log. A test
    // that cares about one overrides it again, as CTimedWindows does below.
    void ClearMicQueue() override {}
    void UpdateMicListState() override {}
    void UpdateMicItemInfo(uint32_t) override {}
    void ResetMicItemSpeakState(uint32_t) override {}
    void ResetMicAllItemsSpeakState() override { Log("marks reset"); }
    void CheckGrabMicState() override {}
    void CheckControlMicState() override {}
    // The answer stays false whatever "start" or "run" was logged before, because the recorder
    // keeps no timer state.
    bool IsMicTimerRunning() const override { return false; }
    void RefreshMicTimeText() override {}
    void Log(const std::string& line) { m_log.push_back(line); }

    // Members are built in the order they are declared: m_eventLines takes m_area, and m_window
    // takes m_eventLines and m_log. Moving m_window up would hand it objects that are not built
    // yet.
    CRecordingLines m_area;
    CChannelEventLines m_eventLines{m_area};
    std::vector<std::string> m_log;
    CMusicChannelWindow m_window{m_eventLines, m_log};
};

class MicQueueEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fixture.Model().MoveMember(kMe, kSecond);
        Room().dwMicTime = 120;
    }
    // Only the turn test creates the time manager, but removing it here keeps it from reaching the
    // next test even when an assertion ends that one early.
    void TearDown() override { Singleton<CIMTimeManager>::RemoveInstance(); }
    // The lookup is repeated on each call and its result dereferenced unchecked, so the fixture's
    // model must hold kSecond.
    SubChannel& Room() { return *m_fixture.Model().FindSubChannel(kSecond); }
    // The command travels as its raw bytes, so T must be a plain record without pointers of its
    // own. The record goes in wParam; lParam means something different per event: a queue position
    // for added and left, the room's address for moved.
    template <class T>
    bool Raise(unsigned nSubId, const T& cmd, LPARAM lParam)
    {
        m_record.assign(reinterpret_cast<const char*>(&cmd), sizeof(cmd));
        // The event points into m_record, so it is built after the assign, which may move the
        // buffer. Both are members and therefore outlive the Parse call.
        m_event = stAppEventRecord{m_record.data(), m_record.size()};
        return m_parser.Parse(nSubId, reinterpret_cast<WPARAM>(&m_event), lParam);
    }
    // An actor of 0 serves as a member acting by himself; a manager's ID as the actor is what
    // brings out the "管理员" lines.
    stMicQueueUserCmd QueueUser(uint32_t dwActor, uint32_t dwUser)
    {
        stMicQueueUserCmd cmd;
        cmd.cmd = protocol::VOICE_CMD;
        cmd.qwChannelID = kChannelID;
        cmd.dwActorID = dwActor;
        cmd.wSubChannelID = kSecond;
        cmd.dwUserID = dwUser;
        return cmd;
    }

    CChannelFixture m_fixture;
    CRecordingNetIO m_net;
    CMicWindows m_windows;
    // The parser receives the addresses of m_windows and m_net, so both are declared before it and
    // destroyed after it.
    CAppCommandParser_Voice m_parser{&m_windows, &m_net};
    std::string m_record;
    stAppEventRecord m_event;
};

using Log = std::vector<std::string>;

// The last argument is the position of the new member. At 0 he holds the turn, so the timer is
// stopped and then started; at 2 the running turn belongs to someone else and no timer call may
// appear.
TEST_F(MicQueueEvents, AMemberAddedAtTheHeadRestartsTheTurnAndElsewhereNot)
{
    Room().micQueue = {kGuest};
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_ADDED, QueueUser(kSecondManager, kGuest), 0));
    EXPECT_EQ((Log{"add 7", "stop", "start"}), m_windows.m_log);
    m_windows.m_log.clear();
    Room().micQueue = {kGuest, kInherited, kMe};
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_ADDED, QueueUser(kSecondManager, kMe), 2));
    EXPECT_EQ((Log{"add 500", "grab delay"}), m_windows.m_log) << "my own addition delays my grab";
    // The area was not cleared between the two additions, so the first one's line is still at
    // index 0 and mine is at index 1.
    ASSERT_EQ(2u, m_windows.m_area.m_lines.size());
    EXPECT_EQ(L"管理员【nick】9【nick】500加入到麦序中。", m_windows.m_area.m_lines[1]);
}

// The queue is set to what remains after the departure. Position 0 with nobody left gives only
// "stop", position 0 with a successor gives "stop" and "start", and position 1 touches no timer.
TEST_F(MicQueueEvents, TheHeadLeavingStopsTheTimerOnAnEmptyQueueAndRestartsItOtherwise)
{
    Room().micQueue = {};
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_LEFT, QueueUser(0, kGuest), 0));
    EXPECT_EQ((Log{"remove 7", "stop"}), m_windows.m_log);
    m_windows.m_log.clear();
    Room().micQueue = {kInherited};
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_LEFT, QueueUser(0, kGuest), 0));
    EXPECT_EQ((Log{"remove 7", "stop", "start"}), m_windows.m_log);
    m_windows.m_log.clear();
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_LEFT, QueueUser(0, kGuest), 1));
    EXPECT_EQ((Log{"remove 7"}), m_windows.m_log) << "a later member leaving keeps the turn";
    EXPECT_TRUE(m_windows.m_area.m_lines.empty()) << "leaving by himself writes no line";
    // With a manager as the actor the same event writes a line, naming him first and the removed
    // user second.
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_LEFT, QueueUser(kSecondManager, kMe), 1));
    ASSERT_EQ(1u, m_windows.m_area.m_lines.size());
    EXPECT_EQ(L"管理员【nick】9【nick】500移出麦序。", m_windows.m_area.m_lines[0]);
}

// Positions count from 0 in the record and from 1 in the text. A move from 3 to 1 refreshes rows
// 1-3, lower row first although the move goes upwards, and reads as 第4位 to 第2位.
TEST_F(MicQueueEvents, AMoveBetweenOthersRefreshesTheRowsBetweenWithoutALine)
{
    stMicQueueMovedCmd moved;
    moved.cmd = protocol::VOICE_CMD;
    moved.qwChannelID = kChannelID;
    moved.dwActorID = kSecondManager;
    moved.wSubChannelID = kSecond;
    moved.dwUserID = kGuest;
    moved.dwOldPosition = 3;
    moved.dwNewPosition = 1;
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_MOVED, moved, reinterpret_cast<LPARAM>(&Room())));
    EXPECT_EQ((Log{"rows 1-3"}), m_windows.m_log);
    EXPECT_TRUE(m_windows.m_area.m_lines.empty());
    // The same move now concerns me, which is what makes it worth a line; the operation log is not
    // looked at again.
    moved.dwUserID = kMe;
    EXPECT_TRUE(Raise(VOICEEVT_MIC_QUEUE_MOVED, moved, reinterpret_cast<LPARAM>(&Room())));
    ASSERT_EQ(1u, m_windows.m_area.m_lines.size());
    EXPECT_EQ(L"管理员【nick】9【nick】500的麦序位置由第4位调整到第2位。", m_windows.m_area.m_lines[0]);
}

// Three turns are raised: one with length 0, one of 45 with the microphone held, and one whose
// record is cut short. The number shown and the presence of "run" tell the cases apart.
TEST_F(MicQueueEvents, ATurnOfLengthZeroShowsTheMicTimeAndAHeldMicrophoneDoesNotRun)
{
    Singleton<CIMTimeManager>::NewInstance();
    // The struct lays out the record as it is sent: the sub-channel head, four reserved bytes,
    // then the length. Its bytes are copied whole into the buffer.
    struct {
        stSubChannelIDCmd head{protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TURN, kChannelID, kSecond};
        uint32_t dwReserved = 0;
        uint32_t dwLength = 0;
    } turn;
    std::string bytes(reinterpret_cast<const char*>(&turn), sizeof(turn));
    stAppEventRecord record{bytes.data(), bytes.size()};
    const WPARAM wRoom = reinterpret_cast<WPARAM>(&Room());
    // This event has the room in wParam and the record in lParam, the reverse of the queue events,
    // so Raise cannot be used.
    EXPECT_TRUE(m_parser.Parse(VOICEEVT_MIC_TURN, wRoom, reinterpret_cast<LPARAM>(&record)));
    EXPECT_EQ((Log{"stop", "shows 120", "run"}), m_windows.m_log);
    m_windows.m_log.clear();
    turn.dwLength = 45;
    Room().byControlledMic = 1;
    // The assign may move the buffer, so the record is built again from the new address.
    bytes.assign(reinterpret_cast<const char*>(&turn), sizeof(turn));
    record = stAppEventRecord{bytes.data(), bytes.size()};
    EXPECT_TRUE(m_parser.Parse(VOICEEVT_MIC_TURN, wRoom, reinterpret_cast<LPARAM>(&record)));
    EXPECT_EQ((Log{"stop", "shows 45"}), m_windows.m_log);
    m_windows.m_log.clear();
    // Only the stated size shrinks to the head; the buffer still holds 45 behind it. "shows 120"
    // therefore proves that the parser goes by nLen and does not read the bytes beyond.
    record.nLen = sizeof(stSubChannelIDCmd);
    Room().byControlledMic = 0;
    EXPECT_TRUE(m_parser.Parse(VOICEEVT_MIC_TURN, wRoom, reinterpret_cast<LPARAM>(&record)));
    EXPECT_EQ((Log{"stop", "shows 120", "run"}), m_windows.m_log) << "a short record reads as length 0";
}

// The queue that came with the time left of its turn (28/20): the pane
// lists it, shows the time left (the room's mic time when none came) and
// counts on unless the microphone is held.
TEST_F(MicQueueEvents, TheQueueWithItsTimeLeftShowsItAndRunsUnlessTheMicrophoneIsHeld)
{
    // The two operations are logged in this class alone, which shows their place before the time
    // while the exact logs of the other tests stay free of them.
    class CTimedWindows : public CMicWindows {
    public:
        void CheckGrabMicState() override { Log("grab state"); }
        void UpdateMicListState() override { Log("list"); }
    } windows;
    CAppCommandParser_VoiceNormal normal(&m_net, nullptr, &windows);
    const struct {
        const char* pszCase;
        uint32_t dwLeft;
        uint8_t byControlled;
        Log expected;
    } kCases[] = {
        {"time left", 200, 0, {"grab state", "list", "shows 200", "run"}},
        {"no time came", 0, 0, {"grab state", "list", "shows 120", "run"}},
        {"held", 200, 1, {"grab state", "list", "shows 200"}},
    };
    for (const auto& c : kCases) {
        windows.m_log.clear();
        // The time left reaches the parser through the model, not through a record, and lParam
        // carries the room. With 0 in the model the room's 120 is shown instead.
        m_fixture.Model().m_dwMicTurnLength = c.dwLeft;
        Room().byControlledMic = c.byControlled;
        EXPECT_TRUE(normal.Parse(VOICENORMALEVT_MIC_QUEUE_TIMED, 0, reinterpret_cast<LPARAM>(&Room()))) << c.pszCase;
        EXPECT_EQ(c.expected, windows.m_log) << c.pszCase;
    }
}
// A switch of the controlled microphone clears the queue's speaking marks
// only in my own sub-channel.
TEST_F(MicQueueEvents, AControlledMicSwitchResetsTheSpeakingMarksOfMySubChannelOnly)
{
    // Both rooms are switched and both events count as handled, yet the log holds a single reset:
    // SetUp put me in kSecond, so the switch in kFirst leaves the marks alone.
    for (uint16_t wRoom : {kFirst, kSecond})
        EXPECT_TRUE(m_parser.Parse(VOICEEVT_CONTROLLED_MIC, reinterpret_cast<WPARAM>(m_fixture.Model().FindSubChannel(wRoom)), 0));
    EXPECT_EQ((Log{"marks reset"}), m_windows.m_log);
}
} // namespace
