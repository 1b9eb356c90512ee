// The find window's "缘分查找" and "交友查找" pages against the scripted
// server: the bytes their conditions send or the box that refuses them,
// the lists they fill from the place tables, the games list and the own
// profile, how their replies are paged and asked for more, and how they
// look.
#include "IM/Search/FindIds.h"
#include "IM/Search/FindUserDlg.h"
#include "IM/Search/SeeInfoDlgManager.h"
#include "IM/Search/UserFindIds.h"
#include "IM/Shell/AppCommandParser_MainChar.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/DataList/TableHelper.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "DataFixtures.h"
#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const uint32_t kOwn = 10001;
// Neither of the two values the list has words for; such a user is listed as 不公开.
const uint8_t kUnknownSex = 9;

// Low byte first, as the records carry numbers: 0x0102 becomes 02 01.
std::string U16(uint16_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
}

// The low half goes first, which keeps the whole number in little-endian order.
std::string U32(uint32_t v)
{
    return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16));
}

// The result has exactly nWidth bytes: longer text is cut, shorter text is filled with zeros, and
// text of the full width has no terminator. The cut counts bytes, so it can split a two-byte
// character if the caller picks an odd width inside wide text.
std::string Field(const std::string& text, size_t nWidth)
{
    std::string field = text.substr(0, nWidth);
    field.resize(nWidth, '\0');
    return field;
}

std::string Gbk(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, 936);
}

// The expected 3/36 record. Its body is 65 + 65 + 4 + 1 + 4 + 1 = 140 bytes; province and city are
// padded here, so callers pass plain text.
std::string Conditions(const std::string& province, const std::string& city, uint32_t dwAge, uint8_t bySex,
                       uint32_t dwPage, uint8_t byOnline)
{
    return SentCmd(3, 36, Field(province, 65) + Field(city, 65) + U32(dwAge) + std::string(1, static_cast<char>(bySex)) +
                              U32(dwPage) + std::string(1, static_cast<char>(byOnline)));
}

// Unlike Conditions, this does not pad: the caller must pass exactly 33 bytes, or the page number
// lands at the wrong offset.
std::string School(uint8_t para, const std::string& field33, uint16_t wPage)
{
    return SentCmd(3, para, field33 + U16(wPage));
}

// The same rule as for School holds here, with a field of 41 bytes.
std::string Game(const std::string& field41, uint16_t wPage)
{
    return SentCmd(3, 51, field41 + U16(wPage));
}

// The IDs run on from dwFirst, so lists made from ranges that do not overlap share no user. Sex 1
// is listed as 女.
std::vector<stSearchUserInfo> Users(uint32_t dwFirst, unsigned nCount)
{
    std::vector<stSearchUserInfo> users;
    for (unsigned i = 0; i < nCount; ++i) {
        stSearchUserInfo user;
        user.dwUserID = dwFirst + i;
        user.dwHeadNumber = 3;
        appCopyText(user.szNickName, "user");
        user.bySex = 1;
        user.byAge = 20;
        user.byOnline = 1;
        users.push_back(user);
    }
    return users;
}

// A 3/37 or 3/49: the page counter, the count and the entries.
std::string Reply(uint8_t para, uint16_t wPage, const std::vector<stSearchUserInfo>& users)
{
    // The replies share their header layout with the requests, so SentCmd builds both. The count
    // comes from the vector, which keeps it in step with the entries appended below.
    std::string bytes = SentCmd(3, para, U16(wPage) + U16(static_cast<uint16_t>(users.size())));
    for (const stSearchUserInfo& user : users)
        bytes.append(reinterpret_cast<const char*>(&user), sizeof(user));
    return bytes;
}

// Reads the window's own style bit. IsWindowVisible would also ask for visible parents and so mix
// the page's state with that of its control.
bool IsShown(CWnd& wnd)
{
    return wnd.GetSafeHwnd() && (wnd.GetStyle() & WS_VISIBLE);
}

std::wstring Text(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

std::vector<std::wstring> Items(const CFreeComboBox& combo)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.push_back(text.GetString());
    }
    return items;
}
} // namespace

