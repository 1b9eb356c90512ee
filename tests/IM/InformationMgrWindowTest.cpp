// The message-records manager under a virtual display over a real keyed
// history: its tree from a model fixture, each node kind's list, the scope
// combo's rules, the keyword tip, the export's file names, and the window
// with a friend's records.
#include "IM/Chat/Records/ChatRecordTransferIds.h"
#include "IM/Chat/Records/InformationMgrDlg.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include "HistoryDBTestSupport.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/FileDialogAnswerer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The logged-on user's id, which the window title shows in brackets after the nickname.
const uint32_t kOwn = 4242;
const uint32_t kFlock = 20002;
const uint32_t kDiscuss = 30003;

// The model holds its names and message texts as narrow strings in the system code page, so wide
// literals pass through here before they are stored. It also makes wide words printable in failure
// messages.
std::string Acp(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_ACP);
}

std::wstring TextOf(const CTreeCtrl& tree, HTREEITEM hItem)
{
    // The text is copied into the result before the temporary string that GetItemText returns is
    // destroyed.
    return static_cast<LPCWSTR>(tree.GetItemText(hItem));
}

// Walks one level only, in display order; a null parent gives the top-level items. A parent
// without children gives an empty vector.
std::vector<HTREEITEM> Children(const CTreeCtrl& tree, HTREEITEM hParent)
{
    std::vector<HTREEITEM> items;
    for (HTREEITEM h = hParent ? tree.GetChildItem(hParent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
        items.push_back(h);
    return items;
}

// Joins caption and width, such as "人数/470", so that one vector comparison checks captions,
// widths, order and the number of columns together.
std::vector<std::wstring> Columns(const CFreeFlexListCtrl& list)
{
    std::vector<std::wstring> columns;
    for (const stCOLUMN& column : list.m_vecColumnContent)
        columns.push_back(static_cast<LPCWSTR>(column.strText) + (L"/" + std::to_wstring(column.nWidth)));
    return columns;
}

// Takes as many cells as the list has columns at the moment, so the result follows the column set
// of the selected node.
std::vector<std::wstring> Row(CFreeFlexListCtrl& list, int nRow)
{
    std::vector<std::wstring> cells;
    for (size_t c = 0; c < list.m_vecColumnContent.size(); ++c)
        cells.push_back(static_cast<LPCWSTR>(list.GetItemText(nRow, static_cast<int>(c))));
    return cells;
}

// Builds the singletons, a small contact model and a history database anew for each test, so a
// test may add messages or close the window without touching the next. Resources and OLE are set
// up once for the suite. TearDown undoes SetUp mostly backwards, because the window and the
// history still need the model while they shut down.
class InformationMgr : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::OleInitialize(nullptr);
    }
    void SetUp() override
    {
        CCommonDlgManager::NewInstance();
        // Held by pointer so that TearDown can end the session at a chosen point, between the
        // removal of the managers, instead of when the fixture is destroyed.
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        CHTMLFormatParser::NewInstance();
        CHeadImageManager::NewInstance();
        CMainCharacter* pMe = CMainCharacter::NewInstance();
        pMe->m_id = kOwn;
        pMe->m_state = 6;
        snprintf(pMe->m_account, sizeof(pMe->m_account), "me");
        snprintf(pMe->m_nickName, sizeof(pMe->m_nickName), "Me");
        // Points the user paths at this test's temporary folder; it has to come before
        // OpenLocalDB, or the history would not be kept to that folder.
        SetUserPathRoot(m_profile.Path());
        CRelationManager& relation = *CRelationManager::GetSingleton();
        // The groups are added as 1, 10, 2, 3, which is neither plain id order nor meant to be:
        // the tree shows 10 before 2 and 3, while the root's list goes by ascending id and puts 2
        // in its second row.
        relation.AddFriendGroup(1, Acp(L"我的好友").c_str());
        relation.AddFriendGroup(10, Acp(L"同学").c_str());
        relation.AddFriendGroup(2, Acp(L"陌生人").c_str());
        relation.AddFriendGroup(3, Acp(L"黑名单").c_str());
        // Group 1: by state 6, 3, 7, 5, 4, the rest; then by account; then id.
        struct Member {
            uint32_t dwID;
            uint16_t wState;
            const char* pszNick;
        };
        // Added in an order unlike the expected one, so a tree that merely kept insertion order
        // would fail. Three members share state 6: the two named amy come before bob, although
        // bob's 10002 is smaller than 10008, and between the two amys the id decides.
        for (const Member& m : {Member{10007, 1, "alpha"}, Member{10006, 4, "alpha"}, Member{10005, 5, "alpha"}, Member{10004, 7, "alpha"},
                                Member{10003, 3, "alpha"}, Member{10002, 6, "bob"}, Member{10001, 6, "amy"}, Member{10008, 6, "amy"}}) {
            CIMUser* pUser = relation.AddUserToFriendGroup(1, m.dwID);
            pUser->m_state = m.wState;
            snprintf(pUser->m_nickName, sizeof(pUser->m_nickName), "%s", m.pszNick);
        }
        snprintf(relation.AddUserToFriendGroup(10, 10020)->m_nickName, 33, "classmate");
        relation.AddUserToFriendGroup(2, 10030);
        relation.AddUserToFriendGroup(3, 10040);
        // The slash and the colon are there on purpose: windows show the name as it is, but an
        // export's file name may not contain them.
        relation.AddFlock(kFlock, "a/b:c");
        relation.AddDiscussGroup(kDiscuss, "talk");
        // Needs the main character with its id already set, and the profile folder chosen above.
        OpenLocalDB(*pMe);
        CIMUser& amy = *relation.GetUser(10001);
        // Three messages in alternating directions, "hello 0" to "hello 2", at times 0, 60 and
        // 120. The index information is loaded before the first one is added.
        LoadMsgIndexInfo(amy.m_id, MSGKIND_USER);
        for (int i = 0; i < 3; ++i)
            amy.m_msgIndex.AddMsg(ChatMessage(i % 2 ? kOwn : amy.m_id, i % 2 ? amy.m_id : kOwn, "hello " + std::to_string(i), 60 * i));
        // Writes the buffered messages to the database, so the tests meet stored history; the
        // search test adds further ones that it leaves in the buffer.
        FlushMsgCacheToLocalDB(amy.m_id, MSGKIND_USER);
    }
    void TearDown() override
    {
        // A test may have closed the window already, in which case there is no instance left.
        if (CInformationMgrDlg* pDlg = CInformationMgrDlg::GetInstance())
            pDlg->DestroyWindow();
        // Delivers what the destruction left in the queue while the managers its handlers may use
        // still exist.
        PumpPending();
        // Saving takes the main character and goes over the model's conversations, so it must come
        // before those singletons are removed. Then the history session is detached, ahead of the
        // temporary profile folder, which goes with the fixture.
        SaveAllToLocalDB(*CMainCharacter::GetSingleton());
        SetHistorySession(nullptr, nullptr);
        CMainCharacter::RemoveInstance();
        CHeadImageManager::RemoveInstance();
        CHTMLFormatParser::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
        SetUserPathRoot(L"");
    }

    // Shows the manager through its own entry point and pumps, so that work posted during creation
    // is done before a test looks. EXPECT is used because the ASSERT macros need a function
    // returning void.
    CInformationMgrDlg& Open()
    {
        CInformationMgrDlg::ShowInformationMgrDlg();
        CInformationMgrDlg* pDlg = CInformationMgrDlg::GetInstance();
        EXPECT_NE(nullptr, pDlg);
        PumpPending();
        return *pDlg;
    }
    // Selects through the tree control, so the window reacts as it does to a change of selection.
    // A missing record ends only this helper: the failure is recorded, but the calling test goes
    // on with the old selection.
    void Select(CInformationMgrDlg& dlg, uint16_t wKind, uint32_t dwID)
    {
        const CInformationMgrDlg::stTreeRecord* pRecord = dlg.FindRecord(wKind, dwID);
        ASSERT_NE(nullptr, pRecord);
        dlg.m_tree.SelectItem(pRecord->hItem);
        PumpPending();
    }

    std::unique_ptr<CTestLogon> m_logon;
    // Destroyed after TearDown has run, by which time the history session is detached.
    CTempDir m_profile;
    CTempDir m_files;
};

