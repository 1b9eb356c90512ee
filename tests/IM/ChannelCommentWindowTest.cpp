// The announcement pane under a virtual display, over a channel model with
// the logged-on user in it: the update time of a received announcement,
// the edit button by role, the limits of a save and what it sends, the
// score rule of the inserts, folding while editing, and the pane as a user
// sees it viewing, editing and folded.
#include "IM/VoiceChannel/Chat/ChannelCommentDlg.h"
#include "IMBaseLib/IMDateTime.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs the announcement pane in a real parent window over a CMainVoiceChannel that the fixture
// fills, and looks at the pane's state, the requests it sends and its picture. Two hooks stand in
// for the outside: one stores what would go to the connection, the other answers the question for
// a picture, Flash or media address. PlaceMe changes the user's room and role, which decide the
// target of a save and the edit button; Save runs a whole edit from OnEdit to OnSave.
const uint32_t kOwnID = 10001;
const uint64_t kChannel = 88001;
const uint16_t kRoom = 7;
// Thirty characters: 5 for the opening tag, 19 for the time, 6 for the closing tag. The substr(30)
// calls in the tests below skip a stamp of this length.
const wchar_t kStamp[] = L"[VnT]2011-07-27 09:05:00[/VnT]";

std::string Utf8(const std::wstring& text)
{
    return appWideToAnsi(text, CP_UTF8);
}

class ChannelCommentPane : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FrameAllocator::init(64 * 1024); }
    static void TearDownTestSuite() { FrameAllocator::destroy(); }

    void SetUp() override
    {
        LoadAppResources();
        CMainCharacter::NewInstance()->m_id = kOwnID;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        pModel->m_hall.qwChannelID = kChannel;
        pModel->m_hall.byLevel = 1;
        // Exactly the score that the inserts need; the insert test lowers it by one to get the
        // refusals.
        pModel->m_dwScore = 3000;
        SubChannel room;
        room.wID = kRoom;
        room.byLevel = 2;
        pModel->AddSubChannel(room, false);
        PlaceMe(0, POWER_SUB_MANAGER);
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 380, 170, nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_pane.Create(CChannelCommentDlg::IDD, &m_parent));
        m_pane.MoveWindow(0, 0, 380, CChannelCommentDlg::kShownHeight);
        m_pane.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        // Windows go first, the child before its parent, while the model still exists.
        m_pane.DestroyWindow();
        m_parent.DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
    }

    static void PlaceMe(uint16_t wRoom, uint8_t byPower, uint8_t byStaff = STAFF_NONE)
    {
        SubChannel* pRoom = CMainVoiceChannel::GetSingleton()->FindSubChannel(wRoom);
        // The power is written to the room's table and to the member, so both sources agree. The
        // room must exist in the model: 0 is the hall, and kRoom is added in SetUp.
        pRoom->powers[kOwnID] = byPower;
        ChannelMember me(kOwnID, "me", pRoom->byLevel, wRoom, 0, byPower, byStaff);
        pRoom->AddMember(me);
    }
    static SubChannel& Hall() { return CMainVoiceChannel::GetSingleton()->m_hall; }

    stChannelCommentHooks Hooks()
    {
        stChannelCommentHooks hooks;
        // The bytes are copied during the call, one vector per request, so the size of m_sent
        // counts the sends.
        hooks.send = [this](const void* p, int n) { m_sent.emplace_back(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
        // Answers without a dialog; the fixed 40 by 30 turns up in the markup as (40_30/).
        hooks.askElement = [this](CWnd*, int nKind, std::wstring& url, uint32_t& nWidth, uint32_t& nHeight) {
            m_asked.push_back(nKind);
            url = L"http://pic.test/a.gif";
            nWidth = 40;
            nHeight = 30;
            return true;
        };
        return hooks;
    }
    // Edits the announcement to this markup body and saves.
    void Save(const std::wstring& body)
    {
        m_pane.OnEdit();
        // A failure here leaves Save but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(m_pane.m_pEditor);
        m_pane.m_pEditor->SetContentByVornaFormat(body);
        m_pane.OnSave();
    }
    void Redraw()
    {
        // RDW_UPDATENOW paints the pane and its children before the call returns; the pump then
        // handles messages still waiting.
        m_pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
    }

    CWnd m_parent;
    std::vector<std::vector<uint8_t>> m_sent;
    std::vector<int> m_asked;
    // Declared last because its hooks write to m_sent and m_asked: the pane is built after them
    // and destroyed before them.
    CChannelCommentDlg m_pane{Hooks()};
};

} // namespace

