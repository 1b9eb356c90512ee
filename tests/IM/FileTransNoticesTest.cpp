// The main frame's file-transfer notices against a recorded chat window:
// offers from black-listed, known and unknown peers, a flood of strangers'
// offers against the budget of windows records open, the security level and
// extension rules on the peer's name after it was made safe, and the notice
// lines and panel drops of progress and ends.
#include "IM/Shell/MainFrameFile.h"

#include "IM/Managers/ServerWindowBudget.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "WySystem/TimeCounter.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The fixture's findChat knows this one peer, and Send uses both numbers unless a test passes
// others, which is why 5005 and 77 turn up in the expected strings.
const uint32_t kPeer = 5005;
const uint32_t kTask = 77;

// A time in milliseconds that moves only when a test sets it. It is a global because the clock
// source is a plain function that can hold no state of its own.
uint32_t g_dwNowMs = 0;
uint32_t DrivenClock()
{
    return g_dwNowMs;
}

// Panel drops seen by the window procedure, as "send 77" or "recv 77". The procedure has no
// pointer to its recorder, so the list is global and SetUp has to empty it, or drops of an earlier
// test would be counted.
std::vector<std::string> g_dropped;

// Both drop messages carry the task number in wParam. They are noted and then passed on like the
// rest, so window creation and destruction still get their default handling.
LRESULT CALLBACK ChatWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_CHAT_DROP_SEND_TASK || nMsg == WM_CHAT_DROP_RECV_TASK)
        g_dropped.push_back((nMsg == WM_CHAT_DROP_SEND_TASK ? "send " : "recv ") + std::to_string(wParam));
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

class CChatRecorder : public IFileTransChatView {
public:
    // Each test builds its own recorder, so when several tests share a process the later
    // registrations fail because the class exists already. That does no harm: the window is
    // created by class name and finds the first registration.
    CChatRecorder()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ChatWndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FileTransChatRecorder";
        ::RegisterClassW(&wc);
        // A message-only window is not shown and gets no broadcasts, yet it takes messages sent to
        // its handle, which is what the drop messages need.
        m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~CChatRecorder() { ::DestroyWindow(m_hWnd); }

    // With bHasWindow false the chat is still found but has no window, a different case from
    // findChat returning null. The real handle stays in m_hWnd, so the destructor can destroy it
    // either way.
    HWND GetChatWindow() override { return bHasWindow ? m_hWnd : nullptr; }
    bool SetSendProgress(const stFileTransEventInfo& info, const std::wstring& name) override
    {
        return Progress("send", info, name);
    }
    bool SetRecvProgress(const stFileTransEventInfo& info, const std::wstring& name) override
    {
        return Progress("recv", info, name);
    }
    // Text and face go into two lists at the same index, so a test that clears one has to clear
    // the other.
    void AddSysMsg(const std::wstring& text, int nFace) override
    {
        notices.push_back(text);
        faces.push_back(nFace);
    }
    void AddReceivedFileLinks(uint32_t dwTransID) override { calls.push_back("links " + std::to_string(dwTransID)); }
    void AddSecuritySettingsLink() override { calls.push_back("security link"); }
    // The attempt is recorded before the room is checked, so "add task" appears in calls even when
    // the pane is full. Only an accepted task gets into tasks, where HasRecvTask and Progress look
    // for it.
    bool AddRecvTask(const stFileTransEventInfo& info) override
    {
        calls.push_back("add task");
        if (!bRoom)
            return false;
        tasks.push_back(info.dwTransID);
        return true;
    }
    bool HasRecvTask(uint32_t dwTransID) override
    {
        for (uint32_t task : tasks) {
            if (task == dwTransID)
                return true;
        }
        return false;
    }
    void ShowOfferedFile(uint32_t, const std::wstring& name) override { shownNames.push_back(name); }
    void RefuseTask(uint32_t dwTransID) override { calls.push_back("refuse " + std::to_string(dwTransID)); }

    bool bHasWindow = true;
    // False: the pane shows five tasks already.
    bool bRoom = true;
    // Task numbers that have a panel. Tests may push one directly to skip the offer. Loops that
    // clear calls leave this list alone, so they give each offer a new number.
    std::vector<uint32_t> tasks;
    std::vector<std::string> calls;
    std::vector<std::wstring> notices;
    std::vector<int> faces;
    std::vector<std::wstring> shownNames;

private:
    // Serves both sides, and looks in the same task list for both. An unknown task returns false
    // and records nothing; a known one records the bytes done, so Send's values give "recv 1024".
    bool Progress(const char* pszSide, const stFileTransEventInfo& info, const std::wstring&)
    {
        if (!HasRecvTask(info.dwTransID))
            return false;
        calls.push_back(std::string(pszSide) + " " + std::to_string(info.dwTransferred));
        return true;
    }
    HWND m_hWnd = nullptr;
};

