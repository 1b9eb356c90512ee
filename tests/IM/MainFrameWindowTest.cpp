// The hidden main frame of the client against the scripted server: the
// records its user messages, its timers and the workers' sends put on the
// main connection, what it leaves unsent, the question before a link from
// outside moves the user out of his channel, and the history committed as
// the Windows session ends.
#include "FakeServer/FakeServer.h"
#include "HistoryDBTestSupport.h"
#include "IM/Face/GlimmerManager.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Shell/AppParsers.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/MainFrameTimers.h"
#include "IM/Shell/VersionCheck.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMTestSupport.h"
#include "ShellNotifyRecorder.h"
#include "Support/MessagePump.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Net.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// The value needs more than 32 bits, so a record that carried just the low half of the id would
// not match Id64(kChannel).
const uint64_t kChannel = 123456789012ULL;
const uint64_t kGameChannel = 300000000005ULL;
// This id fits in 32 bits, so the cast to WPARAM in the link test keeps it whole even where WPARAM
// is 32 bits wide.
const uint64_t kOtherChannel = 42ULL;

std::string Cmd(uint8_t cmd, uint8_t para, const std::string& body = "")
{
    // A record is cmd, para and four zero bytes, then the body from offset 6, where ExpectSent
    // starts comparing. The braces pick the initializer-list constructor, so the zeros become real
    // bytes. Cmd(3, 34) is six bytes long.
    return std::string{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0} + body;
}

std::string Id64(uint64_t qw)
{
    // The eight bytes are taken as they lie in memory, low byte first on Windows: 42 becomes 2A
    // followed by seven zero bytes.
    return std::string(reinterpret_cast<const char*>(&qw), sizeof(qw));
}

// The end of what the frame sent: the test sends it itself.
const std::string kMarker = Cmd(99, 99, "marker");