// Drives the real find window. Open picks a tab, Choose and Mode set its conditions, Search
// presses the button and compares what reached the server, and Arrive plays the reply that Results
// and Column then read. Results depends on the tab shown, so Open has to come first.
class UserFindWindow : public CSettingTestFixture {
protected:
    UserFindWindow() : CSettingTestFixture(kOwn, "tester") {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        // A message box would otherwise wait for a person and stop the test.
        m_answers.Always(IDOK);
        m_pClient->BeginUserSession();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        // The place tables and the games list of an installation.
        SetConfigFolder(GeneratedDataFolder());
        // The config folder is set before this call, so that the tables come from the generated
        // data. The expected provinces, cities and games below are those of that data.
        LoadTableFiles();
        ASSERT_TRUE(GetPlaceTables().IsLoaded());
        // The profile keeps its schools as code page 936 bytes. The school edit is filled from
        // them, and the university search in the paging test relies on this name.
        appCopyText(m_pMe->m_info.szUniversity, Gbk(L"浙江大学").c_str());
        appCopyText(m_pMe->m_info.szHighSchool, Gbk(L"杭州二中").c_str());
    }
    void TearDown() override
    {
        // The window goes first, and its pending messages are handled while the session and the
        // tables it uses still exist.
        CFindUserDlg::CloseInstance();
        PumpPending();
        SetConfigFolder(L"");
        CSettingTestFixture::TearDown();
    }

    CFindUserDlg& Open(int nTab)
    {
        CFindUserDlg::ShowFindUserDlg();
        PumpPending();
        CFindUserDlg& dlg = *CFindUserDlg::GetInstance();
        // Tab 1 holds the conditions and tab 2 the making-friends page. SendMessage returns after
        // the switch is handled, so the caller can use the page at once.
        dlg.SendMessage(WM_SKINTAB_CLICKED, 0, nTab);
        return dlg;
    }
    CAdvancedFindDlg& AdvConditions() { return CFindUserDlg::GetInstance()->GetAdvancedFind().m_condition; }
    CJiaoyouFindDlg& JyConditions() { return CFindUserDlg::GetInstance()->GetJiaoyouFind().m_condition; }
    // The result page of the tab shown.
    CFoundUsersDlg& Results()
    {
        // Anything but the advanced find counts as the making-friends page, so a test must have
        // one of these two tabs open.
        CFindUserDlg* pDlg = CFindUserDlg::GetInstance();
        if (pDlg->GetCurFind() == &pDlg->GetAdvancedFind())
            return pDlg->GetAdvancedFind().m_result;
        return pDlg->GetJiaoyouFind().m_result;
    }
    static void Click(CWnd& wnd, UINT nID)
    {
        // The command goes straight to the parent, without the mouse. It therefore reaches the
        // handler even when the button is disabled, which the check past the tenth page makes use
        // of.
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(wnd.m_hWnd, nID)));
    }
    // A radio of the making-friends page as a click leaves it.
    void Mode(UINT nID)
    {
        // The command alone would not move the mark between the radios, so all three are set by
        // hand before the page hears of the click and reads them.
        for (CSkinRadioButton* pRadio : {&JyConditions().m_radGame, &JyConditions().m_radUniversity, &JyConditions().m_radHighSchool})
            pRadio->SetCheck(pRadio->GetDlgCtrlID() == static_cast<int>(nID) ? BST_CHECKED : BST_UNCHECKED);
        Click(JyConditions(), nID);
    }
    static void Choose(CFreeComboBox& combo, int nIndex)
    {
        // A selection made by a program raises no CBN_SELCHANGE in Win32, so the parent is sent
        // one. Without it a new province would not refill the cities.
        combo.SetCurSel(nIndex);
        combo.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    }
    void Search(const std::vector<std::string>& sent, const char* pszCase)
    {
        // An empty list of records means that the click must send nothing.
        ExpectSentRecords(m_server, [&] { Click(*CFindUserDlg::GetInstance(), IDC_FIND_SEARCH); }, sent, pszCase);
    }
    // Found users arrive as the main-character category hands them on.
    static void Arrive(unsigned nEvent, const std::string& reply)
    {
        // The event takes the address of the record in WPARAM and its length in LPARAM. A reply
        // that the parser does not accept fails the test here.
        CAppCommandParser_MainChar bus;
        EXPECT_TRUE(bus.Parse(nEvent, reinterpret_cast<WPARAM>(reply.data()), static_cast<LPARAM>(reply.size())));
    }
    std::vector<std::wstring> Column(int nColumn)
    {
        // One text for each row of the page on display, from top to bottom.
        std::vector<std::wstring> texts;
        for (int i = 0; i < Results().m_list.GetItemCount(); ++i)
            texts.push_back(Results().m_list.GetItemText(i, nColumn).GetString());
        return texts;
    }

    // Keeps the boxes shown so far, so a test can compare their count and read the last text.
    CMessageBoxAnswerer m_answers;
};

