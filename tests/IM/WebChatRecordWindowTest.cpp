// The chat-records viewer over a real keyed history database, hosted in a
// window with an input box under a virtual display: the coalesced load on
// the newest page, the page buttons and the page edit, deleting records,
// hits and older records, search hits under their conversations, the
// calendar's marks and day jumps, the context menu and its mnemonics,
// saving pictures and faces, the double click into the input box, and how
// pages look.
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinMenu.h"
#include "FreeUI/SkinMenuChar.h"
#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/ChatBase/DelMoreChatRecordDlg.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include "ChatRecordSeeds.h"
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
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint32_t kOwn = 50005;
const uint32_t kPeer = 10001;
const uint32_t kFlock = 20002;
const uint32_t kDiscuss = 30003;
// The same name is used for the file in the picture folder and inside a chat text; the page finds
// the picture only if both agree.
const wchar_t kPicture[] = L"0123456789abcdef0123456789abcdef.img";

// The time CTimeCounter reads during these tests. SetUp puts it to 1000 and it stands still after
// that, so nothing measured with it depends on the speed of the run.
uint32_t g_now = 0;
uint32_t DrivenClock()
{
    return g_now;
}

std::wstring TextOf(const CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A picture of one colour under a picture name.
void WritePicture(const std::wstring& path, COLORREF cr)
{
    WriteWholeFile(path, SolidBitmapFile(30, 20, cr));
}

// A chat text as the chat windows store it, 8-bit.
std::string StoredChat(const std::wstring& body)
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    // The mask names the members filled in here; a rich edit format counts only those it names.
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;
    // In twentieths of a point: 180 is 9 point.
    cf.yHeight = 180;
    cf.bCharSet = GB2312_CHARSET;
    wcscpy(cf.szFaceName, L"宋体");
    // Formatted as wide text first and converted as a whole, so the header and the body end up in
    // the same 8-bit encoding.
    return appWideToAnsi(FormatChatText(cf, body));
}

// Takes the time of day from ChatMessage and replaces only the text and the day, so nSecond orders
// messages within one day while month and year stay those of the other seeds.
CChatMessageManager::stP2PChatMessage Dated(const std::string& text, int nDay, int nSecond, uint32_t dwFrom = kPeer)
{
    CChatMessageManager::stP2PChatMessage msg = ChatMessage(dwFrom, kOwn, "", nSecond);
    msg.text = text;
    msg.localTime.day = nDay;
    return msg;
}

// Finds the thread's delete-more dialog once it shows and answers it.
class CDeleteMoreAnswer {
public:
    // With 0 the dialog is confirmed as it opens, which drops the conversation. From 1 on the
    // "older" choice is clicked and the period with index nChoice - 1 taken, so 5 picks the fifth
    // entry.
    explicit CDeleteMoreAnswer(int nChoice) : m_nChoice(nChoice)
    {
        // A timer procedure gets no pointer of its own, so the object is reached through this
        // static; only one may live at a time.
        s_pCurrent = this;
        // The timer belongs to the thread and not to a window, so the dialog's own modal loop
        // delivers its ticks. The object must be built before the command that opens the dialog,
        // because that call returns only after the dialog has closed.
        m_nTimer = ::SetTimer(nullptr, 0, 20, &CDeleteMoreAnswer::Tick);
    }
    ~CDeleteMoreAnswer()
    {
        ::KillTimer(nullptr, m_nTimer);
        s_pCurrent = nullptr;
    }
    bool m_bAnswered = false;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CDeleteMoreAnswer* pSelf = s_pCurrent;
        HWND hDlg = ::FindWindowW(nullptr, L"删除消息记录");
        // Ticks before the dialog shows do nothing, and neither do those after it was answered.
        if (!pSelf || pSelf->m_bAnswered || !hDlg || !::IsWindowVisible(hDlg))
            return;
        // Finds only windows that this thread's MFC objects are attached to; another program's
        // window with the same title gives null and is passed over.
        auto* pDialog = dynamic_cast<CDelMoreChatRecordDlg*>(CWnd::FromHandlePermanent(hDlg));
        if (!pDialog)
            return;
        // Set before the controls are touched, so a tick that arrives meanwhile does not answer a
        // second time.
        pSelf->m_bAnswered = true;
        if (pSelf->m_nChoice > 0) {
            // A click also notifies the dialog, which setting the check mark alone would not do.
            pDialog->m_radioOlder.SendMessage(BM_CLICK, 0, 0);
            pDialog->m_comboPeriod.SetCurSel(pSelf->m_nChoice - 1);
        }
        // Posted, so this timer procedure has returned before the dialog starts to close.
        pDialog->PostMessage(WM_COMMAND, IDOK, 0);
    }

    static CDeleteMoreAnswer* s_pCurrent;
    int m_nChoice;
    UINT_PTR m_nTimer = 0;
};
CDeleteMoreAnswer* CDeleteMoreAnswer::s_pCurrent = nullptr;

