// The logon dialog as a user drives it, with the client library started
// for real and the logon, token-verify and gateway servers scripted on
// 127.0.0.1: refused input in the balloon, the duplicate-logon check
// through the instance table, saved tokens, a whole password logon that
// ends in the main window's creation, and the dialog's picture.
#include "FakeMainDlg.h"
#include "IM/Logon/LoginWaittingDlg.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Logon/LogonIds.h"
#include "IM/Logon/LogonText.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Shell/AppCommandParser_Logon.h"
#include "IM/Shell/InstanceTable.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/AutoLoginHelper.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/PendingLogon.h"
#include "IMTestSupport.h"
#include "LocalClassObject.h"
#include "LogonTestKit.h"
#include "Support/PixelBuffer.h"
#include "Support/ScreenOrder.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace logontest;

namespace {
// The same account in both widths: the wide one is typed into the dialog, the narrow one is
// compared with what the client library stores. They have to stay equal.
const char kAccount[] = "kestrin_user";
const wchar_t kAccountW[] = L"kestrin_user";
const wchar_t kPasswordW[] = L"secret7";

// Fixture with three scripted servers, a rig connected to them and an instance table of its own. A
// case usually prepares settings and saved logons first, then calls Open, Type and ClickLogon in
// that order, because the dialog reads the saved data as it opens.
class LogonDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // COM comes first, since some cases register a class object on this thread; it is closed
        // last in TearDown.
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(m_logon.Start());
        ASSERT_TRUE(m_verify.Start());
        ASSERT_TRUE(m_gateway.Start());
        m_pRig.reset(new CLogonRig(m_dir.Path()));
        // The servers already listen by now, because the rig needs their ports. The gateway's port
        // is not passed: the client learns it from a scripted reply.
        ASSERT_TRUE(m_pRig->Start(m_logon.GetPort(), m_verify.GetPort()));
        ASSERT_TRUE(m_table.OpenInstanceTable());
        stLogonPeers peers;
        peers.pTable = &m_table;
        peers.ownGuid = m_ownGuid;
        // Stands in for the question to another running client. It counts the calls and answers
        // with m_nPeerMode, where 1 makes the dialog refuse the account and 2 lets the logon go
        // on.
        peers.askClientMode = [this](const GUID&, const GUID&) {
            ++m_nAsked;
            return m_nPeerMode;
        };
        CLogonExDlg::SetPeers(peers);
    }
    void TearDown() override
    {
        // The windows go first, then the peers, which point into this fixture. The pump lets the
        // closing messages run while the rig is still alive.
        CLogonExDlg::CloseLogonDlg();
        CloseLoginWaittingDlg();
        CLogonExDlg::ResetPeers();
        PumpPending();
        m_pRig.reset();
        ::CoUninitialize();
    }

    // Shows the dialog and handles what it posted to itself, so the saved account and checkboxes
    // are in place when a case looks at them. The result may be null; cases that depend on it
    // assert so.
    CLogonExDlg* Open()
    {
        CLogonExDlg* pDlg = CLogonExDlg::ShowLogonDlg();
        PumpPending(AfxPreTranslateMessage);
        return pDlg;
    }
    static void Type(CLogonExDlg* pDlg, const wchar_t* pszAccount, const wchar_t* pszPassword)
    {
        // A changed account clears the password, as for a user: account first.
        pDlg->m_cmbAccount.m_edit.SetWindowText(pszAccount);
        PumpPending(AfxPreTranslateMessage);
        // The password goes in as single characters, since the edit judges each typed character by
        // itself. An empty password sends nothing and leaves the edit as it was.
        for (const wchar_t* p = pszPassword; *p; ++p)
            pDlg->m_edtPassword.SendMessage(WM_CHAR, *p, 1);
        PumpPending(AfxPreTranslateMessage);
    }
    // Sent, so the click's checks are finished on return and a balloon or the wait window can be
    // looked for at once.
    static void ClickLogon(CLogonExDlg* pDlg) { pDlg->SendMessage(WM_COMMAND, IDC_LOGON_BUTTON); }

    CTempDir m_dir;
    CFakeServer m_logon, m_verify, m_gateway;
    std::unique_ptr<CLogonRig> m_pRig;
    // A name of its own keeps the cases apart from the table of a real client on the same machine.
    CInstanceTable m_table{L"Vorna logon dialog test table"};
    GUID m_ownGuid = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
    int m_nPeerMode = 1;
    int m_nAsked = 0;
};

