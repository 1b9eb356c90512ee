// The demo server on the wire, without the client program: password
// refusals, the data a logon brings, presence passed to a friend, private
// messages passed between two users, the own profile asked for and saved,
// a token logon with the token of the run, and pictures through its
// temporary-file server, spoken by a bare client on the frame codec.
#include "DemoServer/DemoWebServer.h"
#include "DemoServer/DemoServer.h"
#include "DemoServerLog.h"
#include "DemoWireClient.h"

#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/MicQueueCmd.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "IMLib/Protocol/UserInfoRequestCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"
#include "RelayPeer.h"
#include "Support/ChildLines.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "DemoServer/DemoLink.h"
#include "DemoServer/Kit/VoiceRelay.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>

namespace {
// The world most tests here start from, in the accounts file's own line format. Expectations lean
// on its exact content: friend order decides entry order in replies, the 15 lines make an appended
// line number 16, and 88002 is full with one person because of the 1 after its owner. Carol's
// trailing "busy" is the presence friends see before she has logged on. Change a line and look for
// tests that count on it.
const char kWorld[] =
    "user 10001 alice alice123 Alice\n"
    "user 10002 bob bob123 Bob\n"
    "user 10003 carol carol123 Carol busy\n"
    "friends 10001 1 Friends 10002 10003\n"
    "friends 10002 1 Friends 10001\n"
    "notice 10001 Welcome to the demo\n"
    "request 10003 10001 it is Carol\n"
    "channel 88001 Hall 10001\n"
    "subchannel 88001 1 0 Room\n"
    "subchannel 88001 2 1 Corner\n"
    "role 88001 10002 manager\n"
    "channelkind 88001 2 202\n"
    "channel 88002 Tiny 10003 1\n"
    "flock 20001 Team 10001 10002 10003\n"
    "announcement 20001 Hello team\n";

// Gives each test a fresh world and an in-process server, so nothing a test changes leaks into the
// next one. Tests talk to the server through real sockets with CBareClient and look at m_server
// directly for what a socket cannot show, such as that a record was not delivered. Fixtures with
// other users or channels derive from this one and override WorldText().
class DemoServerWire : public ::testing::Test {
protected:
    // gtest calls this after construction, so WorldText() reaches the derived fixture's override;
    // from a constructor it would not. The world has to be parsed before Start(), since the server
    // serves what the world holds. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_world.Parse(WorldText(), error)) << error;
        ASSERT_TRUE(m_server.Start());
    }
    // The override point for another world. The returned pointer is read after the call returns,
    // so an override that assembles its text must keep the string alive, as the ones with a static
    // std::string do.
    virtual const char* WorldText() const { return kWorld; }

    // A whole password logon: the records the gateway sent up to step 5.
    std::vector<std::string> LogOn(CBareClient& gateway, const char* pszAccount, const std::string& password)
    {
        // The returned records are already taken off the connection: a later Read() on the same
        // client does not see them again, while notices and requests that follow the logon are
        // still there to read. An empty result means the logon failed, which is why callers assert
        // on it.
        return LogOnGateway(gateway, m_server, pszAccount, password);
    }

    // 25/1, or 25/3 with nInvisible 0 or 1: the 25/4 result.
    static int Enter(CBareClient& client, uint64_t qwChannelID, int nInvisible = -1)
    {
        // Both records are prepared and one of them is sent. With the default nInvisible of -1 the
        // cast makes byInvisible 255, but the hidden record stays unsent then, so that value does
        // not reach the server.
        stEnterChannelHiddenCmd hidden;
        hidden.qwChannelID = qwChannelID;
        hidden.byInvisible = static_cast<uint8_t>(nInvisible);
        stEnterChannelCmd plain;
        plain.qwChannelID = qwChannelID;
        if (nInvisible < 0)
            client.Send(plain);
        else
            client.Send(hidden);
        // Takes just the 25/4 result off the connection; the contents that follow a successful
        // entry stay for the caller to read. A missing or short reply becomes -1, which equals
        // none of the results the tests expect.
        const std::string reply = client.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_REPLY);
        return reply.size() >= sizeof(stEnterReplyCmd) ? As<stEnterReplyCmd>(reply).byResult : -1;
    }

    // The 13/34 and 13/40 the user was sent, in order, each with whom it is about.
    std::vector<std::pair<uint8_t, uint32_t>> MemberNotices(uint32_t dwTo) const
    {
        // Reads the server's own list of deliveries instead of a socket. A test can thus show that
        // somebody was told nothing without waiting for a read to time out, and the list keeps the
        // order in which the notices were sent.
        std::vector<std::pair<uint8_t, uint32_t>> out;
        for (const stDemoDelivery& d : m_server.Deliveries()) {
            if (d.dwTo == dwTo && d.cmd == protocol::VOICE_CMD &&
                (d.para == protocol::VOICE_PARA_MEMBER_ENTERED || d.para == protocol::VOICE_PARA_MEMBER_LEFT))
                out.emplace_back(d.para, d.dwAbout);
        }
        return out;
    }

    // Declared before the server because the server is built on a reference to it: members are
    // constructed in this order and destroyed in reverse, so the world outlives the server.
    CDemoWorld m_world;
    CDemoServer m_server{m_world};
};

// Sub-channel lists (25/6) and member lists (25/8) begin with the same head, so one helper reads
// the count of both.
uint16_t ListCount(const std::string& record)
{
    return As<stAccessListCmd>(record).wCount;
}
} // namespace

// Three ways to fail, one answer. A wrong password, an empty password and an account that does not
// exist, even with a password that is right for alice, all get code 4, so the reply does not tell
// whether the account exists.
TEST_F(DemoServerWire, WrongPasswordAndUnknownAccountGetTheSameRefusal)
{
    const struct {
        const char* pszAccount;
        const char* pszPassword;
    } kCases[] = {{"alice", "alice124"}, {"alice", ""}, {"nobody", "alice123"}};
    for (const auto& c : kCases) {
        // A connection of its own for each case, so the outcome of one attempt has no bearing on
        // the next.
        CBareClient logon(m_server.GetLogonPort());
        ASSERT_TRUE(logon.Connected());
        const stLogonCodeCmd reply = As<stLogonCodeCmd>(PasswordLogon(logon, c.pszAccount, c.pszPassword));
        EXPECT_EQ(protocol::LOGON_PARA_FAILED, reply.para) << c.pszAccount << "/" << c.pszPassword;
        EXPECT_EQ(4, reply.byCode);
    }
    // The refusals must have left no logged-on state behind for the account that was tried twice.
    EXPECT_FALSE(m_server.IsLoggedOn(10001));
}

// The account is typed in capitals on purpose: "ALICE" has to find the account "alice". The test
// then picks four records out of the logon by cmd and para, so it does not depend on the order in
// which they come.
TEST_F(DemoServerWire, LogonBringsOwnDataFriendsAndTheirPresence)
{
    CBareClient gateway(m_server.GetGatewayPort());
    const std::vector<std::string> records = LogOn(gateway, "ALICE", "alice123");
    ASSERT_FALSE(records.empty());
    // Flags instead of assertions inside the loop: a record that does not arrive would skip its
    // assertion silently, whereas a flag left false fails below.
    bool bMain = false, bGroups = false, bStates = false, bTyping = false;
    for (const std::string& r : records) {
        if (Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA)) {
            const stUserMainDataMainCharCmd main = As<stUserMainDataMainCharCmd>(r);
            bMain = main.dwUserID == 10001 && FieldText(main.szNickName) == "Alice";
        } else if (Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SETTINGS)) {
            // The settings come without a request during the logon; the flag checks a default, as
            // nothing in the world's text speaks of typing.
            bTyping = As<stUserSettingsMainCharCmd>(r).byShowTyping == 1;
        } else if (Is(r, protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_LIST)) {
            // One group of two: 8-byte head, 37-byte group, two ids.
            bGroups = r.size() == 8 + 37 + 8 && As<stFriendGroupListRelationUserCmd>(r).wCount == 1;
        } else if (Is(r, protocol::RELATION_CMD, protocol::RELATION_PARA_STATE_LIST)) {
            // The entries start behind the 8-byte head. The pointer is formed first but read only
            // after the size check in the next statement has passed, because && stops at the first
            // false operand.
            const stUserStateEntry* pEntries = reinterpret_cast<const stUserStateEntry*>(r.data() + 8);
            // Two entries of six bytes make 12, so the record is 20 bytes. They stand in the order
            // of alice's friends line: 10002 first, who is offline, then 10003, who is shown busy
            // from her user line though she is not logged on either.
            bStates = r.size() == 8 + 12 && pEntries[0].wState == IMSTATE_OFFLINE && pEntries[1].wState == IMSTATE_BUSY;
        }
    }
    EXPECT_TRUE(bMain);
    EXPECT_TRUE(bGroups);
    EXPECT_TRUE(bStates) << "bob offline, carol at the presence of her data line";
    EXPECT_TRUE(bTyping) << "her privacy options come unasked, her typing shown";
    EXPECT_TRUE(m_server.IsLoggedOn(10001));
}

// The notice and carol's request come after the records LogOn() returns, so they are still on the
// connection and can be read one after the other. Read() looks for one kind of record, so the
// notice has to be asked for before the request that follows it.
TEST_F(DemoServerWire, WaitingNoticesAndRequestsFollowTheLogon)
{
    CBareClient gateway(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(gateway, "alice", "alice123").empty());
    const std::string notice = gateway.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_SYSTEM_TEXT);
    ASSERT_GE(notice.size(), sizeof(stSysMsgChatUserCmd));
    const stSysMsgChatUserCmd head = As<stSysMsgChatUserCmd>(notice);
    // The wType expected of a notice that comes from the world's notice line.
    EXPECT_EQ(302, head.wType);
    // Records travel padded to whole cipher blocks.
    EXPECT_EQ("Welcome to the demo", notice.substr(sizeof(head), head.wTextLen));
    // The world's request line names 10003 as the asker and 10001 as the one asked; the record
    // alice gets carries the asker's id, her nickname from the user line and the text behind the
    // ids.
    const stFriendRequestRelationUserCmd request =
        As<stFriendRequestRelationUserCmd>(gateway.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST));
    EXPECT_EQ(10003u, request.dwUserID);
    EXPECT_EQ("Carol", FieldText(request.szName));
    EXPECT_EQ("it is Carol", FieldText(request.szText));
    // The text field carries a number as well: four bytes from its byte 33 on, well behind the 11
    // letters of "it is Carol". memcpy takes them without assuming that the position is aligned.
    uint32_t dwHead = 0;
    memcpy(&dwHead, request.szText + 33, sizeof(dwHead));
    EXPECT_EQ(1u, dwHead);
}

// Alice logs on first so that bob's arrival is news to her. The steps build on each other through
// one connection per user: each Read() takes one record away, and the final count of deliveries
// covers the whole test.
TEST_F(DemoServerWire, PresenceAndMessagesPassBetweenTwoUsers)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // This takes bob's "online" off alice's connection. Without it the next read of the same kind
    // would return this record and not the one his change to invisible causes.
    EXPECT_EQ(IMSTATE_ONLINE, As<stUserStateRelationUserCmd>(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE)).wState);

    // Bob changes his own state; what his friend is shown is a different value. IMSTATE_INVISIBLE
    // goes in, IMSTATE_OFFLINE comes out, so a watcher cannot tell invisible from logged off.
    stChangeStateMainCharCmd invisible;
    invisible.wState = IMSTATE_INVISIBLE;
    bob.Send(invisible);
    const stUserStateRelationUserCmd seen = As<stUserStateRelationUserCmd>(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE));
    EXPECT_EQ(10002u, seen.dwUserID);
    EXPECT_EQ(IMSTATE_OFFLINE, seen.wState) << "invisible is shown as offline";

    const std::string text = "hello";
    stSendChatMsgChatUserCmd head;
    // dwPeerID means "the other side" for whoever holds the record: the receiver when bob sends
    // it, the sender when alice gets it. The server therefore has to replace 10001 by 10002 on the
    // way.
    head.dwPeerID = 10001;
    // The length counts the closing NUL: "hello" gives 6, and the record is the head, five letters
    // and one zero byte.
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    bob.Send(Bytes(head) + text + '\0');
    const std::string got = alice.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_MESSAGE);
    // At least, not exactly: what arrives may be longer than what was sent because of padding, so
    // the text is cut out by its known length.
    ASSERT_GE(got.size(), sizeof(head) + text.size() + 1);
    EXPECT_EQ(10002u, As<stSendChatMsgChatUserCmd>(got).dwPeerID) << "the peer is the sender";
    EXPECT_EQ(text, got.substr(sizeof(head), text.size()));

    // A shake passes as the typing notice does.
    stShakeWindowChatUserCmd shake;
    // The field is called sender, yet it names the receiver on the way in. The server puts bob's
    // id there before it passes the record on, as the next expectation shows.
    shake.dwSenderID = 10001;
    bob.Send(shake);
    EXPECT_EQ(10002u, As<stShakeWindowChatUserCmd>(alice.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_SHAKE_WINDOW)).dwSenderID);

    // A friend not logged on (Carol, Alice's friend) answers as herself
    // with the same text.
    head.dwPeerID = 10003;
    alice.Send(Bytes(head) + text + '\0');
    const std::string echo = alice.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_MESSAGE);
    ASSERT_GE(echo.size(), sizeof(head) + text.size() + 1);
    EXPECT_EQ(10003u, As<stSendChatMsgChatUserCmd>(echo).dwPeerID);
    // Carol is on alice's friends line, so the relation in her echo is 0.
    EXPECT_EQ(0, As<stSendChatMsgChatUserCmd>(echo).byRelation);
    EXPECT_EQ(text.size() + 1, As<stSendChatMsgChatUserCmd>(echo).wTextLen);
    EXPECT_EQ(text, echo.substr(sizeof(head), text.size()));

    // Someone not logged on who is no friend of the writer (Carol for Bob)
    // is not answered for; nor is a message shorter than its text passed.
    bob.Send(Bytes(head) + text + '\0');
    head.dwPeerID = 10001;
    head.wTextLen = 200;
    bob.Send(Bytes(head) + text + '\0');
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    // Bob's hello, his shake and carol's echo, all to alice, make the three. His message to carol,
    // who is not on his friends line, and the one that claims 200 bytes of text for a six-byte
    // text add none.
    EXPECT_EQ(3, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) { return d.cmd == protocol::CHAT_CMD; }));
}

// Messages to someone away are kept with sender, text and time as they were written, and handed
// over once. The test needs a fixed order among three connections, so it waits for an answer after
// each sender before the next one acts.
TEST_F(DemoServerWire, MessagesToSomeoneNotLoggedOnReachHimAtHisNextLogonAsTheyWereSent)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // Builds a chat record with a chosen time, so that the receiver's copy can be told from one
    // stamped at delivery. The text length includes the NUL: "from bob" gives 9.
    const auto message = [](uint32_t dwTo, uint32_t dwTime, const std::string& text) {
        stSendChatMsgChatUserCmd head;
        head.dwTimestamp = dwTime;
        head.dwPeerID = dwTo;
        head.wTextLen = static_cast<uint16_t>(text.size() + 1);
        return Bytes(head) + text + '\0';
    };
    // The chat records that came before the answer to a note request: the
    // server had handled everything sent before it.
    const auto chatsUpToTheNote = [](CBareClient& client) {
        // Asks for the note and collects the chat records that come before its answer. It serves
        // two ends: it is a barrier for the client's earlier records, and it shows what did not
        // come without waiting for a timeout.
        client.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
        std::vector<std::string> chats;
        for (const std::string& r : client.ReadUntil([](const std::string& r) { return Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK); })) {
            if (static_cast<uint8_t>(r[0]) == protocol::CHAT_CMD)
                chats.push_back(r);
        }
        return chats;
    };
    // Carol is Alice's friend, not Bob's: Alice's double answers her as
    // before, and both messages wait for Carol; Bob's typing notice does not.
    alice.Send(message(10003, 1000, "from alice"));
    // Waits for the echo of alice's message. With it read, the server has dealt with her message,
    // so hers is stored before bob's is even sent and the order of the two waiting messages is
    // settled.
    alice.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_MESSAGE);
    stInputNotifyChatUserCmd typing;
    typing.dwSenderID = 10003;
    bob.Send(typing);
    bob.Send(message(10003, 2000, "from bob"));
    // The result is of no interest here; the call makes sure that bob's typing notice and message
    // have been handled before carol logs on.
    chatsUpToTheNote(bob);

    CBareClient carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    const std::vector<std::string> waiting = chatsUpToTheNote(carol);
    // Exactly two: the typing notice bob sent before his message has not been stored, since it
    // would mean nothing by the time she reads it.
    ASSERT_EQ(2u, waiting.size());
    const stSendChatMsgChatUserCmd fromAlice = As<stSendChatMsgChatUserCmd>(waiting[0]), fromBob = As<stSendChatMsgChatUserCmd>(waiting[1]);
    EXPECT_EQ(protocol::CHAT_PARA_MESSAGE, fromAlice.para);
    EXPECT_EQ(10001u, fromAlice.dwPeerID);
    EXPECT_EQ(1000u, fromAlice.dwTimestamp) << "the time it was sent";
    // wTextLen counts the NUL, so one less is the text: 11 for the ten letters of "from alice".
    EXPECT_EQ("from alice", waiting[0].substr(sizeof(fromAlice), fromAlice.wTextLen - 1));
    EXPECT_EQ(10002u, fromBob.dwPeerID);
    EXPECT_EQ(2000u, fromBob.dwTimestamp);
    // Bob's friends line does not hold carol, and the record tells her client so; alice's message
    // just before had no such expectation.
    EXPECT_EQ(protocol::CHAT_RELATION_NOT_FRIEND, fromBob.byRelation);
    EXPECT_EQ("from bob", waiting[1].substr(sizeof(fromBob), fromBob.wTextLen - 1));

    // Delivered once: the next logon brings none of them again.
    carol.Disconnect();
    CBareClient again(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(again, "carol", "carol123").empty());
    EXPECT_TRUE(chatsUpToTheNote(again).empty());
}

// Three requests a flock's settings window makes. In each the reply names the flock again, which
// lets a client match it to the window that asked.
TEST_F(DemoServerWire, TheFlockSettingsWindowsRequestsAreAnswered)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    // The members, then their states for a window waiting for those.
    stRequestFlockMembersGroupUserCmd members;
    members.dwFlockID = 20001;
    members.dwVersion = 1;
    alice.Send(members);
    // The list is read first because it comes first; reading for the states straight away would
    // pass over it. Its content is looked at in other tests.
    alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST);
    const std::string states = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_STATES);
    // The size is checked for a head and three entries before the count is trusted, one entry for
    // each of the flock's three members, logged on or not.
    ASSERT_GE(states.size(), sizeof(stFlockMembersGroupUserCmd) + 3 * sizeof(stFlockMemberStateEntry));
    EXPECT_EQ(20001u, As<stFlockMembersGroupUserCmd>(states).dwFlockID);
    EXPECT_EQ(3, As<stFlockMembersGroupUserCmd>(states).wCount);

    stRequestFlockMsgRecvModeGroupUserCmd mode;
    mode.dwFlockID = 20001;
    alice.Send(mode);
    const stFlockByteGroupUserCmd kept = As<stFlockByteGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_RECEIVE_MODE));
    EXPECT_EQ(20001u, kept.dwFlockID);
    // No mode was set in this run, so this is the value the server answers by itself; the flock
    // administration test shows that a mode once set is returned instead.
    EXPECT_EQ(5, kept.byValue) << "the server keeps none";

    // Bob has no card of his own, so his nickname from the user line stands in for the card name,
    // and the card is not marked as closed to the managers.
    stRequestFlockCardGroupUserCmd card;
    card.dwFlockID = 20001;
    card.dwUserID = 10002;
    alice.Send(card);
    const stMemberCardGroupUserCmd got = As<stMemberCardGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_CARD));
    EXPECT_EQ(20001u, got.dwFlockID);
    EXPECT_EQ(10002u, got.dwUserID);
    EXPECT_EQ("Bob", FieldText(got.szCardName));
    EXPECT_EQ(0, got.byFixedCard);
}

// Follows one flock message through both cases: nobody else logged on, then bob logged on. The
// same head and text are sent twice, so the difference in who receives them is due to bob alone.
TEST_F(DemoServerWire, AFlocksDataCountAndMessagesAreAnswered)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stRequestFlockDataGroupUserCmd ask;
    ask.dwFlockID = 20001;
    alice.Send(ask);
    // Name, announcement and creator all come from the world: the flock line gives "Team" and its
    // first user 10001 as the creator, the announcement line gives the text.
    const stFlockInfoGroupUserCmd info = As<stFlockInfoGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_UPDATE_GROUP));
    EXPECT_EQ(20001u, info.dwFlockID);
    EXPECT_EQ("Team", FieldText(info.szName));
    EXPECT_EQ("Hello team", FieldText(info.szAnnouncement));
    EXPECT_EQ(10001u, info.dwCreatorID);
    stFlockPictureCountGroupUserCmd count;
    count.dwFlockID = 20001;
    count.byCount = 1;
    alice.Send(count);
    const stFlockPictureCountGroupUserCmd today = As<stFlockPictureCountGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FORWARD_91));
    EXPECT_EQ(0, today.wCount);

    // Nobody else on: the first other member answers with the same text.
    const std::string text = "hi all";
    stFlockChatMsgGroupUserCmd head;
    head.cmd = protocol::GROUPUSER_CMD;
    head.para = protocol::GROUPUSER_PARA_CHAT;
    head.dwGroupID = 20001;
    head.dwSenderID = 10001;
    // As with private messages the NUL counts: "hi all" gives 7.
    head.wLength = static_cast<uint16_t>(text.size() + 1);
    alice.Send(Bytes(head) + text + '\0');
    const std::string echo = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_CHAT);
    ASSERT_GE(echo.size(), sizeof(head) + text.size() + 1);
    EXPECT_EQ(20001u, As<stFlockChatMsgGroupUserCmd>(echo).dwGroupID);
    // 10002 stands right behind the creator in the flock line, so bob is the first other member
    // and the one the echo is signed with.
    EXPECT_EQ(10002u, As<stFlockChatMsgGroupUserCmd>(echo).dwSenderID);
    EXPECT_EQ(text, echo.substr(sizeof(head), text.size()));

    // With Bob on, he gets it from Alice, and Alice no echo.
    CBareClient bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    alice.Send(Bytes(head) + text + '\0');
    const std::string passed = bob.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_CHAT);
    ASSERT_GE(passed.size(), sizeof(head) + text.size() + 1);
    EXPECT_EQ(10001u, As<stFlockChatMsgGroupUserCmd>(passed).dwSenderID);
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    // Two in all: the echo to alice from the first round and bob's copy from the second. A third
    // would mean that alice was echoed to although a member was there to read her.
    EXPECT_EQ(2, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) {
                  return d.cmd == protocol::GROUPUSER_CMD && d.para == protocol::GROUPUSER_PARA_CHAT;
              }));
}

// Bob leaves, carol stays. The test checks the news both get, then asks afresh through new
// connections, so the last part looks at what the server keeps and not at what it said.
TEST_F(DemoServerWire, LeavingAFlockTakesTheMemberOutForEveryone)
{
    CBareClient bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // One record is sent twice with two flock ids. The first flock is one he is not in and gets no
    // answer, so the first reply read must be about 20001; an answer to the first would show up as
    // 99999.
    stFlockLeaveGroupUserCmd quit(protocol::GROUPUSER_PARA_QUIT);
    quit.dwFlockID = 99999;
    bob.Send(quit);
    quit.dwFlockID = 20001;
    bob.Send(quit);
    const stMemberRemovedGroupUserCmd left = As<stMemberRemovedGroupUserCmd>(bob.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_REMOVED));
    EXPECT_EQ(20001u, left.dwFlockID) << "a flock he is no member of is not answered";
    EXPECT_EQ(10002u, left.dwUserID);
    const stMemberRemovedGroupUserCmd told = As<stMemberRemovedGroupUserCmd>(carol.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_REMOVED));
    EXPECT_EQ(10002u, told.dwUserID) << "the others are told";
    // Both are told the same version number, so their clients agree on which state of the flock
    // they hold.
    EXPECT_EQ(left.dwVersion, told.dwVersion);

    // Nobody's next logon lists him, nor lists the flock for him.
    CBareClient alice(m_server.GetGatewayPort()), bobLater(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stRequestFlockMembersGroupUserCmd members;
    members.dwFlockID = 20001;
    alice.Send(members);
    const std::string list = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST);
    ASSERT_GE(list.size(), sizeof(stFlockMembersGroupUserCmd));
    // The flock line had three members; without bob two are left.
    EXPECT_EQ(2, As<stFlockMembersGroupUserCmd>(list).wCount);
    // A logon carries one flock record for each flock the user is in. Team was his only one, so
    // none may come now.
    const std::vector<std::string> bobsLogon = LogOn(bobLater, "bob", "bob123");
    EXPECT_TRUE(std::none_of(bobsLogon.begin(), bobsLogon.end(),
                             [](const std::string& r) { return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA); }));
}

// A friend's channel is the one he sits in visibly, with its name after
// the record; nobody learns of an invisible seat.
TEST_F(DemoServerWire, TheChannelOfAFriendIsWhereHeSitsVisibly)
{
    // Alice and bob have each other as friends, so both can ask. The three questions cover a
    // friend in no channel, one who sits visibly and one who hides.
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // Asks for one user's channel and returns its id and name as a pair, so that each case below
    // is a single comparison. The id of the user asked about comes back in the reply and is
    // checked here once for the three calls.
    auto channelOf = [](CBareClient& asker, uint32_t dwUserID) {
        stAskChannelRelationUserCmd ask;
        ask.dwUserID = dwUserID;
        asker.Send(ask);
        const std::string reply = asker.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_CURRENT_CHANNEL);
        const stFriendChannelRelationUserCmd channel = As<stFriendChannelRelationUserCmd>(reply);
        EXPECT_EQ(dwUserID, channel.dwUserID);
        // The id travels as two 32-bit halves. The high half has to be widened before the shift;
        // 88001 fits the low half, so its high half is 0.
        const uint64_t qwID = (static_cast<uint64_t>(channel.dwChannelHigh) << 32) | channel.dwChannelLow;
        // The frame's padding follows the name.
        return std::make_pair(qwID, std::string(reply.size() > sizeof(channel) ? reply.c_str() + sizeof(channel) : ""));
    };
    EXPECT_EQ(std::make_pair(uint64_t{0}, std::string()), channelOf(alice, 10002)) << "he sits nowhere";
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    EXPECT_EQ(std::make_pair(uint64_t{88001}, std::string("Hall")), channelOf(alice, 10002));
    // Alice owns 88001 and may therefore enter hidden. Bob, her friend, who sits in the same
    // channel, still gets 0 and no name.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001, 1));
    EXPECT_EQ(std::make_pair(uint64_t{0}, std::string()), channelOf(bob, 10001)) << "she sits invisibly";
}

// Two kinds of search with one result format. Alice and bob are logged on and carol is not, which
// is what tells the search for people on line from the one by name.
TEST_F(DemoServerWire, FindsUsersByAccountOrNameAndWhoIsLoggedOn)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // Collects the ids by walking the record in steps of one entry, and counts by the record's
    // size, not by a number in its head. Bytes at the end that do not fill an entry are ignored.
    const auto Found = [&](const std::string& reply) {
        std::vector<uint32_t> ids;
        for (size_t at = sizeof(stSearchResultListUserCmd); at + sizeof(stSearchUserInfo) <= reply.size(); at += sizeof(stSearchUserInfo))
            ids.push_back(As<stSearchUserInfo>(reply.substr(at)).dwUserID);
        return ids;
    };

    stSearchUserUserCmd byName;
    // Written in capitals to show that a nickname is found whatever its case; the world has "Bob"
    // and the account "bob".
    appCopyText(byName.szNickName, "BOB", sizeof(byName.szNickName));
    alice.Send(byName);
    std::string reply = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT);
    EXPECT_EQ(std::vector<uint32_t>{10002}, Found(reply));
    EXPECT_EQ(1, As<stSearchUserInfo>(reply.substr(sizeof(stSearchResultListUserCmd))).byOnline);

    stSearchUserUserCmd byAccount;
    byAccount.dwUserID = 10002;
    byAccount.dwPage = 1;  // a second batch of one found user is empty
    alice.Send(byAccount);
    EXPECT_TRUE(Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT)).empty());

    // The person who asks is among the results: both ids are returned, and carol's, who is not
    // logged on, is not.
    alice.Send(stSearchOnlineUserUserCmd());
    reply = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT);
    EXPECT_EQ((std::vector<uint32_t>{10001, 10002}), Found(reply));
    stSearchOnlineUserUserCmd more;
    // The next batch is asked for with the cursor of the last reply plus one. Everybody logged on
    // was in the first batch, so the second is empty and a client can stop there.
    more.dwCursor = As<stSearchResultListUserCmd>(reply).wCursor + 1u;
    alice.Send(more);
    EXPECT_TRUE(Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT)).empty());
}

// The search looks into profiles that users saved during the run, so bob first saves one and the
// searches then hit or miss on single fields of it. Carol has saved nothing and turns up just
// where no condition excludes her.
TEST_F(DemoServerWire, FindsUsersByConditionsAndBySchoolOrGameFromTheKeptProfiles)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // Like the helper of the previous test, and it also checks that the reply repeats the page
    // that was asked for, which is how a client can tell a late answer for another page.
    const auto Found = [&](const std::string& reply, uint16_t wPage) {
        EXPECT_EQ(wPage, As<stSearchResultListUserCmd>(reply).wCursor) << "the page counter asked";
        std::vector<uint32_t> ids;
        for (size_t at = sizeof(stSearchResultListUserCmd); at + sizeof(stSearchUserInfo) <= reply.size(); at += sizeof(stSearchUserInfo))
            ids.push_back(As<stSearchUserInfo>(reply.substr(at)).dwUserID);
        return ids;
    };
    // Sex, age and province go with the base information, school and games with the detail record.
    // Both are needed below, as the three searches read from different ones.
    stUserBaseInfoMainCharCmd base;
    base.person.bySex = 1;
    base.person.byAge = 25;
    appCopyText(base.person.szProvince, "Zhejiang", sizeof(base.person.szProvince));
    bob.Send(base);
    stUserDetailInfoMainCharCmd detail;
    appCopyText(detail.contact.szUniversity, "ZJU", sizeof(detail.contact.szUniversity));
    appCopyText(detail.background.szSecondGame, "Go", sizeof(detail.background.szSecondGame));
    bob.Send(detail);
    // Kept once the server has answered what he sent after them.
    bob.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 45));
    ASSERT_FALSE(bob.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_DETAIL_INFO).empty());

    // The neutral values are "" for the province, 0 for the age band and 2 for the sex; 1 asks for
    // the sex bob saved. Bob's 25 years lie in band 3 and not in band 4, which the last two rows
    // show. Carol, not logged on, appears only in the second row, where byOnlineOnly is 0 and
    // nothing else narrows the search.
    const struct {
        const char* name;
        const char* pszProvince;
        uint32_t dwAge;
        uint8_t bySex, byOnlineOnly;
        std::vector<uint32_t> found;
    } cases[] = {
        {"any logged on", "", 0, 2, 1, {10001, 10002}},
        {"anyone", "", 0, 2, 0, {10001, 10002, 10003}},
        {"female", "", 0, 1, 0, {10002}},
        {"province and band", "Zhejiang", 3, 2, 1, {10002}},
        {"another band", "Zhejiang", 4, 2, 1, {}},
    };
    for (const auto& c : cases) {
        stAdvancedSearchUserCmd find;
        appCopyText(find.szProvince, c.pszProvince, sizeof(find.szProvince));
        find.dwAgeBand = c.dwAge;
        find.bySex = c.bySex;
        find.byOnlineOnly = c.byOnlineOnly;
        alice.Send(find);
        EXPECT_EQ(c.found, Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_CONDITION_SEARCH), 0)) << c.name;
    }
    // Page 1 with all conditions open: the people found fit on page 0, so the answer is empty but
    // still carries page 1.
    stAdvancedSearchUserCmd later;
    later.byOnlineOnly = 0;
    later.dwPage = 1;
    alice.Send(later);
    EXPECT_TRUE(Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_CONDITION_SEARCH), 1).empty());

    // The same school name is sought twice, as a university and as a high school. Bob saved it as
    // his university, so the second search must find nobody.
    stJiaoyouFindSchoolUserCmd university(protocol::MAINCHAR_PARA_UNIVERSITY_FIND);
    appCopyText(university.szSchool, "ZJU", sizeof(university.szSchool));
    alice.Send(university);
    EXPECT_EQ(std::vector<uint32_t>{10002}, Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_FRIEND_SEARCH), 0));
    stJiaoyouFindSchoolUserCmd highSchool(protocol::MAINCHAR_PARA_HIGHSCHOOL_FIND);
    appCopyText(highSchool.szSchool, "ZJU", sizeof(highSchool.szSchool));
    alice.Send(highSchool);
    EXPECT_TRUE(Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_FRIEND_SEARCH), 0).empty());
    // "Go" was saved as the second of his games, so the search has to look beyond the first one.
    // Page 2 is asked before page 0 to show that a page past the end is empty although there is a
    // match.
    stJiaoyouFindGameUserCmd game;
    appCopyText(game.szGame, "Go", sizeof(game.szGame));
    game.wPage = 2;
    alice.Send(game);
    EXPECT_TRUE(Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_FRIEND_SEARCH), 2).empty());
    game.wPage = 0;
    alice.Send(game);
    const std::string reply = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_FRIEND_SEARCH);
    EXPECT_EQ(std::vector<uint32_t>{10002}, Found(reply, 0));
    // The found entry brings the province and age from the saved profile, so the result list needs
    // no further request for them.
    const stSearchUserInfo bobFound = As<stSearchUserInfo>(reply.substr(sizeof(stSearchResultListUserCmd)));
    EXPECT_STREQ("Zhejiang", bobFound.szProvince);
    EXPECT_EQ(25, bobFound.byAge);
}

// A flock can be found by its number or by category; before joining, a client asks for the rule.
// The world here gives Team neither a kind nor a rule, so the second half checks what the server
// answers without them.
TEST_F(DemoServerWire, FindsFlocksByNumberOrCategoryAndTellsTheirJoinRule)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stSearchFlockByIDGroupUserCmd byNumber;
    byNumber.dwFlockID = 20001;
    alice.Send(byNumber);
    std::string reply = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SEARCH_RESULT);
    // Exactly one head and one entry, nothing behind them.
    ASSERT_EQ(sizeof(stSearchFlockResultHead) + sizeof(stSearchFlockInfo), reply.size());
    const stSearchFlockInfo found = As<stSearchFlockInfo>(reply.substr(sizeof(stSearchFlockResultHead)));
    EXPECT_EQ(20001u, found.dwFlockID);
    // The count comes from the flock line: the creator and the two others.
    EXPECT_EQ(3, found.nMembers);
    EXPECT_EQ(10001u, found.dwCreatorID);

    byNumber.dwFlockID = 29999;
    alice.Send(byNumber);
    // An unknown number is answered too, with a head that counts no entries, so a client does not
    // wait in vain.
    EXPECT_EQ(0, As<stSearchFlockResultHead>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SEARCH_RESULT)).wCount);
    // By category: the demo's flock, of no kind in its data, is found under
    // every one.
    stSearchFlockByTypeGroupUserCmd byType;
    // First with the record's default category and item, then with 1 and 101. Both find the one
    // flock.
    alice.Send(byType);
    EXPECT_EQ(1, As<stSearchFlockResultHead>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SORTED_SEARCH_RESULT)).wCount);
    byType.wCategory = 1;
    byType.wItem = 101;
    alice.Send(byType);
    EXPECT_EQ(1, As<stSearchFlockResultHead>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SORTED_SEARCH_RESULT)).wCount);

    stRequestFlockVerifyTypeGroupUserCmd rule;
    rule.dwFlockID = 20001;
    alice.Send(rule);
    const auto answer = As<stReturnFlockVerifyTypeGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_JOIN_RULE));
    EXPECT_EQ(20001u, answer.dwFlockID);
    // There is no joinrule line for 20001 in this world, and a flock without one is open to
    // anybody.
    EXPECT_EQ(protocol::FLOCK_JOIN_ANYBODY, answer.byRule);
}

// Four searches that answer in four record types. Each is tried with something that matches and,
// where it applies, with something that does not.
TEST_F(DemoServerWire, FindsChannelsByIdNameTypeOrKeyword)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    alice.Send(stFindChannelIDCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_ID, 88001));
    const std::string one = alice.Read(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_FOUND_ONE);
    // The name follows the head in a field of its own; the size check covers at least 41 bytes of
    // it, so reading the name as a C string below stays within the record.
    ASSERT_LE(sizeof(stFoundChannelOneHead) + 41, one.size());
    EXPECT_EQ(88001u, As<stFoundChannelOneHead>(one).qwChannelID);
    EXPECT_STREQ("Hall", one.c_str() + sizeof(stFoundChannelOneHead));
    alice.Send(stFindChannelIDCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_ID, 77));
    // Nothing found has a para of its own, so a client need not inspect an empty record to know.
    EXPECT_FALSE(alice.Read(protocol::FIND_VOICE_CMD, protocol::VOICE_PARA_SEARCH_EMPTY).empty()) << "nothing found";

    stFindChannelByNameUserCmd byName;
    // The start of a name is enough: "Ti" finds Tiny and leaves Hall out.
    appCopyText(byName.szName, "Ti");
    alice.Send(byName);
    const std::string named = alice.Read(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_FOUND_LIST);
    ASSERT_LE(sizeof(stFoundChannelListHead) + 8, named.size());
    EXPECT_EQ(1, As<stFoundChannelListHead>(named).wCount);
    // Behind the list's head come bare 8-byte channel ids; the client asks for details separately.
    EXPECT_EQ(88002u, As<uint64_t>(named.substr(sizeof(stFoundChannelListHead))));

    // The demo's own channels are of every type and game (88001's data
    // names type 2, game 202; 88002's none).
    const struct {
        const char* pszKeyword;
        uint8_t byType;
        uint32_t dwGame;
        uint16_t wPage;
        uint16_t wCount;
        uint64_t qwFirst;  // 0: not looked at
    } pages[] = {{"", 0, 0, 0, 2, 0}, {"al", 0, 0, 0, 1, 0}, {"", 0, 0, 1, 0, 0}, {"", 2, 0, 0, 2, 88001},
                 {"", 2, 202, 0, 2, 88001}, {"", 2, 201, 0, 2, 88001}, {"", 1, 0, 0, 2, 88001}};
    // What the rows expect follows from the two channels of the world: no keyword gives both, "al"
    // is in Hall alone, and page 1 is past the end. The types 1 and 2 and the games 201 and 202
    // give both channels alike.
    for (const auto& page : pages) {
        SCOPED_TRACE(static_cast<int>(page.byType));
        stFindChannelClassifiedUserCmd classified;
        appCopyText(classified.szKeyword, page.pszKeyword);
        classified.byMainType = page.byType;
        classified.dwSubType = page.dwGame;
        classified.wPage = page.wPage;
        alice.Send(classified);
        const std::string reply = alice.Read(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_CLASSIFIED_RESULT);
        const auto head = As<stFoundChannelClassifiedHead>(reply);
        EXPECT_EQ(page.wPage, head.wPage);
        EXPECT_EQ(page.wCount, head.wCount) << page.pszKeyword;
        EXPECT_EQ(1, head.byEnd) << "one last page";
        EXPECT_LE(sizeof(head) + page.wCount * sizeof(stFoundChannelItem), reply.size());
        // The first id is looked at only when the row names one and the record is long enough to
        // hold an entry, so a short reply fails the size expectation above and is not read past
        // its end.
        if (page.qwFirst && reply.size() >= sizeof(head) + sizeof(stFoundChannelItem))
            EXPECT_EQ(page.qwFirst, As<stFoundChannelItem>(reply.substr(sizeof(head))).qwChannelID);
    }

    alice.Send(stFindChannelIDCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST, 99));
    // The unknown channel's id comes back right behind the six header bytes, in a record with the
    // para of the request itself, not the one of a proper reply.
    EXPECT_EQ(99u, As<uint64_t>(alice.Read(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST).substr(6)))
        << "an unknown channel's information is refused";
}