// List positions are not what is sent for sex and state. Sex items 0, 1 and 2 go out as 2, 0 and
// 1, and state items 0 and 1 as 1 and 0. The age goes out as its position, and 不限 as a place
// becomes an empty field.
TEST_F(UserFindWindow, ConditionListsSendWhatTheyShow)
{
    CFindUserDlg& dlg = Open(1);
    EXPECT_EQ(FIND_ADVANCED_CONDITION, dlg.GetCurFind()->GetFindType());
    EXPECT_EQ((std::vector<std::wstring>{L"不限", L"北京", L"江苏", L"广东"}), Items(AdvConditions().m_cmbProvince));
    EXPECT_EQ((std::vector<std::wstring>{L"不限", L"0-15岁", L"16-22岁", L"23-30岁", L"31-40岁", L"41-不限"}),
              Items(AdvConditions().m_cmbAge));
    EXPECT_EQ((std::vector<std::wstring>{L"在线", L"不限"}), Items(AdvConditions().m_cmbState));
    const struct {
        const char* name;
        int nProvince, nCity, nAge, nSex, nState;
        std::string sent;
    } cases[] = {
        {"first items", 0, 0, 0, 0, 0, Conditions("", "", 0, 2, 0, 1)},
        {"female", 0, 0, 0, 2, 0, Conditions("", "", 0, 1, 0, 1)},
        {"male", 0, 0, 0, 1, 0, Conditions("", "", 0, 0, 0, 1)},
        {"any state", 0, 0, 0, 0, 1, Conditions("", "", 0, 2, 0, 0)},
        {"place and age", 2, 1, 3, 0, 0, Conditions(Gbk(L"江苏"), Gbk(L"南京"), 3, 2, 0, 1)},
        {"province only", 3, 0, 5, 0, 1, Conditions(Gbk(L"广东"), "", 5, 2, 0, 0)},
    };
    for (const auto& c : cases) {
        // The province comes before the city, since choosing it refills the city list and puts
        // that back on its first item.
        Choose(AdvConditions().m_cmbProvince, c.nProvince);
        Choose(AdvConditions().m_cmbCity, c.nCity);
        Choose(AdvConditions().m_cmbAge, c.nAge);
        Choose(AdvConditions().m_cmbSex, c.nSex);
        Choose(AdvConditions().m_cmbState, c.nState);
        Search({c.sent}, c.name);
        EXPECT_EQ(FIND_ADVANCED_RESULT, dlg.GetCurFind()->GetFindType()) << c.name;
        EXPECT_TRUE(IsShown(Results())) << c.name;
        EXPECT_EQ(L"加为好友", Text(dlg.GetButton(CFindUserDlg::BTN_ADD)));
        // Back to the conditions, so that the next case finds its lists and the search button in
        // the same state.
        Click(dlg, IDC_FIND_RETURN);
    }
}

TEST_F(UserFindWindow, AProvinceFillsItsCitiesAndAnyLeavesOnlyAny)
{
    Open(1);
    CFreeComboBox& cities = AdvConditions().m_cmbCity;
    EXPECT_EQ((std::vector<std::wstring>{L"不限"}), Items(cities));
    Choose(AdvConditions().m_cmbProvince, 1);
    EXPECT_EQ((std::vector<std::wstring>{L"不限", L"北京", L"延庆"}), Items(cities));
    // Position 2 exists in the next province's list too, so a selection that was wrongly kept
    // would show up as 深圳 instead of 不限.
    Choose(cities, 2);
    Choose(AdvConditions().m_cmbProvince, 3);
    EXPECT_EQ((std::vector<std::wstring>{L"不限", L"广州", L"深圳"}), Items(cities));
    EXPECT_EQ(0, cities.GetCurSel()) << "a new province starts on 不限";
    Choose(AdvConditions().m_cmbProvince, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"不限"}), Items(cities));
}

