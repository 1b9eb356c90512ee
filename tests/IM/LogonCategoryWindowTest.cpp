// The logon category of the command bus with the client library started
// for real: every failure reason to its dialog and text, the wrong-password
// counter and the client's end after the third, the silence of retried
// failures behind a main window, the embedded client's end, the kicked
// dialog, and a completed logon's last steps: the game callback and the
// instance slot.
#include "DataFixtures.h"
#include "FakeChatWindows.h"
#include "FakeMainDlg.h"
#include "IM/Face/AnimationManager.h"
#include "IM/Logon/LoginWaittingDlg.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Logon/LogonFailDlg.h"
#include "IM/Logon/LogonReasons.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Shell/AppCommandParser_Logon.h"
#include "IM/Shell/IMApp.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMTestSupport.h"
#include "LogonTestKit.h"
#include "Support/LogCapture.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace logontest;

namespace {
// A game client's callback sink: keeps each record's bytes.
class CRecordSink : public IUnknown {
public:
    // Hands out itself for whatever interface id is asked, so the caller's query cannot fail
    // whichever callback interface it names.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        return S_OK;
    }
    // The sink is a member of the fixture, so the counts are fixed and a Release never deletes it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    virtual HRESULT STDMETHODCALLTYPE OnCallBackMsg(BSTR bstr)
    {
        // The BSTR carries raw bytes, not text. Its stored byte length is used because a record
        // holds zero bytes: reason 7 arrives as 01 00 00 00 07, and a search for a terminator
        // would cut it short.
        m_records.emplace_back(reinterpret_cast<const char*>(bstr), ::SysStringByteLen(bstr));
        return S_OK;
    }
    std::vector<std::string> m_records;
};

std::string LogonRecord(uint8_t byResult)
{
    // The length 4 is given because the literal has zeros inside; without it the string would end
    // after the first byte. LogonRecord(102) is thus 01 00 00 00 66 in hex, five bytes.
    return std::string("\x01\x00\x00\x00", 4) + static_cast<char>(byResult);
}

// The pumps of these tests take a posted quit off the queue before a case
// looks for it: they note it here instead of dropping it.
bool g_bQuitSeen = false;

// Returns TRUE for the quit to mark it as dealt with and FALSE for the rest, which the pump then
// handles as usual.
BOOL NoteQuit(MSG* pMsg)
{
    if (pMsg->message != WM_QUIT)
        return FALSE;
    g_bQuitSeen = true;
    return TRUE;
}

// Whether the client asked to end since the last look.
bool QuitPosted()
{
    MSG msg;
    // A quit can be in two places: still queued, or already taken by a pump and noted in the flag.
    // Both are looked at, and both are emptied, so a second call reports only what came after the
    // first.
    const bool bQueued = ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    const bool bSeen = g_bQuitSeen || bQueued;
    g_bQuitSeen = false;
    return bSeen;
}

