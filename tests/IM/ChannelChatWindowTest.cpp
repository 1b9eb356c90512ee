// The channel window's text chat on the screen: public text and whispers
// leave as records on a real main connection through one throttle on the
// driven clock, with their refusals as notice lines; received messages
// show at once for staff and myself, whispers only when addressed to me,
// in the whisper panel, whose partner list keeps the four newest.
#include "FakeServer/FakeServer.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/ChannelFixture.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/PhraseFilter.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {
using namespace channel_fixture;

// Runs the real channel window against a fake server and checks both ends: what the server
// received, and what the rich edits and the whisper panel show. A sending test announces the
// records it expects, connects, types into the input, moves the clock with AtSecond and calls
// SendMsg or SendSecretMsg, then waits for the server before it reads the records. Received
// messages enter through QueueChatMessage and RecvSecretChatMessage and need no connection.
uint32_t g_dwNowMs = 0;
uint32_t DrivenClock()
{
    return g_dwNowMs;
}

class ChannelChatWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The throttle counts on this clock, which stands still until a test moves it, so a slow
        // run can't change a verdict.
        CTimeCounter::SetClockSource(DrivenClock);
        g_dwNowMs = 1000000;
        FrameAllocator::init(256 * 1024);
        LoadAppResources();
        // The whisper panel reads its border colour from the skin's colour file.
        wcsncpy(Singleton<CSkinParameter>::NewInstance()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        Singleton<CPhraseFilter>::NewInstance();
        m_fixture.MainChar().m_state = IMSTATE_ONLINE;
        CUserParameter* pUser = CUserParameter::NewInstance();
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        ASSERT_TRUE(m_pDlg && m_pDlg->GetSafeHwnd());
        m_pDlg->HideEnterWaitBox();
        // Wide enough for texts of about 8000 characters, so that an overlong message meets the
        // send check and is not cut by the control first.
        Input().LimitText(20000);
    }
    void TearDown() override
    {
        // The window goes before the singletons and the frame allocator. It is looked up anew
        // because TearDown also runs after a SetUp that failed before there was a window.
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        CUserParameter::RemoveInstance();
        Singleton<CPhraseFilter>::RemoveInstance();
        Singleton<CSkinParameter>::RemoveInstance();
        FrameAllocator::destroy();
    }

    CWYIMSendRichEdit& Input() { return m_pDlg->RightPane().m_input; }
    CSecretChatContentsDlg& Panel() { return m_pDlg->RightPane().m_whisper; }
    // Line ends come back as CR LF; dropping the LF lets expected strings with a lone CR match and
    // counts a line end as one character.
    static std::wstring TextOf(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        std::wstring out(static_cast<LPCWSTR>(text));
        for (size_t n = out.find(L"\r\n"); n != std::wstring::npos; n = out.find(L"\r\n", n))
            out.erase(n + 1, 1);
        return out;
    }
    void Type(const std::wstring& text) { Input().SetWindowText(text.c_str()); }
    // Seconds count from the SetUp time of 1000000 ms, so AtSecond(3) is 1003000.
    void AtSecond(uint32_t s) { g_dwNowMs = 1000000 + s * 1000; }
    static CChatMessageManager::stP2PChatMessage Message(uint32_t dwSender, const std::string& body)
    {
        CChatMessageManager::stP2PChatMessage msg;
        msg.senderId = dwSender;
        // Seventy blanks stand where a sent text has its font header; the display leaves them out,
        // so the tests expect the body directly after the time line.
        msg.text = std::string(70, ' ') + body;
        msg.localTime.hour = 12;
        msg.localTime.minute = 34;
        msg.localTime.second = 56;
        return msg;
    }
    // The body a sent record carries, without its NUL: behind the font
    // header's 70 characters, which the chat font's face name may make
    // longer in bytes.
    template <class T>
    static std::string Body(const std::string& record)
    {
        // A record without text has no NUL to cut, and the length computed below would wrap
        // around.
        if (record.size() <= sizeof(T))
            return std::string();
        const std::wstring text = appAnsiToWide(record.substr(sizeof(T), record.size() - sizeof(T) - 1), CP_OEMCP);
        return text.size() > 70 ? appWideToAnsi(text.substr(70), CP_OEMCP) : std::string();
    }
    // The bytes the input's font header takes on the wire.
    size_t HeaderBytes() { return appWideToAnsi(Input().GetSendUBB(nullptr).substr(0, 70), CP_OEMCP).size(); }

    CMainConnectionRig m_rig;
    CChannelFixture m_fixture;
    CFakeServer m_server;
    // Not owned: TearDown destroys the window through Existing, while the members above still
    // live.
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
};