// What the rule list was asked: the extension and the level text as the
// list reads it, in the OEM code page.
std::string Checked(const char* pszExt, const wchar_t* pszLevel)
{
    return std::string(pszExt) + " " + appWideToAnsi(pszLevel, CP_OEMCP);
}

// Runs the notices with callbacks that write down what they were asked, so a test sends one event
// and then compares lists. Chat calls land in m_chat, rule questions in m_checked, and pops,
// raised events and index loads in m_events in the order they came.
class FileTransNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_dropped.clear();
        // The context gets a bare pointer to this singleton. TearDown removes it, so each test
        // starts with relations of its own and none may use the pointer after that.
        m_pRelations = Singleton<CRelationManager>::NewInstance();
        // The flag is read at the time of the call, so a test can close the chat between two
        // events by setting m_bChatOpen to false.
        m_context.findChat = [this](uint32_t dwUserID) -> IFileTransChatView* {
            return dwUserID == kPeer && m_bChatOpen ? &m_chat : nullptr;
        };
        m_context.popMessages = [this](uint32_t dwUserID) { m_events.push_back("pop " + std::to_string(dwUserID)); };
        // An event is flattened to "event category/sub wParam lParam", for example "event 2/6 5005
        // 0", so that it can be compared in one list with pops and index loads.
        m_context.raise = [this](unsigned nCategory, unsigned nSub, WPARAM wParam, LPARAM lParam) {
            m_events.push_back("event " + std::to_string(nCategory) + "/" + std::to_string(nSub) + " " +
                               std::to_string(wParam) + " " + std::to_string(lParam));
        };
        // A small stand-alone rule set: "高" refuses whatever it is asked, otherwise ".exe" is
        // renamed, ".bat" refused and the rest let through with 0. The cast makes both returns an
        // int, as a lambda without a stated return type needs them to agree.
        m_context.checkFileExt = [this](const std::string& ext, const char* pszLevel) {
            m_checked.push_back(ext + " " + pszLevel);
            if (pszLevel == appWideToAnsi(L"高", CP_OEMCP))
                return static_cast<int>(kFileRuleRefuse);
            return ext == ".exe" ? kFileRuleRename : (ext == ".bat" ? kFileRuleRefuse : 0);
        };
        m_context.loadMsgIndex = [this](uint32_t dwUserID) { m_events.push_back("index " + std::to_string(dwUserID)); };
        // A fixed time lets the tests compare whole notice lines, time included.
        m_context.timeText = [] { return std::wstring(L"(12:34:56)"); };
        m_context.pRelations = m_pRelations;
        m_context.pStates = &m_states;
        m_context.dwSecurityLevel = 2;
    }
    void TearDown() override { Singleton<CRelationManager>::RemoveInstance(); }

    // The size 2048 is what notices show as "2K", and 1024 is the amount progress reports. A new
    // CFileTransNotices handles each event, so what lasts from one event to the next lies in the
    // context and the objects it points to.
    LRESULT Send(UINT nMessage, const char* pszName, uint32_t dwTask = kTask, uint32_t dwPeer = kPeer)
    {
        const stFileTransEventInfo info{dwPeer, dwTask, 2048, 1024, 512, pszName};
        return CFileTransNotices(m_context).OnEvent(nMessage, info);
    }
    // Looks for the refusal of exactly this task in the chat's calls, so a test must ask before it
    // clears them. Offers refused through the context's refuseOffer do not show up here.
    bool WasRefused(uint32_t dwTask) const
    {
        return std::find(m_chat.calls.begin(), m_chat.calls.end(), "refuse " + std::to_string(dwTask)) != m_chat.calls.end();
    }

    CRelationManager* m_pRelations = nullptr;
    CUserStateManager m_states;
    CChatRecorder m_chat;
    bool m_bChatOpen = true;
    stFileTransContext m_context;
    std::vector<std::string> m_events;
    std::vector<std::string> m_checked;
};
} // namespace

