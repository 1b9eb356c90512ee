// Chat records sent by the test server over a real socket, against the model
// they leave, the command-bus events they raise and the notifications they
// queue; and the same records cut short at every length.
#include "FakeServer/FakeServer.h"
#include "GuardedBuffer.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/NetParser/ChatParser.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/UserInfoRequestCmd.h"
#include "NetTestKit.h"
#include "RecordingBus.h"

#include "Support/LogCapture.h"
#include "Support/ShortRecords.h"
#include "Support/TempDir.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {
// The time that CTimeCounter reads during these tests. It stands still unless a test changes it,
// so tick stamps can be compared exactly; SetUp starts it at 1000.
uint32_t g_dwClock = 0;
uint32_t FakeClock() { return g_dwClock; }

const uint32_t kTime = 1300100000;  // a Monday: the weekday must still read 0
const uint32_t kSelf = 1000;
// ResetModel places 11 among the friends, 22 among the strangers, 33 on the black list and 55 in
// the flock. It adds no user 44, so a test can see whether a record creates him.
const uint32_t kFriend = 11, kStranger = 22, kBlack = 33, kUnknown = 44, kMember = 55;
const uint32_t kFlock = 500, kDiscuss = 600;
// Sender of the typing notice that Deliver puts behind its records. The model has no such user and
// a typing notice does not create one, so the marker leaves the model as it was.
const uint32_t kSentinel = 0xFFFFFFFEu;

template <class T>
std::string Raw(const T& rec)
{
    // Copies the object's bytes as they lie in memory, so a type passed here must have exactly the
    // layout that the parser reads and must hold no pointers.
    return std::string(reinterpret_cast<const char*>(&rec), sizeof(T));
}

std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

std::wstring PadLeft(const std::wstring& text, size_t nWidth)
{
    // Counts characters, not bytes, and returns a text that is already too wide uncut, which would
    // shift every field behind it.
    return text.size() >= nWidth ? text : std::wstring(nWidth - text.size(), L' ') + text;
}

// A chat text as the chat windows write it: the 70-character font header
// (face 32, height 4, colour 8, charset 3, pitch 3, effects 10, mask 10),
// then the body, in the OEM code page.
std::string ChatText(const wchar_t* pszHeight, const std::wstring& body = L"hello", const wchar_t* pszFace = L"Tahoma")
{
    // The height goes in without padding, so callers pass exactly four characters, such as L" 180"
    // or L"  90". A shorter string would move the fields behind it and the start of the body.
    const std::wstring header = PadLeft(pszFace, 32) + pszHeight + PadLeft(L"0", 8) + PadLeft(L"134", 3) +
                                PadLeft(L"34", 3) + PadLeft(L"0", 10) + PadLeft(L"0", 10);
    // Conversion comes after the fields are joined, so the widths hold in characters only. A face
    // name of two characters that take two bytes each makes the face field 34 bytes long, and the
    // height then starts at byte 34 instead of 32.
    return Oem(header + body);
}

std::string PrivateMessage(uint32_t dwSender, const std::string& text, uint8_t byRelation = 0,
                           uint8_t byPara = protocol::CHAT_PARA_MESSAGE)
{
    // The command number is not set here: it comes with the struct, as does the para in the
    // builders below that leave it alone.
    stSendChatMsgChatUserCmd head;
    head.para = byPara;
    head.dwTimestamp = kTime;
    head.dwPeerID = dwSender;
    head.byRelation = byRelation;
    // The length includes the closing zero byte: the default text has 70 header bytes and 5 of
    // body, so the field reads 76. The cast wraps for texts of 65535 bytes or more.
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    return Raw(head) + text + '\0';
}

std::string Typing(uint32_t dwSender, uint8_t byFlag)
{
    stInputNotifyChatUserCmd rec;
    rec.dwTimestamp = kTime;
    rec.dwSenderID = dwSender;
    rec.byTyping = byFlag;
    return Raw(rec);
}

std::string SystemText(uint16_t wType, const std::string& text, int nExtraLength = 0)
{
    stSysMsgChatUserCmd head;
    head.dwTimestamp = kTime;
    head.wType = wType;
    // A system text has no closing zero byte, neither sent nor counted. A positive nExtraLength
    // makes the field claim more than is there: "abc" with 1 announces 4 bytes and carries 3.
    head.wTextLen = static_cast<uint16_t>(text.size() + nExtraLength);
    return Raw(head) + text;
}

std::string Shake(uint32_t dwSender)
{
    stShakeWindowChatUserCmd rec;
    rec.dwTimestamp = kTime;
    rec.dwSenderID = dwSender;
    return Raw(rec);
}

std::string MagicFace(uint32_t dwSender, const std::string& text)
{
    stPlayMagicFaceChatUserCmd head;
    head.dwTimestamp = kTime;
    head.dwSenderID = dwSender;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    return Raw(head) + text + '\0';
}

std::string Notice(uint8_t byKind, const std::string& text)
{
    stNoticeChatUserCmd head;
    head.dwTimestamp = kTime;
    head.byKind = byKind;
    // As with system texts, the length is that of the bare text, without a closing zero byte.
    head.wTextLen = static_cast<uint16_t>(text.size());
    return Raw(head) + text;
}

