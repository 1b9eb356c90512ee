// The user information window and its pages against the scripted server:
// which window opens for whom, what it sends, what its pages show.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Search/SeeInfoDlgManager.h"
#include "IM/Search/SeeInfoIds.h"
#include "IM/Search/SeeInfoTexts.h"
#include "IMBaseLib/RelationManager.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Support/PixelBuffer.h"
#include "Support/PointerDrag.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const uint32_t kOwn = 10001, kFriend = 10003, kStranger = 501, kFlock = 20001;
// Above 2^31 - 1: shown as it is.
const uint32_t kHighFriend = 3000000001u;

// Writes the number as four raw bytes, lowest first, as the records carry it: 10001, or 0x2711,
// becomes 11 27 00 00 in hex. The braces build the string from four characters, so zero bytes
// inside it are kept.
std::string U32(uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The mode follows the user's ID in the body. It is the second argument handed to
// PopSeeInforDlgByID, so a window opened through Open is expected to send 1 here.
std::string UserData(uint32_t dwUserID, uint32_t dwMode)
{
    return SentCmd(5, 23, U32(dwUserID) + U32(dwMode));
}

std::string AskRemark(uint32_t dwUserID)
{
    return SentCmd(5, 26, U32(dwUserID));
}

std::string Extended(uint32_t dwUserID)
{
    return SentCmd(5, 48, U32(dwUserID));
}

// Reads at most 255 characters. The buffer starts zeroed, so a control that does not exist reads
// as an empty string.
std::wstring Text(HWND hWnd, UINT nID)
{
    wchar_t sz[256] = {};
    ::GetDlgItemTextW(hWnd, nID, sz, 256);
    return sz;
}

// A page is found by a control it holds, not by its position: the direct children of the window
// are walked until one owns nEdit. The ID passed must therefore occur on one page alone. Null
// comes back when no page has it, and Text then reads as empty.
HWND PageOf(CSeeInformationDlg& dlg, UINT nEdit)
{
    for (HWND hChild = ::GetWindow(dlg.m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::GetDlgItem(hChild, nEdit))
            return hChild;
    return nullptr;
}

// Sends the notice a button would send, so the handler has run to its end when this returns. The
// button itself is not asked, which means a hidden or greyed button can be "clicked" too; tests
// that care about that check it separately.
void Click(CWnd& dlg, UINT nID)
{
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, nID)));
}

// Looks at the control's own style bit and not at IsWindowVisible, which would also demand that
// all its parents are visible. A control that does not exist counts as not shown.
bool IsShown(CWnd& dlg, UINT nID)
{
    return (::GetWindowLongW(::GetDlgItem(dlg.m_hWnd, nID), GWL_STYLE) & WS_VISIBLE) != 0;
}

std::string Guild(uint32_t dwUserID)
{
    return SentCmd(13, 147, std::string(8, '\0') + U32(dwUserID));
}

// The body has 45 bytes: eight zeros, the four of the user's ID and 33 more zeros.
std::string GuildMembership(uint32_t dwUserID)
{
    return SentCmd(28, 1, std::string(8, '\0') + U32(dwUserID) + std::string(33, '\0'));
}

// A click on the page list's item, as the list reports it.
void ClickPageItem(CSeeInformationDlg& dlg, int nItem)
{
    // Everything the test does not set stays zero. The structure may live on the stack because
    // SendMessage returns after the window has handled it.
    NMITEMACTIVATE click = {};
    click.hdr.hwndFrom = ::GetDlgItem(dlg.m_hWnd, IDC_SEE_PAGE_LIST);
    click.hdr.idFrom = IDC_SEE_PAGE_LIST;
    click.hdr.code = NM_CLICK;
    click.iItem = nItem;
    dlg.SendMessage(WM_NOTIFY, IDC_SEE_PAGE_LIST, reinterpret_cast<LPARAM>(&click));
}

