// Category 4 of the command bus after a real logon: where a typing notice,
// a message, a shake and a temporary message go for a window that is
// ready, not ready, hidden or closed, with "自动弹出消息" on and off, and the
// automatic replies it sends while the own state is away.
#include "FakeChatWindows.h"
#include "IM/Chat/Bus/AppCommandParser_Chat.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "MainWindowTestBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace fakechat;

// Raises chat events against a logged-on client and compares the log the fake windows write with
// what each event should cause. The fixture logs on through its base class, installs a fresh chat
// manager whose makers produce recording fakes, and registers the users the cases need. Most cases
// call the parser directly through Raise, while one sends records through the gateway and the
// application's bus. The call log, the chat manager, the notice queue and the own user's settings
// are shared state, so a case has to set or clear what it depends on before it raises its event.
const uint32_t kFriend = 10003;
const uint32_t kStranger = 30005;
const uint32_t kFlock = 501;
// Someone written to who is in no friend group of the own user.
const uint32_t kNoFriend = 40006;

// NOT_READY is a window that is shown but not yet ready, while HIDDEN is a ready one that was
// never shown, so visibility and readiness are tested apart.
enum enWindow { CLOSED, READY, NOT_READY, HIDDEN };

class ChatCategory : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        // The logon comes first because the lines below use the relation data and the own user. An
        // ASSERT in the base returns from the base function alone, hence the check for a fatal
        // failure before going on.
        CMainWindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        Calls().clear();
        m_pChats = Singleton<CChatManager>::NewInstance();
        // The makers log before they build, so "made 10003" in the log shows that the manager
        // itself opened the window. Windows that a case registers by hand leave no such entry.
        m_pChats->SetPrivateChatMaker([this](uint32_t dwID) {
            Record(L"made", dwID);
            return Keep(new CFakePrivate(dwID));
        });
        m_pChats->SetTempChatMaker([this](uint32_t dwID) {
            Record(L"made temp", dwID);
            return Keep(new CFakeTemp(dwID));
        });
        CRelationManager& relations = *CRelationManager::GetSingleton();
        // kFriend and kNoFriend go to groups 1 and 2, and the reply test expects flag 0 for the
        // one and 2 for the other. kStranger is also entered as a temporary chat through kFlock;
        // kFriend is not, which the refused temporary message relies on.
        relations.AddFriend(kFriend, 1, "");
        relations.AddUserToFriendGroup(1, kStranger);
        relations.AddUserToTempChat(kStranger, kFlock, 0);
        relations.AddUserToFriendGroup(2, kNoFriend);
        // The queue may exist already after the logon, and this fixture does not remove it, so a
        // case that needs an empty queue has to drain it.
        if (!CIMInfoNotifyQueue::GetSingleton())
            Singleton<CIMInfoNotifyQueue>::NewInstance();
    }
    void TearDown() override
    {
        // The windows go while the manager still exists, because a window leaves the manager's
        // registry as it is destroyed.
        m_windows.clear();
        Singleton<CChatManager>::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    // Takes ownership at once and hands back the same pointer with its own type, so the call can
    // stand inside a maker or an Add call. The manager gets a plain pointer, and the object lives
    // until m_windows is cleared.
    template <class T>
    T* Keep(T* pDlg)
    {
        m_windows.emplace_back(pDlg);
        return pDlg;
    }
    // The setting belongs to the own user and stays as it is until the next call, so each test
    // that depends on it sets it first.
    void SetAutoPop(bool bOn) { Me().m_sysSet.baseSet.byAutoPopChat = bOn ? 1 : 0; }
    // The friend's private window in the state the case asks for.
    void PrepareWindow(enWindow window)
    {
        if (window == CLOSED)
            return;
        // Built and registered by hand instead of through OpenPrivateChatDlg, so the case decides
        // about showing and readiness, and the manager's own opening steps do not run.
        CFakePrivate* pDlg = Keep(new CFakePrivate(kFriend));
        m_pChats->AddPrivateChatDlg(kFriend, pDlg);
        // HIDDEN counts as ready here; a hidden window therefore takes a message directly, while a
        // shown one that is not ready queues it.
        pDlg->m_bReady = window != NOT_READY;
        // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
        if (window != HIDDEN)
            pDlg->ShowWindow(SW_SHOWNA);
    }
    // Null when the friend has no window. The downcast holds because both the maker and
    // PrepareWindow create private windows as CFakePrivate.
    CFakePrivate* Private() { return static_cast<CFakePrivate*>(m_pChats->FindPrivateChatDlg(kFriend)); }
    // Files a message under its sender and returns the key the index gave it, read back from the
    // last entry because the local copy does not receive it. The sender must already be known to
    // the relation manager, as the user pointer is used unchecked.
    uint32_t StoreMessage(uint32_t dwSender)
    {
        stChatMessage msg;
        msg.senderId = dwSender;
        msg.receiverId = kOwnID;
        msg.localTime.year = 2030;
        msg.localTime.month = 1;
        msg.localTime.day = 1;
        CIMUser* pUser = CRelationManager::GetSingleton()->GetUser(dwSender);
        pUser->m_msgIndex.AddMsg(msg);
        return pUser->m_msgIndex.GetMessages().back().key;
    }
    // For private events wParam is the user's number, for record events the address of a
    // stAppEventRecord. The result is taken from the parser first; then waiting window messages
    // are run, so that posted work has reached the log before the caller looks at it.
    bool Raise(unsigned nSub, WPARAM wParam, LPARAM lParam)
    {
        const bool bResult = m_parser.Parse(nSub, wParam, lParam);
        PumpPending(AfxPreTranslateMessage);
        return bResult;
    }
    // Both kind and number must match, so a private notice and a temporary one for the same user
    // are told apart.
    bool HasNotice(uint32_t dwKind, uint32_t dwID)
    {
        std::vector<stIMInfoNotifyItem> latest;
        CIMInfoNotifyQueue::GetSingleton()->GetLatestNotifies(latest);
        for (const stIMInfoNotifyItem& item : latest) {
            if (item.dwKind == dwKind && item.dwID == dwID)
                return true;
        }
        return false;
    }
    // A 4/10 as the chat parser hands it over.
    static std::string TempRecord(uint32_t dwSender = kStranger)
    {
        stTempChatMsgChatUserCmd head;
        head.dwSenderID = dwSender;
        head.dwGroupID = kFlock;
        head.byChatType = 1;
        // The length counts the closing zero: two letters and the terminator make 3. The text
        // below is built with an explicit size for the same reason, since a plain C string would
        // stop before the zero.
        head.wTextLen = 3;
        return std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + std::string("hi\0", 3);
    }

    // Raise calls this parser directly, past the bus. The test that goes through the server puts a
    // separate one on the bus.
    CAppCommandParser_Chat m_parser;
    // Not owned through this pointer: the singleton is created in SetUp and removed in TearDown.
    CChatManager* m_pChats = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_windows;
};