// Serves as the viewer's host and as a menu's owner. It notes command IDs and the two record keys
// in the order they arrive and still passes each message on to CWnd.
class CCommandRecorder : public CWnd {
public:
    std::vector<UINT> m_commands;
    std::vector<UINT> m_keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the command ID; the high word carries the notification code and is
        // dropped.
        if (message == WM_COMMAND)
            m_commands.push_back(LOWORD(wParam));
        if (message == WM_RECORD_CLOSE_KEY || message == WM_RECORD_SEND_KEY)
            m_keys.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WebChatRecord : public CHistoryTest {
protected:
    static void SetUpTestSuite()
    {
        // Once per suite and not per test; WebChatRecordSearch inherits it and is a suite of its
        // own, so it runs again there.
        LoadAppResources();
        ::OleInitialize(nullptr);
    }
    void SetUp() override
    {
        CHistoryTest::SetUp();
        g_now = 1000;
        // Installed before the counter is created, so the new instance starts on the driven time.
        CTimeCounter::SetClockSource(DrivenClock);
        CTimeCounter::NewInstance();
        // Moves the user folders into the test's own directory. It has to come before the folders
        // are made, and these go from the outside in, since CreateDirectoryW makes only the last
        // level of a path.
        SetUserPathRoot(m_dir.Path());
        CreateUsersFolder();
        ::CreateDirectoryW(GetUserFolderPath(kOwn).c_str(), nullptr);
        ::CreateDirectoryW(GetSRImagePath(kOwn).c_str(), nullptr);
        CCommonDlgManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        CMainCharacter::NewInstance()->m_id = kOwn;
        CHTMLFormatParser::NewInstance();
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_host.CreateEx(0, pszClass, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 40, 480, 420, nullptr, nullptr));
        ASSERT_TRUE(m_viewer.Create(&m_host));
        // The viewer takes the upper 320 of the host's 420 rows and the input box the 100 below
        // it.
        m_viewer.MoveWindow(0, 0, 480, 320);
        m_viewer.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_input.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 320, 480, 420), &m_host, 1001));
        m_input.Init(m_host.m_hWnd);
        m_input.SetBackgroundColor(FALSE, RGB(255, 255, 255));
        // Gives the viewer the box into which a double-clicked record goes.
        m_viewer.SetInputEdit(&m_input);
        PumpPending();
    }
    void TearDown() override
    {
        // The windows go first, while the singletons they use still exist.
        m_viewer.DestroyWindow();
        m_input.DestroyWindow();
        m_host.DestroyWindow();
        CHTMLFormatParser::RemoveInstance();
        // A server time set by one test must not reach the next.
        CIMTimeManager::RemoveInstance();
        CMainCharacter::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
        SetUserPathRoot(L"");
        CTimeCounter::RemoveInstance();
        // Tests after this one are to run on the real clock again.
        CTimeCounter::SetClockSource(nullptr);
        CHistoryTest::TearDown();
    }

    // Stores the friend's messages "no.0" to "no.<n-1>", a second apart.
    void SeedFriend(int nCount) { SeedFriendMessages(AddUser(kPeer), kOwn, nCount, "no."); }
    // Loading only starts a timer, so the messages are pumped until it has fired and then once
    // more for the painting that follows.
    void Open(int nType, uint32_t dwID)
    {
        m_viewer.LoadConversation(nType, dwID);
        ASSERT_TRUE(PumpUntil([&] { return !m_viewer.IsLoadPending(); }));
        PumpPending();
    }
    static std::vector<std::string> Bodies(const LocalMsgList& records) { return RecordBodies(records); }
    // The upper end is left out: Range(100, 120) is "no.100" to "no.119", 20 bodies.
    static std::vector<std::string> Range(int nFrom, int nTo) { return NumberedBodies("no.", nFrom, nTo); }
    // In the order first, previous, next, last.
    std::vector<bool> ButtonStates() const
    {
        return {m_viewer.m_btnFirst.IsWindowEnabled() != FALSE, m_viewer.m_btnPrevious.IsWindowEnabled() != FALSE,
                m_viewer.m_btnNext.IsWindowEnabled() != FALSE, m_viewer.m_btnLast.IsWindowEnabled() != FALSE};
    }
    std::wstring ShownText() const { return m_viewer.m_display.GetLayout().text; }
    // Sends what the button would send to its parent. The button is not asked, so a disabled one
    // would not stop it.
    void Page(UINT nID)
    {
        m_viewer.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(m_viewer.GetDlgItem(nID)->m_hWnd));
        PumpPending();
    }
    void TypePage(const wchar_t* pszPage)
    {
        m_viewer.m_edtPage.SetWindowText(pszPage);
        // Posted and pumped through AfxPreTranslateMessage, as the program's message loop does it;
        // a key that was sent would go straight to the edit's window procedure and skip that
        // stage.
        m_viewer.m_edtPage.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
        PumpPending(AfxPreTranslateMessage);
    }
    static size_t Stored(uint32_t dwID, uint8_t byKind) { return StoredCount(dwID, byKind); }
    // Real clicks on the message of the last record shown.
    void MouseOnLastRecord(DWORD dwDown, DWORD dwUp, int nClicks)
    {
        // Needs at least one record on the page, as back() has no meaning on an empty list.
        const stWebListItem& item = m_viewer.m_display.GetListItems().back();
        // A character two places before the item's end lies inside the message and not in the
        // heading above it. The box counts from the display's first child window, so the point is
        // converted through that one.
        CPoint pt = m_viewer.m_display.CharBox(item.cpMax - 2).CenterPoint();
        ::ClientToScreen(::GetWindow(m_viewer.m_display.m_hWnd, GW_CHILD), &pt);
        MouseClicksAt(pt, dwDown, dwUp, nClicks);
    }
    // What the display reports of a right click on a picture.
    void RightClickedPicture(const std::wstring& source)
    {
        // Select state 2 is the one the context menu treats as a picture. Setting it directly lets
        // a save command follow without a real click or a menu.
        m_viewer.m_display.m_nSelectState = 2;
        m_viewer.m_display.m_nClickKind = 0;
        m_viewer.m_display.m_strClicked = source;
    }
    // Saves through the file dialog, answered with a name and a filter;
    // false when no dialog came.
    bool SaveAs(const std::wstring& path, int nFilter)
    {
        // Must exist before the command is sent, because SendMessage comes back only once the file
        // dialog has closed.
        CFileDialogAnswerer answerer([&](HWND hDlg) {
            // Filters count from 1 in the tests and from 0 here: filter 3 becomes index 2.
            CFileDialogAnswerer::ChooseFilter(hDlg, nFilter - 1);
            ::SetDlgItemTextW(hDlg, CFileDialogAnswerer::FILE_NAME_BOX, path.c_str());
            CFileDialogAnswerer::PressButton(hDlg, IDOK);
        });
        m_viewer.SendMessage(WM_COMMAND, ID_RECORD_SAVE_PICTURE, 0);
        return answerer.Answered();
    }

    // Held by pointer so that SetUp can create it after the path root is set and TearDown can end
    // it ahead of the dialog manager.
    std::unique_ptr<CTestLogon> m_logon;
    CCommandRecorder m_host;
    CWebChatRecordDlg m_viewer;
    CWYIMSendRichEdit m_input;
};

