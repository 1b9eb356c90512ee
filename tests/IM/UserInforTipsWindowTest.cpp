// The hover card of a person and its two small tips: who gets which card
// and which request, the button row, the hide check, the add-friend
// button, the channel tips' width and links, and the signature tips'
// placement; with pictures of the three windows.
#include "IM/Main/CurChannelInfoTipsDlg.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Main/UserPersonalSignTipsDlg.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include "IMLib/TestNetIO.h"
#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const uint32_t kOwnID = 1000;
const uint32_t kFriendOnline = 2001;
const uint32_t kFriendOffline = 2002;
const uint32_t kFriendInvisible = 2003;
const uint32_t kStranger = 3001;
const uint32_t kMember = 4001;
const uint32_t kFlock = 77;

// Answers the card's questions about people from a small map, so a test decides who is a contact,
// a friend or a flock member without the client's lists.
class CFakeSource : public IUserTipsSource {
public:
    CFakeSource()
    {
        Add(kFriendOnline, L"小明", true, 0);
        Add(kFriendOffline, L"离线", true, 1);
        Add(kFriendInvisible, L"隐身", true, 2);
        Add(kStranger, L"路人", false, 0);
        // The one contact with a signature and a level; the card text, signature tips and picture
        // tests rely on them.
        m_contacts[kFriendOnline].first.strSign = L"今天天气很好，一起去玩吧";
        m_contacts[kFriendOnline].first.nLevel = 12;
    }
    // A second call with the same ID replaces the whole entry, along with a signature or level set
    // before.
    void Add(uint32_t dwID, const wchar_t* pszName, bool bFriend, uint8_t byState)
    {
        stTipsPerson person;
        person.dwUserID = dwID;
        person.strName = pszName;
        person.byState = byState;
        m_contacts[dwID] = {person, bFriend};
    }
    uint32_t GetOwnID() override { return kOwnID; }
    stTipsPerson GetOwnPerson() override
    {
        stTipsPerson own;
        own.dwUserID = kOwnID;
        own.strName = L"我自己";
        own.nLevel = 3;
        own.nDaysToNextLevel = 9;
        // Bit n of the medals stands for button IDC_MEDAL_n, so this one shows IDC_MEDAL_1.
        own.dwMedals = 1u << 1;
        return own;
    }
    bool FindContact(uint32_t dwUserID, stTipsPerson& person, bool& bFriend) override
    {
        // When the ID is not found, person and bFriend are left as the caller had them.
        auto it = m_contacts.find(dwUserID);
        if (it == m_contacts.end())
            return false;
        person = it->second.first;
        bFriend = it->second.second;
        return true;
    }
    int FindFlockMember(uint32_t dwFlockID, uint32_t dwUserID, stTipsPerson& person) override
    {
        // The flock is checked before the member, so an unknown flock is told apart from a known
        // one without this user. Neither outcome fills in person.
        if (dwFlockID != kFlock)
            return FLOCK_UNKNOWN;
        if (dwUserID != kMember)
            return FLOCK_NOT_MEMBER;
        person.dwUserID = dwUserID;
        person.strName = L"群友";
        person.nLevel = 5;
        return FLOCK_MEMBER;
    }

    // The bool is the friend flag: an entry can be a contact without being a friend. Tests change
    // entries here before they show the card.
    std::map<uint32_t, std::pair<stTipsPerson, bool>> m_contacts;
};

