// A completed logon as the network core reports it (category 1, step 5):
// with the skin the session starts and the frame's timers run; without it
// the client ends at once and builds nothing from the missing skin.
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Shell/AppCommandParser_Logon.h"
#include "IM/Shell/AppParsers.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/MainFrameTimers.h"
#include "IM/Shell/Ntray.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "ShellNotifyRecorder.h"
#include "Support/LogCapture.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {
class LogonStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The image library and resource modules as start-up binds them:
        // a completed logon makes the main window.
        LoadAppResources();
        FillCommandBus(m_bus);
        m_pClient = Singleton<CClientApplication>::NewInstance();
        m_pClient->SetCommandBus(&m_bus);
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->CreateHidden());
        m_pFrame->AddTrayIcon();
        m_pClient->SetMainFrame(m_pFrame->GetSafeHwnd());
        // The skin library of the session is the one under test.
        m_hSavedSkin = g_AppResources.hVeneer;
        g_AppResources.hVeneer = nullptr;
    }
    void TearDown() override
    {
        Singleton<CIMMainDlg>::RemoveInstance();
        delete CIMFriendDlg::GetSingleton();
        if (g_AppResources.hVeneer)
            ::FreeLibrary(g_AppResources.hVeneer);
        g_AppResources.hVeneer = m_hSavedSkin;
        m_pFrame->DestroyWindow();
        Singleton<CSkinParameter>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        MSG msg;
        ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }

    std::string LogonDone()
    {
        return LoggedBy([this] { RaiseAppCommand(&m_bus, APPCMD_LOGON, LOGONEVT_STEP, CAppCommandParser_Logon::STEP_DONE, 0); });
    }
    // A timer of the frame runs: stopping it succeeds.
    bool TimerRuns(UINT_PTR nTimer) { return ::KillTimer(m_pFrame->GetSafeHwnd(), nTimer) != FALSE; }
    static bool QuitPosted()
    {
        MSG msg;
        return ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    }

    CShellNotifyRecorder m_tray;
    CAppCommandParserManager m_bus;
    CClientApplication* m_pClient = nullptr;
    CMainFrame* m_pFrame = nullptr;
    HMODULE m_hSavedSkin = nullptr;
};
} // namespace

TEST_F(LogonStepTest, WithItsSkinTheSessionStartsAndTheFrameTimersRun)
{
    CSkinParameter* pSkin = Singleton<CSkinParameter>::NewInstance();
    wcsncpy(pSkin->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
    const std::string log = LogonDone();
    EXPECT_NE(nullptr, g_AppResources.hVeneer);
    EXPECT_EQ(static_cast<int>(CClientApplication::LOGON_ONLINE), m_pClient->GetLogonStep());
    EXPECT_NE(std::string::npos, log.find(appWideToAnsi(L"LOGINSTEP_DONE 登录过程全部完成！"))) << log;
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(g_TrayIcon.IsCreated());
    for (UINT_PTR nTimer : {TIMER_NOTICES_SETTLED, TIMER_TIME_KEEP_ALIVE, TIMER_HEAD_DOWNLOAD, TIMER_FIRST_MESSENGER_TEXT})
        EXPECT_TRUE(TimerRuns(nTimer)) << nTimer;
}

TEST_F(LogonStepTest, WithoutItsSkinTheClientEndsThereAndBuildsNothingMore)
{
    // No skin settings: no skin folder, so no skin library to load.
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    const std::string log = LogonDone();
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"皮肤文件加载失败，请联系Vorna官方客服或重新下载安装Vorna客户端。", answers.Shown()[0].text);
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(g_TrayIcon.IsCreated());
    EXPECT_EQ(nullptr, g_AppResources.hVeneer);
    EXPECT_NE(std::string::npos, log.find("LOGINSTEP_DONE step1")) << log;
    EXPECT_EQ(std::string::npos, log.find("LOGINSTEP_DONE step2")) << log;
    EXPECT_NE(static_cast<int>(CClientApplication::LOGON_ONLINE), m_pClient->GetLogonStep());
    for (UINT_PTR nTimer : {TIMER_NOTICES_SETTLED, TIMER_TIME_KEEP_ALIVE, TIMER_HEAD_DOWNLOAD, TIMER_FIRST_MESSENGER_TEXT})
        EXPECT_FALSE(TimerRuns(nTimer)) << nTimer;
}
