// The client application with its hidden window, the library's singletons,
// the user session's files, the delayed queue, the pump that is never
// entered twice and drains in slices, and a round trip through the
// scripted server.
#include "FakeServer/FakeServer.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/BBNetWorkIOManager.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "IMLib/Protocol/BatchCmd.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "IMLib/SoundManager.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "NetTestKit.h"
#include "ProgramFolderKit.h"

#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"
#include "WySystem/WyWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <cstring>

namespace {
// Milliseconds as CTimeCounter sees them during these tests. Time stands still unless a test or
// CSlowParser moves it, which makes slices and time stamps exact.
uint32_t g_dwClock = 0;
uint32_t FakeClock() { return g_dwClock; }

// Takes the length explicitly, so zero bytes inside a command do not cut it short.
std::string Bytes(const void* p, size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

// Packs records into one batch command: the head, then each record behind its own 4-byte length.
// The head's wSize counts the lengths as well, so records of 16 and 6 bytes give 4 + 16 + 4 + 6 =
// 30. It has 16 bits, so the frames together must stay below 65536 bytes or the size wraps.
std::string Batch(const std::vector<std::string>& records)
{
    std::string frames;
    for (const std::string& r : records) {
        const uint32_t dwHead = static_cast<uint32_t>(r.size());
        frames += Bytes(&dwHead, 4) + r;
    }
    stBatchUserCmd head;
    head.wSize = static_cast<uint16_t>(frames.size());
    return Bytes(&head, sizeof(head)) + frames;
}

// Parks chat commands until the user session begins, as the chat parser does.
class CParkingParser : public CNetCommandParser {
public:
    explicit CParkingParser(std::vector<std::string>* pHandled) : m_pHandled(pHandled) {}
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        // A parked command is reported as handled without being recorded. It reaches m_pHandled
        // only if it is parsed again once parking is refused.
        if (CClientApplication::GetSingleton()->ParkDelayedCommand(pCmd, nLen)) {
            ++m_nParked;
            return true;
        }
        m_pHandled->push_back(std::string(reinterpret_cast<const char*>(pCmd), nLen));
        return true;
    }
    int m_nParked = 0;

private:
    // Belongs to the test and has to stay alive as long as records are dispatched to this parser.
    std::vector<std::string>* m_pHandled;
};

// Runs the pump again from the first record's handler, as a modal loop
// there does when the next WM_NET_COMMANDS arrives.
class CReenteringParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        CClientApplication* pApp = CClientApplication::GetSingleton();
        // Recorded before the pump is called again, so the size is 1 only in the first record's
        // handler and the nested call is made once.
        m_handled.push_back(std::string(reinterpret_cast<const char*>(pCmd), nLen));
        // One handler that finds the flag down keeps this false for good.
        m_bSeenHandling = m_bSeenHandling && pApp->IsHandlingRecords();
        if (m_handled.size() == 1) {
            m_nNestedResult = pApp->ProcessNetCommand();
            // Counts what was parsed by the time the nested pump returned: 1 means that it took
            // nothing from the queue.
            m_nHandledInside = m_handled.size();
        }
        return true;
    }
    std::vector<std::string> m_handled;
    bool m_bSeenHandling = true;
    // Starts at a value other than the 0 the test expects, so a nested call that was never made
    // shows up as a failure.
    int m_nNestedResult = -1;
    size_t m_nHandledInside = 0;
};

// Each record takes its handler 60 ms on the driven clock.
class CSlowParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        m_handled.push_back(std::string(reinterpret_cast<const char*>(pCmd), nLen));
        // Moves the clock instead of sleeping, so the pump sees time pass without the test taking
        // any.
        g_dwClock += 60;
        return true;
    }
    std::vector<std::string> m_handled;
};