// Bob holds a manager role in 88001, which makes that channel one of his guilds. The test changes
// his channel nickname, his resident guild and finally his membership, and asks again after each
// change to see it kept.
TEST_F(DemoServerWire, TheChannelCardAndTheGuildsAreKeptForTheRun)
{
    CBareClient bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // A guild tab's 28/1: his channel nickname, his nickname while he has none.
    stGuildCardCmd nickAsked;
    nickAsked.dwUserID = 10002;
    // Asks with the same record each time and returns the name, so the calls before and after the
    // saved card can be compared directly.
    const auto channelNick = [&] {
        bob.Send(nickAsked);
        const auto answer = As<stGuildCardCmd>(bob.Read(protocol::GUILD_MEMBER_CMD, protocol::GUILD_MEMBER_PARA));
        EXPECT_EQ(10002u, answer.dwUserID);
        return FieldText(answer.szText);
    };
    EXPECT_EQ("Bob", channelNick());
    stChannelCardMainCharCmd card;
    strcpy(card.szNickName, "Bobby");
    bob.Send(card);
    const auto info = As<stChannelUserInfoMainCharCmd>(bob.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_INFO_SAVED));
    EXPECT_STREQ("Bobby", info.szNickName);
    EXPECT_EQ(0u, info.qwResidentGuild);
    EXPECT_EQ("Bobby", channelNick());

    stGuildOfUserCmd ask;
    ask.dwUserID = 10002;
    // Returns the resident guild together with the rows of id and role. The loop stops at the
    // announced count or at the end of the record, whichever is first, so a count that is too high
    // does not read beyond it.
    auto guilds = [&] {
        bob.Send(ask);
        const std::string reply = bob.Read(protocol::GUILD_INFO_CMD, protocol::GUILD_LIST_PARA);
        const auto head = As<stGuildListHead>(reply);
        std::vector<std::pair<uint64_t, int>> rows;
        for (uint16_t i = 0; i < head.wCount && reply.size() >= sizeof(head) + (i + 1u) * sizeof(stGuildListEntry); ++i) {
            const auto entry = As<stGuildListEntry>(reply.substr(sizeof(head) + i * sizeof(stGuildListEntry)));
            rows.push_back({entry.qwChannelID, entry.byRole});
        }
        return std::make_pair(head.qwResidentGuild, rows);
    };
    EXPECT_EQ(std::make_pair(uint64_t{0}, (std::vector<std::pair<uint64_t, int>>{{88001, 2}})), guilds()) << "a manager of Hall";

    stResidentGuildCmd resident;
    // Carol owns 88002 and bob has no role there, so he is refused with 0; the following request
    // with 88001 succeeds, and the list then names it as resident.
    resident.qwChannelID = 88002;
    bob.Send(resident);
    EXPECT_EQ(0, As<stResidentGuildResultCmd>(bob.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_RESIDENT_GUILD)).byResult)
        << "not one of his guilds";
    resident.qwChannelID = 88001;
    bob.Send(resident);
    EXPECT_EQ(1, As<stResidentGuildResultCmd>(bob.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_RESIDENT_GUILD)).byResult);
    EXPECT_EQ(88001u, guilds().first);

    // Leaving ends his role and with it the resident guild: the last comparison expects no rows
    // and a resident guild of 0 again.
    stLeaveGuildCmd leave;
    leave.qwChannelID = 88001;
    bob.Send(leave);
    const auto ended = As<stMemberChannelEndedCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_CHANNEL_ENDED));
    EXPECT_EQ(1, ended.byFlag);
    EXPECT_EQ(10002u, ended.dwUserID);
    EXPECT_EQ(std::make_pair(uint64_t{0}, (std::vector<std::pair<uint64_t, int>>{})), guilds());
}

// Read, change, read again, then log on once more. The second and third steps look at the same
// data in two places: the profile requests and the own data sent at logon.
TEST_F(DemoServerWire, OwnProfileIsAnsweredAndKeptAsTheClientSavedIt)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    // What the settings window asks for when it opens, before anything was saved.
    for (uint8_t para : {7, 45, 11})
        alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, para));
    const stUserBaseInfoMainCharCmd base =
        As<stUserBaseInfoMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO));
    EXPECT_EQ(10001u, base.dwUserID);
    EXPECT_EQ("alice", FieldText(base.person.szName));
    EXPECT_EQ("Alice", FieldText(base.person.szNickName));
    EXPECT_FALSE(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_DETAIL_INFO).empty());
    const std::string settings = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SETTINGS);
    ASSERT_GE(settings.size(), sizeof(stUserSettingsMainCharCmd));
    // Nothing was saved yet, so 2 is the rule a user starts with.
    EXPECT_EQ(2u, As<stUserSettingsMainCharCmd>(settings).dwAddFriendRule) << "adding her needs a verification";

    // She saves a new nickname and mood under someone else's id, and lets nobody add her.
    stUserBaseInfoMainCharCmd saved = base;
    // The record claims bob's id. The server has to go by the connection it came on, so the
    // profile read back is still 10001 and it is hers that changed.
    saved.dwUserID = 10002;
    appCopyText(saved.person.szNickName, "Alicia", sizeof(saved.person.szNickName));
    appCopyText(saved.person.szMood, "gg", sizeof(saved.person.szMood));
    alice.Send(saved);
    stUserSettingsMainCharCmd nobody;
    // Rule 3 lets nobody add her. It travels in a record of its own, separate from nickname and
    // mood.
    nobody.dwAddFriendRule = 3;
    alice.Send(nobody);
    // Asking again on the same connection guarantees that the answers are made after both saves.
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 7));
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 11));
    const stUserBaseInfoMainCharCmd again =
        As<stUserBaseInfoMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO));
    EXPECT_EQ(10001u, again.dwUserID) << "only her own profile changes";
    EXPECT_EQ("Alicia", FieldText(again.person.szNickName));
    EXPECT_EQ(3u, As<stUserSettingsMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SETTINGS)).dwAddFriendRule);

    // Her next logon's own data carries them.
    CBareClient later(m_server.GetGatewayPort());
    // Stays false when the logon brings no own data at all, so a missing record fails as clearly
    // as a wrong name.
    bool bMain = false;
    for (const std::string& r : LogOn(later, "alice", "alice123")) {
        if (!Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA))
            continue;
        const stUserMainDataMainCharCmd main = As<stUserMainDataMainCharCmd>(r);
        bMain = FieldText(main.szNickName) == "Alicia" && FieldText(main.szMood) == "gg";
    }
    EXPECT_TRUE(bMain);
}

// A token from an ordinary logon opens a second way in, at the verify port. The test collects the
// token first, then tries a wrong and the right one in the same two-step exchange.
TEST_F(DemoServerWire, TokenOfTheRunLogsOnAgainAndAnyOtherIsRefused)
{
    uint32_t dwToken = 0;
    {
        // In a block of its own, so the first connection is closed before the token is used and
        // the logon does not depend on it.
        CBareClient gateway(m_server.GetGatewayPort());
        for (const std::string& r : LogOn(gateway, "alice", "alice123")) {
            if (Is(r, protocol::TOKEN_CMD, protocol::TOKEN_PARA_TOKEN))
                dwToken = As<stTokenCmd>(r).dwToken;
        }
    }
    ASSERT_NE(0u, dwToken);
    // The wrong token goes first: were it to use up or spoil the right one, the second round would
    // fail. Each try has a connection of its own.
    for (const uint32_t dwTried : {dwToken + 1, dwToken}) {
        CBareClient verify(m_server.GetVerifyPort());
        stVerifyTokenCmd hello;
        appCopyText(hello.szAccount, "alice", sizeof(hello.szAccount));
        verify.Send(hello);
        // The account is checked first and the token sent only after this answer, which comes for
        // the wrong token's round as well.
        ASSERT_FALSE(verify.Read(protocol::TOKEN_CMD, protocol::TOKEN_PARA_VERIFY_OK).empty());
        stKestrinTokenLogonCmd cmd;
        cmd.dwToken = dwTried;
        verify.Send(cmd);
        // Either outcome is possible here, so this takes the next record of the token cmd whatever
        // its para, and the para in the second byte is then compared with the one due.
        const std::string reply = verify.ReadOf(protocol::TOKEN_CMD);
        ASSERT_GE(reply.size(), 2u);
        EXPECT_EQ(dwTried == dwToken ? protocol::TOKEN_PARA_GATEWAY : protocol::TOKEN_PARA_VERIFY_FAILED,
                  static_cast<uint8_t>(reply[1]));
    }
}

// A group id in the accounts file is taken when it is 1 or lies from 10 to 24. The cases stand at
// the edges: 0, 2, 9 and 25 are just outside, 10 and 24 just inside, and 3 is the black list's.
TEST(DemoWorldData, FriendGroupIdsTheClientKeepsForItselfAreRefused)
{
    const struct {
        const char* pszGroup;
        bool bAccepted;
    } kCases[] = {{"1", true}, {"10", true}, {"24", true}, {"2", false}, {"3", false}, {"9", false}, {"25", false}, {"0", false}};
    for (const auto& c : kCases) {
        CDemoWorld world;
        std::string error;
        // The array holds a closing NUL, which would end up in the middle of the text, so one byte
        // less is copied before the new line is appended.
        const std::string text = std::string(kWorld, sizeof(kWorld) - 1) + "friends 10003 " + c.pszGroup + " Group 10001\n";
        EXPECT_EQ(c.bAccepted, world.Parse(text, error)) << c.pszGroup;
        if (!c.bAccepted) {
            EXPECT_NE(std::string::npos, error.find("line " + std::to_string(std::count(kWorld, kWorld + sizeof(kWorld), '\n') + 1)))
                << error;
        }
    }
}

// Each case parses kWorld with one more line, in a world of its own, so a line is judged against
// known channels and users and not against the case before. The last part looks at what the
// accepted lines turn into.
TEST(DemoWorldData, ChannelLinesNameKnownChannelsUsersAndParents)
{
    const struct {
        const char* pszLine;
        bool bAccepted;
    } kCases[] = {
        {"subchannel 88001 3 2 Deeper", true},    {"role 88001 10003 member", true},
        {"channel 88003 Third 10002 5", true},    {"channel 88001 Again 10001", false},
        {"channel 88003 Nobody 10009", false},    {"channel 88003 Huge 10001 70000", false},
        {"subchannel 88009 3 0 Lost", false},     {"subchannel 88001 3 7 Orphan", false},
        {"subchannel 88001 1 0 Twice", false},    {"role 88001 10001 member", false},
        {"role 88001 10002 member", false},       {"role 88001 10003 owner", false},
        {"resident 88001 1 30001 Bot", true},     {"resident 88001 0 30001 Hall", true},
        {"resident 88001 9 30001 Nowhere", false}, {"resident 88001 1 10002 Taken", false},
        {"resident 88009 0 30001 Lost", false},
        {"textrules 88001 5 3", true},            {"textrules 88009 5 3", false},
        {"textrules 88001 3601 3", false},         {"textrules 88001 5", false},
        {"micqueue 88001 2", true},               {"micqueue 88001 3", false},
        {"micqueue 88009 1", false},              {"micqueue 88001", false},
        {"guild 88005 Guild 10001", true},        {"guild 88001 Taken 10001", false},
        {"guild 88005 Nobody 10009", false},      {"game 7 Quest 88005 Hall 10002", true},
        {"game 0 Quest 88005 Hall 10002", false}, {"game 7 Quest 88002 Taken 10002", false},
        {"game 7 Quest 88005 Hall", false},
        {"channelkind 88001 1 101", true},        {"channelkind 88009 1 101", false},
        {"channelkind 88001 256 101", false},     {"channelkind 88001 1", false},
        {"sysnotice 88001 Read the rules", true}, {"sysnotice 88009 Lost", false},
        {"sysnotice 88001", false},               {"renumber 88001 88105", true},
        {"renumber 88001 88002", false},          {"renumber 88009 88105", false},
        {"renumber 88001", false},
    };
    // What the refused lines have in common is a reference that does not hold or a value that does
    // not fit: an unknown channel, user or parent, an id already taken, a second role for
    // somebody, 70000 members, type 256, 3601 seconds, or a missing field. The accepted neighbour
    // of each differs in just that point, such as micqueue for room 2 and for room 3.
    for (const auto& c : kCases) {
        CDemoWorld world;
        std::string error;
        EXPECT_EQ(c.bAccepted, world.Parse(std::string(kWorld) + c.pszLine + "\n", error)) << c.pszLine << ": " << error;
    }
    CDemoWorld world;
    std::string error;
    ASSERT_TRUE(world.Parse(kWorld, error));
    // Points into the world, so it may be used only while that world exists and is not parsed
    // again.
    const stDemoChannel* pHall = world.FindChannel(88001);
    ASSERT_NE(nullptr, pHall);
    // There is one role line in kWorld, for bob. The second role is the owner's, which the channel
    // line itself brings.
    ASSERT_EQ(2u, pHall->roles.size());
    EXPECT_EQ(1, pHall->roles[0].byPower) << "the owner first";
    EXPECT_EQ(2, pHall->roles[1].byPower);
    // Index 1 is Corner, whose line names room 1 as its parent.
    EXPECT_EQ(1, pHall->subChannels[1].wParentID);
    EXPECT_FALSE(pHall->subChannels[1].bMicQueue);
    // The flag belongs to one room: with the line for room 2, the second entry has it and the
    // first does not. The plain world above has it nowhere.
    CDemoWorld queued;
    ASSERT_TRUE(queued.Parse(std::string(kWorld) + "micqueue 88001 2\n", error)) << error;
    EXPECT_TRUE(queued.FindChannel(88001)->subChannels[1].bMicQueue);
    EXPECT_FALSE(queued.FindChannel(88001)->subChannels[0].bMicQueue);
}

// Turns a path with forward slashes from the environment into one on drive Z:. With VORNA_SOURCE
// set to /src this gives Z:\src\DemoServer\demo-accounts.txt. Two tests use it, one to load the
// file and one to start the program with it.
std::wstring ShippedAccountsPath()
{
    // Cleared beforehand, so the text is empty and still ends in a NUL when the variable is not
    // set.
    wchar_t sz[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", sz, MAX_PATH);
    std::wstring path = std::wstring(L"Z:") + sz + L"\\DemoServer\\demo-accounts.txt";
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

// Guards the accounts file the program is started with: the other tests parse texts of their own
// and would not notice a line in it that no longer loads.
TEST(DemoWorldData, TheShippedAccountsFileLoads)
{
    CDemoWorld world;
    std::string error;
    EXPECT_TRUE(world.Load(ShippedAccountsPath(), error)) << error;
}

// The program scripts/run starts serves the voice channels too: its relay
// answers a ping on the port it names.
TEST(DemoServerProgram, ServesTheVoiceRelayOnThePortItNames)
{
    // Runs the real program as a child process. The other tests here build the server inside the
    // test, so this is the one that sees its command line and its output.
    CChildLines server;
    ASSERT_TRUE(server.Start(L"VornaDemoServer.exe \"" + ShippedAccountsPath() + L"\""));
    const std::string prefix = "demo server: voice relay 127.0.0.1:";
    uint16_t wPort = 0;
    std::string line;
    // Reads until the program says it is ready and picks the relay's port from the line that names
    // it. If the program ends early the loop stops as well, and the assertion after it tells the
    // two apart by the last line.
    while (server.ReadLine(line) && line != "demo server: ready") {
        // The port is what follows the prefix: for "...127.0.0.1:5000" the rest is "5000".
        if (line.compare(0, prefix.size(), prefix) == 0)
            wPort = static_cast<uint16_t>(std::stoul(line.substr(prefix.size())));
    }
    ASSERT_EQ(line, "demo server: ready");
    ASSERT_NE(wPort, 0);

    WSADATA wsa;
    // This test opens its own socket and so starts Winsock itself.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_NE(s, INVALID_SOCKET);
    // Without a time limit a relay that does not answer would hang the test in recv(); with it
    // recv() fails and the assertion on the echo reports it.
    DWORD dwWait = kGuardWaitMs;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwWait), sizeof(dwWait));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(wPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The time and user are arbitrary marks to recognise in the echo. The ping also names channel
    // 7, which is none of the world's making; the relay has to answer all the same.
    stVoiceDatagram ping{};
    ping.byKind = VOICE_PING;
    ping.dwTime = 4242;
    ping.qwChannelID = 7;
    ping.qwUserID = 10001;
    ASSERT_EQ(sendto(s, reinterpret_cast<const char*>(&ping), sizeof(ping), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              static_cast<int>(sizeof(ping)));
    char buffer[kVoiceMaxDatagram];
    int n = recv(s, buffer, sizeof(buffer), 0);
    closesocket(s);
    WSACleanup();
    // recv() gives -1 on failure; it is turned into a length of 0 so that it does not become a
    // huge size when converted to an unsigned type.
    const stVoiceDatagram* pEcho = VoiceDatagramCheck(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    ASSERT_NE(pEcho, nullptr);
    EXPECT_EQ(pEcho->byKind, VOICE_ECHO);
    EXPECT_EQ(pEcho->dwTime, 4242u);
    EXPECT_EQ(pEcho->qwUserID, 10001u);
}

// Follows a user's own pictures through upload, the limit of five, fetching, deletion and the next
// logon. The result codes in byKind are 0 for done, 2 for a name that is not bare and 3 for a full
// list.
TEST_F(DemoServerWire, UploadedHeadsAreKeptSentBackAndDeleted)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    // Sends the record with the file's bytes right behind it and returns the server's answer.
    // dwLength is what tells the server how many bytes belong to the file.
    const auto upload = [&](const std::string& name, const std::string& data) {
        stUploadUserDefHeadUserCmd cmd;
        cmd.dwUserID = 10001;
        appCopyText(cmd.szFileName, name.c_str(), sizeof(cmd.szFileName));
        cmd.dwLength = static_cast<uint32_t>(data.size());
        alice.Send(Bytes(cmd) + data);
        return As<stUploadUserDefHeadUserCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY));
    };
    for (int i = 1; i <= 5; ++i) {
        const stUploadUserDefHeadUserCmd done = upload("h" + std::to_string(i) + ".zip", "packed" + std::to_string(i));
        EXPECT_EQ(1, done.byType);
        EXPECT_EQ(0, done.byKind) << i;
        EXPECT_EQ(0u, done.dwLength) << "the client keeps what it sent";
    }
    // Five are stored by now, so the sixth is refused whatever its size.
    EXPECT_EQ(3, upload("h6.zip", "x").byKind) << "five heads at most";
    // The list is still full at this point, yet the answer is 2 and not 3: the name is judged
    // before the room left.
    EXPECT_EQ(2, upload("..\\h7.zip", "x").byKind) << "no bare name";

    stSetUserDefHeadUserCmd ask;
    ask.dwUserID = 10001;
    appCopyText(ask.szFileName, "h2.zip", sizeof(ask.szFileName));
    alice.Send(ask);
    const std::string file = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY);
    const stUploadUserDefHeadUserCmd head = As<stUploadUserDefHeadUserCmd>(file);
    // 2 marks an answer to a request for a picture, where an upload's answer carries 1. The file
    // follows the record, and dwLength says how many of the bytes behind it are the file.
    EXPECT_EQ(2, head.byType);
    EXPECT_EQ(0, head.byKind);
    EXPECT_EQ("packed2", file.substr(sizeof(head), head.dwLength));

    stDelUserDefHeadUserCmd del;
    appCopyText(del.szFileName, "h2.zip", sizeof(del.szFileName));
    alice.Send(del);
    std::string deleted = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED);
    // The answer is read by offset: the result at byte 6, the name from byte 7 on. Hence at least
    // seven bytes have to be there before either is touched.
    ASSERT_GE(deleted.size(), 7u);
    EXPECT_EQ(1, deleted[6]);
    EXPECT_EQ("h2.zip", std::string(deleted.c_str() + 7));
    alice.Send(del);
    deleted = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED);
    ASSERT_GE(deleted.size(), 7u);
    // A second deletion of the same name is answered differently and not just ignored, so a client
    // can drop the entry in both cases.
    EXPECT_EQ(2, deleted[6]) << "already gone";

    CBareClient later(m_server.GetGatewayPort());
    std::string list;
    // A later logon lists what is left; the substring drops the record's head and leaves the
    // names.
    for (const std::string& r : LogOn(later, "alice", "alice123")) {
        if (Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEADS))
            list = r.substr(sizeof(stUserDefHeadsMainCharCmd));
    }
    // Names follow one another, each closed by a NUL: four times seven bytes are 28. The length
    // has to be given because the text holds NULs, and a plain literal would end at the first.
    // h2.zip was deleted and h6.zip not taken, so neither is in it.
    EXPECT_EQ(std::string("h1.zip\0h3.zip\0h4.zip\0h5.zip\0", 28), list);
}

namespace {
// Test data of a given size that looks random but is the same on each run. The size is also the
// seed, so a caller can make the expected bytes again by asking for the same length.
std::string Pattern(size_t n)
{
    std::string out(n, '\0');
    uint32_t seed = static_cast<uint32_t>(n);
    for (char& c : out) {
        // A linear congruential step on 32 bits, where overflow simply wraps. The bytes are taken
        // from bit 16 up because the low bits of such a generator repeat after a short period.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// The folder has to end in a backslash, since the pattern is appended directly. The names come in
// whatever order the file system gives them, so compare more than one only after sorting.
std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"*").c_str(), &found);
    // The handle decides whether the loop starts at all: a folder that cannot be read yields an
    // empty list. FindNextFileW returns 0 after the last entry.
    for (BOOL bMore = hFind != INVALID_HANDLE_VALUE; bMore; bMore = ::FindNextFileW(hFind, &found)) {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
            names.push_back(found.cFileName);
    }
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
    return names;
}
} // namespace

// Alice uploads a picture through the server the gateway names, a second
// upload of it is not needed, and Bob downloads all its 2 MB whole; a file
// the server does not hold is refused at once.
TEST_F(DemoServerWire, PicturesGoUpOnceAndComeDownWhole)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // 17 bytes more than 2 MB, 2097169 in all, so the data do not end on a round boundary and the
    // last chunk's length matters.
    const std::string kName = "{5D1A}.jpg", kData = Pattern((2u << 20) + 17);

    // The gateway does not take the picture itself. It names an address, a port and a token, with
    // which the client logs on to the file server on a second connection.
    const stTempFileServerRetCmd up = AskFileServer(alice, protocol::TEMPFILE_SERVICE_UPLOAD, kName);
    ASSERT_EQ(protocol::TEMPFILE_SERVER_GIVEN, up.byResult);
    EXPECT_EQ(protocol::TEMPFILE_SERVICE_UPLOAD, up.byService);
    // The address is compared with what inet_addr() returns, so the field holds it in network byte
    // order. The voice relay's address, in another record, is in host order.
    EXPECT_EQ(inet_addr("127.0.0.1"), up.dwIP);
    EXPECT_EQ(m_server.GetTempFilePort(), up.wPort);
    EXPECT_NE(0u, up.dwToken);
    CBareClient aliceFiles(up.wPort);
    ASSERT_EQ(0, LogOnFileServer(aliceFiles, 10001, up.dwToken, protocol::TEMPFILE_SERVICE_UPLOAD));
    EXPECT_TRUE(Is(UploadFile(aliceFiles, kName, kData), protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_UPLOAD_DONE));
    // The list has exactly one name, the one the client gave, so no partial or temporary file was
    // left beside it.
    EXPECT_EQ(std::vector<std::wstring>{L"{5D1A}.jpg"}, FilesIn(m_server.TempFiles().GetFolder()));
    // Same name, second request: the gateway answers that the file is there and the client can
    // spare itself the upload.
    EXPECT_EQ(protocol::TEMPFILE_ALREADY_THERE, AskFileServer(alice, protocol::TEMPFILE_SERVICE_UPLOAD, kName).byResult)
        << "the server holds it already";

    // Bob asks for himself and gets a token of his own; the logon that follows uses his id with
    // it.
    const stTempFileServerRetCmd down = AskFileServer(bob, protocol::TEMPFILE_SERVICE_DOWNLOAD, kName);
    ASSERT_EQ(protocol::TEMPFILE_SERVER_GIVEN, down.byResult);
    CBareClient bobFiles(down.wPort);
    ASSERT_EQ(0, LogOnFileServer(bobFiles, 10002, down.dwToken, protocol::TEMPFILE_SERVICE_DOWNLOAD));
    stTempFileChunkCmd ask(protocol::TEMPFILE_PARA_DOWNLOAD);
    ask.dwPictureID = 7;
    memcpy(ask.szFileName, kName.data(), kName.size());
    bobFiles.Send(ask);
    // Collects the whole download: first a record with the size, then the chunks, last the result.
    // Three records are therefore the least a download with content can have.
    const std::vector<std::string> records = bobFiles.ReadUntil(
        [](const std::string& r) { return Is(r, protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_TRANSFER_RET); });
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(kData.size(), As<stTempFileSizeCmd>(records.front()).dwSize);
    std::string received;
    // Runs over the chunks only, leaving out the first and the last record. With five records the
    // indices are 1 to 3, and index 3 is the last chunk, as 3 + 2 equals 5; it alone must carry
    // the mark.
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        const stTempFileChunkCmd chunk = As<stTempFileChunkCmd>(records[i]);
        EXPECT_EQ(kName, FieldText(chunk.szFileName));
        EXPECT_EQ(i + 2 == records.size(), chunk.byLast != 0) << "the last data chunk says so";
        received += records[i].substr(sizeof(chunk), chunk.dwLength);
    }
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not two megabytes of
    // bytes.
    EXPECT_TRUE(received == kData) << received.size() << " bytes of " << kData.size();
    const stTempFileTransferRetCmd result = As<stTempFileTransferRetCmd>(records.back());
    EXPECT_EQ(1, result.byResult);
    EXPECT_EQ(protocol::TEMPFILE_SERVICE_DOWNLOAD, result.byService);

    // Asked on the same connection after a finished download, which shows that the connection can
    // be used again and that a missing file gets a refusal of its own.
    stTempFileChunkCmd missing(protocol::TEMPFILE_PARA_DOWNLOAD);
    memcpy(missing.szFileName, "gone.jpg", 8);
    bobFiles.Send(missing);
    EXPECT_TRUE(Is(bobFiles.ReadOf(protocol::TEMPFILE_CMD), protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_DOWNLOAD_REFUSED));
}

// What the temporary-file server refuses: a name that is not bare, from
// the gateway or in the chunks themselves, a token that is not the asker's
// of this run, and a file over 8 MB. Nothing is written, inside its folder
// or out of it.
TEST_F(DemoServerWire, TheFileServerRefusesForeignNamesTokensAndOversizedFiles)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    const std::wstring folder = m_server.TempFiles().GetFolder();
    const std::wstring parent = folder.substr(0, folder.find_last_of(L'\\', folder.size() - 2) + 1);
    // One name for each way out of the folder: up a level, down a level, another drive, an
    // absolute path, a device name and the parent folder itself. They are tried at the gateway and
    // again in the chunks.
    const char* const kForeignNames[] = {"..\\out.jpg", "sub\\out.jpg", "C:out.jpg", "/out.jpg", "CON", ".."};
    for (const char* pszName : kForeignNames) {
        EXPECT_EQ(0, AskFileServer(alice, protocol::TEMPFILE_SERVICE_UPLOAD, pszName).byResult) << pszName;
        EXPECT_EQ(0, AskFileServer(alice, protocol::TEMPFILE_SERVICE_DOWNLOAD, pszName).byResult) << pszName;
    }

    // These requests serve to obtain one valid token for each user. The names are harmless and
    // nothing is uploaded under them.
    const uint32_t dwAliceToken = AskFileServer(alice, protocol::TEMPFILE_SERVICE_UPLOAD, "a.jpg").dwToken;
    const uint32_t dwBobToken = AskFileServer(bob, protocol::TEMPFILE_SERVICE_UPLOAD, "b.jpg").dwToken;
    const struct {
        const char* pszCase;
        // Each row logs on as alice with a token that is not hers: bob's, one mixed from both
        // tokens and so handed to nobody, and zero.
        uint32_t dwUser, dwToken;
    } kTokens[] = {{"bob's token", 10001, dwBobToken}, {"made up", 10001, dwAliceToken ^ dwBobToken ^ 1}, {"none", 10001, 0}};
    for (const auto& c : kTokens) {
        CBareClient files(m_server.GetTempFilePort());
        EXPECT_EQ(1, LogOnFileServer(files, c.dwUser, c.dwToken, protocol::TEMPFILE_SERVICE_UPLOAD)) << c.pszCase;
        // The predicate would accept the first record of whatever kind, so an empty result means
        // that nothing more came and the connection ended.
        EXPECT_TRUE(files.ReadUntil([](const std::string&) { return true; }).empty()) << c.pszCase << ": closed";
    }
    // Alice's token works after the failed attempts above, and then not a second time. A token is
    // spent by the logon that uses it.
    CBareClient files(m_server.GetTempFilePort());
    ASSERT_EQ(0, LogOnFileServer(files, 10001, dwAliceToken, protocol::TEMPFILE_SERVICE_UPLOAD));
    CBareClient again(m_server.GetTempFilePort());
    EXPECT_EQ(1, LogOnFileServer(again, 10001, dwAliceToken, protocol::TEMPFILE_SERVICE_UPLOAD)) << "good once";

    // The gateway's check can be passed by simply not asking it, so the file server has to judge
    // the name in the chunks by itself. The refusals leave the connection open: the same one goes
    // on below.
    for (const char* pszName : kForeignNames) {
        const stTempFileTransferRetCmd refused = As<stTempFileTransferRetCmd>(UploadFile(files, pszName, "x"));
        EXPECT_EQ(protocol::TEMPFILE_PARA_TRANSFER_RET, refused.para) << pszName;
        EXPECT_EQ(0, refused.byResult) << pszName;
    }
    // One byte over the limit is refused, and the same limit to the byte is accepted next.
    // Together they pin down where the bound lies.
    const stTempFileTransferRetCmd oversized =
        As<stTempFileTransferRetCmd>(UploadFile(files, "big.jpg", Pattern(CDemoTempFileServer::kMaxFileBytes + 1)));
    EXPECT_EQ(protocol::TEMPFILE_PARA_TRANSFER_RET, oversized.para);
    EXPECT_EQ(0, oversized.byResult);
    EXPECT_TRUE(Is(UploadFile(files, "fits.jpg", Pattern(CDemoTempFileServer::kMaxFileBytes)), protocol::TEMPFILE_CMD,
                   protocol::TEMPFILE_PARA_UPLOAD_DONE))
        << "8 MB fit";
    // Among everything sent in this test one file is left. The look into the parent folder after
    // it covers the names that point upwards.
    EXPECT_EQ(std::vector<std::wstring>{L"fits.jpg"}, FilesIn(folder));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((parent + L"out.jpg").c_str()));
}

// A new file that would take the files past their bound pushes the oldest
// out, one after the other, until it fits.
TEST(DemoTempFileServer, TheOldestFilesMakeRoomForANewOne)
{
    // A server on its own with room for 250 bytes instead of the usual bound, so a few small files
    // are enough to fill it.
    CDemoTempFileServer server(CDemoTempFileServer::LogSink(), 250);
    ASSERT_TRUE(server.Start());
    CBareClient files(server.GetPort());
    // The token is taken from the server directly, since there is no gateway here to hand it out.
    ASSERT_EQ(0, LogOnFileServer(files, 10001, server.IssueToken(10001), protocol::TEMPFILE_SERVICE_UPLOAD));
    // Two files of 100 fit. The third would make 300, so a.img goes and 200 are left. The fourth,
    // with 200, would make 400: without b.img it is still 300, so c.img has to go as well.
    const struct {
        const char* pszName;
        size_t nBytes;
        std::vector<std::wstring> held;
    } kSteps[] = {
        {"a.img", 100, {L"a.img"}},
        {"b.img", 100, {L"a.img", L"b.img"}},
        {"c.img", 100, {L"b.img", L"c.img"}},
        {"d.img", 200, {L"d.img"}},
    };
    for (const auto& step : kSteps) {
        EXPECT_TRUE(Is(UploadFile(files, step.pszName, Pattern(step.nBytes)), protocol::TEMPFILE_CMD,
                       protocol::TEMPFILE_PARA_UPLOAD_DONE))
            << step.pszName;
        std::vector<std::wstring> held = FilesIn(server.GetFolder());
        // The folder's listing has no promised order, and the expected lists are written in
        // alphabetical order.
        std::sort(held.begin(), held.end());
        EXPECT_EQ(step.held, held) << step.pszName;
    }
    EXPECT_FALSE(server.Holds("c.img")) << "a dropped file is no longer held";
    EXPECT_TRUE(server.Holds("d.img"));
    // Remembered before Stop(), because afterwards the folder is gone and its path is needed to
    // check just that.
    const std::wstring folder = server.GetFolder();
    server.Stop();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder.c_str())) << "the server's own folder goes with it";
}

// The relay carries a voice only into its speaker's room, as the seats
// change; a user in no channel is heard by nobody.
TEST_F(DemoServerWire, VoiceReachesOnlyTheSpeakersRoomAsTheSeatsChange)
{
    CVoiceRelay relay;
    // Port 0 leaves the choice to the system, so runs side by side do not collide; the chosen port
    // is then read from Ports().
    ASSERT_TRUE(relay.Start({0}));
    // The server has to know the relay before the users enter channels, because from then on it
    // tells the relay who sits where.
    m_server.SetVoiceRelay(relay);
    const uint32_t kAlice = 10001, kBob = 10002, kCarol = 10003;
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // Keyed by user id, so hearers() walks it in ascending order and its result can be compared
    // with a plain list.
    std::map<uint32_t, std::unique_ptr<CRelayPeer>> engines;
    std::vector<uint8_t> got;
    for (uint32_t dwUser : {kAlice, kBob, kCarol}) {
        engines[dwUser] = std::make_unique<CRelayPeer>(relay.Ports()[0]);
        // Joins and then pings. The echo is waited for, so the relay knows this peer before the
        // next one is set up.
        engines[dwUser]->Send(VOICE_JOIN, 0, dwUser);
        engines[dwUser]->Send(VOICE_PING, 0, dwUser);
        ASSERT_EQ(int(sizeof(stVoiceDatagram)), engines[dwUser]->Receive(got));
    }
    // Who hears one frame of the speaker: his ping's echo comes after it.
    auto hearers = [&](uint32_t dwSpeaker) {
        // Sends a frame and a ping behind it. When the speaker has his echo, the relay has dealt
        // with the frame, and a copy for a listener is already on its way.
        engines[dwSpeaker]->Send(VOICE_FRAME, 0, dwSpeaker);
        engines[dwSpeaker]->Send(VOICE_PING, 0, dwSpeaker);
        engines[dwSpeaker]->Receive(got);
        std::vector<uint32_t> out;
        for (auto& engine : engines) {
            // Others are given 100 ms each, and only a datagram of the full frame size counts, so
            // an echo or another small datagram is not taken for a voice.
            if (engine.first != dwSpeaker && engine.second->Receive(got, 100) == int(kVoiceMaxDatagram))
                out.push_back(engine.first);
        }
        return out;
    };
    // Moves within 88001 and returns the result from the mover's own answer. The answer is read
    // before a frame is sent, so the new seat is in force by then.
    auto moveTo = [](CBareClient& who, uint16_t wRoom) {
        who.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, wRoom));
        return As<stMovedMeCmd>(who.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME)).byResult;
    };
    typedef std::vector<uint32_t> Users;
    // All three have joined the relay but sit in no channel: joining alone lets nobody hear or be
    // heard.
    EXPECT_EQ(Users{}, hearers(kAlice)) << "in no channel yet";
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88002));
    EXPECT_EQ(Users{kBob}, hearers(kAlice)) << "the hall of 88001";
    EXPECT_EQ(Users{}, hearers(kCarol)) << "alone in 88002";
    ASSERT_EQ(protocol::MOVE_RESULT_MOVED, moveTo(bob, 1));
    EXPECT_EQ(Users{}, hearers(kAlice)) << "bob went to 开黑房间";
    // Carol was in her own channel; entering 88001 takes her out of it. She arrives in the hall
    // and then follows bob into room 1.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    ASSERT_EQ(protocol::MOVE_RESULT_MOVED, moveTo(carol, 1));
    EXPECT_EQ(Users{kCarol}, hearers(kBob)) << "bob and carol in 开黑房间";
    EXPECT_EQ(Users{kBob}, hearers(kCarol));
    bob.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    // Waits until alice has been told that bob left. Without this the next frames could be sent
    // while the relay still has him seated.
    ASSERT_EQ(kBob, As<stMemberLeftCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_LEFT)).dwUserID);
    // Room 0 is the hall, the channel outside its rooms.
    ASSERT_EQ(protocol::MOVE_RESULT_MOVED, moveTo(carol, 0));
    EXPECT_EQ(Users{kCarol}, hearers(kAlice)) << "carol back in the hall";
    EXPECT_EQ(Users{}, hearers(kBob)) << "bob left the channel";
}

