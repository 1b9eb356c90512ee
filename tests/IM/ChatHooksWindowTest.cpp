// What reaches the chat manager from the real main window, the logon and
// the notice queue after a real logon: presence, own data, log-off, quit,
// and the conversations a notice opens.
#include "FakeChatWindows.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "MainWindowTestBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace fakechat;

// Drives the real main window and the notice helper and checks what arrives at the chat windows.
// The fixture logs on, installs a chat manager with a maker for private windows, adds one friend
// and opens the main window. Cases then change the state, log off, quit or pop a notice, and read
// the fakes' shared call log. Windows of the other kinds are registered by hand, so they must be
// in place before the main window is made to act.
const uint32_t kFriend = 10003;
const uint32_t kFlock = 501;
const uint32_t kDiscuss = 601;
const uint32_t kStranger = 700;

// Looks for one complete entry and ignores order and repeats. Cases where the order matters
// compare the whole log instead.
bool Has(const std::wstring& call)
{
    return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
}

class ChatHooks : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        Calls().clear();
        m_pChats = Singleton<CChatManager>::NewInstance();
        // This maker writes nothing to the log, so opening a window leaves no "made" entry and the
        // expected lists hold the windows' own calls.
        m_pChats->SetPrivateChatMaker([this](uint32_t dwID) { return Keep(new CFakePrivate(dwID)); });
        CRelationManager& relations = *CRelationManager::GetSingleton();
        relations.AddFriend(kFriend, 1, "");
        ASSERT_NE(nullptr, OpenMainWindow());
    }
    void TearDown() override
    {
        // As long as the manager exists, a window being destroyed can still take itself out of the
        // registry.
        m_windows.clear();
        Singleton<CChatManager>::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    template <class T>
    T* Keep(T* pDlg)
    {
        m_windows.emplace_back(pDlg);
        return pDlg;
    }
    // One open window of each kind; the private one in a voice conversation.
    void OpenOneOfEach()
    {
        ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(kFriend));
        // Without a voice state the private window would get no stop call at log-off.
        static_cast<CFakePrivate*>(m_pChats->FindPrivateChatDlg(kFriend))->m_bVoice = true;
        // No maker is set for flock, discussion and temporary windows, so they are created here
        // and added directly.
        m_pChats->AddFlockChatDlg(kFlock, Keep(new CFakeFlock(kFlock)));
        m_pChats->AddMutliChatDlg(kDiscuss, Keep(new CFakeDiscuss(kDiscuss)));
        m_pChats->AddTempChatDlg(kStranger, Keep(new CFakeTemp(kStranger)));
        Calls().clear();
    }

    CChatManager* m_pChats = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_windows;
};

TEST_F(ChatHooks, PresenceAndOwnDataReachTheChatWindows)
{
    OpenOneOfEach();
    // The new state comes first and the old one second, while the log writes old>new: the
    // arguments 1, 6 appear as "6>1".
    Buddy().UpdateMyState(1, 6);
    EXPECT_TRUE(Has(L"discuss state 6>1 601"));
    EXPECT_TRUE(Has(L"private info 10003"));
    EXPECT_TRUE(Has(L"flock rebuild 501")) << "going offline redraws the member lists";
    Calls().clear();
    Buddy().UpdateMyState(6, 1);
    EXPECT_TRUE(Has(L"temp own 700"));
    // Coming online leaves the flock member lists alone; the rebuild belongs to going offline.
    EXPECT_FALSE(Has(L"flock rebuild 501"));
    Calls().clear();
    Buddy().RefreshInfo();
    // The whole log is compared, which also proves that the flock window hears nothing when the
    // own data changes.
    EXPECT_EQ((std::vector<std::wstring>{L"discuss info 601", L"private info 10003", L"temp own 700"}), Calls());
}

TEST_F(ChatHooks, LogOffEndsVoiceAndLeavesTheWindowsOpen)
{
    OpenOneOfEach();
    m_gateway.ExpectUntil(3, 50);
    Buddy().SendMessage(WM_COMMAND, CIMDlg::ID_STATE_OFFLINE, 0);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_TRUE(Has(L"stop voice 10003"));
    // Logging off ends the voice conversation but closes nothing: all four windows are still
    // registered.
    EXPECT_EQ(4u, m_pChats->GetAllWindows().size());
    Calls().clear();
    Buddy().SendMessage(WM_COMMAND, CIMDlg::ID_STATE_OFFLINE, 0);
    EXPECT_FALSE(Has(L"stop voice 10003")) << "already offline";
}

TEST_F(ChatHooks, QuitDestroysEveryChatWindow)
{
    OpenOneOfEach();
    CIMMainDlg::GetSingleton()->QuitApp(FALSE);
    // Quitting may leave a WM_QUIT in the thread's queue. It is taken out here, because it would
    // end the message loop of a later test.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_TRUE(m_pChats->GetAllWindows().empty());
    // The order is private, discussion, flock, temporary, the one CloseAllChatDlg keeps.
    EXPECT_EQ((std::vector<std::wstring>{L"destroyed 10003", L"destroyed 601", L"destroyed 501", L"destroyed 700"}), Calls());
}

TEST_F(ChatHooks, APrivateNoticeOpensItsWindowWithTheUnreadKeys)
{
    CIMUser* pFriend = CRelationManager::GetSingleton()->GetUser(kFriend);
    ASSERT_NE(nullptr, pFriend);
    stChatMessage msg;
    msg.senderId = kFriend;
    msg.receiverId = kOwnID;
    msg.localTime.year = 2011;
    msg.localTime.month = 3;
    msg.localTime.day = 23;
    // The same message is added twice and gets keys 0 and 1, which the expected "pending 0 1
    // 10003" shows in that order.
    pFriend->m_msgIndex.AddMsg(msg);
    pFriend->m_msgIndex.AddMsg(msg);
    // The messages are stored before the notice is pushed, so the keys are there when the helper
    // opens the window. Afterwards the queue must be empty, as opening the conversation uses up
    // its notice.
    CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_PRIVATE, 0, kFriend));
    CInfoManageHelper::PopPrivateChatMessage(kFriend);
    CWnd* pDlg = ChatWndOf(m_pChats->FindPrivateChatDlg(kFriend));
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(std::vector<std::wstring>{L"pending 0 1 10003"}, Calls());
    EXPECT_TRUE(CIMInfoNotifyQueue::GetSingleton()->IsEmpty());
}

TEST_F(ChatHooks, APrivateChatWithoutANoticeOpensAndTakesTheFocus)
{
    CInfoManageHelper::PopPrivateChatMessage(kFriend);
    CWnd* pDlg = ChatWndOf(m_pChats->FindPrivateChatDlg(kFriend));
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg->GetSafeHwnd(), ::GetFocus());
    // With no notice waiting, the window opens without being handed any pending keys.
    EXPECT_TRUE(Calls().empty());
}
} // namespace
