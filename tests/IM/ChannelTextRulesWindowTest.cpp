// The right pane's rules for what may leave the channel window: faces and
// lengths refused by a balloon over the input, permissions, bans and the
// text-speed pause by a notice line, whispers past every public rule; the
// send keys as real key messages; the two reading options. What is sent
// reaches a real main connection and is compared byte for byte.
#include "FakeServer/FakeServer.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Voice/ChannelFixture.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/PhraseFilter.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Milliseconds handed out by DrivenClock. Time stands still unless a test moves it, so no rule
// that reads this clock depends on how fast the machine runs.
uint32_t g_dwNowMs = 0;
uint32_t DrivenClock()
{
    return g_dwNowMs;
}

// SENT and WHISPERED leave a record on the server, BALLOON and NOTICE refuse with a text, and
// NOTHING is a send that neither leaves nor says anything.
enum EOutcome { SENT, WHISPERED, BALLOON, NOTICE, NOTHING };

// The 2 in this text and the 20 in the three below are the limits that SetUp gives the hall;
// change them together.
const wchar_t kFaces[] = L"表情数量必须在0至2之间，请重新输入。";
const wchar_t kMemberLength[] = L"当前频道会员发送消息的最大长度为20，请重新输入。";
const wchar_t kGuestLength[] = L"当前频道嘉宾发送消息的最大长度为20，请重新输入。";
const wchar_t kVisitorLength[] = L"当前频道游客发送消息的最大长度为20，请重新输入。";
const wchar_t kNoPublic[] = L"对不起,当前频道不允许公开文本聊天(管理员除外)。";
const wchar_t kNoVisitors[] = L"对不起,当前频道不允许游客公开文本聊天。";
const wchar_t kBanned[] = L"对不起，您被禁言，不能进行文本聊天。";
const wchar_t kSpeed[] = L"对不起频道目前限制聊天速度。";

// One row of the decision table: who writes, what the hall allows, what is typed and where it must
// end up.
struct stCase {
    uint8_t byPower;
    uint8_t byKind;
    // Bit 1 opens public text to everyone below the managers and bit 0 opens it to visitors. 3
    // allows both, 1 ends in kNoPublic and 2 in kNoVisitors.
    uint8_t byPermission;
    // The roles bound by the length limit: 1 for visitors, 2 for guests, 4 for members. With 6 a
    // visitor may write 21 characters, with 1 he may not.
    uint8_t byLengthRoles;
    int nBody;        // characters typed
    int nFaces;       // faces after them
    uint8_t byState;
    bool bWhisper;
    EOutcome outcome;
    const wchar_t* pszText;  // the balloon's or the notice's
};