// One input and its expected refusal. nControl is the control that the balloon points at; 0 means
// that the input is accepted and no balloon is expected.
struct InputCase {
    const char* name;
    const wchar_t* account;
    const wchar_t* password;
    UINT nControl;
    const wchar_t* balloon;
};

// Blanks at the end are dropped, blanks in front or inside are an error. An account of three
// blanks is therefore treated as empty and gets the balloon for a missing account.
const InputCase kInputCases[] = {
    {"EmptyAccount", L"", L"secret7", IDC_LOGON_ACCOUNT, L"请您输入帐号"},
    {"OnlyBlanks", L"   ", L"secret7", IDC_LOGON_ACCOUNT, L"请您输入帐号"},
    {"EmptyPassword", L"kestrin_user", L"", IDC_LOGON_PASSWORD, L"请您输入密码"},
    {"InnerBlank", L"kestrin user", L"secret7", IDC_LOGON_ACCOUNT, L"你输入的帐号错误，请重新输入！"},
    {"LeadingBlank", L" kestrin_user", L"secret7", IDC_LOGON_ACCOUNT, L"你输入的帐号错误，请重新输入！"},
    {"TrailingBlanksAreRemoved", L"kestrin_user  ", L"secret7", 0, L""},
};

class LogonInput : public LogonDialog, public ::testing::WithParamInterface<InputCase> {};
} // namespace

TEST_P(LogonInput, RefusedInputShowsItsBalloonAndKeepsTheDialog)
{
    const InputCase& c = GetParam();
    CLogonExDlg* pDlg = Open();
    ASSERT_NE(nullptr, pDlg);
    Type(pDlg, c.account, c.password);
    ClickLogon(pDlg);
    if (c.nControl == 0) {
        // Accepted: the dialog made way for the wait window and the logon runs.
        EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
        ASSERT_NE(nullptr, CLoginWaittingDlg::GetSingleton());
        // The blanks typed after the name must be gone from the account that the client logs on
        // with, not just tolerated by the check.
        EXPECT_STREQ(kAccount, m_pRig->m_pMainChar->m_logonAccount);
        return;
    }
    ASSERT_EQ(pDlg, CLogonExDlg::GetInstance());
    EXPECT_EQ(c.nControl, pDlg->GetBalloonControl());
    EXPECT_EQ(c.balloon, pDlg->GetBalloonText());
    EXPECT_EQ(nullptr, CLoginWaittingDlg::GetSingleton());
}