// A press and release on the tab of that index.
void ClickTab(CSeeInformationDlg& dlg, int nTab)
{
    // FromHandlePermanent gives the object that is really attached to the handle, or null.
    // FromHandle could make up a temporary CWnd, for which the cast to wyTabWnd would be wrong.
    auto* pTab = static_cast<wyTabWnd*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_SEE_TAB)));
    // A failed assertion leaves this helper but not the test that called it, which goes on with
    // the old tab still active.
    ASSERT_TRUE(pTab);
    CRect rc;
    ASSERT_TRUE(pTab->GetTabRect(nTab, rc));
    const LPARAM at = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
    pTab->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    pTab->SendMessage(WM_LBUTTONUP, 0, at);
}
} // namespace

TEST(SeeInfoTexts, BirthdayLeavesOutTheUnknownParts)
{
    // A year of 0000 and a month and day of 00 count as unknown and lose their unit character as
    // well, so "1985-00-00" leaves just "1985年". An empty birthday gives an empty text.
    const struct {
        const wchar_t* birthday;
        const wchar_t* shown;
    } cases[] = {
        {L"1985-07-09", L"1985年07月09日"},
        {L"0000-07-09", L"07月09日"},
        {L"1985-00-00", L"1985年"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, FormatBirthday(c.birthday)) << c.birthday;
}

// Logs on as kOwn and fills the relations with a friend, a stranger, a friend with a high ID and a
// flock holding the friend and the stranger. The tests open windows through the manager and
// compare what the scripted server receives.
class SeeInfoDlg : public CSettingTestFixture {
protected:
    SeeInfoDlg() : CSettingTestFixture(kOwn, "tester") {}

    // The 100-pixel heads come from the head library beside the program.
    static void SetUpTestSuite()
    {
        wchar_t sz[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
        // The path is cut after its last backslash, which the + 1 keeps, so the library is loaded
        // from the program's folder whatever the current directory is.
        std::wstring folder = sz;
        ::LoadLibraryW((folder.substr(0, folder.find_last_of(L'\\') + 1) + L"Headpack.dll").c_str());
    }

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        m_pManager = Singleton<CSeeInfoDlgManager>::NewInstance();
        // Refers to the manager made one line above, so it has to be released before that instance
        // is removed; TearDown keeps this order.
        m_pRegistered = std::make_unique<CScopedAreaManager<ISeeInfoWindowManager>>(*m_pManager);
        m_pHeads = Singleton<CHeadImageManager>::NewInstance();
        m_pHeads->InitUserHeadLists();
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        // The own user and, further down, Eve go into group 2. Its people are known users but no
        // friends: Eve's window has the add button and no remark page.
        pRelations->AddUserToFriendGroup(2, kOwn);
        pRelations->AddFriend(kFriend, 1, "");
        CIMUser* pFriend = pRelations->GetUser(kFriend);
        appCopyText(pFriend->m_nickName, "Bob");
        appCopyText(pFriend->m_signature, "On the road");
        appCopyText(pFriend->m_info.szBirthday, "1985-07-09");
        appCopyText(pFriend->m_info.szCity, "Hangzhou");
        appCopyText(pFriend->m_remarkName, "Bobby");
        appCopyText(pFriend->m_remarkPhone, "13800000000");
        // Three codes, CA, C9 and C8 in hex from the lowest byte up, with the top byte zero. The
        // community page is expected to show "不公开" for all three.
        pFriend->m_info.dwLanguage = 0x00C8C9CA;
        pFriend->m_info.byAge = 30;
        pFriend->m_info.bySex = 1;
        // The level comes back as the tip "等级 5" and the medal flag as a visible medal control in
        // AFriendsPagesLookRight.
        pFriend->m_info.wLevel = 5;
        pFriend->m_info.byBetaMedal = 1;
        pFriend->SetHeadNumber(3);
        pRelations->AddFriend(kHighFriend, 1, "");
        appCopyText(pRelations->AddUserToFriendGroup(2, kStranger)->m_nickName, "Eve");
        pRelations->AddFlock(kFlock, "Players");
        // The two members differ in their flag bits: Bob has 4, Eve has 2. The card page's check
        // box must follow the 4 alone, so Bob's is checked and Eve's is not.
        for (uint32_t dwID : {kFriend, kStranger}) {
            stFlockUser member;
            // The member record points to the user and does not describe him, so both users have
            // to exist before they are put into the flock.
            member.pUser = pRelations->GetUser(dwID);
            appCopyText(member.szCardName, dwID == kFriend ? "Card Bob" : "Card Eve");
            member.dwFlagBits = dwID == kFriend ? 4 : 2;
            pRelations->GetFlock(kFlock)->AddMember(member);
        }
    }
    void TearDown() override
    {
        // The registration goes first, since it refers to the manager; then the managers go, and
        // messages still waiting are handled while the base fixture's surroundings exist.
        m_pRegistered.reset();
        Singleton<CSeeInfoDlgManager>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        PumpPending();
        CSettingTestFixture::TearDown();
    }

    CSeeInformationDlg& Open(uint32_t dwUserID)
    {
        // Mode 1 is what the tests then expect in the 5/23 record. Opening hands back no window
        // here, so it is looked up by the user's ID afterwards.
        m_pManager->PopSeeInforDlgByID(dwUserID, 1);
        CSeeInformationDlg* pDlg = m_pManager->FindDlg(dwUserID);
        EXPECT_TRUE(pDlg);
        return *pDlg;
    }

    // Opened with its first records taken: 5/48, 5/23 and, for a friend, 5/26.
    CSeeInformationDlg& OpenTaken(uint32_t dwUserID)
    {
        // Takes the opening's records off the server by kind, without comparing bodies, so that a
        // later check sees just what its own action sent. The remark request 5/26 is expected for
        // friends alone.
        std::vector<std::string> kinds = {SentKind(5, 48), SentKind(5, 23)};
        if (CRelationManager::GetSingleton()->GetFriend(dwUserID))
            kinds.push_back(SentKind(5, 26));
        CSeeInformationDlg* pDlg = nullptr;
        ExpectSentRecords(m_server, [&] { pDlg = &Open(dwUserID); }, kinds, "opening");
        return *pDlg;
    }

    CSeeInfoDlgManager* m_pManager = nullptr;
    std::unique_ptr<CScopedAreaManager<ISeeInfoWindowManager>> m_pRegistered;
    CHeadImageManager* m_pHeads = nullptr;
};

TEST_F(SeeInfoDlg, AnUnknownUserIsOnlyAskedFor)
{
    // For a user the relations do not hold there is nothing to show yet: the one record is 5/23
    // with the caller's mode, here 2, and no window is made.
    ExpectSentRecords(m_server, [&] { m_pManager->PopSeeInforDlgByID(777, 2); }, {UserData(777, 2)}, "unknown");
    EXPECT_FALSE(m_pManager->FindDlg(777));
}

TEST_F(SeeInfoDlg, AFriendsWindowOpensOnceAndAsksForTheExtendedDataOnce)
{
    ExpectSentRecords(m_server, [&] { Open(kFriend); }, {Extended(kFriend), UserData(kFriend, 1), AskRemark(kFriend)}, "first");
    CSeeInformationDlg* pFirst = m_pManager->FindDlg(kFriend);
    // Opening again reuses the window, as the equal pointers below prove. The user data and the
    // remark are asked for afresh, while 5/48 was sent with the first opening.
    ExpectSentRecords(m_server, [&] { Open(kFriend); }, {UserData(kFriend, 1), AskRemark(kFriend)}, "second");
    EXPECT_EQ(pFirst, m_pManager->FindDlg(kFriend));

    CSeeInformationDlg& dlg = *pFirst;
    wchar_t szTitle[64] = {};
    dlg.GetWindowTextW(szTitle, 64);
    // The remark name comes first.
    EXPECT_STREQ(L"Bobby的资料", szTitle);
    EXPECT_TRUE(IsShown(dlg, IDC_SEE_UPDATE));
    EXPECT_TRUE(IsShown(dlg, IDC_SEE_APPLY));
    EXPECT_FALSE(IsShown(dlg, IDC_SEE_ADD_FRIEND));
    // A friend has four pages. A stranger has three, lacking the remark, and opening from a
    // flock's member list adds the card as one more at the end.
    EXPECT_EQ(4u, dlg.GetPageItems().size());
    HWND hAttribute = PageOf(dlg, IDC_SEE_NICK);
    EXPECT_EQ(L"Bob", Text(hAttribute, IDC_SEE_NICK));
    EXPECT_EQ(L"10003", Text(hAttribute, IDC_SEE_ID));
    EXPECT_EQ(L"1985年07月09日", Text(hAttribute, IDC_SEE_BIRTHDAY));
    // Codes the language list does not hold.
    HWND hCommunity = PageOf(dlg, IDC_SEE_LANGUAGE1);
    for (UINT nID : {IDC_SEE_LANGUAGE1, IDC_SEE_LANGUAGE2, IDC_SEE_LANGUAGE3})
        EXPECT_EQ(L"不公开", Text(hCommunity, nID));
}

TEST_F(SeeInfoDlg, IdsAboveTheSignedRangeShowAsTheyAre)
{
    CSeeInformationDlg& dlg = Open(kHighFriend);
    // Formatted as a signed number this ID would read -1294967295.
    EXPECT_EQ(L"3000000001", Text(PageOf(dlg, IDC_SEE_ID), IDC_SEE_ID));
}

TEST_F(SeeInfoDlg, AStrangerMayBeAddedButNotOneself)
{
    CSeeInformationDlg& dlg = OpenTaken(kStranger);
    EXPECT_TRUE(IsShown(dlg, IDC_SEE_ADD_FRIEND));
    EXPECT_TRUE(IsShown(dlg, IDC_SEE_CANCEL));
    EXPECT_FALSE(IsShown(dlg, IDC_SEE_UPDATE));
    EXPECT_FALSE(IsShown(dlg, IDC_SEE_APPLY));
    EXPECT_EQ(3u, dlg.GetPageItems().size());
    // The body is the stranger's ID followed by four zero bytes.
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_SEE_ADD_FRIEND); }, {SentCmd(5, 10, U32(kStranger) + U32(0))}, "add");

    // The own user's window is opened like a stranger's; the refusal comes on the click, as a box
    // and without a record.
    CSeeInformationDlg& own = OpenTaken(kOwn);
    // Has to exist before the click, because a message box nobody answers would hold the test in
    // its modal loop.
    CMessageBoxAnswerer answers;
    answers.Always(IDOK);
    ExpectSentRecords(m_server, [&] { Click(own, IDC_SEE_ADD_FRIEND); }, {}, "oneself");
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"不能添加自己为好友。", answers.Shown()[0].text);
}