// Each test gets a real CMainFrame and a real connection to m_server on the loopback address.
// Tests write the user's and the channel's state straight into the singletons and then send the
// frame the message under test.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        // Entering a channel opens the channel window, drawn from them.
        LoadAppResources();
        // The bus is filled before the client gets it, and so before StartLibrary and Connect,
        // after which records may come in.
        FillCommandBus(m_bus);
        m_pClient = Singleton<CClientApplication>::NewInstance();
        m_pClient->SetCommandBus(&m_bus);
        ASSERT_TRUE(m_pClient->StartLibrary());
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->CreateHidden());
        m_pFrame->AddTrayIcon();
        m_pClient->SetMainFrame(m_pFrame->GetSafeHwnd());
        m_pMainChar = CMainCharacter::GetSingleton();
        // State 6 stands for online. Cases that need an offline user set 1, and the frame must
        // then send nothing for him.
        m_pMainChar->m_state = 6;
        m_pChannel = Singleton<CMainVoiceChannel>::NewInstance();
        m_pVoice = Singleton<CVoiceManager>::NewInstance();
        ASSERT_TRUE(m_server.Start());
        CClientNetService* pNet = CClientNetService::GetSingleton();
        // The port is read from the running server, so Start has to come before this.
        pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        ASSERT_TRUE(pNet->Connect());
        // The shell state is global and outlives a test: a wanted channel or a set bCloseForUpdate
        // would otherwise carry over into the next one.
        GetShellState() = stShellState();
    }
    void TearDown() override
    {
        // The channel window that a test may have opened goes before the voice singletons are
        // removed below.
        if (IVoiceChannelWindow* pChannelWindow = GetVoiceChannelWindow())
            pChannelWindow->Dialog().DestroyWindow();
        // TearDown runs even when an ASSERT stopped SetUp early, and m_pFrame is null if that
        // happened before the frame was made.
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        // The singletons go in the reverse order of their making, and the network last.
        Singleton<CVoiceManager>::RemoveInstance();
        Singleton<CMainVoiceChannel>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        NetUnInit();
    }

    // Writes the model directly, so no record goes out. With 0 the flag says he is in a channel
    // while the id names none, which the timer and link tests use as "no channel".
    void EnterChannel(uint64_t qwID)
    {
        m_pChannel->m_byInChannel = 1;
        m_pChannel->m_hall.qwChannelID = qwID;
    }

    // What reaches the server while act runs, checked record by record;
    // anything sent besides fails the script at its first stray record.
    void ExpectSent(const std::function<void()>& act, const std::vector<std::string>& expected, const char* pszCase)
    {
        // The server keeps the records of the whole connection, and a test may call this several
        // times, so the comparison starts behind those already there.
        const size_t nBefore = m_server.Received().size();
        // The script is set before act runs, because records may arrive while act is still busy.
        for (const std::string& record : expected)
            m_server.Expect(static_cast<uint8_t>(record[0]), static_cast<uint8_t>(record[1]));
        m_server.Expect(99, 99);
        act();
        // The marker follows act's records on the same connection, so once it has arrived
        // everything act sent has arrived too. That is how an empty expected list is proved
        // without waiting for a timeout.
        CClientNetService::GetSingleton()->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(kMarker.data()),
                                                          static_cast<int>(kMarker.size()));
        ASSERT_TRUE(m_server.WaitDone()) << pszCase << ": " << m_server.GetError();
        const std::vector<std::string> received = m_server.Received();
        // The new records are the expected ones plus the marker: for {leave, enter} that makes
        // three.
        ASSERT_EQ(nBefore + expected.size() + 1, received.size()) << pszCase;
        // Short records travel padded with zeros to whole cipher blocks.
        for (size_t i = 0; i < expected.size(); ++i) {
            const std::string& got = received[nBefore + i];
            ASSERT_GE(got.size(), expected[i].size()) << pszCase << ", record " << i;
            // The script has checked cmd and para already. The other four head bytes are not
            // compared, so the comparison starts at offset 6.
            EXPECT_EQ(expected[i].substr(6), got.substr(6, expected[i].size() - 6)) << pszCase << ", record " << i;
            // What lies beyond the expected length may be padding alone, so a record with
            // additional non-zero bytes fails here.
            EXPECT_EQ(std::string(got.size() - expected[i].size(), '\0'), got.substr(expected[i].size())) << pszCase;
        }
    }

    // SendMessageW to a window of the same thread returns after the handler has finished, so
    // checks may follow directly.
    LRESULT Send(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageW(m_pFrame->GetSafeHwnd(), nMsg, wParam, lParam);
    }

    CShellNotifyRecorder m_tray;
    // The client gets the address of this member. TearDown removes the client before the fixture's
    // members are destroyed, so the pointer does not outlive the bus.
    CAppCommandParserManager m_bus;
    CFakeServer m_server;
    CClientApplication* m_pClient = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CMainCharacter* m_pMainChar = nullptr;
    CMainVoiceChannel* m_pChannel = nullptr;
    CVoiceManager* m_pVoice = nullptr;
};
} // namespace

TEST_F(MainFrameTest, HeadSizeGoesToTheServerAndTheOwnData)
{
    struct Case {
        WPARAM wParam;
        uint8_t bySmall;
    };
    // Just 1 counts as small: WPARAM 2 goes out as 0, the same as WPARAM 0, so the parameter is
    // neither passed through nor taken as "not zero".
    for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{0, 0}}) {
        const std::string name = "WPARAM " + std::to_string(c.wParam);
        ExpectSent([&] { Send(WM_MAINFRAME_HEAD_SIZE, c.wParam); }, {Cmd(3, 14, std::string(1, static_cast<char>(c.bySmall)))},
                   name.c_str());
        EXPECT_EQ(c.bySmall, m_pMainChar->m_displayMode) << name;
    }
}