INSTANTIATE_TEST_SUITE_P(Inputs, LogonInput, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST_F(LogonDialog, ThePasswordTakesOnlyCharactersTheLogonRecordCarries)
{
    const wchar_t kTold[] = L"密码只能由字母、数字和#$%&!()*^@组成";
    struct Case {
        const char* name;
        const wchar_t* typed;
        // Characters left in the edit: a refused one is dropped by itself and the others stay, so
        // "ab-c" keeps a, b and c, which makes 3.
        int nKept;
        bool bTold;
    };
    const Case kCases[] = {
        {"letters and digits", L"aZ09", 4, false},
        {"the marks it carries", L"#$%&!()*^@", 10, false},
        {"a dash between letters", L"ab-c", 3, true},
        {"Chinese characters", L"密码", 0, true},
        {"an accented letter", L"\u00e9", 0, true},
        {"a tilde", L"~", 0, true},
        {"a full-width letter", L"\uFF41", 0, true},
    };
    for (const Case& c : kCases) {
        // A new dialog per case, so that neither text nor a balloon from the case before can
        // satisfy the checks.
        CLogonExDlg* pDlg = Open();
        ASSERT_NE(nullptr, pDlg);
        Type(pDlg, kAccountW, c.typed);
        EXPECT_EQ(c.nKept, pDlg->m_edtPassword.GetPassLength()) << c.name;
        // The edit's own count and the length that its window reports must agree, or one of them
        // would still include a refused character.
        EXPECT_EQ(c.nKept, pDlg->m_edtPassword.GetWindowTextLength()) << c.name;
        EXPECT_EQ(c.bTold ? static_cast<UINT>(IDC_LOGON_PASSWORD) : 0u, pDlg->GetBalloonControl()) << c.name;
        EXPECT_EQ(c.bTold ? kTold : L"", pDlg->GetBalloonText()) << c.name;
        CLogonExDlg::CloseLogonDlg();
        PumpPending();
    }
}

TEST_F(LogonDialog, AccountThatAFullClientLoggedOnIsRefused)
{
    // Plays the other client: while this object is registered, its slot in the table passes for
    // that of a running program.
    CLocalClassObject other;
    ASSERT_TRUE(other.IsRegistered());
    m_table.RegisterInstanceSlot("", other.Guid());
    // The name is stored in capitals but typed in small letters, so the refusal below also proves
    // that the comparison ignores case.
    ASSERT_TRUE(m_table.SetInstanceSlotInfo("KESTRIN_USER", 7, other.Guid()));
    CLogonExDlg* pDlg = Open();
    Type(pDlg, kAccountW, kPasswordW);
    ClickLogon(pDlg);
    EXPECT_EQ(1, m_nAsked);
    ASSERT_EQ(pDlg, CLogonExDlg::GetInstance());
    EXPECT_EQ(static_cast<UINT>(IDC_LOGON_ACCOUNT), pDlg->GetBalloonControl());
    EXPECT_EQ(L"您已经登录了一个相同的帐号，不能重复登录。", pDlg->GetBalloonText());
    // The refusal comes before any network traffic: the logon server has not received a single
    // message.
    EXPECT_TRUE(m_logon.Received().empty());

    // A client in another mode is told who we are and the logon goes on.
    m_nPeerMode = 2;
    Type(pDlg, kAccountW, kPasswordW);
    ClickLogon(pDlg);
    EXPECT_EQ(2, m_nAsked);
    EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
    // Empties the slot while its class object is still registered, so the table does not keep an
    // entry for a client that is gone.
    m_table.ClearInstanceSlot(other.Guid());
}

TEST_F(LogonDialog, OwnSlotAndUnknownAccountsAreNotAsked)
{
    CLocalClassObject self;
    ASSERT_TRUE(self.IsRegistered());
    m_table.RegisterInstanceSlot("", self.Guid());
    ASSERT_TRUE(m_table.SetInstanceSlotInfo(kAccount, 7, self.Guid()));
    stLogonPeers peers;
    peers.pTable = &m_table;
    peers.ownGuid = self.Guid();
    // Answers 1, the mode that refuses the logon. Asking by mistake would thus show twice: in the
    // count and in a dialog that stays open.
    peers.askClientMode = [this](const GUID&, const GUID&) { return ++m_nAsked, 1; };
    CLogonExDlg::SetPeers(peers);
    CLogonExDlg* pDlg = Open();
    Type(pDlg, kAccountW, kPasswordW);
    ClickLogon(pDlg);
    EXPECT_EQ(0, m_nAsked);
    EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
    m_table.ClearInstanceSlot(self.Guid());
}

TEST_F(LogonDialog, SavedTokenShowsAPlaceholderDisablesTheEditAndLogsOnByToken)
{
    // Selects the account type whose remembered list the next line fills, so the dialog opens with
    // this account.
    m_pRig->m_pSys->SetLastVornaAccount(false);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    // The two flags are automatic logon, off, and remembering, on; 777 is the saved token that
    // lets the dialog do without a password.
    CAutoLoginHelper::SaveLoginFile(false, true, kAccount, 777, ACCOUNT_KESTRIN_PASS);
    // The verify server's script: it takes 20/1, answers with a challenge, takes 20/6, then sends
    // the new token in 20/5 and the gateway's address. The client then moves on to the gateway,
    // which expects 20/14.
    m_verify.Expect(20, 1).Reply(Challenge(20, 3)).Expect(20, 6);
    stTokenCmd token = {};
    token.cmd = 20;
    token.para = 5;
    token.dwToken = 888;
    m_verify.Reply(token).Reply(TokenGateway(m_gateway.GetPort(), 9));
    m_gateway.Expect(20, 14);
    // The 9 has to match the one given to TokenGateway above: both sides derive the session key
    // from it.
    ScriptGatewayAccepts(m_gateway, SessionKeyAt(9));

    CLogonExDlg* pDlg = Open();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_FALSE(pDlg->m_edtPassword.IsWindowEnabled());
    EXPECT_TRUE(pDlg->m_chkRemember.GetCheck());
    // What the edit holds, read past its own guard: the placeholder only.
    wchar_t shown[32] = {};
    ::CallWindowProcW(reinterpret_cast<WNDPROC>(::GetClassLongPtrW(pDlg->m_edtPassword.m_hWnd, GCLP_WNDPROC)),
                      pDlg->m_edtPassword.m_hWnd, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(CLogonExDlg::kTokenPlaceholder, shown);
    EXPECT_EQ(std::wstring::npos, std::wstring(shown).find(L"777"));

    ClickLogon(pDlg);
    // Waits for either outcome, so a failed logon ends the wait at once rather than at the
    // timeout; the next line tells which of the two it was.
    ASSERT_TRUE(Pump([&] { return m_pRig->Online() || m_pRig->HasFailure(); }));
    EXPECT_TRUE(m_pRig->Online());
    ASSERT_TRUE(m_verify.WaitDone()) << m_verify.GetError();
    EXPECT_TRUE(m_logon.Received().empty()) << "no password logon";
}

TEST_F(LogonDialog, UncheckingRememberForgetsTheSavedLogon)
{
    m_pRig->m_pSys->SetLastVornaAccount(false);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    CAutoLoginHelper::SaveLoginFile(false, true, kAccount, 777, ACCOUNT_KESTRIN_PASS);
    CLogonExDlg* pDlg = Open();
    ASSERT_FALSE(pDlg->m_edtPassword.IsWindowEnabled());
    pDlg->m_chkRemember.SetCheck(0);
    // SetCheck changes the mark without telling the parent, so the click notice is sent by hand.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGON_REMEMBER, BN_CLICKED), 0);
    EXPECT_TRUE(pDlg->m_edtPassword.IsWindowEnabled());
    // A token of 0 means that nothing is saved for the account.
    EXPECT_EQ(0u, CAutoLoginHelper::GetSavedToken(kAccount));
    EXPECT_EQ(0, pDlg->m_edtPassword.GetWindowTextLength());
}

TEST_F(LogonDialog, PasswordLogonFromTheDialogEndsInTheMainWindowsCreation)
{
    CopyBuiltSkin(m_dir.Path());
    HMODULE hSavedSkin = g_AppResources.hVeneer;
    g_AppResources.hVeneer = nullptr;
    // The bus needs this parser to act on the completed logon, whose last steps create the main
    // window.
    m_pRig->m_bus.SetParser(APPCMD_LOGON, new CAppCommandParser_Logon);
    ScriptPasswordLogon(m_logon, m_gateway);

    CLogonExDlg* pDlg = Open();
    Type(pDlg, kAccountW, kPasswordW);
    ClickLogon(pDlg);
    EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
    ASSERT_TRUE(Pump([&] { return m_pRig->Step() == CClientApplication::LOGON_ONLINE; }));
    ASSERT_TRUE(m_logon.WaitDone()) << m_logon.GetError();
    // The logon server reads the password the user typed out of 104/2.
    const std::vector<std::string> toLogon = m_logon.Received();
    ASSERT_EQ(3u, toLogon.size());
    // The password sits at offset 54 of the third message, encoded with the challenge the script
    // sent. Undoing it with the same challenge shows that the typed text arrived unchanged.
    EXPECT_EQ("secret7", RecoverPassword(reinterpret_cast<const uint8_t*>(toLogon[2].data()) + 54, kChallenge));
    EXPECT_NE(nullptr, GetBuddyListWindow()) << "the main window was made with its buddy list";
    EXPECT_EQ(nullptr, CLoginWaittingDlg::GetSingleton());
    EXPECT_EQ(0, pDlg == nullptr);
    // The typed password is gone from the edit's store and the pending logon.
    EXPECT_EQ(std::string(65, '\0'), std::string(reinterpret_cast<const char*>(GetPendingLogon().password), 65));

    // The windows are removed before the skin module they draw from is freed, and the shared
    // handle is then put back for the other cases.
    Singleton<CIMMainDlg>::RemoveInstance();
    delete CIMFriendDlg::GetSingleton();
    if (g_AppResources.hVeneer)
        ::FreeLibrary(g_AppResources.hVeneer);
    g_AppResources.hVeneer = hSavedSkin;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST_F(LogonDialog, StoredSizeBelowTheMinimumOpensAt265By600AndCascadesTheNext)
{
    // Both sizes are too small, 200 under 265 and 500 under 600, so both are raised. The position
    // is valid and stays as stored.
    m_pRig->m_pSys->SetMainUIPos(100, 80, 200, 500);
    CLogonExDlg* pDlg = Open();
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(CSize(265, 600), rc.Size());
    EXPECT_EQ(CPoint(100, 80), rc.TopLeft());
}

// The place the next logon window cascades to reaches the settings once
// the window has painted, or as it closes before that (a logon at once).
TEST_F(LogonDialog, TheNextWindowsPlaceIsWrittenAfterThePaintOrAsItCloses)
{
    // The cascaded window must fit, or its place could differ: 105 + 600 is 705 of more than 720,
    // and 125 + 265 is 390 of more than 400.
    ASSERT_GT(::GetSystemMetrics(SM_CYSCREEN), 720);
    ASSERT_GT(::GetSystemMetrics(SM_CXSCREEN), 400);
    m_pRig->m_pSys->SetMainUIPos(100, 80, 265, 600);
    const std::wstring config = CSysParameter::ConfigFilePath();
    for (const bool bClosedAtOnce : {false, true}) {
        ::WritePrivateProfileStringW(L"MainUIPos", nullptr, nullptr, config.c_str());
        // Open is not used here because it pumps, and the window would be painted before the
        // second pass could close it.
        CLogonExDlg* pDlg = CLogonExDlg::ShowLogonDlg();
        ASSERT_NE(nullptr, pDlg);
        if (bClosedAtOnce)
            CLogonExDlg::CloseLogonDlg();
        PumpPending(AfxPreTranslateMessage);
        // The section was erased above, so the default of -1 shows up if nothing was written.
        const int x = static_cast<int>(::GetPrivateProfileIntW(L"MainUIPos", L"MainPosX", -1, config.c_str()));
        const int y = static_cast<int>(::GetPrivateProfileIntW(L"MainUIPos", L"MainPosY", -1, config.c_str()));
        // The next window moves by 25 in both directions: 100 becomes 125 and 80 becomes 105.
        EXPECT_EQ(CPoint(125, 105), CPoint(x, y)) << (bClosedAtOnce ? "closed at once" : "painted");
        EXPECT_EQ(265u, ::GetPrivateProfileIntW(L"MainUIPos", L"MainPosCX", 0, config.c_str()));
        CLogonExDlg::CloseLogonDlg();
        PumpPending();
    }
}

TEST_F(LogonDialog, LooksAsItsReference)
{
    m_pRig->m_pSys->SetMainUIPos(40, 40, 265, 600);
    CLogonExDlg* pDlg = Open();
    pDlg->m_cmbAccount.m_edit.SetWindowText(kAccountW);
    // Paints the window and its children right away, so the picture does not depend on when the
    // queued paint would have come.
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->m_hWnd), L"LogonDialog_plain", {24, 400}));
    // No account: the link that clears its information is disabled, and
    // still reads as its text.
    pDlg->m_cmbAccount.m_edit.SetWindowText(L"");
    PumpPending(AfxPreTranslateMessage);
    ASSERT_FALSE(pDlg->m_lnkClearInfo.IsWindowEnabled());
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->m_lnkClearInfo.m_hWnd), L"LogonDialog_clearInfoDisabled", {8, 10}));
}