std::string TempMessage(uint32_t dwSender, uint32_t dwGroup, uint8_t byChatType, const std::string& text,
                        uint8_t byPara = protocol::CHAT_PARA_TEMP_MESSAGE)
{
    stTempChatMsgChatUserCmd head;
    head.para = byPara;
    head.dwTimestamp = kTime;
    head.dwSenderID = dwSender;
    head.dwGroupID = dwGroup;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    // With 0 the group number is looked up among the flocks, with 1 among the discussion groups. A
    // flock member's message sent with 2 is expected to be dropped.
    head.byChatType = byChatType;
    return Raw(head) + text + '\0';
}

// A record an event carries, as "rec cmd/para"; a length that does not reach
// the end of the text its head counts is shown.
template <class THead>
std::string CarriedRecord(WPARAM wParam)
{
    const CRecordReader in = AppEventRecordReader(wParam);
    THead head;
    // The head's fields may be used only after Peek has succeeded. On failure the size is returned
    // as text, so the comparison of events fails with a readable reason.
    if (!in.Peek(head))
        return "short record of " + std::to_string(in.Size()) + " bytes";
    std::string out = "rec " + std::to_string(head.cmd) + "/" + std::to_string(head.para);
    // Only a record that is too short is marked. Bytes beyond the counted text pass without a
    // trace in the output.
    if (in.Size() < sizeof(THead) + head.wTextLen)
        out += " of " + std::to_string(in.Size()) + " bytes";
    return out;
}

// Comma-separated fields, of which the first two are addresses ending in a file name. The refusal
// cases below change just those names, to a path or to the device name CON.
const char kGlimmer[] = "http://glimmer.example/magic/dance.swf,http://glimmer.example/magic/dance.gif,a,b,xDancex,";

// The logged-on user and the presence manager, as the logon would give them.
struct stTestSession {
    // SetHistorySession receives the plain address of this object, so the session must be cleared
    // before the fixture goes away.
    CMainCharBase m_self;
    // Owned here and lent to the history session. Each reset replaces the object, which is why
    // ResetModel registers the pointer again.
    std::unique_ptr<CUserStateManager> m_pStates;
};