// Gives each test a program folder, networking, the driven clock and a fresh application with a
// test main frame, but does not start the library. Each test calls StartLibrary itself, so the
// state before it can be tested too. The folder and the frame are members, so they outlive the
// application, which TearDown removes first.
class ClientApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramFolder(m_program.Path());
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(1, NetInit());
        g_dwClock = 0;
        // Installed before the application is made, so that it does not start on the real clock
        // and go on with the driven one.
        CTimeCounter::SetClockSource(FakeClock);
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_frame.m_bUsePump = true;
    }
    void TearDown() override
    {
        // Comes first because the network service and the other singletons go down with the
        // application, while networking, clock and folder are still there. It also has to cope
        // with no instance being left, as one test removes the application itself.
        Singleton<CClientApplication>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
        LeaveProgramFolder();
    }
    // Looked up anew at each call, since there is no service before StartLibrary and starting
    // again rebuilds it.
    CClientNetService* Net() { return CClientNetService::GetSingleton(); }

    CTempDir m_program;
    CTestMainFrame m_frame;
    CClientApplication* m_pApp = nullptr;
};
} // namespace

TEST(FrameSize, ComesFromTheProfileWithinItsBounds)
{
    CTempDir dir;
    const std::wstring ini = dir.File(L"test.ini");
    // The file does not exist yet, so this is the default.
    EXPECT_EQ(1048576u, CClientApplication::ReadFrameSize(ini.c_str()));
    struct Case {
        const wchar_t* value;
        uint32_t expected;
    };
    // 0 is raised to the lower bound and 8000000 cut to the upper one, while the upper bound
    // itself is accepted. 1025 stays as it is, so sizes are not rounded to a power of two.
    const Case kCases[] = {{L"0", 1024}, {L"1025", 1025}, {L"8000000", 4194304}, {L"4194304", 4194304}, {L"2048", 2048}};
    for (const Case& c : kCases) {
        WritePrivateProfileStringW(L"Setting", L"FrameSize", c.value, ini.c_str());
        EXPECT_EQ(c.expected, CClientApplication::ReadFrameSize(ini.c_str())) << c.value;
    }
}

TEST_F(ClientApplication, PumpBeforeTheLibraryStartsDoesNothing)
{
    EXPECT_FALSE(m_pApp->IsLibraryStarted());
    EXPECT_EQ(0, m_pApp->ProcessNetCommand());
    EXPECT_EQ(nullptr, Net());
    // The queue for parked commands is there before the library starts.
    EXPECT_TRUE(m_pApp->HasDelayQueue());
}