TEST_F(FileTransNotices, AnOfferFromTheBlackListChangesNothing)
{
    // Group 3 is the black list here. The offer must return 0 before it pops a chat, shows a name
    // or moves the peer to another group.
    m_pRelations->AddFriend(kPeer, 3, "black");
    EXPECT_EQ(0, Send(WM_FILETRANS_RECV_REQUEST, "a.txt"));
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(m_chat.calls.empty());
    EXPECT_TRUE(m_chat.shownNames.empty());
    EXPECT_EQ(3, m_pRelations->GetUserGroupID(kPeer));
}

TEST_F(FileTransNotices, AnUnknownPeerBecomesAStrangerAndShowsOnline)
{
    // Nobody was added to the relations, so the offer itself has to create the person. He lands in
    // group 2, the strangers, where GetFriend does not find him.
    EXPECT_EQ(1, Send(WM_FILETRANS_RECV_REQUEST, "report.txt"));
    ASSERT_NE(nullptr, m_pRelations->GetUserInGroup(kPeer, 2));
    EXPECT_EQ(nullptr, m_pRelations->GetFriend(kPeer));
    // A new person shows offline until the offer proves otherwise.
    EXPECT_EQ((std::vector<std::string>{"index 5005", "event 3/0 5005 2", "pop 5005"}),
              std::vector<std::string>(m_events.begin(), m_events.begin() + 3));
    EXPECT_EQ((std::vector<std::wstring>{L"report.txt"}), m_chat.shownNames);
    EXPECT_EQ((std::vector<std::string>{Checked(".txt", L"中")}), m_checked);
    EXPECT_TRUE(m_chat.notices.empty());
}

TEST_F(FileTransNotices, AKnownOfflineFriendIsMarkedOnline)
{
    m_pRelations->AddFriend(kPeer, 1, "friends");
    // State 1 stands for offline here, and the offer must turn it into 6. Since the friend is
    // known already, neither an index load nor a "3/0" event is expected.
    m_pRelations->GetUser(kPeer)->m_state = 1;
    EXPECT_EQ(1, Send(WM_FILETRANS_RECV_REQUEST, "a.txt"));
    EXPECT_EQ(6, m_pRelations->GetUser(kPeer)->m_state);
    EXPECT_EQ((std::vector<std::string>{"pop 5005", "event 2/6 5005 0"}), m_events);
    // Marking the peer online must also leave one timer entry for him. The ASSERT stops the test
    // before an empty list is indexed.
    ASSERT_EQ(1u, m_states.GetTimerList().size());
    EXPECT_EQ(kPeer, m_states.GetTimerList()[0].dwUserID);
}

TEST_F(FileTransNotices, TheRulesDecideOnTheSafeBaseName)
{
    struct stCase {
        const char* pszOffered;
        uint32_t dwLevel;
        const wchar_t* pszShown;
        bool bRefused;
        int nFace;
    };
    // Directories and trailing dots or spaces go first: "C:/temp/setup.exe. . ." becomes
    // "setup.exe", the ".exe" rule then asks for a rename, and ".重命名" is added. Names with a
    // colon, a Windows device name such as NUL even with an extension, and names of dots alone are
    // refused and shown as offered. A face of 0 means that no notice is expected.
    const stCase cases[] = {
        {"notes.txt", 1, L"notes.txt", false, 0},
        {"setup.exe", 2, L"setup.exe.重命名", false, kFaceNotice},
        {"..\\..\\Windows\\setup.exe", 2, L"setup.exe.重命名", false, kFaceNotice},
        {"C:/temp/setup.exe. . .", 2, L"setup.exe.重命名", false, kFaceNotice},
        {"run.bat", 2, L"run.bat", true, kFaceFailed},
        {"notes.txt", 3, L"notes.txt", true, kFaceFailed},
        {"c:setup.exe", 2, L"c:setup.exe", true, kFaceFailed},
        {"notes.txt:hidden.exe", 1, L"notes.txt:hidden.exe", true, kFaceFailed},
        {"NUL.txt", 1, L"NUL.txt", true, kFaceFailed},
        {"...", 1, L"...", true, kFaceFailed},
    };
    m_pRelations->AddFriend(kPeer, 1, "friends");
    uint32_t dwTask = 100;
    for (const stCase& c : cases) {
        m_chat.calls.clear();
        m_chat.notices.clear();
        m_chat.faces.clear();
        m_chat.shownNames.clear();
        m_context.dwSecurityLevel = c.dwLevel;
        // A number of its own for each case, 101 to 110, keeps WasRefused from matching another
        // case and the recorder from knowing the task already.
        ++dwTask;
        // A refused offer still returns 1, because the event was handled. Only the black-list case
        // above gives 0.
        EXPECT_EQ(1, Send(WM_FILETRANS_RECV_REQUEST, c.pszOffered, dwTask)) << c.pszOffered;
        EXPECT_EQ((std::vector<std::wstring>{c.pszShown}), m_chat.shownNames) << c.pszOffered;
        EXPECT_EQ(c.bRefused, WasRefused(dwTask)) << c.pszOffered;
        if (c.nFace) {
            ASSERT_EQ(1u, m_chat.faces.size()) << c.pszOffered;
            EXPECT_EQ(c.nFace, m_chat.faces[0]) << c.pszOffered;
        } else {
            EXPECT_TRUE(m_chat.faces.empty()) << c.pszOffered;
        }
    }
    // The rule list only saw the safe names, and nothing of a refused name.
    const std::string medium = Checked(".exe", L"中");
    // Six questions for ten offers: m_checked is not cleared in the loop, so the last four names,
    // refused for their form, would show here if they had reached the rules.
    EXPECT_EQ((std::vector<std::string>{Checked(".txt", L"低"), medium, medium, medium, Checked(".bat", L"中"),
                                        Checked(".txt", L"高")}),
              m_checked);
}

