// Category 13 of the command bus without windows: an entry that is ready
// starts the main frame's two hourly channel timers each time and adds the
// first-entry system message once per run, only for a user who logged on
// with his Vorna number; an entry done marks an invisible entry in the
// model.
#include "IM/ShellServices/ShellState.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceAccess.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/HiddenTestFrame.h"
#include "Voice/VoiceChannel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class VoiceAccessEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_pMe = CMainCharacter::NewInstance();
        m_pMe->m_id = 10001;
        Singleton<CSystemMessageManager>::NewInstance();
        CMainVoiceChannel::NewInstance();
    }
    void TearDown() override
    {
        CMainVoiceChannel::RemoveInstance();
        Singleton<CSystemMessageManager>::RemoveInstance();
        CMainCharacter::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        GetShellState() = stShellState();
    }
    void Ready() { EXPECT_FALSE(m_parser.Parse(VOICEACCESSEVT_ENTER_READY, 0, 0)); }
    // Whether the frame had the timer; it has it no more.
    bool HadTimer(UINT_PTR nTimer) { return ::KillTimer(m_frame.GetHwnd(), nTimer) != FALSE; }
    size_t Messages(uint16_t wType)
    {
        size_t n = 0;
        for (const auto& msg : CSystemMessageManager::GetSingleton()->GetMessages())
            n += msg.type == wType;
        return n;
    }
    void SetAccount(const char* pszAccount) { strncpy(m_pMe->m_account, pszAccount, sizeof(m_pMe->m_account) - 1); }

    CHiddenTestFrame m_frame;
    CClientApplication* m_pApp = nullptr;
    CMainCharacter* m_pMe = nullptr;
    CAppCommandParser_VoiceAccess m_parser;
};

TEST_F(VoiceAccessEvents, ReadyStartsBothTimersAndNotesTheFirstEntryOncePerRun)
{
    SetAccount("alice");
    Ready();
    EXPECT_TRUE(HadTimer(CAppCommandParser_VoiceAccess::kReportTimer));
    EXPECT_TRUE(HadTimer(CAppCommandParser_VoiceAccess::kRefreshTimer));
    EXPECT_EQ(0u, Messages(CAppCommandParser_VoiceAccess::kFirstEntryMessage)) << "a pass account";

    SetAccount("10001");
    Ready();
    Ready();
    EXPECT_EQ(1u, Messages(CAppCommandParser_VoiceAccess::kFirstEntryMessage));
    EXPECT_TRUE(HadTimer(CAppCommandParser_VoiceAccess::kReportTimer)) << "every entry starts them";
    EXPECT_TRUE(HadTimer(CAppCommandParser_VoiceAccess::kRefreshTimer));
}

TEST_F(VoiceAccessEvents, EntryDoneTakesTheInvisibleChoice)
{
    GetShellState().bEnterInvisibly = true;
    EXPECT_FALSE(m_parser.Parse(VOICEACCESSEVT_ENTER_DONE, 0, 0));
    EXPECT_EQ(1, CMainVoiceChannel::GetSingleton()->m_byStealthEntry);
    GetShellState().bEnterInvisibly = false;
    m_parser.Parse(VOICEACCESSEVT_ENTER_DONE, 0, 0);
    EXPECT_EQ(0, CMainVoiceChannel::GetSingleton()->m_byStealthEntry);
    EXPECT_FALSE(m_parser.Parse(VOICEACCESSEVT_ENTER_RETURN, 0, 0)) << "without a record nothing is read";
}

} // namespace
