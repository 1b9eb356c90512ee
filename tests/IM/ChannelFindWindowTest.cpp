// The find window's channel page against the scripted server: what its
// conditions send or refuse in the balloon, how the replies the voice
// category hands it are paged and sorted, and what a row does.
#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/Search/ChannelFindIds.h"
#include "IM/Search/FindIds.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannelInfoManager.h"

#include "FindPageTestKit.h"
#include "SentRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using namespace findtest;

// The body of 13/143 as the page sends it.
std::string Classified(uint8_t byMainType, uint16_t wPage, const std::string& keyword, uint32_t dwSubType)
{
    std::string field = keyword;
    field.resize(41, '\0');
    return U32(0) + U32(0) + std::string(1, static_cast<char>(byMainType)) + U16(wPage) + field + U32(dwSubType);
}

// "games" (index 3) with two groups and default 302; "talk" (index 5) with
// its own entry 501.
void FillChannelTypes()
{
    stClassifyList& list = GetChannelGameList();
    stClassifyInfo games = {};
    games.index = 3;
    appCopyText(games.name, "games");
    games.defaultItem = 302;
    games.hasclassify = 1;
    stClassifyGroup cards = {};
    appCopyText(cards.name, "cards");
    cards.children = {Child(301, "poker"), Child(302, "bridge")};
    stClassifyGroup board = {};
    appCopyText(board.name, "board");
    board.children = {Child(303, "chess")};
    games.groups = {cards, board};
    stClassifyInfo talk = {};
    talk.index = 5;
    appCopyText(talk.name, "talk");
    talk.defaultItem = 501;
    talk.children = {Child(501, "music")};
    list.items = {games, talk};
    list.loaded = true;
}

stFoundChannelItem Channel(uint64_t qwID, const char* pszName)
{
    stFoundChannelItem item;
    item.qwChannelID = qwID;
    appCopyText(item.szName, pszName);
    return item;
}

std::string ClassifiedReply(uint16_t wPage, uint8_t byEnd, const std::vector<stFoundChannelItem>& channels)
{
    stFoundChannelClassifiedHead head;
    head.cmd = protocol::FIND_VOICE_CMD;
    head.para = protocol::FIND_VOICE_PARA_CLASSIFIED_RESULT;
    head.wPage = wPage;
    head.wCount = static_cast<uint16_t>(channels.size());
    head.byEnd = byEnd;
    std::string bytes = Bytes(head);
    for (const stFoundChannelItem& channel : channels)
        bytes += Bytes(channel);
    return bytes;
}

std::vector<stFoundChannelItem> Channels(uint64_t qwFirst, unsigned nCount)
{
    std::vector<stFoundChannelItem> channels;
    for (unsigned i = 0; i < nCount; ++i)
        channels.push_back(Channel(qwFirst + i, "room"));
    return channels;
}

std::string FoundByName(const std::vector<uint64_t>& ids)
{
    stFoundChannelListHead head;
    head.cmd = protocol::FIND_VOICE_CMD;
    head.para = protocol::FIND_VOICE_PARA_FOUND_LIST;
    head.wCount = static_cast<uint16_t>(ids.size());
    std::string bytes = Bytes(head);
    for (uint64_t qwID : ids)
        bytes += U64(qwID);
    return bytes;
}

std::string FoundByID(uint64_t qwID, const char* pszName)
{
    stFoundChannelOneHead head;
    head.cmd = protocol::FIND_VOICE_CMD;
    head.para = protocol::FIND_VOICE_PARA_FOUND_ONE;
    head.qwChannelID = qwID;
    std::string name(pszName);
    name.resize(41, '\0');
    return Bytes(head) + name;
}
} // namespace

class ChannelFindWindow : public CFindPageFixture {
protected:
    void SetUp() override
    {
        CFindPageFixture::SetUp();
        FillChannelTypes();
    }

