// Category 7 of the command bus after a real logon: where a discussion
// message goes for each receive mode with the group's window shown, not
// ready, hidden or closed and "自动弹出消息" on and off, and what the member,
// name and dissolve events do to an open window.
#include "FakeChatWindows.h"
#include "IM/DiscussGroup/AppCommandParser_DiscussGroup.h"
#include "IM/Helpers/DisGrpCmdHelper.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEvents_DiscussGroup.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "MainWindowTestBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace fakechat;

const uint32_t kGroup = 7001;
// The model holds kMember as one of the group's members but not kOther, which is how a joined id
// without a row is tested.
const uint32_t kMember = 10003;
const uint32_t kOther = 10004;

// NOT_READY is a visible window whose m_bReady is false, HIDDEN a ready one that was never shown,
// and CLOSED means the manager has no window for the group.
enum enWindow { CLOSED, SHOWN, NOT_READY, HIDDEN };

// Runs the parser against a real model and chat manager but fake windows, which write each call
// into Calls(). The manager holds plain pointers to the windows; m_windows owns them.
class DiscussCategory : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure in the base's SetUp only leaves that function, so it has to be asked for
        // here before the model is used.
        if (HasFatalFailure())
            return;
        Calls().clear();
        m_pChats = Singleton<CChatManager>::NewInstance();
        // Called when the manager needs a window that is not there. The "made" record tells such a
        // window from one that PrepareWindow put in.
        m_pChats->SetMutliChatMaker([this](uint32_t dwID) {
            Record(L"made", dwID);
            CFakeDiscuss* pDlg = new CFakeDiscuss(dwID);
            m_windows.emplace_back(pDlg);
            pDlg->ShowWindow(SW_SHOWNA);
            return pDlg;
        });
        CRelationManager& relations = *CRelationManager::GetSingleton();
        relations.AddDiscussGroup(kGroup, "talk");
        relations.AddUserToDiscussGroup(kMember, kGroup);
        // Made only when missing and not removed in TearDown, so later tests may find it here;
        // Reset empties it between cases.
        if (!CIMInfoNotifyQueue::GetSingleton())
            Singleton<CIMInfoNotifyQueue>::NewInstance();
    }
    void TearDown() override
    {
        // The manager lets go of its pointers first, then the windows are deleted, then the
        // manager goes, all before the base takes down the logon.
        m_pChats->CloseAllChatDlg();
        m_windows.clear();
        Singleton<CChatManager>::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    CDiscussGroup& Group() { return *CRelationManager::GetSingleton()->GetDiscussGroup(kGroup); }
    // Null when the group has no window. The cast holds because both the maker and PrepareWindow
    // create nothing but CFakeDiscuss.
    CFakeDiscuss* Window() { return static_cast<CFakeDiscuss*>(m_pChats->FindMutliChatDlg(kGroup)); }
    // Registers the window with the manager directly, past the maker, so no "made" is recorded for
    // it.
    void PrepareWindow(enWindow window)
    {
        if (window == CLOSED)
            return;
        CFakeDiscuss* pDlg = new CFakeDiscuss(kGroup);
        m_windows.emplace_back(pDlg);
        m_pChats->AddMutliChatDlg(kGroup, pDlg);
        pDlg->m_bReady = window != NOT_READY;
        if (window != HIDDEN)
            pDlg->ShowWindow(SW_SHOWNA);
    }
    uint32_t StoreMessage()
    {
        stChatMessage msg;
        msg.senderId = kMember;
        msg.receiverId = kGroup;
        msg.localTime.year = 2030;
        msg.localTime.month = 1;
        msg.localTime.day = 1;
        Group().m_msgIndex.AddMsg(msg);
        // The index gives the message its key when it is added; the newest message is the last.
        return Group().m_msgIndex.GetMessages().back().key;
    }
    bool Raise(unsigned nSub, WPARAM wParam, LPARAM lParam)
    {
        const bool bResult = m_parser.Parse(nSub, wParam, lParam);
        // Handles the messages the event has posted, so that the checks after Raise see their
        // effect too.
        PumpPending(AfxPreTranslateMessage);
        return bResult;
    }
    bool HasNotice()
    {
        std::vector<stIMInfoNotifyItem> latest;
        CIMInfoNotifyQueue::GetSingleton()->GetLatestNotifies(latest);
        return std::any_of(latest.begin(), latest.end(), [](const stIMInfoNotifyItem& item) {
            return item.dwKind == IMNOTIFY_DISCUSSGROUP && item.dwID == kGroup;
        });
    }
    // Takes one case's traces away: windows, cached messages, unread list and notices. Anything
    // left would count in the next case, which expects exactly one cached message and its own
    // notice only.
    void Reset()
    {
        m_pChats->CloseAllChatDlg();
        m_windows.clear();
        stMsgIndexInfo& index = Group().m_msgIndex;
        while (index.GetBufferedCount())
            index.RemoveMsg(index.GetMessages().front().key);
        Group().m_pending.clear();
        stIMInfoNotifyItem item;
        // Passing true takes the notice out of the queue; the loop ends when none is left.
        while (CIMInfoNotifyQueue::GetSingleton()->GetLastNotify(true, item)) {
        }
    }

    CAppCommandParser_DiscussGroup m_parser;
    CChatManager* m_pChats = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_windows;
};