TEST_F(InformationMgr, TheTreeListsGroupsStrangersLastAndMembersByState)
{
    CInformationMgrDlg& dlg = Open();
    const std::vector<HTREEITEM> top = Children(dlg.m_tree, nullptr);
    ASSERT_EQ(4u, top.size());
    // The friend root carries no count, while the discussion and flock roots show how many entries
    // they hold, one each here.
    EXPECT_EQ(L"所有分组", TextOf(dlg.m_tree, top[0]));
    EXPECT_EQ(L"讨论组(1)", TextOf(dlg.m_tree, top[1]));
    EXPECT_EQ(L"群(1)", TextOf(dlg.m_tree, top[2]));
    EXPECT_EQ(L"系统消息", TextOf(dlg.m_tree, top[3]));
    std::vector<std::wstring> groups;
    for (HTREEITEM h : Children(dlg.m_tree, top[0]))
        groups.push_back(TextOf(dlg.m_tree, h));
    EXPECT_EQ((std::vector<std::wstring>{L"我的好友(8)", L"同学(1)", L"陌生人(1)", L"黑名单(1)"}), groups);
    std::vector<uint32_t> members;
    // The item data of a member node points to its tree record, which gives the id; comparing ids
    // tells the two members named amy apart, as their names could not.
    for (HTREEITEM h : Children(dlg.m_tree, Children(dlg.m_tree, top[0])[0]))
        members.push_back(reinterpret_cast<const CInformationMgrDlg::stTreeRecord*>(dlg.m_tree.GetItemData(h))->dwID);
    // By state this reads 6, 6, 6, 3, 7, 5, 4 and last 1, a state without a rank of its own.
    EXPECT_EQ((std::vector<uint32_t>{10001, 10008, 10002, 10003, 10004, 10005, 10006, 10007}), members);
    std::vector<std::wstring> kinds;
    for (HTREEITEM h : Children(dlg.m_tree, top[3]))
        kinds.push_back(TextOf(dlg.m_tree, h));
    EXPECT_EQ((std::vector<std::wstring>{L"广播消息", L"群(或讨论组)消息", L"好友验证消息", L"语音频道消息"}), kinds);
    EXPECT_EQ(top[0], dlg.m_tree.GetSelectedItem()) << "the root is shown first";
    EXPECT_FALSE(dlg.IsViewerShown());
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(std::wstring(L"信息管理器－Me(4242)"), static_cast<LPCWSTR>(title));
}