TEST_F(ChannelCommentPane, StampedAnnouncementShowsItsTimeElseTheChannelsTime)
{
    m_pane.SetComment(Utf8(kStamp + std::wstring(L"公告正文")).c_str());
    EXPECT_EQ(L"更新时间：2011-07-27 09:05:00", m_pane.m_strUpdateTime);
    EXPECT_EQ(L"公告正文", m_pane.m_strComment);

    Hall().dwCreated = 1311728700;
    stIMDateTime local;
    // The expected time is converted to local time here as well, so the test doesn't depend on the
    // machine's time zone.
    CIMTimeManager::TimeToLocal(Hall().dwCreated, local);
    m_pane.SetComment("plain");
    wchar_t szExpected[64];
    swprintf(szExpected, 64, L"更新时间：%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour, local.minute,
             local.second);
    EXPECT_EQ(szExpected, m_pane.m_strUpdateTime);
    EXPECT_EQ(L"plain", m_pane.m_strComment);
}

TEST_F(ChannelCommentPane, EditButtonShowsForManagersOnly)
{
    m_pane.UpdateEditButton();
    EXPECT_TRUE(m_pane.m_btnEdit.IsWindowVisible()) << "power 3";
    PlaceMe(0, POWER_HALL_MANAGER);
    // The role changes in the model alone, so the button is refreshed by hand before the check.
    m_pane.UpdateEditButton();
    EXPECT_FALSE(m_pane.m_btnEdit.IsWindowVisible()) << "power 5";
}

TEST_F(ChannelCommentPane, SaveSendsWithinTheLimitsAndTipsBeyondThem)
{
    struct Case {
        const char* name;
        std::wstring body;
        const wchar_t* pszTip;
    };
    std::wstring faces5;
    for (int i = 0; i < 5; ++i)
        faces5 += L"[S]1(0_0/)[/S]";
    // The stamp counts towards both limits: 30 + 1024 is 1054 characters and passes, 30 + 1025
    // does not, and 342 Chinese characters are 1026 bytes, with the stamp 1056.
    const Case kCases[] = {
        {"five faces", faces5, L""},
        {"six faces", faces5 + L"[S]1(0_0/)[/S]", L"公告中系统表情个数限制应在0-5之间，输入不合法！"},
        {"1054 characters with the stamp", std::wstring(1024, L'a'), L""},
        {"1055 characters", std::wstring(1025, L'b'), L"您输入的频道公告太长，请截短。"},
        {"Chinese over 1054 bytes", std::wstring(342, L'公'), L"您输入的频道公告太长，请截短。"},
    };
    for (const Case& c : kCases) {
        m_sent.clear();
        Save(c.body);
        EXPECT_EQ(c.pszTip, m_pane.m_strLastTip) << c.name;
        EXPECT_EQ(m_pane.m_strLastTip.empty() ? 1u : 0u, m_sent.size()) << c.name;
        EXPECT_EQ(!m_pane.m_strLastTip.empty(), m_pane.m_bEditing) << c.name << ": a refused save goes on editing";
        // After a refused save the pane is still editing, so it is brought back to viewing before
        // the next case.
        m_pane.OnCancelEdit();
    }
}

TEST_F(ChannelCommentPane, RequestsCarryTheStampedTextToTheRoomOfTheUser)
{
    Save(L"hello");
    ASSERT_EQ(1u, m_sent.size());
    const std::vector<uint8_t>& hall = m_sent[0];
    // Header 20, stamp 30, hello 5 and the NUL 1 make 56 bytes, of which wLen counts the last 36.
    ASSERT_EQ(20u + 30u + 5u + 1u, hall.size());
    stChannelCommentCmd cmd;
    memcpy(&cmd, hall.data(), sizeof(cmd));
    EXPECT_EQ(0x17, cmd.cmd);
    EXPECT_EQ(0x13, cmd.para);
    EXPECT_EQ(kChannel, cmd.qwChannelID);
    EXPECT_EQ(0u, cmd.dwReserved);
    EXPECT_EQ(36, cmd.wLen);
    const std::string text(reinterpret_cast<const char*>(hall.data() + 20));
    EXPECT_EQ(0u, text.find("[VnT]"));
    EXPECT_EQ("hello", text.substr(30));
    EXPECT_EQ(0, hall.back());

    // The user's room picks the request: in kRoom the save goes out as 0x14 with a 22-byte header
    // that names the room.
    PlaceMe(kRoom, POWER_SUB_MANAGER);
    m_sent.clear();
    Save(L"room");
    ASSERT_EQ(1u, m_sent.size());
    stSubChannelCommentCmd sub;
    memcpy(&sub, m_sent[0].data(), sizeof(sub));
    EXPECT_EQ(0x14, sub.para);
    EXPECT_EQ(kRoom, sub.wSubChannelID);
    EXPECT_EQ(30 + 4 + 1, sub.wLen);
    EXPECT_EQ("room", std::string(reinterpret_cast<const char*>(m_sent[0].data() + 22)).substr(30));
}