// Fixture with a running rig, a logon parser on its bus and a sink for the game's callbacks. A
// case raises a command with Raise, then looks at the dialog, the records in m_sink and the state
// of the main character. The rig is reset in TearDown, before m_dir removes the folder it was
// given.
class LogonCategory : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        m_pRig.reset(new CLogonRig(m_dir.Path()));
        // The server has to listen before the rig starts, since the rig takes its port. The same
        // port is passed twice because these cases script no separate token-verify server.
        ASSERT_TRUE(m_logon.Start());
        ASSERT_TRUE(m_pRig->Start(m_logon.GetPort(), m_logon.GetPort()));
        m_pRig->m_bus.SetParser(APPCMD_LOGON, new CAppCommandParser_Logon);
        LONG nNumber = 0;
        m_app.AddCallBackSink(&m_sink, &nNumber);
        m_pRig->m_pMainChar->m_verifyConnected = 1;
    }
    void TearDown() override
    {
        // The flag and the failure dialog are process-wide, so they would leak into the next case
        // if they stayed.
        GetShellState().bStartedForGame = false;
        if (CLogonFailDlg* pFail = CLogonFailDlg::s_tSingleDialog)
            delete pFail;
        m_pMain.reset();
        // Called for its side effect: it drops a quit that the case left queued or noted, which
        // the next case would otherwise take for its own.
        QuitPosted();
        m_pRig.reset();
    }

    // Raises a logon command and pumps until the messages it caused are handled, so a case can
    // check results on return. The cases use sub id 0 for a completed logon, 1 for a failure with
    // its reason in wParam, and 2 for being kicked.
    void Raise(unsigned nSubId, WPARAM wParam)
    {
        RaiseAppCommand(&m_pRig->m_bus, APPCMD_LOGON, nSubId, wParam, 0);
        PumpPending(NoteQuit);
    }
    // The static pointer alone proves little: the object may exist without a window or with a
    // hidden one. Null here therefore means that the user sees no failure dialog.
    static CLogonFailDlg* ShownFailDialog()
    {
        CLogonFailDlg* p = CLogonFailDlg::s_tSingleDialog;
        return p && p->GetSafeHwnd() && p->IsWindowVisible() ? p : nullptr;
    }

    CIMApp m_app;
    CRecordSink m_sink;
    CTempDir m_dir;
    CFakeServer m_logon;
    std::unique_ptr<CLogonRig> m_pRig;
    std::unique_ptr<CFakeMainDlg> m_pMain;
};

// One failure reason and the full sentence the dialog must show. bWrongPassword also decides the
// expected dialog model, the failure count and the link text.
struct ReasonCase {
    unsigned nReason;
    const wchar_t* text;
    bool bWrongPassword;
};

// Covers both ends of the first series (0 and 32), members of the second (101 and 107), and 50 and
// 200, which have no text of their own. Those two still give a dialog, with nothing between the
// colon and the full stop.
const ReasonCase kReasonCases[] = {
    {0, L"登录失败：服务器内部错误。", false},
    {4, L"您输入的密码不正确，原因可能是：忘记密码；未区分大小写；未开启小键盘；账号类型选择有误！", true},
    {7, L"登录失败：帐号被封。", false},
    {32, L"登录失败：该MAC地址已经被锁定。", false},
    {50, L"登录失败：。", false},
    {101, L"登录失败：由于长时间未登录或网络环境发生了变化，请您手动输入密码进入。", false},
    {107, L"登录失败：登录超时。", false},
    {200, L"登录失败：。", false},
};

class LogonReason : public LogonCategory, public ::testing::WithParamInterface<ReasonCase> {};
} // namespace

TEST_P(LogonReason, ShowsItsDialogAndCountsOnlyWrongPasswords)
{
    const ReasonCase& c = GetParam();
    // Online without a logon: a change to online would start one, and with
    // no saved token it fails on its own.
    m_pRig->m_pMainChar->ResetState(6);
    // An arbitrary marker: the last check of the case sees from it whether the failure cleared the
    // number or left it alone.
    m_pRig->m_pMainChar->SetLogonToken(0x1234);
    Raise(1, c.nReason);
    CLogonFailDlg* pFail = ShownFailDialog();
    ASSERT_NE(nullptr, pFail);
    EXPECT_EQ(c.text, pFail->GetText());
    EXPECT_EQ(c.bWrongPassword ? CLogonFailDlg::MODEL_WRONG_PASSWORD : CLogonFailDlg::MODEL_PLAIN, pFail->GetModel());
    EXPECT_EQ(c.bWrongPassword ? 1 : 0, m_pRig->m_pSys->GetFailedLogons());
    EXPECT_EQ(c.bWrongPassword ? L"如果您希望找回密码，请点击这里！" : L"", pFail->GetLinkText());
    if (c.bWrongPassword) {
        // The whole text wrapped at the label's width, on the box's own picture.
        pFail->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending(NoteQuit);
        EXPECT_TRUE(MatchesReference(CaptureWindow(pFail->GetSafeHwnd()), L"LogonFail_wrong_password", {8, 40}));
    }
    // Exactly one record must arrive, so a failure reported twice to the game is caught as well as
    // one not reported.
    ASSERT_EQ(1u, m_sink.m_records.size());
    EXPECT_EQ(LogonRecord(static_cast<uint8_t>(c.nReason)), m_sink.m_records[0]);
    if (c.nReason <= 32 || c.nReason == 101) {
        EXPECT_EQ(1, m_pRig->m_pMainChar->m_state) << "offline after a refusal";
    }
    // Only the servers' refusals forget the re-logon number.
    EXPECT_EQ(c.nReason <= 32 ? 0u : 0x1234u, m_pRig->m_pMainChar->m_logonToken);
}