class ChatParser : public ::testing::Test {
protected:
    // Builds the client from the bottom up: clock, time manager, application, network service,
    // history database, model, and last the connection. The model and the event descriptions must
    // be in place before Connect, because records can arrive from then on.
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        g_dwClock = 1000;
        // The source is set before the counter is created, so the counter has no chance to take a
        // first reading from the real clock.
        CTimeCounter::SetClockSource(FakeClock);
        Singleton<CTimeCounter>::NewInstance();
        m_pTime = Singleton<CIMTimeManager>::NewInstance();
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_pApp->SetCommandBus(&m_bus);
        m_pNet = Singleton<CClientNetService>::NewInstance();
        m_pNet->Init();
        // This link takes received records from the network service to the chat parser; the tests
        // that pump the queue depend on it.
        m_pNet->GetReceiveQueue()->m_pParserManager = &m_pApp->GetParserManager();
        m_pTime->SetNetworkIO(m_pNet);
        ASSERT_TRUE(g_historyDB.Open(appWideToAnsi(m_dir.File(L"IM.db"), CP_UTF8).c_str()));
        ResetModel();
        DescribeEvents();
        ASSERT_TRUE(m_server.Start());
        // The port is known only once the server has started, so Start has to come first.
        m_pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        ASSERT_TRUE(m_pNet->Connect());
    }
    // Disconnects first so that no more records come in, then detaches the session from m_host and
    // closes the database. The singletons go after that, the clock last, since the others were
    // created on top of it.
    void TearDown() override
    {
        m_pNet->Disconnect();
        SetHistorySession(nullptr, nullptr);
        g_historyDB.Close();
        Singleton<CUserParameter>::RemoveInstance();
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
        Singleton<CSystemMessageManager>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CClientNetService>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
    }

    // A fresh model: me, a friend (remark "Pal", nickname "palnick", online),
    // a stranger, a black-listed user, a flock and a discussion group with
    // one member each.
    void ResetModel()
    {
        // Old instances go in the reverse order of their creation, so that what was built on the
        // relations is gone before them. SetUp also comes through here, when there is nothing yet
        // to remove.
        Singleton<CUserParameter>::RemoveInstance();
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
        Singleton<CSystemMessageManager>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CRelationManager>::NewInstance();
        Singleton<CSystemMessageManager>::NewInstance();
        Singleton<CIMInfoNotifyQueue>::NewInstance();
        Singleton<CUserParameter>::NewInstance();
        // Assigning a new object also clears the settings that a case switched on, such as
        // byAutoPopChat or byIgnoreShake.
        m_host.m_self = CMainCharBase();
        m_host.m_self.m_id = kSelf;
        SetFieldText(m_host.m_self.m_nickName, "me");
        m_host.m_pStates.reset(new CUserStateManager);
        // Registers both pointers anew. This also repairs the session after the case that sets the
        // main character to null.
        SetHistorySession(&m_host.m_self, m_host.m_pStates.get());

        CRelationManager& rel = Relation();
        rel.AddFriend(kFriend, RELATIONGROUPID_SYSTEM_FRIEND, "friends");
        CIMUser* pFriend = rel.GetUser(kFriend);
        // Remark and nickname differ so that a stored sender name shows which of the two was
        // chosen.
        SetFieldText(pFriend->m_remarkName, "Pal");
        SetFieldText(pFriend->m_nickName, "palnick");
        // Online from the start, because a message from a user shown offline raises an additional
        // 2/6 event and starts a timer entry.
        pFriend->m_state = IMSTATE_ONLINE;
        rel.AddFriend(kStranger, RELATIONGROUPID_SYSTEM_STRANGER, "strangers");
        rel.GetUser(kStranger)->m_state = IMSTATE_ONLINE;
        rel.AddFriend(kBlack, RELATIONGROUPID_SYSTEM_BLACKLIST, "black");
        rel.AddFlock(kFlock, "flock");
        rel.AddUserToFlock(kFlock, kMember, 0, "", false);
        rel.GetUser(kMember)->m_state = IMSTATE_ONLINE;
        rel.AddDiscussGroup(kDiscuss, "discuss");
        // User 56 belongs to the discussion group only and user 55 to the flock only, so a message
        // that names the other group comes from a non-member.
        rel.AddUserToDiscussGroup(kMember + 1, kDiscuss)->m_state = IMSTATE_ONLINE;
        // Events raised while the model was being built must not count for the case that follows.
        // The history database is not reset here: rows written by one case stay for the later
        // ones.
        m_bus.m_events.clear();
    }

    // Called once per test, since ResetModel clears the recorded events but not these
    // descriptions. Events that carry a record or a message are described by content, because
    // their wParam is an address that changes from run to run.
    void DescribeEvents()
    {
        m_bus.Describe(APPCMD_CHAT, [](unsigned nSubId, WPARAM wParam, LPARAM lParam) -> std::string {
            switch (nSubId) {
            case CHATEVT_SYSTEXT_304:
            case CHATEVT_SYSTEXT_305:
                return CarriedRecord<stSysMsgChatUserCmd>(wParam) + "," + std::to_string(lParam);
            case CHATEVT_TEMP_MESSAGE_NEW:
            case CHATEVT_TEMP_RECEIVED:
                return CarriedRecord<stTempChatMsgChatUserCmd>(wParam) + "," + std::to_string(lParam);
            case CHATEVT_NOTICE:
                return CarriedRecord<stNoticeChatUserCmd>(wParam) + "," + std::to_string(lParam);
            case CHATEVT_SYSTEM_MESSAGE: {
                // This event carries a pointer to the stored message itself and not a record, so
                // it must not go through CarriedRecord.
                const CSystemMessageManager::SystemMessage* pMsg = reinterpret_cast<const CSystemMessageManager::SystemMessage*>(wParam);
                return "sys " + std::to_string(pMsg->type) + " " + pMsg->text;
            }
            default:
                // Events without a description of their own appear as their two raw parameters,
                // for example 4/1(11,1).
                return "";
            }
        });
        // A temporary-chat message handler that answers on the connection,
        // so the server sees whether a profile request went out before it.
        m_bus.OnEvent(APPCMD_CHAT, [this](unsigned nSubId, WPARAM, LPARAM) {
            // Para 10 raises both 4/9 and 4/10, para 11 only 4/9. Answering 4/9 alone therefore
            // gives exactly one 3/34 per message for either para. The length 6 is that of a bare
            // head.
            if (nSubId == CHATEVT_TEMP_MESSAGE_NEW)
                m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
        });
    }

    // Sends the records and a typing notice behind them, and pumps until that
    // notice has been handled: everything before it has been parsed.
    // The server then expects the commands of sent from the client, in order.
    bool Deliver(const std::vector<std::string>& records, const std::vector<std::pair<uint8_t, uint8_t>>& sent = {})
    {
        for (const std::string& record : records)
            m_server.Reply(record);
        // Typing notices are handled even without a user session, so this marker also comes
        // through while the gated records in front of it are held back.
        m_server.Reply(Typing(kSentinel, 7)).Flush();
        for (const std::pair<uint8_t, uint8_t>& cmd : sent)
            m_server.Expect(cmd.first, cmd.second);
        const std::string sentinel = "4/1(" + std::to_string(kSentinel) + ",7)";
        // The marker must be the last event, here 4/1(4294967294,7). The check for an empty list
        // comes first because back() on an empty vector is undefined.
        if (!PumpUntil([&] { return !m_bus.m_events.empty() && m_bus.m_events.back() == sentinel; }))
            return false;
        // The marker is taken off again, so callers compare only the events of their own records.
        m_bus.m_events.pop_back();
        return true;
    }

    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }
    // Dereferences without a check, so the user must exist. Cases that expect no such user ask
    // Relation().GetUser and compare with null.
    CIMUser& User(uint32_t dwID) { return *Relation().GetUser(dwID); }
    const CChatMessageManager::stP2PChatMessage& LastMessage(uint32_t dwID)
    {
        // back() needs at least one stored message. The callers ask for it in cases where the
        // expected events include a message from that user.
        return User(dwID).m_msgIndex.GetMessages().back();
    }
    std::string Notifications()
    {
        std::vector<stIMInfoNotifyItem> items;
        CIMInfoNotifyQueue::GetSingleton()->GetLatestNotifies(items);
        std::string out;
        // Writes each item as (kind,extra,id) without separators, so two waiting system texts of
        // type 12 read (0,12,4294967295)(0,12,4294967295).
        for (const stIMInfoNotifyItem& item : items)
            out += "(" + std::to_string(item.dwKind) + "," + std::to_string(item.wExtra) + "," + std::to_string(item.dwID) + ")";
        return out;
    }
    const std::list<CSystemMessageManager::SystemMessage>& SystemMessages()
    {
        return CSystemMessageManager::GetSingleton()->GetMessages();
    }

    // Members are destroyed from the bottom up, after TearDown has run: the bus and the session
    // objects outlive the singletons that hold pointers to them.
    CTempDir m_dir;
    CTestMainFrame m_frame;
    CRecordingBus m_bus;
    stTestSession m_host;
    CIMTimeManager* m_pTime = nullptr;
    CClientApplication* m_pApp = nullptr;
    CClientNetService* m_pNet = nullptr;
    CFakeServer m_server;
};

