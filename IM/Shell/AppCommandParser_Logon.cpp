/*
 * Carries the client through the outcome of a logon: finished, refused or ended by a logon
 * elsewhere. Parse finds the row for the sub-id in s_rows, and the row unpacks WPARAM into a step
 * or a reason where its handler needs one. The handlers share CMainCharacter, whose account and
 * state they change, and report through SendLogonCallBack. OnLogonDone depends on its order: the
 * session and the skin come first, then the main window, the timers and the delayed messages, and
 * only then is the client marked online.
 */
#include "IM/Shell/AppCommandParser_Logon.h"

#include "FreeUI/ColorizeParam.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Logon/LoginWaittingDlg.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Logon/LogonFailDlg.h"
#include "IM/Logon/LogonReasons.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/Ntray.h"
#include "IM/Shell/ResourceLibraries.h"
#include "IM/Shell/VersionCheck.h"
#include "IM/ShellServices/ShellLog.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/AutoLoginHelper.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GameCallBackCmd.h"
#include "WySystem/Log.h"

#include <cstring>
#include <string>

namespace {
const uint8_t kCallBackKicked = 102;
const uint8_t kCallBackDone = 103;

void SendLogonCallBack(uint8_t byResult)
{
    CIMApp* pApp = GetIMApp();
    if (!pApp)
        return;
    stLogonCallBackCmd cmd;
    cmd.byResult = byResult;
    pApp->SendCallBackMsg(&cmd, sizeof(cmd));
}

void PostToFrame(UINT nMsg, WPARAM wParam)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->GetMainFrame())
        ::PostMessageW(pApp->GetMainFrame(), nMsg, wParam, 0);
}

void PublishInstanceSlot(const CMainCharacter& mainChar)
{
    CIMApp* pApp = GetIMApp();
    if (!pApp)
        return;
    GUID guid;
    pApp->GetInstanceGUID(guid);
    // The account is a fixed array that may be filled to its last byte; strnlen stops at its size
    // when there is no terminator.
    const std::string account(mainChar.m_account, strnlen(mainChar.m_account, sizeof(mainChar.m_account)));
    pApp->GetInstanceTable().SetInstanceSlotInfo(account.c_str(), mainChar.m_id, guid);
    // Marked ready only after the account and id are in, so the slot is not ready while they are
    // still unset.
    pApp->GetInstanceTable().SetInstanceSlotReady(1, guid);
}
} // namespace

typedef CAppCommandParser_Logon Self;

const stAppEventRow<CAppCommandParser_Logon> CAppCommandParser_Logon::s_rows[] = {
    {LOGONEVT_STEP,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnLogonStep(static_cast<unsigned>(w));
         return true;
     }},
    {LOGONEVT_FAIL,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnLogonFail(static_cast<unsigned>(w));
         return true;
     }},
    {LOGONEVT_KICKED, &CallAppEventRow<&Self::OnKicked>},
};

bool CAppCommandParser_Logon::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
}

void CAppCommandParser_Logon::OnLogonStep(unsigned nStep)
{
    // Only the two ends matter here; steps 1 to 4 pass without effect.
    if (nStep == STEP_BEGIN) {
        if (CSysParameter* pSys = CSysParameter::GetSingleton())
            pSys->SetNoticesSettled(false);
        return;
    }
    if (nStep == STEP_DONE)
        OnLogonDone();
}