// Checks both the content and the order of what an entry brings, as a client builds its window
// from these records as they come. Later expectations address the records by index, so the order
// is asserted before them.
TEST_F(DemoServerWire, EnteringAChannelBringsItsContentsAndItsRelay)
{
    // Just a number for the server to pass on: no relay runs on it in this test.
    m_server.SetVoiceRelayPort(4321);
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    std::vector<std::string> contents =
        alice.ReadUntil([](const std::string& r) { return Is(r, protocol::VOICE_CMD, protocol::VOICE_PARA_VOICE_SERVER); });
    std::vector<int> paras;
    for (const std::string& r : contents)
        paras.push_back(r[0] == protocol::VOICE_ACCESS_CMD ? r[1] : 100 + r[1]);
    EXPECT_EQ((std::vector<int>{5, 115, 6, 13, 8, 9, 178}), paras)
        << "25/5, the main game of 28/15, 25/6, the roles of 25/13 before the members of 25/8, 25/9, then 13/78";
    // Keeps the indexed accesses below within the vector should the order check, which does not
    // stop the test, have failed.
    ASSERT_EQ(7u, contents.size());

    const stChannelBaseDataCmd base = As<stChannelBaseDataCmd>(contents[0]);
    EXPECT_EQ(88001u, base.qwChannelID);
    EXPECT_EQ(10001u, base.dwOwner);
    EXPECT_EQ("Hall", FieldText(base.szName));
    EXPECT_EQ(2, base.byChannelType) << "the channel's type";
    ASSERT_EQ(protocol::VOICE_NORMAL_CMD, contents[1][0]);
    const stSubTypeCmd mainGame = As<stSubTypeCmd>(contents[1]);
    EXPECT_EQ(88001u, mainGame.qwChannelID);
    EXPECT_EQ(202u, mainGame.dwSubType) << "and its main game";
    // Drops the main game once it is checked. From here on index 0 is the base data, 1 the rooms,
    // 2 the roles, 3 the members, 4 the 25/9 and 5 the relay.
    contents.erase(contents.begin() + 1);

    ASSERT_GE(contents[1].size(), sizeof(stAccessListCmd) + 2 * sizeof(stSubChannelEntry));
    EXPECT_EQ(2, ListCount(contents[1]));
    // The second entry, found by stepping over the head and one entry; it is Corner, whose parent
    // is room 1.
    const stSubChannelEntry corner = As<stSubChannelEntry>(contents[1].substr(sizeof(stAccessListCmd) + sizeof(stSubChannelEntry)));
    EXPECT_EQ(2, corner.wID);
    EXPECT_EQ(1, corner.wParentID);
    EXPECT_EQ("Corner", FieldText(corner.szName));

    ASSERT_GE(contents[3].size(), sizeof(stAccessListCmd) + sizeof(stMemberEntry));
    EXPECT_EQ(1, ListCount(contents[3])) << "she is alone";
    const stMemberEntry me = As<stMemberEntry>(contents[3].substr(sizeof(stAccessListCmd)));
    EXPECT_EQ(10001u, me.dwUserID);
    EXPECT_EQ(1, me.byPower) << "the owner";
    EXPECT_EQ("Alice", FieldText(me.szNickName));

    // Two roles: the owner's comes first, so the manager's is found one entry further on. The list
    // names him although he is not logged into the channel.
    ASSERT_GE(contents[2].size(), sizeof(stPowerListCmd) + 2 * sizeof(stPowerEntry));
    EXPECT_EQ(2, As<stPowerListCmd>(contents[2]).wCount);
    const stPowerEntry manager = As<stPowerEntry>(contents[2].substr(sizeof(stPowerListCmd) + sizeof(stPowerEntry)));
    EXPECT_EQ(10002u, manager.dwUserID);
    EXPECT_EQ(2, manager.byPower);

    const stVoiceServerCmd relay = As<stVoiceServerCmd>(contents[5]);
    EXPECT_EQ(88001u, relay.qwChannelID);
    EXPECT_EQ(0x7F000001u, relay.dwAddress);
    EXPECT_EQ(4321, relay.wPort);
    EXPECT_EQ(0, relay.wPortCount);

    // The second arrival finds both and reaches the first.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    const std::string members = bob.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_MEMBERS);
    ASSERT_GE(members.size(), sizeof(stAccessListCmd) + 2 * sizeof(stMemberEntry));
    EXPECT_EQ(2, ListCount(members));
    // Bob's own entry stands in front of alice's, who was there before him, so the order is not
    // that of arrival.
    EXPECT_EQ(10002u, As<stMemberEntry>(members.substr(sizeof(stAccessListCmd))).dwUserID) << "his own entry first";
    EXPECT_EQ(10001u, As<stMemberEntry>(members.substr(sizeof(stAccessListCmd) + sizeof(stMemberEntry))).dwUserID);
    const stMemberEnteredCmd arrival = As<stMemberEnteredCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_ENTERED));
    EXPECT_EQ(88001u, arrival.qwChannelID);
    EXPECT_EQ(10002u, arrival.dwUserID);
    EXPECT_EQ(2, arrival.byPower);
    EXPECT_EQ("Bob", FieldText(arrival.szNickName));
    // Taken from the server's deliveries: he got the member list and no separate arrival notice
    // for alice or for himself.
    EXPECT_TRUE(MemberNotices(10002).empty()) << "nobody arrived after him";
}

// Four ways of going, one notice. Alice stays seated while bob comes and goes four times, and the
// final count shows that there was one notice per event and none too many.
TEST_F(DemoServerWire, TheOthersAreToldOfEveryWayOfLeaving)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    // One round: a new bob logs on, enters, leaves in the way given, and alice has to hear of
    // both. Waiting for the arrival first keeps a notice of this round from being taken for one of
    // the next. The connection ends with the round at the latest.
    const auto leaveBy = [&](const std::function<void(CBareClient&)>& leave) {
        auto bob = std::make_unique<CBareClient>(m_server.GetGatewayPort());
        EXPECT_FALSE(LogOn(*bob, "bob", "bob123").empty());
        EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(*bob, 88001));
        EXPECT_FALSE(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_ENTERED).empty());
        leave(*bob);
        const stMemberLeftCmd left = As<stMemberLeftCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_LEFT));
        EXPECT_EQ(88001u, left.qwChannelID);
        EXPECT_EQ(10002u, left.dwUserID);
    };
    // A leave naming another channel changes nothing; his own goes to her.
    leaveBy([](CBareClient& bob) {
        bob.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88002));
        bob.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    });
    // The same exit asked with the game voice cmd has to reach the others as the same notice.
    leaveBy([](CBareClient& bob) { bob.Send(stChannelIDCmd(protocol::GAME_VOICE_CMD, protocol::GAME_VOICE_PARA_EXIT_CHANNEL, 88001)); });
    // Entering another channel leaves this one.
    leaveBy([](CBareClient& bob) { EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88002)); });
    // The connection is simply dropped; the server has to notice and take him out of his seat by
    // itself.
    leaveBy([](CBareClient& bob) { bob.Disconnect(); });
    // Four rounds of one arrival and one departure make eight, strictly alternating from index 0.
    // The leave that named 88002 in the first round would have added a ninth had it counted.
    const std::vector<std::pair<uint8_t, uint32_t>> notices = MemberNotices(10001);
    ASSERT_EQ(8u, notices.size());
    for (size_t i = 0; i < notices.size(); ++i)
        EXPECT_EQ(i % 2 ? protocol::VOICE_PARA_MEMBER_LEFT : protocol::VOICE_PARA_MEMBER_ENTERED, notices[i].first) << i;
}

// A queued member who leaves his room, the channel or the server is taken
// out of the queue for those still in the room, whichever way he goes.
TEST_F(DemoServerWire, AQueuedMemberIsTakenOutOfTheQueueWhicheverWayHeLeaves)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    // The queue has to be left in four situations the server deals with separately: a move inside
    // the channel, an exit, an entry elsewhere and a lost connection.
    const struct {
        const char* pszWay;
        std::function<void(CBareClient&)> leave;
    } kWays[] = {
        {"another room", [](CBareClient& bob) {
             bob.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 2));
         }},
        {"the channel", [](CBareClient& bob) { bob.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001)); }},
        {"another channel", [](CBareClient& bob) { EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88002)); }},
        {"the server", [](CBareClient& bob) { bob.Disconnect(); }},
    };
    for (const auto& way : kWays) {
        // A fresh connection for each way. It lives inside the loop, so it closes at the end of a
        // round even where the way itself did not close it.
        CBareClient bob(m_server.GetGatewayPort());
        ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty()) << way.pszWay;
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001)) << way.pszWay;
        bob.Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_JOIN, 88001, 0));
        // Alice must have seen him join before he goes, so that the notice read next belongs to
        // this round.
        ASSERT_FALSE(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_JOINED).empty()) << way.pszWay;
        way.leave(bob);
        const stMicQueueUserCmd left = As<stMicQueueUserCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_LEFT));
        EXPECT_EQ(10002u, left.dwUserID) << way.pszWay;
        // Position 0 and actor 0 tell a departure of his own from a removal by somebody else,
        // which would name that person.
        EXPECT_EQ(0u, left.wPosition) << way.pszWay;
        EXPECT_EQ(0u, left.dwActorID) << way.pszWay << ": he went himself";
    }
}

// Whoever comes into a room whose queue holds someone learns the queue and
// what is left of the head's turn, and so does whoever names the head; a
// held microphone stops the clock of the turn.
TEST_F(DemoServerWire, ALateComerLearnsTheQueueWithWhatIsLeftOfTheTurn)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    alice.Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_JOIN, 88001, 0));
    // The queue was empty, so alice is at its head at once and her turn starts with the full
    // length. This is the moment the seconds below are counted from.
    const stMicTurnCmd turn = As<stMicTurnCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TURN));
    EXPECT_EQ(CDemoServer::kMicTime, turn.dwLength);
    const auto timedQueue = [](CBareClient& who) {
        const std::string record = who.Read(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_MIC_QUEUE_TIMED);
        const stTimedMicQueueCmd timed = As<stTimedMicQueueCmd>(record);
        // Sized by the count in the head and filled only when the record holds that many ids. In a
        // short record the ids stay 0 and the comparison fails.
        std::vector<uint32_t> ids(timed.wCount);
        if (!ids.empty() && record.size() >= sizeof(timed) + ids.size() * sizeof(uint32_t))
            memcpy(ids.data(), record.data() + sizeof(timed), ids.size() * sizeof(uint32_t));
        return std::make_pair(ids, timed.dwTurnLength);
    };
    // Her turn is running: over a second of it has gone.
    ::Sleep(1600);
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    const auto entered = timedQueue(bob);
    EXPECT_EQ(std::vector<uint32_t>{10001}, entered.first);
    // Both limits matter: less than the whole turn shows that the time gone by is taken off, and
    // not more than a minute less shows that it is seconds that are counted, with some room for a
    // slow machine.
    EXPECT_LT(entered.second, CDemoServer::kMicTime);
    EXPECT_GT(entered.second, CDemoServer::kMicTime - 60);

    // The owner holds the microphone: the turn keeps what it had left.
    alice.Send(stMicHoldCmd(88001, 0, 1));
    // The hold has to be in force before the remaining time is read, or the clock might still run
    // on after the first reading.
    ASSERT_FALSE(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CONTROLLED_MIC).empty());
    bob.Send(stMicQueueHeadCmd(88001, 0, 10001));
    // May be lower than what he was told at his entry, since the turn went on until the hold; it
    // may not be higher.
    const uint32_t dwHeld = timedQueue(bob).second;
    EXPECT_LE(dwHeld, entered.second);
    ::Sleep(1600);
    // 1.6 seconds have passed since the last reading, more than a whole second, so a clock that
    // still ran would show a smaller number now.
    bob.Send(stMicQueueHeadCmd(88001, 0, 10001));
    const auto named = timedQueue(bob);
    EXPECT_EQ(std::vector<uint32_t>{10001}, named.first);
    EXPECT_EQ(dwHeld, named.second) << "the held turn's clock stands";
}

// The owner and the managers give and take roles, kick and ban those
// weaker than themselves; anyone else is refused, to himself alone.
TEST_F(DemoServerWire, RolesKicksAndBansPassToTheChannelFromThoseWhoMayGiveThem)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    for (CBareClient* p : {&alice, &bob, &carol})
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(*p, 88001));

    // Bob, a manager, makes carol a member with power 6. The news goes to the whole channel, to
    // the one who gave and the one who received included.
    stGivePowerCmd give;
    give.qwChannelID = 88001;
    give.dwUserID = 10003;
    give.byPower = 6;
    bob.Send(give);
    for (CBareClient* p : {&alice, &bob, &carol}) {
        const stPowerGivenCmd given = As<stPowerGivenCmd>(p->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_POWER_GIVEN));
        EXPECT_EQ(10002u, given.dwActorID);
        EXPECT_EQ(10003u, given.dwUserID);
        EXPECT_EQ(6, given.byPower);
        EXPECT_EQ(1, given.byResult);
    }
    // The record is used again with other targets. Carol's power of 6 does not let her give roles,
    // and bob's does not reach the owner. Both refusals are read from the sender's own connection.
    give.dwUserID = 10002;
    give.byPower = 7;
    carol.Send(give);
    EXPECT_EQ(0, As<stPowerGivenCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_POWER_GIVEN)).byResult) << "a member gives nothing";
    give.dwUserID = 10001;
    bob.Send(give);
    EXPECT_EQ(0, As<stPowerGivenCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_POWER_GIVEN)).byResult) << "nor to the owner";

    // The owner takes bob's role away. Carol's copy is read to see the notice as a bystander gets
    // it; the request bob sends after it is judged with him as an ordinary member.
    stRemovePowerCmd remove;
    remove.qwChannelID = 88001;
    remove.dwUserID = 10002;
    alice.Send(remove);
    const stPowerRemovedCmd removed = As<stPowerRemovedCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_POWER_REMOVED));
    EXPECT_EQ(10001u, removed.dwActorID);
    EXPECT_EQ(10002u, removed.dwUserID);
    EXPECT_EQ(1, removed.byResult);
    bob.Send(give);
    EXPECT_EQ(0, As<stPowerGivenCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_POWER_GIVEN)).byResult) << "bob is a member now";

    stSetMemberStateCmd state(protocol::VOICE_CMD, protocol::VOICE_PARA_SET_MEMBER_STATE, 88001, 0);
    state.dwUserID = 10003;
    state.byState = 3;
    alice.Send(state);
    const stMemberStateCmd passed = As<stMemberStateCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_STATE));
    // The acting user stands in the reserved bytes, two bytes in, which is not an aligned position
    // for a 32-bit number; hence the copy.
    uint32_t dwActor = 0;
    memcpy(&dwActor, passed.reserved + 2, sizeof(dwActor));
    EXPECT_EQ(10001u, dwActor);
    EXPECT_EQ(3, passed.byState);

    stKickMemberCmd kick;
    kick.qwChannelID = 88001;
    kick.dwUserID = 10003;
    alice.Send(kick);
    const stMemberKickedCmd kicked = As<stMemberKickedCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_KICKED));
    EXPECT_EQ(10001u, kicked.dwActorID);
    // Kind 0 is a plain kick. The others in the channel see the consequence as an ordinary
    // departure, which is what bob reads next.
    EXPECT_EQ(0, kicked.wKind);
    EXPECT_EQ(10003u, As<stMemberLeftCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_LEFT)).dwUserID) << "out of the channel";
}

// The settings window's list pages of the owner of 88001, carol made a member.
TEST_F(DemoServerWire, TheListPagesAreAnsweredAndTakingOffKeepsUsersOffForTheRun)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    for (CBareClient* p : {&alice, &carol})
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(*p, 88001));
    stGivePowerCmd give;
    give.qwChannelID = 88001;
    give.dwUserID = 10003;
    give.byPower = 6;
    alice.Send(give);
    // Alice's own copy of the answer is read before she asks for the lists, so carol is a member
    // by the time they are made up.
    ASSERT_EQ(1, As<stPowerGivenCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_POWER_GIVEN)).byResult);

    ManagerPageCmd page(88001, 0);
    // The page's head announces two ids, which are then appended behind it as raw 32-bit numbers.
    // One belongs to bob, the other to nobody.
    page.dwCount = 2;
    std::string record(reinterpret_cast<const char*>(&page), sizeof(page));
    const uint32_t ids[2] = {10002, 99999};
    record.append(reinterpret_cast<const char*>(ids), sizeof(ids));
    alice.Send(record);
    const std::string names = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MANAGER_LIST);
    ASSERT_EQ(sizeof(stManagerNamesCmd) + sizeof(stManagerNameEntry), names.size()) << "the unknown id is left out";
    EXPECT_EQ(1u, As<stManagerNamesCmd>(names).dwCount);
    EXPECT_EQ(10002u, As<stManagerNameEntry>(names.substr(sizeof(stManagerNamesCmd))).dwUserID);

    alice.Send(VIPListQueryCmd(88001));
    const std::string members = alice.Read(protocol::VOICE_POWER_CMD, protocol::VOICE_POWER_PARA_VIP_LIST);
    // Carol alone: the owner and the manager have powers of their own and do not belong on this
    // page.
    ASSERT_EQ(1u, As<stVIPListCmd>(members).dwCount);
    const stVIPListEntry member = As<stVIPListEntry>(members.substr(sizeof(stVIPListCmd)));
    EXPECT_EQ(10003u, member.dwUserID);
    EXPECT_EQ(6, member.byPower);

    alice.Send(GuildContributionQueryCmd(88001, 0));
    const std::string ranking = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_GUILD_CONTRIBUTION);
    const stGuildContributionCmd head = As<stGuildContributionCmd>(ranking);
    EXPECT_EQ(1, head.byLastPage);
    // The record has to be exactly as long as its count says, so there are no stray bytes behind
    // the entries for a client to misread.
    ASSERT_EQ(sizeof(head) + head.wCount * sizeof(stGuildContributionEntry), ranking.size());
    EXPECT_EQ(10001u, As<stGuildContributionEntry>(ranking.substr(sizeof(head))).dwUserID) << "the owner first";

    // Before anybody was listed in this run the list already holds 10004, a user kWorld does not
    // define.
    alice.Send(BlackListQueryCmd(protocol::VOICE_PARA_BLACK_LIST_QUERY, 88001));
    std::string black = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST);
    ASSERT_EQ(1, As<stReturnBlackListVoiceUserCmd>(black).wCount);
    EXPECT_EQ(10004u, As<stBlackListInfo>(black.substr(sizeof(stReturnBlackListVoiceUserCmd))).dwUserID);
    // The same shape as the page request: a head with a count, then the ids. Asking for the list
    // again on the same connection shows the effect without waiting for a separate answer.
    UnblockMembersCmd unblock(protocol::VOICE_PARA_UNBLOCK_MEMBERS, 88001);
    unblock.wCount = 1;
    record.assign(reinterpret_cast<const char*>(&unblock), sizeof(unblock));
    const uint32_t dave = 10004;
    record.append(reinterpret_cast<const char*>(&dave), sizeof(dave));
    alice.Send(record);
    alice.Send(BlackListQueryCmd(protocol::VOICE_PARA_BLACK_LIST_QUERY, 88001));
    black = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST);
    EXPECT_EQ(0, As<stReturnBlackListVoiceUserCmd>(black).wCount) << "off for the run";

    alice.Send(LockedListQueryCmd(protocol::VOICE_PARA_LOCKED_LIST_QUERY, 88001));
    const std::string frozen = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_LOCKED_LIST);
    EXPECT_EQ(0, As<stReturnLockUserMacListVoiceGroupUserCmd>(frozen).wCount) << "a channel without residents freezes nobody";
}

// A kick with a time is told to the one kicked and to the others in the same record, with the
// seconds as they were asked. On top of it the channel hears of the departure.
TEST_F(DemoServerWire, AKickForATimePassesItsSecondsAndTakesTheUserOut)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    for (CBareClient* p : {&alice, &bob, &carol})
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(*p, 88001));
    KickOutByTimeCmd kick;
    kick.qwChannelID = 88001;
    kick.dwUserID = 10003;
    // The number has to come back unchanged as dwBanSeconds in each copy.
    kick.dwSeconds = 60;
    alice.Send(kick);
    for (CBareClient* p : {&alice, &carol}) {
        const stKickedOutCmd kicked = As<stKickedOutCmd>(p->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_KICKED_OUT));
        EXPECT_EQ(88001u, kicked.qwChannelID);
        EXPECT_EQ(10001u, kicked.dwActorID);
        EXPECT_EQ(10003u, kicked.dwUserID);
        EXPECT_EQ(60u, kicked.dwBanSeconds);
    }
    EXPECT_EQ(10003u, As<stMemberLeftCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_LEFT)).dwUserID) << "out of the channel";
}

// Who may enter and who may hide. The cases run in order and change the seats, so a row can depend
// on the ones before it.
TEST_F(DemoServerWire, EntriesAreCheckedAsAServerWould)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // Sent as the hidden kind of entry with the flag 0, which must act as an ordinary, visible
    // entry.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001, 0));
    const struct {
        CBareClient* pClient;
        uint64_t qwChannelID;
        int nInvisible;
        int nResult;
        const char* pszWhy;
    } kCases[] = {
        {&carol, 99999, -1, 0, "no such channel"},
        {&carol, 88001, 1, 0, "a visitor may not hide"},
        {&carol, 88002, 1, 1, "the owner may"},
        {&bob, 88002, -1, 0, "the channel of one is full"},
        {&bob, 88001, 1, 1, "a manager may"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nResult, Enter(*c.pClient, c.qwChannelID, c.nInvisible)) << c.pszWhy;
    // Bob leaves while hidden. Together with his entry this makes the two events alice must not
    // have heard of.
    bob.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    // Two are alice and carol herself.
    EXPECT_EQ(2, ListCount(carol.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_MEMBERS))) << "the hidden manager in nobody's list";
    EXPECT_FALSE(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_ENTERED).empty());
    const std::vector<std::pair<uint8_t, uint32_t>> notices = MemberNotices(10001);
    // Carol's arrival is the one thing alice was told, so both bob's coming and his going are
    // missing from her notices.
    ASSERT_EQ(1u, notices.size()) << "the hidden manager came and went unannounced";
    EXPECT_EQ(10003u, notices[0].second);
}

namespace {
// Four friends and the group three of them are in.
class DemoServerDiscussions : public DemoServerWire {
protected:
    // 30001 is the highest discussion id in this world, and the tests expect the first one made in
    // the run to be 30002. Dave is alice's friend but not in the group, which makes him the one to
    // be invited or refused.
    const char* WorldText() const override
    {
        return "user 10001 alice alice123 Alice\n"
               "user 10002 bob bob123 Bob\n"
               "user 10003 carol carol123 Carol\n"
               "user 10004 dave dave123 Dave\n"
               "friends 10001 1 Friends 10002 10003 10004\n"
               "discuss 30001 Old 10001 10002 10003\n";
    }

    // Joins the entries as raw records. Each holds a user id and, as its second value, a number
    // some tests fill with a flock id.
    static std::string Entries(std::initializer_list<stDisGrpMemberEntry> entries)
    {
        std::string out;
        for (const stDisGrpMemberEntry& e : entries)
            out += Bytes(e);
        return out;
    }
    // The count is given apart from the entries, so that a test can send a record whose count and
    // content disagree.
    static std::string Create(const char* pszName, uint8_t byCount, const std::string& entries)
    {
        stCreateDisGrpGroupUserCmd head;
        head.byCount = byCount;
        appCopyText(head.szName, pszName, sizeof(head.szName));
        return Bytes(head) + entries;
    }
    // As with Create(), the count is free to differ from the entries that follow.
    static std::string Invite(uint32_t dwGroupID, uint32_t dwCount, const std::string& entries)
    {
        stAddDisGrpUserGroupUserCmd head;
        head.dwGroupID = dwGroupID;
        head.dwCount = dwCount;
        return Bytes(head) + entries;
    }
    // 6/72: group, version, name and members.
    struct stWhole {
        // A discussion group unpacked into values that can be compared, since the record itself
        // has a list of varying length behind its head.
        uint32_t dwGroupID, dwVersion;
        std::string name;
        std::vector<uint32_t> members;
    };
    static stWhole Whole(const std::string& record)
    {
        const stDiscussGroupGroupUserCmd head = As<stDiscussGroupGroupUserCmd>(record);
        stWhole whole{head.dwGroupID, head.dwVersion, FieldText(head.szName), {}};
        // Takes ids up to the announced count, but stops where the record ends. The condition
        // looks at the end of the entry, so with two ids present the record must have eight bytes
        // behind the head.
        for (size_t i = 0; i < head.byCount && sizeof(head) + 4 * (i + 1) <= record.size(); ++i)
            whole.members.push_back(As<uint32_t>(record.substr(sizeof(head) + 4 * i)));
        return whole;
    }
};
} // namespace

// The requester becomes the creator whatever the record says, and each person is in the group
// once. The request is followed by the new id to alice and the whole group to the members who are
// logged on.
TEST_F(DemoServerDiscussions, AGroupIsMadeForItsCreatorAndShownToTheMembersLoggedOn)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // The record names someone else first and Bob twice: Alice creates it,
    // and everyone is in it once.
    alice.Send(Create("Weekend", 4, Entries({{10002, 0}, {10001, 0}, {10002, 0}, {10004, 20001}})));
    const std::string made = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_NEW);
    ASSERT_GE(made.size(), sizeof(stOneIdGroupUserCmd));
    // One after the world's 30001.
    EXPECT_EQ(30002u, As<stOneIdGroupUserCmd>(made).dwID);
    for (CBareClient* pClient : {&alice, &bob}) {
        const stWhole whole = Whole(pClient->Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_GROUP));
        EXPECT_EQ(30002u, whole.dwGroupID);
        EXPECT_EQ("Weekend", whole.name);
        // Four entries went in, with bob twice and alice second. Three come out, with alice in
        // front as the creator and the rest in the order they were named.
        EXPECT_EQ((std::vector<uint32_t>{10001, 10002, 10004}), whole.members);
    }
    // Kept for the run: Dave's logon brings it.
    CBareClient dave(m_server.GetGatewayPort());
    // Dave was a member from the start but away when the group was made, so his logon is the first
    // time he hears of it.
    bool bListed = false;
    for (const std::string& r : LogOn(dave, "dave", "dave123"))
        bListed = bListed || (Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_GROUP) && Whole(r).dwGroupID == 30002);
    EXPECT_TRUE(bListed);
}

// Five requests that must make nothing, then one that does. The server stays silent on a refusal,
// so the good request at the end gives the test something to wait for.
TEST_F(DemoServerDiscussions, RequestsAServerWouldNotTakeMakeNoGroup)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    const struct {
        const char* pszCase;
        std::string record;
    } kCases[] = {
        {"two people", Create("Pair", 2, Entries({{10001, 0}, {10002, 0}}))},
        {"an unknown third", Create("Ghost", 3, Entries({{10001, 0}, {10002, 0}, {99999, 0}}))},
        {"no name", Create("", 3, Entries({{10001, 0}, {10002, 0}, {10003, 0}}))},
        {"count beyond the entries", Create("Short", 4, Entries({{10001, 0}, {10002, 0}, {10003, 0}}))},
        {"more than twenty", Create("Crowd", 21, std::string(21 * sizeof(stDisGrpMemberEntry), '\0'))},
    };
    for (const auto& c : kCases)
        alice.Send(c.record);
    alice.Send(Create("Good", 3, Entries({{10001, 0}, {10002, 0}, {10003, 0}})));
    // Only the last one is answered, with the first id after the world's.
    const std::vector<std::string> got = alice.ReadUntil([](const std::string& r) {
        return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_GROUP);
    });
    ASSERT_FALSE(got.empty());
    // Records of one connection are handled in order, so a group made from a refused request would
    // have arrived before this one and ended the wait with another name. It would also have used
    // up 30002.
    EXPECT_EQ("Good", Whole(got.back()).name);
    EXPECT_EQ(30002u, Whole(got.back()).dwGroupID);
    // Counts the answers with a new id among everything received: one group was made, so one
    // answer is due.
    EXPECT_EQ(1, std::count_if(got.begin(), got.end(), [](const std::string& r) {
                  return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_NEW);
              }));
}

TEST_F(DemoServerDiscussions, InvitedPeopleJoinAndTheMembersAreTold)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), dave(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(dave, "dave", "dave123").empty());
    // Dave is no member: his invitation of himself is refused.
    dave.Send(Invite(30001, 1, Entries({{10004, 0}})));
    // Alice invites Dave alone: a record short enough to come padded.
    alice.Send(Invite(30001, 1, Entries({{10004, 20001}})));
    for (CBareClient* pClient : {&alice, &bob}) {
        const std::string added = pClient->Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_ADD);
        ASSERT_GE(added.size(), sizeof(stDiscussAddGroupUserCmd) + 4);
        const stDiscussAddGroupUserCmd head = As<stDiscussAddGroupUserCmd>(added);
        EXPECT_EQ(30001u, head.dwGroupID);
        // The world's group starts at version 1, and adding dave makes it 2. Clients use the
        // number to see whether they missed a change.
        EXPECT_EQ(2u, head.dwVersion);
        EXPECT_EQ(1u, head.dwCount);
        EXPECT_EQ(10004u, As<uint32_t>(added.substr(sizeof(head))));
    }
    // Dave's client does not know the group yet: it gets it whole, and
    // the first record he gets of it is that one.
    const std::vector<std::string> daves = dave.ReadUntil([](const std::string& r) { return r[0] == protocol::GROUPUSER_CMD; });
    ASSERT_FALSE(daves.empty());
    ASSERT_TRUE(Is(daves.back(), protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_GROUP));
    const stWhole whole = Whole(daves.back());
    EXPECT_EQ(30001u, whole.dwGroupID);
    EXPECT_EQ(2u, whole.dwVersion);
    // The new member is put at the end; the others keep their places.
    EXPECT_EQ((std::vector<uint32_t>{10001, 10002, 10003, 10004}), whole.members);

    // Bob (a member already) and an unknown account join nobody.
    alice.Send(Invite(30001, 2, Entries({{10002, 0}, {99999, 0}})));
    // The note is asked for as a barrier: were the invitation to have an effect, its record would
    // come before the note's answer and be found below.
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
    const std::vector<std::string> after = alice.ReadUntil([](const std::string& r) { return Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK); });
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& r) { return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_ADD); }));
}

// Chat between two people who share a flock but need not be friends. The record carries the
// flock's id along, so the receiver can tell where the writer comes from.
TEST_F(DemoServerWire, TemporaryChatPassesWithItsGroupAndIsAnsweredForSomeoneAway)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    const std::string text = "met in the flock";
    stTempChatMsgChatUserCmd head;
    // On the way to the server this names the receiver, on the way out the sender, as with private
    // messages.
    head.dwSenderID = 10001;
    head.dwGroupID = 20001;
    head.byChatType = 0;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    bob.Send(Bytes(head) + text + '\0');
    const std::string got = alice.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_TEMP_MESSAGE);
    ASSERT_GE(got.size(), sizeof(head) + text.size() + 1);
    const stTempChatMsgChatUserCmd passed = As<stTempChatMsgChatUserCmd>(got);
    EXPECT_EQ(10002u, passed.dwSenderID) << "the peer is the sender";
    EXPECT_EQ(20001u, passed.dwGroupID);
    EXPECT_EQ(0, passed.byChatType);
    EXPECT_EQ(text, got.substr(sizeof(head), text.size()));

    // The automatic reply passes the same way, with its kind kept.
    stTempChatMsgChatUserCmd reply = head;
    reply.para = protocol::CHAT_PARA_TEMP_MESSAGE_2;
    reply.dwSenderID = 10002;
    reply.byChatType = 1;
    alice.Send(Bytes(reply) + text + '\0');
    const std::string replied = bob.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_TEMP_MESSAGE_2);
    ASSERT_GE(replied.size(), sizeof(reply));
    EXPECT_EQ(10001u, As<stTempChatMsgChatUserCmd>(replied).dwSenderID);
    EXPECT_EQ(1, As<stTempChatMsgChatUserCmd>(replied).byChatType);

    // Carol is not logged on: she answers Bob with his own text, as herself.
    head.dwSenderID = 10003;
    bob.Send(Bytes(head) + text + '\0');
    const std::string echo = bob.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_TEMP_MESSAGE);
    ASSERT_GE(echo.size(), sizeof(head) + text.size() + 1);
    EXPECT_EQ(10003u, As<stTempChatMsgChatUserCmd>(echo).dwSenderID);
    EXPECT_EQ(20001u, As<stTempChatMsgChatUserCmd>(echo).dwGroupID);
    EXPECT_EQ(text, echo.substr(sizeof(head), text.size()));
}

// The note is kept on the server for the user, not for the connection: it is written over one
// connection and read over another.
TEST_F(DemoServerWire, TheNoteIsKeptForTheNextOpening)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    const stNullUserCmd request(protocol::MAINCHAR_CMD, 15);
    alice.Send(request);
    std::string answer = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK);
    ASSERT_GE(answer.size(), sizeof(stNotebookMainCharCmd) + 1);
    // An empty note is not a missing one: its length is 1, for the NUL alone.
    EXPECT_EQ(1, As<stNotebookMainCharCmd>(answer).wLength) << "an empty note at first";

    const std::string note = "buy potions";
    stNotebookMainCharCmd save;
    // "buy potions" has 11 letters and counts 12 with its NUL.
    save.wLength = static_cast<uint16_t>(note.size() + 1);
    alice.Send(Bytes(save) + note + '\0');
    EXPECT_FALSE(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK_SAVED).empty());
    // A note longer than its record is not kept.
    save.wLength = 900;
    alice.Send(Bytes(save) + "cut" + '\0');

    CBareClient later(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(later, "alice", "alice123").empty());
    later.Send(request);
    answer = later.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK);
    ASSERT_GE(answer.size(), sizeof(stNotebookMainCharCmd) + note.size() + 1);
    EXPECT_EQ(note.size() + 1, As<stNotebookMainCharCmd>(answer).wLength);
    EXPECT_EQ(note, answer.substr(sizeof(stNotebookMainCharCmd), note.size()));
}

// A rename is answered to the members with the new name and version. The three requests that are
// refused get no answer, so the first record each member reads must be the one for "New".
TEST_F(DemoServerDiscussions, ARenameFromAMemberReachesEveryMemberLoggedOn)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), dave(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(dave, "dave", "dave123").empty());
    // Builds the request in the same record type as the notice that comes back; the version is
    // left to the server.
    const auto rename = [](uint32_t dwGroupID, const char* pszName) {
        stDiscussInfoGroupUserCmd cmd;
        cmd.cmd = protocol::GROUPUSER_CMD;
        cmd.para = protocol::GROUPUSER_PARA_DISCUSS_PUBLIC;
        cmd.dwGroupID = dwGroupID;
        appCopyText(cmd.szName, pszName, sizeof(cmd.szName));
        return Bytes(cmd);
    };
    // Refused: Dave is no member, an empty name, an unknown group.
    dave.Send(rename(30001, "Dave's"));
    alice.Send(rename(30001, ""));
    alice.Send(rename(30999, "Nowhere"));
    alice.Send(rename(30001, "New"));
    for (CBareClient* pClient : {&alice, &bob}) {
        const std::string got = pClient->Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_PUBLIC);
        ASSERT_EQ(sizeof(stDiscussInfoGroupUserCmd), got.size());
        const stDiscussInfoGroupUserCmd answer = As<stDiscussInfoGroupUserCmd>(got);
        EXPECT_EQ(30001u, answer.dwGroupID);
        EXPECT_EQ("New", FieldText(answer.szName));
        // 2, one more than the world's group starts with: the refused requests did not count as
        // changes.
        EXPECT_EQ(2u, answer.dwVersion);
    }
    // Kept for the run: Carol's logon brings the new name.
    CBareClient carol(m_server.GetGatewayPort());
    // Carol was away during the rename, so her logon shows what the server keeps and not what it
    // passed on.
    bool bRenamed = false;
    for (const std::string& r : LogOn(carol, "carol", "carol123"))
        bRenamed = bRenamed || (Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_GROUP) && Whole(r).name == "New");
    EXPECT_TRUE(bRenamed);
}

