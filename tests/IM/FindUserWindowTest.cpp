// The find window and its first page against the scripted server: what
// the conditions send or refuse, how found users are paged, shown, sorted
// and added, which buttons each page state shows, and how it looks.
#include "IM/Managers/FindWindowManager.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/FindUserDlg.h"
#include "IM/Shell/AppCommandParser_MainChar.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/Config/SkinParameter.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Drives the real find window with window messages and checks two ends of it: the records that
// reach the scripted server and what the controls then show. A test opens the window, fills the
// condition page and searches, then hands a hand-built reply to the command parser, which brings
// it to the result page. The window is a single shared instance, so the page accessors look it up
// afresh and work only while it is open. Message boxes are answered OK and logged, and the log
// grows through a test, so checks compare it with its earlier length.
const uint32_t kOwn = 10001, kFriend = 10003, kStranger = 20001;

// Lowest byte first, the order the records use: 10001 is 0x2711 and becomes 11 27 00 00. The casts
// keep only the low eight bits of each shift.
std::string U32(uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The payload is 41 bytes: the account in 4, the nickname in a fixed 33 and the page in 4. A
// search by nickname passes account 0, and a search by account passes an empty nickname.
std::string Search(uint32_t dwAccount, const std::string& nickName, uint32_t dwPage)
{
    std::string nick = nickName;
    // Pads the nickname with zeros to the full field, so the comparison also covers the bytes
    // behind the text.
    nick.resize(33, '\0');
    return SentCmd(3, 5, U32(dwAccount) + nick + U32(dwPage));
}

// The defaults make an online user aged 20, so a test spells out only what it checks. Head 5 is
// fixed because the expected image numbers of the head test are worked out from it.
stSearchUserInfo User(uint32_t dwUserID, const char* pszNick = "user", uint8_t byAge = 20, uint8_t byOnline = 1)
{
    stSearchUserInfo user;
    user.dwUserID = dwUserID;
    user.dwHeadNumber = 5;
    appCopyText(user.szNickName, pszNick);
    appCopyText(user.szProvince, "Zhejiang");
    user.bySex = 1;
    user.byAge = byAge;
    user.byOnline = byOnline;
    return user;
}

// Accounts run upward from dwFirst, so the account in a row tells which batch and position it came
// from: Users(200, 10) gives 200 to 209.
std::vector<stSearchUserInfo> Users(uint32_t dwFirst, unsigned nCount)
{
    std::vector<stSearchUserInfo> users;
    for (unsigned i = 0; i < nCount; ++i)
        users.push_back(User(dwFirst + i));
    return users;
}

// A 3/4 reply; its count may claim more than it carries.
std::string Reply(uint16_t wCursor, const std::vector<stSearchUserInfo>& users, int nCount = -1)
{
    stSearchResultListUserCmd head;
    head.wCursor = wCursor;
    // The default of -1 means the true number of users; a value of 0 or more is written as given,
    // even if it disagrees with the entries that follow.
    head.wCount = static_cast<uint16_t>(nCount < 0 ? users.size() : nCount);
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof(head));
    for (const stSearchUserInfo& user : users)
        bytes.append(reinterpret_cast<const char*>(&user), sizeof(user));
    return bytes;
}

// Reads the window's own visible style, so a hidden parent does not make a shown child count as
// hidden. The handle is tested first because the style can be asked only of a window that exists.
bool IsShown(CWnd& wnd)
{
    return wnd.GetSafeHwnd() && (wnd.GetStyle() & WS_VISIBLE);
}

// Returns a std::wstring so that the text compares by content with a wide literal and is printed
// when a check fails.
std::wstring Text(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}
} // namespace

// Each test gets its own logged-on user with one friend, and the window closed again at the end.
class FindWindow : public CSettingTestFixture {
protected:
    FindWindow() : CSettingTestFixture(kOwn, "tester") {}