// The card is a single window shared by the tests, fed by a fake source and a network that records
// requests. Show opens it, the tests then send it timer and mouse messages by hand, and TearDown
// hides it and takes the fakes away again.
class UserTips : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // The card holds on to this pointer beyond the test, so TearDown has to reset it before
        // m_source is destroyed.
        CUserInforTipsDlg::SetSource(&m_source);
        SetTipsNetIO(&m_net);
        m_pCard = CUserInforTipsDlg::GetSingleDialog(nullptr);
        ASSERT_TRUE(m_pCard && m_pCard->GetSafeHwnd());
        // Lets a test say whether the pointer is over the opener, and counts how often the opener
        // is told that the card went away.
        m_opener.isOverOpener = [this](POINT) { return m_bOverOpener; };
        m_opener.onHidden = [this] { ++m_nHidden; };
    }
    void TearDown() override
    {
        // The windows are hidden while the source and the network are still set.
        CUserInforTipsDlg::HideUserTips();
        // The pointer is null when no channel tips were opened in this process, so it is tested
        // before use.
        if (CCurChannelInfoTipsDlg* p = CSingleDialog<CCurChannelInfoTipsDlg>::s_tSingleDialog)
            p->HideChannelTips();
        if (CUserPersonalSignTipsDlg* p = CSingleDialog<CUserPersonalSignTipsDlg>::s_tSingleDialog)
            p->ShowWindow(SW_HIDE);
        SetTipsNetIO(nullptr);
        CUserInforTipsDlg::SetSource(nullptr);
    }
    // Gives 1 when the card is shown and 0 when the person cannot be found. Flock 0 means that the
    // person is looked up among the contacts.
    int Show(uint32_t dwUserID, uint32_t dwFlockID = 0)
    {
        return CUserInforTipsDlg::ShowUserTips(nullptr, dwUserID, dwFlockID, CPoint(200, 150), m_opener);
    }
    // Looks at the button's own style bit, so the answer does not depend on whether the card
    // itself is visible.
    bool Visible(UINT nID) const { return (m_pCard->GetDlgItem(nID)->GetStyle() & WS_VISIBLE) != 0; }
    CRect ChildRect(UINT nID) const
    {
        CRect rc;
        m_pCard->GetDlgItem(nID)->GetWindowRect(&rc);
        // From screen to client coordinates, so the expected positions hold wherever the card
        // stands.
        m_pCard->ScreenToClient(&rc);
        return rc;
    }
    void Click(UINT nID)
    {
        m_pCard->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                             reinterpret_cast<LPARAM>(m_pCard->GetDlgItem(nID)->GetSafeHwnd()));
    }

    CFakeSource m_source;
    CRecordingNetIO m_net;
    CUserInforTipsDlg* m_pCard = nullptr;
    stTipsOpener m_opener;
    bool m_bOverOpener = false;
    int m_nHidden = 0;
};

// A request with the command pair in bytes 0 and 1, the ID at offset 6 and zeros elsewhere. nLen
// must be at least 10 to hold the ID.
std::string Record(uint8_t cmd, uint8_t para, uint32_t dwID, size_t nLen)
{
    std::string r(nLen, '\0');
    r[0] = static_cast<char>(cmd);
    r[1] = static_cast<char>(para);
    memcpy(&r[6], &dwID, 4);
    return r;
}

// Relation 1 is oneself, 2 a contact and 3 a flock member. It is set even when no card is shown.
// Being a contact wins over the flock, so a friend met in a flock gets relation 2, the history
// button and the friend's request.
TEST_F(UserTips, RelationTableAndRequests)
{
    struct Case {
        const char* name;
        uint32_t dwUserID;
        uint32_t dwFlockID;
        int nShown;
        int nRelation;
        bool bHistory;
        bool bAddFriend;
        std::string request;
    };
    const Case kCases[] = {
        {"own", kOwnID, 0, 1, 1, false, false, ""},
        {"friend online", kFriendOnline, 0, 1, 2, true, false, Record(5, 41, kFriendOnline, 18)},
        {"friend offline", kFriendOffline, 0, 1, 2, true, false, ""},
        {"friend invisible", kFriendInvisible, 0, 1, 2, true, false, ""},
        {"stranger", kStranger, 0, 1, 2, true, false, ""},
        {"unknown user", 9999, 0, 0, 2, false, false, ""},
        {"flock member", kMember, kFlock, 1, 3, false, true, Record(5, 44, kMember, 10)},
        {"flock member who is a friend", kFriendOnline, kFlock, 1, 2, true, false, Record(5, 41, kFriendOnline, 18)},
        {"unknown flock", kMember, 5, 0, 3, false, false, ""},
        {"not a member", 9999, kFlock, 0, 3, false, false, ""},
    };
    for (const Case& c : kCases) {
        // Starts each case with an empty log and a hidden card, so what is found afterwards comes
        // from this case alone.
        m_net.m_sent.clear();
        CUserInforTipsDlg::HideUserTips();
        EXPECT_EQ(c.nShown, Show(c.dwUserID, c.dwFlockID)) << c.name;
        EXPECT_EQ(c.nRelation, m_pCard->GetRelation()) << c.name;
        EXPECT_EQ(c.nShown == 1, m_pCard->IsWindowVisible() != FALSE) << c.name;
        // The buttons are compared for shown cards only; a failed lookup makes no promise about
        // them.
        if (c.nShown) {
            EXPECT_EQ(c.bHistory, Visible(IDC_TIPS_HISTORY)) << c.name;
            EXPECT_EQ(c.bAddFriend, Visible(IDC_TIPS_ADD_FRIEND)) << c.name;
        }
        // Among the contacts just the friend with state 0 causes a 5/41 request; states 1 and 2
        // and the contact who is no friend cause none.
        if (c.request.empty())
            EXPECT_TRUE(m_net.m_sent.empty()) << c.name;
        else
            EXPECT_EQ(std::vector<std::string>{c.request}, m_net.m_sent) << c.name;
    }
}