// The whole life of a dice activity: asking for leave, launching, joining, rolling, stopping and
// looking back at it. Ids from one answer go into the next request, so the steps cannot be
// reordered.
TEST_F(DemoServerWire, ADiceActivityIsLaunchedJoinedRolledAndStopped)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    // The server's dice start from a known seed. The same generator with that seed gives the first
    // number the server will roll, so bob's result is known before he rolls. It is brought into
    // the range 1 to 100 in the same way.
    std::mt19937 roll(CDemoServer::kDiceSeed);
    const uint32_t dwPoints = roll() % 100 + 1;

    stRollDiceLaunchCheckCmd check;
    check.qwChannelID = 88001;
    alice.Send(check);
    // The answer brings a ticket, which the launch has to present. It ties the launch to the
    // permission just given.
    const stRollDiceLaunchCheckCmd allowed = As<stRollDiceLaunchCheckCmd>(alice.Read(protocol::VOICE_NORMAL_CMD, protocol::DICE_CHECK_PARA));
    ASSERT_EQ(1, allowed.byAllowed);
    stRollDiceLaunchHead launch;
    launch.dwTicket = allowed.dwTicket;
    launch.qwChannelID = 88001;
    launch.dwUserID = 10001;
    launch.dwPrizeKinds = 1;
    stRollDicePrize prize;
    // The prize is set on exactly the number bob is going to roll, so his one roll must win it.
    prize.dwPoints = dwPoints;
    prize.wCount = 1;
    appCopyText(prize.szName, "cup", sizeof(prize.szName));
    // The head announces one kind of prize and one prize record follows it.
    alice.Send(Bytes(launch) + Bytes(prize));
    const stRollDiceLaunchOkCmd ok = As<stRollDiceLaunchOkCmd>(alice.Read(protocol::DICE_CMD, protocol::DICE_PARA_LAUNCH_OK));
    EXPECT_EQ(10001u, ok.dwInitiatorID);
    const stRollDiceInviteCmd invite = As<stRollDiceInviteCmd>(bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_INVITE));
    // Bob learns the activity's id from the invitation; it has to be the one alice was given.
    EXPECT_EQ(ok.dwActivityID, invite.dwActivityID);
    EXPECT_EQ(88001u, invite.qwChannelID);
    // The same question as before the launch, now answered with no, because the first activity is
    // still running.
    alice.Send(check);
    EXPECT_EQ(0, As<stRollDiceLaunchCheckCmd>(alice.Read(protocol::VOICE_NORMAL_CMD, protocol::DICE_CHECK_PARA)).byAllowed)
        << "one activity at a time in a sub-channel";

    stRollDiceActivityCmd join(protocol::DICE_PARA_JOIN);
    join.dwActivityID = invite.dwActivityID;
    join.qwChannelID = 88001;
    join.dwUserID = 10002;
    bob.Send(join);
    // Joining and rolling are separate steps: he is in and has not rolled.
    EXPECT_EQ(0, As<stRollDiceJoinOkCmd>(bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_JOIN_OK)).byRolled);
    stRollDiceActivityCmd state(protocol::DICE_PARA_STATE_QUERY);
    state.dwActivityID = invite.dwActivityID;
    bob.Send(state);
    const std::string prizes = bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_PRIZE_LIST);
    // One head and one prize exactly, with the number alice set.
    ASSERT_EQ(sizeof(stRollDicePrizeListHead) + sizeof(stRollDicePrize), prizes.size());
    EXPECT_EQ(dwPoints, As<stRollDicePrize>(prizes.substr(sizeof(stRollDicePrizeListHead))).dwPoints);
    stRollDiceRollCmd rollCmd;
    rollCmd.dwActivityID = invite.dwActivityID;
    bob.Send(rollCmd);
    const stRollDiceResultCmd result = As<stRollDiceResultCmd>(bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_RESULT));
    EXPECT_EQ(dwPoints, result.dwPoints);
    EXPECT_EQ(1, result.byWon);
    // The one who launched the activity is told of the rolls as they fall; bob's is the first.
    EXPECT_EQ(1u, As<stRollDiceRollListHead>(alice.Read(protocol::DICE_CMD, protocol::DICE_PARA_ROLL_LIST)).dwCount);

    stRollDiceStopCmd stop;
    stop.dwActivityID = invite.dwActivityID;
    alice.Send(stop);
    const stRollDiceStopCmd stopped = As<stRollDiceStopCmd>(alice.Read(protocol::DICE_CMD, protocol::DICE_PARA_STOP));
    EXPECT_EQ(1, stopped.byResult);
    // One winner for alice in the answer to her stop, and the same count for bob in the notice
    // that the activity is over.
    EXPECT_EQ(1u, stopped.dwWinners);
    EXPECT_EQ(1u, As<stRollDiceEndCmd>(bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_END)).dwWinners);

    // One request, two lists: kind 0 asks for the past activities of a channel, kind 1 with an id
    // for the winners of one of them.
    stRollDiceHistoryQueryCmd history;
    history.qwChannelID = 88001;
    bob.Send(history);
    EXPECT_EQ(1u, As<stRollDiceHistoryListHead>(bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_HISTORY_LIST)).dwCount);
    history.byKind = 1;
    history.dwActivityID = invite.dwActivityID;
    bob.Send(history);
    const std::string winners = bob.Read(protocol::DICE_CMD, protocol::DICE_PARA_WINNER_LIST);
    ASSERT_EQ(sizeof(stRollDiceWinnerListHead) + sizeof(stRollDiceWinnerEntry), winners.size());
    const stRollDiceWinnerEntry winner = As<stRollDiceWinnerEntry>(winners.substr(sizeof(stRollDiceWinnerListHead)));
    EXPECT_EQ(10002u, winner.dwUserID);
    EXPECT_STREQ("cup", winner.szPrize);
}

// A channel's announcement and a room's are set with different records but follow the same rule: a
// manager's passes to all present with the acting user in it, a visitor's disappears.
TEST_F(DemoServerWire, AManagersAnnouncementPassesToTheChannelAndComesWithTheNextEntry)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    // Chooses the record by para; the room's version is fixed to room 1. The length includes the
    // NUL appended when sending.
    const auto send = [](CBareClient& client, uint8_t para, const std::string& text) {
        std::string record;
        if (para == protocol::VOICE2_PARA_CHANNEL_COMMENT) {
            ChannelCommentCmd cmd;
            cmd.qwChannelID = 88001;
            cmd.wLen = static_cast<uint16_t>(text.size() + 1);
            record = Bytes(cmd);
        } else {
            SubChannelCommentCmd cmd;
            cmd.qwChannelID = 88001;
            cmd.wSubChannelID = 1;
            cmd.wLen = static_cast<uint16_t>(text.size() + 1);
            record = Bytes(cmd);
        }
        client.Send(record + text + '\0');
    };
    // Carol's attempt is sent first. Had it been passed on, it would carry her id and her text and
    // fail the checks in the loop.
    send(carol, protocol::VOICE2_PARA_CHANNEL_COMMENT, "not mine to set");
    send(alice, protocol::VOICE2_PARA_CHANNEL_COMMENT, "[VnT]2011-07-27 09:05:00[/VnT]hello");
    for (CBareClient* pClient : {&alice, &carol}) {
        const std::string notice = pClient->Read(protocol::VOICE2_CMD, protocol::VOICE2_PARA_CHANNEL_COMMENT);
        ASSERT_GE(notice.size(), sizeof(stChannelCommentCmd));
        const stChannelCommentCmd cmd = As<stChannelCommentCmd>(notice);
        EXPECT_EQ(10001u, cmd.dwReserved) << "the acting user";
        // 35 characters and the NUL make 36: five for the opening mark, 19 for the time, six for
        // the closing mark and five for "hello".
        EXPECT_EQ(std::string("[VnT]2011-07-27 09:05:00[/VnT]hello", 36), notice.substr(sizeof(cmd), 36)) << "frames pad with zeros";
    }
    send(alice, protocol::VOICE2_PARA_SUB_CHANNEL_COMMENT, "room one");
    // The text of a room's announcement begins at byte 22 of the record. Nine bytes are compared,
    // the eight letters and their NUL.
    EXPECT_EQ(std::string("room one", 9), carol.Read(protocol::VOICE2_CMD, protocol::VOICE2_PARA_SUB_CHANNEL_COMMENT).substr(22, 9));

    carol.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    // Leaves and enters again to get new base data; the announcement is appended to them, with its
    // length in the head.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    const std::string base = carol.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_BASE_DATA);
    ASSERT_GE(base.size(), sizeof(stChannelBaseDataCmd));
    EXPECT_EQ(36, As<stChannelBaseDataCmd>(base).wAnnouncementLen);
    EXPECT_EQ(std::string("[VnT]2011-07-27 09:05:00[/VnT]hello", 36), base.substr(sizeof(stChannelBaseDataCmd), 36));
}

// The owner sets the order of the rooms, a change the channel hears of and later entries show. The
// second half reads a room's announcement back through the export request.
TEST_F(DemoServerWire, TheOwnersOrderPassesToTheChannelAndTheExportIsAnswered)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    stOrderSavedCmd order;
    order.cmd = protocol::VOICE_CMD;
    order.para = protocol::VOICE_PARA_ORDER_SAVED;
    order.qwChannelID = 88001;
    // Request and answer share one para and one record. What tells them apart is byResult, which
    // holds the request mark on the way in and the outcome on the way out.
    order.byResult = protocol::ORDER_REQUEST;
    const uint32_t dwCount = 1;
    stOrderEntry entry;
    entry.wSubChannelID = 1;
    entry.wOrder = 1;
    // Head, a 32-bit count and the entries, with no gaps between them.
    const std::string request = Bytes(order) + Bytes(dwCount) + Bytes(entry);
    carol.Send(request);
    EXPECT_EQ(0, As<stOrderSavedCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ORDER_SAVED)).byResult) << "not hers to order";
    alice.Send(request);
    for (CBareClient* pClient : {&alice, &carol}) {
        const std::string answer = pClient->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ORDER_SAVED);
        ASSERT_GE(answer.size(), request.size());
        // Both get the saved order. Carol's own refusal was read before, so this is the owner's
        // change and not a second answer to her.
        EXPECT_EQ(protocol::ORDER_RESULT_SAVED, As<stOrderSavedCmd>(answer).byResult);
        // Byte 15 is where the result has passed and the count begins: six header bytes, eight for
        // the channel and one for the result. From there the answer must repeat the request.
        EXPECT_EQ(request.substr(15), answer.substr(15, request.size() - 15)) << "the entries as sent";
    }
    // Kept: the next entry lists the room in that order.
    entry.wOrder = 7;
    alice.Send(Bytes(order) + Bytes(dwCount) + Bytes(entry));
    // Wait for the answer, so that the new order is kept before carol enters again.
    alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ORDER_SAVED);
    carol.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    const std::string rooms = carol.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    ASSERT_EQ(2, ListCount(rooms));
    for (size_t i = 0; i < 2; ++i) {
        const auto room = As<stSubChannelEntry>(rooms.substr(sizeof(stAccessListCmd) + i * sizeof(stSubChannelEntry)));
        // Room 1 has the 7 that was set; room 2 was not mentioned and still has its own id as its
        // order.
        EXPECT_EQ(room.wID == 1 ? 7 : room.wID, room.wOrder) << room.wID;
    }
    SubChannelCommentCmd comment;
    comment.qwChannelID = 88001;
    comment.wSubChannelID = 1;
    comment.wLen = 9;
    alice.Send(Bytes(comment) + std::string("room one", 9));
    // Once carol has seen the announcement pass it is stored, and her export request can ask for
    // it.
    carol.Read(protocol::VOICE2_CMD, protocol::VOICE2_PARA_SUB_CHANNEL_COMMENT);
    stExportAnnouncementCmd ask;
    ask.cmd = protocol::VOICE_INFO_CMD;
    ask.para = protocol::VOICE_INFO_PARA_ANNOUNCEMENT;
    ask.qwChannelID = 88001;
    ask.wSubChannelID = 1;
    carol.Send(Bytes(ask));
    const std::string answer = carol.Read(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_ANNOUNCEMENT);
    ASSERT_GE(answer.size(), sizeof(ask) + 9);
    // The eight letters of "room one" and the NUL. The record names the room again.
    EXPECT_EQ(9, As<stExportAnnouncementCmd>(answer).wLen);
    EXPECT_EQ(1, As<stExportAnnouncementCmd>(answer).wSubChannelID);
    EXPECT_EQ(std::string("room one", 9), answer.substr(sizeof(ask), 9));
}

// Reads a channel's information, changes it as the owner and checks the change in four places: the
// notice, two further questions and a new entry.
TEST_F(DemoServerWire, TheChannelInformationIsAnsweredAndTheOwnerRenamesTheChannel)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));

    alice.Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO_ASK, 88001, 0));
    const std::string answer = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ANNOUNCEMENT);
    // 18 bytes of head and at least the NUL of an empty text. The fields are read at their
    // offsets: the channel at 6, the text's length at 14, the room at 16.
    ASSERT_GE(answer.size(), 19u);
    EXPECT_EQ(88001u, As<uint64_t>(answer.substr(6)));
    EXPECT_EQ(1, As<uint16_t>(answer.substr(14))) << "no announcement yet: its NUL";
    EXPECT_EQ(0, As<uint16_t>(answer.substr(16)));

    carol.Send(stFindChannelIDCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST, 88001));
    const stChannelInfoReplyCmd info = As<stChannelInfoReplyCmd>(carol.Read(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REPLY));
    EXPECT_EQ(88001u, info.qwChannelID);
    EXPECT_GT(info.wMemberLimit, 0);
    // The turn at the microphone in seconds that a channel starts with. The rename below does not
    // touch it, and the notice still says 300.
    EXPECT_EQ(300u, info.dwMicTime);

    ChannelBaseSetCmd rename;
    rename.qwChannelID = 88001;
    strcpy(rename.settings.szName, "Renamed");
    rename.settings.wMemberLimit = 42;
    rename.settings.wTextInterval = 9;
    // Both send the same record, carol as a visitor and alice as the owner. The actor in the
    // notice shows whose was taken.
    carol.Send(rename);
    alice.Send(rename);
    for (CBareClient* pClient : {&alice, &carol}) {
        const stChannelSettingsCmd told = As<stChannelSettingsCmd>(pClient->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_SETTINGS));
        EXPECT_EQ(10001u, told.dwActorID) << "carol is no manager: only alice's passed";
        EXPECT_STREQ("Renamed", told.szName);
        EXPECT_EQ(300u, told.dwMicTime);
    }
    // Kept beyond the next ask, and for the next entry.
    for (int nAsk = 0; nAsk < 2; ++nAsk) {
        carol.Send(stFindChannelIDCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST, 88001));
        const auto kept = As<stChannelInfoReplyCmd>(carol.Read(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REPLY));
        EXPECT_STREQ("Renamed", kept.szName);
        EXPECT_EQ(42, kept.wMemberLimit);
        EXPECT_EQ(9, kept.wTextInterval);
    }
    carol.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    const auto hall = As<stChannelBaseDataCmd>(carol.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_BASE_DATA));
    // The base data of a new entry must show the same limits as the information record did.
    EXPECT_EQ(42, hall.wMemberLimit);
    EXPECT_EQ(9, hall.wTextInterval);
}

namespace {
// Alice owns a channel with a password; Bob is the one she hands it to.
class DemoServerChannelOwners : public DemoServerWire {
protected:
    // A small world of its own: 88002 here is alice's and has a password, unlike the 88002 of
    // kWorld.
    const char* WorldText() const override
    {
        return "user 10001 alice alice123 Alice\n"
               "user 10002 bob bob123 Bob\n"
               "user 10003 carol carol123 Carol\n"
               "channel 88002 Locked 10001\n"
               "password 88002 vorna88\n";
    }
    // Enters with a password in the record. The results are those of Enter(), with -1 for a
    // missing or short reply.
    static int EnterWith(CBareClient& client, uint64_t qwChannelID, const char* pszPassword)
    {
        EnterMainChannelPsdCmd cmd;
        cmd.qwChannelID = qwChannelID;
        strcpy(cmd.szPassword, pszPassword);
        client.Send(cmd);
        const std::string reply = client.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_REPLY);
        return reply.size() >= sizeof(stEnterReplyCmd) ? As<stEnterReplyCmd>(reply).byResult : -1;
    }
    // One record type answers both the question whether a channel may be made and the making
    // itself; byResult tells which stage it is.
    static stCreateMainChannelReplyCmd CreateReply(CBareClient& client)
    {
        return As<stCreateMainChannelReplyCmd>(
            client.Read(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_CREATE_MAIN_CHANNEL));
    }
};
} // namespace

// Without a password the entry is answered with 7, which makes a client ask for it; with a wrong
// one the answer is 4. The wrong password differs in its last character, so the whole of it is
// compared.
TEST_F(DemoServerChannelOwners, AChannelWithAPasswordIsEnteredOnlyWithIt)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    EXPECT_EQ(7, Enter(bob, 88002)) << "asked for the password";
    EXPECT_EQ(4, EnterWith(bob, 88002, "vorna89"));
    EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, EnterWith(bob, 88002, "vorna88"));
    EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88002)) << "the owner needs none";
}

// A channel is made and then passes from alice to bob in steps: she asks, confirms, he is told, he
// accepts. Outsiders try to step in, and afterwards the rights have to be his.
TEST_F(DemoServerChannelOwners, AUserCreatesAChannelAndHandsItOver)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // Asks first whether she may create a channel at all; the id in the request is 0, as there is
    // none yet.
    alice.Send(stChannelIDCmd(protocol::VOICE2_CMD, 13, 0));
    EXPECT_EQ(protocol::CREATE_CHANNEL_ALLOWED, CreateReply(alice).byResult);

    CreateMainChannelCmd create;
    strcpy(create.namePsd.szName, "Fresh");
    const std::string comment = "hi";
    // Three bytes for "hi": the NUL counts and is sent.
    create.wCommentLen = static_cast<uint16_t>(comment.size() + 1);
    alice.Send(Bytes(create) + comment + std::string(1, '\0'));
    const stCreateMainChannelReplyCmd created = CreateReply(alice);
    EXPECT_EQ(protocol::CREATE_CHANNEL_CREATED, created.byResult);
    // Channels made during a run are numbered from a fixed start, so the first one's id is known.
    EXPECT_EQ(CDemoServer::kFirstCreatedChannel, created.qwChannelID);
    EXPECT_STREQ("Fresh", created.szName);
    EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, created.qwChannelID)) << "made without a password";

    // The offer comes back to alice, not to bob: it gives her both names so that she can see what
    // she is about to confirm. Bob hears nothing until she does.
    alice.Send(ChannelTransferCmd(protocol::VOICE_PARA_TRANSFER_ASK, created.qwChannelID, 10002));
    const stTransferOfferedCmd offer = As<stTransferOfferedCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TRANSFER_OFFERED));
    EXPECT_EQ(created.qwChannelID, offer.qwChannelID);
    EXPECT_EQ(10002u, offer.dwReceiverID);
    EXPECT_STREQ("Bob", offer.szReceiverName);
    EXPECT_STREQ("Fresh", offer.szChannelName);

    // With the confirmation the offer reaches bob, who needs the channel's id and the owner's to
    // answer it.
    alice.Send(ChannelTransferCmd(protocol::VOICE_PARA_TRANSFER_CONFIRM, created.qwChannelID, 10002));
    const stTransferNoticeCmd notice = As<stTransferNoticeCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TRANSFER_NOTICE));
    EXPECT_EQ(created.qwChannelID, notice.qwChannelID);
    EXPECT_EQ(10001u, notice.dwOwnerID);
    EXPECT_STREQ("Alice", notice.szOwnerName);

    // Nobody but the user it was offered to takes it: carol's answer
    // would have used the offer up.
    CBareClient carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // Carol sends what would be a valid acceptance, had the channel been offered to her. Bob's
    // follows, and his is the one that must still work.
    carol.Send(ChannelTransferAnswerCmd(created.qwChannelID, protocol::TRANSFER_ACCEPT, 10001));
    bob.Send(ChannelTransferAnswerCmd(created.qwChannelID, protocol::TRANSFER_ACCEPT, 10001));
    const stBecameOwnerCmd owned = As<stBecameOwnerCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BECAME_OWNER));
    EXPECT_EQ(created.qwChannelID, owned.qwChannelID);
    EXPECT_STREQ("Fresh", owned.szName);
    EXPECT_EQ(protocol::OWNER_RESULT_DONE, owned.byResult);
    // Alice is told how it ended and who has the channel now; bob, a moment before, that he is the
    // owner.
    const stTransferResultCmd result = As<stTransferResultCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TRANSFER_RESULT));
    EXPECT_EQ(protocol::TRANSFER_DONE, result.byKind);
    EXPECT_EQ(10002u, result.dwNewOwner);

    // The channel is bob's now: he may hand it on, alice no longer.
    alice.Send(ChannelTransferCmd(protocol::VOICE_PARA_TRANSFER_ASK, created.qwChannelID, 10003));
    bob.Send(ChannelTransferCmd(protocol::VOICE_PARA_TRANSFER_ASK, created.qwChannelID, 10003));
    const stTransferOfferedCmd again = As<stTransferOfferedCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TRANSFER_OFFERED));
    EXPECT_EQ(10003u, again.dwReceiverID);
}

namespace {
// Two flocks with different rules for joining: 20001 of alice wants a verification, 20002 of bob
// takes nobody. The first user behind a flock's name is its creator. Carol and dave are in
// neither. The administration tests build on the helpers of this fixture.
class DemoServerFlocks : public DemoServerWire {
protected:
    const char* WorldText() const override
    {
        return "user 10001 alice alice123 Alice\n"
               "user 10002 bob bob123 Bob\n"
               "user 10003 carol carol123 Carol\n"
               "user 10004 dave dave123 Dave\n"
               "flock 20001 Team 10001 10002\n"
               "joinrule 20001 1\n"
               "flock 20002 Closed 10002 10001\n"
               "joinrule 20002 2\n"
               "flockkind 20001 1 101\n";
    }

    // A new flock of category 1, item 102, which is not the kind of 20001, so the category search
    // can tell them apart.
    static std::string Create(const char* pszName, uint8_t byRule)
    {
        stCreateFlockGroupUserCmd create;
        appCopyText(create.szName, pszName, sizeof(create.szName));
        create.wCategory = 1;
        create.wSubCategory = 102;
        create.byJoinRule = byRule;
        return Bytes(create);
    }
    // The count and the list of users are separate, so a test can send a record that promises more
    // than it holds.
    static std::string Invite(uint32_t dwFlockID, uint32_t dwCount, std::initializer_list<uint32_t> users)
    {
        stInviteMembersGroupUserCmd head;
        head.dwFlockID = dwFlockID;
        head.dwCount = dwCount;
        std::string record = Bytes(head);
        for (uint32_t dwUser : users)
            record += Bytes(dwUser);
        return record;
    }
    // Asks for a flock's join rule and checks that the answer is about that flock before it
    // returns the rule.
    static uint8_t RuleOf(CBareClient& client, uint32_t dwFlockID)
    {
        stRequestFlockVerifyTypeGroupUserCmd rule;
        rule.dwFlockID = dwFlockID;
        client.Send(rule);
        const auto answer = As<stReturnFlockVerifyTypeGroupUserCmd>(client.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_JOIN_RULE));
        EXPECT_EQ(dwFlockID, answer.dwFlockID);
        return answer.byRule;
    }
    // These name fields begin with a length byte and have at most 32 characters behind it: 5 and
    // then "Alice". The length is capped, so a wrong one does not make this read beyond the 33
    // bytes.
    static std::string Counted(const uint8_t (&field)[33])
    {
        return std::string(reinterpret_cast<const char*>(field) + 1, std::min<size_t>(field[0], 32));
    }
};
} // namespace

// The rule comes from the joinrule lines of the world: 1 is verification and 2 is nobody. A flock
// that is not there counts as open to anybody.
TEST_F(DemoServerFlocks, TheJoinRuleIsTheFlocksOwn)
{
    CBareClient carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    EXPECT_EQ(protocol::FLOCK_JOIN_VERIFY, RuleOf(carol, 20001));
    EXPECT_EQ(protocol::FLOCK_JOIN_NOBODY, RuleOf(carol, 20002));
    EXPECT_EQ(protocol::FLOCK_JOIN_ANYBODY, RuleOf(carol, 29999)) << "a flock the server does not know";
    std::string error;
    CDemoWorld world;
    // Not about the server but about the file: rule 4 does not exist, and a rule needs a flock
    // that was named before it.
    EXPECT_FALSE(world.Parse("user 10001 a b A\nflock 20001 T 10001\njoinrule 20001 4\n", error));
    EXPECT_FALSE(world.Parse("user 10001 a b A\njoinrule 20001 1\n", error)) << "an unknown flock";
}

// Creating a flock brings three records in a fixed order, and the flock then behaves like one from
// the world: it has a member list, a rule and a place in the next logon.
TEST_F(DemoServerFlocks, ACreatedFlockIsAnsweredAndKeptForTheRun)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stOneIdGroupUserCmd query;
    query.cmd = protocol::GROUPUSER_CMD;
    query.para = protocol::GROUPUSER_PARA_CREATE_QUERY;
    alice.Send(query);
    EXPECT_EQ(protocol::FLOCK_CREATE_ALLOWED, As<stFlockByteGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_RESULT)).byValue);

    // The one without a name is sent first. If it made a flock, its records would come first and
    // would take the first free id.
    alice.Send(Create("", 3));
    alice.Send(Create("Makers", 2));
    const std::vector<std::string> got = alice.ReadUntil([](const std::string& r) {
        return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA);
    });
    ASSERT_EQ(3u, got.size()) << "a flock without a name is dropped";
    ASSERT_TRUE(Is(got[0], protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_RESULT));
    EXPECT_EQ(protocol::FLOCK_CREATE_ACCEPTED, As<stFlockByteGroupUserCmd>(got[0]).byValue);
    ASSERT_TRUE(Is(got[1], protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MAIN_DATA));
    const stGroupMainDataGroupUserCmd main = As<stGroupMainDataGroupUserCmd>(got[1]);
    // The id belongs to "Makers", so the nameless request did not use one up.
    EXPECT_EQ(CDemoServer::kFirstCreatedFlock, main.dwFlockID);
    EXPECT_EQ("Makers", FieldText(main.szName));
    // Category and item of the request come back as the two values of the flock's main data.
    EXPECT_EQ(1, main.wMainData1);
    EXPECT_EQ(102, main.wMainData2);
    const stFlockDataGroupUserCmd data = As<stFlockDataGroupUserCmd>(got[2]);
    EXPECT_EQ(CDemoServer::kFirstCreatedFlock, data.dwFlockID);
    EXPECT_EQ(200u, data.dwNumber2) << "the member limit of a new flock";

    stRequestFlockMembersGroupUserCmd members;
    members.dwFlockID = CDemoServer::kFirstCreatedFlock;
    alice.Send(members);
    const std::string list = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST);
    ASSERT_GE(list.size(), sizeof(stFlockMembersGroupUserCmd) + sizeof(stFlockMemberEntry));
    EXPECT_EQ(1, As<stFlockMembersGroupUserCmd>(list).wCount);
    const stFlockMemberEntry creator = As<stFlockMemberEntry>(list.substr(sizeof(stFlockMembersGroupUserCmd)));
    EXPECT_EQ(10001u, creator.dwUserID);
    // The creator is in the list as its first and only member, with the mask 1.
    EXPECT_EQ(1u, creator.dwMask);
    EXPECT_EQ(protocol::FLOCK_JOIN_NOBODY, RuleOf(alice, CDemoServer::kFirstCreatedFlock));

    // A later logon brings it.
    alice.Disconnect();
    CBareClient again(m_server.GetGatewayPort());
    // The flock was made by the connection that has just been closed; finding it here means it is
    // kept with the server.
    bool bListed = false;
    for (const std::string& r : LogOn(again, "alice", "alice123"))
        bListed = bListed || (Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA) &&
                              As<stFlockDataGroupUserCmd>(r).dwFlockID == CDemoServer::kFirstCreatedFlock);
    EXPECT_TRUE(bListed);
}

// A category's item finds the flocks of that kind, those created in the
// run among them, and no other.
TEST_F(DemoServerFlocks, TheCategoryFindNamesTheDemosFlocksAndThoseMadeOfItsKind)
{
    // Alice makes a flock of kind 1/102 before bob searches. He is in Team and in his own flock,
    // but the search is not limited to what he belongs to.
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    alice.Send(Create("Makers", 2));
    ASSERT_FALSE(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA).empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // The world's two flocks appear under every row, whatever their kind. The one made in the run
    // appears only under its own 1/102, and not under 1/101 or 2/101.
    const struct {
        uint16_t wCategory, wItem;
        std::vector<uint32_t> flocks;
    } kCases[] = {{1, 101, {20001, 20002}}, {1, 102, {20001, 20002, CDemoServer::kFirstCreatedFlock}}, {2, 101, {20001, 20002}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.wItem);
        stSearchFlockByTypeGroupUserCmd byType;
        byType.wCategory = c.wCategory;
        byType.wItem = c.wItem;
        bob.Send(byType);
        const std::string reply = bob.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SORTED_SEARCH_RESULT);
        const uint16_t wCount = As<stSearchFlockResultHead>(reply).wCount;
        // The count in the head is used for the loop, so the record must be long enough for that
        // many entries first.
        ASSERT_GE(reply.size(), sizeof(stSearchFlockResultHead) + wCount * sizeof(stSearchFlockInfo));
        std::vector<uint32_t> found;
        for (uint16_t i = 0; i < wCount; ++i)
            found.push_back(As<stSearchFlockInfo>(reply.substr(sizeof(stSearchFlockResultHead) + i * sizeof(stSearchFlockInfo))).dwFlockID);
        EXPECT_EQ(c.flocks, found);
    }
}

// Several invitations go out and most of them must lead nowhere. The receiver's records and the
// server's count of deliveries together show which did.
TEST_F(DemoServerFlocks, InvitationsReachTheInviteesLoggedOn)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // Carol is not in the flock and may invite nobody. Alice's first record promises three users
    // and brings one, and is dropped as a whole, carol included. Her second holds a member, carol,
    // someone away and an unknown id; carol is the one it reaches.
    carol.Send(Invite(20001, 1, {10004}));
    alice.Send(Invite(20001, 3, {10003}));
    alice.Send(Invite(20001, 4, {10002, 10003, 10004, 99999}));
    const stInviteGroupUserCmd invitation = As<stInviteGroupUserCmd>(carol.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_INVITE));
    EXPECT_EQ(20001u, invitation.dwFlockID);
    EXPECT_EQ(10001u, invitation.dwUserID);
    EXPECT_EQ(2, invitation.byKind);
    // 1 says that the invitation comes from somebody who decides about members; bob's below has 0,
    // and a client treats the two differently when it answers.
    EXPECT_EQ(1, invitation.byAnswer) << "from the creator";
    EXPECT_EQ("Alice", Counted(invitation.byName));
    EXPECT_EQ("Team", Counted(invitation.byFlockName));
    // Bob's invitation by a member is his, as an ordinary member's.
    bob.Send(Invite(20001, 1, {10003}));
    const stInviteGroupUserCmd fromBob = As<stInviteGroupUserCmd>(carol.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_INVITE));
    EXPECT_EQ(10002u, fromBob.dwUserID);
    EXPECT_EQ(0, fromBob.byAnswer);
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    // One from alice and one from bob, both to carol.
    EXPECT_EQ(2, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) {
                  return d.para == protocol::GROUPUSER_PARA_INVITE;
              })) << "not to a member, someone away, an unknown account, nor for a short record or from a stranger";
}

// Two flocks, two rules: the request to the one that takes nobody is sent first and must not reach
// its creator or anybody else. The other has to reach alice now and again at her next logon.
TEST_F(DemoServerFlocks, ARequestToJoinAVerifyingFlockReachesItsCreatorNowAndAtHerNextLogon)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    stRequestJoinFlockGroupUserCmd join;
    join.dwFlockID = 20002;
    join.dwUserID = 10003;
    appCopyText(join.szNickName, "Carol", sizeof(join.szNickName));
    carol.Send(join);
    // The record keeps the nickname from before and gets another flock and a text.
    join.dwFlockID = 20001;
    appCopyText(join.szText, "let me in", sizeof(join.szText));
    carol.Send(join);
    const stApplyGroupUserCmd apply = As<stApplyGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_APPLY));
    EXPECT_EQ(20001u, apply.dwFlockID) << "a flock that takes nobody asks nobody";
    EXPECT_EQ(10003u, apply.dwUserID);
    EXPECT_EQ("Carol", FieldText(apply.szUserName));
    // Read as a C string: the text ends at its NUL, not at the end of the field.
    EXPECT_EQ("let me in", std::string(reinterpret_cast<const char*>(apply.byText)));
    EXPECT_EQ("Team", FieldText(apply.szFlockName));

    // Unanswered, it waits for her: her next logon brings it again.
    CBareClient again(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(again, "alice", "alice123").empty());
    const stApplyGroupUserCmd waiting = As<stApplyGroupUserCmd>(again.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_APPLY));
    EXPECT_EQ(20001u, waiting.dwFlockID);
    EXPECT_EQ(10003u, waiting.dwUserID);
    EXPECT_EQ("let me in", std::string(reinterpret_cast<const char*>(waiting.byText)));
}

// Handing a flock over takes an offer and an acceptance by the person it was made to. The test
// goes through someone away, a non-member, a stranger's answer, a refusal, an acceptance and a
// repeated one, and reads the kind of the notice to alice each time.
TEST_F(DemoServerFlocks, AFlockIsHandedOverOnlyToTheMemberItWasOfferedTo)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    const auto offer = [&](uint32_t dwUserID) {
        stDisposeFlockGroupUserCmd request;
        request.dwFlockID = 20001;
        request.dwUserID = dwUserID;
        alice.Send(request);
    };
    const auto answer = [](CBareClient& client, uint8_t byAnswer) {
        stDisposeFlockAnswerGroupUserCmd reply;
        reply.dwFlockID = 20001;
        reply.byAnswer = byAnswer;
        client.Send(reply);
    };
    // The notice alice gets about an offer of hers. In this test kind 4 means the person is away,
    // 3 that he refused and 1 that he accepted.
    const auto outcome = [&] {
        return As<stFlockNoticeGroupUserCmd>(alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SYSMSG_35));
    };
    offer(10002);
    stFlockNoticeGroupUserCmd notice = outcome();
    EXPECT_EQ(20001u, notice.dwFlockID);
    EXPECT_EQ(4, notice.byKind) << "bob is not logged on";
    EXPECT_EQ(10002u, notice.dwUserID);

    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // Carol is not in the flock, so this offer is dropped without a notice. If it counted, it
    // would stand in the way of the one to bob.
    offer(10003);
    offer(10002);
    const stTwoIdsGroupUserCmd offered = As<stTwoIdsGroupUserCmd>(bob.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SYSMSG_34));
    EXPECT_EQ(20001u, offered.dwFirst);
    EXPECT_EQ(10001u, offered.dwSecond) << "the offer names its creator";
    // Carol tries to accept what was offered to bob. His refusal after it must still decide, and
    // the next notice read is therefore of kind 3.
    answer(carol, 1);
    answer(bob, 2);
    notice = outcome();
    EXPECT_EQ(3, notice.byKind) << "refused; carol's answer and the offer to a non-member were dropped";
    EXPECT_EQ(10002u, notice.dwUserID);

    offer(10002);
    bob.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SYSMSG_34);
    // Sent twice. The first acceptance uses the offer up, so the second must change nothing; the
    // count of deliveries at the end looks for its traces.
    answer(bob, 1);
    answer(bob, 1);
    for (CBareClient* pClient : {&alice, &bob}) {
        const auto creator = As<stCreatorGroupUserCmd>(pClient->Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_CREATOR));
        EXPECT_EQ(20001u, creator.dwFlockID);
        EXPECT_EQ(10002u, creator.dwNewCreatorID);
        // The flock began at 1. Offers and refusals did not count, the change of creator did.
        EXPECT_EQ(2u, creator.dwVersion) << "the flock's next version";
    }
    notice = outcome();
    EXPECT_EQ(1, notice.byKind);
    EXPECT_EQ(10002u, notice.dwUserID);

    // Bob is the creator now, and the data say so with the flock's kind.
    offer(10002);
    stRequestFlockDataGroupUserCmd data;
    data.dwFlockID = 20001;
    alice.Send(data);
    const std::vector<std::string> got = alice.ReadUntil([](const std::string& r) {
        return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_UPDATE_GROUP);
    });
    ASSERT_FALSE(got.empty());
    for (const std::string& record : got)
        EXPECT_FALSE(Is(record, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SYSMSG_35)) << "alice offers nothing now";
    const auto info = As<stFlockInfoGroupUserCmd>(got.back());
    EXPECT_EQ(10002u, info.dwCreatorID);
    // The kind comes from the world's flockkind line and is not lost when the creator changes.
    EXPECT_EQ(1, info.wKind);
    EXPECT_EQ(101, info.wSubKind);
    std::string error;
    CDemoWorld world;
    EXPECT_FALSE(world.Parse("user 10001 a b A\nflockkind 20001 1 101\n", error)) << "an unknown flock";
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    // One creator record to alice, although two acceptances were sent.
    EXPECT_EQ(1, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) {
                  return d.dwTo == 10001 && d.para == protocol::GROUPUSER_PARA_CREATOR;
              })) << "bob's second acceptance answered nothing";
}

namespace {
// Alice created Team, bob and carol are in it, dave is not; all four logged on.
class DemoServerFlockAdmin : public DemoServerFlocks {
protected:
    // Bob and carol start as ordinary members, so the tests can raise, lower and remove them. With
    // rule 1 dave has to ask before he gets in.
    const char* WorldText() const override
    {
        return "user 10001 alice alice123 Alice\n"
               "user 10002 bob bob123 Bob\n"
               "user 10003 carol carol123 Carol\n"
               "user 10004 dave dave123 Dave\n"
               "flock 20001 Team 10001 10002 10003\n"
               "joinrule 20001 1\n";
    }
    void SetUp() override
    {
        // The base fixture comes first, since the logons below need a running server. All four are
        // logged on because the tests check who is told of a change, and someone away would be
        // told nothing.
        DemoServerFlocks::SetUp();
        const char* const kAccounts[] = {"alice", "bob", "carol", "dave"};
        for (size_t i = 0; i < 4; ++i) {
            m_clients[i].reset(new CBareClient(m_server.GetGatewayPort()));
            ASSERT_FALSE(LogOn(*m_clients[i], kAccounts[i], std::string(kAccounts[i]) + "123").empty());
        }
    }
    // The ids run without a gap from 10001, so the index is the distance to it: 10003 is the
    // client at 2.
    CBareClient& Client(uint32_t dwUser) { return *m_clients[dwUser - 10001]; }

    // The record sent by the user, and what the server delivered for it:
    // the sender's 6/1 after it answers once the server has taken both.
    std::vector<std::pair<uint32_t, uint8_t>> Act(uint32_t dwUser, const std::string& record)
    {
        // Everything delivered from this position on is put down to the record sent next. That
        // holds as long as no other client has something under way, which is why each call waits
        // for its answer before it returns.
        const size_t nBefore = m_server.Deliveries().size();
        Client(dwUser).Send(record);
        Client(dwUser).Send(stFlockIDCmd(protocol::GROUPUSER_PARA_CREATE_QUERY, 0));
        EXPECT_FALSE(Client(dwUser).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_RESULT).empty());
        std::vector<std::pair<uint32_t, uint8_t>> got;
        const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
        for (size_t i = nBefore; i < deliveries.size(); ++i) {
            // The answer to the barrier request is a delivery too and is left out. What remains
            // are pairs of receiver and para.
            if (deliveries[i].para != protocol::GROUPUSER_PARA_RESULT)
                got.emplace_back(deliveries[i].dwTo, deliveries[i].para);
        }
        // Sorted, so the comparison does not depend on the order in which the server walks through
        // the members.
        std::sort(got.begin(), got.end());
        return got;
    }