TEST_F(MainFrameTest, EnteringAChannelAsksForItAsTheUserMay)
{
    // Eight bytes of id and six zeros make 14. The 25/3 form puts one more byte behind them, 1 for
    // invisible and 0 for visible.
    const std::string enter = Id64(kChannel) + std::string(6, '\0');
    struct Case {
        const char* name;
        uint16_t wState;
        uint16_t wHiddenRight;
        int nAnswer;  // to "以隐身方式进入频道？"; 0: not asked
        std::vector<std::string> sent;
        bool bInvisible;
    };
    // The right picks the record: without it 25/1 goes out unasked, with it the question comes
    // first and its answer fills the last byte of 25/3. Being offline outweighs the right, so the
    // last case has neither question nor record.
    const Case kCases[] = {
        {"without the right", 6, 0, 0, {Cmd(25, 1, enter)}, false},
        {"invisibly", 7, 1, IDYES, {Cmd(25, 3, enter + std::string(1, '\1'))}, true},
        {"visibly", 6, 1, IDNO, {Cmd(25, 3, enter + std::string(1, '\0'))}, false},
        {"offline", 1, 1, 0, {}, false},
    };
    for (const Case& c : kCases) {
        m_pMainChar->m_state = c.wState;
        m_pMainChar->m_wEnterHiddenRight = c.wHiddenRight;
        m_pChannel->Reset();
        // The model starts on another channel, so the check below can tell whether the handler
        // moved it to the wanted one.
        m_pChannel->m_hall.qwChannelID = kOtherChannel;
        m_pVoice->m_bChannelEntered = m_pVoice->m_bServerInfoPending = true;
        // The channel to enter comes from here and not from the message: WPARAM is 1 in all cases
        // while the records name kChannel.
        GetShellState().qwWantedChannelID = kChannel;
        // The answerer has to be in place before Send, since the box opens and waits for its
        // answer while Send is still running.
        CMessageBoxAnswerer answers;
        if (c.nAnswer)
            answers.Then(c.nAnswer);
        ExpectSent([&] { Send(WM_MAINFRAME_ENTER_CHANNEL, 1); }, c.sent, c.name);
        EXPECT_EQ(c.nAnswer ? 1u : 0u, answers.Shown().size()) << c.name;
        EXPECT_EQ(c.bInvisible, GetShellState().bEnterInvisibly) << c.name;
        // Offline nothing is touched; otherwise the model names the wanted channel.
        EXPECT_EQ(c.wState == 1 ? kOtherChannel : kChannel, m_pChannel->GetChannelID()) << c.name;
        // Offline both flags must still be set. Online it is enough that they are no longer both
        // set.
        EXPECT_EQ(c.wState == 1, m_pVoice->m_bChannelEntered && m_pVoice->m_bServerInfoPending) << c.name;
    }
}

TEST_F(MainFrameTest, LeavingAChannelNamesItInItsOwnCategory)
{
    struct Case {
        const char* name;
        bool bInChannel;
        uint64_t qwCurrent;
        uint64_t qwWanted;
        std::vector<std::string> sent;
    };
    // The first two cases differ just in the current id, and this picks 13/39 or 16/29. The record
    // names the channel being left, never the wanted one, and leaving for the same channel sends
    // nothing.
    const Case kCases[] = {
        {"a voice channel", true, kChannel, kOtherChannel, {Cmd(13, 39, Id64(kChannel))}},
        {"a game channel", true, kGameChannel, kOtherChannel, {Cmd(16, 29, Id64(kGameChannel))}},
        {"for the same channel", true, kChannel, kChannel, {}},
        {"not in a channel", false, kChannel, kOtherChannel, {}},
        {"in no channel id", true, 0, kOtherChannel, {}},
    };
    for (const Case& c : kCases) {
        m_pChannel->m_byInChannel = c.bInChannel ? 1 : 0;
        m_pChannel->m_hall.qwChannelID = c.qwCurrent;
        GetShellState().qwWantedChannelID = c.qwWanted;
        m_pVoice->m_bChannelEntered = m_pVoice->m_bServerInfoPending = true;
        ExpectSent([&] { Send(WM_MAINFRAME_LEAVE_CHANNEL); }, c.sent, c.name);
        // Both flags are cleared even in the cases that send no record.
        EXPECT_FALSE(m_pVoice->m_bChannelEntered || m_pVoice->m_bServerInfoPending) << c.name;
    }
}

