/*
 * Logs a client on through three scripted servers, then writes the own data and the skin folder
 * straight into the singletons, so that window tests start from a known user. Buddy and Panel
 * reach the windows through their singletons and may be called only once OpenMainWindow has
 * succeeded. SentDuring frames an action with the gateway's record count and a marker record and
 * returns what came between. TearDown takes the windows and the tray icon away before the head
 * images and the rig they work with.
 */
#pragma once
// The main window's tests start from a real password logon of the fixture
// account against the scripted servers, with its own data as reply 3/1
// leaves it, the built skin and a tray icon; they end with every window of
// the main window gone.
#include "IMLib/LogonTestKit.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Shell/Ntray.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMTestSupport.h"
#include "Support/TempDir.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainWindowTestBase : public ::testing::Test {
protected:
    static constexpr uint32_t kOwnID = 80001234;

    static void SetUpTestSuite() { LoadAppResources(); }

    void SetUp() override
    {
        using namespace logontest;
        static const char kPassword[] = "secret7";
        ASSERT_TRUE(m_logon.Start());
        ASSERT_TRUE(m_verify.Start());
        ASSERT_TRUE(m_gateway.Start());
        m_pRig.reset(new CLogonRig(m_dir.Path()));
        ASSERT_TRUE(m_pRig->Start(m_logon.GetPort(), m_verify.GetPort()));
        ScriptPasswordLogon(m_logon, m_gateway);
        // Me() goes through m_pRig, so it may be used only after the rig has been made.
        CMainCharacter& me = Me();
        me.m_passwordCheck = 0x11223344;
        const std::string block = ProtectPassword(kPassword);
        // A program folder without the emoticon files: the session's start
        // says so once.
        CMessageBoxAnswerer logonBoxes;
        logonBoxes.Always(IDOK);
        // The last argument is twice the password's length without its terminator: "secret7" has 7
        // characters and gives 14.
        ASSERT_TRUE(me.Login("kestrin_user", block.c_str(), ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD, 6,
                             2 * (sizeof(kPassword) - 1)));
        // Waiting for either outcome ends the pump at once when the logon fails; the next line
        // then tells success from failure.
        ASSERT_TRUE(Pump([&] { return m_pRig->Online() || m_pRig->HasFailure(); }));
        ASSERT_TRUE(m_pRig->Online());
        ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        me.m_id = kOwnID;
        strcpy(me.m_nickName, Narrow(L"晨风").c_str());
        me.m_state = 6;
        CSkinParameter* pSkin = CSkinParameter::GetSingleton() ? CSkinParameter::GetSingleton()
                                                               : Singleton<CSkinParameter>::NewInstance();
        wcsncpy(pSkin->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        m_pHeads.reset(new CHeadImageManager);
        // The tray icon needs a window to belong to, so a popup that is never shown serves as its
        // owner.
        m_trayOwner.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
        g_TrayIcon.Create(&m_trayOwner, L"Vorna", g_AppResources.hSmallIcon);
    }

    void TearDown() override
    {
        Singleton<CIMMainDlg>::RemoveInstance();
        delete CIMFriendDlg::GetSingleton();
        g_TrayIcon.RemoveIcon();
        m_trayOwner.DestroyWindow();
        m_pHeads.reset();
        m_pRig.reset();
    }

    static std::string Narrow(const std::wstring& text) { return appWideToAnsi(text, CP_OEMCP); }

    CMainCharacter& Me() { return *m_pRig->m_pMainChar; }

    CIMMainDlg* OpenMainWindow()
    {
        CIMMainDlg* pMain = CIMMainDlg::CreateMainDlg();
        // The pump runs MFC's message filter, so the messages of opening are handled as in the
        // running client.
        if (pMain)
            PumpPending(AfxPreTranslateMessage);
        return pMain;
    }
    CIMDlg& Buddy() { return CIMMainDlg::GetSingleton()->m_imDlg; }
    // What reaches the gateway while act runs: every record up to the
    // test's own marker.
    std::vector<std::string> SentDuring(const std::function<void()>& act)
    {
        const size_t nBefore = m_gateway.Received().size();
        // Takes any records up to the marker, so a test may look at what was sent without
        // scripting it first.
        m_gateway.ExpectUntil(99, 99);
        act();
        static const char kMarker[] = {99, 99, 0, 0, 0, 0, 'm'};
        CClientNetService::GetSingleton()->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(kMarker), sizeof(kMarker));
        EXPECT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        std::vector<std::string> received = m_gateway.Received();
        // Drops the records from before act, and the next line the marker: with 5 earlier records
        // and 2 sent by act, 8 have arrived and 2 are returned.
        received.erase(received.begin(), received.begin() + static_cast<long>(nBefore));
        received.pop_back();
        return received;
    }
    CIMFriendDlg& Panel() { return *CIMFriendDlg::GetSingleton(); }

    CWnd m_trayOwner;
    CTempDir m_dir;
    CFakeServer m_logon, m_verify, m_gateway;
    std::unique_ptr<logontest::CLogonRig> m_pRig;
    // The trees draw from its lists.
    std::unique_ptr<CHeadImageManager> m_pHeads;
};