    // The mask replaces the role a member has: FLOCKMASK_ADMIN appoints him, 0 takes the role
    // away.
    static std::string Role(uint32_t dwUserID, uint32_t dwMask)
    {
        stSetFlockUserMaskGroupUserCmd set;
        set.dwFlockID = 20001;
        set.dwUserID = dwUserID;
        set.dwMask = dwMask;
        return Bytes(set);
    }
    static std::string Remove(uint32_t dwUserID)
    {
        stRemoveFlockUserGroupUserCmd remove;
        remove.dwFlockID = 20001;
        remove.dwUserID = dwUserID;
        return Bytes(remove);
    }
    // Sets name, announcement and member limit in one record. Which of them take effect depends on
    // who sends it: an administrator's name is not taken.
    static std::string Data(const char* pszName, const char* pszAnnouncement)
    {
        stFlockInfoGroupUserCmd data;
        data.dwFlockID = 20001;
        appCopyText(data.szName, pszName, sizeof(data.szName));
        appCopyText(data.szAnnouncement, pszAnnouncement, sizeof(data.szAnnouncement));
        data.dwMemberLimit = 100;
        return Bytes(data);
    }
    static std::string Join(uint32_t dwUserID)
    {
        stRequestJoinFlockGroupUserCmd join;
        join.dwFlockID = 20001;
        join.dwUserID = dwUserID;
        appCopyText(join.szText, "let me in", sizeof(join.szText));
        return Bytes(join);
    }
    // The answer to a request to join. The reason matters for a refusal and is left empty for an
    // acceptance.
    static std::string JoinAnswer(uint32_t dwUserID, uint8_t byDecision, const char* pszReason = "")
    {
        stJoinAnswerGroupUserCmd answer;
        answer.dwFlockID = 20001;
        answer.dwUserID = dwUserID;
        answer.byDecision = byDecision;
        appCopyText(answer.szReason, pszReason, sizeof(answer.szReason));
        return Bytes(answer);
    }
    // A member's own card. With byFixed at 1 he closes it to changes by the managers.
    static std::string Card(const char* pszName, uint8_t byFixed)
    {
        stSetFlockCardGroupUserCmd card;
        card.dwFlockID = 20001;
        appCopyText(card.szCardName, pszName, sizeof(card.szCardName));
        appCopyText(card.szCardPhone, "555-0101", sizeof(card.szCardPhone));
        card.byFixedCard = byFixed;
        return Bytes(card);
    }
    // The card of somebody else, set by a manager; it names whose card it is, where Card() leaves
    // that to the connection.
    static std::string ManagerCard(uint32_t dwUserID, const char* pszName)
    {
        stManagerSetFlockCardGroupUserCmd card;
        card.dwFlockID = 20001;
        card.dwUserID = dwUserID;
        appCopyText(card.szCardName, pszName, sizeof(card.szCardName));
        return Bytes(card);
    }
    static std::string Rule(uint8_t byRule)
    {
        stSetFlockVerifyTypeGroupUserCmd rule;
        rule.dwFlockID = 20001;
        rule.byVerifyType = byRule;
        return Bytes(rule);
    }
    // The flag says whether pictures are allowed, so 0 forbids them.
    static std::string Pictures(uint8_t byAllowed)
    {
        stFlockFlagGroupUserCmd flag;
        flag.cmd = protocol::GROUPUSER_CMD;
        flag.para = protocol::GROUPUSER_PARA_FLOCK_FLAG;
        flag.dwFlockID = 20001;
        flag.byFlag = byAllowed;
        return Bytes(flag);
    }
    static std::string Dismiss()
    {
        stFlockLeaveGroupUserCmd dismiss(protocol::GROUPUSER_PARA_DISMISS);
        dismiss.dwFlockID = 20001;
        return Bytes(dismiss);
    }
    // Asks what may be done with a member; the server answers with his role and whether his card
    // is closed.
    static std::string Menu(uint32_t dwUserID)
    {
        stRequestFlockUserInfoGroupUserCmd menu;
        menu.dwFlockID = 20001;
        menu.dwUserID = dwUserID;
        return Bytes(menu);
    }

    // A member of the derived fixture, so the connections are closed before the server of the base
    // fixture is destroyed.
    std::unique_ptr<CBareClient> m_clients[4];
};

// Short names keep the rows of the step table readable; the ids are those of the world above.
const uint32_t kAlice = 10001, kBob = 10002, kCarol = 10003, kDave = 10004;
// The paras a step can lead to. Note kResult, which is the invitation record: the person who asked
// to join is told the outcome with it.
const uint8_t kRole = protocol::GROUPUSER_PARA_MEMBER_ROLE, kRemoved = protocol::GROUPUSER_PARA_MEMBER_LEFT,
              kData = protocol::GROUPUSER_PARA_UPDATE_GROUP, kApply = protocol::GROUPUSER_PARA_APPLY,
              kAdded = protocol::GROUPUSER_PARA_MEMBERS_ADDED, kFlock = protocol::GROUPUSER_PARA_FLOCK_DATA,
              kResult = protocol::GROUPUSER_PARA_INVITE, kGone = protocol::GROUPUSER_PARA_DISSOLVED,
              kCard = protocol::GROUPUSER_PARA_MEMBER_CARD, kCardName = protocol::GROUPUSER_PARA_CARD_NAME,
              kRule = protocol::GROUPUSER_PARA_JOIN_RULE, kPictures = protocol::GROUPUSER_PARA_FLOCK_FLAG,
              kMenu = protocol::GROUPUSER_PARA_FORWARD_54;
} // namespace

// One run of the flock's life, step by step: who acts, on whom, and who is
// told. A refused step tells nobody.
TEST_F(DemoServerFlockAdmin, OnlyTheCreatorAndTheAdministratorsManageAndTheMembersAreTold)
{
    // The state runs through the rows: bob becomes administrator, carol does for a while, is
    // removed, dave is let in and gets her place, bob loses his role and the flock ends. So most
    // refusals stand beside a step that differs in the actor alone, and a row moved elsewhere
    // would expect something else.
    const struct {
        const char* what;
        uint32_t dwActor;
        std::string record;
        std::vector<std::pair<uint32_t, uint8_t>> told;
    } kSteps[] = {
        {"an ordinary member appoints nobody", kBob, Role(kCarol, FLOCKMASK_ADMIN), {}},
        {"the creator appoints bob", kAlice, Role(kBob, FLOCKMASK_ADMIN), {{kAlice, kRole}, {kBob, kRole}, {kCarol, kRole}}},
        {"an administrator appoints nobody", kBob, Role(kCarol, FLOCKMASK_ADMIN), {}},
        {"a role other than administrator", kAlice, Role(kCarol, FLOCKMASK_CREATOR), {}},
        {"the creator cannot be removed", kBob, Remove(kAlice), {}},
        {"an ordinary member removes nobody", kCarol, Remove(kBob), {}},
        {"nobody removes himself", kBob, Remove(kBob), {}},
        {"the creator appoints carol", kAlice, Role(kCarol, FLOCKMASK_ADMIN), {{kAlice, kRole}, {kBob, kRole}, {kCarol, kRole}}},
        {"an administrator is removed only by the creator", kBob, Remove(kCarol), {}},
        {"the creator takes carol's role", kAlice, Role(kCarol, 0), {{kAlice, kRole}, {kBob, kRole}, {kCarol, kRole}}},
        {"an ordinary member saves no data", kCarol, Data("Mine", "mine"), {}},
        {"an administrator saves the data", kBob, Data("Renamed", "Bob was here"), {{kAlice, kData}, {kBob, kData}, {kCarol, kData}}},
        {"an ordinary member sets no join rule", kCarol, Rule(protocol::FLOCK_JOIN_ANYBODY), {}},
        {"an unknown join rule", kAlice, Rule(4), {}},
        {"the join rule", kAlice, Rule(protocol::FLOCK_JOIN_VERIFY), {{kAlice, kRule}, {kBob, kRule}, {kCarol, kRule}}},
        {"an ordinary member forbids no pictures", kCarol, Pictures(0), {}},
        {"an administrator forbids pictures", kBob, Pictures(0), {{kAlice, kPictures}, {kBob, kPictures}, {kCarol, kPictures}}},
        {"a member's own card", kCarol, Card("Caz", 1), {{kAlice, kCard}, {kBob, kCard}, {kCarol, kCard}}},
        {"a card its owner keeps from the managers", kAlice, ManagerCard(kCarol, "Carol C."), {}},
        {"an ordinary member edits no card", kCarol, ManagerCard(kBob, "B"), {}},
        {"a manager edits an open card", kAlice, ManagerCard(kBob, "Bobby"),
         {{kAlice, kCard}, {kAlice, kCardName}, {kBob, kCard}, {kBob, kCardName}, {kCarol, kCard}, {kCarol, kCardName}}},
        {"a stranger's member menu", kDave, Menu(kBob), {}},
        {"a member's menu", kCarol, Menu(kBob), {{kCarol, kMenu}}},
        {"an administrator removes an ordinary member", kBob, Remove(kCarol), {{kAlice, kRemoved}, {kBob, kRemoved}, {kCarol, kRemoved}}},
        {"a request to join reaches the managers", kDave, Join(kDave), {{kAlice, kApply}, {kBob, kApply}}},
        {"a former member answers no request", kCarol, JoinAnswer(kDave, protocol::FLOCK_JOIN_ACCEPT), {}},
        {"an answer to a request nobody made", kAlice, JoinAnswer(kCarol, protocol::FLOCK_JOIN_ACCEPT), {}},
        {"an administrator lets dave in", kBob, JoinAnswer(kDave, protocol::FLOCK_JOIN_ACCEPT),
         {{kAlice, kAdded}, {kBob, kAdded}, {kDave, kResult}, {kDave, kFlock}}},
        {"the request was answered once", kAlice, JoinAnswer(kDave, protocol::FLOCK_JOIN_REFUSE), {}},
        {"the creator takes bob's role", kAlice, Role(kBob, 0), {{kAlice, kRole}, {kBob, kRole}, {kDave, kRole}}},
        {"an ordinary member dismisses nothing", kBob, Dismiss(), {}},
        {"the creator dismisses the flock", kAlice, Dismiss(), {{kAlice, kGone}, {kBob, kGone}, {kDave, kGone}}},
        {"a dismissed flock takes no data", kAlice, Data("Again", ""), {}},
    };
    // The expected pairs are sorted as Act() sorts the real ones. An empty list is a real
    // expectation: nobody at all was told, not even the one who asked.
    for (const auto& step : kSteps) {
        std::vector<std::pair<uint32_t, uint8_t>> told = step.told;
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, Act(step.dwActor, step.record)) << step.what;
    }
}

// Looks inside the records the step table only counts: their order for the new member, the
// versions, and who acted. It goes on to a removal and a refusal with a reason.
TEST_F(DemoServerFlockAdmin, AJoinedMemberGetsTheFlockBeforeHisResultAndTheOthersTheNextVersion)
{
    // Puts dave's request before the server and waits until it is taken. Whom it reaches is
    // checked elsewhere.
    Act(kDave, Join(kDave));
    Client(kAlice).Send(JoinAnswer(kDave, protocol::FLOCK_JOIN_ACCEPT));
    // Sent without Act(), because here the order of dave's records counts and Act() sorts.
    const std::vector<std::string> got = Client(kDave).ReadUntil([](const std::string& r) {
        return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_INVITE);
    });
    ASSERT_GE(got.size(), 2u);
    EXPECT_TRUE(Is(got[got.size() - 2], protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA))
        << "the flock is his before the result asks for its members";
    // Version 2, as his joining is the flock's first change; the others read the same number
    // below.
    EXPECT_EQ(2u, As<stFlockDataGroupUserCmd>(got[got.size() - 2]).dwServerVersion);
    const stInviteGroupUserCmd result = As<stInviteGroupUserCmd>(got.back());
    EXPECT_EQ(20001u, result.dwFlockID);
    EXPECT_EQ(kAlice, result.dwUserID);
    EXPECT_EQ(1, result.byKind);
    EXPECT_EQ(protocol::FLOCK_JOIN_ACCEPT, result.byValue);
    EXPECT_EQ(1, result.byAnswer) << "handled by the creator";
    EXPECT_EQ("Team", Counted(result.byFlockName));

    const std::string added = Client(kBob).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBERS_ADDED);
    ASSERT_EQ(sizeof(stMembersAddedGroupUserCmd) + sizeof(stMemberAddedEntry), added.size());
    EXPECT_EQ(2u, As<stMembersAddedGroupUserCmd>(added).dwVersion);
    // The first of the remaining bytes tells how he came in: 1 for his own request.
    EXPECT_EQ(1, As<stMembersAddedGroupUserCmd>(added).byRest[0]) << "he asked to join";
    const stMemberAddedEntry entry = As<stMemberAddedEntry>(added.substr(sizeof(stMembersAddedGroupUserCmd)));
    EXPECT_EQ(kDave, entry.dwUserID);
    EXPECT_EQ("Dave", FieldText(entry.szCardName));

    Client(kDave).Send(stRequestFlockMembersCmd(20001, 0));
    const std::string list = Client(kDave).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST);
    // The three from the world and dave.
    EXPECT_EQ(4, As<stFlockMembersGroupUserCmd>(list).wCount);

    // Carol removed by the creator, then refused with the reason.
    Client(kAlice).Send(Remove(kCarol));
    const stMemberLeftGroupUserCmd removed = As<stMemberLeftGroupUserCmd>(Client(kCarol).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LEFT));
    EXPECT_EQ(kCarol, removed.dwUserID);
    EXPECT_EQ(kAlice, removed.dwOperatorID);
    // The second change of the flock. Carol's own copy is looked at: it names her, the one who
    // removed her, and his standing.
    EXPECT_EQ(3u, removed.dwVersion);
    EXPECT_EQ(1, removed.byValue) << "by the creator";
    EXPECT_EQ("Alice", Counted(removed.byText1));
    Act(kCarol, Join(kCarol));
    Client(kAlice).Send(JoinAnswer(kCarol, protocol::FLOCK_JOIN_REFUSE, "full"));
    const std::vector<std::string> refused = Client(kCarol).ReadUntil([](const std::string& r) {
        return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_INVITE);
    });
    ASSERT_FALSE(refused.empty());
    // A refusal must not bring the flock's data along, or her client would show a flock she is not
    // in.
    for (const std::string& r : refused)
        EXPECT_FALSE(Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA));
    EXPECT_EQ(protocol::FLOCK_JOIN_REFUSE, As<stInviteGroupUserCmd>(refused.back()).byValue);
    EXPECT_EQ("full", FieldText(As<stInviteGroupUserCmd>(refused.back()).szText));
}

// Who invites decides what happens next: a manager's invitation can be accepted directly, an
// ordinary member's cannot. And the server remembers one invitation per person, the last.
TEST_F(DemoServerFlockAdmin, InvitationsOfTheManagersAreAnsweredOnce)
{
    // Carol is taken out first so that there are two people to invite.
    Act(kAlice, Remove(kCarol));
    Act(kAlice, Invite(20001, 2, {kCarol, kDave}));
    // Bob is an ordinary member here, and his invitation takes the place of the one alice has just
    // sent to dave.
    Act(kBob, Invite(20001, 1, {kDave}));
    // The same record accepts or answers an invitation depending on the para. It names the person
    // concerned, which the tests fill in two ways, and the one who invited.
    const auto answer = [](uint8_t para, uint32_t dwUserID, uint32_t dwInviter) {
        stInviteAnswerGroupUserCmd cmd(para);
        cmd.dwFlockID = 20001;
        cmd.dwUserID = dwUserID;
        cmd.dwInviterID = dwInviter;
        return Bytes(cmd);
    };
    // Bob's invitation was the last dave got: an ordinary member's, which
    // the client answers with a request to join.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{}), Act(kDave, answer(protocol::GROUPUSER_PARA_INVITE_ACCEPT, kBob, kBob)));
    // Invites dave again, so that there is an invitation of a manager for him to turn down. His
    // answer reaches alice and nobody else.
    Act(kAlice, Invite(20001, 1, {kDave}));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{kAlice, protocol::GROUPUSER_PARA_INVITE_ANSWER}}),
              Act(kDave, answer(protocol::GROUPUSER_PARA_INVITE_ANSWER, kDave, kAlice)));
    // Carol accepts alice's invitation, which was not replaced. The members hear of her, alice is
    // told in addition that she agreed, and carol receives the flock. Sent again, the same record
    // does nothing.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{kAlice, kAdded}, {kAlice, protocol::GROUPUSER_PARA_APPLY_AGREED}, {kBob, kAdded}, {kCarol, kFlock}}),
              Act(kCarol, answer(protocol::GROUPUSER_PARA_INVITE_ACCEPT, kAlice, kAlice)));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{}), Act(kCarol, answer(protocol::GROUPUSER_PARA_INVITE_ACCEPT, kAlice, kAlice)))
        << "answered once";
    const stApplyAgreedGroupUserCmd agreed = As<stApplyAgreedGroupUserCmd>(Client(kAlice).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_APPLY_AGREED));
    EXPECT_EQ(kCarol, agreed.dwUserID);
    EXPECT_EQ("Carol", FieldText(agreed.szUserName));
    EXPECT_EQ("Team", FieldText(agreed.szFlockName));
}

// What was changed has to come back on request and at a later logon. One thing after the other is
// saved and read: data, card, receive mode, member list.
TEST_F(DemoServerFlockAdmin, TheSavedDataCardsAndModesComeBackForTheRun)
{
    Act(kAlice, Role(kBob, FLOCKMASK_ADMIN));
    Act(kBob, Data("Renamed", "Bob was here"));
    stFlockInfoGroupUserCmd info = As<stFlockInfoGroupUserCmd>(Client(kCarol).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_UPDATE_GROUP));
    // Bob's record had a new name, an announcement and a limit in it. As an administrator he gets
    // the last two accepted and the name is passed over.
    EXPECT_EQ("Team", FieldText(info.szName)) << "only the creator renames";
    EXPECT_EQ("Bob was here", FieldText(info.szAnnouncement));
    EXPECT_EQ(100u, info.dwMemberLimit);
    Act(kAlice, Data("Makers", "Welcome"));
    stRequestFlockDataGroupUserCmd ask;
    ask.dwFlockID = 20001;
    Client(kCarol).Send(ask);
    // Carol gets the creator's change twice, once passed on when it was saved and once as the
    // answer to her question. Both must say the same.
    for (const char* pszHow : {"passed to her", "answered to her 6/27"}) {
        info = As<stFlockInfoGroupUserCmd>(Client(kCarol).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_UPDATE_GROUP));
        EXPECT_EQ("Makers", FieldText(info.szName)) << pszHow;
        EXPECT_EQ("Welcome", FieldText(info.szAnnouncement)) << pszHow;
    }

    Act(kCarol, Card("Caz", 1));
    stRequestFlockCardGroupUserCmd card;
    card.dwFlockID = 20001;
    card.dwUserID = kCarol;
    Client(kBob).Send(card);
    const stMemberCardGroupUserCmd kept = As<stMemberCardGroupUserCmd>(Last(Client(kBob).ReadUntil([](const std::string& r) {
        return Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_CARD) && As<stMemberCardGroupUserCmd>(r).dwUserID == kCarol;
    })));
    EXPECT_EQ("Caz", FieldText(kept.szCardName));
    EXPECT_EQ("555-0101", FieldText(kept.szCardPhone));
    EXPECT_EQ(1, kept.byFixedCard);
    Client(kAlice).Send(Menu(kCarol));
    const stRequestFlockUserInfoGroupUserCmd menu = As<stRequestFlockUserInfoGroupUserCmd>(Client(kAlice).Read(protocol::GROUPUSER_CMD, kMenu));
    EXPECT_EQ(kCarol, menu.dwUserID);
    // The two reserved bytes of the request come back filled: the first with the member's role,
    // the second with whether his card is closed, which carol did just above.
    EXPECT_EQ(0, menu.byReserved1) << "a member";
    EXPECT_EQ(1, menu.byReserved2) << "his card is closed to the managers";

    // Sets a mode and asks for it on the same connection; what it returns is what the server has
    // kept, not what was sent.
    const auto mode = [&](uint8_t byMode) {
        stSetFlockReceiveModeGroupUserCmd set;
        set.dwFlockID = 20001;
        set.byMode = byMode;
        Client(kCarol).Send(set);
        stRequestFlockMsgRecvModeGroupUserCmd ask;
        ask.dwFlockID = 20001;
        Client(kCarol).Send(ask);
        return As<stFlockByteGroupUserCmd>(Client(kCarol).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_RECEIVE_MODE)).byValue;
    };
    EXPECT_EQ(3, mode(3));
    // 9 is outside what the server takes, so the 3 from before stays. 5 afterwards is also the
    // answer for a flock without a stored mode.
    EXPECT_EQ(3, mode(9)) << "no such mode";
    EXPECT_EQ(5, mode(5)) << "forgotten";

    // The member list names the roles and the cards; a later logon the new name.
    Client(kCarol).Send(stRequestFlockMembersCmd(20001, 0));
    const std::string list = Client(kCarol).Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST);
    ASSERT_EQ(sizeof(stFlockMembersGroupUserCmd) + 3 * sizeof(stFlockMemberEntry), list.size());
    // The entries follow the order of the flock line: alice, bob, carol.
    const auto entry = [&](size_t i) { return As<stFlockMemberEntry>(list.substr(sizeof(stFlockMembersGroupUserCmd) + i * sizeof(stFlockMemberEntry))); };
    EXPECT_EQ(static_cast<uint32_t>(FLOCKMASK_CREATOR), entry(0).dwMask);
    EXPECT_EQ(static_cast<uint32_t>(FLOCKMASK_ADMIN), entry(1).dwMask);
    EXPECT_EQ("Caz", FieldText(entry(2).szCardName));
    // Index 2 is carol. Her old connection is replaced by a new one, which then logs on and gets
    // the flock with its new name.
    m_clients[2].reset(new CBareClient(m_server.GetGatewayPort()));
    bool bRenamed = false;
    for (const std::string& r : LogOn(Client(kCarol), "carol", "carol123"))
        bRenamed = bRenamed || (Is(r, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FLOCK_DATA) &&
                                FieldText(As<stFlockDataGroupUserCmd>(r).data.szName) == "Makers");
    EXPECT_TRUE(bRenamed);
}

namespace {
// Alice has bob as a friend, carol has alice; dave's request waits for carol.
class DemoServerFriends : public DemoServerWire {
protected:
    // Friendship is one-sided in this world: alice has bob, who has nobody, and carol has alice.
    // That makes carol the one who watches alice and bob the one who does not. Dave has no group
    // at all.
    const char* WorldText() const override
    {
        return "user 10001 alice alice123 Alice\n"
               "user 10002 bob bob123 Bob\n"
               "user 10003 carol carol123 Carol\n"
               "user 10004 dave dave123 Dave\n"
               "friends 10001 1 Friends 10002\n"
               "friends 10003 1 Friends 10001\n"
               "request 10004 10003 hi carol\n";
    }
    // The records the user got up to the answer of a notebook request sent
    // after the record (none: what waited for him).
    static std::vector<std::string> Act(CBareClient& client, const std::string& record = std::string())
    {
        if (!record.empty())
            client.Send(record);
        // The note request works as a barrier, so the result holds whatever the record led to for
        // this client, and an effect that did not come can be told from one still on its way. With
        // no record it shows what was waiting.
        client.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
        return client.ReadUntil([](const std::string& r) { return Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK); });
    }
    // Reduces records to the paras of the relation cmd, so that one comparison covers what came
    // and in which order. An empty list means that the request was passed over in silence.
    static std::vector<uint8_t> RelationParas(const std::vector<std::string>& records)
    {
        std::vector<uint8_t> out;
        for (const std::string& r : records) {
            if (static_cast<uint8_t>(r[0]) == protocol::RELATION_CMD)
                out.push_back(static_cast<uint8_t>(r[1]));
        }
        return out;
    }
    // The first record of a kind, or an empty string when there is none; callers use the latter to
    // check that something did not come.
    static std::string Find(const std::vector<std::string>& records, uint8_t cmd, uint8_t para)
    {
        const auto it = std::find_if(records.begin(), records.end(), [&](const std::string& r) { return Is(r, cmd, para); });
        return it != records.end() ? *it : std::string();
    }
    // The friends of the 5/1 of a logon, group by group.
    static std::vector<std::pair<uint16_t, uint32_t>> Friends(const std::vector<std::string>& logon)
    {
        const std::string list = Find(logon, protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_LIST);
        std::vector<std::pair<uint16_t, uint32_t>> out;
        // A group's entry is followed by its members' ids, so the next group's place depends on
        // this one's size. With the 8-byte head and 37-byte entries, two friends in the first
        // group stand at 45 and 49 and a second group at 53. Both loops stop at the record's end.
        size_t at = sizeof(stFriendGroupListRelationUserCmd);
        for (uint16_t g = 0; g < As<stFriendGroupListRelationUserCmd>(list).wCount && at + sizeof(stFriendGroupEntry) <= list.size(); ++g) {
            const stFriendGroupEntry group = As<stFriendGroupEntry>(list.substr(at));
            at += sizeof(group);
            for (uint16_t i = 0; i < group.wMemberCount && at + 4 <= list.size(); ++i, at += 4)
                out.emplace_back(group.wGroupID, As<uint32_t>(list.substr(at)));
        }
        return out;
    }
};
} // namespace

// From the first question to two friends: alice asks about dave, sends a request he finds at his
// next logon, he accepts and adds her back, and both lists have it later. At each stage something
// that must not work is tried as well.
TEST_F(DemoServerFriends, ARequestReachesTheAskedUserAtHisLogonAndHisAcceptanceMakesThemFriends)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stAddRequestRelationUserCmd ask;
    ask.dwUserID = 10004;
    ask.dwGroupID = 1;
    // The answer tells her client what adding dave takes. 2 is a verification, which is how users
    // start, and the group she named comes back with it.
    const stAddReplyRelationUserCmd reply = As<stAddReplyRelationUserCmd>(Find(Act(alice, Bytes(ask)), protocol::RELATION_CMD, protocol::RELATION_PARA_ADD_REPLY));
    EXPECT_EQ(10004u, reply.dwUserID);
    EXPECT_EQ("Dave", FieldText(reply.szName));
    EXPECT_EQ(2, reply.byResult) << "a verification by default";
    EXPECT_EQ(1u, reply.dwGroupID);
    // Tries to skip the verification. The server does not answer, and dave does not appear in her
    // group.
    stAddDirectRelationUserCmd direct;
    direct.dwUserID = 10004;
    direct.wGroupID = 1;
    EXPECT_TRUE(RelationParas(Act(alice, Bytes(direct))).empty()) << "nobody is added without the verification he asks for";

    stVerifyRequestRelationUserCmd verify;
    verify.dwUserID = 10004;
    appCopyText(verify.szText, "it is Alice", sizeof(verify.szText));
    verify.wGroupID = 1;
    // Waits until the server has taken the request, so it is there when dave logs on.
    Act(alice, Bytes(verify));
    CBareClient dave(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(dave, "dave", "dave123").empty());
    const stFriendRequestRelationUserCmd request = As<stFriendRequestRelationUserCmd>(Find(Act(dave), protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST));
    EXPECT_EQ(10001u, request.dwUserID) << "the request waited for his logon";
    EXPECT_EQ("it is Alice", FieldText(request.szText));
    EXPECT_EQ(1, request.wValue);

    // 1 accepts and also adds the asker to dave's group 1. Dave's client then gets her data and
    // her presence, in this order.
    stVerifyAnswerRelationUserCmd answer;
    answer.dwUserID = 10001;
    answer.byResult = 1;
    answer.wGroupID = 1;
    EXPECT_EQ((std::vector<uint8_t>{protocol::RELATION_PARA_ADDED_TO_GROUP, protocol::RELATION_PARA_STATE}), RelationParas(Act(dave, Bytes(answer))))
        << "he added her back";
    EXPECT_TRUE(RelationParas(Act(dave, Bytes(answer))).empty()) << "answered once";
    // Alice gets three things: the acceptance, dave's data for her group, and his presence.
    // Waiting for the presence collects them all, as it is sent last.
    const std::vector<std::string> told = alice.ReadUntil([](const std::string& r) { return Is(r, protocol::RELATION_CMD, protocol::RELATION_PARA_STATE); });
    const stRequestAcceptedRelationUserCmd accepted = As<stRequestAcceptedRelationUserCmd>(Find(told, protocol::RELATION_CMD, protocol::RELATION_PARA_ACCEPTED));
    EXPECT_EQ(10004u, accepted.dwUserID);
    EXPECT_EQ(1, accepted.byAnswer);
    const stAddedToGroupRelationUserCmd added = As<stAddedToGroupRelationUserCmd>(Find(told, protocol::RELATION_CMD, protocol::RELATION_PARA_ADDED_TO_GROUP));
    EXPECT_EQ(10004u, added.info.dwUserID);
    EXPECT_EQ("Dave", FieldText(added.info.szNickName));
    EXPECT_EQ(1, added.wGroupID);
    EXPECT_EQ(IMSTATE_ONLINE, As<stUserStateRelationUserCmd>(told.back()).wState);

    // Both trees keep it at the next logon: dave had no group, so he has the first now.
    alice.Disconnect();
    CBareClient again(m_server.GetGatewayPort());
    EXPECT_EQ((std::vector<std::pair<uint16_t, uint32_t>>{{1, 10002}, {1, 10004}}), Friends(LogOn(again, "alice", "alice123")));
    dave.Disconnect();
    CBareClient daveAgain(m_server.GetGatewayPort());
    EXPECT_EQ((std::vector<std::pair<uint16_t, uint32_t>>{{1, 10001}}), Friends(LogOn(daveAgain, "dave", "dave123")));
    // An answered request must not be shown again, or he would be asked about a friend he has.
    EXPECT_TRUE(Find(Act(daveAgain), protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST).empty()) << "answered, it waits no more";
}

// A deletion has no answer, so its success shows in the list of the next logon.
TEST_F(DemoServerFriends, ADeletedFriendStaysOffTheListForTheRun)
{
    CBareClient alice(m_server.GetGatewayPort());
    const std::vector<std::pair<uint16_t, uint32_t>> before = Friends(LogOn(alice, "alice", "alice123"));
    ASSERT_FALSE(before.empty());
    stDeleteFriendRelationUserCmd remove;
    // Takes the first friend from the list itself, so the test does not depend on who that is. The
    // expected list is the old one without its first entry.
    remove.dwUserID = before.front().second;
    EXPECT_TRUE(RelationParas(Act(alice, Bytes(remove))).empty()) << "the client waits for no answer";
    alice.Disconnect();
    CBareClient again(m_server.GetGatewayPort());
    const std::vector<std::pair<uint16_t, uint32_t>> after = Friends(LogOn(again, "alice", "alice123"));
    const std::vector<std::pair<uint16_t, uint32_t>> rest(before.begin() + 1, before.end());
    EXPECT_EQ(rest, after);
}

// Carol refuses the request dave has in the world. A faulty refusal comes first and must not use
// the request up.
TEST_F(DemoServerFriends, ARefusalReachesTheAskerWithItsReasonAndEndsTheRequest)
{
    CBareClient dave(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(dave, "dave", "dave123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    EXPECT_FALSE(Find(Act(carol), protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST).empty()) << "the world's request waited";
    const std::string reason = "no";
    stVerifyRefuseRelationUserCmd refuse;
    refuse.dwUserID = 10004;
    // Promises 40 bytes and brings two. The record is dropped, and the request stays open for the
    // correct refusal that follows.
    refuse.wLength = 40;
    EXPECT_TRUE(RelationParas(Act(carol, Bytes(refuse) + reason)).empty()) << "a reason longer than its record";
    refuse.wLength = static_cast<uint16_t>(reason.size());
    Act(carol, Bytes(refuse) + reason);
    const std::string refused = dave.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_REFUSED);
    ASSERT_EQ(sizeof(stRequestRefusedRelationUserCmd) + reason.size(), refused.size());
    EXPECT_EQ(10003u, As<stRequestRefusedRelationUserCmd>(refused).dwUserID);
    // The reason travels without a closing NUL: its length is the length of the record behind the
    // head.
    EXPECT_EQ(reason, refused.substr(sizeof(stRequestRefusedRelationUserCmd)));
    stVerifyAnswerRelationUserCmd late;
    late.dwUserID = 10004;
    // An acceptance after the refusal. It must have no effect on the one who sends it, as there is
    // no request left.
    late.byResult = 2;
    EXPECT_TRUE(RelationParas(Act(carol, Bytes(late))).empty()) << "a refused request is over";
}

// Two things a user can write about people: a remark on a friend, which is hers alone, and a mood,
// which her watchers see. Both are read back at once and again after new logons.
TEST_F(DemoServerFriends, ARemarkAndTheInlineSignatureAreKeptAndPassedForTheRun)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    stUserRemarkInfoRelationUserCmd remark;
    remark.dwUserID = 10002;
    appCopyText(remark.szRemarkName, "Bobby", sizeof(remark.szRemarkName));
    appCopyText(remark.szRemarkPhone, "555-0102", sizeof(remark.szRemarkPhone));
    Act(alice, Bytes(remark));
    // The remark is asked for by the id of the friend it is about and comes from alice's own
    // notes.
    stUserIDRelationUserCmd askRemark(protocol::RELATION_PARA_ASK_REMARK);
    askRemark.dwUserID = 10002;
    const stUserRemarkInfoRelationUserCmd kept = As<stUserRemarkInfoRelationUserCmd>(Find(Act(alice, Bytes(askRemark)), protocol::RELATION_CMD, protocol::RELATION_PARA_REMARK));
    EXPECT_EQ("Bobby", FieldText(kept.szRemarkName));
    EXPECT_EQ("555-0102", FieldText(kept.szRemarkPhone));

    stUserMoodMainCharCmd mood;
    // Bob's id in a record alice sends. Carol must see alice's, because the sender is known from
    // the connection.
    mood.dwUserID = 10002;
    appCopyText(mood.szMood, "gaming tonight", sizeof(mood.szMood));
    Act(alice, Bytes(mood));
    // Carol has alice in her friends line and is therefore told. Bob has no friends of his own in
    // this world, so for him alice's mood is no news, although she has him.
    const stUserMoodMainCharCmd passed = As<stUserMoodMainCharCmd>(carol.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MOOD));
    EXPECT_EQ(10001u, passed.dwUserID) << "the sender's, whatever id he wrote";
    EXPECT_EQ("gaming tonight", FieldText(passed.szMood));
    // The request is sent for its barrier; what counts is that no mood is among the records bob
    // gets up to its end.
    EXPECT_TRUE(Find(Act(bob, Bytes(askRemark)), protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MOOD).empty())
        << "bob is not her watcher";

    alice.Disconnect();
    CBareClient again(m_server.GetGatewayPort());
    const std::vector<std::string> logon = LogOn(again, "alice", "alice123");
    EXPECT_EQ("gaming tonight", FieldText(As<stUserMainDataMainCharCmd>(Find(logon, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA)).szMood));
    const std::string infos = Find(logon, protocol::RELATION_CMD, protocol::RELATION_PARA_BASE_INFO_LIST);
    // Alice has one friend, so the list has one entry, bob's, with her remark in it.
    ASSERT_EQ(sizeof(stUserBaseInfoListRelationUserCmd) + sizeof(stUserBaseInfo), infos.size());
    EXPECT_EQ("Bobby", FieldText(As<stUserBaseInfo>(infos.substr(sizeof(stUserBaseInfoListRelationUserCmd))).szRemarkName));
    carol.Disconnect();
    CBareClient carolAgain(m_server.GetGatewayPort());
    const std::string carolInfos = Find(LogOn(carolAgain, "carol", "carol123"), protocol::RELATION_CMD, protocol::RELATION_PARA_BASE_INFO_LIST);
    // In carol's list the entry is alice's, with the mood that was set while carol was there.
    EXPECT_EQ("gaming tonight", FieldText(As<stUserBaseInfo>(carolInfos.substr(sizeof(stUserBaseInfoListRelationUserCmd))).szMood));
}