TEST_F(UserTips, CardTexts)
{
    // The own card spells out the days to the next level, while another person's card has just the
    // level. The head's tip differs too: one's own leads to the settings, another's to the chat.
    ASSERT_EQ(1, Show(kOwnID));
    EXPECT_EQ(L"我自己<1000>", m_pCard->GetLinkText());
    EXPECT_EQ(L"等级：3\r\n在线天数：1  升级剩余天数：9", m_pCard->GetLevelText());
    EXPECT_TRUE(Visible(IDC_MEDAL_1));
    CString tip;
    m_pCard->m_tooltip.GetText(tip, m_pCard->GetDlgItem(IDC_TIPS_HEAD));
    EXPECT_EQ(L"点击可设置个人信息", std::wstring(tip));
    ASSERT_EQ(1, Show(kFriendOnline));
    EXPECT_EQ(L"小明<2001>", m_pCard->GetLinkText());
    EXPECT_EQ(L"等级 12", m_pCard->GetLevelText());
    // Level 12 is three 4-level icons, their tooltip the level text.
    EXPECT_EQ(std::vector<UINT>(3, CLevelPlayCtrl::GIF_LEVEL_4), m_pCard->m_levelIcons.GetIconIDs());
    m_pCard->m_tooltip.GetText(tip, &m_pCard->m_levelIcons);
    EXPECT_EQ(L"等级 12", std::wstring(tip));
    EXPECT_EQ(RGB(51, 102, 153), m_pCard->GetNameColor());
    m_pCard->m_tooltip.GetText(tip, m_pCard->GetDlgItem(IDC_TIPS_HEAD));
    EXPECT_EQ(L"点击可进入聊天界面", std::wstring(tip));
    m_pCard->m_tooltip.GetText(tip, m_pCard->GetDlgItem(IDC_TIPS_NAME_LINK));
    EXPECT_EQ(L"点击可查看用户信息", std::wstring(tip));
    // Without a name the ID takes its place, which gives 3001<3001>. Display flags of 4 change the
    // name's colour from the usual blue.
    m_source.m_contacts[kStranger].first.strName.clear();
    m_source.m_contacts[kStranger].first.wDisplayFlags = 4;
    ASSERT_EQ(1, Show(kStranger));
    EXPECT_EQ(L"3001<3001>", m_pCard->GetLinkText());
    EXPECT_EQ(RGB(222, 0, 255), m_pCard->GetNameColor());
}