    CFindUserDlg& Open() { return OpenOn(4); }
    CFindVoiceChannelDlg& Conditions() { return CFindUserDlg::GetInstance()->GetChannelFind().m_condition; }
    CFindChannelResultDlg& Results() { return CFindUserDlg::GetInstance()->GetChannelFind().m_result; }
    // A radio of the conditions pressed: it alone of its pair checked.
    void Choose(CButton& radio, CButton& other)
    {
        other.SetCheck(BST_UNCHECKED);
        radio.SetCheck(BST_CHECKED);
        Click(Conditions(), static_cast<UINT>(radio.GetDlgCtrlID()));
    }
    void UseExact() { Choose(Conditions().m_radExact, Conditions().m_radClassified); }
    void Search(const std::vector<std::string>& sent, const char* pszCase)
    {
        ExpectSentRecords(m_server, [&] { Click(*CFindUserDlg::GetInstance(), IDC_FIND_SEARCH); }, sent, pszCase);
    }
    std::wstring Cell(int nRow, int nColumn) { return Results().m_list.GetItemText(nRow, nColumn).GetString(); }
    std::vector<std::wstring> Column(int nColumn)
    {
        std::vector<std::wstring> cells;
        for (int i = 0; i < Results().m_list.GetItemCount(); ++i)
            cells.push_back(Cell(i, nColumn));
        return cells;
    }
    std::wstring PageLabel() { return Text(*Results().GetDlgItem(IDC_FINDCHANNEL_PAGE)); }
    // A type search on the default entry, its results showing.
    void SearchDefaultType()
    {
        Search({SentCmd(13, 143, Classified(3, 0, "", 302))}, "type search");
        ASSERT_EQ(FIND_CHANNEL_RESULT, CFindUserDlg::GetInstance()->GetCurFind()->GetFindType());
    }
};

TEST_F(ChannelFindWindow, TheExactSearchSendsTheIdOrTheNameAndRefusesInTheBalloon)
{
    const std::string fortyBytes = appWideToAnsi(std::wstring(20, L'好'), CP_OEMCP);
    ASSERT_EQ(40u, fortyBytes.size());
    const struct {
        bool bByName;
        std::wstring text;
        std::string sent;
        const wchar_t* pszBalloon;
    } cases[] = {
        {false, L"88001", SentCmd(13, 73, U64(88001)), nullptr},
        {false, L"4294967296123", SentCmd(13, 73, U64(4294967296123ull)), nullptr},
        {false, L"0", "", L"您输入的id不合法，请重新输入"},
        {false, L"abc", "", L"您输入的id不合法，请重新输入"},
        {false, L"", "", L"查找的频道id不能为空"},
        {true, std::wstring(20, L'好'), SentCmd(13, 76, fortyBytes + std::string(1, '\0')), nullptr},
        {true, L"", "", L"所查找的频道名称不能为空"},
    };
    CFindUserDlg& dlg = Open();
    UseExact();
    EXPECT_TRUE(Conditions().m_edtID.IsWindowVisible());
    EXPECT_FALSE(Conditions().m_cmbType.IsWindowVisible());
    for (const auto& c : cases) {
        if (c.bByName)
            Choose(Conditions().m_radByName, Conditions().m_radByID);
        else
            Choose(Conditions().m_radByID, Conditions().m_radByName);
        (c.bByName ? Conditions().m_edtName : Conditions().m_edtID).SetWindowText(c.text.c_str());
        Conditions().m_balloon.ShowWindow(SW_HIDE);
        Search(c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent}, "exact");
        if (c.pszBalloon) {
            ASSERT_TRUE(Conditions().m_balloon.GetSafeHwnd());
            EXPECT_TRUE(Conditions().m_balloon.IsWindowVisible());
            EXPECT_EQ(c.pszBalloon, Text(Conditions().m_balloon));
            EXPECT_EQ(FIND_CHANNEL_CONDITION, dlg.GetCurFind()->GetFindType());
            continue;
        }
        EXPECT_EQ(FIND_CHANNEL_RESULT, dlg.GetCurFind()->GetFindType());
        EXPECT_EQ(L"进入频道", Text(dlg.GetButton(CFindUserDlg::BTN_ADD)));
        Click(dlg, IDC_FIND_RETURN);
    }
}