// The web server answers from two sources: files from one folder by bare name, and pages made up
// from the world. Most cases go through Answer() without a socket; one goes over the wire.
TEST(DemoWebServer, ServesThePickerPageBareMovieNamesAndTheGuildPage)
{
    CTempDir folder;
    // The contents are short marks to recognise in an answer, not real pictures. The text file is
    // there to be refused: it exists, so a 404 for it is due to its kind.
    WriteWholeFile(folder.File(L"heart.swf"), "GIF89a-movie");
    WriteWholeFile(folder.File(L"heart.gif"), "GIF89a-still");
    WriteWholeFile(folder.File(L"notes.txt"), "secret");
    CDemoWorld world;
    std::string error;
    // The guild's name has an ampersand, which must be escaped in the page. Channel 88001 is an
    // ordinary channel beside it and has no guild.
    ASSERT_TRUE(world.Parse("user 10001 alice alice123 Alice\nchannel 88001 Hall 10001\nguild 88003 R&D 10001\n", error)) << error;
    CDemoWebServer server;
    server.ShowGuildsOf(world);
    ASSERT_TRUE(server.Start(folder.Path()));
    const std::string port = std::to_string(server.GetPort());
    // The body is searched as a part of the answer. For the 404 rows it is empty, which is found
    // in every text, so there the status alone decides.
    const struct {
        const char* what;
        std::string request;
        const char* status;
        std::string body;  // a part of it
    } kCases[] = {
        {"the picker page, any query", "GET /animation/animation.action?type=HTML_TEXT HTTP/1.1\r\n\r\n", "200",
         "<a href=\"http://127.0.0.1:" + port + "/magic/heart.swf','http://127.0.0.1:" + port + "/magic/heart.gif','0','"},
        {"a movie", "GET /magic/heart.swf HTTP/1.1\r\n\r\n", "200", "GIF89a-movie"},
        {"a thumbnail, the path without its slash", "GET magic/heart.gif HTTP/1.0\r\n\r\n", "200", "GIF89a-still"},
        {"an absolute address", "GET http://127.0.0.1:" + port + "/magic/heart.swf HTTP/1.1\r\n\r\n", "200", "GIF89a-movie"},
        {"a file of another kind", "GET /magic/notes.txt HTTP/1.1\r\n\r\n", "404", ""},
        {"out of the folder", "GET /magic/../notes.swf HTTP/1.1\r\n\r\n", "404", ""},
        {"a separator in the name", "GET /magic/sub\\heart.swf HTTP/1.1\r\n\r\n", "404", ""},
        {"a drive in the name", "GET /magic/C:heart.swf HTTP/1.1\r\n\r\n", "404", ""},
        {"a movie that is not there", "GET /magic/kiss.swf HTTP/1.1\r\n\r\n", "404", ""},
        {"not a GET", "POST /magic/heart.swf HTTP/1.1\r\n\r\n", "404", ""},
        {"the guild page of a guild's channel, its name escaped",
         "GET /guild/manage?channelid=88003&userid=10001&channelname=R&D&power=2&supperflag=0&token=7 HTTP/1.1\r\n\r\n", "200",
         "<h2>R&amp;D</h2>"},
        {"its head", "GET /guild/manage?channelid=88003 HTTP/1.1\r\n\r\n", "200", "Alice (10001)"},
        {"a channel of no guild", "GET /guild/manage?channelid=88001&userid=10001 HTTP/1.1\r\n\r\n", "200",
         "\xE8\xAF\xA5\xE9\xA2\x91\xE9\x81\x93\xE6\xB2\xA1\xE6\x9C\x89\xE5\x85\xAC\xE4\xBC\x9A"},
    };
    for (const auto& c : kCases) {
        const std::string answer = server.Answer(c.request);
        // Twelve characters are "HTTP/1.0 " and the three digits. Requests with HTTP/1.1 are
        // answered as 1.0 too.
        EXPECT_EQ(std::string("HTTP/1.0 ") + c.status, answer.substr(0, 12)) << c.what;
        EXPECT_NE(std::string::npos, answer.find(c.body)) << c.what;
    }

    // On the wire, as the client's downloads ask.
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server.GetPort());
    ASSERT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    const std::string get = "GET /magic/heart.gif HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    send(s, get.data(), static_cast<int>(get.size()), 0);
    std::string got;
    char buffer[512];
    // Reads until the server closes the connection, which is how the end of the body is known. The
    // loop also ends on an error, with what has come so far.
    for (int n; (n = recv(s, buffer, sizeof(buffer), 0)) > 0;)
        got.append(buffer, n);
    closesocket(s);
    EXPECT_EQ(0u, got.find("HTTP/1.0 200 OK\r\n"));
    // The empty line of four bytes and the twelve of the file, taken from the end: nothing may
    // follow the file, and the header must end right before it.
    EXPECT_EQ("\r\n\r\nGIF89a-still", got.substr(got.size() - 16));

    const std::wstring setup = folder.File(L"imsetup.ini");
    // The client finds this server through a setup file. The port is read back with the same
    // Windows function family that reads such files.
    server.WriteClientSetup(setup);
    wchar_t szPort[16] = {};
    ::GetPrivateProfileStringW(L"Glimmer", L"GlimmerPort", L"", szPort, 16, setup.c_str());
    EXPECT_EQ(std::to_wstring(server.GetPort()), szPort);
}

// An animated picture is sent as text with links. It goes to one person or to a flock, and in both
// cases the server puts in the real sender and takes the text up to its NUL only.
TEST_F(DemoServerWire, MagicEmoticonsPassToThePeerAndIntoTheFlockWithTheSender)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    const std::string text = "http://h/magic/heart.swf','http://h/magic/heart.gif','0','heart'";
    stSendGlimmerUserCmd toBob;
    toBob.dwPeerID = 10002;
    toBob.wTextLen = static_cast<uint16_t>(text.size() + 1);
    // The client's buffer: two bytes a unit, zeros after the NUL.
    alice.Send(Bytes(toBob) + text + std::string(text.size() + 1, '\0'));
    const std::string got = bob.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_MAGIC_FACE);
    // The sent record had as many zeros behind the text as the text has bytes, and one more. What
    // arrives ends with the first of them.
    ASSERT_EQ(sizeof(stPlayMagicFaceChatUserCmd) + text.size() + 1, got.size()) << "cut at its NUL";
    EXPECT_EQ(10001u, As<stPlayMagicFaceChatUserCmd>(got).dwSenderID);
    EXPECT_EQ(text, got.substr(sizeof(stPlayMagicFaceChatUserCmd), text.size()));

    stSendFlockGlimmerUserCmd toFlock;
    toFlock.dwFlockID = 20001;
    toFlock.dwSenderID = 10003;
    // 1100 letters without a NUL. The server drops this record, so the first one the members read
    // is the good one sent after it.
    alice.Send(Bytes(toFlock) + std::string(1100, 'x'));
    alice.Send(Bytes(toFlock) + text + '\0');
    for (CBareClient* pClient : {&bob, &carol}) {
        const std::string flock = pClient->Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MAGIC_FACE);
        ASSERT_EQ(sizeof(stSendFlockGlimmerUserCmd) + text.size() + 1, flock.size()) << "the text without a NUL was dropped";
        // Alice wrote carol's id into the record; both members still see hers.
        EXPECT_EQ(10001u, As<stGroupChatMsgGroupUserCmd>(flock).dwSenderID) << "the sender, whatever id he wrote";
        EXPECT_EQ(20001u, As<stGroupChatMsgGroupUserCmd>(flock).dwGroupID);
    }
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    // Looks for copies addressed to alice. She shows her own picture herself and needs none.
    EXPECT_EQ(0, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) {
                  return d.dwTo == 10001 && d.para == protocol::GROUPUSER_PARA_MAGIC_FACE;
              })) << "not back to the sender";
}

// The voice panel's lists: the categories, the hot channels with their
// information, the own channels, a favourite kept and dropped, the
// channels entered, and the member counts.
TEST_F(DemoServerWire, TheVoicePanelGetsItsCategoriesChannelsAndFavourites)
{
    // One client is enough: the panel shows what the world and this user's own actions give. The
    // requests build up to an entry into a channel, which adds to the history and to the member
    // count.
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    alice.Send(stAskChannelCategoriesCmd());
    const std::string categories = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_HOT_CHANNELS);
    ASSERT_GE(categories.size(), sizeof(stHotChannelsCmd) + 4 * sizeof(stHotCategoryEntry));
    EXPECT_EQ(4, As<stHotChannelsCmd>(categories).wCount);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < 4; ++i) {
        // Copied out entry by entry, since the entries stand unaligned behind the head.
        stHotCategoryEntry entry;
        memcpy(&entry, categories.data() + sizeof(stHotChannelsCmd) + i * sizeof(entry), sizeof(entry));
        ids.push_back(entry.dwCategoryID);
        if (i == 0) {
            // The names travel in the ANSI code page and not as wide characters, so the expected
            // one is converted the same way before it is compared.
            EXPECT_EQ(appWideToAnsi(L"热门频道"), std::string(entry.szName));
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{CDemoServer::kHotCategory, 2, 3, 4}), ids);

    stAskCategoryChannelsCmd hot;
    hot.dwCategoryID = CDemoServer::kHotCategory;
    alice.Send(hot);
    const std::string listed = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TAGGED_CHANNELS);
    ASSERT_GE(listed.size(), sizeof(stTaggedChannelsCmd) + 2 * sizeof(uint64_t));
    EXPECT_EQ(2, As<stTaggedChannelsCmd>(listed).wCount);
    // Both channels of the world are listed under the hot category, 88001 in front.
    EXPECT_EQ(88001u, As<uint64_t>(listed.substr(sizeof(stTaggedChannelsCmd))));
    // The list has ids only, so the panel asks for each channel's information, and the answer
    // repeats the category under which it was asked.
    stAskTaggedChannelCmd tagged;
    tagged.qwChannelID = 88001;
    tagged.dwCategoryID = CDemoServer::kHotCategory;
    alice.Send(tagged);
    const stTaggedChannelInfoCmd info = As<stTaggedChannelInfoCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TAGGED_CHANNEL_INFO));
    EXPECT_EQ(std::string("Hall"), info.info.szName);
    EXPECT_EQ(CDemoServer::kHotCategory, info.dwTag);

    alice.Send(stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_OWN_CHANNELS));
    // Own channels, favourites and the history all answer with this para first. byKind says which
    // list it is: 1 is the favourites and 2 the history. The channels' information follows in
    // records of different paras.
    const std::string own = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_LIST);
    ASSERT_GE(own.size(), sizeof(stChannelListCmd) + sizeof(uint64_t));
    EXPECT_EQ(1u, As<stChannelListCmd>(own).dwCount) << "she owns 88001";
    EXPECT_EQ(88001u, As<stChannelInfoCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_OWN_CHANNELS)).qwChannelID);

    // A channel need not be hers, nor need she have entered it, to become a favourite. Adding,
    // removing and removing again have three different results.
    alice.Send(stFindChannelIDCmd(protocol::VOICE_CMD, protocol::FIND_VOICE_PARA_COLLECT, 88002));
    EXPECT_EQ(protocol::FAVOURITE_ADDED, As<stFavouriteResultCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_FAVOURITE_RESULT)).byResult);
    alice.Send(stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_FAVOURITE_LIST));
    const std::string favourites = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_LIST);
    ASSERT_GE(favourites.size(), sizeof(stChannelListCmd) + sizeof(uint64_t));
    EXPECT_EQ(1u, As<stChannelListCmd>(favourites).dwCount);
    EXPECT_EQ(1, As<stChannelListCmd>(favourites).byKind);
    EXPECT_EQ(88002u, As<stChannelInfoCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_FAVOURITE_CHANNELS)).qwChannelID);
    alice.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_UNCOLLECT_CHANNEL, 88002));
    EXPECT_EQ(protocol::FAVOURITE_REMOVED, As<stFavouriteResultCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_FAVOURITE_RESULT)).byResult);
    alice.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_UNCOLLECT_CHANNEL, 88002));
    EXPECT_EQ(protocol::FAVOURITE_NOT_FOUND, As<stFavouriteResultCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_FAVOURITE_RESULT)).byResult);

    // The history has been empty until now; this entry puts the channel into it.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    alice.Send(stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_HISTORY_CHANNELS));
    const std::string history = alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_LIST);
    ASSERT_GE(history.size(), sizeof(stChannelListCmd) + sizeof(uint64_t));
    EXPECT_EQ(1u, As<stChannelListCmd>(history).dwCount);
    EXPECT_EQ(2, As<stChannelListCmd>(history).byKind);
    alice.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO, 88001));
    // Counts those who sit in the channel at the moment, which is alice alone.
    EXPECT_EQ(1u, As<stMemberCountCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_COUNT)).dwMemberCount) << "she sits there";
}

// 13/35: the mover is answered with 13/37, the others in the channel told
// with 13/38; an unknown sub-channel is refused.
TEST_F(DemoServerWire, EnteringASubChannelMovesTheUserForEveryoneInTheChannel)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    // Room 2 lies below room 1; it can be entered from the hall in one step.
    bob.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 2));
    const stMovedMeCmd moved = As<stMovedMeCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME));
    EXPECT_EQ(protocol::MOVE_RESULT_MOVED, moved.byResult);
    EXPECT_EQ(2, moved.wSubChannelID);
    // Alice stays in the hall and is told all the same, because the tree in her window shows the
    // rooms of everybody in the channel.
    const stMemberMovedCmd told = As<stMemberMovedCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_MOVED));
    EXPECT_EQ(10002u, told.dwUserID);
    EXPECT_EQ(2, told.wSubChannelID);

    bob.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 9));
    // The channel has no room 9. The result 0 comes in the same record as a success, so the client
    // does not wait.
    EXPECT_EQ(0, As<stMovedMeCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME)).byResult);
}

namespace {
// The usual world with room 2 run by the microphone queue, which no room is in kWorld.
class DemoServerQueueRoom : public DemoServerWire {
protected:
    const char* WorldText() const override
    {
        // Static, so the characters behind the returned pointer exist for as long as the program
        // runs.
        static const std::string text = std::string(kWorld) + "micqueue 88001 2\n";
        return text.c_str();
    }
};
} // namespace

// 13/37 tells the mover whether his new room allows grabbing the
// microphone: the queue room does, the others do not.
TEST_F(DemoServerQueueRoom, EnteringTheQueueRoomAllowsGrabbing)
{
    CBareClient bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    // Each pair is a room and whether grabbing is allowed there. He goes to the queue room first
    // and then to an ordinary one, so a value left over from the first would show up in the
    // second.
    for (const auto& room : {std::make_pair<uint16_t, uint8_t>(2, 1), std::make_pair<uint16_t, uint8_t>(1, 0)}) {
        bob.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, room.first));
        const stMovedMeCmd moved = As<stMovedMeCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME));
        EXPECT_EQ(protocol::MOVE_RESULT_MOVED, moved.byResult);
        EXPECT_EQ(room.second, moved.byGrabMicAllowed) << "room " << room.first;
    }
}

// 13/122 reaches the others of the speaker's room as 13/123; 13/171 is
// allowed (13/172 with 8) only for the room the asker sits in.
TEST_F(DemoServerWire, SpeakingPassesToTheRoomAndMusicIsAllowedWhereTheAskerSits)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    // Alice and bob are both in the hall, room 0, where the notice has to reach him.
    alice.Send(stSpeakingStateCmd(88001, 0, 1));
    const stSpeakingCmd heard = As<stSpeakingCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SPEAKING));
    EXPECT_EQ(88001u, heard.qwChannelID);
    EXPECT_EQ(10001u, heard.dwUserID);
    EXPECT_EQ(1, heard.bySpeaking);

    bob.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 2));
    // Both records are read, bob's answer and alice's notice, so the move is complete before alice
    // stops speaking.
    bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME);
    alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_MOVED);
    alice.Send(stSpeakingStateCmd(88001, 0, 0));
    // Sent right behind the stop. With its answer alice's stop has been dealt with, so a copy for
    // bob would already be among the records read from him below.
    alice.Send(stMusicPlayRequestCmd(88001, 0));
    EXPECT_EQ(protocol::MUSIC_ALLOWED, As<stMusicReplyCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MUSIC_REPLY)).byAnswer);
    // Bob names the hall while he sits in room 2, and so gets 0 instead of the permission.
    bob.Send(stMusicPlayRequestCmd(88001, 0));
    const std::vector<std::string> bobs = bob.ReadUntil([](const std::string& r) { return Is(r, protocol::VOICE_CMD, protocol::VOICE_PARA_MUSIC_REPLY); });
    EXPECT_EQ(0, As<stMusicReplyCmd>(bobs.back()).byAnswer) << "he sits in another room";
    // He left the hall before the stop, so none of what he received since may speak of it.
    for (const std::string& record : bobs)
        EXPECT_FALSE(Is(record, protocol::VOICE_CMD, protocol::VOICE_PARA_SPEAKING)) << "a stop in a room he left";
}

// Four kinds of records between two people: request, answer, signalling and end. In each the id
// field names the receiver when it is sent and the sender when it arrives.
TEST_F(DemoServerWire, OneToOneTalksAndTheirSignallingPassNamingTheSender)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());

    stP2PTalkRequestCmd request;
    request.dwPeerID = 10002;
    request.dwConnectionID = 77;
    alice.Send(request);
    const stP2PTalkRequestCmd asked = As<stP2PTalkRequestCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_REQUEST));
    EXPECT_EQ(10001u, asked.dwPeerID) << "the requester";
    // The connection id is alice's choice and must arrive as it is, since both clients use it to
    // tell one talk from another.
    EXPECT_EQ(77u, asked.dwConnectionID);

    stP2PTalkAnswerCmd answer;
    answer.dwRequesterID = 10001;
    answer.byAnswer = protocol::P2P_TALK_ACCEPTED;
    bob.Send(answer);
    const stP2PTalkAnswerCmd answered = As<stP2PTalkAnswerCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_ANSWER));
    EXPECT_EQ(10002u, answered.dwRequesterID) << "the one who answers";
    EXPECT_EQ(protocol::P2P_TALK_ACCEPTED, answered.byAnswer);

    const std::string text = "<offer/>";
    stP2PSignalCmd signal;
    signal.dwPeerID = 10002;
    signal.byChannel = protocol::P2P_CHANNEL_ENGINE;
    // The length of signalling text does not count a NUL, and none is sent, unlike with chat
    // messages.
    signal.dwLength = static_cast<uint32_t>(text.size());
    alice.Send(Bytes(signal) + text);
    const std::string got = bob.Read(protocol::P2P_CMD, protocol::P2P_PARA_SIGNAL);
    // The check allows for padding behind the text; the text is then cut out by its own length.
    ASSERT_GE(got.size(), sizeof(signal) + text.size());
    EXPECT_EQ(10001u, As<stP2PSignalCmd>(got).dwPeerID);
    EXPECT_EQ(protocol::P2P_CHANNEL_ENGINE, As<stP2PSignalCmd>(got).byChannel);
    EXPECT_EQ(text, got.substr(sizeof(signal), text.size()));

    stP2PTalkEndCmd end;
    end.byReason = protocol::P2P_TALK_HUNG_UP;
    end.dwPeerID = 10001;
    bob.Send(end);
    const stP2PTalkEndCmd ended = As<stP2PTalkEndCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_END));
    EXPECT_EQ(10002u, ended.dwPeerID);
    EXPECT_EQ(protocol::P2P_TALK_HUNG_UP, ended.byReason);

    // Nothing passes to someone not logged on (Carol), nor signalling
    // longer than its record or than the limit.
    request.dwPeerID = 10003;
    alice.Send(request);
    signal.dwLength = 200;
    alice.Send(Bytes(signal) + text);
    signal.dwLength = protocol::kMaxSignalText + 1;
    alice.Send(Bytes(signal) + std::string(protocol::kMaxSignalText + 1, 'x'));
    // Any request with an answer would do as a barrier. With it the three records before have been
    // dealt with, so the count below is final.
    stAskChannelRelationUserCmd barrier;
    barrier.dwUserID = 10002;
    alice.Send(barrier);
    alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_CURRENT_CHANNEL);
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    // Request, answer, signal and end. The condition takes in the signalling cmd and those voice
    // paras up to the end of a talk; the four users' logons and the barrier have other ones.
    EXPECT_EQ(4, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) {
                  return d.cmd == protocol::P2P_CMD || (d.cmd == protocol::VOICE_CMD && d.para <= protocol::VOICE_PARA_P2P_TALK_END);
              }));
}

namespace {
// A chat record of the head and its NUL-ended text.
template <class T>
std::string ChatRecord(T head, const std::string& text)
{
    // The head comes by value, so the caller's record keeps its own length and can be used for
    // further texts. The type can be any record with a wTextLen.
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    return Bytes(head) + text + std::string(1, '\0');
}

// The chat records the user was sent, each with whom it is about.
std::vector<std::pair<uint8_t, uint32_t>> ChatDeliveries(const CDemoServer& server, uint32_t dwTo)
{
    // Looks at texts and whispers alone, in the order they were sent to one user, so a test can
    // show that nothing else reached her.
    std::vector<std::pair<uint8_t, uint32_t>> out;
    for (const stDemoDelivery& d : server.Deliveries()) {
        if (d.dwTo == dwTo && d.cmd == protocol::VOICE_CMD && (d.para == protocol::VOICE_PARA_TEXT || d.para == protocol::VOICE_PARA_WHISPER))
            out.emplace_back(d.para, d.dwAbout);
    }
    return out;
}
} // namespace

// What is said in a channel goes to everybody in it, the writer included; a whisper goes to its
// two. Then follow four records that must disappear and one that marks the end.
TEST_F(DemoServerWire, ChannelTextReachesTheChannelAndAWhisperOnlyItsTwo)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));

    stChannelTextCmd text;
    text.cmd = protocol::VOICE_CMD;
    text.para = protocol::VOICE_PARA_TEXT;
    text.qwChannelID = 88001;
    text.dwSenderID = 10004;  // not hers: the server puts in the sender
    alice.Send(ChatRecord(text, "hello"));
    for (CBareClient* p : {&alice, &bob, &carol}) {
        const std::string got = p->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_TEXT);
        // Five letters and the NUL.
        ASSERT_GE(got.size(), sizeof(stChannelTextCmd) + 6);
        EXPECT_EQ(10001u, As<stChannelTextCmd>(got).dwSenderID);
        EXPECT_EQ("hello", got.substr(sizeof(stChannelTextCmd), 5));
    }

    stWhisperCmd whisper;
    whisper.cmd = protocol::VOICE_CMD;
    whisper.para = protocol::VOICE_PARA_WHISPER;
    whisper.qwChannelID = 88001;
    whisper.dwPartnerID = 10002;
    alice.Send(ChatRecord(whisper, "psst"));
    // Alice reads her own whisper back as well, with the same two names, so her client can show it
    // when the server has taken it.
    for (CBareClient* p : {&bob, &alice}) {
        const stWhisperCmd got = As<stWhisperCmd>(p->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_WHISPER));
        EXPECT_EQ(10001u, got.dwSenderID);
        EXPECT_EQ(10002u, got.dwPartnerID);
    }

    // Dropped: a length beyond the record, a channel she is not in, a
    // whisper to someone outside her channel.
    std::string bad = ChatRecord(text, "hello");
    // Byte 18 is the low byte of the text's length, behind the header, the channel and the sender.
    // It claims 100 bytes where the record has six.
    bad[18] = 100;
    alice.Send(bad);
    // The head is changed and used again: 88002 is a channel alice does not sit in.
    text.qwChannelID = 88002;
    alice.Send(ChatRecord(text, "elsewhere"));
    whisper.dwPartnerID = 10005;
    alice.Send(ChatRecord(whisper, "nobody"));
    // A last whisper to carol marks the end of what she may see.
    whisper.dwPartnerID = 10003;
    alice.Send(ChatRecord(whisper, "end"));
    EXPECT_FALSE(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_WHISPER).empty());
    // One text and one whisper each. Carol's whisper is the last one, so the dropped records
    // before it are known to have been dealt with when her list is read; bob's list is the same
    // but for whose whisper it was.
    const std::vector<std::pair<uint8_t, uint32_t>> kCarol = {{protocol::VOICE_PARA_TEXT, 10001}, {protocol::VOICE_PARA_WHISPER, 10001}};
    EXPECT_EQ(kCarol, ChatDeliveries(m_server, 10003)) << "the text and her own whisper only";
    const std::vector<std::pair<uint8_t, uint32_t>> kBob = {{protocol::VOICE_PARA_TEXT, 10001}, {protocol::VOICE_PARA_WHISPER, 10001}};
    EXPECT_EQ(kBob, ChatDeliveries(m_server, 10002));
}

// Who may change how a room speaks, and where. The last argument is the new mode and the one
// before it the room. A refusal has the result 3, a change the result 1.
TEST_F(DemoServerWire, AModeChangeFromAManagerReachesHisRoomAndAMemberIsRefused)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    for (CBareClient* p : {&alice, &bob, &carol})
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(*p, 88001));

    carol.Send(stChangeChannelModeCmd(88001, 0, 3));
    const stMicModeCmd refused = As<stMicModeCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_MODE));
    EXPECT_EQ(3, refused.byResult) << "a member may not";
    // Alice is the owner, but she is in the hall and names room 2.
    alice.Send(stChangeChannelModeCmd(88001, 2, 3));
    EXPECT_EQ(3, As<stMicModeCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_MODE)).byResult) << "only the room she sits in";

    alice.Send(stChangeChannelModeCmd(88001, 0, 3));
    // The refusals went to their senders alone and were read, so the first record each of the
    // three gets here is the change.
    for (CBareClient* p : {&alice, &bob, &carol}) {
        const stMicModeCmd changed = As<stMicModeCmd>(p->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_MODE));
        EXPECT_EQ(10001u, changed.dwActorID);
        EXPECT_EQ(0, changed.wSubChannelID);
        EXPECT_EQ(3, changed.byMode);
        EXPECT_EQ(1, changed.byResult);
    }
}

// 23/16 from the owner makes a sub-channel for the run: its id to her, its
// record to the others; a member is refused, and so is a fourth level. Its
// announcement answers 13/124, and a new name from 13/56 passes as 13/58
// and comes with the next entry.
TEST_F(DemoServerWire, TheOwnerCreatesASubChannelKeptForTheRun)
{
    CBareClient alice(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    // Sends the creation with the announcement's text behind it; an empty text still brings its
    // NUL and counts 1.
    const auto create = [](CBareClient& client, uint16_t wParent, uint8_t byLevel, const std::string& text) {
        CreateSubChannelCmd cmd;
        cmd.qwChannelID = 88001;
        strcpy(cmd.szName, "Room3");
        cmd.byLevel = byLevel;
        cmd.wParentID = wParent;
        cmd.wLen = static_cast<uint16_t>(text.size() + 1);
        client.Send(Bytes(cmd) + text + '\0');
    };
    // Carol's request is correct except for who sends it. Level 2 with parent 0 is a room directly
    // below the channel.
    create(carol, 0, 2, "");
    EXPECT_EQ(3, As<stSubChannelResultCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CREATE_SUB_CHANNEL)).byResult);
    // Room 2 is already a room inside a room, so one below it would be of level 4, which is
    // refused for the owner too.
    create(alice, 2, 4, "");
    EXPECT_EQ(3, As<stSubChannelResultCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CREATE_SUB_CHANNEL)).byResult)
        << "two levels of sub-channels";
    create(alice, 0, 2, "[VnT]2011-07-27 09:05:00[/VnT]fresh");
    const stSubChannelResultCmd made = As<stSubChannelResultCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CREATE_SUB_CHANNEL));
    EXPECT_EQ(protocol::SUB_CHANNEL_RESULT_DONE, made.byResult);
    // The next free number behind rooms 1 and 2. The two refused requests did not use one.
    EXPECT_EQ(3, made.wSubChannelID) << "after the world's two";
    const stSubChannelCreatedCmd told = As<stSubChannelCreatedCmd>(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SUB_CHANNEL_CREATED));
    EXPECT_EQ(3, told.wSubChannelID);
    EXPECT_EQ(0, told.wParentID);
    EXPECT_STREQ("Room3", told.szName);
    EXPECT_EQ(10001u, told.dwReserved) << "the creator";

    carol.Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO_ASK, 88001, 3));
    const std::string answer = carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ANNOUNCEMENT);
    // 18 bytes of head and 36 of text: 30 for the marks and the time, five for "fresh" and the
    // NUL.
    ASSERT_GE(answer.size(), 18u + 36u);
    EXPECT_EQ(36, As<uint16_t>(answer.substr(14)));
    EXPECT_EQ(3, As<uint16_t>(answer.substr(16)));
    EXPECT_EQ(std::string("[VnT]2011-07-27 09:05:00[/VnT]fresh", 36), answer.substr(18, 36));

    SubChannelBaseSetCmd base;
    base.qwChannelID = 88001;
    base.wSubChannelID = 3;
    base.wMemberLimit = 30;
    strcpy(base.szName, "Renamed3");
    // Carol's record goes first and names the same change. The notice both receive has alice as
    // the actor.
    carol.Send(base);
    alice.Send(base);
    for (CBareClient* pClient : {&alice, &carol}) {
        const stSubChannelSettingsCmd set = As<stSubChannelSettingsCmd>(pClient->Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS));
        EXPECT_EQ(10001u, set.dwActorID) << "carol is no manager: only alice's passed";
        EXPECT_EQ(3, set.wSubChannelID);
        EXPECT_STREQ("Renamed3", set.szName);
        EXPECT_EQ(30, set.wMemberLimit);
    }
    carol.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88001));
    const std::string subs = carol.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    ASSERT_GE(subs.size(), sizeof(stAccessListCmd) + 3 * sizeof(stSubChannelEntry));
    EXPECT_EQ(3, As<stAccessListCmd>(subs).wCount);
    // The third entry, behind the world's two rooms. The name set last is in it, not the one the
    // room was made with.
    const stSubChannelEntry last = As<stSubChannelEntry>(subs.substr(sizeof(stAccessListCmd) + 2 * sizeof(stSubChannelEntry)));
    EXPECT_EQ(3, last.wID);
    EXPECT_STREQ("Renamed3", last.szName);
    EXPECT_EQ(300u, last.dwMicTime);
}

namespace {
// Carol's channel 88005, with a system notice, is to be 88105 once she
// logs on.
class DemoServerChannelNotices : public DemoServerWire {
protected:
    // The channel is read with its old number and gets the new one once its owner logs on. Someone
    // can therefore sit in it at the moment of the change.
    const char* WorldText() const override
    {
        static const std::string text =
            std::string(kWorld) + "channel 88005 Old 10003\nsysnotice 88005 Read the rules\nrenumber 88005 88105\n";
        return text.c_str();
    }
    // The system notice's text, empty when the record is not one to show.
    static std::string NoticeText(const std::string& record)
    {
        // A record without text, or of another kind than 3, is none to be shown, so both give an
        // empty string.
        if (record.size() <= sizeof(stSystemNoticeCmd) || As<stSystemNoticeCmd>(record).byKind != 3)
            return std::string();
        return std::string(record.c_str() + sizeof(stSystemNoticeCmd));
    }
};
} // namespace

// Bob reads the notice on entry; carol's logon gives the channel its new
// number, which puts bob out and tells alice; his entry by the old number
// names the new one, and the owner's move to another net line cuts off
// everyone else sitting in it.
TEST_F(DemoServerChannelNotices, TheChannelsNoticeNumberAndNetLineReachThoseItConcerns)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort()), carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    // Has to happen before carol logs on, while the old number is still good; it also puts bob
    // into the channel whose number changes.
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88005));
    EXPECT_EQ("Read the rules", NoticeText(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SYSTEM_NOTICE)));

    ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    // Two notices for one event: who sits in the channel is told that his channel has changed, the
    // others that some channel has, so that they can correct their lists.
    const stChannelIDChangedCmd mine = As<stChannelIDChangedCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MY_ID_CHANGED));
    EXPECT_EQ(88005u, mine.qwChannelID);
    EXPECT_EQ(88105u, mine.qwNewChannelID);
    const stChannelIDChangedCmd some = As<stChannelIDChangedCmd>(alice.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SOME_ID_CHANGED));
    EXPECT_EQ(88105u, some.qwNewChannelID);
    EXPECT_FALSE(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SOME_ID_CHANGED).empty()) << "the owner's lists change too";
    // Searches by the old number, the new one and the name show that the channel was moved and not
    // copied: it is found once, and only under 88105.
    alice.Send(stFindChannelIDCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_ID, 88005));
    EXPECT_FALSE(alice.Read(protocol::FIND_VOICE_CMD, protocol::VOICE_PARA_SEARCH_EMPTY).empty()) << "the old number finds nothing";
    alice.Send(stFindChannelIDCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_ID, 88105));
    EXPECT_EQ(88105u, As<stFoundChannelOneHead>(alice.Read(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_FOUND_ONE)).qwChannelID);
    stFindChannelByNameUserCmd byName;
    appCopyText(byName.szName, "Old");
    alice.Send(byName);
    const std::string named = alice.Read(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_FOUND_LIST);
    ASSERT_LE(sizeof(stFoundChannelListHead) + 8, named.size());
    EXPECT_EQ(1, As<stFoundChannelListHead>(named).wCount) << "the name finds it once";
    EXPECT_EQ(88105u, As<uint64_t>(named.substr(sizeof(stFoundChannelListHead)))) << "under its new number";
    // Sent by hand and not with Enter(), since the answer is not an entry result but a record with
    // the channel's new number. With it the client can try again, as the next step does.
    stEnterChannelCmd old;
    old.qwChannelID = 88005;
    bob.Send(old);
    EXPECT_EQ(88105u, As<stChannelIDCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTERED_ID_CHANGED)).qwChannelID);
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88105));
    EXPECT_EQ("Read the rules", NoticeText(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SYSTEM_NOTICE)));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(carol, 88105));

    ChannelBaseSetCmd line;
    line.qwChannelID = 88105;
    strcpy(line.settings.szName, "Old");
    // The settings record carries everything, so the name is repeated to keep it. What differs is
    // the net line.
    line.settings.byNetLine = 1;
    // Bob has no role in carol's channel, so his change is ignored. He sends it before carol does,
    // and the count of exits below shows that it cut off nobody.
    bob.Send(line);
    carol.Send(line);
    EXPECT_EQ(88105u, As<stChannelIDCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_NETWORK_EXIT)).qwChannelID);
    // Asks something only to be answered: carol still has her seat, and all that her change caused
    // has been sent by now.
    carol.Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO_ASK, 88105, 0));
    ASSERT_FALSE(carol.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_ANNOUNCEMENT).empty()) << "she is still in";
    // Adds up a condition that is 0 or 1, which gives the number of exit records for one user.
    const auto exits = [&](uint32_t dwTo) {
        size_t n = 0;
        for (const stDemoDelivery& d : m_server.Deliveries())
            n += d.dwTo == dwTo && d.cmd == protocol::VOICE_CMD && d.para == protocol::VOICE_PARA_NETWORK_EXIT;
        return n;
    };
    EXPECT_EQ(1u, exits(10002)) << "bob's own move was refused";
    EXPECT_EQ(0u, exits(10003)) << "the owner keeps her seat";
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88105));
    // A later entry shows the line that was set, so it is kept and not just announced.
    EXPECT_EQ(1, As<stChannelBaseDataCmd>(alice.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_BASE_DATA)).byNetLine);
}

namespace {
// The demo channel with dave, a visitor who is no friend of alice's, and
// alice's guild and game channel.
class DemoServerChannelAdmin : public DemoServerWire {
protected:
    // Positions in m_people; PEOPLE is their number and the loops' limit. ID() turns a position
    // into the user's id.
    enum { ALICE, BOB, CAROL, DAVE, PEOPLE };
    const char* WorldText() const override
    {
        // Dave is not in anybody's friends line, and the guild and game channels are alice's.
        // kWorld's ids stay free for the rows that use them.
        static const std::string text = std::string(kWorld) + "user 10004 dave dave123 Dave\nguild 88003 Guild 10001\n" +
                                        "game 7 Quest 88004 QuestHall 10001\n";
        return text.c_str();
    }
    // Four users logged on before each test, in the order of the enum, so that a position means
    // the same in m_people and in ID().
    void SetUp() override
    {
        DemoServerWire::SetUp();
        const char* const accounts[] = {"alice", "bob", "carol", "dave"};
        const char* const passwords[] = {"alice123", "bob123", "carol123", "dave123"};
        for (int i = 0; i < PEOPLE; ++i) {
            m_people.push_back(std::make_unique<CBareClient>(m_server.GetGatewayPort()));
            ASSERT_FALSE(LogOn(*m_people[i], accounts[i], passwords[i]).empty());
        }
    }
    CBareClient& Person(int n) { return *m_people[n]; }
    static uint32_t ID(int n) { return 10001 + n; }

    // Answered only after every record sent before it: the server serves
    // one connection's records in order on one thread.
    void Barrier(int n)
    {
        Person(n).Send(stNullUserCmd(protocol::MAINCHAR_CMD, kNoteRequest));
        ASSERT_FALSE(Person(n).Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK).empty());
    }
    static const uint8_t kNoteRequest = 15;
    // Counts what the server sent to one person of one kind. The difference before and after a
    // request shows both a copy that came and one that did not.
    size_t Received(int n, uint8_t cmd, uint8_t para) const
    {
        size_t nCount = 0;
        for (const stDemoDelivery& d : m_server.Deliveries())
            nCount += d.dwTo == ID(n) && d.cmd == cmd && d.para == para;
        return nCount;
    }
    void JoinQueue(int n)
    {
        // Waits for the answer, so that people are in the queue in the order of the calls.
        Person(n).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_JOIN, 88001, 0));
        ASSERT_FALSE(Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_RESULT).empty());
    }
    std::vector<uint32_t> Queue(int n)
    {
        // Asks for the hall's queue and returns the ids from its head on. An announced number
        // beyond the record leaves zeros, which no comparison expects.
        Person(n).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_ASK, 88001, 0));
        const std::string list = Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_LIST);
        std::vector<uint32_t> ids(As<stMicQueueListCmd>(list).wCount);
        if (!ids.empty() && list.size() >= sizeof(stMicQueueListCmd) + ids.size() * 4)
            memcpy(ids.data(), list.data() + sizeof(stMicQueueListCmd), ids.size() * 4);
        return ids;
    }

    // Declared in the derived fixture and so closed before the server goes.
    std::vector<std::unique_ptr<CBareClient>> m_people;
};

template <class T>
std::string WithText(const T& head, const std::string& text)
{
    return Bytes(head) + text + '\0';
}

// The length is given separately from the text, since one of the rows sends a length that runs
// past its record.
ChannelBoardTextCmd BoardText(uint16_t wRoom, uint16_t wLength)
{
    ChannelBoardTextCmd cmd;
    cmd.qwChannelID = 88001;
    cmd.wSubChannelID = wRoom;
    cmd.wLength = wLength;
    return cmd;
}

// Limits for the whole channel as long as no room is named: three faces a message and a text
// length that is switched on.
TextChatLimitCmd Limits(uint16_t wLength)
{
    TextChatLimitCmd cmd;
    cmd.qwChannelID = 88001;
    cmd.wFaceLimit = 3;
    cmd.byLengthFlag = 1;
    cmd.wLengthLimit = wLength;
    return cmd;
}

// A room's limits, as the sub-channel settings' "高级设置" sends them.
TextChatLimitCmd RoomLimits(uint16_t wRoom)
{
    TextChatLimitCmd cmd = Limits(30);
    cmd.dwSubChannelID = wRoom;
    return cmd;
}

EnterChannelPsdCmd RoomPassword(uint16_t wRoom)
{
    EnterChannelPsdCmd cmd;
    cmd.qwChannelID = 88001;
    // The password is of no meaning for a room that has none; the test of a room's password
    // replaces it.
    cmd.wSubChannelID = wRoom;
    strcpy(cmd.szPassword, "any");
    return cmd;
}

ChannelRuleFlagsCmd RuleFlags()
{
    ChannelRuleFlagsCmd cmd;
    cmd.qwChannelID = 88001;
    cmd.dwFlags = 0x1C52;
    return cmd;
}

stPushToTalkOneCmd PushToTalkOn(uint32_t dwUser)
{
    stPushToTalkOneCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_PUSH_TO_TALK_ONE, 88001, 0);
    cmd.dwUserID = dwUser;
    return cmd;
}

// Rows count from 0, the head of the queue. QueueMove(x, 2, 1) brings the third person to the
// second place.
MicOrderMoveCmd QueueMove(uint32_t dwUser, uint32_t dwRow, uint32_t dwNewRow)
{
    MicOrderMoveCmd cmd(88001);
    cmd.dwUserID = dwUser;
    cmd.dwRow = dwRow;
    cmd.dwNewRow = dwNewRow;
    return cmd;
}