// Opens the real channel window and drives its right pane, while the other end of the main
// connection is a scripted server. Each test queues the records it expects, connects, sends
// through the pane and then reads what the server got.
class ChannelTextRules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::LoadLibraryW(L"Smileset.dll");
    }
    void SetUp() override
    {
        // The clock is put in place before the window opens, so that whatever the window times
        // runs on driven time from its start.
        CTimeCounter::SetClockSource(DrivenClock);
        g_dwNowMs = 1000000;
        FrameAllocator::init(256 * 1024);
        Singleton<CPhraseFilter>::NewInstance();
        m_fixture.MainChar().m_state = IMSTATE_ONLINE;
        CUserParameter* pUser = CUserParameter::NewInstance();
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        ASSERT_TRUE(m_pDlg && m_pDlg->GetSafeHwnd());
        m_pDlg->HideEnterWaitBox();
        // Far above the 4000 characters that the longest text here can have, so a refusal comes
        // from the pane's rules and not from an input that cut the typing short.
        Input().LimitText(20000);
        SubChannel& hall = m_fixture.Model().m_hall;
        hall.wFaceLimit = 2;
        hall.wLengthLimit = 20;
    }
    void TearDown() override
    {
        // The window is looked up again because m_pDlg may still be null after a failed SetUp. It
        // has to go first, while the singletons and the allocator freed below still exist.
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        CUserParameter::RemoveInstance();
        Singleton<CPhraseFilter>::RemoveInstance();
        FrameAllocator::destroy();
    }

    CVoiceChannelChatRightDlg& Pane() { return m_pDlg->RightPane(); }
    CWYIMSendRichEdit& Input() { return Pane().m_input; }
    static std::wstring TextOf(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }
    bool ViewHas(const std::wstring& text) { return TextOf(Pane().m_view).find(text) != std::wstring::npos; }
    // A hidden or missing balloon reads as an empty string, so one comparison covers both the text
    // and the absence of a balloon.
    std::wstring Balloon()
    {
        CBubbleTipsDlg& balloon = Pane().InputBalloon();
        return balloon.GetSafeHwnd() && balloon.IsWindowVisible() ? TextOf(balloon) : std::wstring();
    }
    // A fresh attempt: four seconds on, so the shared throttle never counts.
    void NextAttempt()
    {
        g_dwNowMs += 4000;
        // The view is emptied so that ViewHas can only find lines of this attempt. The input is
        // left alone: a text that was refused stays there and can be sent again.
        Pane().m_view.SetWindowText(L"");
        if (Pane().InputBalloon().GetSafeHwnd())
            Pane().InputBalloon().ShowWindow(SW_HIDE);
    }
    void Type(const std::wstring& text, int nFaces = 0)
    {
        Input().SetWindowText(text.c_str());
        // Puts the caret behind the text, so that the faces are added after it.
        Input().SetSel(-1, -1);
        for (int i = 0; i < nFaces; ++i)
            Input().InsertSysFace(1);
    }
    int InputObjects()
    {
        // The faces count as embedded objects of the rich edit. The interface comes with a
        // reference of its own, which must be released.
        IRichEditOle* pOle = Input().GetIRichEditOle();
        const int n = pOle ? pOle->GetObjectCount() : 0;
        if (pOle)
            pOle->Release();
        return n;
    }
    ChannelMember& Me() { return *m_fixture.Member(kMe); }
    // A key as the system posts it to the input, with Alt or Ctrl held in
    // the thread's key state, through the program's pre-translation.
    void Key(UINT nKey, bool bAlt, bool bCtrl)
    {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        // The high bit, 0x80, marks a key as down.
        state[VK_CONTROL] = bCtrl ? 0x80 : 0;
        state[VK_MENU] = bAlt ? 0x80 : 0;
        ::SetKeyboardState(state);
        ::PostMessageW(Input().GetSafeHwnd(), bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, nKey, 1 | (bAlt ? (1 << 29) : 0));
        // The message must be handled while the key state still shows Alt or Ctrl as held; the
        // state is released only afterwards, so that the next key starts without them.
        PumpPending(AfxPreTranslateMessage);
        state[VK_CONTROL] = 0;
        state[VK_MENU] = 0;
        ::SetKeyboardState(state);
    }
    // What the server received, as the record kinds and their bodies.
    std::vector<std::string> Bodies()
    {
        std::vector<std::string> out;
        for (const std::string& record : m_server.Received()) {
            // The second byte tells the kind and with it the size of the head. The cast matters:
            // 145 in a signed char would be negative and match no kind.
            const size_t nHead = static_cast<uint8_t>(record[1]) == protocol::VOICE_PARA_WHISPER ? sizeof(stWhisperCmd) : sizeof(stChannelTextCmd);
            // The - 1 leaves out the closing NUL. The prefix keeps a whisper and a public text
            // with the same body apart.
            out.push_back((nHead == sizeof(stWhisperCmd) ? "w:" : "t:") + BodyOf(record.substr(nHead, record.size() - nHead - 1)));
        }
        return out;
    }
    // The body of a record's text: its 70-character font header is
    // counted in characters, which the chat font's face name may make
    // longer in bytes.
    static std::string BodyOf(const std::string& text)
    {
        // Cut in characters and not in bytes: the text is widened, loses its first 70 characters
        // and is turned back. The minimum keeps substr from throwing on a text shorter than the
        // header.
        const std::wstring wide = appAnsiToWide(text, 936);
        return appWideToAnsi(wide.substr(std::min<size_t>(70, wide.size())), 936);
    }
    // The bytes the input's font header takes on the wire.
    size_t HeaderBytes() { return appWideToAnsi(Input().GetSendUBB(nullptr).substr(0, 70), 936).size(); }

    CMainConnectionRig m_rig;
    CChannelFixture m_fixture;
    CFakeServer m_server;
    // Not owned: it points at the window SetUp opened, which TearDown destroys.
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
};

// Body text of a case: its number, then 'x' up to the length asked.
std::string CaseBody(size_t nCase, int nChars)
{
    // The number makes each body unique, so a lost, doubled or swapped record shows up in the
    // comparison. Case 21 with 4 characters becomes "c21x"; case 116 fills the four with "c116".
    std::string body = "c" + std::to_string(nCase);
    body.resize(std::max<size_t>(body.size(), static_cast<size_t>(nChars)), 'x');
    return body;
}