    // The order matters: the base makes the client that the session starts on, and the answers
    // must be in place before that start can raise a box, or the test would wait on it.
    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        // The session's start may say that it found no face table.
        m_answers.Always(IDOK);
        // Skinned, as the window only opens to a logged-on user.
        m_pClient->BeginUserSession();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        // The one friend of the tests. The state of 4 differs from the online flag of 1 that the
        // head test puts in the found record, so the test can tell which of the two a picture was
        // taken from.
        pRelations->AddFriend(kFriend, 1, "");
        pRelations->GetUser(kFriend)->m_state = 4;
    }
    // The window is closed and its remaining messages are handled while the client still exists;
    // only then does the base take the session down. An instance left open would also be found by
    // the next test.
    void TearDown() override
    {
        CFindUserDlg::CloseInstance();
        PumpPending();
        CSettingTestFixture::TearDown();
    }

    // A second call while the window is open returns the same window with its page and texts
    // untouched. Pending messages are handled first, so the caller sees the window settled.
    CFindUserDlg& Open()
    {
        CFindUserDlg::ShowFindUserDlg();
        PumpPending();
        return *CFindUserDlg::GetInstance();
    }
    // Looks the window up on each call, so it follows a close and reopen within one test. It needs
    // an open window, as the instance is dereferenced without a check.
    CBaseFindDlg& Conditions() { return CFindUserDlg::GetInstance()->GetBaseFind().m_condition; }
    CBaseFindResultDlg& Results() { return CFindUserDlg::GetInstance()->GetBaseFind().m_result; }
    // Sends what a pressed button reports to its parent. The send is synchronous, so the handler
    // has run when this returns, but the button itself is not pressed: a radio button does not
    // change its check.
    void Click(CWnd& wnd, UINT nID)
    {
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(wnd.m_hWnd, nID)));
    }
    // Both boxes are written, so no text of an earlier case is left in the other one. The search
    // button belongs to the window and not to the page, hence the different target.
    void Find(const wchar_t* pszAccount, const wchar_t* pszNick)
    {
        Conditions().m_edtAccount.SetWindowText(pszAccount);
        Conditions().m_edtNickName.SetWindowText(pszNick);
        Click(*CFindUserDlg::GetInstance(), IDC_FIND_SEARCH);
    }
    // The found users arrive as the main-character category hands them on.
    void Arrive(const std::string& reply)
    {
        CAppCommandParser_MainChar bus;
        EXPECT_TRUE(bus.Parse(MAINCHAREVT_USER_SEARCH, reinterpret_cast<WPARAM>(reply.data()), static_cast<LPARAM>(reply.size())));
    }
    // The texts stand in screen order from the top, so one comparison covers which rows are
    // listed, how many, and how they are sorted. Column 0 holds the account.
    std::vector<std::wstring> Column(int nColumn)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < Results().m_list.GetItemCount(); ++i)
            texts.push_back(Results().m_list.GetItemText(i, nColumn).GetString());
        return texts;
    }
    // The picture in the row's first cell. The row must exist, as nothing checks the index.
    int HeadImage(int nRow) { return Results().m_list.m_vecRows[nRow]->vecCells[0]->GetImage(0); }
    // Hands the list's parent the notification of a header click. It names a column and no row,
    // hence the item of -1.
    void ClickHeader(int nColumn)
    {
        NMLISTVIEW click = {};
        click.hdr.hwndFrom = Results().m_list.m_hWnd;
        click.hdr.idFrom = IDC_FINDRESULT_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = nColumn;
        Results().SendMessage(WM_NOTIFY, IDC_FINDRESULT_LIST, reinterpret_cast<LPARAM>(&click));
    }
    std::vector<std::wstring> Boxes()
    {
        std::vector<std::wstring> texts;
        for (const stShownBox& box : m_answers.Shown())
            texts.push_back(box.text);
        return texts;
    }

    CMessageBoxAnswerer m_answers;
};

