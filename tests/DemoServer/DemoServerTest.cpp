// The demo server on the wire, without the client program: password
// refusals, the data a logon brings, presence passed to a friend, private
// messages passed between two users, the own profile asked for and saved,
// and a token logon with the token of the run, spoken by a bare client on
// the frame codec.
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"
#include "Support/ChildLines.h"
#include "Support/GuardWait.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <cstring>
#include <deque>
#include <functional>

namespace {
const char kWorld[] =
    "user 10001 alice alice123 Alice\n"
    "user 10002 bob bob123 Bob\n"
    "user 10003 carol carol123 Carol busy\n"
    "friends 10001 1 Friends 10002 10003\n"
    "friends 10002 1 Friends 10001\n"
    "notice 10001 Welcome to the demo\n"
    "request 10003 10001 it is Carol\n";

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}

std::string Last(const std::vector<std::string>& records)
{
    return records.empty() ? std::string() : records.back();
}

template <class T>
T As(const std::string& record)
{
    T out{};
    memcpy(&out, record.data(), std::min(sizeof(T), record.size()));
    return out;
}

bool Is(const std::string& record, uint8_t cmd, uint8_t para)
{
    return record.size() >= 2 && static_cast<uint8_t>(record[0]) == cmd && static_cast<uint8_t>(record[1]) == para;
}

// A client of one connection: records out and in, every wait bounded.
class CBareClient : public IFrameSink {
public:
    explicit CBareClient(uint16_t wPort) : m_decoder(this)
    {
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        m_bConnected = connect(m_s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~CBareClient() override { closesocket(m_s); }

    stFrameCipherSpec GetReceiveCipher() override { return m_receive; }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override
    {
        m_inbox.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
        if (Is(m_inbox.back(), protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_RESULT) && pCmd[6] == 0)
            m_receive = m_des;
    }

    bool Connected() const { return m_bConnected; }
    void Send(const std::string& record)
    {
        m_encoder.Encode(record.data(), static_cast<uint32_t>(record.size()), m_send);
        send(m_s, reinterpret_cast<const char*>(m_encoder.Data()), static_cast<int>(m_encoder.Size()), 0);
    }
    template <class T>
    void Send(const T& record)
    {
        Send(Bytes(record));
    }

    // The records up to and with the first that matches; empty on time-out.
    std::vector<std::string> ReadUntil(const std::function<bool(const std::string&)>& last)
    {
        std::vector<std::string> got;
        for (;;) {
            while (!m_inbox.empty()) {
                got.push_back(m_inbox.front());
                m_inbox.pop_front();
                if (last(got.back()))
                    return got;
            }
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_s, &set);
            timeval tv = {5, 0};
            char buffer[8192];
            if (select(0, &set, nullptr, nullptr, &tv) != 1)
                return {};
            const int n = recv(m_s, buffer, sizeof(buffer), 0);
            if (n <= 0 || m_decoder.Feed(buffer, static_cast<uint32_t>(n)) != 0)
                return {};
        }
    }
    std::string Read(uint8_t cmd, uint8_t para)
    {
        return Last(ReadUntil([&](const std::string& r) { return Is(r, cmd, para); }));
    }
    // The next record of the category.
    std::string ReadOf(uint8_t cmd) { return Last(ReadUntil([&](const std::string& r) { return r[0] == static_cast<char>(cmd); })); }

    void UseDesAfterAcceptance(const uint8_t* pKey) { m_des = stFrameCipherSpec::Des(pKey); }
    void SendUnderDes() { m_send = m_des; }

private:
    SOCKET m_s;
    bool m_bConnected = false;
    CFrameDecoder m_decoder;
    CFrameEncoder m_encoder;
    stFrameCipherSpec m_receive = stFrameCipherSpec::Rc5(), m_send = stFrameCipherSpec::Rc5(), m_des;
    std::deque<std::string> m_inbox;
};

// The password field of 104/2 as the client builds it from the typed text.
void FillPassword(uint8_t (&field)[33], const std::string& password, const uint8_t* pChallenge)
{
    memset(field, 0, sizeof(field));
    field[0] = static_cast<uint8_t>(password.size() * 2);
    for (size_t i = 0; i < password.size(); ++i)
        ScrambleLogonWord(password[i], field + 1 + 2 * i);
    ScrambleWithChallenge(field, field[0] + 1u, pChallenge);
}

// 104/15, then 104/2 with the challenge: the server's answer.
std::string PasswordLogon(CBareClient& logon, const char* pszAccount, const std::string& password)
{
    logon.Send(stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_REQUEST_CHALLENGE));
    const stLogonChallengeCmd challenge = As<stLogonChallengeCmd>(logon.Read(protocol::LOGON_CMD, protocol::LOGON_PARA_ADDRESS));
    stPassLogonCmd cmd;
    appCopyText(cmd.szAccount, pszAccount, sizeof(cmd.szAccount));
    FillPassword(cmd.id.password, password, challenge.block);
    logon.Send(cmd);
    return logon.ReadOf(protocol::LOGON_CMD);
}

class DemoServerWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_world.Parse(kWorld, error)) << error;
        ASSERT_TRUE(m_server.Start());
    }

    // A whole password logon: the records the gateway sent up to step 5.
    std::vector<std::string> LogOn(CBareClient& gateway, const char* pszAccount, const std::string& password)
    {
        CBareClient logon(m_server.GetLogonPort());
        const stLogonOKCmd ok = As<stLogonOKCmd>(PasswordLogon(logon, pszAccount, password));
        EXPECT_EQ(protocol::LOGON_PARA_OK, ok.para);
        EXPECT_EQ(m_server.GetGatewayPort(), ok.gateway.wPort);
        gateway.UseDesAfterAcceptance(ok.gateway.keyBlock + ok.gateway.byKeyOffset);
        stGatewayLogonCmd cmd;
        cmd.dwGatewayTicket = ok.dwGatewayTicket;
        cmd.dwSessionValue = ok.dwSessionValue;
        cmd.wState = IMSTATE_ONLINE;
        gateway.Send(cmd);
        EXPECT_FALSE(gateway.Read(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_RESULT).empty());
        gateway.Send(stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_CONFIRM));
        gateway.SendUnderDes();
        return gateway.ReadUntil([](const std::string& r) {
            return Is(r, protocol::LOGON_CMD, protocol::LOGON_PARA_STEP) && r.size() > 6 && r[6] == 5;
        });
    }

    CDemoWorld m_world;
    CDemoServer m_server{m_world};
};
} // namespace

TEST_F(DemoServerWire, WrongPasswordAndUnknownAccountGetTheSameRefusal)
{
    const struct {
        const char* pszAccount;
        const char* pszPassword;
    } kCases[] = {{"alice", "alice124"}, {"alice", ""}, {"nobody", "alice123"}};
    for (const auto& c : kCases) {
        CBareClient logon(m_server.GetLogonPort());
        ASSERT_TRUE(logon.Connected());
        const stLogonCodeCmd reply = As<stLogonCodeCmd>(PasswordLogon(logon, c.pszAccount, c.pszPassword));
        EXPECT_EQ(protocol::LOGON_PARA_FAILED, reply.para) << c.pszAccount << "/" << c.pszPassword;
        EXPECT_EQ(4, reply.byCode);
    }
    EXPECT_FALSE(m_server.IsLoggedOn(10001));
}

TEST_F(DemoServerWire, LogonBringsOwnDataFriendsAndTheirPresence)
{
    CBareClient gateway(m_server.GetGatewayPort());
    const std::vector<std::string> records = LogOn(gateway, "ALICE", "alice123");
    ASSERT_FALSE(records.empty());
    bool bMain = false, bGroups = false, bStates = false;
    for (const std::string& r : records) {
        if (Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA)) {
            const stUserMainDataMainCharCmd main = As<stUserMainDataMainCharCmd>(r);
            bMain = main.dwUserID == 10001 && FieldText(main.szNickName) == "Alice";
        } else if (Is(r, protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_LIST)) {
            // One group of two: 8-byte head, 37-byte group, two ids.
            bGroups = r.size() == 8 + 37 + 8 && As<stFriendGroupListRelationUserCmd>(r).wCount == 1;
        } else if (Is(r, protocol::RELATION_CMD, protocol::RELATION_PARA_STATE_LIST)) {
            const stUserStateEntry* pEntries = reinterpret_cast<const stUserStateEntry*>(r.data() + 8);
            bStates = r.size() == 8 + 12 && pEntries[0].wState == IMSTATE_OFFLINE && pEntries[1].wState == IMSTATE_BUSY;
        }
    }
    EXPECT_TRUE(bMain);
    EXPECT_TRUE(bGroups);
    EXPECT_TRUE(bStates) << "bob offline, carol at the presence of her data line";
    EXPECT_TRUE(m_server.IsLoggedOn(10001));
}