TEST_F(DiscussCategory, MessagesFollowTheReceiveModeAndTheWindow)
{
    struct Case {
        const char* name;
        uint32_t dwMode;
        enWindow window;
        bool bAutoPop;
        std::vector<std::wstring> calls;  // "K" stands for the message's number
        bool bQueued;                     // the number waits in the window's queue
        bool bUnread;                     // the number joined the group's unread list
        bool bNotice;
    };
    // A shown, ready window gets the message in every mode listed, and one not ready queues it.
    // The modes differ when the window is hidden or closed: 1 gives a notice, or a new window if
    // the setting is on; 2 does nothing; 3 counts it as unread; 5 opens a window even with the
    // setting off.
    const Case kCases[] = {
        {"notify, shown", 1, SHOWN, false, {L"discuss show K 7001"}, false, false, false},
        {"notify, not ready", 1, NOT_READY, false, {}, true, false, false},
        {"notify, hidden", 1, HIDDEN, false, {}, false, false, true},
        {"notify, closed", 1, CLOSED, false, {}, false, false, true},
        {"notify, closed, pops up", 1, CLOSED, true, {L"made 7001", L"pending K 7001"}, false, false, false},
        {"quiet, shown", 2, SHOWN, true, {L"discuss show K 7001"}, false, false, false},
        {"quiet, closed", 2, CLOSED, true, {}, false, false, false},
        {"quiet, hidden", 2, HIDDEN, false, {}, false, false, false},
        {"count, shown", 3, SHOWN, false, {L"discuss show K 7001"}, false, false, false},
        {"count, not ready", 3, NOT_READY, false, {}, true, false, false},
        {"count, hidden", 3, HIDDEN, true, {}, false, true, false},
        {"count, closed", 3, CLOSED, true, {}, false, true, false},
        {"pop up, closed, setting off", 5, CLOSED, false, {L"made 7001", L"pending K 7001"}, false, false, false},
        {"pop up, shown", 5, SHOWN, false, {L"discuss show K 7001"}, false, false, false},
    };
    for (const Case& c : kCases) {
        Me().m_sysSet.baseSet.byAutoPopChat = c.bAutoPop ? 1 : 0;
        Group().m_msgSetting = c.dwMode;
        PrepareWindow(c.window);
        // Cleared after the window is prepared, so only what the message causes is compared.
        Calls().clear();
        const uint32_t dwKey = StoreMessage();
        EXPECT_TRUE(Raise(DISCUSSEVT_MESSAGE_NEW, kGroup, dwKey)) << c.name;
        std::vector<std::wstring> expected;
        for (std::wstring call : c.calls) {
            // Puts the key in place of the K: with key 5, "discuss show K 7001" becomes "discuss
            // show 5 7001". Calls without a K, such as "made 7001", stay as they are.
            const size_t nAt = call.find(L" K ");
            if (nAt != std::wstring::npos)
                call.replace(nAt + 1, 1, std::to_wstring(dwKey));
            expected.push_back(call);
        }
        EXPECT_EQ(expected, Calls()) << c.name;
        // Without a window the queue counts as empty. A window made for the message gets it
        // through the recorded "pending" call, so bQueued is false there.
        const std::vector<uint32_t> queued = Window() ? Window()->GetPendingMsgs() : std::vector<uint32_t>();
        EXPECT_EQ(c.bQueued, queued == std::vector<uint32_t>{dwKey}) << c.name;
        EXPECT_EQ(c.bUnread, Group().m_pending.size() == 1 && Group().m_pending.front() == dwKey) << c.name;
        EXPECT_EQ(c.bNotice, HasNotice()) << c.name;
        EXPECT_EQ(1u, Group().m_msgIndex.GetBufferedCount()) << c.name << ": the message stays cached";
        Reset();
    }
}