TEST_F(ChannelCommentPane, UnchangedBodyOfTheTargetRoomIsNotSent)
{
    // The stored text has an old stamp and the save puts a new one before the same body, so
    // comparing whole strings would see a change.
    strcpy(Hall().szAnnouncement, "[VnT]2010-01-01 00:00:00[/VnT]same");
    Save(L"same");
    EXPECT_TRUE(m_sent.empty()) << "only the stamp differs";
    EXPECT_FALSE(m_pane.m_bEditing);
    PlaceMe(kRoom, POWER_SUB_MANAGER);
    Save(L"same");
    EXPECT_EQ(1u, m_sent.size()) << "the room's own announcement is empty";
}

TEST_F(ChannelCommentPane, InsertsNeedAScoreOf3000)
{
    m_pane.OnEdit();
    CMainVoiceChannel::GetSingleton()->m_dwScore = 2999;
    {
        // The answerer closes the three refusal boxes and ends with this scope, so the inserts
        // after it run without one.
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        m_pane.OnInsertPicture();
        m_pane.OnInsertFlash();
        m_pane.OnInsertMedia();
        const std::vector<stShownBox> shown = boxes.Shown();
        ASSERT_EQ(3u, shown.size());
        EXPECT_EQ(L"对不起，您的频道积分不足3000分，不能插入图片！", shown[0].text);
        EXPECT_EQ(L"对不起，您的频道积分不足3000分，不能插入Flash！", shown[1].text);
        EXPECT_EQ(L"对不起，您的频道积分不足3000分，不能插入视频或音频！", shown[2].text);
        EXPECT_EQ(L"Vorna提示", shown[0].caption);
    }
    // The score is checked before the address is asked for.
    EXPECT_TRUE(m_asked.empty());
    CMainVoiceChannel::GetSingleton()->m_dwScore = 3000;
    m_pane.OnInsertPicture();
    m_pane.OnInsertFlash();
    m_pane.OnInsertMedia();
    // Kinds in the order of the calls: picture 0, Flash 2, media 1.
    EXPECT_EQ((std::vector<int>{0, 2, 1}), m_asked);
    std::wstring markup;
    ASSERT_TRUE(m_pane.m_pEditor->GetContentByVornaFormat(markup));
    EXPECT_NE(std::wstring::npos, markup.find(L"[I]http://pic.test/a.gif(40_30/)[/I]"));
    EXPECT_NE(std::wstring::npos, markup.find(L"[M]http://pic.test/a.gif(40_30/)[/M]"));
}

// The draft lives in the editor: neither folding nor cancelling clears it, and OnEdit doesn't
// replace it with the server text.
TEST_F(ChannelCommentPane, FoldingWhileEditingKeepsTheDraftForTheNextEdit)
{
    m_pane.SetComment("server text");
    m_pane.OnEdit();
    m_pane.m_pEditor->SetContentByVornaFormat(L"my draft");
    m_pane.OnToggleShow();
    EXPECT_FALSE(m_pane.m_bShown);
    EXPECT_FALSE(m_pane.m_bEditing) << "a folded pane leaves editing";
    EXPECT_EQ(CChannelCommentDlg::kShownHeight > m_pane.GetPaneHeight(), true);
    m_pane.OnToggleShow();
    EXPECT_TRUE(m_pane.m_pDisplay->IsWindowVisible()) << "unfolding shows the display";
    m_pane.OnEdit();
    std::wstring markup;
    ASSERT_TRUE(m_pane.m_pEditor->GetContentByVornaFormat(markup));
    // What the editor returns begins with a stamp, so the comparison starts at 30.
    EXPECT_EQ(L"my draft", markup.substr(30));
    m_pane.OnCancelEdit();
    m_pane.OnEdit();
    ASSERT_TRUE(m_pane.m_pEditor->GetContentByVornaFormat(markup));
    EXPECT_EQ(L"my draft", markup.substr(30)) << "a cancelled edit keeps what the editor held";
}

TEST_F(ChannelCommentPane, ViewingAndEditingLookAsTheyShould)
{
    m_pane.SetComment(Utf8(kStamp + std::wstring(L"<b>欢迎</b>来到频道 [S]5(0_0/)[/S] www.example.test")).c_str());
    // The timer message is sent directly, so the test need not wait for the timer to fire before
    // the capture.
    m_pane.SendMessage(WM_TIMER, CChannelCommentDlg::TIMER_RENDER);
    Redraw();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pane.m_hWnd), L"ChannelCommentViewing", {40, 600}));
    m_pane.OnEdit();
    Redraw();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pane.m_hWnd), L"ChannelCommentEditing", {40, 600}));

    // Folded, as high as its fold button: the mark and the hall's
    // announcement as the link line.
    m_pane.OnCancelEdit();
    m_pane.SetSubChannelComment(L"大厅公告", 0);
    m_pane.OnToggleShow();
    // Folding changes what GetPaneHeight returns; the test sizes the window itself, as SetUp did.
    m_pane.MoveWindow(0, 0, 380, m_pane.GetPaneHeight());
    Redraw();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pane.m_hWnd), L"ChannelCommentFolded", {40, 600}));
}