TEST_F(DemoServerWire, WaitingNoticesAndRequestsFollowTheLogon)
{
    CBareClient gateway(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(gateway, "alice", "alice123").empty());
    const std::string notice = gateway.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_SYSTEM_TEXT);
    ASSERT_GE(notice.size(), sizeof(stSysMsgChatUserCmd));
    const stSysMsgChatUserCmd head = As<stSysMsgChatUserCmd>(notice);
    EXPECT_EQ(302, head.wType);
    // Records travel padded to whole cipher blocks.
    EXPECT_EQ("Welcome to the demo", notice.substr(sizeof(head), head.wTextLen));
    const stFriendRequestRelationUserCmd request =
        As<stFriendRequestRelationUserCmd>(gateway.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST));
    EXPECT_EQ(10003u, request.dwUserID);
    EXPECT_EQ("Carol", FieldText(request.szName));
    EXPECT_EQ("it is Carol", FieldText(request.szText));
    uint32_t dwHead = 0;
    memcpy(&dwHead, request.szText + 33, sizeof(dwHead));
    EXPECT_EQ(1u, dwHead);
}

TEST_F(DemoServerWire, PresenceAndMessagesPassBetweenTwoUsers)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    EXPECT_EQ(IMSTATE_ONLINE, As<stUserStateRelationUserCmd>(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE)).wState);

    stChangeStateMainCharCmd invisible;
    invisible.wState = IMSTATE_INVISIBLE;
    bob.Send(invisible);
    const stUserStateRelationUserCmd seen = As<stUserStateRelationUserCmd>(alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE));
    EXPECT_EQ(10002u, seen.dwUserID);
    EXPECT_EQ(IMSTATE_OFFLINE, seen.wState) << "invisible is shown as offline";

    const std::string text = "hello";
    stSendChatMsgChatUserCmd head;
    head.dwPeerID = 10001;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    bob.Send(Bytes(head) + text + '\0');
    const std::string got = alice.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_MESSAGE);
    ASSERT_GE(got.size(), sizeof(head) + text.size() + 1);
    EXPECT_EQ(10002u, As<stSendChatMsgChatUserCmd>(got).dwPeerID) << "the peer is the sender";
    EXPECT_EQ(text, got.substr(sizeof(head), text.size()));

    // A message to someone not logged on goes nowhere; one shorter than its text neither.
    head.dwPeerID = 10003;
    bob.Send(Bytes(head) + text + '\0');
    head.dwPeerID = 10001;
    head.wTextLen = 200;
    bob.Send(Bytes(head) + text + '\0');
    const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
    EXPECT_EQ(1, std::count_if(deliveries.begin(), deliveries.end(), [](const stDemoDelivery& d) { return d.cmd == protocol::CHAT_CMD; }));
}

TEST_F(DemoServerWire, TheChannelOfAFriendIsAnsweredAtOnce)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    stAskChannelRelationUserCmd ask;
    ask.dwUserID = 10002;
    alice.Send(ask);
    const std::string reply = alice.Read(protocol::RELATION_CMD, protocol::RELATION_PARA_CURRENT_CHANNEL);
    ASSERT_GE(reply.size(), sizeof(stFriendChannelRelationUserCmd));
    const stFriendChannelRelationUserCmd channel = As<stFriendChannelRelationUserCmd>(reply);
    EXPECT_EQ(10002u, channel.dwUserID);
    EXPECT_EQ(0u, channel.dwChannelLow | channel.dwChannelHigh) << "nobody sits in a channel";
}