// Covers the path from the edits to the record: the text is trimmed at the right, turned into code
// page 936 and cut to 41 bytes for a game or 33 for a school. Text that trims to nothing brings up
// a box instead.
TEST_F(UserFindWindow, MakingFriendsNamesAreBoundToTheirFields)
{
    CFindUserDlg& dlg = Open(2);
    EXPECT_EQ(FIND_JIAOYOU_CONDITION, dlg.GetCurFind()->GetFindType());
    // The games list's default game, its games grouped in the drop-down.
    EXPECT_EQ(L"雾港迷航", Text(JyConditions().m_cmbGame.m_edit));
    EXPECT_EQ((std::vector<std::wstring>{L"雾港迷航", L"青石谣", L"斗地主"}), Items(JyConditions().m_cmbGame));
    ASSERT_EQ(2u, JyConditions().m_gameList.GetCategories().size());
    // The second category begins at the third game, 斗地主, so the first one owns the two games
    // before it.
    EXPECT_EQ(2, JyConditions().m_gameList.GetCategories()[1].nFirst);
    // Twenty wide characters take 40 bytes and fit the 41-byte field. The limit holds for typing
    // and not for SetWindowText, which is why the cases below can set longer texts and test the
    // cut itself.
    EXPECT_EQ(20, static_cast<int>(JyConditions().m_cmbGame.m_edit.GetLimitText()));
    Search({Game(Field(Gbk(L"雾港迷航"), 41), 0)}, "default game");
    Click(dlg, IDC_FIND_RETURN);

    const std::wstring longGame(25, L'游');
    // An empty expected record marks a case that must be refused.
    const struct {
        const char* name;
        UINT nMode;
        std::wstring text;
        std::string sent;
    } cases[] = {
        // A full field carries no terminator; a character that would not
        // fit whole is left out.
        {"ascii game", IDC_JYFIND_GAME_MODE, std::wstring(45, L'g'), Game(std::string(41, 'g'), 0)},
        {"wide game", IDC_JYFIND_GAME_MODE, longGame, Game(Field(Gbk(longGame.c_str()), 40) + '\0', 0)},
        {"wide high school", IDC_JYFIND_HIGHSCHOOL_MODE, std::wstring(17, L'校'),
         School(47, Field(Gbk(std::wstring(16, L'校').c_str()), 33), 0)},
        {"blanks at the right", IDC_JYFIND_UNIVERSITY_MODE, L"浙大  ", School(46, Field(Gbk(L"浙大"), 33), 0)},
        {"empty school", IDC_JYFIND_HIGHSCHOOL_MODE, L"   ", ""},
        {"empty game", IDC_JYFIND_GAME_MODE, L"", ""},
    };
    for (const auto& c : cases) {
        // The mode is chosen before the text is set, because switching to a school mode writes the
        // own school into the edit.
        Mode(c.nMode);
        CWnd& edit = c.nMode == IDC_JYFIND_GAME_MODE ? static_cast<CWnd&>(JyConditions().m_cmbGame.m_edit)
                                                     : static_cast<CWnd&>(JyConditions().m_edtSchool);
        edit.SetWindowText(c.text.c_str());
        // The answerer goes on counting through all cases, so the check is for one box more than
        // before this search.
        const size_t nBoxes = m_answers.Shown().size();
        Search(c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent}, c.name);
        if (c.sent.empty()) {
            ASSERT_EQ(nBoxes + 1, m_answers.Shown().size()) << c.name;
            EXPECT_EQ(L"请输入查询条件。", m_answers.Shown().back().text);
            EXPECT_EQ(FIND_JIAOYOU_CONDITION, dlg.GetCurFind()->GetFindType()) << c.name;
            // A refused search stays on the conditions, so there is no result page to return from.
            continue;
        }
        EXPECT_EQ(FIND_JIAOYOU_RESULT, dlg.GetCurFind()->GetFindType()) << c.name;
        Click(dlg, IDC_FIND_RETURN);
    }
}