TEST_F(SeeInfoDlg, OfflineTheButtonsSendNothing)
{
    CSeeInformationDlg& dlg = OpenTaken(kFriend);
    // Set after the window is open, so that the opening's records still went out and the buttons
    // are what meets the offline state.
    m_pMe->m_state = IMSTATE_OFFLINE;
    CMessageBoxAnswerer answers;
    answers.Always(IDOK);
    ExpectSentRecords(m_server, [&] {
        Click(dlg, IDC_SEE_UPDATE);
        Click(dlg, IDC_SEE_APPLY);
    }, {}, "offline");
    // One box for each of the two buttons.
    ASSERT_EQ(2u, answers.Shown().size());
    EXPECT_EQ(L"您目前处于离线状态，请上线后再次尝试。", answers.Shown()[0].text);
}

TEST_F(SeeInfoDlg, AMemberListOpensTheCardFirst)
{
    // The same three requests as for a friend's ordinary window, and 6/50 with the flock's ID
    // before the member's for the card.
    ExpectSentRecords(m_server, [&] { m_pManager->PopFlockMemberInfoDlg(kFriend, kFlock); },
                      {AskRemark(kFriend), Extended(kFriend), UserData(kFriend, 1), SentCmd(6, 50, U32(kFlock) + U32(kFriend))},
                      "member friend");
    CSeeInformationDlg& dlg = *m_pManager->FindDlg(kFriend);
    ASSERT_EQ(5u, dlg.GetPageItems().size());
    EXPECT_EQ(CSeeInformationDlg::PAGE_FLOCK_CARD, dlg.GetPageItems()[4]);
    // The card is the last item of the list but the page shown first.
    EXPECT_EQ(CSeeInformationDlg::PAGE_FLOCK_CARD, dlg.GetCurrentPage());
    HWND hCard = PageOf(dlg, IDC_SEE_CARD_NAME);
    EXPECT_EQ(L"Card Bob", Text(hCard, IDC_SEE_CARD_NAME));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(hCard, IDC_SEE_CARD_ALLOW));

    m_pManager->PopFlockMemberInfoDlg(kStranger, kFlock);
    CSeeInformationDlg& stranger = *m_pManager->FindDlg(kStranger);
    ASSERT_EQ(4u, stranger.GetPageItems().size());
    EXPECT_EQ(CSeeInformationDlg::PAGE_FLOCK_CARD, stranger.GetPageItems()[3]);
    // Only the bit of value 4 lets administrators edit the card.
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(PageOf(stranger, IDC_SEE_CARD_NAME), IDC_SEE_CARD_ALLOW));
}

