#pragma once
// The settings window's tests begin the same way: a user with his own
// folder and stored settings, the library started and connected to the
// scripted server.
#include "FakeServer/FakeServer.h"
#include "IM/Helpers/StrParseHelper.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "Support/TempDir.h"
#include "WySystem/Net.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

class CSettingTestFixture : public ::testing::Test {
protected:
    // A null pszLogonAccount leaves the account as the character has it.
    CSettingTestFixture(uint32_t dwUser, const char* pszLogonAccount) : m_dwUser(dwUser), m_pszLogonAccount(pszLogonAccount) {}

    void SetUp() override
    {
        LoadAppResources();
        // Start-up reads the coded value lists the profile pages fill from.
        ASSERT_TRUE(CStrParseHelper::Init());
        CCommonDlgManager::NewInstance();
        ASSERT_EQ(1, NetInit());
        SetUserPathRoot(m_folder.Path());
        CreateUsersFolder();
        ::CreateDirectoryW(GetUserFolderPath(m_dwUser).c_str(), nullptr);
        m_pClient = Singleton<CClientApplication>::NewInstance();
        ASSERT_TRUE(m_pClient->StartLibrary());
        m_pMe = CMainCharacter::GetSingleton();
        m_pMe->m_id = m_dwUser;
        m_pMe->m_state = 6;
        appCopyText(m_pMe->m_nickName, "tester");
        if (m_pszLogonAccount)
            appCopyText(m_pMe->m_logonAccount, m_pszLogonAccount);
        LoadMainCharSetting(*m_pMe);
        ASSERT_TRUE(m_server.Start());
        CClientNetService* pNet = CClientNetService::GetSingleton();
        pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        ASSERT_TRUE(pNet->Connect());
    }
    void TearDown() override
    {
        CloseSettingDlg();
        Singleton<CClientApplication>::RemoveInstance();
        NetUnInit();
        Singleton<CCommonDlgManager>::RemoveInstance();
        SetUserPathRoot(L"");
    }

    static void CloseSettingDlg()
    {
        if (CSettingDlg* pDlg = CSettingDlg::GetInstance())
            pDlg->DestroyWindow();
    }

    CTempDir m_folder;
    CFakeServer m_server;
    CClientApplication* m_pClient = nullptr;
    CMainCharacter* m_pMe = nullptr;

private:
    uint32_t m_dwUser;
    const char* m_pszLogonAccount;
};