TEST_F(UserTips, HeadPictures)
{
    // Heads 1 to 62 lie four IDs apart: 703 + 4 * (n - 1), so 2 gives 707 and 62 gives 947.
    // Numbers outside that range, such as 0, 63 and 70, fall back to 703.
    const std::pair<uint32_t, UINT> kHeads[] = {{0, 703}, {1, 703}, {2, 707}, {62, 947}, {63, 703}, {70, 703}};
    for (const auto& head : kHeads)
        EXPECT_EQ(head.second, CUserInforTipsDlg::SystemHeadBitmap(head.first)) << head.first;
    // The extension .zip becomes .bmp. One's own head lies directly in the user's folder, another
    // person's in a folder named after his ID.
    const std::wstring own = CUserInforTipsDlg::HeadFilePath(kOwnID, kOwnID, "face.zip");
    const std::wstring other = CUserInforTipsDlg::HeadFilePath(kOwnID, kStranger, "face.zip");
    // The part before "users" depends on where the program runs, so the last 33 characters are
    // compared, and 44 for the other path.
    EXPECT_EQ(L"users\\1000\\UserHeadImage\\face.bmp", own.substr(own.size() - 33)) << own.c_str();
    EXPECT_EQ(L"users\\1000\\FriendUserHeadImage\\3001\\face.bmp", other.substr(other.size() - 44));
    // An empty name, or one with a slash, backslash or colon in it, gives no path at all.
    for (const char* pszBad : {"", "..\\..\\evil.bmp", "a/b.bmp", "c:x.bmp"})
        EXPECT_EQ(L"", CUserInforTipsDlg::HeadFilePath(kOwnID, kStranger, pszBad)) << pszBad;

    // A user-defined head whose file is missing shows his system head.
    stTipsPerson& stranger = m_source.m_contacts[kStranger].first;
    stranger.byHeadType = 1;
    stranger.strHeadFile = "missing.zip";
    stranger.nHeadNumber = 5;
    ASSERT_EQ(1, Show(kStranger));
    EXPECT_EQ(L"", m_pCard->GetHeadFile());
    // Head 5 gives 703 + 4 * 4 = 719.
    EXPECT_EQ(719u, m_pCard->GetHeadBitmap());
}

TEST_F(UserTips, ButtonRowClosesUp)
{
    // Bits 4 and 8 show two medals, followed by the history button.
    m_source.m_contacts[kStranger].first.dwMedals = (1u << 4) | (1u << 8);
    ASSERT_EQ(1, Show(kStranger));
    const std::vector<UINT> expected = {IDC_MEDAL_4, IDC_MEDAL_8, IDC_TIPS_HISTORY};
    ASSERT_EQ(expected, m_pCard->VisibleRowButtons());
    // The row starts at 6 and moves on 22 pixels for each visible button. The hidden medals
    // between 4 and 8 leave no gap.
    const int kX[] = {6, 28, 50};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CRect(kX[i], 120, kX[i] + 22, 141), ChildRect(expected[i])) << i;

    // A 5/45 reply shows the medals it names and lays the row out again.
    ASSERT_EQ(1, Show(kMember, kFlock));
    // The reply has 19 bytes, with the medals at offset 13. Byte 12, set to 1, goes with the extra
    // button IDC_MEDAL_TEST.
    std::string reply(19, '\0');
    reply[0] = 5;
    reply[1] = 45;
    const uint32_t dwMedals = (1u << 1) | (1u << 5);
    memcpy(&reply[13], &dwMedals, 4);
    reply[12] = 1;
    // A reply about someone else is not the card's.
    CUserInforTipsDlg::OnMemberTipsReply(kStranger, reply.data(), reply.size());
    EXPECT_EQ(std::vector<UINT>{IDC_TIPS_ADD_FRIEND}, m_pCard->VisibleRowButtons());
    CUserInforTipsDlg::OnMemberTipsReply(kMember, reply.data(), reply.size());
    const std::vector<UINT> row = {IDC_MEDAL_1, IDC_MEDAL_5, IDC_MEDAL_TEST, IDC_TIPS_ADD_FRIEND};
    EXPECT_EQ(row, m_pCard->VisibleRowButtons());
    // Three buttons stand before it: 6 + 3 * 22 = 72.
    EXPECT_EQ(72, ChildRect(IDC_TIPS_ADD_FRIEND).left);
    // Ten bytes end before the medals at offset 13, so the short reply must leave the row as it
    // was.
    m_pCard->OnRecvFlockStrangerInfo(reply.data(), 10);
    EXPECT_EQ(row, m_pCard->VisibleRowButtons());
}