MicAddTimeCmd AddTime(uint32_t dwUser)
{
    MicAddTimeCmd cmd(88001);
    cmd.dwSeconds = 60;
    cmd.dwUserID = dwUser;
    return cmd;
}

stDispatchMemberAskCmd Drag(uint32_t dwUser, uint16_t wRoom)
{
    stDispatchMemberAskCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DISPATCH_MEMBER_ASK, 88001, wRoom);
    cmd.dwUserID = dwUser;
    return cmd;
}

// Takes everybody in one room to another; the rooms themselves stay where they are.
stDispatchSubChannelAskCmd DragRoom(uint16_t wFrom, uint16_t wTo)
{
    stDispatchSubChannelAskCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL_ASK, 88001, wFrom);
    cmd.wDestinationID = wTo;
    return cmd;
}

stItemColourCmd Colour(uint16_t wRoom)
{
    stItemColourCmd cmd;
    cmd.cmd = protocol::VOICE_CMD;
    cmd.para = protocol::VOICE_PARA_SET_ITEM_COLOUR;
    cmd.qwChannelID = 88001;
    cmd.wSubChannelID = wRoom;
    cmd.dwColour = 0x0000FF;
    return cmd;
}

// For the records that aim at one person for a number of seconds. It takes the record by value and
// returns it filled, so it can be used within an expression.
template <class T>
T Aimed(T cmd, uint32_t dwUser, uint32_t dwSeconds)
{
    cmd.qwChannelID = 88001;
    cmd.dwUserID = dwUser;
    cmd.dwSeconds = dwSeconds;
    return cmd;
}

AddToBlackListCmd Listing(uint32_t dwUser)
{
    AddToBlackListCmd cmd;
    cmd.qwChannelID = 88001;
    cmd.dwUserID = dwUser;
    return cmd;
}

// Relation 0 invites a friend, 1 someone from the flock that is named. These travel in fields
// called zero, as does the result in the answer.
stInviteFriendToChannelCmd Invitation(uint32_t dwFrom, uint32_t dwTo, uint8_t byRelation = 0, uint32_t dwFlock = 0)
{
    stInviteFriendToChannelCmd cmd;
    cmd.dwChannelLow = 88001;
    cmd.dwOwnID = dwFrom;
    cmd.dwFriendID = dwTo;
    strcpy(cmd.szChannelName, "Hall");
    cmd.byZero2 = byRelation;
    cmd.dwZero = dwFlock;
    return cmd;
}

// A record without a default constructor, read over the one given.
template <class T>
T Over(T out, const std::string& record)
{
    // Copies no more than the record has, so a short one leaves the remaining fields as they were
    // in the one given.
    memcpy(&out, record.data(), std::min(sizeof(T), record.size()));
    return out;
}

// The byte of a reply at the offset, -1 when it is shorter.
int ByteAt(const std::string& record, size_t nOffset)
{
    // Made unsigned first, so a byte above 127 does not turn negative and cannot be mistaken for
    // the -1 of a short record.
    return record.size() > nOffset ? static_cast<uint8_t>(record[nOffset]) : -1;
}
} // namespace

// Everyone sits in the hall of 88001, whose queue holds carol, dave and bob:
// each row sends one request and looks at what its sender gets back (a
// para and a byte of it, or nothing) and at who else was sent the para the
// request passes as. The rows run in order and change the channel.
TEST_F(DemoServerChannelAdmin, EachRequestIsAnsweredToItsSenderAndReachesThoseItConcerns)
{
    for (int i = 0; i < PEOPLE; ++i)
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(i), 88001));
    // Carol becomes the head at row 0, dave stands at row 1 and bob at row 2; the rows about the
    // queue count on this.
    for (int n : {CAROL, DAVE, BOB})
        JoinQueue(n);
    const uint8_t V = protocol::VOICE_CMD, I = protocol::VOICE_INFO_CMD;
    const std::vector<int> kNobody, kAll = {ALICE, BOB, CAROL, DAVE}, kOthersOfAlice = {BOB, CAROL, DAVE};
    // A refused row usually stands before the same request from somebody who may, so the right and
    // not the request makes the difference. Later rows rely on earlier ones: the queue is closed
    // before alice is refused, dave is frozen and carol listed, so at the end alice and bob are
    // left in the channel.
    const struct {
        const char* pszWhat;
        int nActor;
        std::string record;
        uint8_t byReplyPara;  // 0: nothing comes back to the sender alone
        size_t nOffset;
        int nValue;
        uint8_t byPassCmd, byPassPara;
        std::vector<int> reached;
    } kRows[] = {
        {"a visitor may not open the board", CAROL, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_BROADCAST, 88001, 0)),
         protocol::VOICE_PARA_OPEN_BOARD, 16, 2, V, protocol::VOICE_PARA_OPEN_BOARD, kNobody},
        {"the owner may", ALICE, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_BROADCAST, 88001, 0)), protocol::VOICE_PARA_OPEN_BOARD,
         16, 0, V, protocol::VOICE_PARA_OPEN_BOARD, kNobody},
        {"a visitor's text broadcast", CAROL, WithText(BoardText(0, 3), "hi"), 0, 0, 0, V, protocol::VOICE_PARA_BOARD_TEXT, kNobody},
        {"a text whose length runs past the record", BOB, WithText(BoardText(0, 40), "hi"), 0, 0, 0, V, protocol::VOICE_PARA_BOARD_TEXT,
         kNobody},
        {"a manager's text broadcast reaches the others", BOB, WithText(BoardText(0, 3), "hi"), 0, 0, 0, V,
         protocol::VOICE_PARA_BOARD_TEXT, {ALICE, CAROL, DAVE}},
        {"a visitor's voice broadcast is refused", CAROL, Bytes(VoiceBoardCmd(protocol::VOICE_PARA_BEGIN_VOICE_BOARD, 88001, 0)),
         protocol::VOICE_PARA_VOICE_BOARD, 51, 3, V, protocol::VOICE_PARA_VOICE_BOARD, kNobody},
        {"the owner's voice broadcast begins for everyone", ALICE, Bytes(VoiceBoardCmd(protocol::VOICE_PARA_BEGIN_VOICE_BOARD, 88001, 0)),
         0, 0, 0, V, protocol::VOICE_PARA_VOICE_BOARD, kAll},
        {"and ends", ALICE, Bytes(VoiceBoardCmd(protocol::VOICE_PARA_END_VOICE_BOARD, 88001, 0)), 0, 0, 0, V,
         protocol::VOICE_PARA_VOICE_BOARD, kAll},
        {"the rank is the place among the hot channels", DAVE, Bytes(stAskRanksCmd(88001)), protocol::VOICE_PARA_RANKS, 18, 1, V,
         protocol::VOICE_PARA_RANKS, kNobody},
        {"a visitor's limits are refused", CAROL, Bytes(Limits(20)), protocol::VOICE_PARA_FACE_LENGTH_LIMITS, 27, 1, V,
         protocol::VOICE_PARA_FACE_LENGTH_LIMITS, kNobody},
        {"a visitor's limits of a room are refused", CAROL, Bytes(RoomLimits(1)), protocol::VOICE_PARA_FACE_LENGTH_LIMITS, 27, 1, V,
         protocol::VOICE_PARA_FACE_LENGTH_LIMITS, kNobody},
        {"the owner's limits of a room reach everyone", ALICE, Bytes(RoomLimits(1)), 0, 0, 0, V, protocol::VOICE_PARA_FACE_LENGTH_LIMITS,
         kAll},
        {"the owner's limits reach everyone", ALICE, Bytes(Limits(20)), 0, 0, 0, V, protocol::VOICE_PARA_FACE_LENGTH_LIMITS, kAll},
        {"a visitor's rule flags fail", CAROL, Bytes(RuleFlags()), protocol::VOICE_INFO_PARA_EXTRA_INFO_SET, 26, 0, I,
         protocol::VOICE_INFO_PARA_EXTRA_INFO_SET, kNobody},
        {"the owner's reach everyone", ALICE, Bytes(RuleFlags()), 0, 0, 0, I, protocol::VOICE_INFO_PARA_EXTRA_INFO_SET, kAll},
        {"a visitor forces nobody to push-to-talk", CAROL,
         Bytes(stPushToTalkAllCmd(V, protocol::VOICE_PARA_PUSH_TO_TALK_EVERYBODY, 88001, 0)), 0, 0, 0, V,
         protocol::VOICE_PARA_PUSH_TO_TALK_ALL, kNobody},
        {"a manager forces the hall", BOB, Bytes(stPushToTalkAllCmd(V, protocol::VOICE_PARA_PUSH_TO_TALK_EVERYBODY, 88001, 0)), 0, 0, 0, V,
         protocol::VOICE_PARA_PUSH_TO_TALK_ALL, kAll},
        {"a manager may not force the owner", BOB, Bytes(PushToTalkOn(ID(ALICE))), 0, 0, 0, V, protocol::VOICE_PARA_PUSH_TO_TALK_ME,
         kNobody},
        {"a manager forces one member, the room is told", BOB, Bytes(PushToTalkOn(ID(CAROL))), 0, 0, 0, V,
         protocol::VOICE_PARA_PUSH_TO_TALK_ME, kAll},
        {"a visitor moves nobody in the queue", CAROL, Bytes(QueueMove(ID(BOB), 2, 1)), 0, 0, 0, V, protocol::VOICE_PARA_MIC_QUEUE_MOVED,
         kNobody},
        {"nobody moves the head", ALICE, Bytes(QueueMove(ID(CAROL), 0, 1)), 0, 0, 0, V, protocol::VOICE_PARA_MIC_QUEUE_MOVED, kNobody},
        {"the owner moves bob up", ALICE, Bytes(QueueMove(ID(BOB), 2, 1)), 0, 0, 0, V, protocol::VOICE_PARA_MIC_QUEUE_MOVED, kAll},
        {"time goes only to the head", ALICE, Bytes(AddTime(ID(BOB))), 0, 0, 0, V, protocol::VOICE_PARA_MIC_TIME_ADDED, kNobody},
        {"the head's turn grows", ALICE, Bytes(AddTime(ID(CAROL))), 0, 0, 0, V, protocol::VOICE_PARA_MIC_TIME_ADDED, kAll},
        {"a visitor holds nothing", DAVE, Bytes(stMicHoldCmd(88001, 0, 1)), 0, 0, 0, V, protocol::VOICE_PARA_CONTROLLED_MIC, kNobody},
        {"the owner holds the microphone", ALICE, Bytes(stMicHoldCmd(88001, 0, 1)), 0, 0, 0, V, protocol::VOICE_PARA_CONTROLLED_MIC, kAll},
        {"the held head's turn does not end", CAROL, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_MIC_TURN_END, 88001, 0)), 0, 0, 0, V,
         protocol::VOICE_PARA_MIC_QUEUE_LEFT, kNobody},
        {"the owner closes the queue", ALICE, Bytes(stMicQueueOpenCmd(88001, 0, 0)), 0, 0, 0, V, protocol::VOICE_PARA_GRAB_MIC, kAll},
        {"a closed queue takes nobody", ALICE, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_MIC_QUEUE_JOIN, 88001, 0)),
         protocol::VOICE_PARA_MIC_QUEUE_RESULT, 18, 0, V, protocol::VOICE_PARA_MIC_QUEUE_JOINED, kNobody},
        {"a visitor clears nothing", DAVE, Bytes(stMicQueueClearCmd(88001, 0)), 0, 0, 0, V, protocol::VOICE_PARA_MIC_QUEUE_CLEARED,
         kNobody},
        {"the owner clears the queue", ALICE, Bytes(stMicQueueClearCmd(88001, 0)), 0, 0, 0, V, protocol::VOICE_PARA_MIC_QUEUE_CLEARED,
         kAll},
        {"a visitor drags nobody", CAROL, Bytes(Drag(ID(BOB), 1)), protocol::VOICE_PARA_DISPATCH_MEMBER, 24, 2, V,
         protocol::VOICE_PARA_DISPATCH_MEMBER, kNobody},
        {"nobody is dragged to a room that is not there", ALICE, Bytes(Drag(ID(BOB), 9)), protocol::VOICE_PARA_DISPATCH_MEMBER, 24, 3, V,
         protocol::VOICE_PARA_DISPATCH_MEMBER, kNobody},
        {"the owner drags bob", ALICE, Bytes(Drag(ID(BOB), 1)), 0, 0, 0, V, protocol::VOICE_PARA_DISPATCH_MEMBER, kAll},
        {"a visitor may not drag a room", CAROL, Bytes(DragRoom(0, 1)), protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, 28, 2, V,
         protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, kNobody},
        {"the owner drags bob's room", ALICE, Bytes(DragRoom(1, 2)), 0, 0, 0, V, protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, kAll},
        {"a visitor sets no reception room", CAROL, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_SET_RECEPTION, 88001, 1)), 0, 0, 0, V,
         protocol::VOICE_PARA_RECEPTION_SET, kNobody},
        {"the owner sets one", ALICE, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_SET_RECEPTION, 88001, 1)), 0, 0, 0, V,
         protocol::VOICE_PARA_RECEPTION_SET, kAll},
        {"and cancels it", ALICE, Bytes(stSubChannelIDCmd(V, protocol::VOICE_PARA_CLEAR_RECEPTION, 88001, 1)), 0, 0, 0, V,
         protocol::VOICE_PARA_RECEPTION_CANCELLED, kAll},
        {"a visitor colours nothing", DAVE, Bytes(Colour(1)), 0, 0, 0, V, protocol::VOICE_PARA_ITEM_COLOUR, kNobody},
        {"the owner's colour shows for everyone", ALICE, Bytes(Colour(1)), 0, 0, 0, V, protocol::VOICE_PARA_ITEM_COLOUR, kAll},
        {"a visitor freezes nobody", CAROL, Bytes(Aimed(LockIDAndMacCmd(), ID(DAVE), 60)), protocol::VOICE_PARA_LOCK_FAILED, 30, 0, V,
         protocol::VOICE_PARA_MEMBER_LOCKED, kNobody},
        {"a manager may not freeze the owner", BOB, Bytes(Aimed(LockIDAndMacCmd(), ID(ALICE), 60)), protocol::VOICE_PARA_LOCK_FAILED, 30,
         0, V, protocol::VOICE_PARA_MEMBER_LOCKED, kNobody},
        {"the owner freezes dave, everyone is told", ALICE, Bytes(Aimed(LockIDAndMacCmd(), ID(DAVE), 60)), 0, 0, 0, V,
         protocol::VOICE_PARA_MEMBER_LOCKED, kAll},
        {"the frozen user is out", ALICE, Bytes(Listing(ID(DAVE))), protocol::VOICE_PARA_BLACK_LIST_RESULT, 18, 3, V,
         protocol::VOICE_PARA_MEMBER_LOCKED, kNobody},
        {"a visitor lists nobody", CAROL, Bytes(Listing(ID(BOB))), 0, 0, 0, V, protocol::VOICE_PARA_BLACK_LIST_RESULT, kNobody},
        {"the owner black-lists carol", ALICE, Bytes(Listing(ID(CAROL))), protocol::VOICE_PARA_BLACK_LIST_RESULT, 18, 0, V,
         protocol::VOICE_PARA_MEMBER_LOCKED, {ALICE, BOB, CAROL}},
        {"the list, the world's dave and carol, is full: bob stays", ALICE, Bytes(Listing(ID(BOB))),
         protocol::VOICE_PARA_BLACK_LIST_RESULT, 18, 1, V, protocol::VOICE_PARA_MEMBER_LOCKED, kNobody},
        {"an invitation of someone in the channel is refused", ALICE, Bytes(Invitation(ID(ALICE), ID(BOB))),
         protocol::VOICE_PARA_INVITATION, 63, 3, V, protocol::VOICE_PARA_INVITATION, kNobody},
        {"one of someone who is no friend", ALICE, Bytes(Invitation(ID(ALICE), ID(DAVE))), protocol::VOICE_PARA_INVITATION, 63, 4, V,
         protocol::VOICE_PARA_INVITATION, kNobody},
        {"the owner's invitation reaches carol, out of the channel", ALICE, Bytes(Invitation(ID(ALICE), ID(CAROL))),
         protocol::VOICE_PARA_INVITATION, 63, 0, V, protocol::VOICE_PARA_INVITATION, {CAROL}},
        {"a room's password entry moves the member as an entry does", BOB, Bytes(RoomPassword(0)), protocol::VOICE_PARA_MOVED_ME, 16, 1,
         V, protocol::VOICE_PARA_MEMBER_MOVED, {ALICE}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.pszWhat);
        // Counted anew for each row, because many rows use the same para and the numbers add up
        // over the test.
        size_t counts[PEOPLE];
        for (int i = 0; i < PEOPLE; ++i)
            counts[i] = Received(i, row.byPassCmd, row.byPassPara);
        Person(row.nActor).Send(row.record);
        // The answer is read before the barrier, which would otherwise pass over it. The byte at
        // the offset is the result, whose place differs from record to record.
        if (row.byReplyPara != 0) {
            EXPECT_EQ(row.nValue, ByteAt(Person(row.nActor).Read(row.byPassCmd, row.byReplyPara), row.nOffset));
        }
        Barrier(row.nActor);
        for (int i = 0; i < PEOPLE; ++i) {
            // A refusal that comes back as the passing para is the sender's one copy.
            const bool bOneCopy = std::find(row.reached.begin(), row.reached.end(), i) != row.reached.end() ||
                                  (i == row.nActor && row.byReplyPara == row.byPassPara);
            // Exactly one copy for those who should have it, the sender's own answer included
            // where it has the same para, and none for the rest.
            EXPECT_EQ(bOneCopy ? 1u : 0u, Received(i, row.byPassCmd, row.byPassPara) - counts[i]) << "person " << i;
        }
    }
}

// What the rows leave behind: the queue's order, the held microphone, the
// drags' rooms and the board's copies for each reader.
TEST_F(DemoServerChannelAdmin, TheQueueControlsAndTheBroadcastCarryTheirActorAndRoom)
{
    for (int i = 0; i < PEOPLE; ++i)
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(i), 88001));
    for (int n : {CAROL, DAVE, BOB})
        JoinQueue(n);
    Person(ALICE).Send(QueueMove(ID(BOB), 2, 1));
    // The record has no default constructor, hence Over() with a dummy as the base. The actor is
    // in the field called reserved.
    const MicOrderMoveCmd moved = Over(QueueMove(0, 0, 0), Person(DAVE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_MOVED));
    EXPECT_EQ(ID(ALICE), moved.dwReserved) << "the actor at 14";
    // Bob was third and dave second; they have changed places and carol is still the head.
    EXPECT_EQ((std::vector<uint32_t>{ID(CAROL), ID(BOB), ID(DAVE)}), Queue(DAVE));
    Person(ALICE).Send(stMicHoldCmd(88001, 0, 1));
    const stMicHoldCmd held = Over(stMicHoldCmd(0, 0, 0), Person(CAROL).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_CONTROLLED_MIC));
    EXPECT_EQ(1, held.byHeld);
    EXPECT_EQ(ID(ALICE), held.dwReserved) << "the holder";
    // Carol tries to end her own turn while the microphone is held. The queue has to be as long as
    // before.
    Person(CAROL).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TURN_END, 88001, 0));
    EXPECT_EQ(3u, Queue(CAROL).size()) << "held, the head keeps his turn";
    // After the release the same request works: carol is out and bob follows as the head.
    Person(ALICE).Send(stMicHoldCmd(88001, 0, 0));
    Person(CAROL).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TURN_END, 88001, 0));
    EXPECT_EQ((std::vector<uint32_t>{ID(BOB), ID(DAVE)}), Queue(CAROL)) << "released, it ends";

    // Bob dragged to room 1 leaves the hall's queue; carol in room 2 below
    // it reads a broadcast to room 1 as one to her own room.
    Person(ALICE).Send(Drag(ID(BOB), 1));
    const stDispatchMemberCmd dragged = As<stDispatchMemberCmd>(Person(CAROL).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_DISPATCH_MEMBER));
    EXPECT_EQ(ID(ALICE), dragged.dwActorID);
    EXPECT_EQ(ID(BOB), dragged.dwUserID);
    EXPECT_EQ(1, dragged.wSubChannelID);
    EXPECT_EQ(0, dragged.byResult);
    // Leaving the room means leaving its queue, also when somebody else moved him. Dave is the
    // only one left in it.
    EXPECT_EQ((std::vector<uint32_t>{ID(DAVE)}), Queue(DAVE));
    Person(CAROL).Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 2));
    ASSERT_FALSE(Person(CAROL).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME).empty());
    // A broadcast to a room goes to the rooms below it as well. Carol's copy has her own room's
    // number and not that of the addressed one, so her client shows it where she is.
    Person(ALICE).Send(WithText(BoardText(1, 3), "hi"));
    const std::string board = Person(CAROL).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BOARD_TEXT);
    const ChannelBoardTextCmd text = As<ChannelBoardTextCmd>(board);
    EXPECT_EQ(2, text.wSubChannelID) << "her own room";
    EXPECT_EQ(ID(ALICE), text.dwUserID);
    EXPECT_EQ(std::string("hi\0", 3), board.substr(sizeof(text), 3));
    Barrier(ALICE);
    // The hall is above room 1, and a broadcast goes down, not up.
    EXPECT_EQ(0u, Received(DAVE, protocol::VOICE_CMD, protocol::VOICE_PARA_BOARD_TEXT)) << "dave in the hall is above room 1";
}

// A frozen user is refused with 25/4 result 10 and a black-listed one with
// 13/170 naming the lister, both until the settings window takes them off;
// the list pages carry them meanwhile.
TEST_F(DemoServerChannelAdmin, AFreezeAndTheBlackListKeepTheUserOutUntilTakenOff)
{
    for (int i = 0; i < PEOPLE; ++i)
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(i), 88001));
    // 600 seconds, far longer than the test runs, so the freeze does not end by itself before it
    // is lifted.
    Person(ALICE).Send(Aimed(LockIDAndMacCmd(), ID(DAVE), 600));
    const stMemberRemovedCmd locked = As<stMemberRemovedCmd>(Person(DAVE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_LOCKED));
    EXPECT_EQ(ID(ALICE), locked.dwActorID);
    EXPECT_EQ(ID(DAVE), locked.dwUserID);
    Person(BOB).Send(Listing(ID(CAROL)));
    EXPECT_EQ(0, As<stBlackListResultCmd>(Person(BOB).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST_RESULT)).byResult);
    EXPECT_EQ(10, Enter(Person(DAVE), 88001));
    Person(CAROL).Send(stEnterChannelCmd());
    stEnterChannelCmd enter;
    enter.qwChannelID = 88001;
    // Sent without Enter(), because a listed user is refused with a record of the voice cmd, and
    // Enter() would wait for a result of the other kind.
    Person(CAROL).Send(enter);
    const std::string refusal = Person(CAROL).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST_REFUSES);
    // The channel's id and one entry of the black list, and nothing else. The entry names who
    // listed her, for the client to show.
    ASSERT_EQ(sizeof(stChannelIDCmd) + sizeof(stBlackListInfo), refusal.size());
    const stBlackListInfo listing = As<stBlackListInfo>(refusal.substr(sizeof(stChannelIDCmd)));
    EXPECT_EQ(ID(CAROL), listing.dwUserID);
    EXPECT_EQ(ID(BOB), listing.dwManagerID);
    EXPECT_STREQ("Bob", listing.szManagerName);

    Person(ALICE).Send(LockedListQueryCmd(protocol::VOICE_PARA_LOCKED_LIST_QUERY, 88001));
    const std::string frozen = Person(ALICE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_LOCKED_LIST);
    ASSERT_EQ(1, As<stReturnLockUserMacListVoiceGroupUserCmd>(frozen).wCount);
    EXPECT_EQ(ID(DAVE), As<stLockedUserEntry>(frozen.substr(sizeof(stReturnLockUserMacListVoiceGroupUserCmd))).dwUserID);
    Person(ALICE).Send(BlackListQueryCmd(protocol::VOICE_PARA_BLACK_LIST_QUERY, 88001));
    const std::string black = Person(ALICE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST);
    // The world's dave counts as one, so a list that held the run's entries alone would give 1.
    EXPECT_EQ(2, As<stReturnBlackListVoiceUserCmd>(black).wCount) << "the world's dave and carol of the run";

    // Two requests with the same record and different paras: one takes dave off the frozen, the
    // other carol off the black list. Each names one user behind its head.
    for (const uint8_t para : {protocol::VOICE_PARA_UNFREEZE_LOCKED, protocol::VOICE_PARA_UNBLOCK_MEMBERS}) {
        UnblockMembersCmd off(para, 88001);
        off.wCount = 1;
        const uint32_t dwWho = para == protocol::VOICE_PARA_UNFREEZE_LOCKED ? ID(DAVE) : ID(CAROL);
        Person(ALICE).Send(Bytes(off) + std::string(reinterpret_cast<const char*>(&dwWho), sizeof(dwWho)));
    }
    // Alice's two requests must be done before the others try to enter over their own connections.
    Barrier(ALICE);
    EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(DAVE), 88001));
    EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(CAROL), 88001));
}

// Listing the world's dave again shows him once, now under the run's
// listing; the list then takes one more user and no other.
TEST_F(DemoServerChannelAdmin, TheBlackListShowsEachUserOnceUpToItsCap)
{
    for (int i = 0; i < PEOPLE; ++i)
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(i), 88001));
    // Asks for the whole list anew each time, so the counts and times below are those of the
    // moment.
    const auto list = [&] {
        Person(ALICE).Send(BlackListQueryCmd(protocol::VOICE_PARA_BLACK_LIST_QUERY, 88001));
        return Person(ALICE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST);
    };
    const auto listed = [&](int n) {
        Person(ALICE).Send(Listing(ID(n)));
        return As<stBlackListResultCmd>(Person(ALICE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST_RESULT)).byResult;
    };
    // The time of the entry the world comes with, to be compared with the one made in the run.
    const uint32_t dwWorldListing = As<stBlackListInfo>(list().substr(sizeof(stReturnBlackListVoiceUserCmd))).dwTime;
    EXPECT_EQ(0, listed(DAVE));
    const std::string once = list();
    // Dave was on the list and is listed again: still one entry, but with a later time, so the new
    // one has taken the old one's place.
    ASSERT_EQ(1, As<stReturnBlackListVoiceUserCmd>(once).wCount);
    EXPECT_LT(dwWorldListing, As<stBlackListInfo>(once.substr(sizeof(stReturnBlackListVoiceUserCmd))).dwTime) << "the run's listing";
    EXPECT_EQ(0, listed(CAROL));
    // Dave and carol fill it. Bob is refused with 1, and the list stays at its limit.
    EXPECT_EQ(1, listed(BOB)) << "full at " << CDemoServer::kBlackListCap;
    EXPECT_EQ(CDemoServer::kBlackListCap, As<stReturnBlackListVoiceUserCmd>(list()).wCount);
}

// The limits a manager set stay with their room for the run: a later
// entrant's base data and room list carry them, and the other rooms keep
// the world's.
// Alice gives "Room" a password in its settings: Carol, a visitor, is asked
// for it and refused a wrong one, the right one lets her in; Bob, a
// manager, needs none, and a later entrant's list marks the room.
TEST_F(DemoServerChannelAdmin, ARoomsPasswordKeepsOutTheVisitorsWithoutIt)
{
    for (int n : {ALICE, BOB, CAROL})
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(n), 88001));
    SubChannelBaseSetCmd base;
    base.qwChannelID = 88001;
    base.wSubChannelID = 1;
    // Two flags: that the room has a password, and that this record brings a new one. Without the
    // second a client could save other settings without knowing the password.
    base.byPassword = 1;
    base.byPasswordChanged = 1;
    strcpy(base.szPassword, "door");
    strcpy(base.szName, "Room");
    Person(ALICE).Send(base);
    // Carol sees that there is a password, which also shows that it is in force before she tries
    // the door.
    EXPECT_EQ(1, As<stSubChannelSettingsCmd>(Person(CAROL).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS)).byPassword);
    // Takes the record as bytes, so the plain entry and the one with a password go through the
    // same path. The result is at byte 16 of the answer.
    const auto moveResult = [&](int n, const std::string& record) {
        Person(n).Send(record);
        return ByteAt(Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME), 16);
    };
    const stEnterSubChannelCmd plain(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 1);
    EnterChannelPsdCmd wrong = RoomPassword(1), right = RoomPassword(1);
    strcpy(wrong.szPassword, "window");
    strcpy(right.szPassword, "door");
    // The same codes as for a whole channel: 7 asks for the password, 4 says it was wrong.
    EXPECT_EQ(7, moveResult(CAROL, Bytes(plain))) << "asked for the password";
    EXPECT_EQ(4, moveResult(CAROL, Bytes(wrong)));
    // Counted before the entry that succeeds. One more afterwards means that the earlier attempts
    // moved nobody.
    const size_t nMoves = Received(BOB, protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_MOVED);
    EXPECT_EQ(1, moveResult(CAROL, Bytes(right)));
    Barrier(CAROL);
    EXPECT_EQ(nMoves + 1, Received(BOB, protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_MOVED)) << "only her entry moved her";
    EXPECT_EQ(1, moveResult(BOB, Bytes(plain))) << "a manager needs none";
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(DAVE), 88001));
    // Dave gets the mark that the room is locked in his list, at the first entry, which is room 1.
    const std::string subs = Person(DAVE).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    ASSERT_GE(subs.size(), sizeof(stAccessListCmd) + sizeof(stSubChannelEntry));
    EXPECT_EQ(1, As<stSubChannelEntry>(subs.substr(sizeof(stAccessListCmd))).byPassword);
}

TEST_F(DemoServerChannelAdmin, KeptLimitsReachWhoeverEntersLater)
{
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(ALICE), 88001));
    Person(ALICE).Send(Limits(20));
    // The channel gets 20 and room 1 gets 12, so the two can be told apart in what dave is sent
    // later.
    TextChatLimitCmd room = Limits(12);
    room.dwSubChannelID = 1;
    Person(ALICE).Send(room);
    // Alice's changes must be kept before dave enters on his own connection.
    Barrier(ALICE);
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(DAVE), 88001));
    const stChannelBaseDataCmd base =
        As<stChannelBaseDataCmd>(Person(DAVE).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_BASE_DATA));
    EXPECT_EQ(20, base.wLengthLimit);
    EXPECT_EQ(3, base.wFaceLimit);
    EXPECT_EQ(1, base.byLengthFlag);
    const std::string list = Person(DAVE).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    const uint16_t wRooms = As<stAccessListCmd>(list).wCount;
    ASSERT_GE(wRooms, 2);
    for (uint16_t i = 0; i < wRooms; ++i) {
        const stSubChannelEntry entry = As<stSubChannelEntry>(list.substr(sizeof(stAccessListCmd) + i * sizeof(stSubChannelEntry)));
        SCOPED_TRACE(entry.wID);
        // Room 1 has its own 12. Room 2 shows 0: the channel's 20 is not handed down to it.
        EXPECT_EQ(entry.wID == 1 ? 12 : 0, entry.wLengthLimit);
    }
}

TEST_F(DemoServerChannelAdmin, InvitationsReachTheInvitedWhoMayComeIn)
{
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(ALICE), 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(BOB), 88001));
    // The results in byZero1: 0 sent, 1 the inviter is not in the channel, 3 the invited is
    // already there, 4 no friend, 5 not in the flock. Carol is invited twice, once by way of the
    // flock and once as a friend.
    const struct {
        int nFrom, nTo;
        uint8_t byRelation;
        uint32_t dwFlock;
        int nResult;
        const char* pszWhy;
    } kCases[] = {
        {CAROL, ALICE, 0, 0, 1, "carol is not in the channel"},
        {ALICE, BOB, 0, 0, 3, "bob is in it"},
        {ALICE, DAVE, 0, 0, 4, "dave is no friend of alice's"},
        {ALICE, DAVE, 1, 20001, 5, "nor in her flock"},
        {BOB, CAROL, 1, 20001, 0, "carol shares bob's flock"},
        {ALICE, CAROL, 0, 0, 0, "carol is alice's friend"},
    };
    // The inviter gets his own record back with the result, whatever it is. The receiver is looked
    // at only for a result of 0.
    for (const auto& c : kCases) {
        Person(c.nFrom).Send(Invitation(ID(c.nFrom), ID(c.nTo), c.byRelation, c.dwFlock));
        const stInviteFriendToChannelCmd echo =
            As<stInviteFriendToChannelCmd>(Person(c.nFrom).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_INVITATION));
        EXPECT_EQ(c.nResult, echo.byZero1) << c.pszWhy;
        if (c.nResult != 0)
            continue;
        const stInviteFriendToChannelCmd got =
            As<stInviteFriendToChannelCmd>(Person(c.nTo).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_INVITATION));
        EXPECT_EQ(ID(c.nFrom), got.dwOwnID) << "the inviter: " << c.pszWhy;
        EXPECT_STREQ("Hall", got.szChannelName);
    }
    // Dave was named twice. With alice's records done, a count of 0 for him is final.
    Barrier(ALICE);
    EXPECT_EQ(0u, Received(DAVE, protocol::VOICE_CMD, protocol::VOICE_PARA_INVITATION)) << "refused ones reach nobody";
    EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(CAROL), 88001)) << "accepting is entering";
}

TEST_F(DemoServerChannelAdmin, TheGameListNamesItsChannelAndTheGuildsHeadIsGrantedItsPage)
{
    // Two lists in one test because both depend on lines of this fixture: the game line with its
    // channel 88004 and the guild line with 88003.
    stAskGameChannelsCmd games;
    Person(BOB).Send(games);
    const std::string list = Person(BOB).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_GAME_CHANNELS);
    // One game with one channel: a head for the list, one for the game and a single id.
    ASSERT_EQ(sizeof(stGameChannelsCmd) + sizeof(stGameGroupHead) + sizeof(uint64_t), list.size());
    EXPECT_EQ(1, As<stGameChannelsCmd>(list).wGroupCount);
    const stGameGroupHead game = As<stGameGroupHead>(list.substr(sizeof(stGameChannelsCmd)));
    EXPECT_EQ(7, game.wGameID);
    EXPECT_STREQ("Quest", game.szName);
    EXPECT_EQ(88004u, As<uint64_t>(list.substr(sizeof(stGameChannelsCmd) + sizeof(stGameGroupHead))));
    // Game 7 owns the channel, game 8 does not exist. The wrong question gets result 1 and an
    // empty name, so nothing is told about a channel that belongs to another game.
    for (const uint32_t dwGame : {7u, 8u}) {
        stGameChannelInfoAskCmd ask;
        ask.qwChannelID = 88004;
        ask.dwGameID = dwGame;
        Person(BOB).Send(ask);
        const stGameChannelInfoCmd info = As<stGameChannelInfoCmd>(Person(BOB).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_GAME_CHANNEL_INFO));
        EXPECT_EQ(dwGame == 7 ? 0 : 1, info.byResult) << "game " << dwGame;
        EXPECT_STREQ(dwGame == 7 ? "QuestHall" : "", info.info.szName);
    }

    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(ALICE), 88003));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(BOB), 88003));
    // Alice is the head of the guild, bob just sits in its channel. To the same question she gets
    // a further question and he the list, which is also the proof that his request was dealt with.
    for (int n : {ALICE, BOB})
        Person(n).Send(stExtraInfoListCmd(88003));
    EXPECT_FALSE(Person(ALICE).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ASK_INFO).empty()) << "the head is asked";
    ASSERT_FALSE(Person(BOB).Read(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_EXTRA_INFO_LIST).empty());
    // Bob asks first and is not answered. Alice gets a grant with a token for the guild's page.
    for (int n : {BOB, ALICE})
        Person(n).Send(stChannelIDCmd(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_ASK_GUILD, 88003));
    const stGuildMgrGrantCmd grant = As<stGuildMgrGrantCmd>(Person(ALICE).Read(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_GUILD_MANAGER));
    EXPECT_EQ(88003u, grant.qwChannelID);
    EXPECT_EQ(1, grant.byPower);
    EXPECT_NE(0u, grant.dwToken);
    Barrier(BOB);
    // After the barrier both counts are final: neither the grant nor the question to the head went
    // to bob.
    EXPECT_EQ(0u, Received(BOB, protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_GUILD_MANAGER)) << "bob heads no guild";
    EXPECT_EQ(0u, Received(BOB, protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ASK_INFO));
}

namespace {
// The queue room's world with Dave, who has no guild, and a server whose
// log the test reads.
class DemoServerAnswers : public ::testing::Test {
protected:
    // Not derived from DemoServerWire because the server needs the log from its construction on,
    // which the other fixture does not offer.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_world.Parse(std::string(kWorld) + "micqueue 88001 2\nuser 10004 dave dave123 Dave\n", error)) << error;
        ASSERT_TRUE(m_server.Start());
    }
    CDemoWorld m_world;
    // Stands between world and server: it exists before the server gets its sink and is destroyed
    // after the server, so a last line still finds it.
    CDemoServerLog m_log;
    CDemoServer m_server{m_world, m_log.Sink()};
};
} // namespace