// A case expects either a record or a box. 4294967295 is the largest account accepted and
// 4294967296 one too many; a leading zero is refused; a bad account is refused even with a
// nickname beside it; a lone blank counts as nothing entered.
TEST_F(FindWindow, TheConditionsSendTheirRequestOrSayWhatIsWrong)
{
    // The request carries the nickname in code page 936, where these two characters take four
    // bytes; the other 29 of the field are zeros.
    const std::string zhangSan = appWideToAnsi(L"张三", 936);
    const struct {
        const wchar_t* pszAccount;
        const wchar_t* pszNick;
        std::string sent;
        const wchar_t* pszBox;
    } cases[] = {
        {L"12345", L"", Search(12345, "", 0), nullptr},
        {L"", L"张三", Search(0, zhangSan, 0), nullptr},
        {L"4294967295", L"", Search(4294967295u, "", 0), nullptr},
        {L"012", L"", "", L"您输入的帐号有误，请重新输入。"},
        {L"12a", L"x", "", L"您输入的帐号有误，请重新输入。"},
        {L"4294967296", L"", "", L"您输入的帐号有误，请重新输入。"},
        {L" ", L"", "", L"请输入查询条件。"},
    };
    CFindUserDlg& dlg = Open();
    for (const auto& c : cases) {
        // Taken before the search, so that exactly one new box can be required and not merely some
        // box from an earlier case.
        const size_t nBoxes = m_answers.Shown().size();
        ExpectSentRecords(m_server, [&] { Find(c.pszAccount, c.pszNick); }, c.sent.empty() ? std::vector<std::string>{}
                                                                                            : std::vector<std::string>{c.sent},
                          "search");
        if (c.pszBox) {
            ASSERT_EQ(nBoxes + 1, m_answers.Shown().size()) << c.pszAccount;
            EXPECT_EQ(c.pszBox, m_answers.Shown().back().text);
            EXPECT_EQ(FIND_BASE_CONDITION, dlg.GetCurFind()->GetFindType()) << c.pszAccount;
            // A refused search leaves the condition page up, so there is nothing to return from.
            continue;
        }
        EXPECT_EQ(FIND_BASE_RESULT, dlg.GetCurFind()->GetFindType()) << c.pszAccount;
        EXPECT_TRUE(IsShown(Results()));
        EXPECT_FALSE(IsShown(Conditions()));
        // A sent search has moved on to the results; without the way back the next case would not
        // start from the conditions.
        Click(dlg, IDC_FIND_RETURN);
        EXPECT_EQ(FIND_BASE_CONDITION, dlg.GetCurFind()->GetFindType());
    }

    // "看谁在线" asks from the start, the boxes disabled.
    Click(Conditions(), IDC_BASEFIND_ONLINE);
    // Click delivers the notification alone, so the test sets both checks of the radio pair
    // itself.
    Conditions().m_radExact.SetCheck(BST_UNCHECKED);
    Conditions().m_radOnline.SetCheck(BST_CHECKED);
    EXPECT_FALSE(Conditions().m_edtAccount.IsWindowEnabled());
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(3, 6, U32(0))}, "online");
    Click(dlg, IDC_FIND_RETURN);

    // State 1 is what the window takes for offline. The same search that was just sent is now
    // refused with a box, and no record goes out.
    m_pMe->m_state = 1;
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {}, "offline");
    EXPECT_EQ(L"您目前处于离线状态，请上线后再次尝试。", m_answers.Shown().back().text);
}