void CAppCommandParser_Logon::OnLogonDone()
{
    CClientApplication* pClient = CClientApplication::GetSingleton();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // The check does not leave the method, so every later use of pMainChar tests it again.
    WY_CHECK(pMainChar, "pMainChar");
    CloseLoginWaittingDlg();
    PostToFrame(WM_MAINFRAME_TRAY_ANIMATE_STOP, 0);
    Release_WriteLogF("LOGINSTEP_DONE step0\n");
    if (pClient) {
        // Stays 1 while the windows are built and is cleared only after ProcessDelayMessage has
        // run.
        pClient->m_nLogonFinishing = 1;
        pClient->BeginUserSession();
    }
    Release_WriteLogF("LOGINSTEP_DONE step1\n");
    if (CIMApp* pApp = GetIMApp())
        g_pColorizeManager = &pApp->GetColorizeManager();
    // Every window from here on is built from the skin: without it the
    // client ends instead of going on.
    if (!LoadSkinLibrary(g_AppResources.hVeneer)) {
        // PostQuitMessage only queues the end of the message loop; the return is what keeps the
        // main window from being built without a skin.
        g_TrayIcon.RemoveIcon();
        ::PostQuitMessage(0);
        return;
    }
    CFreeUIHelper::UpdateColorizeTable();
    Release_WriteLogF("LOGINSTEP_DONE step2\n");
    if (pMainChar) {
        pMainChar->ResetState(pMainChar->m_initialState);
        pMainChar->EnableStateTimer(true);
    }
    Release_WriteLogF("LOGINSTEP_DONE step3\n");
    ShowMainWindow();
    // Flock windows left open over a log-off ask for their members again.
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->ReloadFlockUserLists();
    Release_WriteLogF("LOGINSTEP_DONE step4\n");
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->ClearFailedLogons();
    Release_WriteLogF("LOGINSTEP_DONE step5\n");
    CMainFrame* pFrame = CMainFrame::GetMainFrame();
    if (pFrame)
        pFrame->StartLogonTimers();
    Release_WriteLogF("LOGINSTEP_DONE step6\n");
    ShellLogW(L"LOGINSTEP_DONE 登录成功数据初始化UI成功！\n");
    if (pClient) {
        // Delayed messages are handled after the main window and the frame's timers are set up,
        // and before the client counts as online.
        pClient->ProcessDelayMessage();
        pClient->m_nLogonFinishing = 0;
    }
    Release_WriteLogF("LOGINSTEP_DONE step6\n");
    ShellLogW(L"LOGINSTEP_DONE 登录成功数据初始化完成！\n");
    if (pClient)
        pClient->SetLogonStep(CClientApplication::LOGON_ONLINE);
    SendLogonCallBack(kCallBackDone);
    if (pMainChar)
        PublishInstanceSlot(*pMainChar);
    ShellLogW(L"LOGINSTEP_DONE 登录过程全部完成！\n");
    if (pMainChar)
        ShellLogW(L"LOGINSTEP_DONE VORNA ID:%u！\n", pMainChar->m_id);
    if (pFrame)
        pFrame->CheckUpdateAfterLogon();
}

void CAppCommandParser_Logon::ShowMainWindow()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // Taken before CreateMainDlg, after which a window would exist in both cases and a second
    // logon could not be told from the first.
    const bool bSecondLogon = pMain && pMain->GetSafeHwnd();
    pMain = CIMMainDlg::CreateMainDlg();
    if (!pMain)
        return;
    if (bSecondLogon) {
        pMain->RefreshAfterRelogon();
        return;
    }
    if (GetShellState().bStartedForGame)
        return;
    if (CIMDlg* pBuddy = pMain->GetBuddyList(); pBuddy && pBuddy->GetSafeHwnd())
        pBuddy->CheckNickName();
}