// A link from outside enters at once from no channel; from another channel
// only after the user said yes to the question naming both, the old
// channel left before the new one is asked for.
TEST_F(MainFrameTest, ALinkFromOutsideAsksBeforeItMovesTheUserOutOfHisChannel)
{
    const std::string leave = Cmd(13, 39, Id64(kChannel)), enter = Cmd(25, 1, Id64(kOtherChannel) + std::string(6, '\0'));
    struct Case {
        const char* name;
        uint16_t wState;
        uint64_t qwCurrent;
        int nAnswer;  // 0: not asked
        std::vector<std::string> sent;
    };
    const Case kCases[] = {
        {"in no channel", 6, 0, 0, {enter}},
        {"said no", 6, kChannel, IDNO, {}},
        {"said yes", 6, kChannel, IDYES, {leave, enter}},
        {"offline", 1, kChannel, 0, {}},
    };
    for (const Case& c : kCases) {
        m_pMainChar->m_state = c.wState;
        m_pMainChar->m_wEnterHiddenRight = 0;
        m_pChannel->Reset();
        // The case "in no channel" passes 0, so the in-channel flag is set and the id alone says
        // that there is nothing to leave.
        EnterChannel(c.qwCurrent);
        strcpy(m_pChannel->m_hall.szName, "Demo");
        CMessageBoxAnswerer answers;
        if (c.nAnswer)
            answers.Then(c.nAnswer);
        ExpectSent(
            [&] {
                Send(WM_MAINFRAME_JOIN_LINK, static_cast<WPARAM>(kOtherChannel));
                // Pumping inside act puts whatever posted messages send ahead of the marker, where
                // ExpectSent counts it.
                PumpPending();
            },
            c.sent, c.name);
        const std::vector<stShownBox> shown = answers.Shown();
        ASSERT_EQ(c.nAnswer ? 1u : 0u, shown.size()) << c.name;
        // The old channel appears with its id and the name set above, the new one by its number
        // alone, since nothing here gave it a name.
        if (c.nAnswer)
            EXPECT_EQ(L"是否离开当前频道 [123456789012]Demo，\n进入频道 42？", shown[0].text) << c.name;
        // A case that entered leaves the channel window open; it is closed so that the next case
        // starts without one.
        if (IVoiceChannelWindow* pWindow = GetVoiceChannelWindow())
            pWindow->Dialog().DestroyWindow();
    }
}

TEST_F(MainFrameTest, TimersSendTheirReportsOnlyForAChannel)
{
    struct Case {
        const char* name;
        UINT_PTR nTimer;
        uint64_t qwChannel;
        std::vector<std::string> sent;
    };
    // The two channel timers are silent for id 0, and TIMER_CHANNEL_REFRESH sends two records in
    // this order. TIMER_KEEP_ONLINE sends its bare head although no channel is set.
    const Case kCases[] = {
        {"1341 without a channel", TIMER_CHANNEL_REPORT, 0, {}},
        {"1343 without a channel", TIMER_CHANNEL_REFRESH, 0, {}},
        {"1341 in a channel", TIMER_CHANNEL_REPORT, kChannel, {Cmd(28, 19, Id64(kChannel))}},
        {"1343 in a channel", TIMER_CHANNEL_REFRESH, kChannel, {Cmd(13, 101, Id64(kChannel)), Cmd(13, 210, Id64(kChannel))}},
        {"1336 keeps the client online", TIMER_KEEP_ONLINE, 0, {Cmd(3, 34)}},
    };
    for (const Case& c : kCases) {
        EnterChannel(c.qwChannel);
        // WM_TIMER is sent by hand, so the test does not wait for the timers' real periods.
        ExpectSent([&] { Send(WM_TIMER, c.nTimer); }, c.sent, c.name);
    }
}

TEST_F(MainFrameTest, WithoutAVoiceModelChannelTimersAndLeavingSendNothing)
{
    // The frame goes on running with the model gone, so its handlers have to cope with the missing
    // singleton at the moment a message comes.
    Singleton<CMainVoiceChannel>::RemoveInstance();
    // The object is gone, so the fixture's pointer to it must not be used any more; EnterChannel
    // would write through it.
    m_pChannel = nullptr;
    ExpectSent(
        [&] {
            Send(WM_TIMER, TIMER_CHANNEL_REPORT);
            Send(WM_TIMER, TIMER_CHANNEL_REFRESH);
            Send(WM_MAINFRAME_LEAVE_CHANNEL);
        },
        {}, "no model");
}

