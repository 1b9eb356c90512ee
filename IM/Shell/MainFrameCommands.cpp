// The main menu's commands, the change of user and the version prompts of
// the main frame.
#include "IM/Main/AboutVornaDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/VersionCheck.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IMBaseLib/MainCharSettings.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <process.h>

#include <memory>
#include <string>

namespace {
const uint32_t kSecondsPerDay = 86400;

// Handed to the worker thread on the heap, because StartVersionCheck returns before the check
// ends. The frame is carried as a window handle, so the thread only posts to it and never touches
// the CMainFrame object.
struct stVersionCheck {
    HWND hFrame;
    UINT nAnswer;
    bool bOnlyNewer;
};

// Runs on its own thread, so a slow server does not block the frame. It owns pParam from its first
// line on and frees it on return. It shows nothing itself: what it finds goes to the frame as
// posted messages.
unsigned __stdcall RunVersionCheck(void* pParam)
{
    std::unique_ptr<stVersionCheck> pCheck(static_cast<stVersionCheck*>(pParam));
    auto pServers = std::make_unique<stPublishedServers>();
    const enVersionCheck eResult = CheckProductVersion(DefaultVersionCheckSetup(), *pServers);
    // The servers belong to the logon: the frame takes them on its thread.
    if (!pServers->verifyAddress.empty() || !pServers->loginAddress.empty()) {
        // A successful post hands the object to OnProductServers, which frees it. If the post
        // fails nobody will receive it, so pServers keeps it and frees it here.
        if (::PostMessageW(pCheck->hFrame, WM_MAINFRAME_PRODUCT_SERVERS, 0, reinterpret_cast<LPARAM>(pServers.get())))
            pServers.release();
    }
    // Posted after the servers, so the frame has taken the new addresses before it deals with the
    // result. With bOnlyNewer a failed check or an up-to-date version stays silent; without it
    // every result is posted.
    if (eResult == VERSION_NEWER || !pCheck->bOnlyNewer)
        ::PostMessageW(pCheck->hFrame, pCheck->nAnswer, static_cast<WPARAM>(eResult), 0);
    return 0;
}

// A page address of the setup file, in the code page the file is written in.
std::wstring SetupPage(enSetupPage ePage)
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    return pSys ? appAnsiToWide(pSys->GetSetupPage(ePage), CP_OEMCP) : std::wstring();
}

void OpenSetupPage(enSetupPage ePage)
{
    OpenURL(SetupPage(ePage).c_str());
}