TEST_F(ClientApplication, StartLibraryMakesTheSingletonsAndTheHiddenWindow)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    EXPECT_TRUE(m_pApp->IsLibraryStarted());
    EXPECT_NE(nullptr, CTimeCounter::GetSingleton());
    EXPECT_NE(nullptr, CRelationManager::GetSingleton());
    EXPECT_NE(nullptr, CSystemMessageManager::GetSingleton());
    EXPECT_NE(nullptr, CBackgroundMessageManager::GetSingleton());
    EXPECT_NE(nullptr, CIMTimeManager::GetSingleton());
    ASSERT_NE(nullptr, Net());
    // The receive queue has to dispatch through the application's own manager, or parsers set
    // there by the tests below would see no records.
    EXPECT_EQ(&m_pApp->GetParserManager(), Net()->GetReceiveQueue()->m_pParserManager);
    // No test.ini in the Windows folder: the default size.
    EXPECT_EQ(CClientApplication::kDefaultFrameSize, FrameAllocator::getHighWaterMark());

    // FindWindowW also finds top-level windows that are not visible.
    HWND hHidden = FindWindowW(L"KestrinIM_Default", L"kestrin_im");
    ASSERT_NE(nullptr, hHidden);
    EXPECT_EQ(m_pApp->GetHideWindow()->GetHwnd(), hHidden);
    EXPECT_FALSE(IsWindowVisible(hHidden));
    std::vector<UINT> fired;
    m_pApp->GetHideWindow()->SetTimerHandler(1, [&](UINT n) { fired.push_back(n); });
    EXPECT_EQ(0, SendMessageW(hHidden, WM_TIMER, 1, 0));
    // An id above kLastTimer is answered with 1 instead of 0 and reaches no handler, so fired
    // holds just the one entry from the call before.
    EXPECT_EQ(1, SendMessageW(hHidden, WM_TIMER, CHelpHideWindow::kLastTimer + 1, 0));
    EXPECT_EQ(std::vector<UINT>{1}, fired);

    // The history's clock is the local one until the server tells its time.
    const uint32_t dwLocal = static_cast<uint32_t>(time(nullptr));
    EXPECT_LE(dwLocal, GetServerSeconds());
    // A server time one day back cannot be mistaken for the local clock. The 5 seconds of
    // tolerance allow for a slow run.
    CIMTimeManager::GetSingleton()->SetServerTime(dwLocal - 86400);
    EXPECT_NEAR(double(dwLocal - 86400), double(GetServerSeconds()), 5.0);

    // Starting again builds everything anew.
    ASSERT_EQ(1, m_pApp->StartLibrary());
    EXPECT_NE(nullptr, FindWindowW(L"KestrinIM_Default", L"kestrin_im"));

    // Removed here rather than in TearDown so that the checks below can see what goes with it. The
    // fixture's pointer is cleared because it would dangle.
    Singleton<CClientApplication>::RemoveInstance();
    m_pApp = nullptr;
    EXPECT_EQ(nullptr, CClientNetService::GetSingleton());
    EXPECT_EQ(nullptr, CIMTimeManager::GetSingleton());
    EXPECT_EQ(nullptr, CRelationManager::GetSingleton());
    EXPECT_EQ(nullptr, CTimeCounter::GetSingleton());
    EXPECT_EQ(nullptr, CWyWindowManager::GetSingleton());
    EXPECT_EQ(nullptr, CUserParameter::GetSingleton());
    EXPECT_EQ(nullptr, CBBNetWorkIOManager::GetSingleton());
    EXPECT_EQ(nullptr, CWyP2PFileTransFacade::GetSingleton());
    EXPECT_EQ(nullptr, CSysParameter::GetSingleton());
    EXPECT_EQ(nullptr, GetHistoryMainChar());
    EXPECT_EQ(nullptr, GetHistoryStateManager());
    EXPECT_EQ(nullptr, FindWindowW(L"KestrinIM_Default", L"kestrin_im"));
    EXPECT_EQ(0u, FrameAllocator::getHighWaterMark());
}

TEST_F(ClientApplication, UserSessionBeginsOnceAndEnds)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    EXPECT_FALSE(m_pApp->IsUserSessionBegun());
    EXPECT_EQ(1, m_pApp->BeginUserSession());
    // Beginning twice succeeds both times but is not counted: the single EndUserSession below ends
    // the session.
    EXPECT_EQ(1, m_pApp->BeginUserSession());
    EXPECT_TRUE(m_pApp->IsUserSessionBegun());
    m_pApp->EndUserSession();
    EXPECT_FALSE(m_pApp->IsUserSessionBegun());

    struct Case {
        int step, phase;
    };
    // Steps 1 and 5 belong to phase 1 and step 6 to phase 2, while 0 and 7 both give phase 0.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{7, 0}}) {
        m_pApp->SetLogonStep(c.step);
        EXPECT_EQ(c.phase, m_pApp->GetLogonPhase()) << c.step;
    }
}

namespace {
// A missing file, section or key gives an empty string, just as an empty value does. Values longer
// than 255 characters are cut.
std::wstring Profile(const std::wstring& path, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[256] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 256, path.c_str());
    return sz;
}

// True for folders as well as files.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