TEST_F(MainFrameTest, WorkersRecordsAreSentFromTheQueueAndNeverFromAPointer)
{
    const std::string record = Cmd(11, 9, "signal");
    ExpectSent(
        [&] {
            // The flag is written by the worker and read by this thread while both run, hence the
            // atomic.
            std::atomic<bool> bDone(false);
            std::thread worker([&] {
                FrameSendQueue::SendThroughFrame(m_pFrame->GetSafeHwnd(), record.data(), record.size());
                bDone = true;
            });
            // The worker waits inside its SendMessage until this thread serves it.
            EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }));
            // A std::thread destroyed while still joinable ends the process. The join also keeps
            // record and bDone alive for as long as the worker uses them.
            worker.join();
        },
        {record}, "a worker's record");
    // Another process can name only numbers: a pointer and a length in the
    // parameters send nothing.
    const std::string foreign = Cmd(3, 50, "logoff");
    // The pointer is valid in this process, so a handler that did read it would send 3/50 and fail
    // the empty expectation.
    ExpectSent([&] { Send(WM_IM_SEND_NET_COMMAND, reinterpret_cast<WPARAM>(foreign.data()), static_cast<LPARAM>(foreign.size())); },
               {}, "a pointer from outside");
}

TEST_F(MainFrameTest, NewVersionIsNoticedOnce)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    EXPECT_FALSE(GetShellState().bCloseForUpdate);
    Send(WM_MAINFRAME_NEW_VERSION);
    Send(WM_MAINFRAME_NEW_VERSION);
    // Two messages leave one notice: the second finds the new version already announced.
    ASSERT_EQ(1u, pQueue->GetCount());
    stIMInfoNotifyItem item;
    // With false the item stays in the queue; the emoticon test passes true to take it out.
    ASSERT_TRUE(pQueue->GetLastNotify(false, item));
    EXPECT_EQ(static_cast<uint32_t>(IMNOTIFY_BACKGROUND), item.dwKind);
    EXPECT_EQ(1u, item.dwID);
    EXPECT_TRUE(GetShellState().bCloseForUpdate) << "the running client stands in the updater's way";
}

TEST_F(MainFrameTest, TheMenuCheckTellsAFailedCheckApartFromUpToDate)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // The result travels in WPARAM, and each box opens and is answered before Send returns.
    Send(WM_MAINFRAME_CHECK_VERSION_DONE, static_cast<WPARAM>(VERSION_CHECK_FAILED));
    Send(WM_MAINFRAME_CHECK_VERSION_DONE, static_cast<WPARAM>(VERSION_UP_TO_DATE));
    const std::vector<stShownBox> shown = boxes.Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(L"检测更新失败：无法从更新服务器取得版本信息，请稍后再试。", shown[0].text);
    // The mask leaves just the icon bits, so the box's buttons do not matter here.
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), shown[0].nType & MB_ICONMASK);
    EXPECT_EQ(L"您的Vorna版本已经是最新版本。", shown[1].text);
}

TEST_F(MainFrameTest, AnEmoticonWithoutAWindowWaitsInTheNoticesOrPopsUpItsWindow)
{
    // The fixture does not make these two managers, so the test makes them and removes them in
    // reverse order at its end.
    Singleton<CChatManager>::NewInstance();
    Singleton<CGlimmerManager>::NewInstance();
    const uint32_t kUser = 7007;
    CRelationManager::GetSingleton()->AddFriend(kUser, 1, "");
    CIMUser* pUser = CRelationManager::GetSingleton()->GetUser(kUser);
    ASSERT_NE(nullptr, pUser);
    stChatMessage msg;
    msg.senderId = kUser;
    msg.text = "glimmer";
    pUser->m_msgIndex.AddMsg(msg);
    // AddMsg gives the stored message its key, so the key is read back from the index. The frame
    // gets just the user and this number and has to look the message up.
    const uint32_t dwNumber = pUser->m_msgIndex.GetMessages().back().key;

    m_pMainChar->m_sysSet.baseSet.byAutoPopChat = 0;
    Send(WM_MAINFRAME_SHOW_GLIMMER, kUser, dwNumber);
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem item;
    ASSERT_TRUE(pQueue->GetLastNotify(false, item));
    EXPECT_EQ(static_cast<uint32_t>(IMNOTIFY_PRIVATE), item.dwKind);
    EXPECT_EQ(kUser, item.dwID);
    EXPECT_TRUE(g_TrayIcon.IsFlashing());

    // With the setting on the conversation opens instead; without a window
    // there is nothing to open and nothing more waits.
    pQueue->GetLastNotify(true, item);
    // With the queue emptied the icon is made to check it again. Otherwise the flash from the
    // first half could still be on and spoil the last check.
    g_TrayIcon.TestNotifyQueue();
    m_pMainChar->m_sysSet.baseSet.byAutoPopChat = 1;
    Send(WM_MAINFRAME_SHOW_GLIMMER, kUser, dwNumber);
    EXPECT_TRUE(pQueue->IsEmpty());
    EXPECT_FALSE(g_TrayIcon.IsFlashing());
    Singleton<CGlimmerManager>::RemoveInstance();
    Singleton<CChatManager>::RemoveInstance();
}