TEST_F(ChannelFindWindow, TheClassifiedSearchSendsTheTypeOrTheKeyword)
{
    Open();
    CFindVoiceChannelDlg& c = Conditions();
    EXPECT_TRUE(c.m_radClassified.GetCheck() == BST_CHECKED) << "classified first";
    ASSERT_EQ(2, c.m_cmbType.GetCount());
    ASSERT_EQ(3, c.m_cmbSubType.GetCount());
    EXPECT_EQ(302u, c.m_cmbSubType.GetItemData(c.m_cmbSubType.GetCurSel())) << "the type's default entry";
    ASSERT_EQ(&c.m_groupList, c.m_cmbSubType.m_pDropList) << "a type with groups lists them under headings";
    ASSERT_EQ(2u, c.m_groupList.GetCategories().size());
    EXPECT_EQ(2, c.m_groupList.GetCategories()[1].nFirst);
    c.m_cmbSubType.SetCurSel(2);
    Search({SentCmd(13, 143, Classified(3, 0, "", 303))}, "type and sub-type");
    Click(*CFindUserDlg::GetInstance(), IDC_FIND_RETURN);

    c.m_cmbType.SetCurSel(1);
    c.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FINDCHANNEL_TYPE, CBN_SELCHANGE), 0);
    EXPECT_NE(&c.m_groupList, c.m_cmbSubType.m_pDropList) << "a plain type uses the box's own list";
    Search({SentCmd(13, 143, Classified(5, 0, "", 501))}, "plain type");
    Click(*CFindUserDlg::GetInstance(), IDC_FIND_RETURN);

    Choose(c.m_radByKeyword, c.m_radByType);
    EXPECT_FALSE(c.m_cmbType.IsWindowEnabled());
    c.m_edtKeyword.SetWindowText(L"");
    Search({}, "empty keyword");
    EXPECT_EQ(L"请输入需要匹配的关键字。", Text(c.m_balloon));
    c.m_edtKeyword.SetWindowText(L"jazz");
    Search({SentCmd(13, 143, Classified(0, 0, "jazz", 0))}, "keyword");
}

TEST_F(ChannelFindWindow, ClassifiedResultsAskTheServerForAPageTheyDoNotHold)
{
    Open();
    SearchDefaultType();
    CFindChannelResultDlg& r = Results();
    EXPECT_FALSE(r.m_btnAll.IsWindowVisible()) << "nothing found yet";
    GetFindWindowManager().OnChannelsClassified(ClassifiedReply(0, 0, Channels(7000, 10)).data(), ClassifiedReply(0, 0, Channels(7000, 10)).size());
    EXPECT_EQ(10, r.m_list.GetItemCount());
    EXPECT_TRUE(r.m_btnAll.IsWindowVisible());
    EXPECT_TRUE(r.m_btnNext.IsWindowEnabled()) << "end flag 0: more to come";
    EXPECT_FALSE(r.m_btnPrev.IsWindowEnabled());

    ExpectSentRecords(m_server, [&] { Click(r, IDC_FINDRESULT_NEXT); }, {SentCmd(13, 143, Classified(3, 1, "", 302))},
                      "the next server page");
    EXPECT_EQ(0, r.m_list.GetItemCount()) << "the page waits for its reply";
    EXPECT_EQ(L"当前第2页", PageLabel());
    EXPECT_TRUE(r.m_btnPrev.IsWindowEnabled());
    const std::string second = ClassifiedReply(1, 1, Channels(8000, 3));
    GetFindWindowManager().OnChannelsClassified(second.data(), second.size());
    EXPECT_EQ((std::vector<std::wstring>{L"8000", L"8001", L"8002"}), Column(0));
    EXPECT_FALSE(r.m_btnNext.IsWindowEnabled()) << "the last page";

    // However many a reply with the end flag brings, no further page is
    // asked; "全部" lists them all.
    Click(*CFindUserDlg::GetInstance(), IDC_FIND_RETURN);
    SearchDefaultType();
    const std::string last = ClassifiedReply(0, 1, Channels(9000, 12));
    GetFindWindowManager().OnChannelsClassified(last.data(), last.size());
    EXPECT_EQ(10, r.m_list.GetItemCount());
    EXPECT_FALSE(r.m_btnNext.IsWindowEnabled());
    ExpectSentRecords(m_server, [&] { Click(r, IDC_FINDRESULT_ALL); }, {}, "all");
    EXPECT_EQ(12, r.m_list.GetItemCount());
    EXPECT_EQ(L"当前第1页", PageLabel());
}