// The three replies carry 10, 10 and 3 users, 23 entries in all. Pages are cut from the entries by
// position, so page 2 starts at account 200 however many rows page 1 lists.
TEST_F(FindWindow, FoundUsersComeInPagesOfTenAndAShortPageAsksForMore)
{
    CFindUserDlg& dlg = Open();
    ExpectSentRecords(m_server, [&] { Find(L"", L"bob"); }, {Search(0, "bob", 0)}, "search");
    std::vector<stSearchUserInfo> first = Users(100, 10);
    // Account 101 now stands at positions 1 and 3. Both stay among the stored entries, and the
    // repeat is dropped only when the page is listed: nine rows from ten entries.
    first[3].dwUserID = first[1].dwUserID;
    Arrive(Reply(9, first));
    Arrive(Reply(19, Users(200, 10)));
    // A count beyond the record: only the three it carries.
    Arrive(Reply(22, Users(300, 3), 5));
    ASSERT_EQ(23u, Results().Results().Entries().size());
    // The repeated account is listed once.
    EXPECT_EQ(9, Results().m_list.GetItemCount());
    EXPECT_EQ(L"当前第1页", Text(*Results().GetDlgItem(IDC_FINDRESULT_PAGE)));
    EXPECT_FALSE(Results().m_btnPrev.IsWindowEnabled());
    EXPECT_TRUE(Results().m_btnNext.IsWindowEnabled());

    // Page 2 already has its ten entries, so turning to it needs nothing from the server.
    ExpectSentRecords(m_server, [&] { Click(Results(), IDC_FINDRESULT_NEXT); }, {}, "a full page");
    EXPECT_EQ(10, Results().m_list.GetItemCount());
    EXPECT_EQ(L"200", Column(0).front());
    // Page 3 has three of ten, so opening it also asks for more: batch 1, as the first search was
    // batch 0. The three are listed without waiting for the reply.
    ExpectSentRecords(m_server, [&] { Click(Results(), IDC_FINDRESULT_NEXT); }, {Search(0, "bob", 1)}, "a short page");
    EXPECT_EQ((std::vector<std::wstring>{L"300", L"301", L"302"}), Column(0));
    EXPECT_EQ(L"当前第3页", Text(*Results().GetDlgItem(IDC_FINDRESULT_PAGE)));
    // Page 3 is the last one with entries, so there is nothing to turn to until more arrive.
    EXPECT_FALSE(Results().m_btnNext.IsWindowEnabled());
    // A late batch is appended to the page it belongs to.
    Arrive(Reply(40, Users(400, 2)));
    EXPECT_EQ(5, Results().m_list.GetItemCount());
    Click(Results(), IDC_FINDRESULT_PREV);
    EXPECT_EQ(L"200", Column(0).front());
    EXPECT_EQ(L"当前第2页", Text(*Results().GetDlgItem(IDC_FINDRESULT_PAGE)));
    EXPECT_EQ(FIND_BASE_RESULT, dlg.GetCurFind()->GetFindType());

    // Who is online: the next batch starts after the last reply's cursor.
    Click(dlg, IDC_FIND_RETURN);
    Conditions().m_radExact.SetCheck(BST_UNCHECKED);
    Conditions().m_radOnline.SetCheck(BST_CHECKED);
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(3, 6, U32(0))}, "online");
    EXPECT_EQ(0, Results().m_list.GetItemCount()) << "a new search starts empty";
    // Ten users fill page 1 exactly, so Next leads to an empty page 2 and asks for more. The
    // reply's cursor was 7, so the request starts at 8; a search by nickname sends a batch number
    // there instead.
    Arrive(Reply(7, Users(500, 10)));
    ExpectSentRecords(m_server, [&] { Click(Results(), IDC_FINDRESULT_NEXT); }, {SentCmd(3, 6, U32(8))}, "online more");
}

// The found record says online for the friend and offline for the stranger. Showing all replaces
// both: the friend takes the state of the own friend list, 4, which is picture 31, and the
// stranger goes from grey to plain.
TEST_F(FindWindow, HeadsShowTheFoundStateAndAllShowsFriendsAsTheyAre)
{
    Open();
    ExpectSentRecords(m_server, [&] { Find(L"", L"x"); }, {Search(0, "x", 0)}, "search");
    Arrive(Reply(1, {User(kFriend, "friend", 20, 1), User(kStranger, "stranger", 20, 0)}));
    // Head 5: images 28 (plain) to 34 (grey).
    EXPECT_EQ(28, HeadImage(0));
    EXPECT_EQ(34, HeadImage(1));
    Click(Results(), IDC_FINDRESULT_ALL);
    EXPECT_EQ(28 + 3, HeadImage(0)) << "the friend is away";
    EXPECT_EQ(28, HeadImage(1)) << "everybody else online";
}

// The ages are 9, 100, 10 and 10. Compared as text, 9 would come last; the expected order 9, 10,
// 10, 100 shows they are compared as numbers.
TEST_F(FindWindow, HeaderClicksSortByNumberOrTextAndTheSameHeaderReverses)
{
    Open();
    ExpectSentRecords(m_server, [&] { Find(L"", L"x"); }, {Search(0, "x", 0)}, "search");
    Arrive(Reply(1, {User(1, "b", 9), User(2, "a", 100), User(3, "c", 10), User(4, "d", 10)}));
    ClickHeader(3);
    // Equal keys: the one lower on the screen first.
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"4", L"3", L"2"}), Column(0));
    // The screen now reads 1, 4, 3, 2. Of the two aged 10, account 3 is the lower one, so it comes
    // before 4 in the reversed order.
    ClickHeader(3);
    EXPECT_EQ((std::vector<std::wstring>{L"2", L"3", L"4", L"1"}), Column(0));
    // Another column keeps the direction.
    ClickHeader(1);
    // The last age sort ran downward, so the nicknames start downward too; a second click on their
    // own header turns them round.
    EXPECT_EQ((std::vector<std::wstring>{L"d", L"c", L"b", L"a"}), Column(1));
    ClickHeader(1);
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c", L"d"}), Column(1));
}