TEST_F(InformationMgr, EachGroupNodeListsItsColumnsAndRows)
{
    // Set before the window opens, so the notice columns are filled from a known setting: with 0
    // the online notice reads yes, further down in column 3.
    CMainCharacter::GetSingleton()->m_sysSet.baseSet.byNoOnlineNotice = 0;
    CInformationMgrDlg& dlg = Open();
    // The root is selected on opening, so its list is there without a selection. The widths in the
    // column sets checked here add up to 570 for each node kind: 100 + 470 here, 200 + 120 + 50 +
    // 100 + 100 for a friend group.
    EXPECT_EQ((std::vector<std::wstring>{L"   组名/100", L"人数/470"}), Columns(dlg.m_list));
    ASSERT_EQ(4, dlg.m_list.GetItemCount());
    EXPECT_EQ((std::vector<std::wstring>{L"  我的好友", L"8"}), Row(dlg.m_list, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"  陌生人", L"1"}), Row(dlg.m_list, 1)) << "ascending group id";

    Select(dlg, CInformationMgrDlg::KIND_FRIEND_GROUP, 10);
    EXPECT_EQ((std::vector<std::wstring>{L"   昵称/200", L"帐号/120", L"性别/50", L"上线提示/100", L"下线提示/100"}), Columns(dlg.m_list));
    ASSERT_EQ(1, dlg.m_list.GetItemCount());
    EXPECT_EQ(L"10020", Row(dlg.m_list, 0)[1]);
    EXPECT_EQ(L"是", Row(dlg.m_list, 0)[3]);
    EXPECT_EQ(L"否", Row(dlg.m_list, 0)[4]);

    Select(dlg, CInformationMgrDlg::KIND_FLOCK_ROOT, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"   名称/100", L"帐号/100", L"最后会话时间/370"}), Columns(dlg.m_list));
    // The first cell starts with two spaces and the first caption with three; both are part of the
    // stored text and so of the comparison.
    EXPECT_EQ((std::vector<std::wstring>{L"  a/b:c", L"20002", L"暂时不实现"}), Row(dlg.m_list, 0));

    Select(dlg, CInformationMgrDlg::KIND_SYSTEM_ROOT, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"   分组ID/100", L"分组名称/470"}), Columns(dlg.m_list));
    ASSERT_EQ(4, dlg.m_list.GetItemCount());
    // The ids of the system groups count from 0, so the fourth row shows 3.
    EXPECT_EQ((std::vector<std::wstring>{L"  3", L"语音频道消息"}), Row(dlg.m_list, 3));

    Select(dlg, CInformationMgrDlg::KIND_FLOCK, kFlock);
    // A node that is a conversation brings up the viewer in place of a list, and the band names
    // the flock with its slash and colon untouched.
    EXPECT_TRUE(dlg.IsViewerShown());
    EXPECT_EQ(L"在群 a/b:c(20002)中的消息记录", dlg.RightBandText());
}