TEST_F(DemoServerWire, FindsUsersByAccountOrNameAndWhoIsLoggedOn)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
    ASSERT_FALSE(LogOn(bob, "bob", "bob123").empty());
    const auto Found = [&](const std::string& reply) {
        std::vector<uint32_t> ids;
        for (size_t at = sizeof(stSearchResultListUserCmd); at + sizeof(stSearchUserInfo) <= reply.size(); at += sizeof(stSearchUserInfo))
            ids.push_back(As<stSearchUserInfo>(reply.substr(at)).dwUserID);
        return ids;
    };

    stSearchUserUserCmd byName;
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

    alice.Send(stSearchOnlineUserUserCmd());
    reply = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT);
    EXPECT_EQ((std::vector<uint32_t>{10001, 10002}), Found(reply));
    stSearchOnlineUserUserCmd more;
    more.dwCursor = As<stSearchResultListUserCmd>(reply).wCursor + 1u;
    alice.Send(more);
    EXPECT_TRUE(Found(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT)).empty());
}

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
    EXPECT_EQ(2u, As<stUserSettingsMainCharCmd>(settings).dwAddFriendRule) << "adding her needs a verification";

    // She saves a new nickname and mood under someone else's id, and lets nobody add her.
    stUserBaseInfoMainCharCmd saved = base;
    saved.dwUserID = 10002;
    appCopyText(saved.person.szNickName, "Alicia", sizeof(saved.person.szNickName));
    appCopyText(saved.person.szMood, "gg", sizeof(saved.person.szMood));
    alice.Send(saved);
    stUserSettingsMainCharCmd nobody;
    nobody.dwAddFriendRule = 3;
    alice.Send(nobody);
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 7));
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 11));
    const stUserBaseInfoMainCharCmd again =
        As<stUserBaseInfoMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO));
    EXPECT_EQ(10001u, again.dwUserID) << "only her own profile changes";
    EXPECT_EQ("Alicia", FieldText(again.person.szNickName));
    EXPECT_EQ(3u, As<stUserSettingsMainCharCmd>(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SETTINGS)).dwAddFriendRule);

    // Her next logon's own data carries them.
    CBareClient later(m_server.GetGatewayPort());
    bool bMain = false;
    for (const std::string& r : LogOn(later, "alice", "alice123")) {
        if (!Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA))
            continue;
        const stUserMainDataMainCharCmd main = As<stUserMainDataMainCharCmd>(r);
        bMain = FieldText(main.szNickName) == "Alicia" && FieldText(main.szMood) == "gg";
    }
    EXPECT_TRUE(bMain);
}

TEST_F(DemoServerWire, TokenOfTheRunLogsOnAgainAndAnyOtherIsRefused)
{
    uint32_t dwToken = 0;
    {
        CBareClient gateway(m_server.GetGatewayPort());
        for (const std::string& r : LogOn(gateway, "alice", "alice123")) {
            if (Is(r, protocol::TOKEN_CMD, protocol::TOKEN_PARA_TOKEN))
                dwToken = As<stTokenCmd>(r).dwToken;
        }
    }
    ASSERT_NE(0u, dwToken);
    for (const uint32_t dwTried : {dwToken + 1, dwToken}) {
        CBareClient verify(m_server.GetVerifyPort());
        stVerifyTokenCmd hello;
        appCopyText(hello.szAccount, "alice", sizeof(hello.szAccount));
        verify.Send(hello);
        ASSERT_FALSE(verify.Read(protocol::TOKEN_CMD, protocol::TOKEN_PARA_VERIFY_OK).empty());
        stKestrinTokenLogonCmd cmd;
        cmd.dwToken = dwTried;
        verify.Send(cmd);
        const std::string reply = verify.ReadOf(protocol::TOKEN_CMD);
        ASSERT_GE(reply.size(), 2u);
        EXPECT_EQ(dwTried == dwToken ? protocol::TOKEN_PARA_GATEWAY : protocol::TOKEN_PARA_VERIFY_FAILED,
                  static_cast<uint8_t>(reply[1]));
    }
}