// The rows keep the order of the reply: 0 is the friend, 1 the own account, 2 the stranger. Row -1
// stands for no selection.
TEST_F(FindWindow, AddingRefusesNobodyAFriendAndOneselfAndAsksForAStranger)
{
    CFindUserDlg& dlg = Open();
    ExpectSentRecords(m_server, [&] { Find(L"", L"x"); }, {Search(0, "x", 0)}, "search");
    Arrive(Reply(1, {User(kFriend), User(kOwn), User(kStranger)}));
    EXPECT_EQ(L"加为好友", Text(dlg.GetButton(CFindUserDlg::BTN_ADD)));
    const struct {
        int nRow;
        std::vector<std::string> sent;
        const wchar_t* pszBox;
    } cases[] = {
        {-1, {}, L"请选择要添加的用户。"},
        {0, {}, L"对方已经是您的好友，不需要再添加。"},
        {1, {}, L"不能添加自己为好友。"},
        {2, {SentCmd(5, 10, U32(kStranger) + U32(0))}, nullptr},
    };
    for (const auto& c : cases) {
        // Drops the row chosen by the case before, without which the case of -1 would not test an
        // empty selection.
        Results().m_list.ClearSelVec();
        if (c.nRow >= 0)
            Results().m_list.SetCurSel(c.nRow);
        const size_t nBoxes = m_answers.Shown().size();
        ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_ADD); }, c.sent, "add");
        // For the stranger the count must stay as it was: the request goes out without a box.
        ASSERT_EQ(nBoxes + (c.pszBox ? 1 : 0), m_answers.Shown().size()) << c.nRow;
        if (c.pszBox) {
            EXPECT_EQ(c.pszBox, m_answers.Shown().back().text);
        }
    }
    Results().m_list.ClearSelVec();
    Click(Results(), IDC_FINDRESULT_SEEINFO);
    EXPECT_EQ(L"请选择要查看的用户。", m_answers.Shown().back().text);
}

// Odd states are result pages with close, add and return; even states are condition pages with
// search and cancel. A null text marks the second kind, and the add button's wording depends on
// the state.
TEST_F(FindWindow, EachPageStateShowsItsButtons)
{
    CFindUserDlg& dlg = Open();
    const struct {
        uint8_t byState;
        const wchar_t* pszAdd;
    } cases[] = {
        {0, nullptr}, {1, L"加为好友"}, {2, nullptr}, {3, L"加入该群"}, {4, nullptr},
        {5, L"加为好友"}, {6, nullptr}, {7, L"加为好友"}, {8, nullptr}, {9, L"进入频道"},
    };
    for (const auto& c : cases) {
        dlg.UpdateButtons(c.byState);
        const bool bResults = c.pszAdd != nullptr;
        for (auto button : {CFindUserDlg::BTN_CLOSE, CFindUserDlg::BTN_ADD, CFindUserDlg::BTN_RETURN})
            EXPECT_EQ(bResults, IsShown(dlg.GetButton(button))) << int(c.byState);
        for (auto button : {CFindUserDlg::BTN_SEARCH, CFindUserDlg::BTN_CANCEL})
            EXPECT_EQ(!bResults, IsShown(dlg.GetButton(button))) << int(c.byState);
        if (bResults) {
            EXPECT_EQ(c.pszAdd, Text(dlg.GetButton(CFindUserDlg::BTN_ADD)));
        }
    }
    // State 9, the last of the table, has left the return button shown, and an unknown state must
    // leave it so.
    dlg.UpdateButtons(10);
    EXPECT_TRUE(IsShown(dlg.GetButton(CFindUserDlg::BTN_RETURN))) << "another value changes nothing";

    // A negative x counts from the right edge at every size.
    dlg.SetWindowPos(nullptr, 0, 0, CFindUserDlg::WIDTH + 60, CFindUserDlg::HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    CRect rcClient, rcSearch;
    dlg.GetClientRect(&rcClient);
    dlg.GetButton(CFindUserDlg::BTN_SEARCH).GetWindowRect(&rcSearch);
    // Window rectangles come in screen coordinates; the expected left edge is counted inside the
    // client area.
    dlg.ScreenToClient(&rcSearch);
    EXPECT_EQ(rcClient.Width() - 142, rcSearch.left);
}

// Switching tabs hides a page without resetting it: the first tab comes back with its results and
// their buttons. Closing is what discards the state.
TEST_F(FindWindow, PagesKeepTheirStateAcrossTabsAndClosingStartsAnew)
{
    CFindUserDlg& dlg = Open();
    EXPECT_EQ(&dlg, &Open()) << "one window";
    ExpectSentRecords(m_server, [&] { Find(L"12345", L""); }, {Search(12345, "", 0)}, "search");
    dlg.SendMessage(WM_SKINTAB_CLICKED, 0, 3);
    EXPECT_EQ(FIND_FLOCK_CONDITION, dlg.GetCurFind()->GetFindType());
    EXPECT_EQ(3, dlg.GetTab().m_nSelectedTab);
    EXPECT_TRUE(IsShown(dlg.GetButton(CFindUserDlg::BTN_SEARCH)));
    EXPECT_FALSE(IsShown(Results()));
    dlg.SendMessage(WM_SKINTAB_CLICKED, 0, 0);
    EXPECT_EQ(FIND_BASE_RESULT, dlg.GetCurFind()->GetFindType());
    EXPECT_TRUE(IsShown(Results()));
    EXPECT_TRUE(IsShown(dlg.GetButton(CFindUserDlg::BTN_RETURN)));
    // The tabs run from 0 to 4, so this click must be ignored and leave tab 0 selected.
    dlg.SendMessage(WM_SKINTAB_CLICKED, 0, 7);
    EXPECT_EQ(0, dlg.GetTab().m_nSelectedTab) << "no such tab";

    // Enter: nothing over the results, a search in the conditions.
    ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDOK); }, {}, "enter on results");
    Click(dlg, IDC_FIND_RETURN);
    ExpectSentRecords(m_server, [&] {
        // Posted and not sent, because Enter is handled while messages are fetched from the queue,
        // before dispatch; a sent message would skip that step. The account box still holds 12345
        // from the first search.
        Conditions().m_edtAccount.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
        PumpPending(AfxPreTranslateMessage);
    }, {Search(12345, "", 0)}, "enter in the conditions");

    Click(dlg, IDC_FIND_CLOSE);
    // From here on dlg refers to the closed window, so the checks go on with the fresh one.
    EXPECT_EQ(nullptr, CFindUserDlg::GetInstance());
    CFindUserDlg& fresh = Open();
    EXPECT_EQ(FIND_BASE_CONDITION, fresh.GetCurFind()->GetFindType());
    EXPECT_EQ(0, fresh.GetTab().m_nSelectedTab);
    // Escape inside a page closes the whole window.
    Conditions().m_edtAccount.SetFocus();
    Conditions().m_edtAccount.PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(nullptr, CFindUserDlg::GetInstance());
}