TEST_F(WebChatRecord, OpensOnceOnTheNewestPageAndPagesWithButtonsAndEdit)
{
    SeedFriend(120);
    // Replaced by the next call before the timer fires, so only the friend's page is ever built
    // and the render count ends at 1.
    m_viewer.LoadConversation(CChatRecordPages::TYPE_FRIEND, kFlock);
    m_viewer.LoadConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    EXPECT_EQ(0, m_viewer.GetRenderCount()) << "the load waits for the timer";
    ASSERT_TRUE(PumpUntil([&] { return !m_viewer.IsLoadPending(); }));
    EXPECT_EQ(1, m_viewer.GetRenderCount());
    // 120 messages in pages of 50 give 0 to 49, 50 to 99 and 100 to 119. The newest page is the
    // third, and its last record has index 19.
    EXPECT_EQ(3u, m_viewer.GetPages().GetPage());
    EXPECT_EQ(Range(100, 120), Bodies(m_viewer.GetPages().GetRecords()));
    EXPECT_EQ(19, m_viewer.GetLocatedRecord());
    EXPECT_EQ(L"3", TextOf(m_viewer.m_edtPage));
    EXPECT_EQ(L"页/3页", TextOf(m_viewer.m_stcPageCount));
    EXPECT_EQ(L"2011-3-23", m_viewer.GetDateText());
    // On the last page there is nothing to go forward to.
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), ButtonStates());
    EXPECT_NE(std::wstring::npos, ShownText().find(L"no.119"));

    Page(IDC_RECORD_PAGE_PREVIOUS);
    EXPECT_EQ(Range(50, 100), Bodies(m_viewer.GetPages().GetRecords()));
    EXPECT_NE(std::wstring::npos, ShownText().find(L"no.50"));
    // The page's upper neighbour: "no.100" opens page 3 and must not show here.
    EXPECT_EQ(std::wstring::npos, ShownText().find(L"no.100"));
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), ButtonStates());
    EXPECT_EQ(L"2", TextOf(m_viewer.m_edtPage));

    // One below the first page and one above the last. Both show the tip and leave page 2 in
    // place.
    for (const wchar_t* pszRefused : {L"0", L"4"}) {
        TypePage(pszRefused);
        EXPECT_TRUE(m_viewer.IsPageTipShown()) << Utf8(pszRefused);
        EXPECT_EQ(2u, m_viewer.GetPages().GetPage()) << Utf8(pszRefused);
    }
    TypePage(L"1");
    // A valid number takes the tip away again.
    EXPECT_FALSE(m_viewer.IsPageTipShown());
    EXPECT_EQ(Range(0, 50), Bodies(m_viewer.GetPages().GetRecords()));
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), ButtonStates());
    Page(IDC_RECORD_PAGE_LAST);
    EXPECT_EQ(3u, m_viewer.GetPages().GetPage());
}