// Seven sends at seconds 0 to 18, four public and three whispers, use up one common allowance; the
// eighth at 21 is refused. Second 23 is inside the lock and 24 is past it, so the server sees four
// texts, three whispers and one more text.
TEST_F(ChannelChatWindow, TextAndWhispersShareOneThrottleOnTheDrivenClock)
{
    for (int i = 0; i < 4; ++i)
        m_server.Expect(13, 63);
    for (int i = 0; i < 3; ++i)
        m_server.Expect(13, 145);
    m_server.Expect(13, 63);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    // SendSecretMsg takes its recipient from the panel; SendMsg still sends a public record while
    // a partner is chosen.
    Panel().ShowSecretDialg(kOwner);
    ASSERT_EQ(kOwner, Panel().GetCurrentPartner());
    uint32_t s = 0;
    for (int i = 0; i < 7; ++i, s += 3) {
        AtSecond(s);
        Type(L"m");
        if (i < 4)
            m_pDlg->SendMsg();
        else
            m_pDlg->SendSecretMsg();
        EXPECT_EQ(L"", TextOf(Input())) << i << ": sent and emptied";
    }
    AtSecond(s);
    Type(L"eighth");
    m_pDlg->SendMsg();
    const std::wstring fast = L" 太快了吧，请休息一会儿。";
    EXPECT_NE(std::wstring::npos, TextOf(m_pDlg->RightPane().m_view).find(fast));
    EXPECT_EQ(L"eighth", TextOf(Input())) << "a refusal keeps the input";
    AtSecond(s + 2);
    m_pDlg->SendSecretMsg();
    const std::wstring view = TextOf(m_pDlg->RightPane().m_view);
    // Equal first and last positions mean the notice stands in the view once, so the second
    // refusal added no line.
    EXPECT_EQ(view.find(fast), view.rfind(fast)) << "silent during the lock";
    AtSecond(s + 3);
    // Nothing is typed again: the refused text is still in the input and goes out now.
    m_pDlg->SendMsg();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    const std::vector<std::string> got = m_server.Received();
    ASSERT_EQ(8u, got.size());
    EXPECT_EQ("eighth", Body<stChannelTextCmd>(got[7])) << "fresh counters after the lock";
    stWhisperCmd whisper;
    // Records 0 to 3 are the public texts, so 4 is the first whisper.
    memcpy(&whisper, got[4].data(), sizeof(whisper));
    EXPECT_EQ(kMe, whisper.dwSenderID);
    EXPECT_EQ(kOwner, whisper.dwPartnerID);
    EXPECT_EQ(kChannelID, whisper.qwChannelID);
}