TEST_F(SeeInfoDlg, ARemarkNameOfSixteenCharactersFillsItsField)
{
    CSeeInformationDlg& dlg = OpenTaken(kFriend);
    HWND hRemark = PageOf(dlg, IDC_SEE_REMARK_NAME);
    const std::wstring name(16, L'好');
    // The edit takes no text wider than sixteen times "好".
    ::SetDlgItemTextW(hRemark, IDC_SEE_REMARK_NAME, (name + L'好').c_str());
    PumpPending();
    EXPECT_EQ(name, Text(hRemark, IDC_SEE_REMARK_NAME));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_SEE_APPLY)));
    std::string body = U32(kFriend) + appWideToAnsi(name, CP_OEMCP);
    // Each "好" takes two bytes in the code page, so the name takes 32 after the four bytes of the
    // ID. The check keeps the phone number's place below right: it starts at byte 37, after the
    // name's NUL.
    ASSERT_EQ(4u + 32u, body.size());
    // Its NUL, then the mobile number kept as it was.
    body += std::string(1, '\0') + "13800000000";
    // The body is filled up with zeros to 216 bytes. ID, name, NUL and the eleven digits use 48 of
    // them, leaving 168 zeros.
    body.resize(222 - 6, '\0');
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_SEE_APPLY); }, {SentCmd(5, 27, body)}, "remark");
    // The new remark is also stored in the relations at once, all 32 bytes of it, without waiting
    // for an answer from the test's server.
    EXPECT_EQ(appWideToAnsi(name, CP_OEMCP), std::string(CRelationManager::GetSingleton()->GetUser(kFriend)->m_remarkName));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_SEE_APPLY)));
}