// The timer message is sent by hand, which makes the check run at once and without waiting. The
// card stays if either the opener or the card has the pointer, so the two are tried one at a time.
TEST_F(UserTips, HideCheckKeepsCardWhileOverCardOrOpener)
{
    ASSERT_EQ(1, Show(kStranger));
    ::SetCursorPos(5, 5);
    m_bOverOpener = true;
    m_pCard->SendMessage(WM_TIMER, CUserInforTipsDlg::TIMER_HIDE_CHECK);
    EXPECT_TRUE(m_pCard->IsWindowVisible());
    CRect rc;
    m_pCard->GetWindowRect(&rc);
    m_bOverOpener = false;
    ::SetCursorPos(rc.left + 50, rc.top + 50);
    m_pCard->SendMessage(WM_TIMER, CUserInforTipsDlg::TIMER_HIDE_CHECK);
    EXPECT_TRUE(m_pCard->IsWindowVisible());
    // The opener hears nothing while the card stays; the callback comes once, when the card really
    // goes.
    EXPECT_EQ(0, m_nHidden);
    ::SetCursorPos(5, 5);
    m_pCard->SendMessage(WM_TIMER, CUserInforTipsDlg::TIMER_HIDE_CHECK);
    EXPECT_FALSE(m_pCard->IsWindowVisible());
    EXPECT_EQ(1, m_nHidden);
}

TEST_F(UserTips, AddFriendButton)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    ASSERT_EQ(1, Show(kMember, kFlock));
    // Showing a flock member has already sent a 5/44 request, which is cleared so that the click's
    // own request stands alone.
    m_net.m_sent.clear();
    Click(IDC_TIPS_ADD_FRIEND);
    EXPECT_EQ(std::vector<std::string>{Record(5, 10, kMember, 14)}, m_net.m_sent);
    // A sent request also closes the card and tells the opener.
    EXPECT_FALSE(m_pCard->IsWindowVisible());
    EXPECT_EQ(1, m_nHidden);

    // A member who is also the user or a friend gets a message and no request.
    ASSERT_EQ(1, m_pCard->SetUserInfo(kOwnID, kFlock));
    m_net.m_sent.clear();
    Click(IDC_TIPS_ADD_FRIEND);
    // SetUserInfo fills the card without sending the friend's 5/41 request, unlike Show, so the
    // log can still be expected to be empty after both clicks.
    ASSERT_EQ(1, m_pCard->SetUserInfo(kFriendOnline, kFlock));
    Click(IDC_TIPS_ADD_FRIEND);
    EXPECT_TRUE(m_net.m_sent.empty());
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"不能添加自己为好友。", boxes.Shown()[0].text);
    EXPECT_EQ(L"对方已是您的好友。", boxes.Shown()[1].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[1].caption);
}

