// The microphone pane under Xvfb on the test's clock and timers: the
// countdown of a turn on the server clock, the head's give-back sent once,
// a held microphone keeping the caption, the grab button's requests and
// delay, the list menu's queue requests, and a queue of three as it looks.
#include "FreeUI/FakeInput.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MicQueueCmd.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Drives a real microphone pane window while the test supplies its surroundings: a clock read from
// a variable, timers fired by the fake input, and a host that stores each request as raw bytes.
// The fixture builds the singletons and a voice channel model with one queued-microphone room,
// then creates the pane inside a plain popup. Tests edit the room's queue directly and afterwards
// call the pane method that makes it catch up, because changing the model alone does not notify
// the pane. Results are read back from captions, buttons, list cells, timer intervals and the
// stored requests.
const uint64_t kChannel = 88001;
const uint16_t kRoom = 7;
const uint32_t kMe = 10001;
const uint32_t kBob = 10002;
// Deliberately not placed in the room, so the model has no nickname for this ID when it turns up
// in the queue.
const uint32_t kStranger = 30003;

// File-level because the clock source is a plain function without context; SetUp resets it so that
// one test's elapsed time does not leak into the next.
uint32_t g_nowMs = 0;
uint32_t DrivenClock()
{
    return g_nowMs;
}

class CRecordingHost : public IChannelMicListHost {
public:
    void Send(const stNullUserCmd& cmd, int nLen) override
    {
        // Copies nLen bytes at once, since the reference to the command need not outlive the call.
        // The length comes from the sender, so a wrong length also fails the byte comparisons in
        // the tests.
        m_sent.emplace_back(reinterpret_cast<const char*>(&cmd), static_cast<size_t>(nLen));
    }
    void TrackMenu(CSkinMenu&, CWnd&, POINT) override { ++m_nMenus; }
    bool IsChannelWindowOpen() override { return true; }

    std::vector<std::string> m_sent;
    int m_nMenus = 0;
};

// Gives the expected command the same form as a stored record, so one comparison covers every
// field. It works only for flat records, as it copies the object's memory and would not follow
// pointers.
template <class T>
std::string Bytes(const T& cmd)
{
    return std::string(reinterpret_cast<const char*>(&cmd), sizeof(cmd));
}

class ChannelMicPane : public ::testing::Test {
protected:
    // The list's header recolours its skin through the image library while
    // the fixture is made.
    static void SetUpTestSuite() { LoadAppResources(); }
    // The clock source is set before the time singletons are made, so they start on the test's
    // time. The fake input, the skin path, the user's own ID and the room must all be in place
    // before the pane is created, and the last step pumps the messages that creating and showing
    // the windows left behind.
    void SetUp() override
    {
        g_nowMs = 1000000;
        CTimeCounter::SetClockSource(DrivenClock);
        Singleton<CTimeCounter>::NewInstance();
        Singleton<CIMTimeManager>::NewInstance();
        FreeUISetInput(&m_input);
        // The skin's colours and positions.
        CSkinParameter* pSkin = CSkinParameter::NewInstance();
        wcsncpy(pSkin->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        Singleton<CHeadImageManager>::NewInstance();
        CMainCharacter::NewInstance()->m_id = kMe;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        pModel->m_hall.qwChannelID = kChannel;
        pModel->m_hall.byLevel = 1;
        SubChannel room;
        room.wID = kRoom;
        room.byLevel = 2;
        room.byMicMode = SubChannel::MIC_QUEUE;
        // A turn lasts 60 seconds; the countdown figures in the tests below start from this value.
        room.dwMicTime = 60;
        pModel->AddSubChannel(room, false);
        // The user's own place comes after the room is added, because Place looks the room up and
        // uses the result without a null check.
        Place(kMe, "abc", POWER_SUB_MANAGER);
        Place(kBob, "bob", POWER_MEMBER);
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 230, 150, nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_pane.Create(&m_parent));
        m_pane.MoveWindow(0, 0, 230, 150);
        m_pane.ShowWindow(SW_SHOW);
        PumpPending();
    }
    // Destroys the child pane before its parent, and both while the singletons still exist. The
    // fake input and the clock source are detached here because they point at things the next test
    // sets up anew.
    void TearDown() override
    {
        m_pane.DestroyWindow();
        m_parent.DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        FreeUISetInput(nullptr);
        CSkinParameter::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    }
    // Records the power both in the room's table and in the member itself, so that a lookup
    // through either one agrees.
    static void Place(uint32_t dwUserID, const char* pszNick, uint8_t byPower)
    {
        SubChannel* pRoom = Room();
        pRoom->powers[dwUserID] = byPower;
        ChannelMember member(dwUserID, pszNick, pRoom->byLevel, kRoom, 0, byPower, STAFF_NONE);
        pRoom->AddMember(member);
    }
    static SubChannel* Room() { return CMainVoiceChannel::GetSingleton()->FindSubChannel(kRoom); }
    // One second on both clocks.
    void Tick()
    {
        g_nowMs += 1000;
        m_input.Advance(1000);
    }
    // As the queue events start a turn afresh.
    void StartTurn()
    {
        m_pane.StopMicTimer();
        m_pane.StartMicTimer();
    }
    std::wstring Caption() { return std::wstring(m_pane.CaptionText()); }
    // Counts the records whose second byte is byPara, passing over records too short to have one.
    // The cast to unsigned matters where char is signed: a value of 0x80 or more would otherwise
    // turn negative and not match.
    size_t SentOf(uint8_t byPara) const
    {
        size_t n = 0;
        for (const std::string& record : m_host.m_sent)
            n += record.size() > 1 && static_cast<uint8_t>(record[1]) == byPara ? 1 : 0;
        return n;
    }