INSTANTIATE_TEST_SUITE_P(Reasons, LogonReason, ::testing::ValuesIn(kReasonCases),
                         [](const ::testing::TestParamInfo<ReasonCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // number is appended to a word, as in "Reason107".
                             return "Reason" + std::to_string(info.param.nReason);
                         });

// Probes both sides of the edges: 32 has a text and 33 none, 99 none and 100 one, 108 one and 109
// none.
TEST_F(LogonCategory, ReasonTableHasBothSeriesAndNothingBetween)
{
    EXPECT_EQ(L"服务器内部错误", GetLogonFailReasonText(0));
    EXPECT_EQ(L"该MAC地址已经被锁定", GetLogonFailReasonText(32));
    EXPECT_EQ(L"", GetLogonFailReasonText(33));
    EXPECT_EQ(L"", GetLogonFailReasonText(99));
    EXPECT_EQ(L"登录成功", GetLogonFailReasonText(100));
    // Only a part is searched for, because this text goes on after its line break.
    EXPECT_NE(std::wstring::npos, GetLogonFailReasonText(108).find(L"服务器人数已满。\n"));
    EXPECT_EQ(L"", GetLogonFailReasonText(109));
}

// The main window is what makes these reasons silent; the parameterized cases show 101 and 107
// with a dialog when there is none.
TEST_F(LogonCategory, RetriedReasonsStaySilentBehindAMainWindow)
{
    m_pMain.reset(new CFakeMainDlg(true));
    for (unsigned nReason : {100u, 103u, 106u, 107u, 108u}) {
        Raise(1, nReason);
        EXPECT_EQ(nullptr, ShownFailDialog()) << nReason;
    }
    // Silence concerns the dialog alone: the five reasons raised above have still reached the
    // game's sink, one record per reason.
    EXPECT_EQ(5u, m_sink.m_records.size());
    // A refusal is never retried: it shows even behind the main window.
    Raise(1, 7);
    EXPECT_NE(nullptr, ShownFailDialog());
}

TEST_F(LogonCategory, EmbeddedClientEndsAfterTheCallbackWithoutADialog)
{
    GetShellState().bStartedForGame = true;
    Raise(1, 105);
    EXPECT_EQ(nullptr, ShownFailDialog());
    ASSERT_EQ(1u, m_sink.m_records.size());
    EXPECT_EQ(LogonRecord(105), m_sink.m_records[0]);
    // The pump inside Raise may already have taken the quit off the queue; QuitPosted then finds
    // it through the flag that NoteQuit set.
    EXPECT_TRUE(QuitPosted());
}