TEST_F(ChannelFindWindow, ChannelsFoundByNamePageLocallyWithTheSearchedName)
{
    Open();
    UseExact();
    Choose(Conditions().m_radByName, Conditions().m_radByID);
    Conditions().m_edtName.SetWindowText(L"夜猫");
    Search({SentCmd(13, 76, appWideToAnsi(L"夜猫", CP_OEMCP) + std::string(37, '\0'))}, "by name");
    std::vector<uint64_t> ids;
    for (uint64_t i = 0; i < 25; ++i)
        ids.push_back(5000000000ull + i);
    const std::string found = FoundByName(ids);
    GetFindWindowManager().OnChannelsFoundByName(found.data(), found.size());
    CFindChannelResultDlg& r = Results();
    ASSERT_EQ(10, r.m_list.GetItemCount());
    EXPECT_EQ(L"5000000000", Cell(0, 0));
    EXPECT_EQ(std::vector<std::wstring>(10, L"夜猫"), Column(1));
    const int expectedRows[] = {10, 5};
    for (int nRows : expectedRows) {
        ASSERT_TRUE(r.m_btnNext.IsWindowEnabled());
        ExpectSentRecords(m_server, [&] { Click(r, IDC_FINDRESULT_NEXT); }, {}, "local page");
        EXPECT_EQ(nRows, r.m_list.GetItemCount());
    }
    EXPECT_EQ(L"5000000020", Cell(0, 0));
    EXPECT_FALSE(r.m_btnNext.IsWindowEnabled());
    EXPECT_EQ(L"当前第3页", PageLabel());
    Click(r, IDC_FINDRESULT_PREV);
    EXPECT_EQ(10, r.m_list.GetItemCount());
    EXPECT_EQ(L"当前第2页", PageLabel());
}