TEST_F(ChannelTextRules, DecisionTableFromFacesToPermissions)
{
    const uint8_t P = POWER_MEMBER, G = POWER_GUEST, V = POWER_VISITOR, N = MEMBER_STATE_NORMAL;
    // The rows also fix the order of the checks. A silenced member with 21 characters gets the
    // length balloon, so the length comes before the ban, and the ban holds even for an owner who
    // is a super admin. The whisper row breaks length, ban and permission at once and still goes
    // out; only the face limit stops a whisper.
    std::vector<stCase> cases = {
        // faces: at the limit sent, one above refused, whispers too
        {V, 0, 3, 0, 4, 2, N, false, SENT, nullptr},
        {V, 0, 3, 0, 4, 2, N, true, WHISPERED, nullptr},
        {V, 0, 3, 0, 4, 3, N, true, BALLOON, kFaces},
        // length: body 20 of a member bound by bit 2 goes, 21 does not
        {P, 0, 3, 4, 20, 0, N, false, SENT, nullptr},
        {P, 0, 3, 4, 21, 0, N, false, BALLOON, kMemberLength},
        {G, 0, 3, 4, 21, 0, N, false, SENT, nullptr},
        {G, 0, 3, 2, 21, 0, N, false, BALLOON, kGuestLength},
        {V, 0, 3, 1, 21, 0, N, false, BALLOON, kVisitorLength},
        {V, 0, 3, 6, 21, 0, N, false, SENT, nullptr},
        {POWER_HALL_MANAGER, 0, 3, 7, 21, 0, N, false, SENT, nullptr},
        {P, STAFF_CUSTOMER_SERVICE, 3, 7, 21, 0, N, false, SENT, nullptr},
        {V, STAFF_OFFICIAL_ADMIN, 3, 7, 21, 0, N, false, SENT, nullptr},
        {V, STAFF_SUPER_ADMIN, 3, 7, 21, 0, N, false, SENT, nullptr},
        // the length refusal comes before a ban or a permission
        {P, 0, 0, 4, 21, 0, MEMBER_STATE_SILENCED, false, BALLOON, kMemberLength},
        // typing forbidden
        {V, 0, 3, 0, 4, 0, MEMBER_STATE_SILENCED, false, NOTICE, kBanned},
        {V, 0, 3, 0, 4, 0, MEMBER_STATE_TEXT_FORBIDDEN, false, NOTICE, kBanned},
        {V, 0, 3, 0, 4, 0, MEMBER_STATE_VOICE_FORBIDDEN, false, SENT, nullptr},
        {POWER_OWNER, STAFF_SUPER_ADMIN, 3, 0, 4, 0, MEMBER_STATE_TEXT_FORBIDDEN, false, NOTICE, kBanned},
        // a whisper passes bans and permissions
        {V, 0, 0, 1, 30, 0, MEMBER_STATE_SILENCED, true, WHISPERED, nullptr},
        // the header alone
        {V, 0, 3, 0, 0, 0, N, false, NOTHING, nullptr},
        {V, 0, 3, 0, 0, 0, N, true, NOTHING, nullptr},
    };
    // Every power and kind: the face limit binds all, bit 1 clear lets
    // only managers and super managers write, bit 0 clear keeps visitors
    // out unless super managers.
    for (uint8_t byPower = 1; byPower <= 8; ++byPower) {
        for (uint8_t byKind = 0; byKind <= 3; ++byKind) {
            const bool bSuper = byKind == STAFF_SUPER_ADMIN;
            cases.push_back({byPower, byKind, 3, 0, 4, 3, N, false, BALLOON, kFaces});
            // The text is filled in for the sent rows too, but it is read only when the outcome is
            // a balloon or a notice. Powers 1 to 5 pass here and 1 to 7 in the next row, while a
            // super admin passes with any power.
            cases.push_back({byPower, byKind, 1, 0, 4, 0, N, false, byPower <= 5 || bSuper ? SENT : NOTICE, kNoPublic});
            cases.push_back({byPower, byKind, 2, 0, 4, 0, N, false, byPower <= 7 || bSuper ? SENT : NOTICE, kNoVisitors});
        }
    }
    // The server is told the whole sequence before the connection opens: 63 for a public text, 145
    // for a whisper, and nothing for a refused case.
    for (const stCase& c : cases)
        if (c.outcome == SENT || c.outcome == WHISPERED)
            m_server.Expect(13, c.outcome == SENT ? 63 : 145);
    std::vector<std::string> expected;
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    SubChannel& hall = m_fixture.Model().m_hall;
    for (size_t i = 0; i < cases.size(); ++i) {
        const stCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << " power " << int(c.byPower) << " kind " << int(c.byKind));
        NextAttempt();
        Me().byPower = c.byPower;
        Me().byStaffKind = c.byKind;
        Me().byState = c.byState;
        hall.byTextPermission = c.byPermission;
        hall.byLengthFlag = c.byLengthRoles;
        // An open whisper panel turns the next send into a whisper to kOwner, so it must be closed
        // again for the public rows that follow.
        if (c.bWhisper)
            Pane().m_whisper.ShowSecretDialg(kOwner);
        else
            Pane().m_whisper.HidePanel();
        // A length of 0 has to skip CaseBody, which returns at least the number and so never gives
        // an empty text.
        const std::wstring typed = c.nBody ? appAnsiToWide(CaseBody(i, c.nBody), CP_OEMCP) : std::wstring();
        Type(typed, c.nFaces);
        // Without this a face that failed to go in would let the face-limit rows test nothing.
        ASSERT_EQ(c.nFaces, InputObjects());
        const bool bSent = c.outcome == SENT || c.outcome == WHISPERED;
        // Taken before the send, which empties the input. The first 70 characters are the header,
        // and Bodies leaves it out on the other side too.
        if (bSent)
            expected.push_back((c.outcome == SENT ? "t:" : "w:") + appWideToAnsi(Input().GetSendUBB(nullptr).substr(70), 936));
        Pane().SendMsg();
        // A sent text must leave the input empty. A refused one is compared only over the typed
        // part, since the faces behind it add characters of their own.
        if (bSent)
            EXPECT_EQ(L"", TextOf(Input()));
        else
            EXPECT_EQ(typed, TextOf(Input()).substr(0, typed.size())) << "kept";
        EXPECT_EQ(c.outcome == BALLOON ? std::wstring(c.pszText) : std::wstring(), Balloon());
        if (c.outcome == NOTICE) {
            EXPECT_TRUE(ViewHas(c.pszText));
        }
        // Each notice other than the expected one must be absent, the speed notice included, so no
        // row is refused for a second reason unseen.
        for (const wchar_t* pszNotice : {kNoPublic, kNoVisitors, kBanned, kSpeed}) {
            if (c.outcome != NOTICE || pszNotice != c.pszText) {
                EXPECT_FALSE(ViewHas(pszNotice)) << "no other notice";
            }
        }
    }
    // The records come in over a connection, so they are complete only after the server has seen
    // all it expects.
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_EQ(expected, Bodies());
}

