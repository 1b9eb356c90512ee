// The voice channel window on the screen: made for the channel the model
// enters, titled with its id, name and line, opened in the saved size cut
// to the screen; its exit button sends 13/39 for the channel to the
// scripted server on a real main connection, empties the model and the
// window goes.
#include "FakeServer/FakeServer.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/VoiceChannelChatMainWnd.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/VoiceChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class VoiceChannelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        m_pUser = CUserParameter::NewInstance();
        m_pUser->m_nVoiceChannelPosX = 700;
        m_pUser->m_nVoiceChannelPosY = 500;
        CMainCharacter::NewInstance()->m_id = 10001;
        m_pModel = CMainVoiceChannel::NewInstance();
        m_pModel->m_hall.qwChannelID = 88001;
        strcpy(m_pModel->m_hall.szName, "\xD1\xDD\xCA\xBE");  // 演示
        m_pModel->m_byNetLine = 2;
    }
    void TearDown() override
    {
        if (CVoiceChannelChatMainDlg* pDlg = CVoiceChannelChatMainDlg::GetSingleton())
            pDlg->DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        CUserParameter::RemoveInstance();
    }

    CMainConnectionRig m_rig;
    CUserParameter* m_pUser = nullptr;
    CMainVoiceChannel* m_pModel = nullptr;
};

TEST_F(VoiceChannelWindow, TitledFrameLeavesWithTheExitButton)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(13, 39);
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));

    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    CVoiceChannelChatMainDlg* pDlg = CVoiceChannelChatMainDlg::GetSingleton();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    CString title;
    pDlg->GetWindowText(title);
    EXPECT_STREQ(L"[88001]演示-(双线)", static_cast<LPCWSTR>(title));
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(CSize(700, 500), rc.Size());
    EXPECT_EQ(pDlg, CVoiceChannelChatMainDlg::GetSingleton()) << "a second call shows the same window";
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());

    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(pDlg->m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"VoiceChannelFrame", {8, 40}));

    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_EXIT, BN_CLICKED), 0);
    EXPECT_EQ(nullptr, CVoiceChannelChatMainDlg::GetSingleton()) << "the window went";
    EXPECT_EQ(0u, m_pModel->GetChannelID()) << "the model is emptied";
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    // The network service stamps the time between the head and the id.
    const std::string record = server.Received().at(0);
    const uint64_t qwID = 88001;
    EXPECT_EQ(std::string("\x0D\x27", 2), record.substr(0, 2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&qwID), 8), record.substr(6, 8));
    EXPECT_EQ(700, m_pUser->m_nVoiceChannelPosX) << "the size is kept for the next window";
    EXPECT_EQ(500, m_pUser->m_nVoiceChannelPosY);
}

} // namespace