// Runs one table of events against every window state and checks three results for each row: the
// calls the window got, the keys waiting in its queue and the private notice. A row ends with a
// full clean-up, so the rows do not depend on each other.
TEST_F(ChatCategory, EventsGoToTheWindowItsQueueOrTheNotices)
{
    struct Case {
        const char* name;
        unsigned nSub;
        enWindow window;
        bool bAutoPop;
        std::vector<std::wstring> calls;  // "K" stands for the message's key
        bool bPending;                    // the key waits in the window's queue
        bool bNotice;
    };
    const Case kCases[] = {
        {"typing, shown window", CHATEVT_INPUT_NOTIFY, READY, false, {L"typing 10003"}, false, false},
        {"typing, hidden window", CHATEVT_INPUT_NOTIFY, HIDDEN, false, {}, false, false},
        {"typing, no window", CHATEVT_INPUT_NOTIFY, CLOSED, true, {}, false, false},
        {"message, ready", CHATEVT_MESSAGE_NEW, READY, false, {L"recv K 10003"}, false, false},
        {"message, not ready", CHATEVT_MESSAGE_NEW, NOT_READY, true, {}, true, false},
        {"message, hidden and ready", CHATEVT_MESSAGE_NEW, HIDDEN, false, {L"recv K 10003"}, false, false},
        {"message, closed, pops up", CHATEVT_MESSAGE_NEW, CLOSED, true, {L"made 10003", L"pending K 10003"}, false, false},
        {"message, closed, stays closed", CHATEVT_MESSAGE_NEW, CLOSED, false, {}, false, true},
        {"shake, shown window", CHATEVT_SHAKE_WINDOW, READY, false, {L"shake 10003"}, false, false},
        {"shake, hidden window", CHATEVT_SHAKE_WINDOW, HIDDEN, false, {L"shake 10003"}, false, false},
        {"shake, no window", CHATEVT_SHAKE_WINDOW, CLOSED, false, {L"made 10003", L"deferred shake 10003"}, false, false},
    };
    for (const Case& c : kCases) {
        SetAutoPop(c.bAutoPop);
        // The window is prepared before the log is cleared, so what its creation and showing may
        // record does not count as a result of the event.
        PrepareWindow(c.window);
        Calls().clear();
        const uint32_t dwKey = c.nSub == CHATEVT_MESSAGE_NEW ? StoreMessage(kFriend) : 0;
        // The meaning of lParam depends on the event: 1 for the typing notice, the key for a
        // message, and 0 for a shake, because dwKey was left at 0.
        const LPARAM lParam = c.nSub == CHATEVT_INPUT_NOTIFY ? 1 : dwKey;
        EXPECT_TRUE(Raise(c.nSub, kFriend, lParam)) << c.name;
        std::vector<std::wstring> expected;
        for (std::wstring call : c.calls) {
            // Swaps the K for the real key. With key 5, "recv K 10003" becomes "recv 5 10003"; nAt
            // points at the blank before the K, hence the + 1. Entries without a K stay as they
            // are.
            const size_t nAt = call.find(L" K ");
            if (nAt != std::wstring::npos)
                call.replace(nAt + 1, 1, std::to_wstring(dwKey));
            expected.push_back(call);
        }
        // A window that pops up is handed all buffered keys of the friend, not just the new one,
        // so its second entry is rebuilt from the index. With keys 0 and 1 buffered it would read
        // "pending 0 1 10003"; the first entry stays "made 10003".
        if (c.nSub == CHATEVT_MESSAGE_NEW && c.window == CLOSED && c.bAutoPop)
            expected[1] = L"pending" + [&] {
                std::wstring keys;
                for (const stChatMessage& msg : CRelationManager::GetSingleton()->GetUser(kFriend)->m_msgIndex.GetMessages())
                    keys += L" " + std::to_wstring(msg.key);
                return keys;
            }() + L" 10003";
        EXPECT_EQ(expected, Calls()) << c.name;
        // Without a window the list is empty. An empty list differs from a list of one key even
        // when that key is 0, so such rows count as not pending.
        const std::vector<uint32_t> pending = Private() ? Private()->GetPendingMsgs() : std::vector<uint32_t>();
        EXPECT_EQ(c.bPending, pending == std::vector<uint32_t>{dwKey}) << c.name;
        EXPECT_EQ(c.bNotice, HasNotice(IMNOTIFY_PRIVATE, kFriend)) << c.name;
        // Closing destroys the windows and empties the registry; clearing m_windows then frees the
        // objects. After that the manager holds no pointer to a freed window.
        m_pChats->CloseAllChatDlg();
        m_windows.clear();
        stMsgIndexInfo& index = CRelationManager::GetSingleton()->GetUser(kFriend)->m_msgIndex;
        // Buffered messages would otherwise show up among the keys handed to a window that a later
        // row pops up.
        while (index.GetBufferedCount())
            index.RemoveMsg(index.GetMessages().front().key);
        stIMInfoNotifyItem item;
        // The call itself does the work, taking one notice per round until none is left. A notice
        // left behind would make a later row find one it did not cause.
        while (CIMInfoNotifyQueue::GetSingleton()->GetLastNotify(true, item)) {
        }
    }
}