    CFakeInput m_input;
    // Declared before the pane that receives its address, so it is built first and destroyed last.
    CRecordingHost m_host;
    CWnd m_parent;
    CChannelMicListDlg m_pane{&m_host};
};

TEST_F(ChannelMicPane, TheCountdownReadsMinutesThenSecondsAndTheHeadGivesTheMicrophoneBackOnce)
{
    // The user heads the queue, which is what makes his own pane responsible for ending the turn.
    Room()->micQueue = {kMe, kBob};
    m_pane.UpdateMicListState();
    StartTurn();
    EXPECT_EQ(L"麦序：1分0秒", Caption());
    EXPECT_EQ(CChannelMicListDlg::kCountdownMs, m_input.Interval(m_pane.m_hWnd, CChannelMicListDlg::TIMER_COUNTDOWN));
    Tick();
    EXPECT_EQ(L"麦序：59秒", Caption());
    // One tick has passed, so these 58 bring the total to 59 and leave 60 - 59 = 1 second.
    for (int i = 0; i < 58; ++i)
        Tick();
    EXPECT_EQ(L"麦序：1秒", Caption());
    EXPECT_EQ(0u, SentOf(protocol::VOICE_PARA_MIC_TURN_END));
    Tick();
    EXPECT_EQ(L"麦序", Caption());
    // Runs on past zero, so a countdown that kept firing would add further requests and break the
    // count of one.
    for (int i = 0; i < 5; ++i)
        Tick();
    ASSERT_EQ(1u, SentOf(protocol::VOICE_PARA_MIC_TURN_END)) << "once, then the countdown stops";
    EXPECT_EQ(Bytes(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TURN_END, kChannel, kRoom)), m_host.m_sent.back());
    EXPECT_FALSE(m_pane.IsMicTimerRunning());
}

TEST_F(ChannelMicPane, AnotherHeadsTurnEndsWithoutARequest)
{
    Room()->micQueue = {kBob, kMe};
    m_pane.UpdateMicListState();
    StartTurn();
    // Sixty ticks use up the turn and one more goes past its end; the caption clears although the
    // user, second in the queue, sends nothing.
    for (int i = 0; i < 61; ++i)
        Tick();
    EXPECT_EQ(L"麦序", Caption());
    EXPECT_TRUE(m_host.m_sent.empty());
}

TEST_F(ChannelMicPane, AHeldMicrophoneKeepsTheCaptionAndTheReleaseCountsTheTimeHeld)
{
    Room()->micQueue = {kBob};
    m_pane.UpdateMicListState();
    StartTurn();
    Tick();
    Room()->byControlledMic = 1;
    m_pane.CheckControlMicState();
    EXPECT_FALSE(m_pane.IsMicTimerRunning());
    // The clock moves on ten seconds here while the countdown timer is stopped, so the caption
    // stays at the 59 it showed before the hold.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(L"麦序：59秒", Caption()) << "not updated while held";
    CString text;
    m_pane.ControlButton().GetWindowText(text);
    EXPECT_STREQ(L"放麦", text);
    Room()->byControlledMic = 0;
    m_pane.CheckControlMicState();
    m_pane.ControlButton().GetWindowText(text);
    EXPECT_STREQ(L"控麦", text);
    Tick();
    // One second before the hold, ten during it and one after make 12, and 60 - 12 = 48. A
    // countdown that paused would read 58.
    EXPECT_EQ(L"麦序：48秒", Caption()) << "the kept start counts the time held";
}