TEST_F(MainFrameTest, AMissingOwnHeadIsAskedForWithOneRequest)
{
    m_pMainChar->m_id = 6006;
    const uint32_t dwOwn = 6006;
    std::string body(reinterpret_cast<const char*>(&dwOwn), 4);
    // The name field is 64 bytes, the 10 letters and 54 zeros, and one zero byte follows. With the
    // id the body is 4 + 64 + 1 = 69 bytes.
    body += std::string("absent.zip") + std::string(64 - 10, '\0') + '\0';
    ExpectSent([&] { m_pFrame->OnUserDefHeadResult("absent.zip", nullptr, 6006, 0, 2, 0); }, {Cmd(3, 19, body)},
               "missing head");
    // A name that leaves the folder is dropped without a request.
    ExpectSent([&] { m_pFrame->OnUserDefHeadResult("..\\absent.zip", nullptr, 6006, 0, 2, 0); }, {}, "refused name");
}

TEST_F(MainFrameTest, TransferOffersReachTheNoticesAndOthersPass)
{
    Singleton<CChatManager>::NewInstance();
    const uint32_t kBlack = 8008;
    const uint32_t kStranger = 8009;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // Group 3 is the black list. The offer must leave the user there, while the stranger below is
    // put into group 2.
    pRelations->AddFriend(kBlack, 3, "");
    stFileTransEventInfo info{kBlack, 1, 10, 0, 0, "a.txt"};
    // The frame gets a pointer to a local variable, which holds because Send returns after the
    // handler is done.
    EXPECT_EQ(0, Send(WM_FILETRANS_RECV_REQUEST, reinterpret_cast<WPARAM>(&info)));
    EXPECT_EQ(3, pRelations->GetUserGroupID(kBlack));
    // Without his chat window the stranger is still taken in.
    info.dwPeerID = kStranger;
    EXPECT_EQ(0, Send(WM_FILETRANS_RECV_REQUEST, reinterpret_cast<WPARAM>(&info)));
    EXPECT_NE(nullptr, pRelations->GetUserInGroup(kStranger, 2));
    EXPECT_EQ(0, Send(WM_FILETRANS_SEND_COMPLETE, reinterpret_cast<WPARAM>(&info)));
    Singleton<CChatManager>::RemoveInstance();
}

TEST_F(MainFrameTest, TheSessionsEndCommitsTheHistory)
{
    CTempDir dir;
    const std::string path = Utf8(dir.File(L"IM.db"));
    ASSERT_TRUE(g_historyDB.Open(path.c_str()));
    // Each call opens the file on a connection of its own, which sees committed rows only. A row
    // still in g_historyDB's open transaction is not counted.
    const auto stored = [&] {
        CBareDB file(path);
        return file.Number("SELECT COUNT(*) FROM probe;");
    };
    g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false);
    g_historyDB.Execute("INSERT INTO probe VALUES(1);", false);
    EXPECT_EQ(TRUE, Send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) << "the user is not asked to stay";
    EXPECT_EQ(1, stored());
    // This row comes after the commit of WM_QUERYENDSESSION, so the count reaches 2 only if
    // WM_ENDSESSION commits again.
    g_historyDB.Execute("INSERT INTO probe VALUES(2);", false);
    Send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(2, stored());
    // Windows does not delete an open file, so the database is closed before dir is destroyed and
    // clears its folder.
    g_historyDB.Close();
}