TEST_F(ClientApplication, EachUsersSessionOpensAndWritesBackHisOwnFiles)
{
    // Set up before the library starts, so the check at the end covers both sessions: no message
    // box may have come up in either.
    CMessageBoxAnswerer boxes;
    ASSERT_EQ(1, m_pApp->StartLibrary());
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    ASSERT_NE(nullptr, pMainChar);
    ASSERT_NE(nullptr, CUserParameter::GetSingleton());
    EXPECT_NE(nullptr, CSkinParameter::GetSingleton());
    EXPECT_NE(nullptr, CBBNetWorkIOManager::GetSingleton());
    // The file-transfer library waits for the shell's start or the session.
    EXPECT_EQ(nullptr, CWyP2PFileTransFacade::GetSingleton());
    m_pApp->StartFileTransfer();
    CWyP2PFileTransFacade* pFacade = CWyP2PFileTransFacade::GetSingleton();
    ASSERT_NE(nullptr, pFacade);
    // A second start has to keep the running instance, so the shell and the session may both ask
    // for it.
    m_pApp->StartFileTransfer();
    EXPECT_EQ(pFacade, CWyP2PFileTransFacade::GetSingleton());
    EXPECT_NE(nullptr, TunneloProxy::GetSingleton());
    EXPECT_NE(nullptr, CSoundManager::GetSingleton());
    ASSERT_NE(nullptr, CSysParameter::GetSingleton());
    // The logon's data phase already reaches the user and the presence manager.
    EXPECT_EQ(pMainChar, GetHistoryMainChar());
    EXPECT_EQ(CIMStateManager::GetSingleton(), GetHistoryStateManager());

    struct User {
        uint32_t dwID;
        const char* pszAccount;
        uint16_t wLogonState;
        const wchar_t* pszShader;
    };
    // The users differ in id, account, state and shader, so anything left over from the first
    // session shows up in the second.
    const User kUsers[] = {{4001, "alice", 6, L"3"}, {4002, "bob", 5, L"7"}};
    for (const User& u : kUsers) {
        SCOPED_TRACE(u.pszAccount);
        // Has to be filled in before BeginUserSession, which takes the folder, the user ids and
        // the logon state from it.
        pMainChar->m_id = u.dwID;
        snprintf(pMainChar->m_account, sizeof(pMainChar->m_account), "%s", u.pszAccount);
        pMainChar->m_initialState = u.wLogonState;
        const std::wstring folder = m_program.File(L"users\\" + std::to_wstring(u.dwID) + L"\\");
        // Nothing may exist yet, so the files found below come from this session's start.
        ASSERT_FALSE(Exists(folder));

        ASSERT_EQ(1, m_pApp->BeginUserSession());
        EXPECT_NE(nullptr, g_historyDB.GetDB());
        EXPECT_NE(nullptr, g_faceDB.GetDB());
        EXPECT_TRUE(Exists(folder + L"IM.db"));
        EXPECT_TRUE(Exists(folder + L"Face.db"));
        EXPECT_EQ(m_program.File(L"skin\\defaultskin\\"), CSkinParameter::GetCurSkinPath());
        // Logging on muted keeps the event sounds silent.
        EXPECT_EQ(u.wLogonState == 5, pMainChar->m_sysSet.voiceSetExtra.byAllSoundsOff != 0);
        CTempFileDownloadManager* pDownload = CTempFileDownloadManager::GetSingleton();
        ASSERT_NE(nullptr, pDownload);
        ASSERT_NE(nullptr, CTempFileUploadManager::GetSingleton());
        // For the second user this also shows that neither manager still carries the first one's
        // id.
        EXPECT_EQ(u.dwID, pDownload->GetUserID());
        EXPECT_EQ(u.dwID, CTempFileUploadManager::GetSingleton()->GetUserID());
        EXPECT_EQ(folder + L"SRImage\\", pDownload->GetReceiveFolder());
        // The state chosen for this logon is kept even on his first logon here.
        EXPECT_EQ(std::to_wstring(u.wLogonState), Profile(folder + L"config.ini", L"DefaultState", L"DefaultState"));
        // The latest user to log on is listed first, so "bob" takes User0 over from "alice".
        EXPECT_EQ(appAnsiToWide(u.pszAccount), Profile(m_program.File(L"config.ini"), L"HistoryUser", L"User0"));
        // Changed only in memory here. Reading it from config.ini after EndUserSession shows that
        // ending the session writes it back.
        CUserParameter::GetSingleton()->m_nShaderIndex = std::stoi(u.pszShader);

        m_pApp->EndUserSession();
        EXPECT_EQ(nullptr, g_historyDB.GetDB());
        EXPECT_EQ(nullptr, g_faceDB.GetDB());
        EXPECT_EQ(L"20090801", Profile(folder + L"MainChar.ini", L"IMVersion", L"MainCharVersion"));
        EXPECT_NE(L"", Profile(folder + L"MainChar.ini", L"SysBaseSetInfo", L"SysBaseSetInfoValue"));
        EXPECT_EQ(u.pszShader, Profile(folder + L"config.ini", L"UI", L"ShaderIndex"));
        EXPECT_EQ(appAnsiToWide(u.pszAccount), Profile(folder + L"config.ini", L"UserAccountInfo", L"Account"));
    }
    // The first user's files are his still.
    EXPECT_EQ(L"alice", Profile(m_program.File(L"users\\4001\\config.ini"), L"UserAccountInfo", L"Account"));
    // Both sessions added to the shared list, and neither replaced the other's entry.
    EXPECT_EQ(L"2", Profile(m_program.File(L"config.ini"), L"HistoryUser", L"UserCount"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ClientApplication, CommandsParkedBeforeTheSessionAreReplayedInOrder)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    std::vector<std::string> handled;
    // Handed over with SetParser and not deleted here. The test keeps the pointer only to read the
    // count.
    CParkingParser* pChat = new CParkingParser(&handled);
    m_pApp->GetParserManager().SetParser(4, pChat);
    // The second command is 65538 bytes with its 6-byte head, more than a 16-bit length can hold,
    // so parking and replaying must not cut it.
    const std::string a = Cmd(4, 1, "one"), b = Cmd(4, 1, std::string(65538 - 6, 'b')), c = Cmd(4, 5, "three");
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Reply(a).Reply(b).Reply(c);
    Net()->SetAddressList({"127.0.0.1"}, {server.GetPort()});
    ASSERT_TRUE(Net()->Connect());
    ASSERT_TRUE(PumpUntil([&] { return pChat->m_nParked == 3; }));
    EXPECT_TRUE(handled.empty());

    // Has to come before the replay: until the session has begun, the parser would park the
    // commands again.
    m_pApp->BeginUserSession();
    m_pApp->ProcessDelayMessage();
    // The replay also does away with the queue itself, not just its contents.
    EXPECT_FALSE(m_pApp->HasDelayQueue());
    EXPECT_TRUE(handled.empty());
    // Replayed as new arrivals, parsed by the next pump.
    EXPECT_EQ(1, m_pApp->ProcessNetCommand());
    ASSERT_EQ(3u, handled.size());
    // A received record may be longer than the one sent, so only the length sent is compared.
    EXPECT_EQ(a, handled[0].substr(0, a.size()));
    EXPECT_EQ(b, handled[1]);
    EXPECT_EQ(c, handled[2].substr(0, c.size()));
    // Nothing is parked once the session has begun.
    EXPECT_FALSE(m_pApp->ParkDelayedCommand(AsCmd(a), 9));
}

TEST_F(ClientApplication, APumpOnTheStackIsNotEnteredAgainAndTheOuterOneParsesTheRest)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    CReenteringParser* pParser = new CReenteringParser;
    m_pApp->GetParserManager().SetParser(4, pParser);
    const std::string a = Cmd(4, 1, "one"), b = Cmd(4, 2, "two"), c = Cmd(4, 3, "three");
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Reply(a).Reply(b).Reply(c);
    Net()->SetAddressList({"127.0.0.1"}, {server.GetPort()});
    ASSERT_TRUE(Net()->Connect());
    // The parser's own nested call takes nothing, so reaching three shows that the outer pump or a
    // later one parsed the rest.
    ASSERT_TRUE(PumpUntil([&] { return pParser->m_handled.size() == 3; }));

    // A refused pump returns 0, the same as one called before the library starts.
    EXPECT_EQ(0, pParser->m_nNestedResult);
    EXPECT_EQ(1u, pParser->m_nHandledInside) << "the records behind the first were parsed one level deeper";
    EXPECT_EQ(a, pParser->m_handled[0].substr(0, a.size()));
    EXPECT_EQ(b, pParser->m_handled[1].substr(0, b.size()));
    EXPECT_EQ(c, pParser->m_handled[2].substr(0, c.size()));
    EXPECT_TRUE(pParser->m_bSeenHandling);
    // The flag has to come down again once the pump is done, or later pumps would be refused as
    // nested.
    EXPECT_FALSE(m_pApp->IsHandlingRecords());
}