// A change of mode swaps the edit's text along with its label: the university gives way to the
// high school. The search then sends the text shown, under para 47 for a high school.
TEST_F(UserFindWindow, TheSchoolEditStartsWithTheOwnSchool)
{
    Open(2);
    EXPECT_FALSE(IsShown(JyConditions().m_edtSchool)) << "the game first";
    Mode(IDC_JYFIND_UNIVERSITY_MODE);
    EXPECT_TRUE(IsShown(JyConditions().m_edtSchool));
    EXPECT_FALSE(IsShown(JyConditions().m_cmbGame));
    EXPECT_EQ(L"浙江大学", Text(JyConditions().m_edtSchool));
    EXPECT_EQ(L"大学：", Text(*JyConditions().GetDlgItem(IDC_JYFIND_SCHOOL_LABEL)));
    Mode(IDC_JYFIND_HIGHSCHOOL_MODE);
    EXPECT_EQ(L"杭州二中", Text(JyConditions().m_edtSchool));
    EXPECT_EQ(L"高中：", Text(*JyConditions().GetDlgItem(IDC_JYFIND_SCHOOL_LABEL)));
    Search({School(47, Field(Gbk(L"杭州二中"), 33), 0)}, "own high school");
}

// Both pages page their replies alike; each asks again with its own request.
TEST_F(UserFindWindow, RepliesComeTenAPageAndAShortPageAsksForTheNextCounter)
{
    // One row for each kind of search: its tab, the event and para of its reply, and a function
    // that makes its request for a given counter. The lambdas capture nothing, so they convert to
    // a plain function pointer.
    const struct {
        const char* name;
        int nTab;
        unsigned nEvent;
        uint8_t byReply;
        std::string (*request)(uint16_t wPage);
    } pages[] = {
        {"conditions", 1, MAINCHAREVT_CONDITION_SEARCH, 37,
         [](uint16_t wPage) { return Conditions("", "", 0, 2, wPage, 1); }},
        {"university", 2, MAINCHAREVT_FRIEND_SEARCH, 49,
         [](uint16_t wPage) { return School(46, Field(Gbk(L"浙江大学"), 33), wPage); }},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        CFindUserDlg& dlg = Open(p.nTab);
        // The page opens on the game search, and the expected request is that of a university.
        if (p.nTab == 2)
            Mode(IDC_JYFIND_UNIVERSITY_MODE);
        Search({p.request(0)}, "search");
        CFoundUsersDlg& results = Results();
        EXPECT_FALSE(results.m_btnNext.IsWindowEnabled()) << "no reply yet";

        // Ten entries with IDs 100 to 109, of which the fourth repeats the second. Nine rows
        // remain, and the entry of unknown sex moves from index 5 to row 4.
        std::vector<stSearchUserInfo> first = Users(100, 10);
        first[3].dwUserID = first[1].dwUserID;
        first[5].bySex = kUnknownSex;
        // The counter 4 differs from the page number on purpose: the next request must come from
        // the reply's counter and not from the page on display.
        Arrive(p.nEvent, Reply(p.byReply, 4, first));
        EXPECT_EQ(9, results.m_list.GetItemCount()) << "a repeated user listed once";
        EXPECT_EQ(L"不公开", Column(2)[4]);
        EXPECT_EQ(L"女", Column(2)[0]);
        EXPECT_FALSE(results.m_btnPrev.IsWindowEnabled());
        EXPECT_TRUE(results.m_btnNext.IsWindowEnabled());

        // Page 2 is short: the stored counter 4 plus one.
        ExpectSentRecords(m_server, [&] { Click(results, IDC_FINDRESULT_NEXT); }, {p.request(5)}, "short page");
        EXPECT_EQ(L"当前第2页", Text(*results.GetDlgItem(IDC_FINDRESULT_PAGE)));
        // The page turns before its users have come, so it is empty until the reply arrives.
        EXPECT_EQ(0, results.m_list.GetItemCount());
        Arrive(p.nEvent, Reply(p.byReply, 5, Users(200, 10)));
        // User 200 heads page 2, so the first page keeps its nine users and is not filled up from
        // the second reply.
        EXPECT_EQ(L"200", Column(0).front());
        // Back to a received page, and on to it again: nothing asked.
        ExpectSentRecords(m_server, [&] { Click(results, IDC_FINDRESULT_PREV); }, {}, "previous");
        EXPECT_EQ(L"当前第1页", Text(*results.GetDlgItem(IDC_FINDRESULT_PAGE)));
        ExpectSentRecords(m_server, [&] { Click(results, IDC_FINDRESULT_NEXT); }, {}, "received page");
        Click(results, IDC_FINDRESULT_ALL);
        // Nine from the first reply and ten from the second.
        EXPECT_EQ(19, results.m_list.GetItemCount()) << "all pages reached";

        // Up to the tenth page, each reply's counter asked for next.
        for (uint16_t wPage = 6; wPage < 14; ++wPage) {
            ExpectSentRecords(m_server, [&] { Click(results, IDC_FINDRESULT_NEXT); }, {p.request(wPage)}, "more");
            // Counters 6 to 13 bring pages 3 to 10. The IDs start at 600, 700 and so on up to
            // 1300, so none repeats an earlier user and each page is full.
            Arrive(p.nEvent, Reply(p.byReply, wPage, Users(wPage * 100u, 10)));
        }
        EXPECT_EQ(L"当前第10页", Text(*results.GetDlgItem(IDC_FINDRESULT_PAGE)));
        EXPECT_FALSE(results.m_btnNext.IsWindowEnabled());
        // The command gets past the disabled button, so this checks that the handler itself stops
        // at ten pages.
        ExpectSentRecords(m_server, [&] { Click(results, IDC_FINDRESULT_NEXT); }, {}, "past the tenth page");
        EXPECT_EQ(L"当前第10页", Text(*results.GetDlgItem(IDC_FINDRESULT_PAGE)));

        // A new search starts empty, the counter back to 0.
        Click(dlg, IDC_FIND_RETURN);
        Search({p.request(0)}, "again");
        EXPECT_EQ(0, Results().m_list.GetItemCount());
        // The window stays open for the next row, which must start from the conditions again.
        Click(dlg, IDC_FIND_RETURN);
    }
}