// One row of the table test. The loop resets the model, runs arrange, delivers the records,
// compares events, runs check, and then waits for the server to see the commands in sent. Both
// functions may be null, and a row that leaves out sent expects no particular command.
struct stChatCase {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> records;
    const char* events;
    std::function<void()> check;
    // Commands the client must send, in order, while the records are handled.
    std::vector<std::pair<uint8_t, uint8_t>> sent;
};
} // namespace

// Runs the whole table over one connection and one user session. Only the model is rebuilt between
// rows, so a row must not depend on what an earlier one left in the database or on the wire.
TEST_F(ChatParser, ReceivedRecordsChangeTheModelAndRaiseEvents)
{
    // Without a session, private, system and temporary messages and notices would be held back and
    // the rows would see no events.
    ASSERT_EQ(1, m_pApp->BeginUserSession());
    const std::string hello = ChatText(L" 180");
    // Lives outside the table because one row's arrange writes it and the same row's check reads
    // it, both by reference.
    uint32_t dwTickBefore = 0;
    const std::vector<stChatCase> kCases = {
        {"a private message from a friend",
         nullptr,
         {PrivateMessage(kFriend, hello)},
         "4/2(11,0) 4/8(11,0)",
         [&] {
             const CChatMessageManager::stP2PChatMessage& msg = LastMessage(kFriend);
             EXPECT_EQ(kTime, msg.time);
             // The first message of a fresh user gets number 0, which is also the second value in
             // 4/2(11,0).
             EXPECT_EQ(0u, msg.key);
             EXPECT_EQ(kFriend, msg.senderId);
             EXPECT_EQ(kSelf, msg.receiverId);
             // By default the remark goes before the nickname "palnick"; a later row turns this
             // round with m_nShowNickName.
             EXPECT_EQ("Pal", msg.senderName);
             EXPECT_EQ("me", msg.receiverName);
             EXPECT_EQ(hello, msg.text);
             stIMDateTime local;
             ASSERT_EQ(1, CIMTimeManager::TimeToLocal(kTime, local));
             EXPECT_EQ(local.year, msg.localTime.year);
             EXPECT_EQ(local.hour, msg.localTime.hour);
             EXPECT_EQ(local.second, msg.localTime.second);
             EXPECT_EQ(0, msg.localTime.weekday);
             EXPECT_EQ(0, msg.bGlimmer);
             EXPECT_EQ(IMSTATE_ONLINE, User(kFriend).m_state);
             // The friend was already online, so no timer entry is made. The offline row below
             // expects one.
             EXPECT_TRUE(m_host.m_pStates->GetTimerList().empty());
             EXPECT_EQ("", Notifications());
         }},
        {"the second form raises no auto-reply event", nullptr,
         {PrivateMessage(kFriend, hello, 0, protocol::CHAT_PARA_MESSAGE_2)}, "4/2(11,0)", nullptr},
        {"the nickname setting names the sender by nickname",
         [] { CUserParameter::GetSingleton()->m_nShowNickName = 1; },
         {PrivateMessage(kFriend, hello)},
         "4/2(11,0) 4/8(11,0)",
         [&] { EXPECT_EQ("palnick", LastMessage(kFriend).senderName); }},
        {"font height 165 passes", nullptr, {PrivateMessage(kFriend, ChatText(L" 165"))}, "4/2(11,0) 4/8(11,0)", nullptr},
        {"font height 405 passes", nullptr, {PrivateMessage(kFriend, ChatText(L" 405"))}, "4/2(11,0) 4/8(11,0)", nullptr},
        {"font height 164 is dropped", nullptr, {PrivateMessage(kFriend, ChatText(L" 164"))}, "", nullptr},
        {"font height 406 is dropped", nullptr, {PrivateMessage(kFriend, ChatText(L" 406"))}, "", nullptr},
        {"font height 90 is dropped", nullptr, {PrivateMessage(kFriend, ChatText(L"  90"))}, "", nullptr},
        {"font height 1000 is dropped", nullptr, {PrivateMessage(kFriend, ChatText(L"1000"))}, "", nullptr},
        {"a blank font height is dropped", nullptr, {PrivateMessage(kFriend, ChatText(L"    "))}, "", nullptr},
        {"a text of 69 bytes is dropped", nullptr, {PrivateMessage(kFriend, ChatText(L" 200", L"").substr(0, 68))}, "",
         [&] { EXPECT_TRUE(User(kFriend).m_msgIndex.GetMessages().empty()); }},
        {"a Chinese face name moves the height field in bytes, not in characters", nullptr,
         {PrivateMessage(kFriend, ChatText(L" 200", L"你好", L"宋体"))}, "4/2(11,0) 4/8(11,0)", nullptr},
        {"the stranger flag from a stranger is dropped", nullptr,
         {PrivateMessage(kStranger, hello, protocol::CHAT_RELATION_NOT_FRIEND)}, "",
         [&] { EXPECT_TRUE(User(kStranger).m_msgIndex.GetMessages().empty()); }},
        {"the stranger flag from a friend is shown", nullptr,
         {PrivateMessage(kFriend, hello, protocol::CHAT_RELATION_NOT_FRIEND)}, "4/2(11,0) 4/8(11,0)", nullptr},
        {"a message from a stranger without the flag is shown", nullptr, {PrivateMessage(kStranger, hello)},
         "4/2(22,0) 4/8(22,0)", nullptr},
        {"a black-listed sender is dropped", nullptr, {PrivateMessage(kBlack, hello)}, "",
         [&] { EXPECT_TRUE(User(kBlack).m_msgIndex.GetMessages().empty()); }},
        {"an unknown sender becomes a stranger first, numbered from his stored index",
         [] {
             ASSERT_TRUE(g_historyDB.Execute("CREATE TABLE IF NOT EXISTS INDEXID (USERID VARCHAR(32) PRIMARY KEY, NEXTID INTEGER, FULL INTEGER);", false));
             // The user's number is stored as text, '44' for kUnknown. The second column, 37, is
             // the number his next message must get, and it comes back in the event 4/2(44,37).
             ASSERT_TRUE(g_historyDB.Execute("INSERT OR REPLACE INTO INDEXID VALUES ('44', 37, 1);", false));
         },
         {PrivateMessage(kUnknown, hello)},
         "3/0(44,2) 2/6(44,0) 4/2(44,37) 4/8(44,0)",
         [&] {
             // Asks for the user within the stranger group, since GetUser alone would not show
             // where he was added.
             CIMUser* pStranger = Relation().GetUserInGroup(kUnknown, RELATIONGROUPID_SYSTEM_STRANGER);
             ASSERT_NE(nullptr, pStranger);
             EXPECT_EQ(IMSTATE_ONLINE, pStranger->m_state);
             // A user created from a bare number has neither remark nor nickname, so the number
             // itself serves as his name.
             EXPECT_EQ("44", LastMessage(kUnknown).senderName);
         }},
        {"a friend shown offline comes online before the message",
         [&] { User(kFriend).m_state = IMSTATE_OFFLINE; },
         {PrivateMessage(kFriend, hello)},
         "2/6(11,0) 4/2(11,0) 4/8(11,0)",
         [&] {
             EXPECT_EQ(IMSTATE_ONLINE, User(kFriend).m_state);
             // The old state is kept beside the new one when a message brings the user online.
             EXPECT_EQ(IMSTATE_OFFLINE, User(kFriend).m_prevState);
             ASSERT_EQ(1u, m_host.m_pStates->GetTimerList().size());
             EXPECT_EQ(kFriend, m_host.m_pStates->GetTimerList()[0].dwUserID);
         }},
        {"a friend shown invisible comes online too", [&] { User(kFriend).m_state = IMSTATE_INVISIBLE; },
         {PrivateMessage(kFriend, hello)}, "2/6(11,0) 4/2(11,0) 4/8(11,0)", nullptr},
        {"a friend shown away only has his stamp refreshed",
         [&] {
             User(kFriend).m_state = IMSTATE_AWAY;
             m_host.m_pStates->AddUserTick(kFriend);
             // The entry must exist before the message arrives. The clock then moves on by 4000,
             // so a refreshed stamp differs from the first by exactly that amount, and a second
             // entry would show in the list size.
             dwTickBefore = m_host.m_pStates->GetTimerList()[0].dwTick;
             g_dwClock += 4000;
         },
         {PrivateMessage(kFriend, hello)},
         "4/2(11,0) 4/8(11,0)",
         [&] {
             EXPECT_EQ(IMSTATE_AWAY, User(kFriend).m_state);
             ASSERT_EQ(1u, m_host.m_pStates->GetTimerList().size());
             EXPECT_EQ(dwTickBefore + 4000, m_host.m_pStates->GetTimerList()[0].dwTick);
         }},
        {"message numbers wrap from 9999 to 0", [&] { User(kFriend).m_msgIndex.SetFromDB(1, 9999); },
         {PrivateMessage(kFriend, hello), PrivateMessage(kFriend, hello, 0, protocol::CHAT_PARA_MESSAGE_2)},
         "4/2(11,9999) 4/8(11,0) 4/2(11,0)", nullptr},
        {"a picture code with a path is refused", nullptr,
         {PrivateMessage(kFriend, ChatText(L" 180", L"look 【i..\\..\\evil.img?123】"))}, "", nullptr},
        {"a picture code with a bare name passes", nullptr,
         {PrivateMessage(kFriend, ChatText(L" 180", L"look 【i0123456789abcdef.img?123】"))}, "4/2(11,0) 4/8(11,0)", nullptr},
        {"a message without a main character is not built", [&] { SetHistorySession(nullptr, m_host.m_pStates.get()); },
         {PrivateMessage(kUnknown, hello)}, "", [&] { EXPECT_EQ(nullptr, Relation().GetUser(kUnknown)); }},
        {"a typing notice", nullptr, {Typing(kFriend, 1), Typing(kUnknown, 0)}, "4/1(11,1) 4/1(44,0)",
         [&] { EXPECT_EQ(nullptr, Relation().GetUser(kUnknown)); }},
        {"a system text of type 304 goes to its window only", nullptr, {SystemText(304, "x")}, "4/4(rec 4/3,0)",
         [&] { EXPECT_TRUE(SystemMessages().empty()); }},
        {"a system text of type 305 goes to its window only", nullptr, {SystemText(305, "x")}, "4/7(rec 4/3,0)",
         [&] { EXPECT_TRUE(SystemMessages().empty()); }},
        {"another system text waits as a notification", nullptr, {SystemText(12, "notice text")}, "4/0(0,0)",
         [&] {
             ASSERT_EQ(1u, SystemMessages().size());
             EXPECT_EQ(12, SystemMessages().front().type);
             // Also shows that the text ends after the counted bytes, although the record carries
             // no closing zero.
             EXPECT_EQ("notice text", SystemMessages().front().text);
             EXPECT_EQ(0u, SystemMessages().front().sourceId);
             EXPECT_NE(0, SystemMessages().front().localTime.year);
             // The notification holds the type in its second value and 4294967295, which is
             // 0xFFFFFFFF, in place of a user. The text stays in the message manager.
             EXPECT_EQ("(0,12,4294967295)", Notifications());
         }},
        {"two system texts leave two notifications", nullptr, {SystemText(12, "a"), SystemText(12, "b")},
         "4/0(0,0) 4/0(0,0)", [&] { EXPECT_EQ("(0,12,4294967295)(0,12,4294967295)", Notifications()); }},
        {"a system text pops up with the pop-up setting",
         [&] { m_host.m_self.m_sysSet.baseSet.byAutoPopChat = 1; },
         {SystemText(12, "now")},
         "4/5(sys 12 now)",
         [&] {
             // The message is still stored when it pops up; what is left out is the waiting
             // notification.
             EXPECT_EQ(1u, SystemMessages().size());
             EXPECT_EQ("", Notifications());
         }},
        {"a system text longer than 1024 bytes is refused", nullptr, {SystemText(12, std::string(1025, 'x'))}, "",
         [&] { EXPECT_TRUE(SystemMessages().empty()); }},
        {"a text notice and a web notice", nullptr, {Notice(1, "a"), Notice(4, "b")}, "4/11(rec 4/7,0) 4/11(rec 4/7,0)",
         nullptr},
        {"a system-message notice becomes type 300", nullptr, {Notice(2, "sys")}, "4/0(0,0)",
         [&] {
             ASSERT_EQ(1u, SystemMessages().size());
             // The notice record has no type field like that of a system text, so kind 2 is stored
             // under the fixed type 300 and then takes the same path as other system texts.
             EXPECT_EQ(300, SystemMessages().front().type);
             EXPECT_EQ("(0,300,4294967295)", Notifications());
         }},
        {"other notice kinds are ignored", nullptr, {Notice(3, "x"), Notice(0, "y")}, "", nullptr},
        {"a window shake from a friend", nullptr, {Shake(kFriend)}, "4/6(11,0)", nullptr},
        {"a window shake from an unknown sender makes him no stranger", nullptr, {Shake(kUnknown)}, "",
         [&] { EXPECT_EQ(nullptr, Relation().GetUser(kUnknown)); }},
        {"window shakes blocked do nothing at all", [&] { m_host.m_self.m_sysSet.baseSet.byIgnoreShake = 1; },
         {Shake(kUnknown)}, "", [&] { EXPECT_EQ(nullptr, Relation().GetUser(kUnknown)); }},
        {"a window shake from the black list is ignored", nullptr, {Shake(kBlack)}, "", nullptr},
        {"an animated emoticon is buffered and shown under the shown name",
         [] { CUserParameter::GetSingleton()->m_nShowNickName = 1; },
         {MagicFace(kFriend, kGlimmer)},
         "4/3(11,0)",
         [&] {
             const CChatMessageManager::stP2PChatMessage& msg = LastMessage(kFriend);
             EXPECT_EQ(1, msg.bGlimmer);
             EXPECT_EQ(kGlimmer, msg.text);
             // The nickname setting is on in this row too, yet the remark is stored. A private
             // message under the same setting gives "palnick".
             EXPECT_EQ("Pal", msg.senderName);
             EXPECT_EQ("me", msg.receiverName);
         }},
        {"an animated emoticon from the black list is ignored", nullptr, {MagicFace(kBlack, kGlimmer)}, "", nullptr},
        {"an animated emoticon naming a path is refused", nullptr,
         {MagicFace(kFriend, "http://h/magic/..\\..\\evil.swf,http://h/m/x.gif,a,b,c,"),
          MagicFace(kFriend, "http://h/magic/ok.swf,http://h/m/CON.gif,a,b,c,")},
         "", [&] { EXPECT_TRUE(User(kFriend).m_msgIndex.GetMessages().empty()); }},
        {"a temporary message from a flock member without a profile asks for it first", nullptr,
         {TempMessage(kMember, kFlock, 0, hello)}, "4/9(rec 4/10,0) 4/10(rec 4/10,0)",
         [&] {
             // The first message from a group member creates the temporary chat, with the group
             // and the time taken from the record.
             const stTempChatInfo* pChat = Relation().GetTempChatGroup().GetTempChat(kMember);
             ASSERT_NE(nullptr, pChat);
             EXPECT_EQ(kFlock, pChat->dwGroupID);
             EXPECT_EQ(kTime, pChat->dwLastReceiveTime);
             const CChatMessageManager::stP2PChatMessage& msg = LastMessage(kMember);
             EXPECT_EQ("55", msg.senderName);
             EXPECT_EQ("me", msg.receiverName);
         },
         {{5, 23}, {3, 34}}},
        {"a temporary message from a member with a profile asks nothing",
         [&] {
             // With the profile marked as loaded, no 5/23 goes out, and the server expects just
             // the 3/34 sent by the event handler.
             User(kMember).m_infoLoaded = 1;
             SetFieldText(m_host.m_self.m_nickName, "");
             SetFieldText(m_host.m_self.m_info.szName, "Full Name");
         },
         {TempMessage(kMember, kFlock, 0, hello, protocol::CHAT_PARA_TEMP_MESSAGE_2)},
         "4/9(rec 4/11,0)",
         [&] { EXPECT_EQ("Full Name", LastMessage(kMember).receiverName); },
         {{3, 34}}},
        {"a temporary message from a discussion-group member", [&] { User(kMember + 1).m_infoLoaded = 1; },
         {TempMessage(kMember + 1, kDiscuss, 1, hello)}, "4/9(rec 4/10,0) 4/10(rec 4/10,0)", nullptr, {{3, 34}}},
        {"a temporary message from a non-member is dropped", nullptr,
         {TempMessage(kFriend, kFlock, 0, hello), TempMessage(kMember, kDiscuss, 1, hello),
          TempMessage(kMember, kFlock, 2, hello)},
         "", [&] { EXPECT_EQ(nullptr, Relation().GetTempChatGroup().GetTempChat(kMember)); }},
        {"a temporary chat already held takes the new group",
         [&] {
             // User 11 belongs to neither group. The temporary chat that he already holds is what
             // lets his message through, and its group and chat type then change to those of the
             // record.
             Relation().AddUserToTempChat(kFriend, kFlock, 0);
             User(kFriend).m_infoLoaded = 1;
         },
         {TempMessage(kFriend, kDiscuss, 1, hello)},
         "4/9(rec 4/10,0) 4/10(rec 4/10,0)",
         [&] {
             const stTempChatInfo* pChat = Relation().GetTempChatGroup().GetTempChat(kFriend);
             EXPECT_EQ(kDiscuss, pChat->dwGroupID);
             EXPECT_EQ(1, pChat->byChatType);
         },
         {{3, 34}}},
        {"a temporary message with a bad font header is dropped", nullptr,
         {TempMessage(kMember, kFlock, 0, ChatText(L"  90"))}, "", nullptr},
        {"paras 0, 8, 9 and 12 are not handled", nullptr, {Cmd(4, 0, hello), Cmd(4, 8, hello), Cmd(4, 9, hello), Cmd(4, 12, hello)},
         "", nullptr},
    };
    for (const stChatCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetModel();
        if (c.arrange)
            c.arrange();
        // Stops the whole test when the marker does not arrive, since records still under way
        // would be counted for the next row.
        ASSERT_TRUE(Deliver(c.records, c.sent)) << c.name;
        EXPECT_EQ(c.events, m_bus.Joined()) << c.name;
        // A failed ASSERT inside arrange or check leaves only that lambda, so the loop goes on to
        // the next row.
        if (c.check)
            c.check();
        // Waits until the server has seen the commands of this row, so that they are not matched
        // against those of the next.
        ASSERT_TRUE(m_server.WaitDone()) << c.name << ": " << m_server.GetError();
        // ResetModel does not touch the clock, and the row with the refreshed stamp moves it to
        // 5000.
        g_dwClock = 1000;
    }
}