TEST_F(ChannelTextRules, ThePauseHoldsMembersUntilTimerOne)
{
    struct stWriter {
        uint8_t byPower, byKind;
        // Whether the pause holds this writer. Customer service and official admins are held here,
        // although the length limit lets them through.
        bool bPaused;
    };
    const stWriter writers[] = {{POWER_MEMBER, 0, true},          {POWER_VISITOR, STAFF_CUSTOMER_SERVICE, true},
                                {POWER_GUEST, STAFF_OFFICIAL_ADMIN, true}, {POWER_HALL_MANAGER, 0, false},
                                {POWER_VISITOR, STAFF_SUPER_ADMIN, false}};
    // Two records for each writer: the second text of a held writer is refused once and must
    // arrive only once.
    for (size_t i = 0; i < std::size(writers); ++i)
        m_server.Expect(13, 63).Expect(13, 63);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    m_fixture.Model().m_hall.wTextInterval = 10;
    for (const stWriter& w : writers) {
        SCOPED_TRACE(testing::Message() << "power " << int(w.byPower) << " kind " << int(w.byKind));
        Me().byPower = w.byPower;
        Me().byStaffKind = w.byKind;
        NextAttempt();
        Type(L"first");
        Pane().SendMsg();
        // The first text always goes; for a held writer it is what starts the pause.
        EXPECT_EQ(!w.bPaused, Pane().MaySendText());
        // Moves the clock on by four seconds, and the second text is refused all the same: clock
        // time alone does not lift the pause.
        NextAttempt();
        Type(L"second");
        Pane().SendMsg();
        EXPECT_EQ(w.bPaused, ViewHas(kSpeed));
        if (w.bPaused) {
            EXPECT_EQ(L"second", TextOf(Input()));
            // The timer's message is sent by hand, so the test does not have to wait for the
            // interval.
            Pane().SendMessage(WM_TIMER, CVoiceChannelChatRightDlg::TIMER_TEXT_SPEED);
            EXPECT_TRUE(Pane().MaySendText());
            // Clears the notice but leaves "second" in the input, so the next send needs no
            // typing.
            NextAttempt();
            Pane().SendMsg();
        }
        // Lifts the pause left by the second text, or the next writer would start out held.
        Pane().AllowNextText();
    }
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    std::vector<std::string> expected;
    for (size_t i = 0; i < sizeof(writers) / sizeof(writers[0]); ++i)
        expected.insert(expected.end(), {"t:first", "t:second"});
    EXPECT_EQ(expected, Bodies());
}