TEST_F(SeeInfoDlg, CancelClosesTheWindow)
{
    CSeeInformationDlg& dlg = Open(kFriend);
    Click(dlg, IDC_SEE_CANCEL);
    EXPECT_FALSE(m_pManager->FindDlg(kFriend));
    // After one window is closed the manager must still be able to open another.
    Open(kStranger);
}

// Dragging a page with the button held moves the whole window; a press on a
// page whose button was let go before the press was handled (a click under
// load) moves nothing: a move begun then would wait for a release that
// never comes and take the quit that ends the client.
TEST_F(SeeInfoDlg, APressOnAPageDragsTheWindowOnlyWhileTheButtonIsHeld)
{
    CSeeInformationDlg& dlg = Open(kFriend);
    const HWND hPage = PageOf(dlg, IDC_SEE_NICK);
    // The second pair is the distance and not the target: from (5, 5) the window is expected to
    // move by the full 30 and 20.
    const SIZE moved = DragWithPointer(hPage, {5, 5}, {30, 20});
    EXPECT_EQ(30, moved.cx);
    EXPECT_EQ(20, moved.cy);
    EXPECT_TRUE(LatePressLetsTheQuitThrough(hPage, {5, 5}));
}

TEST_F(SeeInfoDlg, ThePageListShowsThePageOfTheClickedItem)
{
    CSeeInformationDlg& dlg = OpenTaken(kFriend);
    // The clicks start away from the attribute page that is open at first, so that each of the
    // four real items has to change the page. With items 0 to 3, index 4 is the first one past the
    // end and -1 stands for a click beside the items.
    const struct {
        int nItem;
        CSeeInformationDlg::EPage page;
    } clicks[] = {
        {3, CSeeInformationDlg::PAGE_REMARK},
        {1, CSeeInformationDlg::PAGE_JIAOYOU},
        // Past the items: the page stays.
        {4, CSeeInformationDlg::PAGE_JIAOYOU},
        {-1, CSeeInformationDlg::PAGE_JIAOYOU},
        {2, CSeeInformationDlg::PAGE_COMMUNITY},
        {0, CSeeInformationDlg::PAGE_ATTRIBUTE},
    };
    for (const auto& c : clicks) {
        ClickPageItem(dlg, c.nItem);
        EXPECT_EQ(c.page, dlg.GetCurrentPage()) << c.nItem;
    }
}