// Sends one record of each kind before the session begins, then checks which act at once, which
// are replayed in order of arrival, and that a session's end discards the rest.
TEST_F(ChatParser, GatedCommandsWaitForTheSessionAndKeepTheirOrder)
{
    const std::string hello = ChatText(L" 180");
    ASSERT_TRUE(Deliver({PrivateMessage(kFriend, hello), Typing(kFriend, 1), SystemText(12, "later"), Shake(kFriend),
                         Notice(1, "n"), TempMessage(kMember, kFlock, 0, hello), MagicFace(kFriend, kGlimmer)}));
    // Typing notices, window shakes and animated emoticons act at once.
    EXPECT_EQ("4/1(11,1) 4/6(11,0) 4/3(11,0)", m_bus.Joined());
    // The system text has been received but not stored: gating holds back the whole command, not
    // just its event.
    EXPECT_TRUE(SystemMessages().empty());
    m_bus.m_events.clear();

    // The expectations are set before the replay, because the profile request and the handler's
    // answer go out while the queue is being parsed.
    m_server.Expect(5, 23).Expect(3, 34);
    ASSERT_EQ(1, m_pApp->BeginUserSession());
    m_pApp->ProcessDelayMessage();
    // Replayed as new arrivals, parsed by the next pump.
    EXPECT_EQ("", m_bus.Joined());
    // Replayed records go back through the receive queue, so one more pass over it is needed to
    // raise their events.
    m_pNet->GetReceiveQueue()->ParaseCommand();
    // The private message gets number 1 although it was sent first: the animated emoticon was not
    // held back and had already taken number 0.
    EXPECT_EQ("4/2(11,1) 4/8(11,0) 4/0(0,0) 4/11(rec 4/7,0) 4/9(rec 4/10,0) 4/10(rec 4/10,0)", m_bus.Joined());
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();

    // With the session over and its queue gone, gated commands are dropped.
    m_pApp->EndUserSession();
    m_bus.m_events.clear();
    ASSERT_TRUE(Deliver({PrivateMessage(kFriend, hello)}));
    // A new session must not bring the message back; it was dropped on arrival and not kept for
    // later.
    m_pApp->BeginUserSession();
    m_pNet->GetReceiveQueue()->ParaseCommand();
    EXPECT_EQ("", m_bus.Joined());
}