TEST_F(ChannelTextRules, ChineseTextByteForByteAndTheEightThousandByteRefusal)
{
    m_server.Expect(13, 63);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    // The sums below count two bytes for each Chinese character, which holds in code page 936.
    ASSERT_EQ(936u, ::GetOEMCP());
    // The header in the chat font, as many characters of two bytes as
    // fit, and the NUL: at most 8000 bytes.
    NextAttempt();
    // Something has to be in the input before HeaderBytes measures its header.
    Type(L"x");
    // With a header of 70 bytes this is (7999 - 70) / 2 = 3964 characters, so 7998 bytes of text
    // and 7999 with the NUL. One character more makes 8001 and is refused. An odd header, such as
    // 71, fills the 8000 exactly.
    const size_t nFit = (7999 - HeaderBytes()) / 2;
    Type(std::wstring(nFit, L'\x4E2D'));
    // Kept for the comparison below, because the send empties the input.
    const std::wstring ubb = Input().GetSendUBB(nullptr);
    Pane().SendMsg();
    EXPECT_EQ(L"", TextOf(Input()));
    NextAttempt();
    Type(std::wstring(nFit + 1, L'\x4E2D'));
    Pane().SendMsg();
    EXPECT_TRUE(ViewHas(L" 消息太长, 请截短消息。"));
    EXPECT_EQ(nFit + 1, TextOf(Input()).size()) << "kept";
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    ASSERT_EQ(1u, m_server.Received().size());
    const std::string record = m_server.Received()[0];
    const std::string text = appWideToAnsi(ubb, 936);
    ASSERT_GE(text.size(), 7998u);
    ASSERT_LE(text.size(), 7999u);
    // The head takes 20 bytes: the two kind bytes, four of time, eight of channel ID, four of user
    // ID and two of length.
    std::string expected(20, '\0');
    expected[0] = 13;
    expected[1] = 63;
    const uint64_t qwChannel = kChannelID;
    const uint32_t dwMe = kMe;
    // The length on the wire includes the closing NUL.
    const uint16_t wLen = static_cast<uint16_t>(text.size() + 1);
    memcpy(&expected[6], &qwChannel, 8);
    memcpy(&expected[14], &dwMe, 4);
    memcpy(&expected[18], &wLen, 2);
    expected += text;
    expected.push_back('\0');
    // Asserted first, so that a short record ends the test before its bytes are compared.
    ASSERT_EQ(expected.size(), record.size());
    EXPECT_EQ(expected.substr(6), record.substr(6)) << "time aside, which the connection stamps";
}

TEST_F(ChannelTextRules, TheTextCarriesTheSavedChatFontInTheHeaderReadersTake)
{
    m_server.Expect(13, 63);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    const CUserParameter& user = *CUserParameter::GetSingleton();
    NextAttempt();
    Type(L"hello");
    Pane().SendMsg();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    ASSERT_EQ(1u, m_server.Received().size());
    const std::string record = m_server.Received()[0];
    // Takes off the head in front and the NUL at the end, which leaves the header and the body.
    const std::string text = record.substr(sizeof(stChannelTextCmd), record.size() - sizeof(stChannelTextCmd) - 1);
    EXPECT_TRUE(IsMsgFaceCodeInRange(text.c_str(), static_cast<unsigned>(text.size()))) << "the readers' check";
    const std::wstring wide = appAnsiToWide(text, 936);
    const CHARFORMATW cf = ReadChatTextHeader(wide);
    // Compared with the saved parameters and not with fixed values, so the test still holds when
    // the default font changes.
    EXPECT_STREQ(user.GetChatFontFace(), cf.szFaceName);
    EXPECT_EQ(user.m_nChatFontHeight, cf.yHeight);
    EXPECT_EQ(user.m_dwChatFontColor, cf.crTextColor);
    EXPECT_EQ(L"hello", GetChatTextBody(wide));
}