TEST_F(LogonCategory, ThirdWrongPasswordEndsTheClient)
{
    Raise(1, LOGON_REASON_WRONG_PASSWORD);
    ASSERT_NE(nullptr, ShownFailDialog());
    // Sent, not posted, so the dialog's handler has finished when the quit is looked for on the
    // next line.
    ShownFailDialog()->SendMessage(WM_COMMAND, IDC_LOGON_FAIL_OK);
    EXPECT_FALSE(QuitPosted()) << "a new logon is offered";
    Raise(1, LOGON_REASON_WRONG_PASSWORD);
    EXPECT_EQ(L"如果您希望找回密码，请点击这里！", ShownFailDialog()->GetLinkText());
    ShownFailDialog()->SendMessage(WM_COMMAND, IDC_LOGON_FAIL_OK);
    EXPECT_FALSE(QuitPosted());
    Raise(1, LOGON_REASON_WRONG_PASSWORD);
    CLogonFailDlg* pFail = ShownFailDialog();
    ASSERT_NE(nullptr, pFail);
    // The count has to survive the two dialogs closed before. At three the text changes, the
    // password link goes away, and OK ends the client instead of offering another logon.
    EXPECT_EQ(3, m_pRig->m_pSys->GetFailedLogons());
    EXPECT_EQ(L"您已经连续三次输错密码，客户端将自动关闭，请重新登录Vorna。", pFail->GetText());
    EXPECT_EQ(L"", pFail->GetLinkText());
    pFail->SendMessage(WM_COMMAND, IDC_LOGON_FAIL_OK);
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
}

// No dialog is answered between the three failures, so the count must rise even while an earlier
// dialog is still up. With a main window present, the end is asked of that window, which counts
// the request in m_nQuit.
TEST_F(LogonCategory, ThirdWrongPasswordBehindAMainWindowQuitsThroughIt)
{
    m_pMain.reset(new CFakeMainDlg(true));
    for (int i = 0; i < 3; ++i)
        Raise(1, LOGON_REASON_WRONG_PASSWORD);
    ASSERT_NE(nullptr, ShownFailDialog());
    ShownFailDialog()->SendMessage(WM_COMMAND, IDC_LOGON_FAIL_OK);
    EXPECT_EQ(1, m_pMain->m_nQuit);
}

namespace {
// A timer procedure has no parameter for caller data, so the button to press is handed over in
// this global, set before the command is raised.
UINT g_nKickedAnswer = 0;

// Answers the modal kicked dialog from a timer of its own loop.
void AnswerKickedDialog(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer belongs to the test's own thread, so the active window is that thread's. If the
    // kicked dialog is not up yet, the check for its button fails and the next tick tries again.
    HWND hBox = ::GetActiveWindow();
    if (hBox && ::GetDlgItem(hBox, IDC_KICKED_STAY_OFFLINE))
        ::PostMessageW(hBox, WM_COMMAND, g_nKickedAnswer, 0);
}
} // namespace

TEST_F(LogonCategory, KickedUserWhoStaysOfflineStaysOffline)
{
    m_pRig->m_pMainChar->ResetState(7);
    g_nKickedAnswer = IDC_KICKED_STAY_OFFLINE;
    // The timer must be set before Raise, which does not return until the modal dialog has been
    // answered.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, AnswerKickedDialog);
    Raise(2, 0);
    ::KillTimer(nullptr, nTimer);
    ASSERT_EQ(1u, m_sink.m_records.size());
    // A kick is reported to the game as reason 102, whatever the user then answers in the dialog.
    EXPECT_EQ(LogonRecord(102), m_sink.m_records[0]);
    EXPECT_EQ(1, m_pRig->m_pMainChar->m_state);
    EXPECT_EQ(0, m_pRig->Step()) << "no logon starts";
}

TEST_F(LogonCategory, KickedUserWhoLogsOnAgainGoesBackToTheStateHeHad)
{
    CMainCharacter& me = *m_pRig->m_pMainChar;
    me.ResetState(7);
    // Logging on again without the dialog needs an account and a saved number; both are filled in
    // here because no real logon preceded the kick.
    strcpy(me.m_logonAccount, "kestrin_user");
    strcpy(me.m_account, "kestrin_user");
    me.m_logonToken = 55;
    g_nKickedAnswer = IDC_KICKED_RELOGON;
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, AnswerKickedDialog);
    Raise(2, 0);
    ::KillTimer(nullptr, nTimer);
    // Busy again by a token logon, which starts at the token-verify server.
    EXPECT_EQ(CClientApplication::LOGON_VERIFY, m_pRig->Step());
    EXPECT_EQ(7, me.m_initialState);
    // Goes offline again so that the logon just started does not run on into the teardown.
    me.ChangeState(1, IIMState::enUser);
}