TEST_F(ChatCategory, TemporaryMessagesGoToAShownWindowOrTheNotices)
{
    const std::string record = TempRecord();
    // The event is built from the string's pointer and size, so the record has to live as long as
    // the event is in use.
    stAppEventRecord event{record.data(), record.size()};
    SetAutoPop(false);
    CFakeTemp* pTemp = Keep(new CFakeTemp(kStranger));
    // Registered by hand, so the log starts without a "made temp" entry and the first expected
    // line is the message itself.
    m_pChats->AddTempChatDlg(kStranger, pTemp);
    pTemp->ShowWindow(SW_SHOWNA);
    uint32_t dwKey = StoreMessage(kStranger);
    EXPECT_TRUE(Raise(CHATEVT_TEMP_MESSAGE_NEW, reinterpret_cast<WPARAM>(&event), dwKey));
    EXPECT_EQ(std::vector<std::wstring>{L"temp recv " + std::to_wstring(dwKey) + L" 30005"}, Calls());
    Calls().clear();
    // The window stays registered while hidden. A hidden private window still takes its message, a
    // hidden temporary one does not, and the event is reported as handled all the same.
    pTemp->ShowWindow(SW_HIDE);
    dwKey = StoreMessage(kStranger);
    EXPECT_TRUE(Raise(CHATEVT_TEMP_MESSAGE_NEW, reinterpret_cast<WPARAM>(&event), dwKey));
    EXPECT_TRUE(Calls().empty()) << "a hidden temporary window gets a notice instead";
    EXPECT_TRUE(HasNotice(IMNOTIFY_TEMPCHAT, kStranger));
    // A record shorter than its head, and a sender who is no temporary
    // chat, change nothing.
    stAppEventRecord cut{record.data(), 16};
    EXPECT_FALSE(Raise(CHATEVT_TEMP_MESSAGE_NEW, reinterpret_cast<WPARAM>(&cut), dwKey));
    // The record is complete this time, but its sender is an ordinary friend without a temporary
    // chat entry, so the refusal comes from who sent it and not from the length.
    const std::string fromFriend = TempRecord(kFriend);
    stAppEventRecord notTemp{fromFriend.data(), fromFriend.size()};
    EXPECT_FALSE(Raise(CHATEVT_TEMP_MESSAGE_NEW, reinterpret_cast<WPARAM>(&notTemp), dwKey));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ChatCategory, AwayStateAnswersWithTheChosenReply)
{
    stSysAutoReplySetInfo& replies = Me().m_sysSet.autoReplySet;
    strcpy(replies.szAutoReply[0], Narrow(L"我不在").c_str());
    // Replies are counted from one: the value 1 picks the phrase stored at index 0.
    replies.dwAutoReplyInUse = 1;
    const std::string record = TempRecord();
    stAppEventRecord event{record.data(), record.size()};
    // State 6 is online and 4 is away. Running the same kind of events under both shows that the
    // state, not the chosen phrase alone, decides whether a reply goes out.
    Me().m_state = 6;
    EXPECT_TRUE(SentDuring([&] {
                    Raise(CHATEVT_PRIVATE_RECEIVED, kFriend, 0);
                    Raise(CHATEVT_TEMP_RECEIVED, reinterpret_cast<WPARAM>(&event), 0);
                }).empty())
        << "online: no reply";
    Me().m_state = 4;
    const std::vector<std::string> sent = SentDuring([&] {
        Raise(CHATEVT_PRIVATE_RECEIVED, kFriend, 0);
        Raise(CHATEVT_PRIVATE_RECEIVED, kNoFriend, 0);
        Raise(CHATEVT_TEMP_RECEIVED, reinterpret_cast<WPARAM>(&event), 0);
    });
    // Stops the test here if a reply is missing, because the loop below indexes three entries.
    ASSERT_EQ(3u, sent.size());
    const std::string phrase = Narrow(L"我不在");
    // Describes one reply as it goes out. In a private one the flag is byte 10, the length bytes
    // 11 and 12, and the text starts at 13. In a temporary one the group takes bytes 10 to 13, the
    // length 14 and 15, the chat type 16, and the text starts at 17.
    struct Expected {
        uint8_t para;
        uint32_t dwPeer;
        uint8_t byFlag;
        size_t nTextAt;
    };
    const Expected kExpected[] = {{6, kFriend, 0, 13}, {6, kNoFriend, 2, 13}, {11, kStranger, 0, 17}};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& got = sent[i];
        EXPECT_EQ(4, got[0]) << i;
        EXPECT_EQ(kExpected[i].para, static_cast<uint8_t>(got[1])) << i;
        uint32_t dwPeer = 0;
        // Copied instead of read through a cast, since the number lies at an offset that need not
        // be aligned.
        memcpy(&dwPeer, got.data() + 6, 4);
        EXPECT_EQ(kExpected[i].dwPeer, dwPeer) << i;
        const size_t nLenAt = kExpected[i].nTextAt == 13 ? 11 : 14;
        // The low byte comes first. The casts to uint8_t keep a byte above 127 from being widened
        // as a negative number: bytes 0x2C and 0x01 give 300.
        const uint16_t wLen = static_cast<uint8_t>(got[nLenAt]) | (static_cast<uint8_t>(got[nLenAt + 1]) << 8);
        ASSERT_GE(got.size(), kExpected[i].nTextAt + wLen) << i;
        // wLen includes the closing zero, which is left out here and checked separately below. The
        // phrase is compared with the end of the text, so whatever stands in front of it does not
        // matter.
        const std::string text(got.data() + kExpected[i].nTextAt, wLen - 1);
        EXPECT_EQ(phrase, text.substr(text.size() - phrase.size())) << i;
        EXPECT_EQ(0, got[kExpected[i].nTextAt + wLen - 1]) << i;
        if (kExpected[i].para == 6) {
            EXPECT_EQ(kExpected[i].byFlag, static_cast<uint8_t>(got[10])) << i;
        } else {
            uint32_t dwGroup = 0;
            memcpy(&dwGroup, got.data() + 10, 4);
            EXPECT_EQ(kFlock, dwGroup);
            EXPECT_EQ(1, got[16]) << "the chat type is copied";
        }
    }
}