TEST_F(WebChatRecord, AConversationWithoutTableLeavesThePageAsItWas)
{
    SeedFriend(60);
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    const int nRenders = m_viewer.GetRenderCount();
    Open(CChatRecordPages::TYPE_FLOCK, kFlock);
    // No table means no new render, so the friend's text must still be on display.
    EXPECT_EQ(nRenders, m_viewer.GetRenderCount());
    EXPECT_NE(std::wstring::npos, ShownText().find(L"no.59"));
}

TEST_F(WebChatRecord, DeletesTheChosenRecordsAfterTheQuestionAndShowsThePageOnce)
{
    SeedFriend(120);
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    {
        CMessageBoxAnswerer boxes;
        // The first question is refused and the second confirmed, so the same call shows both
        // outcomes.
        boxes.Then(IDCANCEL).Then(IDOK);
        // The numbers are places on the shown page, not message numbers: on page 3 they are
        // "no.103" and "no.105".
        m_viewer.DeleteRecords({3, 5});
        EXPECT_EQ(120u, Stored(kPeer, MSGKIND_USER));
        // Taken after the refusal; two deleted records must cost one render and not two.
        const int nRenders = m_viewer.GetRenderCount();
        m_viewer.DeleteRecords({3, 5});
        EXPECT_EQ(nRenders + 1, m_viewer.GetRenderCount());
        ASSERT_EQ(2u, boxes.Shown().size());
        EXPECT_EQ(L"确定要删除选中的聊天记录？", boxes.Shown()[1].text);
        EXPECT_EQ(L"Vorna提示", boxes.Shown()[1].caption);
    }
    std::vector<std::string> expected = Range(100, 120);
    // The later place goes first, since erasing 3 first would move 5 down to 4.
    expected.erase(expected.begin() + 5);
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(expected, Bodies(m_viewer.GetPages().GetRecords()));
    EXPECT_EQ(118u, Stored(kPeer, MSGKIND_USER));
    EXPECT_EQ(std::wstring::npos, ShownText().find(L"no.103"));

    std::vector<int> all;
    // Two of the 20 records on the page are gone, so 18 are left to choose.
    for (int i = 0; i < 18; ++i)
        all.push_back(i);
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    m_viewer.DeleteRecords(all);
    // Page 3 is empty now and the remaining 100 messages fill two pages, so the viewer steps back
    // to the new last one.
    EXPECT_EQ(2u, m_viewer.GetPages().GetPage());
    EXPECT_EQ(L"页/2页", TextOf(m_viewer.m_stcPageCount));
    EXPECT_EQ(Range(50, 100), Bodies(m_viewer.GetPages().GetRecords()));
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), ButtonStates());
}

TEST_F(WebChatRecord, DeleteMoreCutsAtTheServerTimeOrDropsTheConversation)
{
    SeedFriend(120);
    const int64_t sixtieth = ChatMessage(kPeer, kOwn, "", 60).localTime.ToCalendarTime();
    // The server time is set 180 days after message 60, and the fifth period reaches back as far.
    // The cut thus falls on message 60 itself: 0 to 59 go, 60 to 119 stay.
    CIMTimeManager::NewInstance()->SetServerTime(static_cast<uint32_t>(sixtieth + 180LL * 86400));
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    {
        CDeleteMoreAnswer answer(5);
        m_viewer.SendMessage(WM_COMMAND, ID_RECORD_DELETE_MORE, 0);
        EXPECT_TRUE(answer.m_bAnswered);
    }
    EXPECT_EQ(60u, Stored(kPeer, MSGKIND_USER));
    // After the deletion the page is loaded again through the timer.
    ASSERT_TRUE(PumpUntil([&] { return !m_viewer.IsLoadPending(); }));
    // The 60 messages left make pages of 50 and 10, so the last page starts at 60 + 50 = 110.
    EXPECT_EQ(Range(110, 120), Bodies(m_viewer.GetPages().GetRecords()));
    EXPECT_EQ(L"页/2页", TextOf(m_viewer.m_stcPageCount));
    {
        CDeleteMoreAnswer answer(0);
        m_viewer.SendMessage(WM_COMMAND, ID_RECORD_DELETE_MORE, 0);
        EXPECT_TRUE(answer.m_bAnswered);
    }
    LocalMsgList all;
    // The load fails altogether, as the conversation's table is gone and not just emptied.
    EXPECT_FALSE(LoadAllLocalMsgRecords(kPeer, MSGKIND_USER, all));
}

class WebChatRecordSearch : public WebChatRecord {
protected:
    void SetUp() override
    {
        // The base must run first: it prepares the database and the logged-on user these
        // conversations are written for.
        WebChatRecord::SetUp();
        SeedSearchConversations(Relation(), kPeer, kOwn, kFlock, kDiscuss);
    }
};