TEST_F(UserFindWindow, TheOwnAccountOpensTheOwnInformation)
{
    CScopedAreaManager<ISeeInfoWindowManager> registered(*Singleton<CSeeInfoDlgManager>::NewInstance());
    CFindUserDlg& dlg = Open(2);
    Search({Game(Field(Gbk(L"雾港迷航"), 41), 0)}, "search");
    // The own account 10001 comes first and 10002 second, so row 0 is oneself.
    std::vector<stSearchUserInfo> users = Users(kOwn, 2);
    Arrive(MAINCHAREVT_FRIEND_SEARCH, Reply(49, 0, users));
    // The list keeps a set of selected rows besides the current one. Clearing it first leaves the
    // own row as the sole choice for both buttons.
    Results().m_list.ClearSelVec();
    Results().m_list.SetCurSel(0);
    ExpectSentRecords(m_server, [&] { Click(Results(), IDC_FINDRESULT_SEEINFO); }, {SentKind(5, 23)}, "own information");
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_ADD); }, {}, "adding oneself");
    EXPECT_EQ(L"不能添加自己为好友。", m_answers.Shown().back().text);
    Singleton<CSeeInfoDlgManager>::RemoveInstance();
}

TEST_F(UserFindWindow, LooksRight)
{
    CFindUserDlg& dlg = Open(1);
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    // The whole window is repainted at once and the pending messages are handled before the
    // capture, so the picture does not show a half-drawn state.
    const auto shot = [&](const wchar_t* pszName) {
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), pszName, {8, 80}));
    };
    Choose(AdvConditions().m_cmbProvince, 2);
    shot(L"UserFind_conditions");
    dlg.SendMessage(WM_SKINTAB_CLICKED, 0, 2);
    Mode(IDC_JYFIND_UNIVERSITY_MODE);
    shot(L"UserFind_jiaoyou");
    Search({School(46, Field(Gbk(L"浙江大学"), 33), 0)}, "search");
    // The IDs start just after the own account. The three rows differ to show a wide name with a
    // province, a user who is not online and an unknown sex in one picture.
    std::vector<stSearchUserInfo> users = Users(10002, 3);
    appCopyText(users[0].szNickName, Gbk(L"鲍勃").c_str());
    appCopyText(users[0].szProvince, Gbk(L"浙江").c_str());
    users[1].byOnline = 0;
    users[2].bySex = kUnknownSex;
    Arrive(MAINCHAREVT_FRIEND_SEARCH, Reply(49, 0, users));
    shot(L"UserFind_results");
}