TEST_F(SeeInfoDlg, TheGuildTabAsksForTheGuildOnceShown)
{
    CSeeInformationDlg& dlg = OpenTaken(kFriend);
    ISeeInfoWindowManager& windows = *m_pManager;
    windows.SetGuildPage(kFriend, true);
    // Showing the page a second time must change nothing: the guild tab is still expected at index
    // 1.
    windows.SetGuildPage(kFriend, true);
    ASSERT_TRUE(dlg.IsGuildPageShown());
    EXPECT_NE(nullptr, ::GetDlgItem(dlg.m_hWnd, IDC_SEE_GUILD_LIST));

    // The guild's data is requested when its tab is first shown, by two records, and not when the
    // page is added.
    ExpectSentRecords(m_server, [&] { ClickTab(dlg, 1); }, {Guild(kFriend), GuildMembership(kFriend)}, "guild tab");
    EXPECT_EQ(1, dlg.GetActiveTab());
    EXPECT_EQ(CSeeInformationDlg::PAGE_GUILD, dlg.GetCurrentPage());
    // Over the guild list "更新" asks for the guild again.
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_SEE_UPDATE); }, {UserData(kFriend, 1), AskRemark(kFriend), Guild(kFriend)},
                      "update");

    ClickTab(dlg, 0);
    EXPECT_EQ(CSeeInformationDlg::PAGE_ATTRIBUTE, dlg.GetCurrentPage());
    // Goes back to the guild tab so that the page is removed while it is the one on display.
    ClickTab(dlg, 1);
    // Taken away while shown: the personal tab and its first page come back.
    windows.SetGuildPage(kFriend, false);
    EXPECT_FALSE(dlg.IsGuildPageShown());
    EXPECT_EQ(0, dlg.GetActiveTab());
    EXPECT_EQ(CSeeInformationDlg::PAGE_ATTRIBUTE, dlg.GetCurrentPage());
    // Removing the page must not prevent it from being added again.
    windows.SetGuildPage(kFriend, true);
    EXPECT_TRUE(dlg.IsGuildPageShown());
}

// Bob's window on his attributes, and on his remark.
TEST_F(SeeInfoDlg, AFriendsPagesLookRight)
{
    CSeeInformationDlg& dlg = OpenTaken(kFriend);
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    // GetLevelTip belongs to the page's own class, so the attached object is needed here. For
    // IsShown below a CWnd that merely carries the handle is enough.
    EXPECT_EQ(L"等级 5", static_cast<CSeeUserAttributeInofDLg*>(CWnd::FromHandlePermanent(PageOf(dlg, IDC_SEE_NICK)))->GetLevelTip());
    EXPECT_TRUE(IsShown(*CWnd::FromHandle(PageOf(dlg, IDC_SEE_NICK)), IDC_SEE_MEDAL));
    // Lets the waiting paint messages run, so that the picture is taken of a finished window.
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"SeeInfo_friend_attributes", {8, 80}));
    ClickPageItem(dlg, 3);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"SeeInfo_friend_remark", {8, 40}));
}