TEST_F(WebChatRecordSearch, HitsShowUnderTheirConversationsOnOnePage)
{
    // Unlike a conversation, a search shows its result before the call returns, so nothing is
    // pumped before the checks.
    m_viewer.Search(MSGSEARCH_ALL, L"needle", 0);
    EXPECT_EQ(6u, m_viewer.GetPages().GetHits().size());
    const std::wstring text = ShownText();
    const size_t nFriend = text.find(L"好友-10001(10001)");
    const size_t nDiscuss = text.find(L"讨论组-talk(30003)");
    const size_t nFlock = text.find(L"群-flock(20002)");
    ASSERT_NE(std::wstring::npos, nFriend) << Utf8(text);
    ASSERT_NE(std::wstring::npos, nDiscuss);
    ASSERT_NE(std::wstring::npos, nFlock);
    // The groups follow a fixed order: friends, discussion groups, flocks.
    EXPECT_LT(nFriend, nDiscuss);
    EXPECT_LT(nDiscuss, nFlock);
    // The page shows blanks as non-breaking spaces (U+00A0), so a search in its text has to use
    // them too.
    EXPECT_NE(std::wstring::npos, text.find(L"from10001(10001)\u00a0\u00a0\u00a02011-3-23\u00a08:05:09")) << Utf8(text);
    EXPECT_EQ(L"1", TextOf(m_viewer.m_edtPage));
    EXPECT_EQ(L"页/1页", TextOf(m_viewer.m_stcPageCount));
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ButtonStates());

    // The same word with search type 5 finds nothing, and the hits shown before must leave the
    // page.
    m_viewer.Search(5, L"needle", kPeer);
    EXPECT_TRUE(m_viewer.GetPages().GetHits().empty());
    EXPECT_EQ(std::wstring::npos, ShownText().find(L"needle"));
}

TEST_F(WebChatRecordSearch, ADeletedDiscussGroupHitLeavesItsTableAndTheHits)
{
    m_viewer.Search(MSGSEARCH_DISCUSSGROUPS, L"needle", 0);
    ASSERT_EQ(2u, m_viewer.GetPages().GetHits().size());
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // While a search is shown the number is a place in the list of hits, here the first one.
    m_viewer.DeleteRecords({0});
    ASSERT_EQ(1u, m_viewer.GetPages().GetHits().size());
    EXPECT_EQ(2u, Stored(kDiscuss, MSGKIND_DISCUSSGROUP));
    // The friend's table must not lose anything to a deletion in the discussion group.
    EXPECT_EQ(3u, Stored(kPeer, MSGKIND_USER));
    EXPECT_EQ(std::wstring::npos, ShownText().find(L"needle\u00a030003"));
    // The second hit remains on the page, with its percent sign and quote unchanged.
    EXPECT_NE(std::wstring::npos, ShownText().find(L"50%'\u00a0off\u00a0needle"));
}

TEST_F(WebChatRecord, TheCalendarMarksStoredAndUnsavedDaysAndJumpsToADay)
{
    // 60 stored on 5 March, 50 on the 20th, three still in memory on the
    // 28th: pages of 50, 50 and 10 plus the three.
    CIMUser& user = AddUser(kPeer);
    // Comes before the first AddMsg, so that the new messages continue the stored index.
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    for (int i = 0; i < 110; ++i)
        user.m_msgIndex.AddMsg(Dated(ChatText("d" + std::to_string(i)), i < 60 ? 5 : 20, i));
    // Only what was added so far reaches the database; the three messages added next stay in
    // memory, which lets the test tell the two sources apart.
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    for (int i = 0; i < 3; ++i)
        user.m_msgIndex.AddMsg(Dated(ChatText("new" + std::to_string(i)), 28, i));
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    // The ten stored messages left over after two full pages, plus the three unsaved ones.
    ASSERT_EQ(13u, m_viewer.GetPages().GetRecords().size());

    m_viewer.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORD_CALENDAR, BN_CLICKED), 0);
    CFreeMonthCalendar* pCalendar = m_viewer.GetCalendar();
    ASSERT_NE(nullptr, pCalendar);
    EXPECT_TRUE(pCalendar->IsWindowVisible());
    CRect rcCalendar, rcButton;
    pCalendar->GetWindowRect(&rcCalendar);
    m_viewer.m_btnCalendar.GetWindowRect(&rcButton);
    // The calendar is 180 by 180, centred on the button's left edge, and its lower edge touches
    // the button's top.
    EXPECT_EQ(CRect(rcButton.left - 90, rcButton.top - 180, rcButton.left + 90, rcButton.top), rcCalendar);
    pCalendar->SetShowMonth(CTime(2011, 3, 1, 0, 0, 0));
    // The 28th has no stored message at all, so its mark can come only from memory.
    const std::vector<CTime> expected = {CTime(2011, 3, 5, 0, 0, 0), CTime(2011, 3, 20, 0, 0, 0), CTime(2011, 3, 28, 0, 0, 0)};
    EXPECT_EQ(expected, m_viewer.GetMarkedDays());

    const CMonthCalendarDayItem* pDay20 = nullptr;
    for (const CMonthCalendarDayItem* pDay : pCalendar->m_vecDayItems) {
        // The state is looked at first, because an empty cell of the month grid stands for no day.
        if (pDay->m_nState != CMonthCalendarDayItem::STATE_EMPTY && pDay->m_tmDay == expected[1])
            pDay20 = pDay;
    }
    ASSERT_NE(nullptr, pDay20);
    EXPECT_EQ(CMonthCalendarDayItem::STATE_MARKED, pDay20->m_nState);
    // The message carries a pointer to the calendar's own item; sending it keeps the item alive
    // until the viewer is done.
    m_viewer.SendMessage(WM_FREEUI_CALENDARDAYCLICK, reinterpret_cast<WPARAM>(pDay20), 0);
    // 60 earlier messages: page 60 / 50 + 1, whose record 10 is the day's first.
    EXPECT_EQ(2u, m_viewer.GetPages().GetPage());
    EXPECT_EQ(10, m_viewer.GetLocatedRecord());
    EXPECT_EQ(L"2011-3-20", m_viewer.GetDateText());
    EXPECT_FALSE(pCalendar->IsWindowVisible());

    // A month and a day without a local time mark nothing and go nowhere.
    const int nRenders = m_viewer.GetRenderCount();
    // CTime takes -1, but no local time can be made from it.
    pCalendar->m_tmShow = CTime(static_cast<__time64_t>(-1));
    m_viewer.MarkShownMonth();
    EXPECT_TRUE(m_viewer.GetMarkedDays().empty());
    CMonthCalendarDayItem noDay;
    // A normal state, so that only the date can keep the click from being followed.
    noDay.m_nState = CMonthCalendarDayItem::STATE_NORMAL;
    noDay.m_tmDay = CTime(static_cast<__time64_t>(-1));
    m_viewer.OnCalendarDayClick(&noDay);
    EXPECT_EQ(nRenders, m_viewer.GetRenderCount());
    EXPECT_EQ(2u, m_viewer.GetPages().GetPage());
}