// A room's mode request is answered with the mode, turn and grabbing its
// entry gave it: any difference reads as a mode change in the client.
TEST_F(DemoServerAnswers, ARoomsModeIsTheOneTheEntryGaveIt)
{
    CBareClient bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(bob, m_server, "bob", "bob123").empty());
    stEnterChannelCmd enter;
    enter.qwChannelID = 88001;
    bob.Send(enter);
    const auto hall = As<stChannelBaseDataCmd>(bob.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_BASE_DATA));
    const std::string rooms = bob.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    ASSERT_EQ(2, As<stAccessListCmd>(rooms).wCount);
    // Keeps mode and grabbing by room as the entry told them; room 0 is the hall and comes from
    // the base data, the others from the list.
    std::map<uint16_t, std::pair<int, int>> entered = {{0, {hall.byMicMode, hall.byGrabMicAllowed}}};
    for (size_t i = 0; i < 2; ++i) {
        const auto entry = As<stSubChannelEntry>(rooms.substr(sizeof(stAccessListCmd) + i * sizeof(stSubChannelEntry)));
        entered[entry.wID] = {entry.byMicMode, entry.byGrabMicAllowed};
    }
    // What the world says: hall and room 1 have mode 1 without grabbing, room 2 has mode 3 with
    // it, from its micqueue line. Comparing with both this table and the entry catches a value
    // that is wrong in both places.
    const struct {
        uint16_t wRoom;
        int nMode, nGrab;
    } kRooms[] = {{0, 1, 0}, {1, 1, 0}, {2, 3, 1}};
    for (const auto& room : kRooms) {
        bob.Send(stSubChannelIDCmd(protocol::VOICE2_CMD, protocol::VOICE2_PARA_ASK_SUB_CHANNEL, 88001, room.wRoom));
        const std::string reply = bob.Read(protocol::VOICE2_CMD, protocol::VOICE2_PARA_SUB_CHANNEL_MODE);
        ASSERT_GE(reply.size(), sizeof(stSubChannelModeCmd)) << "room " << room.wRoom;
        const auto mode = As<stSubChannelModeCmd>(reply);
        EXPECT_EQ(room.wRoom, mode.wSubChannelID);
        const std::pair<int, int> told(mode.byMicMode, mode.byGrabMicAllowed);
        EXPECT_EQ(std::make_pair(room.nMode, room.nGrab), told) << "room " << room.wRoom;
        EXPECT_EQ(entered[room.wRoom], told) << "room " << room.wRoom;
        EXPECT_EQ(CDemoServer::kMicTime, mode.dwMicTime);
        EXPECT_EQ(1, mode.wAnnouncementLen) << "no announcement yet, its NUL counted";
        // One byte and it is the NUL; the length in the head is right for an empty text.
        EXPECT_EQ(std::string(1, '\0'), reply.substr(sizeof(mode), mode.wAnnouncementLen));
    }

    // Bob, a manager, puts his room by the queue: it stays so for the run.
    bob.Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 1));
    ASSERT_EQ(protocol::MOVE_RESULT_MOVED, As<stMovedMeCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME)).byResult);
    // The last argument is mode 3. A question for the room afterwards must give the new mode and
    // grabbing along with it, as for the room set up in the file.
    bob.Send(stChangeChannelModeCmd(88001, 1, 3));
    ASSERT_EQ(1, As<stMicModeCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_MODE)).byResult);
    bob.Send(stSubChannelIDCmd(protocol::VOICE2_CMD, protocol::VOICE2_PARA_ASK_SUB_CHANNEL, 88001, 1));
    const auto queued = As<stSubChannelModeCmd>(bob.Read(protocol::VOICE2_CMD, protocol::VOICE2_PARA_SUB_CHANNEL_MODE));
    EXPECT_EQ(3, queued.byMicMode);
    EXPECT_EQ(1, queued.byGrabMicAllowed);
}

// The information window's extended data shows the guild page of someone
// with a guild only; the keep-alive is taken without an answer and without
// a line, while a request nothing answers is logged.
TEST_F(DemoServerAnswers, TheGuildPageShowsForAGuildsMemberAndOnlyUnansweredRequestsAreLogged)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    // Bob has a role in 88001 and is shown a guild page; dave has none anywhere. Alice asks, who
    // has nothing to do with the answer.
    for (const auto& user : {std::make_pair(10002u, 1), std::make_pair(10004u, 0)}) {
        stUserIDRelationUserCmd ask(protocol::RELATION_PARA_ASK_EXTENDED_DATA);
        ask.dwUserID = user.first;
        alice.Send(ask);
        const auto shown = As<stGuildInfoRelationUserCmd>(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_GUILD_INFO));
        EXPECT_EQ(user.first, shown.dwUserID);
        EXPECT_EQ(user.second, shown.byShow) << user.first;
    }
    alice.Send(stKeepAliveCmd());
    // A request that does not exist. It must be found in the log, and the keep-alive sent before
    // it must not.
    alice.Send(stNullUserCmd(99, 1));
    // Answered after the two above: the server has seen them.
    stUserIDRelationUserCmd ask(protocol::RELATION_PARA_ASK_EXTENDED_DATA);
    ask.dwUserID = 10002;
    alice.Send(ask);
    ASSERT_FALSE(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_GUILD_INFO).empty());
    std::vector<std::string> unanswered;
    // From the lines about unanswered requests the part before the comma is kept, so that the
    // comparison does not hang on the rest of the wording. One line in all is expected.
    for (const std::string& line : m_log.Lines()) {
        if (line.find("not answered") != std::string::npos)
            unanswered.push_back(line.substr(0, line.find(',')));
    }
    EXPECT_EQ(std::vector<std::string>{"alice (10001) asked 99/1"}, unanswered);
}

// A nickname and then a signature saved with the base information reach
// the friend who watches her, each once, as the inline editors' records.
TEST_F(DemoServerAnswers, ANicknameAndASignatureSavedInTheSettingsReachHerFriend)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    ASSERT_FALSE(LogOnGateway(bob, m_server, "bob", "bob123").empty());
    // The record is fetched first and then changed, because saving sends the whole of it: fields
    // left empty would overwrite what is there.
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 7));
    stUserBaseInfoMainCharCmd saved =
        As<stUserBaseInfoMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO));
    SetFieldText(saved.person.szNickName, "Alicia");
    alice.Send(saved);
    const auto nick = As<stUserNickNameMainCharCmd>(bob.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NICKNAME));
    EXPECT_EQ(10001u, nick.dwUserID);
    EXPECT_EQ("Alicia", FieldText(nick.szNickName));

    // Saved again with only the signature changed: the next news is the
    // signature's.
    SetFieldText(saved.person.szMood, "gg");
    alice.Send(saved);
    // Waits for either kind. A nickname sent a second time would come first and be caught by the
    // assertion below, where a wait for the mood alone would pass over it.
    const std::vector<std::string> read = bob.ReadUntil([](const std::string& r) {
        return Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NICKNAME) || Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MOOD);
    });
    ASSERT_FALSE(read.empty());
    const std::string& next = read.back();
    ASSERT_TRUE(Is(next, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MOOD));
    const auto mood = As<stUserMoodMainCharCmd>(next);
    EXPECT_EQ(10001u, mood.dwUserID);
    EXPECT_EQ("gg", FieldText(mood.szMood));
}

namespace {
// For what happens to connections rather than to records: many of them, slow ones, silent ones,
// broken ones. It has a log to read and can drive the server's clock.
class DemoServerTraffic : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_world.Parse(kWorld, error)) << error;
        ASSERT_TRUE(m_server.Start());
    }
    // The clock source is shared by the whole program, so it is put back after each test, also
    // when one fails halfway.
    void TearDown() override { SetDemoClockSource(nullptr); }

    // 3/15 asked and answered: the server still serves this client.
    static bool AnswersTheNote(CBareClient& client)
    {
        // Used both as a barrier and as a sign of life: true means the server has dealt with all
        // this client sent and still talks to it.
        client.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
        return !client.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK).empty();
    }
    // Searches for a part of a line, so a test depends on the words that matter and not on names
    // or numbers around them.
    bool Logged(const std::string& part) const
    {
        const std::vector<std::string> lines = m_log.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    CDemoWorld m_world;
    CDemoServerLog m_log;
    CDemoServer m_server{m_world, m_log.Sink()};
};

// Atomic, because the test sets it while the server's threads read it.
std::atomic<uint32_t> g_dwClock{0};
uint32_t DrivenClock() { return g_dwClock.load(); }
} // namespace

// Winsock's set for select() holds 64 sockets unless it is defined larger. 70 idle connections go
// beyond that, and a server that waits with one such set would not see the next client.
TEST_F(DemoServerTraffic, IdleConnectionsPastASelectSetDoNotStopALogon)
{
    std::vector<std::unique_ptr<CBareClient>> idle;
    for (int i = 0; i < 70; ++i) {
        // Odd numbers go to the gateway, even ones to the logon port, 35 each, since both
        // listeners have to cope.
        const uint16_t wPort = i % 2 ? m_server.GetGatewayPort() : m_server.GetLogonPort();
        idle.push_back(std::make_unique<CBareClient>(wPort));
        ASSERT_TRUE(idle.back()->Connected());
    }
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    EXPECT_TRUE(AnswersTheNote(alice));
}

TEST(DemoServerCrowd, TwoHundredClientsAreServedAtOnce)
{
    // Two hundred accounts: a second logon of one account ends the first.
    std::string text;
    // Ids from 30000 to 30199, with account and password made from the same number, so the loops
    // below can name each user without a table.
    for (int i = 0; i < 200; ++i)
        text += "user " + std::to_string(30000 + i) + " user" + std::to_string(i) + " pw" + std::to_string(i) + " U" + std::to_string(i) + "\n";
    CDemoWorld world;
    std::string error;
    ASSERT_TRUE(world.Parse(text, error)) << error;
    CDemoServer server(world);
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<CBareClient>> clients;
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<CBareClient>(server.GetGatewayPort()));
        const std::string account = "user" + std::to_string(i);
        // The logons come one after the other while the earlier connections stay open, so the
        // number of clients grows to 200.
        ASSERT_FALSE(LogOnGateway(*clients.back(), server, account.c_str(), "pw" + std::to_string(i)).empty()) << i;
    }
    // A second pass after the last logon: it shows that the first clients were not pushed out by
    // the later ones and are still served.
    for (int i = 0; i < 200; ++i) {
        clients[i]->Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
        EXPECT_FALSE(clients[i]->Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK).empty()) << i;
        EXPECT_TRUE(server.IsLoggedOn(30000 + i));
    }
}

TEST_F(DemoServerTraffic, AClientThatStopsReadingIsDroppedWithoutHoldingUpTheOthers)
{
    // Alice's socket holds back little, so what she does not read waits on
    // the server.
    CBareClient alice(m_server.GetGatewayPort(), 16 * 1024), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    ASSERT_FALSE(LogOnGateway(bob, m_server, "bob", "bob123").empty());
    // Alice reads nothing more while Bob sends her 7 MB of messages, whose
    // frames compress to little less.
    std::string text(7900, ' ');
    // A fixed seed gives the same text on each run. 90 different characters in random order leave
    // little for a compression to gain.
    std::mt19937 random(7);
    for (char& c : text)
        c = static_cast<char>('!' + random() % 90);
    stSendChatMsgChatUserCmd head;
    head.dwPeerID = 10001;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    // 929 messages of 7900 characters. That is far beyond the 16 KB alice's socket takes, so
    // nearly all of it has to wait at the server.
    for (int i = 0; i < 7 * 1024 * 1024 / 7900; ++i)
        bob.Send(Bytes(head) + text + '\0');
    // Bob's answer comes although his messages for alice are stuck: the server must not wait for
    // her while it serves him.
    EXPECT_TRUE(AnswersTheNote(bob));
    // The server gives up on her in its own time, so this waits for the line in the log and does
    // not assume a moment.
    EXPECT_TRUE(WaitUntil([&] { return Logged("alice (10001) read nothing of"); }));
    EXPECT_FALSE(m_server.IsLoggedOn(10001)) << "her connection is dropped";
}

TEST_F(DemoServerTraffic, AConnectionThatDoesNotLogOnWithinThirtySecondsIsClosed)
{
    // From here on the server's time is a number this test sets, so thirty seconds pass without
    // waiting for them.
    SetDemoClockSource(DrivenClock);
    g_dwClock = 1000;
    CBareClient silent(m_server.GetGatewayPort()), alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    // Both came at 1000; the server has taken them once it answers Alice.
    ASSERT_TRUE(AnswersTheNote(alice));
    // One millisecond short of the limit. Alice's answer after it makes sure that the server has
    // run with this time.
    g_dwClock += stDemoLink::kLogonDeadlineMs - 1;
    ASSERT_TRUE(AnswersTheNote(alice));
    g_dwClock += 1;
    EXPECT_TRUE(WaitUntil([&] { return Logged("did not log on within 30 s"); }));
    // The predicate accepts whatever comes, so an empty result means the silent connection ended
    // without a record.
    EXPECT_TRUE(silent.ReadUntil([](const std::string&) { return true; }).empty()) << "closed, nothing sent";
    // She came at the same moment, so it is the missing logon that ends a connection and not its
    // age.
    EXPECT_TRUE(AnswersTheNote(alice)) << "a logged-on client stays";
}

// A user id in a voice datagram proves nothing by itself, so the relay holds a seated user to the
// address he first came from. A third socket tries to speak and listen as alice.
TEST_F(DemoServerWire, TheRelayKeepsASeatedUsersSeatForTheAddressThatTookIt)
{
    CVoiceRelay relay;
    ASSERT_TRUE(relay.Start({0}));
    m_server.SetVoiceRelay(relay);
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(alice, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(bob, 88001));
    // Three sockets and so three addresses, of which other belongs to no user.
    CRelayPeer aliceEngine(relay.Ports()[0]), bobEngine(relay.Ports()[0]), other(relay.Ports()[0]);
    std::vector<uint8_t> got;
    for (CRelayPeer* pEngine : {&aliceEngine, &bobEngine}) {
        pEngine->Send(VOICE_JOIN, 0, pEngine == &aliceEngine ? 10001 : 10002);
        pEngine->Send(VOICE_PING, 0, pEngine == &aliceEngine ? 10001 : 10002);
        // With the echo the relay has taken this address for the user.
        ASSERT_EQ(int(sizeof(stVoiceDatagram)), pEngine->Receive(got));
    }
    const uint32_t dwRefused = relay.Refused();
    other.Send(VOICE_JOIN, 0, 10001);
    other.Send(VOICE_PING, 0, 10001);
    EXPECT_NE(int(sizeof(stVoiceDatagram)), other.Receive(got, 200)) << "no echo for a second address";
    // The join and the ping are counted as refused, each on its own.
    EXPECT_EQ(dwRefused + 2, relay.Refused());
    bobEngine.Send(VOICE_FRAME, 0, 10002);
    // A frame of bob's goes to alice's first address and not to the second, so the attempt has not
    // taken the seat away.
    EXPECT_EQ(int(kVoiceMaxDatagram), aliceEngine.Receive(got)) << "her own engine still hears";
    EXPECT_NE(int(kVoiceMaxDatagram), other.Receive(got, 200)) << "the second address hears nothing";
    other.Send(VOICE_FRAME, 0, 10001);
    EXPECT_NE(int(kVoiceMaxDatagram), bobEngine.Receive(got, 200)) << "nor speaks as her";

    // Once she leaves the channel her seat is free for whoever joins next.
    alice.Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    // Bob's notice shows that the server has let her go, and with it the relay has freed the seat.
    // The ping from the other address is answered now.
    ASSERT_EQ(10001u, As<stMemberLeftCmd>(bob.Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_LEFT)).dwUserID);
    other.Send(VOICE_PING, 0, 10001);
    EXPECT_EQ(int(sizeof(stVoiceDatagram)), other.Receive(got));
}

namespace {
// The groups of a 5/1: each id with its name and members, in the list's order.
struct stListedGroup {
    uint16_t wID;
    std::string name;
    std::vector<uint32_t> members;
    // Lets gtest compare whole lists of groups; the order of the groups and of the members counts.
    bool operator==(const stListedGroup& o) const { return wID == o.wID && name == o.name && members == o.members; }
};
std::vector<stListedGroup> ListedGroups(const std::vector<std::string>& records)
{
    std::vector<stListedGroup> out;
    for (const std::string& r : records) {
        if (!Is(r, protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_LIST))
            continue;
        // Walks through entries of different length: each group is followed by as many ids as it
        // has members, and the next entry begins behind them.
        size_t nAt = sizeof(stFriendGroupListRelationUserCmd);
        for (uint16_t i = 0; i < As<stFriendGroupListRelationUserCmd>(r).wCount; ++i) {
            const stFriendGroupEntry entry = As<stFriendGroupEntry>(r.substr(nAt));
            nAt += sizeof(entry);
            stListedGroup group{entry.wGroupID, FieldText(entry.szName), {}};
            for (uint16_t m = 0; m < entry.wMemberCount; ++m, nAt += 4)
                group.members.push_back(As<uint32_t>(r.substr(nAt)));
            out.push_back(group);
        }
    }
    return out;
}
} // namespace

// All changes are made over one connection and looked at over another, in the list a logon brings.
// Only the change of order has an answer; the rest show up there or not at all.
TEST_F(DemoServerWire, FriendGroupsTheirOrderAndTheBlackListComeBackAtTheNextLogon)
{
    {
        CBareClient alice(m_server.GetGatewayPort());
        ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
        auto setGroup = [&](uint16_t wID, const char* pszName) {
            stSetGroupRelationUserCmd set;
            set.wGroupID = wID;
            appCopyText(set.szName, pszName, sizeof(set.szName));
            alice.Send(set);
        };
        // The group is first sent without a name and then with one; what counts later is "Raid".
        setGroup(10, "");
        setGroup(10, "Raid");
        setGroup(11, "Guild");
        setGroup(12, "Gone");
        setGroup(3, "Mine");  // a system group is not hers to name
        // Moves bob from the first group to the new one. The group must exist by then, so this
        // comes after the naming.
        stMoveFriendRelationUserCmd move;
        move.wSourceGroupID = 1;
        move.wTargetGroupID = 10;
        move.dwUserID = 10002;
        move.byMode = protocol::MOVE_MODE_MOVE;
        alice.Send(move);
        // Was made three requests earlier and must not be in the list.
        stDeleteGroupRelationUserCmd drop;
        drop.wGroupID = 12;
        alice.Send(drop);
        stGroupOrderRelationUserCmd order;
        // Positions are counted among her own groups: 10 goes from 0 to 1 and so behind 11.
        order.wGroupID = 10;
        order.byCurrentOrder = 0;
        order.byNewOrder = 1;
        alice.Send(order);
        const stGroupOrderRelationUserCmd answered = As<stGroupOrderRelationUserCmd>(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_ORDER));
        EXPECT_EQ(10, answered.wGroupID);
        EXPECT_EQ(1, answered.byNewOrder) << "the order changes on the answer, which is the request itself";
        // Putting carol on the black list takes her out of her group as well.
        stUserIDRelationUserCmd black(protocol::RELATION_PARA_BLACK_LIST);
        black.dwUserID = 10003;
        alice.Send(black);
        // Answered after all of the above: the server has taken them.
        alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
        ASSERT_FALSE(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK).empty());
    }
    CBareClient later(m_server.GetGatewayPort());
    const std::vector<stListedGroup> groups = ListedGroups(LogOn(later, "alice", "alice123"));
    // Friends is empty, since bob was moved and carol listed. Then her own groups in the new
    // order, and last the black list, which has its own name and not "Mine".
    const std::vector<stListedGroup> expected = {
        {1, "Friends", {}}, {11, "Guild", {}}, {10, "Raid", {10002}}, {3, appWideToAnsi(L"黑名单"), {10003}}};
    EXPECT_EQ(expected, groups);
}

// Carol's line in the world says busy, which is what she is shown as before her first logon. Once
// she has been here, her real state counts, and after she leaves it is offline.
TEST_F(DemoServerWire, SomeoneWhoLogsOffIsShownOfflineInTheFlocksMemberList)
{
    {
        CBareClient carol(m_server.GetGatewayPort());
        ASSERT_FALSE(LogOn(carol, "carol", "carol123").empty());
    }
    // The connection is closed by now, but the server notices on its own thread, so the test waits
    // for it.
    ASSERT_TRUE(WaitUntil([&] { return !m_server.IsLoggedOn(10003); }));
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stRequestFlockMembersGroupUserCmd members;
    members.dwFlockID = 20001;
    alice.Send(members);
    const std::string list = alice.Read(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST);
    ASSERT_GE(list.size(), sizeof(stFlockMembersGroupUserCmd) + 3 * sizeof(stFlockMemberEntry));
    // Looks for carol by her id, as the place of a member in the list is not the point here.
    for (int i = 0; i < 3; ++i) {
        const stFlockMemberEntry entry = As<stFlockMemberEntry>(list.substr(sizeof(stFlockMembersGroupUserCmd) + i * sizeof(stFlockMemberEntry)));
        if (entry.dwUserID == 10003)
            EXPECT_EQ(IMSTATE_OFFLINE, entry.wState) << "not busy as her data line says for before she came";
    }
}

// A client that lost its connection can return with the session value from its logon, without a
// password. The logon is done in its single steps here, because the test needs the values that
// LogOn() keeps to itself.
TEST_F(DemoServerTraffic, AClientWhoseConnectionBrokeComesBackWithItsSession)
{
    CBareClient logon(m_server.GetLogonPort());
    const stLogonOKCmd ok = As<stLogonOKCmd>(PasswordLogon(logon, "carol", "carol123"));
    ASSERT_EQ(protocol::LOGON_PARA_OK, ok.para);
    // The key lies somewhere in a larger block, and the record says at which offset. It points
    // into ok, which lives to the end of the test.
    const uint8_t* pKey = ok.gateway.keyBlock + ok.gateway.byKeyOffset;
    {
        // She enters as busy, and the block's end breaks the connection without a word to the
        // server.
        CBareClient gateway(m_server.GetGatewayPort());
        ASSERT_TRUE(EnterGateway(gateway, ok, IMSTATE_BUSY));
    }
    // The server must have noticed before she comes back, so that the return is one after a loss.
    ASSERT_TRUE(WaitUntil([&] { return !m_server.IsLoggedOn(10003); }));

    CBareClient stranger(m_server.GetGatewayPort());
    stReconnectCmd reconnect;
    reconnect.dwUserID = 10003;
    // One more than the right value. It is refused, and the right one still works afterwards.
    reconnect.dwSessionValue = ok.dwSessionValue + 1;
    stranger.Send(reconnect);
    EXPECT_FALSE(stranger.Read(protocol::LOGON_CMD, protocol::LOGON_PARA_RECONNECT_REFUSED).empty()) << "another session";

    CBareClient back(m_server.GetGatewayPort());
    // Has to be set before the request goes out: from the acceptance on, the server's records are
    // under DES with the key of the first logon.
    back.UseDesAfterAcceptance(pKey);
    reconnect.dwSessionValue = ok.dwSessionValue;
    back.Send(reconnect);
    ASSERT_FALSE(back.Read(protocol::LOGON_CMD, protocol::LOGON_PARA_RECONNECT_OK).empty());
    // Now the client's own records are too. An answer to the next request shows that both sides
    // use the same key.
    back.SendUnderDes();
    back.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
    EXPECT_FALSE(back.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK).empty()) << "served under DES";
    // She did not send her state again; busy is what the session had when it broke.
    EXPECT_EQ(IMSTATE_BUSY, m_server.ShownState(10003)) << "at the presence she had";
}

namespace {
// The record as the client sends it, with the first field after the header.
template <class T>
std::string AskAbout(T ask, uint32_t dwUserID)
{
    // For the many requests that differ in type but ask about one user.
    ask.dwUserID = dwUserID;
    return Bytes(ask);
}

// Room 0 means the channel's hall, and the permission is then the channel's own.
stTextPermissionCmd TextPermission(uint16_t wRoom, uint8_t byPermission)
{
    stTextPermissionCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_TEXT_PERMISSION, 88001, wRoom);
    cmd.byPermission = byPermission;
    return cmd;
}

// The number of games that follow behind the record; the games themselves are appended by the
// caller.
stWebGameListMainCharCmd WebGames(uint16_t wCount)
{
    stWebGameListMainCharCmd cmd;
    cmd.wCount = wCount;
    return cmd;
}
} // namespace

// Each request the tip, the tree's menus and the tabs send is answered with
// the record their windows wait for, carrying what the run keeps.
TEST_F(DemoServerChannelAdmin, TheTipsMenusAndTabsAreAnsweredWithWhatTheirWindowsWaitFor)
{
    for (int i = 0; i < PEOPLE; ++i)
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(i), 88001));
    // A full record with name and link, compared byte for byte when it comes back.
    stWebGameEntry game;
    strcpy(game.szName, "Tetris");
    strcpy(game.szLink, "http://127.0.0.1/tetris");
    const uint8_t V = protocol::VOICE_CMD;
    // Each row has a check of its own, because the answers are of different types. The check gets
    // the record as it came and reads from it what matters for that window.
    const struct {
        const char* pszWhat;
        int nActor;
        std::string record;
        uint8_t byCmd, byPara;
        std::function<void(const std::string&)> check;
    } kRows[] = {
        {"a manager's tip names the channel whose role he holds", ALICE, AskAbout(stMemberTipsRequestCmd(), ID(BOB)), V,
         protocol::VOICE_PARA_MEMBER_CHANNEL,
         [](const std::string& r) {
             EXPECT_EQ(10002u, As<stMemberChannelCmd>(r).dwUserID);
             EXPECT_EQ(88001u, As<stMemberChannelCmd>(r).qwChannelID);
             EXPECT_STREQ("Hall", As<stMemberChannelCmd>(r).szChannelName);
         }},
        {"a visitor's tip names no guild", CAROL, AskAbout(stMemberTipsRequestCmd(), ID(DAVE)), V, protocol::VOICE_PARA_MEMBER_CHANNEL,
         [](const std::string& r) { EXPECT_EQ(0u, As<stMemberChannelCmd>(r).qwChannelID); }},
        {"a stranger's level", DAVE, AskAbout(stUserInfoRequestCmd(), ID(CAROL)), protocol::RELATION_CMD,
         protocol::RELATION_PARA_CHANNEL_LEVEL_BADGES,
         [](const std::string& r) { EXPECT_EQ(10003u, As<stReturnChannelMemberTipsUserCmd>(r).dwUserID); }},
        {"a room's text permission passes as its settings", ALICE, Bytes(TextPermission(1, 1)), V, protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS,
         [](const std::string& r) {
             EXPECT_EQ(1, As<stSubChannelSettingsCmd>(r).wSubChannelID);
             EXPECT_EQ(1, As<stSubChannelSettingsCmd>(r).byTextPermission);
             EXPECT_STREQ("Room", As<stSubChannelSettingsCmd>(r).szName);
         }},
        {"the hall's as the channel's", BOB, Bytes(TextPermission(0, 2)), V, protocol::VOICE_PARA_CHANNEL_SETTINGS,
         [](const std::string& r) {
             EXPECT_EQ(10002u, As<stChannelSettingsCmd>(r).dwActorID);
             EXPECT_EQ(2, As<stChannelSettingsCmd>(r).byTextPermission);
             EXPECT_STREQ("Hall", As<stChannelSettingsCmd>(r).szName);
         }},
        {"a history entry deleted is echoed", DAVE, Bytes(stDeleteHistoryChannelCmd(88001, false)), protocol::CHANNEL_INFO_CMD,
         protocol::CHANNEL_DIRECTORY_PARA_HISTORY_DELETE,
         [](const std::string& r) {
             EXPECT_EQ(88001u, As<stRecentChangedCmd>(r).qwChannelID);
             EXPECT_EQ(1, As<stRecentChangedCmd>(r).byChanged);
         }},
        {"the whole history cleared too", DAVE, Bytes(stDeleteHistoryChannelCmd(0, true)), protocol::CHANNEL_INFO_CMD,
         protocol::CHANNEL_DIRECTORY_PARA_HISTORY_DELETE, [](const std::string& r) { EXPECT_EQ(1, As<stRecentChangedCmd>(r).byClearAll); }},
        {"no web games at first", CAROL, Bytes(stNullUserCmd(protocol::MAINCHAR_CMD, 41)), protocol::MAINCHAR_CMD,
         protocol::MAINCHAR_PARA_GAME_LIST, [](const std::string& r) { EXPECT_EQ(0, As<stWebGameListMainCharCmd>(r).wCount); }},
        {"the game voice state", CAROL, Bytes(stNullUserCmd(protocol::GAME_VOICE_CMD, 34)), protocol::GAME_VOICE_CMD,
         protocol::GAME_VOICE_PARA_CHANNEL_STATE, [](const std::string& r) { EXPECT_EQ(1, As<stGameVoiceStateCmd>(r).byState); }},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.pszWhat);
        Person(row.nActor).Send(row.record);
        const std::string reply = Person(row.nActor).Read(row.byCmd, row.byPara);
        // Stops before the check, which would otherwise read fields from an empty record.
        ASSERT_FALSE(reply.empty());
        row.check(reply);
    }
    // Carol's games come back at her next ask, as she sent them.
    Person(CAROL).Send(Bytes(WebGames(1)) + Bytes(game));
    // No answer to the saving is waited for: the question goes over the same connection and is
    // dealt with after it.
    Person(CAROL).Send(stNullUserCmd(protocol::MAINCHAR_CMD, 41));
    const std::string games = Person(CAROL).Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_GAME_LIST);
    ASSERT_EQ(sizeof(stWebGameListMainCharCmd) + sizeof(game), games.size());
    EXPECT_EQ(1, As<stWebGameListMainCharCmd>(games).wCount);
    EXPECT_EQ(Bytes(game), games.substr(sizeof(stWebGameListMainCharCmd)));
    // A later entry shows the rooms' text permissions.
    Person(DAVE).Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(DAVE), 88001));
    const std::string rooms = Person(DAVE).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    ASSERT_GE(rooms.size(), sizeof(stAccessListCmd) + sizeof(stSubChannelEntry));
    // The first entry is room 1, whose permission alice changed in one of the rows; dave's new
    // entry shows that it was kept.
    EXPECT_EQ(1, As<stSubChannelEntry>(rooms.substr(sizeof(stAccessListCmd))).byTextPermission);
}

// The queue, the kick with a reason, the reception room and the deletion
// are the managers' and reach those they concern; a visitor's do nothing.
TEST_F(DemoServerChannelAdmin, AManagersQueueKickReceptionAndDeletionReachTheRoom)
{
    for (int i = 0; i < PEOPLE; ++i)
        ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(i), 88001));
    // Bob, carol and dave go to room 1 while alice stays in the hall. The notices below can then
    // be looked for in the room and outside it.
    for (int n : {BOB, CAROL, DAVE}) {
        Person(n).Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, 88001, 1));
        ASSERT_EQ(protocol::MOVE_RESULT_MOVED, As<stMovedMeCmd>(Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME)).byResult);
    }
    stAddToMicQueueCmd queue;
    queue.qwChannelID = 88001;
    queue.dwUserID = ID(CAROL);
    queue.wSubChannelID = 1;
    // Dave sends exactly what bob sends after him; he is a visitor and bob a manager.
    Person(DAVE).Send(queue);
    Barrier(DAVE);
    EXPECT_EQ(0u, Received(CAROL, protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_ADDED)) << "dave is no manager";
    Person(BOB).Send(queue);
    for (int n : {BOB, CAROL, DAVE}) {
        const auto added = As<stMicQueueUserCmd>(Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_ADDED));
        EXPECT_EQ(10002u, added.dwActorID);
        EXPECT_EQ(10003u, added.dwUserID);
        // The queue was empty, so carol gets the first place, counted from 1 here.
        EXPECT_EQ(1, added.wPosition);
    }

    stKickWithReasonCmd kick;
    kick.qwChannelID = 88001;
    kick.dwUserID = ID(DAVE);
    kick.wSubChannelID = 1;
    strcpy(kick.szReason, "noisy");
    Person(ALICE).Send(kick);
    // Alice reads it in the hall, bob in the room dave was in, and dave himself. The reason
    // follows the record as text with its NUL, so six bytes for "noisy".
    for (int n : {ALICE, BOB, DAVE}) {
        const std::string told = Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_SENT_TO_HALL);
        ASSERT_GE(told.size(), sizeof(stKickedToParentCmd) + 6);
        EXPECT_EQ(10001u, As<stKickedToParentCmd>(told).dwActorID);
        EXPECT_EQ(10004u, As<stKickedToParentCmd>(told).dwUserID);
        EXPECT_EQ(std::string("noisy", 6), told.substr(sizeof(stKickedToParentCmd), 6));
    }

    // Counted beforehand, since his move into room 1 at the start was of the same kind.
    const size_t nMoves = Received(DAVE, protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME);
    // Room 2 exists, but no reception has been named, so the request is passed over without an
    // answer.
    Person(DAVE).Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_RECEPTION, 88001, 2));
    Barrier(DAVE);
    EXPECT_EQ(nMoves, Received(DAVE, protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME)) << "no reception room yet";
    // Alice's request and dave's come over two connections; it is the owner's naming of room 2
    // that makes his second attempt work.
    Person(ALICE).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_SET_RECEPTION, 88001, 2));
    Person(DAVE).Send(stEnterSubChannelCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_RECEPTION, 88001, 2));
    const auto moved = As<stMovedMeCmd>(Person(DAVE).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_MOVED_ME));
    EXPECT_EQ(protocol::MOVE_RESULT_MOVED, moved.byResult);
    EXPECT_EQ(2, moved.wSubChannelID);

    // Deleting the room takes its sub-rooms and the reception with it; dave
    // in it is in the hall for the next entrant.
    Person(DAVE).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DELETE_SUB_CHANNEL_ASK, 88001, 1));
    Barrier(DAVE);
    EXPECT_EQ(0u, Received(DAVE, protocol::VOICE_CMD, protocol::VOICE_PARA_DELETE_SUB_CHANNEL));
    Person(ALICE).Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DELETE_SUB_CHANNEL_ASK, 88001, 1));
    for (int n : {ALICE, BOB, CAROL, DAVE}) {
        const auto deleted = As<stSubChannelResultCmd>(Person(n).Read(protocol::VOICE_CMD, protocol::VOICE_PARA_DELETE_SUB_CHANNEL));
        EXPECT_EQ(1, deleted.wSubChannelID);
        EXPECT_EQ(protocol::SUB_CHANNEL_RESULT_DONE, deleted.byResult);
    }
    Person(CAROL).Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, 88001));
    ASSERT_EQ(protocol::ENTER_RESULT_ENTERED, Enter(Person(CAROL), 88001));
    // An empty list: room 2 lay below room 1 and went with it, and the channel had no others.
    EXPECT_EQ(0, ListCount(Person(CAROL).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS)));
}

// A game opens a channel for its players: made for the run among the
// maker's, joined by id, and one nobody made is not joined.
TEST_F(DemoServerChannelAdmin, AGameChannelIsMadeAndJoined)
{
    stCreateGameChannelCmd create;
    create.cmd = protocol::GAME_VOICE_CMD;
    // The record has no constructor that fills in what it is, so cmd and para are set by hand.
    create.para = 36;
    strcpy(create.szName, "Raid");
    Person(ALICE).Send(create);
    const auto made = As<stGameChannelCreatedCmd>(Person(ALICE).Read(protocol::GAME_VOICE_CMD, protocol::GAME_VOICE_PARA_CHANNEL_CREATED));
    // Ids above this floor are those of game channels, which keeps them apart from the channels of
    // the world.
    EXPECT_GT(made.qwChannelID, protocol::kGameVoiceChannelFloor);
    EXPECT_STREQ("Raid", made.szName);
    EXPECT_EQ(4, made.byKind);
    // The channel just made and an id that was not given out. Both are answered, the second with 0
    // in place of the permission.
    for (const uint64_t qwID : {made.qwChannelID, protocol::kGameVoiceChannelFloor + 99}) {
        // The request is put together as bytes: cmd and para in front, the channel's id at byte 6,
        // the rest zero.
        std::string join(85, '\0');
        join[0] = static_cast<char>(protocol::GAME_VOICE_CMD);
        join[1] = 41;
        memcpy(&join[6], &qwID, sizeof(qwID));
        Person(BOB).Send(join);
        const auto joined = As<stGameChannelJoinedCmd>(Person(BOB).Read(protocol::GAME_VOICE_CMD, protocol::GAME_VOICE_PARA_CHANNEL_JOINED));
        EXPECT_EQ(qwID, joined.qwChannelID);
        EXPECT_EQ(qwID == made.qwChannelID ? protocol::GAME_CHANNEL_ENTER : 0, joined.byEnter);
        if (qwID != made.qwChannelID)
            continue;
        // Joining brings the entry's result without a separate request, so the client is in the
        // channel at once.
        const std::string entered = Person(BOB).Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_REPLY);
        EXPECT_EQ(protocol::ENTER_RESULT_ENTERED, As<stEnterReplyCmd>(entered).byResult);
        EXPECT_EQ(made.qwChannelID, As<stEnterReplyCmd>(entered).qwChannelID);
    }
}

// What she saved in her settings is what everyone who asks sees, and her
// head and head size come back at her next logon.
TEST_F(DemoServerAnswers, HerSavedDataAndHeadReachWhoeverAsksAndHerNextLogon)
{
    {
        // In a block of its own: alice is gone when dave asks, so what he sees is what the server
        // kept.
        CBareClient alice(m_server.GetGatewayPort());
        ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
        alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 7));
        // Fetched before it is changed, so that the fields she does not touch are sent back as
        // they were.
        stUserBaseInfoMainCharCmd saved =
            As<stUserBaseInfoMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO));
        saved.person.bySex = 2;
        saved.person.byAge = 30;
        SetFieldText(saved.person.szBirthday, "1996-05-04");
        SetFieldText(saved.person.szMood, "away for tea");
        alice.Send(saved);
        // The head is set with its own record and answered, the size of the heads with another one
        // that has no answer.
        stSetHeadMainCharCmd head;
        head.dwHeadIndex = 17;
        alice.Send(head);
        ASSERT_FALSE(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SET_HEAD_RESULT).empty());
        stHeadSizeMainCharCmd size;
        size.bySmallHeads = 1;
        alice.Send(size);
        // Answered after both: the server has kept them.
        alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 7));
        ASSERT_FALSE(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO).empty());
    }
    CBareClient dave(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(dave, m_server, "dave", "dave123").empty());
    stRequestUserInfoCmd ask;
    ask.dwUserID = 10001;
    // Dave is no friend of hers and shares nothing with her, yet gets the saved values, and the
    // head along with them.
    dave.Send(ask);
    const auto data = As<stUserFullInfoRelationUserCmd>(dave.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_FULL_INFO));
    EXPECT_EQ(2, data.person.bySex);
    EXPECT_EQ(30, data.person.byAge);
    EXPECT_EQ("1996-05-04", FieldText(data.person.szBirthday));
    EXPECT_EQ("away for tea", FieldText(data.person.szMood));
    EXPECT_EQ(17u, data.dwHeadNumber);

    CBareClient alice(m_server.GetGatewayPort());
    const std::vector<std::string> logon = LogOnGateway(alice, m_server, "alice", "alice123");
    const auto it = std::find_if(logon.begin(), logon.end(), [](const std::string& r) {
        return Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA);
    });
    // Checked before the iterator is used: a logon without the own data would otherwise be read
    // past its end.
    ASSERT_NE(logon.end(), it);
    EXPECT_EQ(17u, As<stUserMainDataMainCharCmd>(*it).dwHeadNumber);
    EXPECT_EQ(1, As<stUserMainDataMainCharCmd>(*it).byDisplayMode);
}