TEST_F(InformationMgr, TheScopeFollowsTheNodeAndAnEmptyKeywordOnlyTips)
{
    CInformationMgrDlg& dlg = Open();
    // Five fixed scopes, with the friends' one chosen while the root is selected.
    EXPECT_EQ(5, dlg.m_comboScope.GetCount());
    EXPECT_EQ(1, dlg.m_comboScope.GetCurSel());
    GetRecordsManagerWindow().ShowConversation(0, 10001);
    // The records arrive after the call has returned, so the queue is pumped until the viewer no
    // longer waits for them.
    PumpUntil([&] { return !dlg.m_viewer.IsLoadPending(); });
    // Showing a contact adds a sixth entry for the current conversation and selects it, at index
    // 5; the item data identifies it whatever its caption.
    EXPECT_EQ(6, dlg.m_comboScope.GetCount());
    EXPECT_EQ(5, dlg.m_comboScope.GetCurSel());
    EXPECT_EQ(static_cast<DWORD_PTR>(CInformationMgrDlg::SCOPE_CURRENT), dlg.m_comboScope.GetItemData(5));
    EXPECT_TRUE(dlg.IsViewerShown());
    EXPECT_EQ(3u, dlg.m_viewer.GetPages().GetRecords().size());
    EXPECT_EQ(L"与 amy(10001)的消息记录", dlg.RightBandText());

    // An unchanged render count proves that the empty search left the viewer alone, which the
    // shown tip by itself would not.
    const int nRenders = dlg.m_viewer.GetRenderCount();
    dlg.Search();
    EXPECT_TRUE(dlg.IsKeywordTipShown());
    EXPECT_EQ(nRenders, dlg.m_viewer.GetRenderCount());

    dlg.m_edtKeyword.SetWindowText(L"hello");
    dlg.Search();
    EXPECT_EQ(3u, dlg.m_viewer.GetPages().GetHits().size()) << "the current contact's messages";
    EXPECT_EQ(L"已搜索到3条消息记录", dlg.RightBandText());

    struct Case {
        uint16_t wKind;
        uint32_t dwID;
        int nSel;
    };
    // Leaving the contact drops the sixth entry again, so the count is back at 5 and the choice
    // follows the node's kind: friends 1, flocks 2, discussion groups 3, system messages 4.
    for (const Case& c : {Case{CInformationMgrDlg::KIND_FRIEND_GROUP, 1, 1}, Case{CInformationMgrDlg::KIND_DISCUSS, kDiscuss, 3},
                          Case{CInformationMgrDlg::KIND_FLOCK, kFlock, 2}, Case{CInformationMgrDlg::KIND_SYSTEM, 2, 4}}) {
        Select(dlg, c.wKind, c.dwID);
        EXPECT_EQ(5, dlg.m_comboScope.GetCount()) << c.wKind;
        EXPECT_EQ(c.nSel, dlg.m_comboScope.GetCurSel()) << c.wKind;
    }
    // The last case selected a system node, and an id that the tree does not hold must leave it
    // selected.
    GetRecordsManagerWindow().ShowConversation(2, 99999);
    EXPECT_EQ(CInformationMgrDlg::KIND_SYSTEM, dlg.GetCurrentNode()->wKind) << "not in the tree: nothing changes";
    // Closes the window inside the test; TearDown then finds no instance and skips the
    // destruction.
    GetRecordsManagerWindow().Close();
    EXPECT_EQ(nullptr, CInformationMgrDlg::GetInstance());
}