void CAppCommandParser_Logon::OnLogonFail(unsigned nReason)
{
    const std::wstring reason = GetLogonFailReasonText(nReason);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    WY_CHECK(pMainChar, "pMainChar");
    // Reasons 0 to 32 clear the account and the token. 101, 102, 104 and 105 clear the account and
    // delete the saved login but leave the token alone. Any other reason, such as 103, touches
    // neither the account nor the state.
    if (pMainChar && nReason <= 32) {
        memset(pMainChar->m_account, 0, sizeof(pMainChar->m_account));
        memset(pMainChar->m_logonAccount, 0, sizeof(pMainChar->m_logonAccount));
        // A server's refusal: the next logon starts from the password.
        pMainChar->SetLogonToken(0);
        pMainChar->ChangeState(1, IIMState::enNoReConnect);
    } else if (pMainChar && (nReason == 101 || nReason == 102 || nReason == 104 || nReason == 105)) {
        // The item is found by m_logonAccount, so it has to go before the memset below clears that
        // name.
        CAutoLoginHelper::DeleteLoginItem(pMainChar->m_logonAccount);
        memset(pMainChar->m_account, 0, sizeof(pMainChar->m_account));
        memset(pMainChar->m_logonAccount, 0, sizeof(pMainChar->m_logonAccount));
        pMainChar->ChangeState(1, IIMState::enNoReConnect);
        ShellLogW(L"出现该错误不再重连了\n");
    }
    CLogonExDlg::CloseLogonDlg();
    CloseLoginWaittingDlg();
    const bool bEmbedded = GetShellState().bStartedForGame;
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    const bool bMainWindow = pMain && pMain->GetSafeHwnd();
    // The dialog is left out when the client was started for a game, and when a main window exists
    // and the reason is one that is retried. With no main window, even a retried reason is shown.
    if (!bEmbedded && (!bMainWindow || !IsRetriedLogonFailure(nReason)))
        ShowFailDialog(nReason, reason);
    PostToFrame(WM_MAINFRAME_TRAY_ANIMATE_STOP, 1);
    SendLogonCallBack(static_cast<uint8_t>(nReason));
    if (!bEmbedded)
        return;
    // Reached only when started for a game: if m_verifyConnected is not set, the version check
    // runs before the client quits.
    if (!pMainChar || !pMainChar->m_verifyConnected)
        CheckProductVersion();
    ::PostQuitMessage(0);
}

void CAppCommandParser_Logon::ShowFailDialog(unsigned nReason, const std::wstring& reason)
{
    CLogonFailDlg* pFail = CSingleDialog<CLogonFailDlg>::GetSingleDialogAndShowIt(nullptr);
    if (!pFail)
        return;
    pFail->SetForegroundWindow();
    // Counted only when the dialog is shown; a completed logon clears the count in OnLogonDone.
    if (nReason == LOGON_REASON_WRONG_PASSWORD) {
        if (CSysParameter* pSys = CSysParameter::GetSingleton())
            pSys->AddFailedLogon();
        pFail->ResetInfo(reason, CLogonFailDlg::MODEL_WRONG_PASSWORD);
    } else {
        pFail->ResetInfo(reason, CLogonFailDlg::MODEL_PLAIN);
    }
}

void CAppCommandParser_Logon::OnKicked()
{
    SendLogonCallBack(kCallBackKicked);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMainChar, "pMainChar"))
        return;
    // State and change type are read before the ChangeState to 1 below, so they describe the user
    // as he was when kicked.
    const uint16_t wKept = pMainChar->m_state;
    CIMStateManager* pStates = CIMStateManager::GetSingleton();
    IIMState* pState = pStates ? pStates->GetCurrentState() : nullptr;
    const int nKind = pState ? pState->GetChangeType() : IIMState::enUser;
    pMainChar->ChangeState(1, IIMState::enUser);
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CLogonKickedDlg dlg(pMain && pMain->GetSafeHwnd() ? pMain : nullptr);
    // DoModal holds this handler until the dialog closes; any answer but OK leaves the user in
    // state 1.
    if (dlg.DoModal() != IDOK)
        return;
    // For change types 2 and 3 the state passes through 6 first. With wKept 4 and type 2 the calls
    // are 1, 6, 4; with type 5 they are 1, 4.
    if (nKind == 2 || nKind == 3)
        pMainChar->ChangeState(6, IIMState::enUser);
    pMainChar->ChangeState(wKept, IIMState::enUser);
}