TEST_F(ClientApplication, ADrainLastsItsSliceAndPostsItselfTheRest)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    CSlowParser* pParser = new CSlowParser;
    m_pApp->GetParserManager().SetParser(4, pParser);
    const std::string a = Cmd(4, 1, "one"), b = Cmd(4, 2, "two"), c = Cmd(4, 3, "three");
    // Puts the commands into the receive queue without a server or a connection.
    for (const std::string* p : {&a, &b, &c})
        Net()->NetSendCommandToMe(AsCmd(*p), static_cast<int>(p->size()));

    // The clock stands at 60 after the first record and at 120 after the second. Two records are
    // right only for a slice that 60 ms do not use up and 120 ms do.
    EXPECT_EQ(1, m_pApp->ProcessNetCommand());
    EXPECT_EQ(2u, pParser->m_handled.size()) << "the second record ended the slice of " << CClientApplication::kPumpSliceMs << " ms";
    ASSERT_TRUE(PumpUntil([&] { return pParser->m_handled.size() == 3; })) << "the rest waits for no new chunk";
    EXPECT_EQ(c, pParser->m_handled[2]);
    // The three sends and the rest left by the slice make one message in all, not one for each
    // record.
    EXPECT_EQ(1, m_frame.Count(WM_NET_COMMANDS));
}