TEST_F(ChannelMicPane, TheGrabButtonJoinsWithADelayAndLeavesOnceQueued)
{
    m_pane.UpdateMicListState();
    m_pane.CheckGrabMicState();
    m_pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MIC_GRAB, BN_CLICKED), 0);
    ASSERT_EQ(1u, m_host.m_sent.size());
    EXPECT_EQ(Bytes(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_JOIN, kChannel, kRoom)), m_host.m_sent[0]);
    EXPECT_TRUE(m_pane.IsGrabDelayRunning());
    EXPECT_FALSE(m_pane.GrabButton().IsWindowEnabled());
    EXPECT_EQ(CChannelMicListDlg::kGrabDelayMs, m_input.Interval(m_pane.m_hWnd, CChannelMicListDlg::TIMER_GRAB_DELAY));
    // Advances the timers without the clock, which shows that the delay ends by its timer and not
    // by a comparison of times.
    m_input.Advance(CChannelMicListDlg::kGrabDelayMs);
    EXPECT_FALSE(m_pane.IsGrabDelayRunning());
    EXPECT_TRUE(m_pane.GrabButton().IsWindowEnabled());

    // Stands in for the server's answer: the request by itself does not queue the user, so the
    // model is changed and the pane told.
    Room()->micQueue = {kMe};
    m_pane.AddMicMember(kMe);
    CString text;
    m_pane.GrabButton().GetWindowText(text);
    EXPECT_STREQ(L"下麦", text);
    m_pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MIC_GRAB, BN_CLICKED), 0);
    ASSERT_EQ(2u, m_host.m_sent.size());
    // The same button now asks to remove the user's own ID instead of joining.
    EXPECT_EQ(Bytes(stMicQueueRemoveCmd(kChannel, kRoom, kMe)), m_host.m_sent[1]);
}

TEST_F(ChannelMicPane, TheMenuCommandsSendTheQueueRequestsOfTheSelectedRow)
{
    Room()->micQueue = {kBob, kStranger, kMe};
    m_pane.UpdateMicListState();
    // The message carries the user ID in wParam and the zero-based row in lParam, as if the list
    // had reported a click.
    m_pane.SendMessage(CChannelMicList::WM_MIC_ROW_SELECTED, kBob, 0);
    m_pane.SendMessage(WM_COMMAND, ID_MIC_DOUBLE_TIME, 0);
    MicAddTimeCmd addTime(kChannel);
    EXPECT_EQ(300u, addTime.dwSeconds) << "the record's own preset";
    addTime.wSubChannelID = kRoom;
    // The pane replaces the preset of 300 with 60, the room's turn length, so doubling adds
    // exactly one more turn.
    addTime.dwSeconds = 60;
    addTime.dwUserID = kBob;
    ASSERT_EQ(1u, m_host.m_sent.size());
    EXPECT_EQ(Bytes(addTime), m_host.m_sent[0]);
    EXPECT_EQ(0u, m_pane.SelectedUser()) << "the command clears the selection";

    m_pane.SendMessage(CChannelMicList::WM_MIC_ROW_SELECTED, kMe, 2);
    m_pane.SendMessage(WM_COMMAND, ID_MIC_TO_SECOND, 0);
    MicOrderMoveCmd move(kChannel);
    move.wSubChannelID = kRoom;
    move.dwUserID = kMe;
    move.dwRow = 2;
    // Rows count from zero, so second place is row 1: the user goes from row 2 to row 1, behind
    // the head.
    move.dwNewRow = 1;
    ASSERT_EQ(2u, m_host.m_sent.size());
    EXPECT_EQ(Bytes(move), m_host.m_sent[1]);
    m_pane.SendMessage(WM_COMMAND, ID_MIC_MOVE_UP, 0);
    EXPECT_EQ(2u, m_host.m_sent.size()) << "nothing without a selected row";
}

TEST_F(ChannelMicPane, AQueueOfThreeShowsPositionsIconsAndIDs)
{
    Room()->micQueue = {kBob, kStranger, kMe};
    m_pane.UpdateMicListState();
    CChannelMicList& list = m_pane.List();
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_STREQ(L"1>", list.GetItemText(0, 0));
    EXPECT_STREQ(L"bob(10002)", list.GetItemText(0, 1));
    EXPECT_STREQ(L"30003(30003)", list.GetItemText(1, 1)) << "a user the model lacks shows his id";
    EXPECT_STREQ(L"abc(10001)", list.GetItemText(2, 1));
    CString text;
    m_pane.GrabButton().GetWindowText(text);
    EXPECT_STREQ(L"下麦", text);
    // Removing the head must renumber the rest: the rows that read 2> and 3> now read 1> and 2>.
    list.RemoveMicItem(kBob);
    EXPECT_STREQ(L"1>", list.GetItemText(0, 0));
    EXPECT_STREQ(L"2>", list.GetItemText(1, 0));
    list.AddMicItem(kBob);
    // The user added back goes to the end of the list, so the model's queue is put in the same
    // order before the turn starts for its new head.
    Room()->micQueue = {kStranger, kMe, kBob};
    StartTurn();
    // Paints at once, child windows included, so the capture does not depend on a paint message
    // still waiting.
    m_pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pane.m_hWnd), L"ChannelMicPaneQueueOfThree", {40, 600}));
}
} // namespace