TEST_F(LogonCategory, CompletedLogonEndsWithTheCallbackAndTheInstanceSlot)
{
    CopyBuiltSkin(m_dir.Path());
    // The session that the logon begins reads the installation's faces.
    ::CreateDirectoryW((m_dir.Path() + L"data").c_str(), nullptr);
    ::CopyFileW((GeneratedDataFolder() + L"data\\animationface.xml").c_str(),
                (m_dir.Path() + L"data\\animationface.xml").c_str(), FALSE);
    // The skin handle is shared by the process. It is set aside so that a skin loaded by this
    // logon can be told apart, freed at the end and replaced by the one the other cases use.
    HMODULE hSavedSkin = g_AppResources.hVeneer;
    g_AppResources.hVeneer = nullptr;
    m_pMain.reset(new CFakeMainDlg(true));
    strcpy(m_pRig->m_pMainChar->m_account, "kestrin_user");
    m_pRig->m_pMainChar->m_id = 4242;
    // One earlier failure is put on the counter, so that the 0 checked below proves that a
    // completed logon resets it.
    m_pRig->m_pSys->AddFailedLogon();
    // A flock window left open over a log-off.
    std::unique_ptr<CChatManager> pChats(Singleton<CChatManager>::NewInstance());
    fakechat::CFakeFlock flock(501);
    pChats->AddFlockChatDlg(501, &flock);
    fakechat::Calls().clear();

    const std::string log = LoggedBy([&] { Raise(0, 5); });
    size_t nAt = 0;
    // The search for each line starts where the previous one ended, so the lines must appear in
    // this order. Were step3 logged ahead of step2, the search for step3 would start behind it and
    // fail.
    for (const std::string& line : {std::string("LOGINSTEP_DONE step0"), std::string("LOGINSTEP_DONE step1"),
                                    std::string("LOGINSTEP_DONE step2"), std::string("LOGINSTEP_DONE step3"),
                                    std::string("LOGINSTEP_DONE step4"), std::string("LOGINSTEP_DONE step5"),
                                    std::string("LOGINSTEP_DONE step6"),
                                    appWideToAnsi(L"LOGINSTEP_DONE 登录过程全部完成！"),
                                    std::string("LOGINSTEP_DONE VORNA ID:4242")}) {
        const size_t nFound = log.find(line, nAt);
        ASSERT_NE(std::string::npos, nFound) << line << " in\n" << log;
        nAt = nFound + line.size();
    }
    EXPECT_EQ(1, m_pMain->m_nRefreshed) << "a second logon in the process refreshes the main window";
    EXPECT_EQ(std::vector<std::wstring>{L"flock reload 501"}, fakechat::Calls());
    // The manager was given a pointer to the flock, and the flock, declared later, is destroyed
    // first. Taking it out here keeps the manager from holding a dead pointer.
    pChats->RemoveFlockChatDlg(501);
    EXPECT_EQ(0, m_pRig->m_pSys->GetFailedLogons());
    EXPECT_EQ(static_cast<int>(CClientApplication::LOGON_ONLINE), m_pRig->Step());
    ASSERT_EQ(1u, m_sink.m_records.size());
    EXPECT_EQ(LogonRecord(103), m_sink.m_records.back());

    // Freed before the fixture removes its temporary folder, since Windows does not delete the
    // file of a loaded module.
    if (g_AppResources.hVeneer)
        ::FreeLibrary(g_AppResources.hVeneer);
    g_AppResources.hVeneer = hSavedSkin;
}