// A word of what the viewer shows is found in every scope that holds its
// conversation, by Enter as by the button: messages still buffered (the
// chat window open) are shown, so they are searched as well.
TEST_F(InformationMgr, TheSearchFindsAWordOfTheShownConversationInEveryScope)
{
    CRelationManager& relation = *CRelationManager::GetSingleton();
    const std::string word = Acp(L"周末一起打副本吗");
    // Added without a flush, so it exists only in the buffer. The flock's message below is written
    // to the database and the discussion group's stays buffered, which makes the search cover both
    // places.
    relation.GetUser(10001)->m_msgIndex.AddMsg(ChatMessage(10001, kOwn, word, 500));
    LoadMsgIndexInfo(kFlock, MSGKIND_FLOCK);
    relation.GetFlock(kFlock)->m_msgIndex.AddMsg(ChatMessage(10002, kOwn, "flock: " + word, 10));
    FlushMsgCacheToLocalDB(kFlock, MSGKIND_FLOCK);
    LoadMsgIndexInfo(kDiscuss, MSGKIND_DISCUSSGROUP);
    relation.GetDiscussGroup(kDiscuss)->m_msgIndex.AddMsg(ChatMessage(10003, kOwn, "talk: " + word, 20));

    CInformationMgrDlg& dlg = Open();
    GetRecordsManagerWindow().ShowConversation(0, 10001);
    ASSERT_TRUE(PumpUntil([&] { return !dlg.m_viewer.IsLoadPending(); }));
    // Three stored messages and the buffered one. With time 500 against 120 for the last stored
    // one, it comes at the end.
    ASSERT_EQ(4u, dlg.m_viewer.GetPages().GetRecords().size());
    EXPECT_EQ(ChatText(word), dlg.m_viewer.GetPages().GetRecords().back().text) << "the viewer shows the buffered message";

    struct Case {
        int nSel;
        size_t nHits;
        bool bEnter;
    };
    // No index is built before the first search asks for one.
    EXPECT_FALSE(SearchIndexReady());
    dlg.m_edtKeyword.SetWindowText(L"打副本");
    // One message in each of three conversations contains the word, so scope 0, which spans them,
    // gives 3 and the narrower ones give 1. Scope 0 runs once by button and once by Enter.
    for (const Case& c : {Case{5, 1, true}, Case{0, 3, false}, Case{1, 1, true}, Case{2, 1, false}, Case{3, 1, true}, Case{0, 3, true}}) {
        dlg.m_comboScope.SetCurSel(c.nSel);
        if (c.bEnter) {
            ::PostMessageW(dlg.m_edtKeyword.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
            // The key is posted and pumped with the pretranslation step, because a sent message
            // would go straight to the edit's window procedure and pass that step by.
            PumpPending(AfxPreTranslateMessage);
        } else {
            // The same command message that a click on the button sends to its parent, handled
            // before SendMessage returns.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDS_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_btnSearch.m_hWnd));
        }
        EXPECT_EQ(c.nHits, dlg.m_viewer.GetPages().GetHits().size()) << "scope " << c.nSel;
        EXPECT_EQ(L"已搜索到" + std::to_wstring(c.nHits) + L"条消息记录", dlg.RightBandText()) << "scope " << c.nSel;
    }

    // The first search set the window building the history's search index
    // between its messages; the searches after it read the index and find
    // the same.
    ASSERT_TRUE(PumpUntil([] { return SearchIndexReady(); }));
    // Repeats the widest search now that the index is ready; the count has to match the 3 found
    // without it.
    dlg.m_comboScope.SetCurSel(0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDS_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_btnSearch.m_hWnd));
    EXPECT_EQ(3u, dlg.m_viewer.GetPages().GetHits().size()) << "through the index";
    // A word of two characters, and one character at the texts' end, are
    // looked up in the index as well.
    for (const wchar_t* pszWord : {L"副本", L"吗"}) {
        // The first word lies inside the longer one searched before and the second is the last
        // character of the three texts, so both give 3 again.
        dlg.m_edtKeyword.SetWindowText(pszWord);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDS_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_btnSearch.m_hWnd));
        EXPECT_EQ(3u, dlg.m_viewer.GetPages().GetHits().size()) << Acp(pszWord);
        EXPECT_EQ(L"已搜索到3条消息记录", dlg.RightBandText()) << Acp(pszWord);
    }
}