// Five-second steps keep the throttle out of this test, as a gap of four already resets its count.
// The server expects three records, so neither the overlong text nor the empty one may send
// anything.
TEST_F(ChannelChatWindow, LengthHeaderOnlyAndTheFilterOnChannelTextOnly)
{
    const std::wstring abusive = CPhraseFilter::GetSingleton()->GetAbusiveWords().at(0);
    m_server.Expect(13, 63).Expect(13, 63).Expect(13, 145);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    uint32_t s = 0;
    AtSecond(s += 5);
    Type(L"x");
    // The limit is in bytes and covers the header: one of 70 bytes leaves 7929 letters, and 70 +
    // 7929 + 1 is 8000.
    const size_t nFit = 7999 - HeaderBytes();  // header, body and NUL: 8000 bytes
    Type(std::wstring(nFit, L'x'));
    m_pDlg->SendMsg();
    EXPECT_EQ(L"", TextOf(Input()));
    AtSecond(s += 5);
    Type(std::wstring(nFit + 1, L'x'));
    m_pDlg->SendMsg();
    EXPECT_NE(std::wstring::npos, TextOf(m_pDlg->RightPane().m_view).find(L" 消息太长, 请截短消息。"));
    EXPECT_EQ(nFit + 1, TextOf(Input()).size());
    AtSecond(s += 5);
    Type(L"");
    m_pDlg->SendMsg();  // the header alone: nothing
    AtSecond(s += 5);
    Type(L"a" + abusive);
    m_pDlg->SendMsg();
    Panel().ShowSecretDialg(kOwner);
    AtSecond(s += 5);
    Type(L"a" + abusive);
    m_pDlg->SendSecretMsg();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    const std::vector<std::string> got = m_server.Received();
    ASSERT_EQ(3u, got.size());
    stChannelTextCmd head;
    memcpy(&head, got[0].data(), sizeof(head));
    EXPECT_EQ(8000u, head.wTextLen);
    EXPECT_EQ("a**", Body<stChannelTextCmd>(got[1])) << "channel text is filtered";
    EXPECT_EQ("a" + appWideToAnsi(abusive, CP_OEMCP), Body<stWhisperCmd>(got[2])) << "whispers are not";
}

// With the flag true a message shows at once; with false the first takes the queue's credit and
// the second waits for the flush.
TEST_F(ChannelChatWindow, ReceivedLinesAndWhispersAddressedToMeOnly)
{
    CWYIMShowRichEdit& view = m_pDlg->RightPane().m_view;
    m_pDlg->QueueChatMessage(Message(kOwner, "from the owner"), true);
    m_pDlg->QueueChatMessage(Message(kMember, "first"), false);  // the credit
    m_pDlg->QueueChatMessage(Message(kGuest, "waits"), false);
    m_pDlg->QueueChatMessage(Message(kMe, "mine"), true);
    std::wstring text = TextOf(view);
    EXPECT_NE(std::wstring::npos, text.find(L"nick(1) (12:34:56)\rfrom the owner"));
    EXPECT_NE(std::wstring::npos, text.find(L"first"));
    EXPECT_EQ(std::wstring::npos, text.find(L"waits")) << "waits for the flush tick";
    EXPECT_NE(std::wstring::npos, text.find(L"mine"));
    m_pDlg->FlushQueuedChatMessage();
    EXPECT_NE(std::wstring::npos, TextOf(view).find(L"waits"));
    // Links carry the member id in dwParam, which tells whose line became clickable.
    bool bOwnerLink = false, bMyLink = false;
    for (const auto& entry : view.Links()) {
        bOwnerLink |= entry.second.dwParam == kOwner;
        bMyLink |= entry.second.dwParam == kMe;
    }
    EXPECT_TRUE(bOwnerLink) << "another's id is a member link";
    EXPECT_FALSE(bMyLink) << "mine is not";

    // The whisper for another comes first, while the panel is still hidden; after one for me the
    // panel is open and its visibility would prove nothing.
    m_pDlg->RecvSecretChatMessage(kOwner, Message(kGeneral, "not mine"));
    EXPECT_FALSE(Panel().IsPanelVisible());
    EXPECT_EQ(std::wstring::npos, TextOf(Panel().m_view).find(L"not mine"));
    m_pDlg->RecvSecretChatMessage(kMe, Message(kGeneral, "psst"));
    EXPECT_TRUE(Panel().IsPanelVisible());
    EXPECT_NE(std::wstring::npos, TextOf(Panel().m_view).find(L"nick(2) 对 您 说:(12:34:56)\rpsst"));
    EXPECT_TRUE(Panel().ListsPartner(kGeneral));
    EXPECT_EQ(std::wstring::npos, TextOf(view).find(L"psst")) << "the whisper panel only";
}