TEST_F(LogonCategory, WaitWindowTakesItsMinimumSizeAnimatesAndCancelReturnsOffline)
{
    // Keeps the frame's messages in order of arrival, because the sequence of animate, cancel and
    // stop is what the case checks.
    std::vector<std::pair<UINT, WPARAM>> posted;
    for (UINT nMsg : {static_cast<UINT>(WM_MAINFRAME_LOGON_WAIT_CANCEL), static_cast<UINT>(WM_MAINFRAME_TRAY_ANIMATE),
                      static_cast<UINT>(WM_MAINFRAME_TRAY_ANIMATE_STOP)})
        m_pRig->m_frame.On(nMsg, [&posted, nMsg](WPARAM wParam, LPARAM) {
            posted.emplace_back(nMsg, wParam);
            return LRESULT(0);
        });
    // A stored size of 200 by 300 is too small for the wait window, so it has to open at its own
    // minimum.
    m_pRig->m_pSys->SetMainUIPos(60, 60, 200, 300);
    // The ring runs on the main frame's animation timer, the bar on a thread.
    CAnimationManager animations;
    CLoginWaittingDlg* pWait = CLoginWaittingDlg::ShowWaitDlg();
    ASSERT_NE(nullptr, pWait);
    CRect rc;
    pWait->GetWindowRect(&rc);
    EXPECT_EQ(CSize(CLoginWaittingDlg::kMinWidth, CLoginWaittingDlg::kMinHeight), rc.Size());
    EXPECT_TRUE(pWait->IsAnimating());
    EXPECT_TRUE(animations.IsTimerRunning());
    const stAniWnd* pRing = animations.GetAniWnd(pWait->m_hWnd);
    ASSERT_NE(nullptr, pRing);
    EXPECT_EQ(CLoginWaittingDlg::FRAME_COUNT, pRing->FrameCount());
    EXPECT_EQ(pWait->AnimationRect(), pRing->rect);
    pWait->UpdateWindow();
    const int nFirst = pRing->nCurFrame;
    animations.OnAniTimer();
    pWait->UpdateWindow();
    // Frames count from 1 and wrap: from the last frame the remainder is 0 and the next is 1,
    // while from frame 1 the next is 2.
    EXPECT_EQ(nFirst % CLoginWaittingDlg::FRAME_COUNT + 1, pRing->nCurFrame);
    EXPECT_EQ(8, pWait->m_picture.GetFrameCount());
    EXPECT_TRUE(pWait->m_picture.HasThread());

    // Marks a logon as running, so that the cancel button has one to flag as cancelled.
    m_pRig->m_pMainChar->m_logonInProgress = 1;
    pWait->SendMessage(WM_COMMAND, IDC_WAIT_CANCEL, reinterpret_cast<LPARAM>(pWait->GetDlgItem(IDC_WAIT_CANCEL)->m_hWnd));
    PumpPending();
    EXPECT_EQ(1, m_pRig->m_pMainChar->m_logonCancelled);
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_MAINFRAME_TRAY_ANIMATE, 0},
                                                            {WM_MAINFRAME_LOGON_WAIT_CANCEL, 0},
                                                            {WM_MAINFRAME_TRAY_ANIMATE_STOP, 1}};
    EXPECT_EQ(expected, posted);
    // Ending the wait stops the ring, its timer and the bar's thread and disables the button, but
    // the window remains until it is closed below; the checks in between rely on that.
    pWait->EndWaiting();
    EXPECT_FALSE(pWait->IsAnimating());
    EXPECT_FALSE(animations.IsTimerRunning());
    EXPECT_FALSE(pWait->m_picture.HasThread());
    EXPECT_FALSE(pWait->GetDlgItem(IDC_WAIT_CANCEL)->IsWindowEnabled());
    CloseLoginWaittingDlg();
    EXPECT_EQ(nullptr, CLoginWaittingDlg::GetSingleton());
}