void ShowDamagedFiles()
{
    SysMsgBox(L"系统检测到Vorna内部文件损坏，请到官方网站" + SetupPage(PAGE_HOME) + L"下载最新版本。", nullptr, kIconError,
              kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

// The user chose to hear of updates only after some days, and they have
// not passed yet.
bool IsUpdatePostponed()
{
    // Without a main character there is no stored choice, so nothing is postponed and the check
    // goes ahead.
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return false;
    const stDelayUpdateSysSet& delay = pMainChar->m_sysSet.delayUpdateSet;
    if (delay.byPostpone != 1)
        return false;
    const uint32_t dwNow = im_context::ServerTime();
    // Only whole days count: 200000 seconds after the choice give 200000 / 86400 = 2, so a delay
    // of 3 days still holds, and it ends at 259200 seconds. The comparison guards the unsigned
    // subtraction: a server time before the choice would wrap to a huge number of days, and counts
    // as 0 instead.
    const uint32_t dwDays = dwNow > delay.dwChoiceTime ? (dwNow - delay.dwChoiceTime) / kSecondsPerDay : 0;
    return dwDays < delay.wDays;
}
} // namespace

// Starts the check and returns at once; the result arrives later as message nAnswer. Without the
// renewer an update could not be started, so the user is told of damaged files and no check is
// made.
void CMainFrame::StartVersionCheck(UINT nAnswer, bool bOnlyNewer)
{
    if (!RenewerExists()) {
        ShowDamagedFiles();
        return;
    }
    stVersionCheck* pCheck = new stVersionCheck{m_hWnd, nAnswer, bOnlyNewer};
    // From here the thread owns pCheck, unless it could not be started: _beginthreadex then
    // returns 0 and pCheck must be freed here. Closing the handle afterwards does not stop the
    // thread.
    const uintptr_t hThread = _beginthreadex(nullptr, 0, RunVersionCheck, pCheck, 0, nullptr);
    if (!hThread) {
        delete pCheck;
        return;
    }
    ::CloseHandle(reinterpret_cast<HANDLE>(hThread));
}

void CMainFrame::CheckUpdateAfterLogon()
{
    CIMApp* pApp = GetIMApp();
    if (!pApp || !pApp->IsCheckAfterLogon())
        return;
    // The flag is cleared before the delay is looked at, so a postponed check also uses it up and
    // later calls do nothing until it is set again.
    pApp->SetCheckAfterLogon(false);
    if (IsUpdatePostponed())
        return;
    StartVersionCheck(WM_MAINFRAME_NEW_VERSION, true);
}

// The user asked for this check, so a postponed update is not considered and every result is
// answered, "up to date" and failure included.
void CMainFrame::OnCheckUpdate()
{
    StartVersionCheck(WM_MAINFRAME_CHECK_VERSION_DONE, false);
}

// Takes back the object that RunVersionCheck released into the message and frees it on every path.
LRESULT CMainFrame::OnProductServers(WPARAM, LPARAM lParam)
{
    std::unique_ptr<stPublishedServers> pServers(reinterpret_cast<stPublishedServers*>(lParam));
    if (pServers)
        TakePublishedServers(*pServers, CFileHelper::GetModuleDir());
    return 0;
}

LRESULT CMainFrame::OnCheckVersionDone(WPARAM wParam, LPARAM)
{
    // The cast through int undoes the widening to WPARAM, so a negative enum value would survive
    // the trip too.
    const enVersionCheck eResult = static_cast<enVersionCheck>(static_cast<int>(wParam));
    if (eResult == VERSION_CHECK_FAILED) {
        SysMsgBox(L"检测更新失败：无法从更新服务器取得版本信息，请稍后再试。", nullptr, kIconError, kPromptCaption,
                  CSysMsgDlg::BUTTONS_OK);
        return 0;
    }
    if (eResult == VERSION_UP_TO_DATE) {
        SysMsgBox(L"您的Vorna版本已经是最新版本。", nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return 0;
    }
    if (SysMsgBox(L"系统检测到您的Vorna不是最新版本，是否现在开始更新？", nullptr, kIconNotice, kPromptCaption,
                  CSysMsgDlg::BUTTONS_YES_NO) == IDOK)
        StartRenewer();
    return 0;
}

void CMainFrame::OnChangeUser()
{
    stShellState& state = GetShellState();
    // The question is modal: a second click on the menu meanwhile asks nothing.
    if (state.bChangeUserDlgOpen)
        return;
    // DoModal runs its own message loop, so this handler can be entered again while the question
    // is open. The flag is cleared as soon as the dialog closes, so that after a cancel the menu
    // works again.
    state.bChangeUserDlgOpen = true;
    CChangeUserDlg dlg;
    const bool bConfirmed = dlg.DoModal() == IDOK;
    state.bChangeUserDlgOpen = false;
    if (!bConfirmed)
        return;
    // The arguments must be in place before QuitApp starts the shutdown.
    if (CIMApp* pApp = GetIMApp())
        pApp->SetRestartArgs({L"-changeuser"});
    if (CIMMainDlg* pMain = CIMMainDlg::GetSingleton())
        pMain->QuitApp(1);
}

void CMainFrame::OnPersonalSetting()
{
    if (CIMDlg* pBuddy = GetBuddyListWindow())
        pBuddy->OnPersonalSetting();
}

void CMainFrame::OnSystemSetting()
{
    if (CSettingDlg* pDlg = CSettingDlg::ShowSettingDlg())
        pDlg->ShowSysBasicPage();
}

void CMainFrame::OnShownStateSetting()
{
    if (CSettingDlg* pDlg = CSettingDlg::ShowSettingDlg())
        pDlg->ShowStateSetPage();
}

void CMainFrame::OnChannelPersonalSetting()
{
    GetVoiceChannelWindows().ShowUserSettings();
}

void CMainFrame::OnSecurityCenter()
{
    OpenSetupPage(PAGE_SECURITY_CENTER);
}

void CMainFrame::OnModifyPassword()
{
    CIMDlg* pBuddy = GetBuddyListWindow();
    if (SysMsgBox(L"Vorna登录密码即为Kestrin通行证密码，您若修改该密码则Kestrin通行证密码将被一并修改。您确定要继续执行该操作吗？", pBuddy,
                  kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK)
        OpenSetupPage(PAGE_MODIFY_PWD);
}

void CMainFrame::OnProtectPassword()
{
    OpenSetupPage(PAGE_PROTECT_PWD);
}

void CMainFrame::OnGetBackPassword()
{
    OpenSetupPage(PAGE_GET_BACK_PWD);
}

void CMainFrame::OnRegisterAccount()
{
    OpenSetupPage(PAGE_REGISTE_ACCOUNT);
}

void CMainFrame::OnHelp()
{
    OpenSetupPage(PAGE_HELP);
}

void CMainFrame::OnSuggestion()
{
    OpenSetupPage(PAGE_OFFIC_BBS);
}

void CMainFrame::OnHomePage()
{
    OpenSetupPage(PAGE_HOME);
}

void CMainFrame::OnAbout()
{
    if (!CIMMainDlg::GetSingleton())
        return;
    CAboutVornaDlg dlg;
    dlg.DoModal();
}

void CMainFrame::OnMessageManager()
{
    GetRecordsManagerWindow().Show();
}

void CMainFrame::OnCurrentChannel()
{
    if (GetVoiceChannelWindow())
        GetVoiceChannelWindows().ShowChannelWindow();
}

void CMainFrame::OnOpenMainPanel()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    if (!pMain || !pMain->GetSafeHwnd())
        return;
    pMain->SetForegroundWindow();
    // SW_SHOWNORMAL also restores a minimized panel. One docked at the screen edge is only made
    // visible, keeping its size and place, and ShowFromEdge then brings it out.
    pMain->ShowWindow(pMain->IsDockedAtEdge() ? SW_SHOW : SW_SHOWNORMAL);
    pMain->ShowFromEdge();
    pMain->SetFocus();
}

// Quits the same way as OnChangeUser but sets no restart arguments.
void CMainFrame::OnExit()
{
    if (CIMMainDlg* pMain = CIMMainDlg::GetSingleton())
        pMain->QuitApp(1);
}