// Calls the parser directly, without the socket, so that each record can be cut at any length. For
// a record of 20 bytes that means 20 calls, with 0 to 19 bytes.
TEST_F(ChatParser, RecordsCutShortAtAnyLengthAreRefused)
{
    ASSERT_EQ(1, m_pApp->BeginUserSession());
    // Keeps the temporary messages from asking for a profile, so their events depend on the record
    // alone.
    User(kMember).m_infoLoaded = 1;
    const std::string hello = ChatText(L" 180");
    const std::vector<std::string> kRecords = {
        PrivateMessage(kFriend, hello),
        PrivateMessage(kFriend, hello, 0, protocol::CHAT_PARA_MESSAGE_2),
        Typing(kFriend, 1),
        SystemText(12, "text"),
        SystemText(304, "text"),
        Shake(kFriend),
        MagicFace(kFriend, kGlimmer),
        Notice(1, "text"),
        Notice(2, "text"),
        TempMessage(kMember, kFlock, 0, hello),
        TempMessage(kMember, kFlock, 0, hello, protocol::CHAT_PARA_TEMP_MESSAGE_2),
    };
    CGuardedBuffer guard(0x10000);
    ASSERT_TRUE(guard.IsValid());
    CChatParser parser;
    for (const std::string& record : kRecords) {
        // The whole record is accepted, so what follows tests the cut alone.
        m_bus.m_events.clear();
        parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(guard.Place(record.data(), record.size())),
                             static_cast<unsigned>(record.size()));
        // record[1] is the para, printed to tell which kind of record failed.
        ASSERT_FALSE(m_bus.m_events.empty()) << int(record[1]);
        // Removes what the complete record has just stored. The empty model checked after the loop
        // then speaks for the cuts alone, and the profile flag has to be set again because the
        // users are new.
        ResetModel();
        User(kMember).m_infoLoaded = 1;
        for (size_t n = 0; n < record.size(); ++n) {
            // Places only the first n bytes, so the pointer and the length passed to the parser
            // describe the same cut.
            const stNullUserCmd* pCmd = reinterpret_cast<const stNullUserCmd*>(guard.Place(record.data(), n));
            const std::string logged = LoggedBy([&] { EXPECT_FALSE(parser.ParaseCommand(pCmd, static_cast<unsigned>(n))); });
            // False alone could also mean a para that is not handled. The word in the log shows
            // that the record was turned away for its length.
            EXPECT_NE(std::string::npos, logged.find("refused")) << int(record[1]) << " cut at " << n;
            EXPECT_EQ("", m_bus.Joined()) << int(record[1]) << " cut at " << n;
        }
        EXPECT_TRUE(User(kFriend).m_msgIndex.GetMessages().empty());
        EXPECT_TRUE(User(kMember).m_msgIndex.GetMessages().empty());
        EXPECT_TRUE(SystemMessages().empty());
        EXPECT_EQ(nullptr, Relation().GetTempChatGroup().GetTempChat(kMember));
    }
}