TEST_F(FileTransNotices, TheShippedRulesDecideAnOffer)
{
    struct stCase {
        const char* pszOffered;
        uint32_t dwLevel;
        const wchar_t* pszShown;
        bool bRefused;
    };
    // The rule matches without regard to case, yet the shown name keeps "EXE" as it was offered.
    // Level 7 lies outside 1 to 3 and is treated like the strictest level, so even "notes.txt" is
    // refused.
    const stCase cases[] = {
        {"setup.EXE", 2, L"setup.EXE.重命名", false}, {"setup.exe . .", 2, L"setup.exe.重命名", false},
        {"notes.txt", 2, L"notes.txt", false},        {"notes.txt", 3, L"notes.txt", true},
        {"setup.exe", 1, L"setup.exe", false},        {"notes.txt", 7, L"notes.txt", true},
    };
    // Puts the real helper in place of the fixture's rules. The last argument false asks for the
    // receiving side.
    m_context.checkFileExt = [](const std::string& ext, const char* pszLevel) {
        return CFileTransSecurityHelper::CheckFileExt(ext, pszLevel, false);
    };
    m_pRelations->AddFriend(kPeer, 1, "friends");
    uint32_t dwTask = 200;
    for (const stCase& c : cases) {
        m_chat.calls.clear();
        m_chat.shownNames.clear();
        m_context.dwSecurityLevel = c.dwLevel;
        ++dwTask;
        EXPECT_EQ(1, Send(WM_FILETRANS_RECV_REQUEST, c.pszOffered, dwTask)) << c.pszOffered;
        EXPECT_EQ((std::vector<std::wstring>{c.pszShown}), m_chat.shownNames) << c.pszOffered << " " << c.dwLevel;
        EXPECT_EQ(c.bRefused, WasRefused(dwTask)) << c.pszOffered << " " << c.dwLevel;
    }
}

TEST_F(FileTransNotices, TheRefusalNoticeNamesTheFileAndOffersTheSettings)
{
    m_pRelations->AddFriend(kPeer, 1, "friends");
    Send(WM_FILETRANS_RECV_REQUEST, "run.bat");
    ASSERT_EQ(1u, m_chat.notices.size());
    EXPECT_EQ(L" 对方尝试向您发送文件“run.bat”(2K)，由于接受文件的安全设置的保护，文件发送请求被拒绝。 (12:34:56)",
              m_chat.notices[0]);
    // Notices and calls are separate lists, so this shows that the settings link comes after the
    // refusal and the panel calls, not where it stands relative to the notice text.
    EXPECT_EQ("security link", m_chat.calls.back());
}