TEST_F(ChannelChatWindow, AWhisperToAPartnerWhoLeftIsSentNotEchoed)
{
    m_server.Expect(13, 145);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    Panel().ShowSecretDialg(kGeneral);
    // The partner is chosen while still a member and removed afterwards, so the panel holds an id
    // the model no longer knows.
    m_fixture.Model().RemoveMember(kGeneral);
    AtSecond(1);
    Type(L"gone");
    m_pDlg->SendSecretMsg();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_EQ(std::wstring::npos, TextOf(Panel().m_view).find(L"gone"));
}

TEST_F(ChannelChatWindow, PartnersKeepTheFourNewestAndFallBackToEverybody)
{
    CSecretChatContentsDlg& panel = Panel();
    panel.ShowPanel();
    for (uint32_t id : {kOwner, kGeneral, kSubManager, kHallManager, kMember})
        panel.InsertNewSecretUserID(id);
    CFreeComboBox& list = panel.m_partners;
    // Everybody plus four partners: kMember, kHallManager, kSubManager and kGeneral in rows 1 to
    // 4. Inserting kGeneral again leaves it in row 4 instead of moving it up.
    ASSERT_EQ(5, list.GetCount());
    CString first;
    list.GetLBText(0, first);
    EXPECT_STREQ(L"所有人", static_cast<LPCWSTR>(first));
    EXPECT_EQ(kMember, list.GetItemData(1)) << "newest on top";
    EXPECT_FALSE(panel.ListsPartner(kOwner)) << "the oldest went";
    panel.InsertNewSecretUserID(kGeneral);
    EXPECT_EQ(kGeneral, list.GetItemData(4)) << "a listed partner keeps his place";
    panel.SelectPartner(kSubManager);
    EXPECT_TRUE(panel.IsWhisperSelected());
    panel.HidePanel();
    EXPECT_FALSE(panel.IsWhisperSelected()) << "hidden: public text";
    panel.ShowPanel();
    // Deleting the chosen partner leaves 0, the id that stands for everybody.
    panel.DeleteUserID(kSubManager);
    EXPECT_EQ(0u, panel.GetCurrentPartner()) << "everybody again";
    CRect rc;
    list.GetWindowRect(&rc);
    EXPECT_GE(rc.Width(), CSecretChatContentsDlg::kMinListWidth);
    panel.UpdateSecretMemberInfor(kMember);
    list.GetWindowRect(&rc);
    EXPECT_GE(rc.Width(), CSecretChatContentsDlg::kMinListWidth);

    // The skin's panel frame, the partner row in its top band, the skin's
    // border colour around the whispers.
    EXPECT_EQ(RGB(120, 160, 200), panel.BorderColour()) << "the default skin's";
    CSettledCapture capture;
    // Messages are pumped until Take succeeds, so the panel gets to paint before pixels are read.
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(panel.m_hWnd); }));
    CRect rcView;
    panel.m_view.GetWindowRect(&rcView);
    panel.ScreenToClient(&rcView);
    // The points lie just outside the whisper view. The right edge of a CRect is exclusive, so
    // rcView.right is already outside, while left and top need the minus one.
    for (const CPoint pt : {CPoint(rcView.left - 1, rcView.top + 10), CPoint(rcView.left + 10, rcView.top - 1),
                            CPoint(rcView.right, rcView.top + 10)})
        EXPECT_EQ(RGB(120, 160, 200), capture.Shot().Pixel(pt.x, pt.y)) << pt.x << "," << pt.y;
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"WhisperPanel", {8, 40}));
}

} // namespace