TEST_F(UserTips, ChannelTipsWidthLinksAndHide)
{
    // The width is the text's plus 20, and at least 160: 140 still gives 160, 141 gives 161 and
    // 300 gives 320.
    EXPECT_EQ(160, CCurChannelInfoTipsDlg::WidthForText(0));
    EXPECT_EQ(160, CCurChannelInfoTipsDlg::WidthForText(140));
    EXPECT_EQ(161, CCurChannelInfoTipsDlg::WidthForText(141));
    EXPECT_EQ(320, CCurChannelInfoTipsDlg::WidthForText(300));

    ASSERT_EQ(1, Show(kStranger));
    m_pCard->SetCurChannel(0, L"none");
    // A reply about someone else must not change this card. The next reply names the stranger, and
    // its ID needs more than 32 bits, so a shortened one would show in the request below.
    CUserInforTipsDlg::OnFriendChannelReply(kFriendOnline, 5, "other");
    CUserInforTipsDlg::OnFriendChannelReply(kStranger, 123456789012ull,
                                            appWideToAnsi(L"语音频道一号房间，欢迎大家进来聊天", CP_OEMCP));
    m_pCard->UpdateWindow();
    CRect rcCard;
    m_pCard->GetWindowRect(&rcCard);
    // No signature: the channel line starts 16 + 44 pixels down.
    const CPoint ptLine(rcCard.left + 130, rcCard.top + 65);
    EXPECT_TRUE(m_pCard->IsPointInChannelLine(ptLine));
    EXPECT_FALSE(m_pCard->IsPointInChannelLine(CPoint(rcCard.left + 130, rcCard.top + 20)));
    // The same spot as ptLine, in the card's client coordinates, as mouse messages carry them.
    m_pCard->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(130, 65));
    CCurChannelInfoTipsDlg* pTips = CSingleDialog<CCurChannelInfoTipsDlg>::s_tSingleDialog;
    ASSERT_TRUE(pTips && pTips->IsWindowVisible());
    CRect rcTips;
    pTips->GetWindowRect(&rcTips);
    // The tips open 20 pixels below the pointer.
    EXPECT_EQ(CPoint(ptLine.x, ptLine.y + 20), rcTips.TopLeft());
    EXPECT_EQ(66, rcTips.Height());
    EXPECT_GT(rcTips.Width(), 160);
    EXPECT_EQ(CRect(8, 46, 56, 61), pTips->EnterRect());
    EXPECT_EQ(CRect(76, 46, 124, 61), pTips->ViewRect());

    // The pointer on the card's channel line keeps the tips; elsewhere they go.
    ::SetCursorPos(ptLine.x, ptLine.y);
    pTips->SendMessage(WM_TIMER, CCurChannelInfoTipsDlg::TIMER_HIDE);
    EXPECT_TRUE(pTips->IsWindowVisible());
    // The point (80, 50) lies in the second link's rectangle, which runs from 76 to 124 and from
    // 46 to 61.
    pTips->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(80, 50));
    EXPECT_EQ(CCurChannelInfoTipsDlg::HOVER_VIEW, pTips->GetHover());
    pTips->UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(pTips->m_hWnd), L"UserTips_channel_tips", {8, 60}));

    m_net.m_sent.clear();
    pTips->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 50));
    // The channel's ID takes 8 bytes from offset 6, hence 14 in all. Clicking the link sends this
    // request and hides the tips.
    std::string request(14, '\0');
    request[0] = 28;
    request[1] = 18;
    const uint64_t qwID = 123456789012ull;
    memcpy(&request[6], &qwID, 8);
    EXPECT_EQ(std::vector<std::string>{request}, m_net.m_sent);
    EXPECT_FALSE(pTips->IsWindowVisible());

    // The tips were hidden and not destroyed, so the same pointer is used when the pointer's move
    // brings them back.
    m_pCard->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(130, 65));
    ASSERT_TRUE(pTips->IsWindowVisible());
    ::SetCursorPos(5, 5);
    pTips->SendMessage(WM_TIMER, CCurChannelInfoTipsDlg::TIMER_HIDE);
    EXPECT_FALSE(pTips->IsWindowVisible());
}

TEST_F(UserTips, SignatureTipsPlacementAndText)
{
    // The tips stand 22 pixels below the point. They start at its x unless that reaches the
    // screen's edge: 944 + 80 = 1024 turns them to the left, from 864 to 944, while 943 + 80 =
    // 1023 still fits.
    EXPECT_EQ(CRect(100, 222, 180, 262), CUserPersonalSignTipsDlg::PlaceRect(CPoint(100, 200), CSize(80, 40), 1024));
    EXPECT_EQ(CRect(864, 222, 944, 262), CUserPersonalSignTipsDlg::PlaceRect(CPoint(944, 200), CSize(80, 40), 1024));
    EXPECT_EQ(CRect(943, 222, 1023, 262), CUserPersonalSignTipsDlg::PlaceRect(CPoint(943, 200), CSize(80, 40), 1024));

    CUserPersonalSignTipsDlg* pSign = CUserPersonalSignTipsDlg::GetSingleDialog(nullptr);
    ASSERT_TRUE(pSign && pSign->GetSafeHwnd());
    // Without a text there is nothing to show, and the call reports 0.
    EXPECT_EQ(0, pSign->SetTipText(L""));
    ASSERT_EQ(1, Show(kFriendOnline));
    m_pCard->UpdateWindow();
    CRect rcCard;
    m_pCard->GetWindowRect(&rcCard);
    ::SetCursorPos(rcCard.left + 130, rcCard.top + 40);
    // The move over the signature line comes first, and the timer it leads to is sent by hand to
    // spare the wait.
    m_pCard->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(130, 40));
    m_pCard->SendMessage(WM_TIMER, CUserInforTipsDlg::TIMER_SIGN);
    ASSERT_TRUE(pSign->IsWindowVisible());
    EXPECT_EQ(L"今天天气很好，一起去玩吧", pSign->GetText());
    CRect rcSign;
    pSign->GetWindowRect(&rcSign);
    // The pointer is 40 pixels down the card, and 22 more make 62.
    EXPECT_EQ(CPoint(rcCard.left + 130, rcCard.top + 62), rcSign.TopLeft());
    pSign->UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(pSign->m_hWnd), L"UserTips_signature_tips", {8, 60}));
    m_pCard->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 40));
    EXPECT_FALSE(pSign->IsWindowVisible());
}