// A separator reports the ID 0, and a frame without a popup gives an empty list. The grey states
// are appended in step with the IDs.
std::vector<UINT> MenuIDs(CMenu& frame, std::vector<bool>* pGrayed = nullptr)
{
    std::vector<UINT> ids;
    CMenu* pPopup = frame.GetSubMenu(0);
    const int nCount = pPopup ? static_cast<int>(pPopup->GetMenuItemCount()) : 0;
    for (int i = 0; i < nCount; ++i) {
        ids.push_back(pPopup->GetMenuItemID(i));
        if (pGrayed)
            pGrayed->push_back((pPopup->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    return ids;
}

TEST_F(WebChatRecord, TheContextMenuFollowsWhatWasClicked)
{
    const std::wstring face = L"res://C:\\vorna\\Smileset.dll/GIF/1012";
    // Select state 1 stands for text, 2 for a picture or face, 3 for a whole record and 0 for
    // nothing hit.
    struct Case {
        const char* name;
        int nSelected;
        int nSelectState;
        bool bSearch;
        std::wstring clicked;
        std::vector<UINT> ids;
        bool bFaceGrayed;
    };
    // Hits offer no "delete more", and a face can be saved even though no record is selected, but
    // not added again.
    const Case kCases[] = {
        {"two records", 2, 3, false, L"", {ID_RECORD_DELETE_SELECTED, ID_RECORD_DELETE_MORE}, false},
        {"two hits", 2, 3, true, L"", {ID_RECORD_DELETE_SELECTED}, false},
        {"text", 1, 1, false, L"", {ID_RECORD_COPY, 0, ID_RECORD_DELETE_SELECTED, ID_RECORD_DELETE_MORE}, false},
        {"picture", 1, 2, false, L"C:\\u\\SRImage\\a.img", {ID_RECORD_SAVE_PICTURE, ID_RECORD_ADD_FACE}, false},
        {"system face", 0, 2, false, face, {ID_RECORD_SAVE_PICTURE, ID_RECORD_ADD_FACE}, true},
        {"record", 1, 3, false, L"", {ID_RECORD_DELETE_SELECTED, ID_RECORD_DELETE_MORE}, false},
        {"outside", 0, 0, false, L"", {}, false},
    };
    for (const Case& c : kCases) {
        CWebChatRecordDlg::stMenuState state;
        state.nSelected = c.nSelected;
        state.nSelectState = c.nSelectState;
        state.bSearch = c.bSearch;
        state.clicked = c.clicked;
        CMenu frame;
        // The builder returns false exactly when it has put nothing into the menu.
        EXPECT_EQ(!c.ids.empty(), CWebChatRecordDlg::BuildContextMenu(frame, state)) << c.name;
        std::vector<bool> grayed;
        EXPECT_EQ(c.ids, MenuIDs(frame, &grayed)) << c.name;
        // In both picture cases the last entry is the one that adds a face, so back() looks at
        // that.
        if (c.nSelectState == 2) {
            EXPECT_EQ(c.bFaceGrayed, grayed.back()) << c.name;
        }
    }
}

TEST_F(WebChatRecord, MnemonicsOfTheSkinnedMenuPostTheirCommand)
{
    CCommandRecorder owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CWebChatRecordDlg::stMenuState state;
    // Gives the text menu of the case above: copy, delete the selected ones, delete more.
    state.nSelected = 1;
    state.nSelectState = 1;
    CMenu frame;
    ASSERT_TRUE(CWebChatRecordDlg::BuildContextMenu(frame, state));
    CSkinMenu skin;
    skin.CopyMenu(&frame);
    CMenu* pPopup = skin.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    // The letter's case does not matter: 'm' matches here and 'C' below. The high word tells
    // Windows to close the menu, while a letter without an entry returns 0.
    EXPECT_EQ(MAKELRESULT(0, MNC_CLOSE), OnSkinMenuChar(&owner, 'm', pPopup));
    EXPECT_EQ(0, OnSkinMenuChar(&owner, 'x', pPopup));
    EXPECT_EQ(MAKELRESULT(0, MNC_CLOSE), OnSkinMenuChar(&owner, 'C', pPopup));
    // The commands were posted and not sent, so the owner sees them only now.
    PumpPending();
    EXPECT_EQ((std::vector<UINT>{ID_RECORD_DELETE_MORE, ID_RECORD_COPY}), owner.m_commands);
    // A single ampersand marks a mnemonic; a doubled one is the way to write the character itself.
    EXPECT_TRUE(IsAmpersandString(L"&"));
    EXPECT_FALSE(IsAmpersandString(L"&&"));
    owner.DestroyWindow();
}

TEST_F(WebChatRecord, PicturesAndFacesAreSavedOnlyFromTheirOwnPlaces)
{
    const std::wstring picture = GetSRImagePath(kOwn) + kPicture;
    WritePicture(picture, RGB(200, 40, 40));
    RightClickedPicture(picture);
    // The first filter copies the file byte for byte and adds its own extension to the name.
    ASSERT_TRUE(SaveAs(m_dir.File(L"copy"), 1));
    EXPECT_EQ(ReadBytes(picture), ReadBytes(m_dir.File(L"copy.gif")));
    ASSERT_TRUE(SaveAs(m_dir.File(L"encoded"), 3));
    // Filter 3 encodes the picture anew, so the bytes differ from the source and only the start of
    // a JPEG file is checked.
    EXPECT_EQ(0u, ReadBytes(m_dir.File(L"encoded.jpg")).rfind("\xFF\xD8\xFF", 0));

    HMODULE hFaces = m_viewer.m_display.FaceModule();
    ASSERT_NE(nullptr, hFaces);
    HRSRC hRes = ::FindResourceW(hFaces, L"#1012", L"GIF");
    ASSERT_NE(nullptr, hRes);
    // The size comes from the resource, since a GIF has zero bytes in it and cannot be read as a
    // terminated string.
    const std::string faceBytes(static_cast<const char*>(::LockResource(::LoadResource(hFaces, hRes))), ::SizeofResource(hFaces, hRes));
    RightClickedPicture(L"res://C:\\vorna\\Smileset.dll/GIF/1012");
    ASSERT_TRUE(SaveAs(m_dir.File(L"face"), 2));
    EXPECT_EQ(faceBytes, ReadBytes(m_dir.File(L"face.bmp"))) << "the face's GIF whatever the filter";

    // An existing file is replaced only when the user says so.
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDCANCEL);
        RightClickedPicture(picture);
        // Still true, as the file dialog did come; it is the question about replacing that was
        // refused.
        ASSERT_TRUE(SaveAs(m_dir.File(L"face"), 2));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(m_dir.File(L"face.bmp") + L"已存在，要替换它吗？", boxes.Shown()[0].text);
    }
    // The face saved before must be there unchanged.
    EXPECT_EQ(faceBytes, ReadBytes(m_dir.File(L"face.bmp")));

    // A low face, a file outside the picture folder and a forged path ask
    // nothing and write nothing.
    const std::wstring outside = m_dir.File(kPicture);
    // A real picture, so its refusal comes from its place and not from a missing file.
    WritePicture(outside, RGB(0, 0, 200));
    // The third path begins with the picture folder and leaves it again through "..", so comparing
    // the start of the path would not be enough to refuse it.
    for (const std::wstring& source : {std::wstring(L"res://C:\\vorna\\Smileset.dll/GIF/5"), outside,
                                       GetSRImagePath(kOwn) + L"..\\" + kPicture}) {
        RightClickedPicture(source);
        EXPECT_FALSE(SaveAs(m_dir.File(L"forged"), 1)) << Utf8(source);
        EXPECT_FALSE(Exists(m_dir.File(L"forged.gif"))) << Utf8(source);
    }
}

// Ends a menu still tracked after the guard's time, so no test waits on it.
void CALLBACK EndStrayMenu(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    ::EndMenu();
}

TEST_F(WebChatRecord, ARightClickedRecordIsDeletedThroughTheMenuMnemonic)
{
    SeedFriend(3);
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // Started before the click, because the menu runs a loop of its own that PumpUntil cannot
    // leave; this timer still fires in there.
    const UINT_PTR nGuard = ::SetTimer(nullptr, 0, 5000, EndStrayMenu);
    MouseOnLastRecord(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1);
    // Read by the menu's own loop once it is up.
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    // The letter picks the delete entry, and the question that follows is answered by boxes.
    keys[0].ki.wVk = keys[1].ki.wVk = 'D';
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
    // The click is handled only in here: the menu opens, reads the key and deletes, and the store
    // goes from three messages to two.
    EXPECT_TRUE(PumpUntil([&] { return Stored(kPeer, MSGKIND_USER) == 2; }));
    ::KillTimer(nullptr, nGuard);
    EXPECT_EQ(Range(0, 2), Bodies(m_viewer.GetPages().GetRecords()));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"确定要删除选中的聊天记录？", boxes.Shown()[0].text);
}