// Through the real road: the server's records reach the chat parser, its
// events the category on the application's bus, and the replies go back
// to the server; an automatic reply received is never answered.
TEST_F(ChatCategory, MessagesFromTheServerAreAnsweredWhileAwayAnswersAreNot)
{
    // Needed because the events come from the chat parser over the bus here; Raise and the
    // fixture's own parser play no part.
    m_pRig->m_bus.SetParser(APPCMD_CHAT, new CAppCommandParser_Chat);
    stSysAutoReplySetInfo& replies = Me().m_sysSet.autoReplySet;
    strcpy(replies.szAutoReply[0], Narrow(L"我不在").c_str());
    replies.dwAutoReplyInUse = 1;
    Me().m_state = 4;
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    // Character heights are in twentieths of a point, so 180 means 9 points.
    format.yHeight = 180;
    wcscpy(format.szFaceName, L"宋体");
    const std::string text = Narrow(FormatChatText(format, L"在吗"));
    // Builds a private message record from the friend with the given kind. The length is the text
    // plus one for the zero appended at the end.
    auto privateRecord = [&](uint8_t para) {
        stSendChatMsgChatUserCmd head;
        head.para = para;
        head.dwPeerID = kFriend;
        head.wTextLen = static_cast<uint16_t>(text.size() + 1);
        return std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + text + std::string(1, '\0');
    };
    auto tempRecord = [&](uint8_t para) {
        stTempChatMsgChatUserCmd head;
        head.para = para;
        head.dwSenderID = kStranger;
        head.dwGroupID = kFlock;
        head.wTextLen = static_cast<uint16_t>(text.size() + 1);
        return std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + text + std::string(1, '\0');
    };
    // The automatic replies come first: once both answers of the messages
    // after them are out, all four were read.
    const size_t nBefore = m_gateway.Received().size();
    m_gateway.Reply(privateRecord(protocol::CHAT_PARA_MESSAGE_2))
        .Reply(tempRecord(protocol::CHAT_PARA_TEMP_MESSAGE_2))
        .Reply(privateRecord(protocol::CHAT_PARA_MESSAGE))
        .Reply(tempRecord(protocol::CHAT_PARA_TEMP_MESSAGE));
    const std::vector<std::string> sent = SentDuring([&] {
        // Keeps messages running until two chat records have arrived. Waiting for at least two
        // lets a surplus answer through to the exact count below, where it fails the test.
        EXPECT_TRUE(PumpUntil([&] {
            size_t nChat = 0;
            const std::vector<std::string> got = m_gateway.Received();
            for (size_t i = nBefore; i < got.size(); ++i)
                nChat += got[i][0] == protocol::CHAT_CMD ? 1 : 0;
            return nChat >= 2;
        }));
    });
    std::vector<std::string> answers;
    for (const std::string& record : sent) {
        // Other commands may be sent in the same span, so they are filtered out before counting.
        if (record[0] == protocol::CHAT_CMD)
            answers.push_back(record);
    }
    ASSERT_EQ(2u, answers.size());
    const std::string phrase = Narrow(L"我不在");
    // The answer has the same kind as the automatic replies that were left unanswered above. That
    // keeps two users who are both away from answering each other without end.
    EXPECT_EQ(protocol::CHAT_PARA_MESSAGE_2, answers[0][1]);
    uint32_t dwPeer = 0;
    memcpy(&dwPeer, answers[0].data() + 6, 4);
    EXPECT_EQ(kFriend, dwPeer);
    EXPECT_EQ(0, answers[0][10]) << "a friend";
    EXPECT_NE(std::string::npos, answers[0].find(phrase, 13));
    EXPECT_EQ(protocol::CHAT_PARA_TEMP_MESSAGE_2, answers[1][1]);
    memcpy(&dwPeer, answers[1].data() + 6, 4);
    EXPECT_EQ(kStranger, dwPeer);
    uint32_t dwGroup = 0;
    memcpy(&dwGroup, answers[1].data() + 10, 4);
    EXPECT_EQ(kFlock, dwGroup);
    EXPECT_NE(std::string::npos, answers[1].find(phrase, 17));
}

TEST_F(ChatCategory, RecordTextsAreReadWithinTheRecord)
{
    // A notice whose length field runs past the record: its text ends with
    // the record and nothing is read beyond it.
    stNoticeChatUserCmd head;
    head.byKind = 9;
    // The field claims 500 bytes while three follow the head, and no zero closes them, so the end
    // of the text has to come from the record's size.
    head.wTextLen = 500;
    const std::string record = std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + "abc";
    stAppEventRecord event{record.data(), record.size()};
    EXPECT_TRUE(Raise(CHATEVT_NOTICE, reinterpret_cast<WPARAM>(&event), 0));
    // Four bytes do not hold a whole head, and the event still counts as handled.
    stAppEventRecord empty{record.data(), 4};
    EXPECT_TRUE(Raise(CHATEVT_NOTICE, reinterpret_cast<WPARAM>(&empty), 0));
    EXPECT_TRUE(Raise(CHATEVT_SYSTEXT_305, 0, 0)) << "no record at all";
    // A sub-command number that no other case uses is reported as handled too.
    EXPECT_TRUE(Raise(99, 0, 0));
}
} // namespace