TEST_F(ClientApplication, RoundTripThroughTheServer)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    // Set before connecting, as the first command is stamped from this clock: 20000 ms become 20
    // seconds.
    g_dwClock = 20000;
    std::vector<CKeepingParser::stSeen> seen;
    m_pApp->GetParserManager().SetParser(4, new CKeepingParser(&seen));

    stServerTimeCmd now;
    now.dwServerTime = 1300000000;
    stTimeProbeCmd probe;
    const std::string chat = Cmd(4, 1, std::string(120, 'c')), second = Cmd(4, 2, "in a batch");
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    // The server sends one probe on its own and one inside a batch, and each has to be answered
    // with a 2/4 command. Together with the opening 104/23 and the closing 3/34 that makes the
    // four commands received.
    server.Expect(104, 23)
        .Reply(now)
        .Reply(chat)
        .Flush(5)
        .Reply(probe)
        .Expect(2, 4)
        .Reply(Batch({second, Bytes(&probe, sizeof(probe))}))
        .Expect(2, 4)
        .Expect(3, 34);
    Net()->SetAddressList({"127.0.0.1"}, {server.GetPort()});
    ASSERT_TRUE(Net()->Connect());
    Net()->NetSendCommand(AsCmd(Cmd(104, 23, std::string(27, 'g'))), 33);
    // The second chat record comes out of the batch, so waiting for it shows that the server time
    // sent earlier has been taken in.
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    // Five seconds pass after the server told its time, so the next command has to be stamped five
    // seconds later than that time.
    g_dwClock = 25000;
    Net()->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    ASSERT_TRUE(server.WaitDone()) << server.GetError();

    EXPECT_EQ(1300000000u, CIMTimeManager::GetSingleton()->GetServerTime() - 5);
    EXPECT_EQ(chat, seen[0].record);
    EXPECT_EQ(second, seen[1].record);
    // Records have to be parsed on the thread that pumps, not on the one that receives.
    for (const CKeepingParser::stSeen& s : seen)
        EXPECT_EQ(GetCurrentThreadId(), s.dwThread);
    // Two probes were answered but only one came by way of this message.
    EXPECT_EQ(1, m_frame.Count(WM_NET_TIME_PROBE));

    std::vector<std::string> got = server.Received();
    ASSERT_EQ(4u, got.size());
    uint32_t dwStamp = 0;
    // The stamp is the four bytes behind the two command bytes. Before the server's time is known
    // it counts the seconds of the local clock.
    memcpy(&dwStamp, got[0].data() + 2, 4);
    EXPECT_EQ(20u, dwStamp);
    memcpy(&dwStamp, got[3].data() + 2, 4);
    // By now the stamp follows the server: 1300000000 plus the (25000 - 20000) / 1000 = 5 seconds
    // that have passed.
    EXPECT_EQ(1300000005u, dwStamp);
}