TEST_F(ChatParser, ListedRecordsOneByteShortAreRefusedByName)
{
    ASSERT_EQ(1, m_pApp->BeginUserSession());
    CChatParser parser;
    // Sums up what a chat record can change here: events, the friend's messages and the system
    // messages. The value taken before the first record serves as the baseline, " messages 0
    // system 0", and a refused record must leave it unchanged.
    auto observed = [&] {
        return m_bus.Joined() + " messages " + std::to_string(User(kFriend).m_msgIndex.GetMessages().size()) + " system " +
               std::to_string(SystemMessages().size());
    };
    ExpectShortRecordsRefused(protocol::CHAT_CMD, protocol::kChatRecords, observed(), [&](const std::string& record) {
        parser.ParaseCommand(AsCmd(record), static_cast<unsigned>(record.size()));
        return observed();
    });
}

TEST_F(ChatParser, TextLengthsBeyondTheRecordAreRefused)
{
    ASSERT_EQ(1, m_pApp->BeginUserSession());
    // Each length field claims one byte more than was received.
    std::string message = PrivateMessage(kFriend, ChatText(L" 180"));
    // Takes off the closing zero byte, which wTextLen still counts, while the head stays complete.
    // The refusal must therefore come from the length field and not from the size of the head.
    message.pop_back();
    std::string temp = TempMessage(kMember, kFlock, 0, ChatText(L" 180"));
    temp.pop_back();
    const std::vector<std::string> kRecords = {message, SystemText(12, "abc", 1), temp,
                                               MagicFace(kFriend, kGlimmer).substr(0, 20)};
    CChatParser parser;
    for (const std::string& record : kRecords) {
        const std::string logged = LoggedBy(
            [&] { parser.ParaseCommand(AsCmd(record), static_cast<unsigned>(record.size())); });
        EXPECT_NE(std::string::npos, logged.find("refused")) << int(record[1]);
    }
    EXPECT_EQ("", m_bus.Joined());
    EXPECT_TRUE(SystemMessages().empty());
}

TEST_F(ChatParser, SystemMessagesWaitWhenNoBusCanOpenThem)
{
    // The pop-up setting is on, so the message would normally open at once through the bus.
    // Without a bus it must fall back to a waiting notification instead of being lost.
    m_host.m_self.m_sysSet.baseSet.byAutoPopChat = 1;
    m_pApp->SetCommandBus(nullptr);
    CSystemMessageManager::SystemMessage msg;
    msg.type = 106;
    msg.sourceId = 77;
    EXPECT_TRUE(AddAndDeliverSystemMessage(msg));
    EXPECT_EQ("(0,106,4294967295)", Notifications());
    ASSERT_EQ(1u, SystemMessages().size());
    // The source number is kept with the stored message; the notification above shows only the
    // type 106.
    EXPECT_EQ(77u, SystemMessages().front().sourceId);
    m_pApp->SetCommandBus(&m_bus);
}