TEST_F(LogonDialog, AccountTypeListOpensOverTheDialog)
{
    m_pRig->m_pSys->SetMainUIPos(40, 40, 265, 600);
    CLogonExDlg* pDlg = Open();
    pDlg->m_cmbAccount.m_edit.SetWindowText(kAccountW);
    ASSERT_TRUE(OpenDropListOverDialog(pDlg->m_cmbAccountType, *pDlg, AfxPreTranslateMessage));
    CRect rcDlg;
    pDlg->GetWindowRect(&rcDlg);
    // Taken from the screen, because the open list is a window of its own that lies over the
    // dialog.
    EXPECT_TRUE(MatchesReference(CaptureScreen(rcDlg), L"LogonDialog_accountTypeOpen", {24, 400}));
    pDlg->m_cmbAccountType.HideDropList(false);
}

TEST_F(LogonDialog, TypingCompletesFromTheRememberedPassAccounts)
{
    m_pRig->m_pSys->SetLastVornaAccount(false);
    // A second remembered name that does not start with the typed letters, so the completion has
    // to choose.
    m_pRig->m_pSys->AddHistoryUser("zeta_player", 11);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    CLogonExDlg* pDlg = Open();
    CComboEdit& edit = pDlg->m_cmbAccount.m_edit;
    // The dialog may open with a remembered account in place. Emptying it first makes "kes" count
    // as added text, which is completed, and not as a deletion.
    edit.SetWindowText(L"");
    PumpPending(AfxPreTranslateMessage);
    edit.SetWindowText(L"kes");
    PumpPending(AfxPreTranslateMessage);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString(kAccountW), text);
    int nStart = 0, nEnd = 0;
    edit.GetSel(nStart, nEnd);
    // The added part, characters 3 to 12, is selected, so the next key typed replaces it and the
    // user can go on writing another name.
    EXPECT_EQ(3, nStart);
    EXPECT_EQ(static_cast<int>(wcslen(kAccountW)), nEnd);
    // Deleting completes nothing: only an exact match counts then.
    edit.SetWindowText(L"ke");
    PumpPending(AfxPreTranslateMessage);
    edit.GetWindowText(text);
    EXPECT_EQ(CString(L"ke"), text);
}