TEST_F(ChannelFindWindow, EveryHeaderClickTurnsTheSortDirection)
{
    Open();
    SearchDefaultType();
    const std::string reply = ClassifiedReply(0, 1, {Channel(30, "b"), Channel(10, "c"), Channel(20, ""), Channel(40, "a")});
    GetFindWindowManager().OnChannelsClassified(reply.data(), reply.size());
    EXPECT_EQ(L"20", Cell(2, 1)) << "a channel without a name shows its id";
    const struct {
        int nColumn;
        std::vector<std::wstring> ids;
    } clicks[] = {
        {0, {L"10", L"20", L"30", L"40"}},
        {0, {L"40", L"30", L"20", L"10"}},
        {1, {L"20", L"40", L"30", L"10"}},
        {1, {L"10", L"30", L"40", L"20"}},
    };
    for (const auto& click : clicks) {
        NMLISTVIEW header = {};
        header.hdr.hwndFrom = Results().m_list.m_hWnd;
        header.hdr.idFrom = IDC_FINDCHANNEL_LIST;
        header.hdr.code = LVN_COLUMNCLICK;
        header.iItem = -1;
        header.iSubItem = click.nColumn;
        Results().SendMessage(WM_NOTIFY, IDC_FINDCHANNEL_LIST, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(click.ids, Column(0)) << "column " << click.nColumn;
    }
}

TEST_F(ChannelFindWindow, ARowIsEnteredCollectedOrAskedAbout)
{
    CFindUserDlg& dlg = Open();
    SearchDefaultType();
    CFindChannelResultDlg& r = Results();
    const size_t nBoxes = m_answers.Shown().size();
    // Nothing selected: each action says what to choose and sends nothing.
    const struct {
        std::function<void()> act;
        const wchar_t* pszBox;
    } unselected[] = {
        {[&] { Click(dlg, IDC_FIND_ADD); }, L"请选择要进入的频道"},
        {[&] { r.SendMessage(WM_COMMAND, ID_FINDCHANNEL_COLLECT, 0); }, L"请选择要收藏的频道"},
        {[&] { r.SendMessage(WM_COMMAND, ID_FINDCHANNEL_COLLECT_ENTER, 0); }, L"请选择频道"},
        {[&] { Click(r, IDC_FINDRESULT_SEEINFO); }, L"请选择频道"},
    };
    for (const auto& c : unselected) {
        ExpectSentRecords(m_server, c.act, {}, "no selection");
        ASSERT_LT(nBoxes, m_answers.Shown().size());
        EXPECT_EQ(c.pszBox, m_answers.Shown().back().text);
    }

    const std::string found = FoundByID(88001, "lobby");
    GetFindWindowManager().OnChannelFoundByID(found.data(), found.size());
    ASSERT_EQ(1, r.m_list.GetItemCount());
    EXPECT_EQ(L"lobby", Cell(0, 1));
    ExpectSentRecords(m_server, [&] { Click(r, IDC_FINDRESULT_SEEINFO); }, {SentCmd(28, 18, U64(88001))}, "information");
    ExpectSentRecords(m_server, [&] { r.SendMessage(WM_COMMAND, ID_FINDCHANNEL_COLLECT, 0); }, {}, "no voice panel");

    // The voice panel exists (its window is not needed).
    CVoiceChannelPanelDlg panel;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
    m_pClient->SetMainFrame(frame.m_hWnd);
    GetShellState().qwWantedChannelID = 0;
    Click(dlg, IDC_FIND_ADD);
    EXPECT_EQ(88001u, GetShellState().qwWantedChannelID);
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, frame.m_hWnd, WM_MAINFRAME_ENTER_CHANNEL, WM_MAINFRAME_ENTER_CHANNEL, PM_REMOVE));
    ExpectSentRecords(m_server, [&] { r.SendMessage(WM_COMMAND, ID_FINDCHANNEL_COLLECT, 0); }, {SentCmd(13, 70, U64(88001))},
                      "collect");

    // A favourite already is not asked for again.
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::NewInstance();
    pInfos->AddCategory(CVoiceChannelInfoManager::CATEGORY_FAVOURITES, "");
    VoiceChannelInfo info(88001, 0, "lobby");
    pInfos->AddChannelToCategory(info, CVoiceChannelInfoManager::CATEGORY_FAVOURITES);
    GetShellState().qwWantedChannelID = 0;
    ExpectSentRecords(m_server, [&] { r.SendMessage(WM_COMMAND, ID_FINDCHANNEL_COLLECT_ENTER, 0); }, {}, "collected already");
    EXPECT_EQ(L"您已经收藏过此频道！", m_answers.Shown().back().text);
    EXPECT_EQ(88001u, GetShellState().qwWantedChannelID) << "entered all the same";
    Singleton<CVoiceChannelInfoManager>::RemoveInstance();
    m_pClient->SetMainFrame(nullptr);
    PumpPending();
    frame.DestroyWindow();
}

TEST_F(ChannelFindWindow, RepliesWithoutTheResultWindowAreDropped)
{
    const std::string found = FoundByID(88001, "lobby");
    GetFindWindowManager().OnChannelFoundByID(found.data(), found.size());
    GetFindWindowManager().OnChannelsFoundByName(found.data(), 3);
    Open();
    SearchDefaultType();
    GetFindWindowManager().OnChannelsClassified(found.data(), 5);
    EXPECT_EQ(0, Results().m_list.GetItemCount()) << "a record shorter than its head";
}

TEST_F(ChannelFindWindow, LooksRightOnItsConditionsAndResults)
{
    CFindUserDlg& dlg = Open();
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"ChannelFind_conditions", {8, 80}));
    SearchDefaultType();
    const std::string reply = ClassifiedReply(0, 0, {Channel(88001, "lobby"), Channel(18446744073709551615ull, "night owls"),
                                                     Channel(12345, "")});
    GetFindWindowManager().OnChannelsClassified(reply.data(), reply.size());
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"ChannelFind_results", {8, 80}));
}