TEST_F(ChannelTextRules, SendKeysByTheSettingAndAltS)
{
    struct stKey {
        uint32_t dwSetting;
        UINT nKey;
        bool bAlt, bCtrl, bSends;
    };
    // With setting 0 Ctrl+Enter sends and Enter alone does not; with setting 1 it is the other way
    // round. Alt+S sends under both, and Alt+D shows that Alt with another letter does not.
    const stKey keys[] = {
        {0, VK_RETURN, false, true, true},  {0, VK_RETURN, false, false, false}, {0, 'S', true, false, true},
        {1, VK_RETURN, false, false, true}, {1, VK_RETURN, false, true, false},  {1, 'S', true, false, true},
        {1, 'D', true, false, false},
    };
    int nSends = 0;
    for (const stKey& k : keys)
        nSends += k.bSends ? 1 : 0;
    for (int i = 0; i < nSends; ++i)
        m_server.Expect(13, 63);
    ASSERT_TRUE(m_rig.Connect(m_server.GetPort()));
    m_pDlg->ShowWindow(SW_SHOW);
    for (const stKey& k : keys) {
        SCOPED_TRACE(testing::Message() << "setting " << k.dwSetting << " key " << k.nKey << " alt " << k.bAlt << " ctrl " << k.bCtrl);
        // Changed while the window is open, so the pane has to look at the setting when the key
        // comes.
        m_fixture.MainChar().m_sysSet.hotKeySet.dwSendKey = k.dwSetting;
        NextAttempt();
        Type(L"k");
        Input().SetFocus();
        Key(k.nKey, k.bAlt, k.bCtrl);
        // Looks for the letter instead of an empty input, since an Enter that does not send may
        // add a line break.
        EXPECT_EQ(k.bSends, TextOf(Input()).find(L'k') == std::wstring::npos);
    }
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_EQ(static_cast<size_t>(nSends), m_server.Received().size());
}

TEST_F(ChannelTextRules, ReadingOptionsTellTheirChoiceAndBlockedMessagesAreDropped)
{
    // The whisper panel has a view of its own, and the options must reach both views.
    Pane().m_whisper.ShowPanel();
    Pane().SetBlockFaces(true, true);
    EXPECT_TRUE(ViewHas(L"您已选择了【屏蔽所有消息中的表情】。"));
    EXPECT_FALSE(Pane().m_view.m_bFacesAsPictures);
    EXPECT_FALSE(Pane().m_whisper.m_view.m_bFacesAsPictures);
    Pane().SetBlockFaces(false, true);
    EXPECT_TRUE(ViewHas(L"您已取消了【屏蔽所有消息中的表情】。"));
    EXPECT_TRUE(Pane().m_whisper.m_view.m_bFacesAsPictures);
    // Empties the view, so that a line written by the next call would be seen.
    Pane().m_view.SetWindowText(L"");
    Pane().SetBlockFaces(true, false);
    EXPECT_EQ(L"", TextOf(Pane().m_view)) << "without notify no line";

    Pane().SetBlockChannelMessages(true, true);
    EXPECT_TRUE(ViewHas(L"您已选择了【屏蔽所有频道消息】。"));
    CChatMessageManager::stP2PChatMessage msg;
    msg.senderId = kOwner;
    // 70 spaces take the place of the font header; the body begins after them.
    msg.text = std::string(70, ' ') + "blocked";
    // The same message takes both ways in, the public queue and the whisper, and must show up in
    // neither view.
    m_pDlg->QueueChatMessage(msg, true);
    m_pDlg->RecvSecretChatMessage(kMe, msg);
    EXPECT_FALSE(ViewHas(L"blocked"));
    EXPECT_EQ(std::wstring::npos, TextOf(Pane().m_whisper.m_view).find(L"blocked"));
    Pane().SetBlockChannelMessages(false, true);
    EXPECT_TRUE(ViewHas(L"您已取消了【屏蔽所有频道消息】。"));
    // The same call now shows its text, so it was the option that kept the earlier message out and
    // not a failed delivery.
    msg.text = std::string(70, ' ') + "shown";
    m_pDlg->QueueChatMessage(msg, true);
    EXPECT_TRUE(ViewHas(L"shown"));
}

} // namespace