TEST_F(DiscussCategory, WindowEventsReachAnOpenWindowOnly)
{
    // Nothing is open: the events change nothing and answer true.
    std::vector<uint32_t> joined{kMember, kOther};
    // The list travels as a plain pointer; that works because Raise parses the event before it
    // returns, while joined is still alive.
    EXPECT_TRUE(Raise(DISCUSSEVT_ADD_USER, kGroup, reinterpret_cast<LPARAM>(&joined)));
    // Here the member comes first and the group second, while the other group events carry the
    // group first.
    EXPECT_TRUE(Raise(DISCUSSEVT_DEL_USER, kMember, kGroup));
    EXPECT_TRUE(Raise(DISCUSSEVT_UPDATE_GROUP, kGroup, 0));
    EXPECT_TRUE(Calls().empty());
    PrepareWindow(SHOWN);
    // A name field filled to its end without a NUL is cut at 33 bytes.
    char field[40];
    // 40 letters and no NUL: reading on to a terminator would run past the array, and the record
    // must show 33 letters.
    memset(field, 'n', sizeof(field));
    EXPECT_TRUE(Raise(DISCUSSEVT_UPDATE_GROUP, kGroup, reinterpret_cast<LPARAM>(field)));
    // No name at all: the window is told the "(number)" name, although the model's group is called
    // "talk".
    EXPECT_TRUE(Raise(DISCUSSEVT_UPDATE_GROUP, kGroup, 0));
    // Only a member the model holds gets a row; each joined id its notice.
    EXPECT_TRUE(Raise(DISCUSSEVT_ADD_USER, kGroup, reinterpret_cast<LPARAM>(&joined)));
    EXPECT_TRUE(Raise(DISCUSSEVT_ADD_USER, kGroup, 0)) << "no list at all";
    EXPECT_TRUE(Raise(DISCUSSEVT_DEL_USER, kMember, kGroup));
    // Group 7002 has no window, so the single "left" in the list below is that of the line before.
    EXPECT_TRUE(Raise(DISCUSSEVT_DEL_USER, kMember, kGroup + 1)) << "another group's";
    // This event brings no name of its own; "renamed" can only have come from the model.
    strcpy(Group().m_name, "renamed");
    EXPECT_TRUE(Raise(DISCUSSEVT_UPDATE_PUBLIC_INFO, kGroup, 0));
    // An event number the parser does not know is answered with true and leaves no record.
    EXPECT_TRUE(Raise(99, 0, 0));
    const std::vector<std::wstring> expected = {
        L"discuss name " + std::wstring(33, L'n') + L" 7001",
        L"discuss members 7001",
        L"discuss name (number) 7001",
        L"discuss members 7001",
        L"discuss row 10003 7001",
        L"discuss joined 10003 7001",
        L"discuss joined 10004 7001",
        L"discuss sort 7001",
        L"discuss tab 7001",
        L"discuss left 10003 7001",
        L"discuss name renamed 7001",
    };
    // The whole list is compared, so the order counts and a call too many fails as well.
    EXPECT_EQ(expected, Calls());
}

TEST_F(DiscussCategory, OpenChatOpensTheWindowOnce)
{
    EXPECT_TRUE(Raise(DISCUSSEVT_OPEN_CHAT, kGroup, 0));
    EXPECT_TRUE(Raise(DISCUSSEVT_OPEN_CHAT, kGroup, 0));
    // One "made" for two events: the second finds the window the first has opened.
    EXPECT_EQ(std::vector<std::wstring>{L"made 7001"}, Calls());
    ASSERT_NE(nullptr, Window());
    EXPECT_TRUE(Window()->IsWindowVisible());
}

TEST_F(DiscussCategory, CreateLimitShowsItsBox)
{
    CMessageBoxAnswerer boxes;
    // The answer must be ready before the event is raised, because the box holds up Raise until it
    // is answered.
    boxes.Always(IDOK);
    EXPECT_TRUE(Raise(DISCUSSEVT_CREATE_LIMIT, 0xffff, 0xffff));
    const std::vector<stShownBox> shown = boxes.Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"您加入的讨论组已达上限，不能继续创建。", shown[0].text);
    EXPECT_EQ(L"Vorna提示", shown[0].caption);
}
} // namespace