TEST_F(LogonDialog, AutomaticLogonStartsOnlyWhenItsSavedLogonAsksForIt)
{
    m_pRig->m_pSys->SetLastVornaAccount(false);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    // Here both flags are on, automatic logon and remembering, and both boxes must show it.
    CAutoLoginHelper::SaveLoginFile(true, true, kAccount, 777, ACCOUNT_KESTRIN_PASS);
    CLogonExDlg* pDlg = Open();
    EXPECT_TRUE(pDlg->m_chkAutoLogin.GetCheck());
    EXPECT_TRUE(pDlg->m_chkRemember.GetCheck());
    GetShellState().bStartedForGame = true;
    pDlg->TryAutoLogin();
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(pDlg, CLogonExDlg::GetInstance()) << "never for a client a game started";
    // Put back by the case itself, as this fixture's TearDown does not reset the flag.
    GetShellState().bStartedForGame = false;
    pDlg->TryAutoLogin();
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
    EXPECT_NE(nullptr, CLoginWaittingDlg::GetSingleton());
}

TEST_F(LogonDialog, AutomaticLogonGoesToTheAccountLoggingOnNotTheOneBefore)
{
    const char kEarlier[] = "earlier_user";
    m_pRig->m_pSys->SetLastVornaAccount(false);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    // Starts with no automatic logon and nothing saved for the account, which the first pass
    // depends on.
    CAutoLoginHelper::ClearAutoLogin();
    CAutoLoginHelper::DeleteLoginItem(kAccount);
    CAutoLoginHelper::SaveLoginFile(false, true, kEarlier, 555, ACCOUNT_KESTRIN_PASS);
    CMainCharacter* pMainChar = m_pRig->m_pMainChar;

    // Unsaved, the account takes the flag with its token; saved, at once.
    for (const bool bSaved : {false, true}) {
        // The main character still holds the name and token of the account before, as after a
        // log-off. The automatic flag must not end up with that account.
        strcpy(pMainChar->m_logonAccount, kEarlier);
        pMainChar->m_logonToken = 555;
        pMainChar->m_rememberLogon = 1;
        pMainChar->m_autoLogon = 0;
        if (bSaved)
            CAutoLoginHelper::SaveLoginFile(false, true, kAccount, 777, ACCOUNT_KESTRIN_PASS);
        CLogonExDlg* pDlg = Open();
        ASSERT_NE(nullptr, pDlg);
        // With a saved logon the edit holds the placeholder and is disabled, so nothing is typed
        // and the token is used.
        Type(pDlg, kAccountW, bSaved ? L"" : kPasswordW);
        pDlg->m_chkAutoLogin.SetCheck(1);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGON_AUTO, BN_CLICKED), 0);
        ClickLogon(pDlg);
        ASSERT_EQ(nullptr, CLogonExDlg::GetInstance());
        EXPECT_FALSE(CAutoLoginHelper::IsAutoLogin(kEarlier)) << bSaved;
        // In the first pass no token has arrived yet, so the account is not marked so far; in the
        // second its saved entry takes the flag at the click.
        EXPECT_EQ(bSaved, CAutoLoginHelper::IsAutoLogin(kAccount));
        CloseLoginWaittingDlg();
        PumpPending();
    }
    CAutoLoginHelper::DeleteLoginItem(kEarlier);
}