TEST_F(UserTips, CardPicture)
{
    // Two medals and a channel fill the button row and the channel line, so the picture covers
    // both.
    m_source.m_contacts[kFriendOnline].first.dwMedals = (1u << 1) | (1u << 4);
    ASSERT_EQ(1, Show(kFriendOnline));
    m_pCard->SetCurChannel(88001, L"快乐频道");
    ::SetCursorPos(5, 5);
    // The pointer has been moved away first, so no hover state gets into the picture.
    m_pCard->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pCard->m_hWnd), L"UserTips_friend_card", {8, 80}));
}

// The card over the client's own model: the own record, the contact
// groups and a flock's members.
TEST(UserTipsModel, RelationsComeFromTheContactListsAndFlocks)
{
    LoadAppResources();
    CRecordingNetIO net;
    SetTipsNetIO(&net);
    // With no source set, the card reads the own record and the contact and flock lists created
    // below.
    CUserInforTipsDlg::SetSource(nullptr);
    CRelationManager* pRelations = CRelationManager::NewInstance();
    CMainCharacter* pSelf = CMainCharacter::NewInstance();
    pSelf->m_id = kOwnID;
    strcpy(pSelf->m_nickName, "me");
    pSelf->m_daysToNextLevel = 4;
    // State 0 makes this friend one whose card causes a request.
    pRelations->AddUserToFriendGroup(1, kFriendOnline)->m_state = 0;
    // The remark name is the one shown for a friend, here also when he is met in the flock.
    strcpy(pRelations->GetFriend(kFriendOnline)->m_remarkName, "pal");
    // He has no name in the list, so his link shows the ID twice.
    pRelations->AddUserToFriendGroup(2, kStranger);
    pRelations->AddFlock(kFlock, "flock");
    pRelations->AddUserToFlock(kFlock, kMember, 0, "card", true);
    pRelations->AddUserToFlock(kFlock, kFriendOnline, 0, "", false);
    stTipsOpener opener;
    struct Case {
        uint32_t dwUserID;
        uint32_t dwFlockID;
        int nShown;
        int nRelation;
        const wchar_t* pszLink;
    };
    // The fifth row is both friend and flock member and gets the friend's name and relation. In
    // the last one the member is asked for without his flock, so he is not found and the link text
    // is empty.
    const Case kCases[] = {
        {kOwnID, 0, 1, 1, L"me<1000>"},          {kFriendOnline, 0, 1, 2, L"pal<2001>"},
        {kStranger, 0, 1, 2, L"3001<3001>"},     {kMember, kFlock, 1, 3, L"card<4001>"},
        {kFriendOnline, kFlock, 1, 2, L"pal<2001>"}, {kMember, 0, 0, 2, L""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.nShown, CUserInforTipsDlg::ShowUserTips(nullptr, c.dwUserID, c.dwFlockID, CPoint(10, 10), opener))
            << c.dwUserID;
        CUserInforTipsDlg* pCard = CSingleDialog<CUserInforTipsDlg>::s_tSingleDialog;
        EXPECT_EQ(c.nRelation, pCard->GetRelation()) << c.dwUserID;
        EXPECT_EQ(c.pszLink, pCard->GetLinkText()) << c.dwUserID;
        CUserInforTipsDlg::HideUserTips();
    }
    // Two for the online friend, who is shown once alone and once in the flock, and one for the
    // member.
    EXPECT_EQ(3u, net.m_sent.size());
    delete pSelf;
    delete pRelations;
    // The network object is local to this test, so the tips must let go of it before it is
    // destroyed.
    SetTipsNetIO(nullptr);
}

} // namespace