// As the main window opens it over its groups tab, and the friend tree
// over any.
TEST_F(FindWindow, TheOtherAreasOpenItOnTheirPage)
{
    GetFindWindowManager().ShowFindPage(IFindWindowManager::PAGE_FLOCK);
    CFindUserDlg* pDlg = CFindUserDlg::GetInstance();
    // Stops the test here, as the checks below dereference the pointer.
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(FIND_FLOCK_CONDITION, pDlg->GetCurFind()->GetFindType());
    EXPECT_EQ(3, pDlg->GetTab().m_nSelectedTab);
    // Asking for the window without naming a page must reuse the open one and leave its tab alone.
    GetFindWindowManager().ShowFindUserDlg();
    EXPECT_EQ(pDlg, CFindUserDlg::GetInstance());
    EXPECT_EQ(3, pDlg->GetTab().m_nSelectedTab) << "the page it shows";
}

TEST_F(FindWindow, LooksRightOnEveryTabAndWithResults)
{
    CFindUserDlg& dlg = Open();
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    const wchar_t* const kNames[] = {L"FindUser_tab0", L"FindUser_tab1", L"FindUser_tab2", L"FindUser_tab3", L"FindUser_tab4"};
    // Counts down so that the loop ends on tab 0, whose condition page the search below fills in.
    for (int i = 4; i >= 0; --i) {
        dlg.SendMessage(WM_SKINTAB_CLICKED, 0, i);
        // Paints the window and its children at once, so the capture does not catch a half-drawn
        // tab.
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), kNames[i], {8, 80}));
    }
    ExpectSentRecords(m_server, [&] { Find(L"", L"bob"); }, {Search(0, "bob", 0)}, "search");
    // One user online and one offline, so the reference picture covers both looks of a row.
    Arrive(Reply(2, {User(10002, "bob", 28, 1), User(10009, "bobby", 9, 0)}));
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"FindUser_results", {8, 80}));
}