TEST_F(LogonDialog, ClearingTheLogonInformationForgetsTheAccountAfterTheQuestion)
{
    m_pRig->m_pSys->SetLastVornaAccount(false);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    CAutoLoginHelper::SaveLoginFile(false, true, kAccount, 777, ACCOUNT_KESTRIN_PASS);
    CLogonExDlg* pDlg = Open();
    ASSERT_EQ(1, pDlg->m_cmbAccount.GetCount());
    // Static, because a lambda used as a timer procedure cannot capture; the question's text gets
    // out through this variable.
    static std::wstring s_question;
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND hBox = ::GetActiveWindow();
        // Looks for the question's own text control, so a tick that comes before the box is up, or
        // finds the dialog active, does nothing.
        HWND hText = hBox ? ::GetDlgItem(hBox, IDC_CLEAR_INFO_TEXT) : nullptr;
        if (!hText)
            return;
        wchar_t sz[128] = {};
        ::GetWindowTextW(hText, sz, 128);
        s_question = sz;
        ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    });
    // This call returns only after the question has been answered, so the timer above has to be
    // running already.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGON_CLEAR_INFO, BN_CLICKED),
                      reinterpret_cast<LPARAM>(pDlg->m_lnkClearInfo.m_hWnd));
    ::KillTimer(nullptr, nTimer);
    EXPECT_EQ(L"您确定要删除kestrin_user用户的登录信息吗？", s_question);
    EXPECT_EQ(0, pDlg->m_cmbAccount.GetCount());
    EXPECT_EQ(0, m_pRig->m_pSys->GetHistoryUserCount(false));
    EXPECT_EQ(0u, CAutoLoginHelper::GetSavedToken(kAccount));
    EXPECT_TRUE(pDlg->m_edtPassword.IsWindowEnabled());
    // With the account gone the field is empty, and there is nothing left for the link to clear.
    EXPECT_FALSE(pDlg->m_lnkClearInfo.IsWindowEnabled());
}