TEST_F(WebChatRecord, ADoubleClickAppendsTheRecordOnANewInputLine)
{
    SeedFriend(3);
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    // Already in the box before the double click, to show that the record is added behind it and
    // does not replace it.
    m_input.ReplaceSel(L"typed");
    MouseOnLastRecord(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2);
    std::wstring body;
    ASSERT_TRUE(PumpUntil([&] {
        // What the box would send, without the header that holds the font.
        body = GetChatTextBody(m_input.GetSendUBB(nullptr));
        return body.find(L"no.2") != std::wstring::npos;
    })) << Utf8(body);
    EXPECT_EQ(0u, body.find(L"typed"));
    const size_t nBreak = body.find_first_of(L"\r\n");
    EXPECT_LT(nBreak, body.find(L"no.2")) << "on a line of its own";
    // "typed" has five letters, so the line break follows at once, at index 5.
    EXPECT_EQ(5u, nBreak);
    // The user can go on writing without another click.
    EXPECT_EQ(::GetFocus(), m_input.m_hWnd);
}

TEST_F(WebChatRecord, AltSAndAltCReachTheHostAsItsSendAndCloseKeys)
{
    SeedFriend(3);
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    // Both controls have to hand the keys on, wherever the focus is. Bit 29 of the posted lParam
    // says that Alt is down.
    for (const CWnd* pFocus : {static_cast<const CWnd*>(&m_viewer.m_edtPage), static_cast<const CWnd*>(&m_viewer.m_display)}) {
        ::PostMessageW(pFocus->m_hWnd, WM_SYSKEYDOWN, 'S', 1 << 29);
        ::PostMessageW(pFocus->m_hWnd, WM_SYSKEYDOWN, 'C', 1 << 29);
    }
    PumpPending(AfxPreTranslateMessage);
    PumpPending();
    // Send comes before close for each of the two controls, in the order the keys were posted.
    EXPECT_EQ((std::vector<UINT>{WM_RECORD_SEND_KEY, WM_RECORD_CLOSE_KEY, WM_RECORD_SEND_KEY, WM_RECORD_CLOSE_KEY}), m_host.m_keys);
}