TEST_F(InformationMgr, ExportNamesAreFileNames)
{
    // The nine characters that Windows forbids in file names each become one underscore, so the
    // letters around them stay apart.
    EXPECT_EQ(L"a_b_c_d_e_f_g_h_i_j", CInformationMgrDlg::SafeFileName(L"a\\b/c:d*e?f\"g<h>i|j"));
    // The extension is added even when the name already ends in it, as the doubled .bak shows;
    // filter 1 stands for .bak and filter 2 for .txt.
    EXPECT_EQ(L"C:\\x.bak.bak", CInformationMgrDlg::ExportPathFor(L"C:\\x.bak", 1));
    EXPECT_EQ(L"C:\\x.txt", CInformationMgrDlg::ExportPathFor(L"C:\\x", 2));

    CInformationMgrDlg& dlg = Open();
    Select(dlg, CInformationMgrDlg::KIND_FLOCK, kFlock);
    // The flock is named "a/b:c", so its default name has to go through the same replacement. The
    // brackets in the system group's name are allowed and stay.
    EXPECT_EQ(L"a_b_c", dlg.DefaultExportName());
    Select(dlg, CInformationMgrDlg::KIND_SYSTEM, 1);
    EXPECT_EQ(L"群(或讨论组)消息", dlg.DefaultExportName());

    // A name typed without extension under the text filter gets ".txt".
    Select(dlg, CInformationMgrDlg::KIND_FRIEND, 10001);
    // A full path without extension in the test's own folder, so the export writes nowhere else.
    const std::wstring typed = m_files.File(L"amy");
    // Has to exist before the export command is sent: SendMessage returns only after the dialog
    // has closed, so nothing after it could answer.
    CFileDialogAnswerer answerer([&](HWND hDlg) {
        // The dialog opens with the contact's default name already in the box, before the answer
        // replaces it.
        EXPECT_EQ(L"amy", CFileDialogAnswerer::ItemText(hDlg, CFileDialogAnswerer::FILE_NAME_BOX));
        // Counted from 0 here, unlike in ExportPathFor: choice 1 leads to the .txt file that the
        // function gives for filter 2.
        CFileDialogAnswerer::ChooseFilter(hDlg, 1);
        ::SetDlgItemTextW(hDlg, CFileDialogAnswerer::FILE_NAME_BOX, typed.c_str());
        CFileDialogAnswerer::PressButton(hDlg, IDOK);
    });
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDS_EXPORT, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_btnExport.m_hWnd));
    EXPECT_TRUE(answerer.Answered());
    // Opened under the typed name with .txt added, so a file saved without the extension would
    // leave nothing to read and the search for the newest message, "hello 2", would fail.
    std::ifstream file((typed + L".txt").c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_NE(std::string::npos, bytes.str().find("hello 2"));
}

TEST_F(InformationMgr, AFriendsRecordsLookAsTheyShould)
{
    CInformationMgrDlg& dlg = Open();
    GetRecordsManagerWindow().ShowConversation(0, 10001);
    // Asserted, so that records which never finish loading end the test here and not as a picture
    // that fails to match.
    ASSERT_TRUE(PumpUntil([&] { return !dlg.m_viewer.IsLoadPending(); }));
    PumpPending();
    CSettledCapture capture;
    // Tries the capture again while pumping until it succeeds, so drawing still under way can
    // finish before the shot is compared with the reference.
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(dlg.m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"InformationMgrFriend", {40, 400}));
}

} // namespace