TEST_F(FileTransNotices, EndsAddTheirNoticeAndDropThePanel)
{
    struct stCase {
        UINT nMessage;
        const wchar_t* pszNotice;
        int nFace;
        const char* pszDropped;
    };
    // The user's own cancel of a sending is the one line without a time. Both errors share one
    // text, and only the dropped panel tells the sides apart.
    const stCase cases[] = {
        {WM_FILETRANS_SEND_LOCAL_CANCEL, L" 您取消了发送文件“a.txt”(2K)。", kFaceFailed, "send 77"},
        {WM_FILETRANS_RECV_LOCAL_CANCEL, L" 您取消了接收文件“a.txt”(2K)。 (12:34:56)", kFaceFailed, "recv 77"},
        {WM_FILETRANS_SEND_REMOTE_CANCEL, L" 对方取消了接收文件“a.txt”(2K)。 (12:34:56)", kFaceFailed, "send 77"},
        {WM_FILETRANS_RECV_REMOTE_CANCEL, L" 对方取消了发送文件“a.txt”(2K)。 (12:34:56)", kFaceFailed, "recv 77"},
        {WM_FILETRANS_SEND_COMPLETE, L" 文件“a.txt”(2K)发送完毕。 (12:34:56)", kFaceDone, "send 77"},
        {WM_FILETRANS_RECV_COMPLETE, L" 文件“a.txt”(2K)接收完毕。 (12:34:56)", kFaceDone, "recv 77"},
        {WM_FILETRANS_SEND_ERROR, L" 对方终止了发送文件或网络发生了错误 文件“a.txt”(2K)。 (12:34:56)", kFaceFailed,
         "send 77"},
        {WM_FILETRANS_RECV_ERROR, L" 对方终止了发送文件或网络发生了错误 文件“a.txt”(2K)。 (12:34:56)", kFaceFailed,
         "recv 77"},
    };
    for (const stCase& c : cases) {
        m_chat.notices.clear();
        m_chat.faces.clear();
        g_dropped.clear();
        EXPECT_EQ(1, Send(c.nMessage, "a.txt"));
        ASSERT_EQ(1u, m_chat.notices.size());
        EXPECT_EQ(c.pszNotice, m_chat.notices[0]);
        EXPECT_EQ(c.nFace, m_chat.faces[0]);
        // No message loop runs between Send and this check, so the drop has to reach the window as
        // a sent message; a posted one would still be waiting in the queue.
        EXPECT_EQ((std::vector<std::string>{c.pszDropped}), g_dropped);
    }
    // Calls were not cleared in the loop, so this covers all eight ends: only the completed
    // receipt adds file links.
    EXPECT_EQ((std::vector<std::string>{"links 77"}), m_chat.calls) << "the panel knows where it saved the file";
}

TEST_F(FileTransNotices, EventsWithoutAWindowOrPanelChangeNothing)
{
    // Gives task 77 a panel without an offer. Progress for 77 is then recorded, while 999 has no
    // panel and leaves no trace, though the event still returns 1.
    m_chat.tasks.push_back(kTask);
    EXPECT_EQ(1, Send(WM_FILETRANS_RECV_PROGRESS, "a.txt"));
    EXPECT_EQ(1, Send(WM_FILETRANS_SEND_PROGRESS, "a.txt", 999));
    EXPECT_EQ((std::vector<std::string>{"recv 1024"}), m_chat.calls);
    // From here the result is 0: first the chat is found but has no window, then no chat is found
    // at all. The final checks prove that none of these four events left anything behind.
    m_chat.bHasWindow = false;
    EXPECT_EQ(0, Send(WM_FILETRANS_RECV_PROGRESS, "a.txt"));
    EXPECT_EQ(0, Send(WM_FILETRANS_SEND_COMPLETE, "a.txt"));
    m_chat.bHasWindow = true;
    m_bChatOpen = false;
    EXPECT_EQ(0, Send(WM_FILETRANS_RECV_ERROR, "a.txt"));
    EXPECT_EQ(0, Send(WM_FILETRANS_SEND_START, "a.txt"));
    EXPECT_EQ((std::vector<std::string>{"recv 1024"}), m_chat.calls);
    EXPECT_TRUE(m_chat.notices.empty());
    EXPECT_TRUE(g_dropped.empty());
}

TEST_F(FileTransNotices, AnOfferThatGetsNoPanelIsRefusedAtOnce)
{
    m_pRelations->AddFriend(kPeer, 1, "");
    m_chat.bRoom = false;
    EXPECT_EQ(1, Send(WM_FILETRANS_RECV_REQUEST, "a.txt"));
    // The panel is tried first, and its failure leads straight to the refusal, so the peer is not
    // left waiting. Without a window, below, the panel is not even tried.
    EXPECT_EQ((std::vector<std::string>{"add task", "refuse " + std::to_string(kTask)}), m_chat.calls);
    EXPECT_TRUE(m_chat.shownNames.empty());
    EXPECT_TRUE(m_chat.notices.empty());
    m_chat.calls.clear();
    m_chat.bHasWindow = false;
    EXPECT_EQ(1, Send(WM_FILETRANS_RECV_REQUEST, "b.txt", kTask + 1));
    EXPECT_EQ((std::vector<std::string>{"refuse " + std::to_string(kTask + 1)}), m_chat.calls);
}