TEST(DemoWorldData, FriendGroupIdsTheClientKeepsForItselfAreRefused)
{
    const struct {
        const char* pszGroup;
        bool bAccepted;
    } kCases[] = {{"1", true}, {"10", true}, {"24", true}, {"2", false}, {"3", false}, {"9", false}, {"25", false}, {"0", false}};
    for (const auto& c : kCases) {
        CDemoWorld world;
        std::string error;
        const std::string text = std::string(kWorld, sizeof(kWorld) - 1) + "friends 10003 " + c.pszGroup + " Group 10001\n";
        EXPECT_EQ(c.bAccepted, world.Parse(text, error)) << c.pszGroup;
        if (!c.bAccepted) {
            EXPECT_NE(std::string::npos, error.find("line 8")) << error;
        }
    }
}

std::wstring ShippedAccountsPath()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", sz, MAX_PATH);
    std::wstring path = std::wstring(L"Z:") + sz + L"\\tests\\DemoServer\\demo-accounts.txt";
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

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
    CChildLines server;
    ASSERT_TRUE(server.Start(L"VornaDemoServer.exe \"" + ShippedAccountsPath() + L"\""));
    const std::string prefix = "demo server: voice relay 127.0.0.1:";
    uint16_t wPort = 0;
    std::string line;
    while (server.ReadLine(line) && line != "demo server: ready") {
        if (line.compare(0, prefix.size(), prefix) == 0)
            wPort = static_cast<uint16_t>(std::stoul(line.substr(prefix.size())));
    }
    ASSERT_EQ(line, "demo server: ready");
    ASSERT_NE(wPort, 0);

    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_NE(s, INVALID_SOCKET);
    DWORD dwWait = kGuardWaitMs;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwWait), sizeof(dwWait));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(wPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
    const stVoiceDatagram* pEcho = VoiceDatagramCheck(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    ASSERT_NE(pEcho, nullptr);
    EXPECT_EQ(pEcho->byKind, VOICE_ECHO);
    EXPECT_EQ(pEcho->dwTime, 4242u);
    EXPECT_EQ(pEcho->qwUserID, 10001u);
}

TEST_F(DemoServerWire, UploadedHeadsAreKeptSentBackAndDeleted)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOn(alice, "alice", "alice123").empty());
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
    EXPECT_EQ(3, upload("h6.zip", "x").byKind) << "five heads at most";
    EXPECT_EQ(2, upload("..\\h7.zip", "x").byKind) << "no bare name";

    stSetUserDefHeadUserCmd ask;
    ask.dwUserID = 10001;
    appCopyText(ask.szFileName, "h2.zip", sizeof(ask.szFileName));
    alice.Send(ask);
    const std::string file = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY);
    const stUploadUserDefHeadUserCmd head = As<stUploadUserDefHeadUserCmd>(file);
    EXPECT_EQ(2, head.byType);
    EXPECT_EQ(0, head.byKind);
    EXPECT_EQ("packed2", file.substr(sizeof(head), head.dwLength));

    stDelUserDefHeadUserCmd del;
    appCopyText(del.szFileName, "h2.zip", sizeof(del.szFileName));
    alice.Send(del);
    std::string deleted = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED);
    ASSERT_GE(deleted.size(), 7u);
    EXPECT_EQ(1, deleted[6]);
    EXPECT_EQ("h2.zip", std::string(deleted.c_str() + 7));
    alice.Send(del);
    deleted = alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED);
    ASSERT_GE(deleted.size(), 7u);
    EXPECT_EQ(2, deleted[6]) << "already gone";

    CBareClient later(m_server.GetGatewayPort());
    std::string list;
    for (const std::string& r : LogOn(later, "alice", "alice123")) {
        if (Is(r, protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEADS))
            list = r.substr(sizeof(stUserDefHeadsMainCharCmd));
    }
    EXPECT_EQ(std::string("h1.zip\0h3.zip\0h4.zip\0h5.zip\0", 28), list);
}