TEST_F(WebChatRecord, PagesLookAsTheyWillBeSeen)
{
    WritePicture(GetSRImagePath(kOwn) + kPicture, RGB(40, 160, 40));
    CIMUser& user = AddUser(kPeer);
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    // The four records cover two face codes, a picture that exists, one whose file is missing and
    // a name that points out of the folder. The first is a day older than the others, so the page
    // also spans a change of date.
    user.m_msgIndex.AddMsg(Dated(StoredChat(L"笑一个【/5】【/2010】"), 22, 0));
    user.m_msgIndex.AddMsg(Dated(StoredChat(L"图片【i" + std::wstring(kPicture) + L"?3】"), 23, 1, kOwn));
    user.m_msgIndex.AddMsg(Dated(StoredChat(L"丢失【ifedcba9876543210fedcba9876543210.img?3】"), 23, 2));
    user.m_msgIndex.AddMsg(Dated(StoredChat(L"伪造【i..\\..\\boot.ini?3】"), 23, 3));
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    Open(CChatRecordPages::TYPE_FRIEND, kPeer);
    // Pictures arrive after the text, so the image may be taken only once none is outstanding.
    ASSERT_TRUE(PumpUntil([&] { return m_viewer.m_display.GetPendingPictures() == 0; }));
    // Paints the viewer and its children at once, so the capture does not catch a half-drawn
    // window.
    m_viewer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_viewer.m_hWnd), L"WebChatRecordFriendPage", {40, 400}));

    const uint8_t kTable = 1;
    SysManager().SetTypeState(1, 0, kTable);
    for (int i = 0; i < 3; ++i) {
        CSystemMessageManager::SystemMessage msg;
        msg.type = 7;
        msg.text = appWideToAnsi(L"系统通知 " + std::to_wstring(i));
        // Only the time is borrowed from a chat message, which puts the three notices a second
        // apart.
        msg.localTime = ChatMessage(0, 0, "", i).localTime;
        SaveSysMsgToLocalDB(msg);
    }
    Open(CChatRecordPages::TYPE_SYSTEM, kTable);
    // System messages are kept in a list of their own, apart from the one GetRecords returns.
    ASSERT_EQ(3u, m_viewer.GetPages().GetSysRecords().size());
    m_viewer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_viewer.m_hWnd), L"WebChatRecordSystemPage", {40, 400}));
}

} // namespace