// Forty strangers offer a file each: their windows open as records would
// open them, so the budget's eight a minute open, the rest wait in the
// tray and their offers are refused; a minute later the next ones open.
TEST_F(FileTransNotices, StrangersOffersOpenNoMoreWindowsThanRecordsMay)
{
    // Set before the counter is created, so that any time it reads comes from g_dwNowMs.
    CTimeCounter::SetClockSource(DrivenClock);
    g_dwNowMs = 1000;
    Singleton<CTimeCounter>::NewInstance();
    CIMInfoNotifyQueue* pTray = Singleton<CIMInfoNotifyQueue>::NewInstance();
    // The chat manager's way: the budget first, else the tray.
    std::vector<uint32_t> opened;
    // Replaces the fixture's callback, which only records. A refused admission leaves the stranger
    // in the tray and opens nothing, so findChat below finds no chat for him.
    m_context.popMessages = [&](uint32_t dwUserID) {
        if (!CServerWindowBudget::Get().Admit(CServerWindowBudget::WINDOW_PRIVATE_CHAT)) {
            CServerWindowBudget::LeaveInTray(IMNOTIFY_PRIVATE, 0, dwUserID);
            return;
        }
        opened.push_back(dwUserID);
    };
    // One recorder stands in for every opened window, so m_chat.tasks counts the offers shown
    // across all of them.
    m_context.findChat = [&](uint32_t dwUserID) -> IFileTransChatView* {
        return std::find(opened.begin(), opened.end(), dwUserID) != opened.end() ? &m_chat : nullptr;
    };
    std::vector<uint32_t> refused;
    // With no chat there is no view to call RefuseTask on, so these refusals come through the
    // context. The fixture leaves this callback unset.
    m_context.refuseOffer = [&](uint32_t dwTransID) { refused.push_back(dwTransID); };

    const uint32_t kFirstStranger = 7000;
    const unsigned kStrangers = 40;
    // Peers 7000 to 7039 offer tasks 300 to 339 while the clock stands at 1000, so all forty fall
    // into the same minute. Eight open and 32 are refused.
    for (unsigned i = 0; i < kStrangers; ++i)
        Send(WM_FILETRANS_RECV_REQUEST, "a.txt", 300 + i, kFirstStranger + i);
    EXPECT_EQ(CServerWindowBudget::kPerMinute, opened.size());
    EXPECT_EQ(CServerWindowBudget::kPerMinute, m_chat.tasks.size()) << "each open window shows its offer";
    EXPECT_EQ(kStrangers - CServerWindowBudget::kPerMinute, refused.size());
    EXPECT_EQ(kStrangers - CServerWindowBudget::kPerMinute, pTray->GetCount());
    stIMInfoNotifyItem waiting;
    // Windows open in the order of the offers, so the waiting ones are those from index 8, peer
    // 7008, onwards. Each must be in the tray and in the strangers' group.
    for (unsigned i = CServerWindowBudget::kPerMinute; i < kStrangers; ++i) {
        EXPECT_TRUE(pTray->GetNotify(false, IMNOTIFY_PRIVATE, kFirstStranger + i, waiting)) << i;
        EXPECT_NE(nullptr, m_pRelations->GetUserInGroup(kFirstStranger + i, 2)) << "the tray names a stranger";
    }
    // What the user opens himself is never held back.
    EXPECT_TRUE(CServerWindowBudget::Get().Admit(CServerWindowBudget::WINDOW_PRIVATE_CHAT));

    // A full minute makes room again. One new stranger offers, and the count grows by exactly one:
    // those waiting in the tray do not open by themselves.
    g_dwNowMs += CServerWindowBudget::kMinuteMs;
    Send(WM_FILETRANS_RECV_REQUEST, "b.txt", 400, kFirstStranger + 100);
    EXPECT_EQ(CServerWindowBudget::kPerMinute + 1, opened.size()) << "a minute later";

    // The singletons and the clock outlive the test unless they are undone here. The checks above
    // are all EXPECT, since a failed ASSERT would return early and leave the driven clock to later
    // tests.
    Singleton<CIMInfoNotifyQueue>::RemoveInstance();
    Singleton<CTimeCounter>::RemoveInstance();
    CTimeCounter::SetClockSource(nullptr);
}