TEST_F(LogonDialog, AccountTypeChoosesTheLabelAndTheRememberedList)
{
    m_pRig->m_pSys->SetLastVornaAccount(false);
    m_pRig->m_pSys->AddHistoryUser(kAccount, 4242);
    CLogonExDlg* pDlg = Open();
    EXPECT_EQ(0, pDlg->GetAccountType());
    EXPECT_EQ(1, pDlg->m_cmbAccount.GetCount());
    // SetCurSel does not notify the parent, so the change notice is sent by hand, as a user's
    // choice would cause it.
    pDlg->m_cmbAccountType.SetCurSel(1);
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGON_ACCOUNT_TYPE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(pDlg->m_cmbAccountType.m_hWnd));
    EXPECT_EQ(1, pDlg->GetAccountType());
    CString label;
    pDlg->GetDlgItem(IDC_LOGON_ACCOUNT_LABEL)->GetWindowText(label);
    EXPECT_EQ(CString(L"Vorna号："), label);
}

TEST(LogonText, CutsOnACharacterBoundary)
{
    // "帐号" is two double-byte characters in the system code page.
    EXPECT_EQ(2u, ToCodePageText(L"帐号", 3).size());
    EXPECT_EQ(4u, ToCodePageText(L"帐号", 4).size());
    // The same after single-byte letters: "ab" takes two bytes and the character needs two more,
    // so a limit of 3 drops it and 4 keeps it.
    EXPECT_EQ("ab", ToCodePageText(L"ab帐", 3));
    EXPECT_EQ(std::string("ab") + appWideToAnsi(L"帐", CP_OEMCP), ToCodePageText(L"ab帐", 4));
}
