/*
 * Plays the chat service for a client on the same machine, with a logon, a verify and a gateway
 * listener served by one thread. A password or token accepted on the first two yields a ticket and
 * a session key; the gateway takes the ticket once and binds the connection to a user. From then
 * on OnGateway offers each record to a chain of handlers until one takes it. Presence, deliveries
 * and the logon count are also read from outside the thread and sit behind m_mutex. Start fills
 * the run's data before the thread begins, and Stop joins it before releasing anything.
 */
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoLink.h"
#include "DemoServer/DemoRecords.h"

#include "DemoServer/Kit/Loopback.h"
#include "DemoServer/Kit/ServerLogon.h"
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/MonitorCmd.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/Protocol/UserInfoRequestCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <winsock2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <deque>
#include <random>

namespace {
const uintptr_t kNoSocket = static_cast<uintptr_t>(INVALID_SOCKET);
// Failure codes of 104/3 and of 20/2 (the client adds 100 to the latter).
const uint8_t kWrongPassword = 4;
const uint8_t kTokenUnknown = 1;
const uint8_t kMainDataStep = 1;
const uint8_t kLogOffPara = 50;
const uint8_t kHourlyChannelReport = 19;  // 28/19
// 6/45: the server keeps no receive mode for the user.
// The notebook request, a bare header; a note holds at most 1024 bytes and its NUL.
const uint8_t kNotebookRequest = 15;
const uint16_t kMaxNoteBytes = 1025;
// Messages kept for one account not logged on; later ones are dropped.
const size_t kMaxWaitingMessages = 200;
// The own-profile requests, each a bare header.
const uint8_t kAskBaseInfo = 7, kAskDetailInfo = 45, kAskSettings = 11;
const uint32_t kVerificationNeeded = 2;

uint32_t RandomNumber()
{
    // One generator shared by its callers without a lock: they run on the server's thread, and a
    // call from elsewhere would need one.
    static std::mt19937 s_random{std::random_device{}()};
    return static_cast<uint32_t>(s_random());
}

// Others never see an invisible user.
uint16_t Shown(uint16_t wState)
{
    return wState == IMSTATE_INVISIBLE ? static_cast<uint16_t>(IMSTATE_OFFLINE) : wState;
}

bool IsPresence(uint16_t wState)
{
    // Offline counts as a presence a user may pick while connected; OnGatewayLogon makes an
    // exception of it.
    return wState == IMSTATE_OFFLINE || wState == IMSTATE_INVISIBLE || wState == IMSTATE_AWAY ||
           wState == IMSTATE_ONLINE || wState == IMSTATE_BUSY;
}

// A fresh challenge, kept by the connection and sent as cmd/para.
std::string NewChallenge(uint8_t cmd, uint8_t para, uint8_t (&challenge)[protocol::kChallengeBytes])
{
    // The password that comes back is recovered with these same bytes, so a second request on the
    // connection replaces the challenge for the logon after it.
    for (uint8_t& b : challenge)
        b = static_cast<uint8_t>(RandomNumber());
    stLogonChallengeCmd reply;
    reply.cmd = cmd;
    reply.para = para;
    reply.dwTimestamp = 0;
    memcpy(reply.block, challenge, sizeof(reply.block));
    return Bytes(reply);
}

std::string Refusal(uint8_t cmd, uint8_t para, uint8_t byCode)
{
    stLogonCodeCmd reply;
    reply.cmd = cmd;
    reply.para = para;
    reply.dwTimestamp = 0;
    reply.byCode = byCode;
    return Bytes(reply);
}
} // namespace

// One accepted connection: its link, and who it is once logged on.
struct CDemoServer::stConnection : stDemoLink {
    stConnection(uintptr_t s, enKind k) : stDemoLink(s), kind(k) {}
    // The key is wiped with the connection, so it does not linger in freed memory.
    ~stConnection() override { SecureZeroMemory(sessionKey, sizeof(sessionKey)); }

    // Called by the decoder while it is still feeding, ahead of the record's handler. The receive
    // cipher has to change here: frames behind the confirmation may lie in the same read and are
    // already under DES, so waiting for the handler would decode them with the old cipher.
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override
    {
        stDemoLink::OnCommand(pCmd, nLen);
        // The client's confirmation is the last record under RC5.
        if (kind == KIND_GATEWAY && nLen >= 2 && pCmd[0] == protocol::LOGON_CMD &&
            pCmd[1] == protocol::LOGON_PARA_GATEWAY_CONFIRM)
            receiveSpec = stFrameCipherSpec::Des(sessionKey);
    }

    enKind kind;
    uint8_t challenge[protocol::kChallengeBytes] = {};
    uint8_t sessionKey[8] = {};
    std::string account;   // as the verify server was told it
};

CDemoServer::CDemoServer(const CDemoWorld& world, LogSink log)
    : m_world(world), m_log(std::move(log)), m_tempFiles(m_log)
{
    // Marks the listeners as not open, so that Stop closes nothing when Start never ran or ended
    // early.
    std::fill(std::begin(m_listeners), std::end(m_listeners), kNoSocket);
}

CDemoServer::~CDemoServer()
{
    Stop();
}

bool CDemoServer::Start(uint16_t wLogonPort, uint16_t wVerifyPort, uint16_t wGatewayPort)
{
    // The world may be filled after construction; the run starts from it.
    m_discussions.clear();
    // The run works on its own copy: flocks made, left or changed while it lasts do not alter the
    // world's list.
    m_flocks = m_world.Flocks();
    m_friendGroups.clear();
    m_friendAsks.clear();
    for (const stDemoUser& user : m_world.Users()) {
        for (const stDemoGroup& group : m_world.GroupsOf(user.dwID))
            m_friendGroups.push_back(group);
        // Keyed by the one asked and the one asking, so of two requests from the same person the
        // later text stays.
        for (const stDemoNotice& request : m_world.RequestsFor(user.dwID))
            m_friendAsks[{user.dwID, request.dwFrom}].text = request.text;
    }
    for (const stDemoUser& user : m_world.Users()) {
        for (const stDemoTeam& team : m_world.DiscussionsOf(user.dwID)) {
            // Each member's list names the same discussion, so it is kept once, by its ID.
            if (!FindDiscussion(team.dwID))
                m_discussions.push_back(team);
        }
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return false;
    // Noted at once, so that Stop balances WSAStartup even when a later step of Start fails.
    m_bWinsock = true;
    const uint16_t wAsked[3] = {wLogonPort, wVerifyPort, wGatewayPort};
    // The index of a listener is also the kind of its connections: AcceptOn casts it to enKind, so
    // this order and the enum have to agree.
    for (int i = 0; i < 3; ++i) {
        m_listeners[i] = ListenOnLoopback(wAsked[i], m_wPorts[i], 16);
        // Listeners already opened stay in the array and are closed by Stop, which the destructor
        // calls too.
        if (m_listeners[i] == kNoSocket)
            return false;
    }
    if (!m_tempFiles.Start())
        return false;
    // Started last, since the thread reads the lists and listeners filled above without a lock.
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CDemoServer::Stop()
{
    m_bStop = true;
    // The thread uses the connections and the listeners, so it has to end before either goes.
    if (m_thread.joinable())
        m_thread.join();
    // Destroying the connections closes their sockets and wipes their keys, which has to come
    // before WSACleanup.
    m_connections.clear();
    m_tempFiles.Stop();
    for (uintptr_t& s : m_listeners) {
        if (s != kNoSocket)
            closesocket(static_cast<SOCKET>(s));
        // Reset so that a second Stop, as from the destructor, finds nothing to close.
        s = kNoSocket;
    }
    if (m_bWinsock)
        WSACleanup();
    m_bWinsock = false;
}

void CDemoServer::WriteClientSetup(const std::wstring& setupFile) const
{
    const std::wstring logon = std::to_wstring(GetLogonPort()), verify = std::to_wstring(GetVerifyPort());
    // Both pairs of logon keys name the one logon listener. The gateway has no key here, because
    // its port reaches the client in the answer to a logon.
    const struct {
        const wchar_t* pszKey;
        std::wstring value;
    } kKeys[] = {{L"loginAddress", L"127.0.0.1"},      {L"loginPort", logon},   {L"vornaLoginAddress", L"127.0.0.1"},
                 {L"vornaLoginPort", logon},          {L"verifyAddress", L"127.0.0.1"}, {L"verifyPort", verify}};
    for (const auto& key : kKeys)
        ::WritePrivateProfileStringW(L"Server", key.pszKey, key.value.c_str(), setupFile.c_str());
    if (m_pWeb)
        m_pWeb->WriteClientSetup(setupFile);
}

// What others may see of a user, from the freshest source down: the state of this run, then a
// log-off in this run, then the resting state of the world's data. An ID without an account is
// offline. It takes m_mutex, which is not recursive, so no caller may hold it.
uint16_t CDemoServer::ShownState(uint32_t dwID) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_states.find(dwID);
    if (it != m_states.end())
        return Shown(it->second);
    // Someone who logged off in the run is offline, whatever his data line says.
    if (m_loggedOff.count(dwID))
        return static_cast<uint16_t>(IMSTATE_OFFLINE);
    const stDemoUser* pUser = m_world.Find(dwID);
    return pUser ? pUser->wRestingState : static_cast<uint16_t>(IMSTATE_OFFLINE);
}

bool CDemoServer::IsLoggedOn(uint32_t dwID) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // An entry exists from the first SetPresence of a logon until Drop erases it, so an invisible
    // user counts as logged on here though ShownState calls him offline.
    return m_states.count(dwID) != 0;
}

std::vector<stDemoDelivery> CDemoServer::Deliveries() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Returns a copy made under the lock, so the caller can walk it while the server goes on
    // adding.
    return m_deliveries;
}

unsigned CDemoServer::LogonAttempts() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nLogonAttempts;
}

void CDemoServer::Run()
{
    const std::vector<uintptr_t> listeners(std::begin(m_listeners), std::end(m_listeners));
    while (!m_bStop) {
        // Entry i of links and of ready.links is connection i. Nothing may be erased from
        // m_connections until both have been walked, which is why handlers just mark a connection
        // closed.
        std::vector<stDemoLink*> links;
        for (const auto& conn : m_connections)
            links.push_back(conn.get());
        // The wait of at most 100 ms is also how soon an idle server notices m_bStop.
        const stDemoReady ready = PollDemoLinks(listeners, links, 100);
        for (size_t i = 0; i < links.size(); ++i) {
            stConnection& conn = *m_connections[i];
            if (ready.links[i] && !Serve(conn))
                conn.bClosed = true;
        }
        // New connections are added after the ready ones were served; the next poll is the first
        // to watch them.
        for (int i = 0; i < 3; ++i) {
            if (ready.listeners[i])
                AcceptOn(i);
        }
        const uint32_t dwNow = DemoClockNow();
        for (size_t i = 0; i < m_connections.size();) {
            stConnection& conn = *m_connections[i];
            // The user is set on gateway connections, so an idle logon or verify connection also
            // ends after the deadline.
            if (!conn.bClosed && conn.LateForLogon(dwNow)) {
                Log("a connection that did not log on within 30 s: closed");
                conn.bClosed = true;
            }
            if (!conn.bClosed) {
                ++i;
                continue;
            }
            // Dropped before it is erased, because Drop still reads the user and the overflow mark
            // from it.
            Drop(conn);
            // The next connection moves into place i, so the index stays as it is.
            m_connections.erase(m_connections.begin() + i);
        }
    }
}

void CDemoServer::AcceptOn(int nListener)
{
    // The limit counts connections of all three kinds together.
    const uintptr_t s = AcceptDemoLink(m_listeners[nListener], m_connections.size());
    if (s != kNoSocket)
        m_connections.emplace_back(new stConnection(s, static_cast<enKind>(nListener)));
}

bool CDemoServer::Serve(stConnection& conn)
{
    bool bRefused = false;
    // A record may move a seat in any handler: the relay learns the rooms
    // after each one.
    const bool bOpen = conn.Serve(
        [&](const std::string& record) {
            // The handler may close this connection or another one; the objects stay alive until
            // the round's last loop in Run.
            OnCommand(conn, record);
            SyncVoiceRooms();
        },
        bRefused);
    if (bRefused)
        Log("a frame the codec refuses: connection closed");
    return bOpen;
}

// Ends a user's presence while the connection object lives on. It does nothing for logon and
// verify connections, for a gateway connection without a user, or when called a second time for
// the same one.
void CDemoServer::Drop(stConnection& conn)
{
    if (conn.kind != KIND_GATEWAY || !conn.dwUser)
        return;
    if (conn.bOverflowed)
        Log(Name(conn.dwUser) + " read nothing of the last " + std::to_string(conn.nMaxQueued) + " bytes sent: connection dropped");
    Log(Name(conn.dwUser) + " left");
    const uint32_t dwUser = conn.dwUser;
    // Cleared before others are told: ConnectionOf no longer finds this connection, and the Drop
    // that Run makes later for one already put out returns at once.
    conn.dwUser = 0;
    const auto session = m_sessions.find(dwUser);
    // The presence is saved for OnReconnect. This has to precede SetPresence below, which
    // overwrites the state with offline.
    if (session != m_sessions.end()) {
        // The lock ends with this block; SetPresence takes the same mutex and would otherwise wait
        // forever.
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto state = m_states.find(dwUser);
        if (state != m_states.end())
            session->second.wState = state->second;
    }
    LeaveChannel(dwUser);
    SetPresence(dwUser, IMSTATE_OFFLINE);
    std::lock_guard<std::mutex> guard(m_mutex);
    // SetPresence has just stored an offline entry. Erasing it makes IsLoggedOn false, and the
    // mark in m_loggedOff keeps ShownState from falling back to the resting state.
    m_states.erase(dwUser);
    m_loggedOff.insert(dwUser);
}

void CDemoServer::OnCommand(stConnection& conn, const std::string& record)
{
    // The handlers read the first two bytes as cmd and para without a check of their own; this
    // test is what allows it.
    if (record.size() < sizeof(stNullUserCmd))
        return;
    switch (conn.kind) {
    case KIND_LOGON:
        return OnLogonServer(conn, record);
    case KIND_VERIFY:
        return OnVerifyServer(conn, record);
    case KIND_GATEWAY:
        return OnGateway(conn, record);
    }
}

void CDemoServer::OnLogonServer(stConnection& conn, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd != protocol::LOGON_CMD)
        return;
    if (para == protocol::LOGON_PARA_REQUEST_CHALLENGE)
        return Send(conn, NewChallenge(protocol::LOGON_CMD, protocol::LOGON_PARA_ADDRESS, conn.challenge));
    stPassLogonCmd pass;
    stNumberLogonCmd number;
    // Both forms of password logon end in one method: a number is written out as text and looked
    // up like an account name. A record too short for its struct is dropped without an answer.
    if (para == protocol::LOGON_PARA_PASSWORD && ReadAs(record, pass))
        return OnPasswordLogon(conn, FieldText(pass.szAccount), pass.id.password);
    if (para == protocol::LOGON_PARA_NUMBER_PASSWORD && ReadAs(record, number))
        return OnPasswordLogon(conn, std::to_string(number.dwAccount), number.id.password);
}

// Checks the password and, when it is right, answers with the gateway's address, a ticket and the
// block that hides the session key. The password field is read against the challenge last sent on
// this same connection, so the client has to ask for one first.
void CDemoServer::OnPasswordLogon(stConnection& conn, const std::string& account, const uint8_t* pPasswordField)
{
    CountLogonAttempt();
    std::string password = serverlogon::RecoverPassword(pPasswordField, conn.challenge);
    const stDemoUser* pUser = m_world.FindAccount(account);
    // An unknown account and a false password lead to the same refusal code; the log line does not
    // tell them apart either.
    const bool bAccepted = pUser && password == pUser->password;
    // Wiped ahead of both outcomes, so that no return leaves the clear password behind. An empty
    // password gives a length of 0.
    SecureZeroMemory(&password[0], password.size());
    if (!bAccepted) {
        Log("password logon of \"" + account + "\" refused");
        return Send(conn, Refusal(protocol::LOGON_CMD, protocol::LOGON_PARA_FAILED, kWrongPassword));
    }
    stLogonOKCmd reply = {};
    reply.cmd = protocol::LOGON_CMD;
    reply.para = protocol::LOGON_PARA_OK;
    // Fills reply.gateway as well, key block included, which is why the reply is wiped once it has
    // been sent.
    reply.dwGatewayTicket = OpenGateway(pUser->dwID, reply.gateway);
    reply.dwSessionValue = RandomNumber();
    Log(Name(pUser->dwID) + ": password accepted, on to the gateway");
    Send(conn, Bytes(reply));
    SecureZeroMemory(&reply, sizeof(reply));
}

void CDemoServer::OnVerifyServer(stConnection& conn, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd != protocol::TOKEN_CMD)
        return;
    stVerifyTokenCmd verify;
    stKestrinTokenLogonCmd kestrin;
    stNumberTokenLogonCmd number;
    if (para == protocol::TOKEN_PARA_VERIFY && ReadAs(record, verify)) {
        // Kept on the connection because the token record that follows does not name the account;
        // the number form carries its own.
        conn.account = FieldText(verify.szAccount);
        return Send(conn, NewChallenge(protocol::TOKEN_CMD, protocol::TOKEN_PARA_VERIFY_OK, conn.challenge));
    }
    if (para == protocol::TOKEN_PARA_KESTRIN_TOKEN && ReadAs(record, kestrin))
        return OnTokenLogon(conn, conn.account, kestrin.dwToken);
    if (para == protocol::TOKEN_PARA_NUMBER_TOKEN && ReadAs(record, number))
        return OnTokenLogon(conn, std::to_string(number.dwAccount), number.dwToken);
}

void CDemoServer::OnTokenLogon(stConnection& conn, const std::string& account, uint32_t dwToken)
{
    CountLogonAttempt();
    const stDemoUser* pUser = m_world.FindAccount(account);
    auto it = pUser ? m_tokens.find(pUser->dwID) : m_tokens.end();
    // A token is good within the run that issued it, for the account it was issued to. Zero is
    // refused outright; SendLogonData hands out odd numbers, so none of its tokens is zero.
    if (it == m_tokens.end() || it->second != dwToken || dwToken == 0) {
        Log("token logon of \"" + account + "\" refused: no such token in this run");
        return Send(conn, Refusal(protocol::TOKEN_CMD, protocol::TOKEN_PARA_VERIFY_FAILED, kTokenUnknown));
    }
    stTokenGatewayCmd reply = {};
    reply.cmd = protocol::TOKEN_CMD;
    reply.para = protocol::TOKEN_PARA_GATEWAY;
    reply.dwGatewayTicket = OpenGateway(pUser->dwID, reply.gateway);
    // The token path comes to the gateway with dwVerifyTicket, the password path with
    // dwGatewayTicket. Both are looked up in m_tickets, so the same number goes into the two
    // fields.
    reply.dwVerifyTicket = reply.dwGatewayTicket;
    Log(Name(pUser->dwID) + ": token accepted, on to the gateway");
    Send(conn, Bytes(reply));
    SecureZeroMemory(&reply, sizeof(reply));
}

void CDemoServer::CountLogonAttempt()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_nLogonAttempts;
}

// Prepares one entry to the gateway: a block of random bytes with the session key somewhere
// inside, and a ticket under which the server remembers user and key. The client finds the key by
// the offset, so the key itself is in no field of its own.
uint32_t CDemoServer::OpenGateway(uint32_t dwUser, stGatewayInfo& gateway)
{
    serverlogon::FillGateway(gateway, GetGatewayPort(), 0);
    for (uint8_t& b : gateway.keyBlock)
        b = static_cast<uint8_t>(RandomNumber());
    // The remainder runs from 0 to kMaxSessionKeyOffset inclusive. With an offset of 5 the key
    // begins at byte 5 of the block.
    gateway.byKeyOffset = static_cast<uint8_t>(RandomNumber() % (protocol::kMaxSessionKeyOffset + 1));
    uint32_t dwTicket = 0;
    // Draws again on zero or on a ticket still waiting, so that no pending logon is overwritten.
    while (dwTicket == 0 || m_tickets.count(dwTicket))
        dwTicket = RandomNumber();
    stPendingGateway& pending = m_tickets[dwTicket];
    pending.dwUser = dwUser;
    memcpy(pending.sessionKey, gateway.keyBlock + gateway.byKeyOffset, sizeof(pending.sessionKey));
    return dwTicket;
}

// Sorts the records of a gateway connection. Without a user it hears the three forms of gateway
// logon and the reconnection, and drops the rest unanswered; with one, the record goes down the
// chain until a handler takes it.
void CDemoServer::OnGateway(stConnection& conn, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (!conn.dwUser) {
        stGatewayLogonCmd logon;
        stTokenGatewayNumberCmd number;
        stTokenGatewayKestrinCmd kestrin;
        stReconnectCmd reconnect;
        if (cmd == protocol::LOGON_CMD && para == protocol::LOGON_PARA_GATEWAY_LOGON && ReadAs(record, logon))
            OnGatewayLogon(conn, logon.dwGatewayTicket, logon.wState, logon.dwSessionValue);
        else if (cmd == protocol::TOKEN_CMD && para == protocol::TOKEN_PARA_GATEWAY_NUMBER && ReadAs(record, number))
            OnGatewayLogon(conn, number.dwVerifyTicket, number.client.wState, 0);
        else if (cmd == protocol::TOKEN_CMD && para == protocol::TOKEN_PARA_GATEWAY_KESTRIN && ReadAs(record, kestrin))
            OnGatewayLogon(conn, kestrin.dwVerifyTicket, kestrin.client.wState, 0);
        else if (cmd == protocol::LOGON_CMD && para == protocol::LOGON_PARA_RECONNECT && ReadAs(record, reconnect))
            OnReconnect(conn, reconnect);
        // The logon records have been dealt with above; nothing below may run without a user.
        return;
    }
    stChangeStateMainCharCmd state;
    stRequestFlockMembersGroupUserCmd members;
    stRequestFlockGroupUserCmd flock;
    stAskChannelRelationUserCmd channel;
    stRequestUserInfoCmd userData;
    stUserIDRelationUserCmd remark(protocol::RELATION_PARA_ASK_REMARK);
    // Each branch with an empty body did its work in the condition: a handler returns true when
    // the record was its own, even if it dropped it, and false to let the next one look. A new
    // handler has to return false for whatever it does not know, or those behind it never see the
    // record. Where two could take the same record, the earlier one does.
    if (cmd == protocol::MAINCHAR_CMD && para == protocol::MAINCHAR_PARA_STATE_CHANGE && ReadAs(record, state)) {
        // A value that is no known presence is ignored, so m_states holds none from here.
        if (IsPresence(state.wState))
            SetPresence(conn.dwUser, state.wState);
    } else if (cmd == protocol::CHAT_CMD) {
        // Takes every chat record, so one that PassChat does not pass on ends there and never
        // reaches the log line below.
        PassChat(conn, record);
    } else if (cmd == protocol::GROUPUSER_CMD && para == protocol::GROUPUSER_PARA_REQUEST_MEMBERS && ReadAs(record, members)) {
        // The list comes first, the states after it. For a flock the asker is not in, neither is
        // sent.
        AnswerFlockRequest(conn, members.dwFlockID);
        stDemoTeam team;
        if (FlockOf(conn.dwUser, members.dwFlockID, team))
            SendMemberStates(conn, team);
    } else if (cmd == protocol::GROUPUSER_CMD && para == protocol::GROUPUSER_PARA_REQUEST_FLOCK && ReadAs(record, flock)) {
        AnswerFlockRequest(conn, flock.dwFlockID);
    } else if (cmd == protocol::GROUPUSER_CMD && OnFlockChat(conn, record)) {
    } else if (cmd == protocol::RELATION_CMD && para == protocol::RELATION_PARA_ASK_CHANNEL && ReadAs(record, channel)) {
        AnswerChannelRequest(conn, channel.dwUserID);
    } else if (cmd == protocol::MAINCHAR_CMD && OnUserDefHead(conn, record)) {

    } else if (cmd == protocol::RELATION_CMD && para == protocol::USERINFO_REQUEST_PARA && ReadAs(record, userData)) {
        AnswerUserData(conn, userData.dwUserID, userData.dwKind);
    } else if (cmd == protocol::RELATION_CMD && para == protocol::RELATION_PARA_ASK_REMARK && ReadAs(record, remark)) {
        AnswerRemark(conn, remark.dwUserID);
    } else if (cmd == protocol::MAINCHAR_CMD && OnOwnProfile(conn, record)) {
    } else if (OnGuilds(conn.dwUser, record)) {
    } else if (OnGuildPage(conn.dwUser, record)) {
    } else if (OnFormerChannelEntry(conn.dwUser, record)) {
    } else if (OnChannelAdmin(conn.dwUser, record)) {
    } else if (OnSubChannels(conn.dwUser, record)) {
    } else if (OnChannelSettings(conn.dwUser, record)) {
    } else if (OnChannelIcons(conn.dwUser, record)) {
    } else if (OnChannelRoles(conn.dwUser, record)) {
    } else if (OnChannelLists(conn.dwUser, record)) {
    } else if (OnPeerTalk(conn.dwUser, record)) {
    } else if (OnChannelChat(conn.dwUser, record)) {
    } else if (OnChannelAdministration(conn.dwUser, record)) {
    } else if (OnMemberTree(conn.dwUser, record)) {
    } else if (OnMainTabs(conn.dwUser, record)) {
    } else if (OnGameVoice(conn.dwUser, record)) {
    } else if (OnMicQueue(conn.dwUser, record)) {
    } else if (OnChannelMode(conn.dwUser, record)) {
    } else if (OnRoomMode(conn.dwUser, record)) {
    } else if (OnChannelOrder(conn.dwUser, record)) {
    } else if (OnVoice(conn.dwUser, record)) {
    } else if (OnVoicePanel(conn.dwUser, record)) {

    } else if (OnDice(conn.dwUser, record)) {
    } else if (cmd == protocol::MAINCHAR_CMD && OnSearch(conn, record)) {
    } else if (cmd == protocol::MAINCHAR_CMD && OnNotebook(conn, record)) {
    } else if (cmd == protocol::GROUPUSER_CMD && OnDiscussion(conn.dwUser, record)) {
    } else if (cmd == protocol::MAINCHAR_CMD && OnUserFind(conn, record)) {
    } else if (cmd == protocol::GROUPUSER_CMD && OnFlockFind(conn, record)) {
    } else if (cmd == protocol::GROUPUSER_CMD && OnFlockMaking(conn.dwUser, record)) {
    } else if (OnFriends(conn.dwUser, record)) {
    } else if (OnChannelFind(conn, record)) {
    } else if (cmd == protocol::TEMPFILE_CMD && OnTempFileRequest(conn.dwUser, record)) {
    } else if (!NeedsNoAnswer(cmd, para)) {
        // Reached when no handler took the record and NeedsNoAnswer does not know it either.
        Log(Name(conn.dwUser) + " asked " + std::to_string(cmd) + "/" + std::to_string(para) + ", " +
            std::to_string(record.size()) + " bytes: not answered");
    }
}

bool CDemoServer::NeedsNoAnswer(uint8_t cmd, uint8_t para)
{
    // The logon's last confirmations, the token's receipt, the log-off, the
    // keep-alive and the background reports (3/34 every ten minutes, the
    // hourly 13/101, 13/210 and 28/19 from a channel), whose arrival on a
    // used connection is all they ask; a crash report (7/12), an answer to
    // a peer library's query (11/10) and to a question about a flock the
    // demo never asks (6/42).
    return (cmd == protocol::LOGON_CMD && para == protocol::LOGON_PARA_GATEWAY_CONFIRM) ||
           (cmd == protocol::TIMER_CMD && para == protocol::TIMER_PARA_KEEPALIVE) ||
           (cmd == protocol::TOKEN_CMD && para == protocol::TOKEN_PARA_DONE) ||
           (cmd == protocol::MAINCHAR_CMD && (para == kLogOffPara || para == protocol::MAINCHAR_PARA_KEEP_ONLINE)) ||
           (cmd == protocol::VOICE_CMD && (para == protocol::VOICE_PARA_CHANNEL_ONLINE || para == protocol::VOICE_PARA_CHANNEL_REFRESH)) ||
           (cmd == protocol::CHANNEL_INFO_CMD && para == kHourlyChannelReport) ||
           (cmd == protocol::MONITOR_CMD && para == protocol::MONITOR_PARA_BUG_REPORT) ||
           (cmd == protocol::P2P_CMD && para == protocol::P2P_PARA_QUERY_ANSWER) ||
           (cmd == protocol::GROUPUSER_CMD && para == protocol::GROUPUSER_PARA_QUESTION_ANSWER);
}

void CDemoServer::AnswerRemark(stConnection& conn, uint32_t dwUserID)
{
    // Answers for a friend of the asker; a request about anyone else gets no reply.
    if (IsFriendOf(conn.dwUser, dwUserID))
        Deliver(conn.dwUser, RemarkRecord(conn.dwUser, dwUserID), dwUserID);
}

void CDemoServer::AnswerUserData(stConnection& conn, uint32_t dwUserID, uint32_t dwKind)
{
    // Checked here because ProfileOf and HeadOf take it for granted that the account exists.
    const stDemoUser* pUser = m_world.Find(dwUserID);
    if (!pUser) {
        Log(Name(conn.dwUser) + " asked for the data of " + std::to_string(dwUserID) + ", who has no account");
        return;
    }
    // What the user's own settings saved: his base information, details and head.
    const stProfile& profile = ProfileOf(dwUserID);
    stUserFullInfoRelationUserCmd reply;
    reply.dwTimestamp = 0;
    reply.dwUserID = dwUserID;
    reply.person = profile.base.person;
    reply.dwBadgeFlags = profile.base.dwBadgeFlags;
    reply.contact = profile.detail.contact;
    reply.background = profile.detail.background;
    HeadOf(dwUserID, reply.dwHeadNumber, reply.byHeadType, reply.szUserDefHead);
    // The kind asked for goes back unchanged in the reply.
    reply.dwPurpose = dwKind;
    Send(conn, Bytes(reply));
    Log(Name(conn.dwUser) + ": data of " + Name(dwUserID) + " sent");
}

bool CDemoServer::OnOwnProfile(stConnection& conn, const std::string& record)
{
    // Looked up before the para is known, so the profile comes into being even when the record
    // turns out to belong to another handler.
    stProfile& profile = ProfileOf(conn.dwUser);
    switch (static_cast<uint8_t>(record[1])) {
    case kAskBaseInfo:
        // The kept base information is a complete record with its own header, so it goes out as it
        // stands; the details and settings work the same way.
        Send(conn, Bytes(profile.base));
        return true;
    case kAskDetailInfo:
        Send(conn, Bytes(profile.detail));
        return true;
    case kAskSettings:
        // The last of the three the settings window asks for.
        Send(conn, Bytes(profile.settings));
        Log(Name(conn.dwUser) + ": own profile sent");
        return true;
    case protocol::MAINCHAR_PARA_BASE_INFO: {
        // Copied before the record overwrites it, so that PassProfileNames can compare the old
        // fields with the new.
        const stPersonBaseFields before = profile.base.person;
        // A client changes only its own profile, whatever id it writes.
        if (ReadAs(record, profile.base)) {
            profile.base.dwUserID = conn.dwUser;
            PassProfileNames(conn.dwUser, before);
        }
        return true;
    }
    case protocol::MAINCHAR_PARA_DETAIL_INFO:
        // A record too short for the struct leaves the kept details as they were, and the client
        // gets no answer in either case.
        ReadAs(record, profile.detail);
        return true;
    case protocol::MAINCHAR_PARA_SETTINGS:
        ReadAs(record, profile.settings);
        return true;
    default:
        return false;
    }
}

// Returns a user's profile and makes it from his account data on first use; later changes live in
// it for the run. The ID must belong to an account, since the result of Find is used without a
// check.
CDemoServer::stProfile& CDemoServer::ProfileOf(uint32_t dwUser)
{
    auto it = m_profiles.find(dwUser);
    if (it != m_profiles.end())
        return it->second;
    stProfile& profile = m_profiles[dwUser];
    const stDemoUser& user = *m_world.Find(dwUser);
    profile.base.dwUserID = dwUser;
    appCopyText(profile.base.person.szName, user.account.c_str(), sizeof(profile.base.person.szName));
    appCopyText(profile.base.person.szNickName, user.nickName.c_str(), sizeof(profile.base.person.szNickName));
    // The rule and the typing notice stand until the user's client saves settings of its own,
    // which replace the whole record.
    profile.settings.dwAddFriendRule = kVerificationNeeded;
    profile.settings.byShowTyping = 1;
    return profile;
}

// Turns a ticket into a logged-on connection. The result goes out under the old cipher, then come
// the server time, the first steps, the logon data, the presence, the last steps, and at the end
// what waited for the user. The client's confirmation later switches the receiving side in
// stConnection::OnCommand.
void CDemoServer::OnGatewayLogon(stConnection& conn, uint32_t dwTicket, uint16_t wState, uint32_t dwSessionValue)
{
    auto it = m_tickets.find(dwTicket);
    if (it == m_tickets.end()) {
        Log("gateway logon with an unknown ticket refused");
        // The connection stays open after the refusal, so the client may try another ticket until
        // the logon deadline.
        return Send(conn, serverlogon::ByteReply(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_RESULT, 1));
    }
    // Copied first, because the erase below ends the entry. A ticket opens the gateway once.
    const stPendingGateway pending = it->second;
    m_tickets.erase(it);
    // Has to come before this connection gets its user: Drop sets the user offline, and
    // ConnectionOf is to find a single connection for him.
    PutOutOlderConnection(pending.dwUser);
    // The key has to be in place before the result is sent, since the confirmation answering it
    // makes OnCommand switch to this key.
    memcpy(conn.sessionKey, pending.sessionKey, sizeof(conn.sessionKey));
    // What a later reconnection is checked against and takes its key from. A new logon overwrites
    // the value and key of the one before.
    stSession& session = m_sessions[pending.dwUser];
    session.dwSessionValue = dwSessionValue;
    memcpy(session.key, pending.sessionKey, sizeof(session.key));
    Send(conn, serverlogon::ByteReply(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_RESULT, 0));
    // Switched right after the result, so that reply is the last one under RC5 and the server time
    // is the first under DES.
    conn.sendSpec = stFrameCipherSpec::Des(conn.sessionKey);
    conn.dwUser = pending.dwUser;
    stServerTimeCmd clock;
    clock.dwServerTime = static_cast<uint32_t>(std::time(nullptr));
    Send(conn, Bytes(clock));
    // Steps 0 and 1 go ahead of the logon data, steps 2 to 5 after the presence is set.
    for (uint8_t byStep = 0; byStep <= kMainDataStep; ++byStep)
        Send(conn, serverlogon::ByteReply(protocol::LOGON_CMD, protocol::LOGON_PARA_STEP, byStep));
    SendLogonData(conn);
    SendUserDefHeads(conn);
    // The user counts as logged on before the last step goes out: a client
    // that has seen its logon end finds itself online here.
    Log(Name(conn.dwUser) + " logged on");
    // Offline or an unknown value becomes online; away, busy and invisible are kept as asked.
    SetPresence(conn.dwUser, IsPresence(wState) && wState != IMSTATE_OFFLINE ? wState : static_cast<uint16_t>(IMSTATE_ONLINE));
    for (uint8_t byStep = kMainDataStep + 1; byStep <= 5; ++byStep)
        Send(conn, serverlogon::ByteReply(protocol::LOGON_CMD, protocol::LOGON_PARA_STEP, byStep));
    // Sent after the last step, so notices and kept messages come behind all the lists of the
    // logon.
    SendWaitingNotices(conn);
    SendWaitingMessages(conn);
    ApplyRenumbers(conn.dwUser);
}

// A newer logon of the account puts the older one out.
void CDemoServer::PutOutOlderConnection(uint32_t dwUser)
{
    // A connection already marked closed is not found, so a user is put out once.
    stConnection* pOld = ConnectionOf(dwUser);
    if (!pOld)
        return;
    Log(Name(dwUser) + " logged on again: the older connection is put out");
    stNullUserCmd kicked(protocol::LOGON_CMD, protocol::LOGON_PARA_KICKED);
    // Has to go before the mark below: a closed link takes no more records.
    Send(*pOld, Bytes(kicked));
    Drop(*pOld);
    // Marked rather than erased, since Run may be walking the connections at this moment; it
    // removes this one at the end of its round.
    pOld->bClosed = true;
}

// A client whose connection broke while online comes back on a new one with
// the session of its logon: accepted under RC5, then DES both ways under
// that logon's key, at the presence he had.
void CDemoServer::OnReconnect(stConnection& conn, const stReconnectCmd& reconnect)
{
    const auto it = m_sessions.find(reconnect.dwUserID);
    if (it == m_sessions.end() || it->second.dwSessionValue != reconnect.dwSessionValue) {
        Log("a background reconnection of " + std::to_string(reconnect.dwUserID) + " refused: not a session of this run");
        return Send(conn, Bytes(stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_RECONNECT_REFUSED)));
    }
    // Drop, called inside, saves the older connection's presence in the session. It changes the
    // entry and adds none, so the iterator holds and wState below is the saved one.
    PutOutOlderConnection(reconnect.dwUserID);
    // Sent before the ciphers change, so the client can read it under RC5.
    Send(conn, Bytes(stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_RECONNECT_OK)));
    memcpy(conn.sessionKey, it->second.key, sizeof(conn.sessionKey));
    conn.sendSpec = stFrameCipherSpec::Des(conn.sessionKey);
    // No confirmation follows a reconnection, so the receiving side changes here together with the
    // sending one, unlike in OnGatewayLogon.
    conn.receiveSpec = stFrameCipherSpec::Des(conn.sessionKey);
    conn.dwUser = reconnect.dwUserID;
    Log(Name(conn.dwUser) + " is back after a broken connection");
    // Unlike a full logon, this sends no lists and no steps; it sets the presence, which also
    // tells the watchers when what they see changes.
    SetPresence(conn.dwUser, it->second.wState);
}

// Stores a private message whose receiver has no connection. PassChat has already put the sender's
// ID in place of the receiver's, so the record can later go out as it is.
void CDemoServer::KeepForLater(uint32_t dwFrom, uint32_t dwPeer, const std::string& message)
{
    // Without this check an ID that never logs on would collect messages for the whole run.
    if (!m_world.Find(dwPeer))
        return Log(Name(dwFrom) + " wrote to " + std::to_string(dwPeer) + ", who is no account: dropped");
    std::vector<std::string>& waiting = m_waitingMessages[dwPeer];
    if (waiting.size() >= kMaxWaitingMessages)
        return Log(Name(dwFrom) + " wrote to " + Name(dwPeer) + ", who is not logged on and has " +
                   std::to_string(kMaxWaitingMessages) + " messages waiting: dropped");
    waiting.push_back(message);
    Log(Name(dwFrom) + " wrote to " + Name(dwPeer) + ", who is not logged on: kept for the next logon");
}

// The messages sent him while he was away, in the order they came, each as
// its sender sent it.
void CDemoServer::SendWaitingMessages(stConnection& conn)
{
    const auto it = m_waitingMessages.find(conn.dwUser);
    if (it == m_waitingMessages.end())
        return;
    // Taken out of the map before the first one is delivered, so the list is gone from it whatever
    // happens while sending.
    const std::vector<std::string> waiting = std::move(it->second);
    m_waitingMessages.erase(it);
    for (const std::string& message : waiting) {
        uint32_t dwFrom = 0;
        // The sender's ID lies right behind the header, where PassChat wrote it. It is copied out
        // because the bytes of a string need not be aligned for a number.
        memcpy(&dwFrom, message.data() + sizeof(stNullUserCmd), sizeof(dwFrom));
        Deliver(conn.dwUser, message, dwFrom);
    }
}

void CDemoServer::SendWaitingNotices(stConnection& conn)
{
    const uint16_t kServerNoticeType = 302;
    // The world's notices are not used up by sending: each full logon brings them again.
    for (const stDemoNotice& notice : m_world.NoticesFor(conn.dwUser)) {
        stSysMsgChatUserCmd head;
        head.wType = kServerNoticeType;
        // The text follows the head without a closing NUL, so this length is what tells the client
        // where it ends.
        head.wTextLen = static_cast<uint16_t>(notice.text.size());
        Send(conn, Bytes(head) + notice.text);
    }
    SendFriendRequests(conn.dwUser);
    SendJoinRequests(conn.dwUser);
}

// Sends what a client needs to draw its main window: own data and settings, friend groups, the
// friends' information and states, flocks, discussions, and last the token. The user must have an
// account, since Find is used unchecked.
void CDemoServer::SendLogonData(stConnection& conn)
{
    const stDemoUser& me = *m_world.Find(conn.dwUser);
    const stPersonBaseFields& person = ProfileOf(me.dwID).base.person;
    stUserMainDataMainCharCmd main;
    main.dwUserID = me.dwID;
    appCopyText(main.szName, me.account.c_str(), sizeof(main.szName));
    // Nickname and mood come from the profile, where a change made in this run is kept; the
    // account name comes from the world.
    memcpy(main.szNickName, person.szNickName, sizeof(main.szNickName));
    memcpy(main.szMood, person.szMood, sizeof(main.szMood));
    HeadOf(me.dwID, main.dwHeadNumber, main.byHeadType, main.szUserDefHead);
    // Set when the user has a size kept in this run; otherwise the field stays as the record was
    // constructed.
    const auto size = m_smallHeads.find(me.dwID);
    if (size != m_smallHeads.end())
        main.byDisplayMode = size->second;
    Send(conn, Bytes(main));
    Send(conn, Bytes(ProfileOf(me.dwID).settings));

    const std::vector<stDemoGroup> groups = FriendGroupsOf(me.dwID);
    std::string list = Bytes(stFriendGroupListRelationUserCmd());
    // The header already lies at the front of the string, so the count is written into it there.
    // The pointer is used at once, because appending may move the bytes.
    reinterpret_cast<stFriendGroupListRelationUserCmd*>(&list[0])->wCount = static_cast<uint16_t>(groups.size());
    std::vector<uint32_t> friends;
    for (const stDemoGroup& group : groups) {
        // Zeroed so that no stray memory goes out in the unused part of the name.
        stFriendGroupEntry entry = {};
        entry.wGroupID = group.wID;
        appCopyText(entry.szName, group.name.c_str(), sizeof(entry.szName));
        entry.wMemberCount = static_cast<uint16_t>(group.members.size());
        Append(list, entry);
        // The IDs of a group follow its entry directly. Two groups of 2 and 1 members give:
        // header, entry, two IDs, entry, one ID.
        for (uint32_t dwID : group.members) {
            Append(list, dwID);
            friends.push_back(dwID);
        }
    }
    Send(conn, list);

    std::string infos = Bytes(stUserBaseInfoListRelationUserCmd());
    std::string states = Bytes(stUserStateListRelationUserCmd());
    // One entry in both lists for each ID gathered above, in the same order, so the two counts
    // below agree with the entries. ShownState hides a friend who is invisible.
    for (uint32_t dwID : friends) {
        Append(infos, FriendInfo(me.dwID, dwID));
        Append(states, stUserStateEntry{dwID, ShownState(dwID)});
    }
    reinterpret_cast<stUserBaseInfoListRelationUserCmd*>(&infos[0])->wCount = static_cast<uint16_t>(friends.size());
    reinterpret_cast<stUserStateListRelationUserCmd*>(&states[0])->wCount = static_cast<uint16_t>(friends.size());
    Send(conn, infos);
    Send(conn, states);

    for (const stDemoTeam& team : AllFlocksOf(me.dwID))
        Send(conn, FlockDataRecord(team));
    for (const stDemoTeam& team : m_discussions) {
        // The run's list holds everybody's discussions, so those without this user are passed
        // over.
        if (std::find(team.members.begin(), team.members.end(), me.dwID) != team.members.end())
            Send(conn, DiscussionRecord(team));
    }

    // The token of this run lets the client log on again without the password.
    uint32_t& dwToken = m_tokens[me.dwID];
    if (!dwToken)
        dwToken = RandomNumber() | 1u;
    stTokenCmd token;
    token.cmd = protocol::TOKEN_CMD;
    token.para = protocol::TOKEN_PARA_TOKEN;
    token.dwTimestamp = 0;
    token.dwToken = dwToken;
    Send(conn, Bytes(token));
}

// Sends the member list of one flock. It searches the asker's own flocks, so a request for a flock
// he is not in gets no answer.
void CDemoServer::AnswerFlockRequest(stConnection& conn, uint32_t dwFlockID)
{
    for (const stDemoTeam& team : AllFlocksOf(conn.dwUser)) {
        if (team.dwID != dwFlockID)
            continue;
        stFlockMembersGroupUserCmd head;
        head.cmd = protocol::GROUPUSER_CMD;
        head.para = protocol::GROUPUSER_PARA_MEMBER_LIST;
        head.dwFlockID = dwFlockID;
        head.wCount = static_cast<uint16_t>(team.members.size());
        std::string record = Bytes(head);
        for (uint32_t dwID : team.members) {
            stFlockMemberEntry entry = {};
            entry.dwUserID = dwID;
            entry.wState = ShownState(dwID);
            // Each member must have an account, because the result of Find is used unchecked.
            entry.dwHeadNumber = m_world.Find(dwID)->dwHeadNumber;
            entry.dwMask = FlockMask(team, dwID);
            const stKeptCard card = CardOf(team.dwID, dwID);
            appCopyText(entry.szCardName, card.name.c_str(), sizeof(entry.szCardName));
            entry.byCardNameShown = card.byNameShown;
            Append(record, entry);
        }
        Send(conn, record);
        // Locked after the list is built: ShownState in the loop takes the same mutex.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_deliveries.push_back({conn.dwUser, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_LIST, dwFlockID, 0});
        return;
    }
}

// Stores a user's presence and tells watchers and flocks when what they can see has changed. The
// comparison is between shown values: going from online to invisible is told as offline, while
// logging on invisible, or changing from invisible to offline, is told to nobody.
void CDemoServer::SetPresence(uint32_t dwUser, uint16_t wState)
{
    uint16_t wWasShown = 0;
    {
        // Held for the lookup and the change alone; the calls below take the mutex again for
        // themselves.
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_states.find(dwUser);
        // A user without an entry counts as offline, so the first visible state of a logon is
        // always a change.
        wWasShown = it != m_states.end() ? Shown(it->second) : static_cast<uint16_t>(IMSTATE_OFFLINE);
        m_states[dwUser] = wState;
    }
    const uint16_t wShown = Shown(wState);
    if (wShown == wWasShown)
        return;
    Log(Name(dwUser) + " shows presence " + std::to_string(wShown));
    for (uint32_t dwWatcher : WatchersOf(dwUser)) {
        stConnection* pTo = ConnectionOf(dwWatcher);
        // Watchers without a connection are skipped; they get the current states with the lists of
        // their next logon.
        if (!pTo)
            continue;
        stUserStateRelationUserCmd change;
        change.dwUserID = dwUser;
        change.wState = wShown;
        Send(*pTo, Bytes(change));
        // Taken per entry and released at the end of the turn, so no lock is held while the next
        // watcher's record is sent.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_deliveries.push_back({dwWatcher, change.cmd, change.para, dwUser, wShown});
    }
    TellFlocksOfPresence(dwUser, wShown);
}

void CDemoServer::TellFlocksOfPresence(uint32_t dwUser, uint16_t wShown)
{
    // A member's head in the others' open member lists follows 6/38, not
    // the friends' 5/8: members who are no friends see it too.
    for (const stDemoTeam& team : AllFlocksOf(dwUser)) {
        stMemberStateGroupUserCmd state;
        state.cmd = protocol::GROUPUSER_CMD;
        state.para = protocol::GROUPUSER_PARA_MEMBER_STATE;
        state.dwFlockID = team.dwID;
        state.dwUserID = dwUser;
        state.wState = wShown;
        for (uint32_t dwMember : team.members) {
            // The user's own client is left out, since it asked for the change.
            if (dwMember != dwUser)
                Deliver(dwMember, Bytes(state), dwUser, wShown);
        }
    }
}

// Passes a message between people who are not friends. On its way in, dwSenderID names the
// receiver; on its way out it names the sender. A message that cannot be passed on is not kept for
// later.
void CDemoServer::PassTempChat(stConnection& from, const std::string& record)
{
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stTempChatMsgChatUserCmd head;
    // The text length is read once the head is known to be whole; the sum then shows whether the
    // text is all there.
    if (!ReadAs(record, head) || record.size() < sizeof(head) + head.wTextLen)
        return Log(Name(from.dwUser) + " sent a temporary chat record shorter than its text: dropped");
    // Cuts off what lies behind the text, such as the padding of the cipher blocks.
    std::string out = record.substr(0, sizeof(head) + head.wTextLen);
    const uint32_t dwPeer = head.dwSenderID;
    // Points into out, which may not grow or shrink from here on.
    stTempChatMsgChatUserCmd* pOut = reinterpret_cast<stTempChatMsgChatUserCmd*>(&out[0]);
    stConnection* pTo = ConnectionOf(dwPeer);
    // The echo is for the first of the two message kinds and for receivers with an account;
    // otherwise the message is dropped below.
    if (!pTo && para == protocol::CHAT_PARA_TEMP_MESSAGE && m_world.Find(dwPeer)) {
        // The demo's double: someone met in a group who is not logged on
        // answers with the same text; the record already names him.
        Send(from, out);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_deliveries.push_back({from.dwUser, protocol::CHAT_CMD, para, dwPeer, 0});
        return;
    }
    if (!pTo)
        return Log(Name(from.dwUser) + " wrote to " + std::to_string(dwPeer) + ", who is not logged on: dropped");
    pOut->dwSenderID = from.dwUser;
    Send(*pTo, out);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deliveries.push_back({dwPeer, protocol::CHAT_CMD, para, from.dwUser, 0});
}

// Keeps one note for each user and run. A request is answered from the kept text, a save is
// checked, stored and confirmed.
bool CDemoServer::OnNotebook(stConnection& conn, const std::string& record)
{
    const uint8_t para = static_cast<uint8_t>(record[1]);
    if (para == kNotebookRequest) {
        // The first request creates an empty note, so the client gets an answer even when nothing
        // was ever saved.
        const std::string& note = m_notes[conn.dwUser];
        stNotebookMainCharCmd answer;
        // The length counts the closing NUL, which is sent too: "abc" gives 4 and an empty note
        // gives 1.
        answer.wLength = static_cast<uint16_t>(note.size() + 1);
        Send(conn, Bytes(answer) + note + std::string(1, '\0'));
        return true;
    }
    if (para != protocol::MAINCHAR_PARA_NOTEBOOK)
        return false;
    stNotebookMainCharCmd save;
    // A length of 0 would leave no room for the NUL; the upper limit is a full note with it. The
    // last test makes sure the record really holds that many bytes.
    if (!ReadAs(record, save) || save.wLength == 0 || save.wLength > kMaxNoteBytes ||
        record.size() < sizeof(save) + save.wLength) {
        // True all the same: the record was a note, and no other handler should look at it.
        Log(Name(conn.dwUser) + " sent a note that does not fit its record: dropped");
        return true;
    }
    const char* pText = record.data() + sizeof(save);
    // Stops at the first NUL or at the given length, so a text without a NUL is not read past its
    // end, and the kept note has none.
    m_notes[conn.dwUser].assign(pText, strnlen(pText, save.wLength));
    Send(conn, Bytes(stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK_SAVED)));
    return true;
}

// Passes private messages, typing notices and shakes to one peer. The ID behind the head names the
// receiver when it arrives and is replaced by the sender's: user 10 writes to 20, the record comes
// in with 20 and goes out with 10. With the peer away, messages are kept, and a friend's absence
// may also be answered by an echo; other kinds are dropped.
void CDemoServer::PassChat(stConnection& from, const std::string& record)
{
    const uint8_t para = static_cast<uint8_t>(record[1]);
    if (para == protocol::CHAT_PARA_TEMP_MESSAGE || para == protocol::CHAT_PARA_TEMP_MESSAGE_2)
        return PassTempChat(from, record);
    if (para == protocol::CHAT_PARA_MAGIC_FACE)
        return PassMagicFace(from.dwUser, record);
    // Private messages, typing notices and shakes carry the peer right after the head.
    if (para != protocol::CHAT_PARA_MESSAGE && para != protocol::CHAT_PARA_MESSAGE_2 &&
        para != protocol::CHAT_PARA_INPUT_NOTIFY && para != protocol::CHAT_PARA_SHAKE_WINDOW)
        return;
    // A working copy: the ID is changed in it and the padding cut, while the record received stays
    // as it was.
    std::string out = record;
    uint32_t dwPeer = 0;
    if (para == protocol::CHAT_PARA_INPUT_NOTIFY) {
        stInputNotifyChatUserCmd notify;
        if (!ReadAs(record, notify))
            return;
        dwPeer = notify.dwSenderID;
        reinterpret_cast<stInputNotifyChatUserCmd*>(&out[0])->dwSenderID = from.dwUser;
    } else if (para == protocol::CHAT_PARA_SHAKE_WINDOW) {
        stShakeWindowChatUserCmd shake;
        if (!ReadAs(record, shake))
            return;
        // A shake has a fixed size, so whatever follows the struct is padding.
        out.resize(sizeof(shake));
        dwPeer = shake.dwSenderID;
        reinterpret_cast<stShakeWindowChatUserCmd*>(&out[0])->dwSenderID = from.dwUser;
    } else {
        stSendChatMsgChatUserCmd head;
        // Frames pad records to whole cipher blocks: the text length says where it ends.
        if (!ReadAs(record, head) || record.size() < sizeof(head) + head.wTextLen)
            return Log(Name(from.dwUser) + " sent a chat record shorter than its text: dropped");
        out.resize(sizeof(head) + head.wTextLen);
        dwPeer = head.dwPeerID;
        stSendChatMsgChatUserCmd* pOut = reinterpret_cast<stSendChatMsgChatUserCmd*>(&out[0]);
        pOut->dwPeerID = from.dwUser;
        // Asked from the receiver's side: what counts is whether the sender is on his list, not
        // the reverse.
        pOut->byRelation = IsFriendOf(dwPeer, from.dwUser) ? 0 : protocol::CHAT_RELATION_NOT_FRIEND;
    }
    stConnection* pTo = ConnectionOf(dwPeer);
    const bool bMessage = para == protocol::CHAT_PARA_MESSAGE || para == protocol::CHAT_PARA_MESSAGE_2;
    // Has to run before the echo below, which puts the peer's ID into out; the kept message must
    // carry the writer's.
    if (!pTo && bMessage)
        KeepForLater(from.dwUser, dwPeer, out);
    // Asked from the writer's side this time, and for the plain message kind alone;
    // CHAT_PARA_MESSAGE_2 is kept but not echoed.
    if (!pTo && para == protocol::CHAT_PARA_MESSAGE && IsFriendOf(from.dwUser, dwPeer)) {
        // The demo's double: a friend not logged on answers with the same text.
        stSendChatMsgChatUserCmd* pOut = reinterpret_cast<stSendChatMsgChatUserCmd*>(&out[0]);
        pOut->dwPeerID = dwPeer;
        pOut->byRelation = 0;
        Send(from, out);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_deliveries.push_back({from.dwUser, protocol::CHAT_CMD, para, dwPeer, 0});
        return;
    }
    // Here a message has been kept or refused already; a typing notice or a shake means nothing
    // later and is let go.
    if (!pTo)
        return;
    Send(*pTo, out);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deliveries.push_back({dwPeer, protocol::CHAT_CMD, para, from.dwUser, 0});
}

// Finds the gateway connection a user is logged on over, or null. One marked closed is passed over
// even though it is still in the list. The pointer holds until Run erases closed connections, so
// it may not be kept from one round to the next.
CDemoServer::stConnection* CDemoServer::ConnectionOf(uint32_t dwUser)
{
    for (const auto& conn : m_connections) {
        if (conn->kind == KIND_GATEWAY && conn->dwUser == dwUser && !conn->bClosed)
            return conn.get();
    }
    return nullptr;
}

void CDemoServer::Send(stConnection& conn, const std::string& record)
{
    // A closed link ignores the record, and a failed write just marks it closed, so callers need
    // not check either.
    conn.Send(record);
}

void CDemoServer::Log(const std::string& line) const
{
    // The sink is optional; without one the line is dropped.
    if (m_log)
        m_log(line);
}

std::string CDemoServer::Name(uint32_t dwUser) const
{
    const stDemoUser* pUser = m_world.Find(dwUser);
    // An unknown ID gives "?" and the number, so any ID out of a record can be logged, account or
    // not.
    return (pUser ? pUser->account : std::string("?")) + " (" + std::to_string(dwUser) + ")";
}

// Fills in the head a user shows: the one he set in this run, or else the number of his account
// data. In the second case byKind and szFile are left as the caller had them, so the caller has to
// set them beforehand. The user must have an account.
void CDemoServer::HeadOf(uint32_t dwUser, uint32_t& dwNumber, uint8_t& byKind, char (&szFile)[65]) const
{
    const auto head = m_ownHeads.find(dwUser);
    if (head == m_ownHeads.end()) {
        dwNumber = m_world.Find(dwUser)->dwHeadNumber;
        return;
    }
    dwNumber = head->second.dwHeadIndex;
    byKind = head->second.byHeadKind;
    memcpy(szFile, head->second.szFileName, sizeof(szFile));
}

// Takes the four records about own heads, and returns true for them even when they are too short
// to use.
bool CDemoServer::OnUserDefHead(stConnection& conn, const std::string& record)
{
    stSetHeadMainCharCmd head;
    switch (static_cast<uint8_t>(record[1])) {
    case protocol::MAINCHAR_PARA_SET_HEAD_RESULT:
        // The new own head, as the client asked for it, kept for the run.
        if (ReadAs(record, head)) {
            // The same record serves as the confirmation, so the sender's time is cleared before
            // it is kept and sent back.
            head.dwTimestamp = 0;
            m_ownHeads[conn.dwUser] = head;
            Send(conn, Bytes(head));
        }
        return true;
    case protocol::MAINCHAR_PARA_USERDEF_HEAD_REQUEST:
        OnHeadRequest(conn, record);
        return true;
    case protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY:
        OnHeadUpload(conn, record);
        return true;
    case protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED:
        OnHeadDelete(conn, record);
        return true;
    default:
        return false;
    }
}

namespace {
// Two fields share these numbers: the first two constants go into byType, the others into byKind,
// where 0 stands for success. That is why 2 occurs twice.
const uint8_t kHeadUpload = 1, kHeadDownload = 2, kHeadFailed = 2, kHeadFull = 3;
const size_t kMaxHeads = 5;

// Reads a file name from a fixed field and returns it, or an empty string when it is not
// acceptable. "a.zip" passes; ".zip" is too short, and a name with a separator, a colon or ".." is
// refused. Callers treat the empty string as failure.
std::string HeadName(const char* pszField, size_t nField)
{
    // The field may be filled to its last byte without a NUL, so the search for one stops at its
    // size.
    const std::string name(pszField, strnlen(pszField, nField));
    const bool bZip = name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0;
    return bZip && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos ? name
                                                                                                            : std::string();
}

std::string HeadAnswer(uint8_t byType, uint8_t byKind, uint32_t dwUser, const std::string& name, const std::string& data)
{
    stUploadUserDefHeadUserCmd answer;
    answer.byType = byType;
    answer.byKind = byKind;
    answer.dwUserID = dwUser;
    appCopyText(answer.szFileName, name.c_str(), sizeof(answer.szFileName));
    answer.dwLength = static_cast<uint32_t>(data.size());
    // The data follow the struct, and dwLength tells how many bytes they are; answers without a
    // picture have 0.
    return Bytes(answer) + data;
}
} // namespace

void CDemoServer::OnHeadUpload(stConnection& conn, const std::string& record)
{
    stUploadUserDefHeadUserCmd upload;
    // The subtraction cannot go below zero, because ReadAs has shown the record to be at least
    // that long. Adding the sender's length to the size instead could overflow in 32 bits.
    if (!ReadAs(record, upload) || record.size() - sizeof(upload) < upload.dwLength)
        return Log(Name(conn.dwUser) + ": a broken head upload dropped");
    const std::string name = HeadName(upload.szFileName, sizeof(upload.szFileName));
    auto& heads = m_heads[conn.dwUser];
    if (name.empty())
        return Send(conn, HeadAnswer(kHeadUpload, kHeadFailed, conn.dwUser, "", ""));
    // With five heads kept, the next upload is refused with a code of its own until one is
    // deleted.
    if (heads.size() >= kMaxHeads)
        return Send(conn, HeadAnswer(kHeadUpload, kHeadFull, conn.dwUser, name, ""));
    // Takes exactly the announced bytes, without the padding that may follow them.
    heads.emplace_back(name, record.substr(sizeof(upload), upload.dwLength));
    Log(Name(conn.dwUser) + " uploaded the head " + name);
    // No data: the client keeps the picture it sent.
    Send(conn, HeadAnswer(kHeadUpload, 0, conn.dwUser, name, ""));
}

void CDemoServer::OnHeadRequest(stConnection& conn, const std::string& record)
{
    stSetUserDefHeadUserCmd request;
    if (!ReadAs(record, request))
        return;
    const std::string name = HeadName(request.szFileName, sizeof(request.szFileName));
    // Looks among the heads of the user named in the request, not of the asker, since others'
    // pictures are fetched this way too.
    for (const auto& head : m_heads[request.dwUserID]) {
        if (!name.empty() && head.first == name)
            return Send(conn, HeadAnswer(kHeadDownload, 0, request.dwUserID, name, head.second));
    }
    // Also the answer to a name HeadName refused; the name field is then empty.
    Send(conn, HeadAnswer(kHeadDownload, kHeadFailed, request.dwUserID, name, ""));
}

void CDemoServer::OnHeadDelete(stConnection& conn, const std::string& record)
{
    stDelUserDefHeadUserCmd request;
    if (!ReadAs(record, request))
        return;
    const std::string name = HeadName(request.szFileName, sizeof(request.szFileName));
    auto& heads = m_heads[conn.dwUser];
    // Searches the asker's own heads, so nobody can delete another user's.
    const auto it = std::find_if(heads.begin(), heads.end(), [&](const auto& head) { return head.first == name; });
    std::string answer = Bytes(stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED));
    // One byte behind the header tells the outcome: 1 for deleted, 2 for not found.
    answer += static_cast<char>(it == heads.end() ? 2 : 1);
    if (it != heads.end())
        heads.erase(it);
    // The name goes out in a field of fixed width, so it is padded with zeros to 65 bytes.
    std::string field(65, '\0');
    name.copy(&field[0], field.size());
    Send(conn, answer + field);
}

void CDemoServer::SendUserDefHeads(stConnection& conn)
{
    const auto it = m_heads.find(conn.dwUser);
    if (it == m_heads.end() || it->second.empty())
        return;
    std::string names;
    // Each name keeps a closing NUL as its separator: "a.zip" and "b.zip" give 12 bytes, and
    // dwSize says 12.
    for (const auto& head : it->second)
        names += head.first + '\0';
    stUserDefHeadsMainCharCmd list;
    list.dwSize = static_cast<uint32_t>(names.size());
    Send(conn, Bytes(list) + names);
}

namespace {
const size_t kSearchBatch = 10;

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: bytes above 127 would be negative as char, for which tolower is
               // undefined.
               return tolower(static_cast<unsigned char>(x)) == tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// Answers the search by number or name and the list of users online, both in batches of ten. What
// it gathers are places in the world's account list, which FoundUsersReply turns into entries.
bool CDemoServer::OnSearch(stConnection& conn, const std::string& record)
{
    stSearchUserUserCmd search;
    stSearchOnlineUserUserCmd online;
    const std::vector<stDemoUser>& users = m_world.Users();
    std::vector<size_t> found;
    if (static_cast<uint8_t>(record[1]) == protocol::MAINCHAR_PARA_SEARCH_USER && ReadAs(record, search)) {
        const std::string nickName(search.szNickName, strnlen(search.szNickName, sizeof(search.szNickName)));
        for (size_t i = 0; i < users.size(); ++i) {
            // A number of 0 and an empty name are no conditions, so a search with neither finds
            // every account.
            const bool bAccount = !search.dwUserID || users[i].dwID == search.dwUserID;
            // The nickname has to match exactly, the account name regardless of case.
            const bool bName = nickName.empty() || nickName == users[i].nickName || SameText(nickName, users[i].account);
            if (bAccount && bName)
                found.push_back(i);
        }
        // The limit keeps the erase within the list. With 25 found, page 2 drops 20 and leaves 5,
        // while page 3 would drop 30, so all 25 go and the page is empty.
        const size_t nFirst = std::min<size_t>(found.size(), static_cast<size_t>(search.dwPage) * kSearchBatch);
        found.erase(found.begin(), found.begin() + nFirst);
    } else if (static_cast<uint8_t>(record[1]) == protocol::MAINCHAR_PARA_SEARCH_ONLINE && ReadAs(record, online)) {
        // The cursor is the place in the account list.
        for (size_t i = online.dwCursor; i < users.size(); ++i) {
            if (IsLoggedOn(users[i].dwID))
                found.push_back(i);
        }
    } else {
        return false;
    }
    if (found.size() > kSearchBatch)
        found.resize(kSearchBatch);
    // The cursor sent back is the account-list place of the last user in the batch, or 0 for an
    // empty one.
    Send(conn, FoundUsersReply(protocol::MAINCHAR_PARA_SEARCH_RESULT,
                               static_cast<uint16_t>(found.empty() ? 0 : found.back()), found));
    Log(Name(conn.dwUser) + ": " + std::to_string(found.size()) + " found users sent");
    return true;
}

// Builds a list reply from places in the account list. The counter is handed through as the caller
// means it: a place in that list for OnSearch, a page for OnUserFind.
std::string CDemoServer::FoundUsersReply(uint8_t para, uint16_t wCounter, const std::vector<size_t>& found)
{
    const std::vector<stDemoUser>& users = m_world.Users();
    stSearchResultListUserCmd head;
    head.para = para;
    head.dwTimestamp = 0;
    head.wCursor = wCounter;
    head.wCount = static_cast<uint16_t>(found.size());
    std::string reply = Bytes(head);
    for (size_t i : found) {
        const stPersonBaseFields& person = ProfileOf(users[i].dwID).base.person;
        stSearchUserInfo entry;
        entry.dwUserID = users[i].dwID;
        entry.dwHeadNumber = users[i].dwHeadNumber;
        appCopyText(entry.szNickName, users[i].nickName.c_str(), sizeof(entry.szNickName));
        // Copied as raw bytes from a field a client may have filled, so the last byte is set to
        // NUL afterwards.
        memcpy(entry.szProvince, person.szProvince, sizeof(entry.szProvince));
        entry.szProvince[sizeof(entry.szProvince) - 1] = '\0';
        entry.bySex = person.bySex;
        entry.byAge = person.byAge;
        entry.byOnline = IsLoggedOn(users[i].dwID) ? 1 : 0;
        reply += Bytes(entry);
    }
    return reply;
}

namespace {
bool InAgeBand(uint32_t dwBand, uint8_t byAge)
{
    // Both ends of a band belong to it: band 2 takes 16 to 22, and 23 falls into band 3. Band 0
    // takes every age, and a number beyond the table matches nobody.
    static const uint8_t kBands[][2] = {{0, 255}, {0, 15}, {16, 22}, {23, 30}, {31, 40}, {41, 255}};
    if (dwBand >= sizeof(kBands) / sizeof(kBands[0]))
        return false;
    return byAge >= kBands[dwBand][0] && byAge <= kBands[dwBand][1];
}
} // namespace

bool CDemoServer::MatchesConditions(uint32_t dwUser, const stAdvancedSearchUserCmd& find)
{
    const stPersonBaseFields& person = ProfileOf(dwUser).base.person;
    const std::string province = FieldText(find.szProvince), city = FieldText(find.szCity);
    // All conditions have to hold, and an unset one holds for everybody: an empty province or
    // city, a sex above 1, age band 0, or the online mark left at 0.
    return (province.empty() || province == FieldText(person.szProvince)) &&
           (city.empty() || city == FieldText(person.szCity)) && (find.bySex > 1 || find.bySex == person.bySex) &&
           InAgeBand(find.dwAgeBand, person.byAge) && (!find.byOnlineOnly || IsLoggedOn(dwUser));
}

// Finds users by conditions, by school or by game, and sends one batch of ten. The kinds differ in
// what they compare; paging and reply are shared below.
bool CDemoServer::OnUserFind(stConnection& conn, const std::string& record)
{
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stAdvancedSearchUserCmd conditions;
    stJiaoyouFindSchoolUserCmd school;
    stJiaoyouFindGameUserCmd game;
    const std::vector<stDemoUser>& users = m_world.Users();
    std::vector<size_t> found;
    uint16_t wPage = 0;
    // The para of the reply for schools and games; the search by conditions replaces it with its
    // own.
    uint8_t byReply = protocol::MAINCHAR_PARA_FRIEND_SEARCH;
    if (para == protocol::MAINCHAR_PARA_CONDITION_FIND && ReadAs(record, conditions)) {
        byReply = protocol::MAINCHAR_PARA_CONDITION_SEARCH;
        wPage = static_cast<uint16_t>(conditions.dwPage);
        for (size_t i = 0; i < users.size(); ++i)
            if (MatchesConditions(users[i].dwID, conditions))
                found.push_back(i);
    } else if ((para == protocol::MAINCHAR_PARA_UNIVERSITY_FIND || para == protocol::MAINCHAR_PARA_HIGHSCHOOL_FIND) &&
               ReadAs(record, school)) {
        wPage = school.wPage;
        const std::string name = FieldText(school.szSchool);
        for (size_t i = 0; i < users.size(); ++i) {
            const stUserDetailInfoMainCharCmd& detail = ProfileOf(users[i].dwID).detail;
            const std::string kept = para == protocol::MAINCHAR_PARA_UNIVERSITY_FIND
                                         ? FieldText(detail.contact.szUniversity)
                                         : FieldText(detail.background.szHighSchool);
            // A user who never entered a school must not match a request whose name is empty.
            if (!kept.empty() && kept == name)
                found.push_back(i);
        }
    } else if (para == protocol::MAINCHAR_PARA_GAME_FIND && ReadAs(record, game)) {
        wPage = game.wPage;
        const std::string name = FieldText(game.szGame);
        for (size_t i = 0; i < users.size(); ++i) {
            const stPersonBackgroundFields& kept = ProfileOf(users[i].dwID).detail.background;
            // The same guard from the other side: an empty request would match everyone who left a
            // game field blank.
            if (!name.empty() && (name == FieldText(kept.szFirstGame) || name == FieldText(kept.szSecondGame)))
                found.push_back(i);
        }
    } else {
        return false;
    }
    // Cuts pages as OnSearch does: with 12 found, page 1 drops the first 10 and sends 2.
    const size_t nFirst = std::min<size_t>(found.size(), static_cast<size_t>(wPage) * kSearchBatch);
    found.erase(found.begin(), found.begin() + nFirst);
    if (found.size() > kSearchBatch)
        found.resize(kSearchBatch);
    Send(conn, FoundUsersReply(byReply, wPage, found));
    Log(Name(conn.dwUser) + ": " + std::to_string(found.size()) + " users found by " +
        (byReply == protocol::MAINCHAR_PARA_CONDITION_SEARCH ? "conditions" : "school or game") + " sent");
    return true;
}

// Tells whether the user is in the flock and copies its data out. Handlers use it as their
// membership check; on false, team is left untouched. Since it is a copy, changes to it do not
// reach the run's flock.
bool CDemoServer::FlockOf(uint32_t dwUser, uint32_t dwFlockID, stDemoTeam& team) const
{
    for (const stDemoTeam& held : AllFlocksOf(dwUser)) {
        if (held.dwID == dwFlockID) {
            team = held;
            return true;
        }
    }
    return false;
}

// Takes the records about flocks one already knows: data, receive mode, cards, picture count,
// leaving and messages. Apart from the flock data and the picture count, a request for a flock the
// sender is not in is taken but gets no answer.
bool CDemoServer::OnFlockChat(stConnection& conn, const std::string& record)
{
    // 6/27 and 6/44 carry the flock id alone.
    stRequestFlockDataGroupUserCmd data;
    stRequestFlockCardGroupUserCmd card;
    stFlockPictureCountGroupUserCmd count;
    stFlockChatMsgGroupUserCmd message;
    stDemoTeam team;
    switch (static_cast<uint8_t>(record[1])) {
    case protocol::GROUPUSER_PARA_REQUEST_FLOCK_DATA_27:
        // A flock's data are public: the find's "查看资料" asks for them too.
        if (const stDemoTeam* pFlock = ReadAs(record, data) ? FindAnyFlock(data.dwFlockID) : nullptr)
            SendFlockInfo(conn, *pFlock);
        return true;
    case protocol::GROUPUSER_PARA_REQUEST_RECEIVE_MODE:
        if (ReadAs(record, data) && FlockOf(conn.dwUser, data.dwFlockID, team)) {
            stFlockByteGroupUserCmd mode;
            mode.cmd = protocol::GROUPUSER_CMD;
            mode.para = protocol::GROUPUSER_PARA_RECEIVE_MODE;
            mode.dwFlockID = team.dwID;
            mode.byValue = ReceiveModeOf(team.dwID, conn.dwUser);
            Send(conn, Bytes(mode));
        }
        return true;
    case protocol::GROUPUSER_PARA_REQUEST_CARD:
        // Both have to be members, the one asking and the one whose card is asked for.
        if (ReadAs(record, card) && FlockOf(conn.dwUser, card.dwFlockID, team) &&
            std::find(team.members.begin(), team.members.end(), card.dwUserID) != team.members.end())
            SendMemberCard(conn, team.dwID, card.dwUserID);
        return true;
    case protocol::GROUPUSER_PARA_FORWARD_91:
        // The demo counts no pictures: every day is a new one.
        if (ReadAs(record, count)) {
            count.dwTimestamp = 0;
            count.wCount = 0;
            count.byCount = 0;
            Send(conn, Bytes(count));
        }
        return true;
    case protocol::GROUPUSER_PARA_QUIT: {
        stFlockLeaveGroupUserCmd quit(protocol::GROUPUSER_PARA_QUIT);
        if (ReadAs(record, quit) && FlockOf(conn.dwUser, quit.dwFlockID, team))
            AnswerFlockQuit(conn, quit.dwFlockID);
        return true;
    }
    case protocol::GROUPUSER_PARA_CHAT:
        // Frames pad records to whole cipher blocks: the text length says where it ends.
        if (!ReadAs(record, message) || record.size() < sizeof(message) + message.wLength || message.wLength == 0) {
            Log(Name(conn.dwUser) + " sent a flock message shorter than its text: dropped");
            return true;
        }
        if (FlockOf(conn.dwUser, message.dwGroupID, team))
            PassFlockChat(conn, team, record.substr(0, sizeof(message) + message.wLength));
        return true;
    default:
        return false;
    }
}

// The member leaves the flock for everyone: all its members, the leaver
// first, are told with 6/22, and the next logons list him no more. A
// creator who leaves hands the flock to the member who joined first.
void CDemoServer::AnswerFlockQuit(stConnection& conn, uint32_t dwFlockID)
{
    // The run's own entry rather than a copy as from FlockOf, because the member list is changed
    // through it.
    stDemoTeam* pFlock = RunFlock(dwFlockID);
    if (!pFlock)
        return;
    // Asked while the leaver is still on the member list and the creator is still known.
    if (CreatorOf(*pFlock) == conn.dwUser)
        m_flockCreators.erase(dwFlockID);
    stMemberRemovedGroupUserCmd left;
    left.cmd = protocol::GROUPUSER_CMD;
    left.para = protocol::GROUPUSER_PARA_MEMBER_REMOVED;
    left.dwFlockID = dwFlockID;
    left.dwUserID = conn.dwUser;
    left.dwVersion = NextFlockVersion(dwFlockID);
    // Sent to the leaver directly, since he is off the list by the time TellFlock goes through it.
    Send(conn, Bytes(left));
    pFlock->members.erase(std::remove(pFlock->members.begin(), pFlock->members.end(), conn.dwUser), pFlock->members.end());
    // An admin's right ends with his membership; left here, it would come back if he joined again.
    m_flockRuns[dwFlockID].admins.erase(conn.dwUser);
    TellFlock(*pFlock, Bytes(left));
    Log(Name(conn.dwUser) + " left flock " + std::to_string(dwFlockID));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deliveries.push_back({conn.dwUser, protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_REMOVED, dwFlockID, 0});
}

void CDemoServer::SendFlockInfo(stConnection& conn, const stDemoTeam& team)
{
    Send(conn, FlockInfoRecord(team));
    Log(Name(conn.dwUser) + ": data of flock " + std::to_string(team.dwID) + " sent");
}

void CDemoServer::SendMemberStates(stConnection& conn, const stDemoTeam& team)
{
    stFlockMembersGroupUserCmd head;
    head.cmd = protocol::GROUPUSER_CMD;
    head.para = protocol::GROUPUSER_PARA_MEMBER_STATES;
    head.dwFlockID = team.dwID;
    head.wCount = static_cast<uint16_t>(team.members.size());
    std::string record = Bytes(head);
    // Uses the shown state, so an invisible member appears offline in the list.
    for (uint32_t dwID : team.members)
        Append(record, stFlockMemberStateEntry{dwID, ShownState(dwID), 0});
    Send(conn, record);
}

void CDemoServer::SendMemberCard(stConnection& conn, uint32_t dwFlockID, uint32_t dwUserID)
{
    Send(conn, MemberCardRecord(dwFlockID, dwUserID));
    Log(Name(conn.dwUser) + ": card of " + std::to_string(dwUserID) + " in flock " + std::to_string(dwFlockID) + " sent");
}

// Passes a message to all other members who are logged on. When that reaches nobody, another
// member's name is put on the same text and it comes back to the sender. Flock messages are not
// kept for those who are away.
void CDemoServer::PassFlockChat(stConnection& from, const stDemoTeam& team, const std::string& record)
{
    std::string out = record;
    // Written from the connection, so the receivers see who really sent it, whatever ID the record
    // held.
    reinterpret_cast<stFlockChatMsgGroupUserCmd*>(&out[0])->dwSenderID = from.dwUser;
    bool bPassed = false;
    for (uint32_t dwMember : team.members) {
        stConnection* pTo = dwMember == from.dwUser ? nullptr : ConnectionOf(dwMember);
        if (!pTo)
            continue;
        Send(*pTo, out);
        bPassed = true;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_deliveries.push_back({dwMember, protocol::GROUPUSER_CMD, static_cast<uint8_t>(out[1]), from.dwUser, 0});
    }
    if (bPassed)
        return;
    // The demo's double: with nobody else on, the first other member answers
    // with the same text.
    const auto it = std::find_if(team.members.begin(), team.members.end(), [&](uint32_t dwID) { return dwID != from.dwUser; });
    // The sender is the flock's one member, and nobody is left to answer.
    if (it == team.members.end())
        return;
    reinterpret_cast<stFlockChatMsgGroupUserCmd*>(&out[0])->dwSenderID = *it;
    Send(from, out);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deliveries.push_back({from.dwUser, protocol::GROUPUSER_CMD, static_cast<uint8_t>(out[1]), *it, 0});
}

bool CDemoServer::IsWorldFlock(uint32_t dwFlockID) const
{
    // Searches the world's list and not the run's, so a flock made in the run is not found here.
    const std::vector<stDemoTeam>& flocks = m_world.Flocks();
    return std::any_of(flocks.begin(), flocks.end(), [&](const stDemoTeam& f) { return f.dwID == dwFlockID; });
}

// Takes the records about flocks one may not be in yet: the two searches, the question for the
// join rule and the request to join. The last two return early; the searches gather matches and
// share the reply at the end.
bool CDemoServer::OnFlockFind(stConnection& conn, const std::string& record)
{
    stSearchFlockByIDGroupUserCmd byNumber;
    stSearchFlockByTypeGroupUserCmd byType;
    stRequestFlockVerifyTypeGroupUserCmd rule;
    stRequestJoinFlockGroupUserCmd join;
    stSearchFlockResultHead head;
    head.cmd = protocol::GROUPUSER_CMD;
    // Pointers into m_flocks, good because nothing changes that list before the reply is built.
    std::vector<const stDemoTeam*> found;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    if (para == protocol::GROUPUSER_PARA_SEARCH_BY_NUMBER && ReadAs(record, byNumber)) {
        head.para = protocol::GROUPUSER_PARA_SEARCH_RESULT;
        for (const stDemoTeam& flock : m_flocks)
            if (flock.dwID == byNumber.dwFlockID)
                found.push_back(&flock);
    } else if (para == protocol::GROUPUSER_PARA_SEARCH_BY_TYPE && ReadAs(record, byType)) {
        // The demo's own flocks are of every category, a flock made in the
        // run of its own; they all fit the first batch.
        head.para = protocol::GROUPUSER_PARA_SORTED_SEARCH_RESULT;
        // A later page finds nothing and is answered with a count of 0.
        if (byType.dwPage == 0)
            for (const stDemoTeam& flock : m_flocks)
                if (IsWorldFlock(flock.dwID) || (flock.wKind == byType.wCategory && flock.wSubKind == byType.wItem))
                    found.push_back(&flock);
    } else if (para == protocol::GROUPUSER_PARA_ASK_JOIN_RULE && ReadAs(record, rule)) {
        stReturnFlockVerifyTypeGroupUserCmd answer;
        answer.dwFlockID = rule.dwFlockID;
        const stDemoTeam* pFlock = FindAnyFlock(rule.dwFlockID);
        // A flock that does not exist is answered too, with the rule that lets anybody join.
        answer.byRule = pFlock ? pFlock->byJoinRule : protocol::FLOCK_JOIN_ANYBODY;
        Send(conn, Bytes(answer));
        Log(Name(conn.dwUser) + " asked the join rule of flock " + std::to_string(rule.dwFlockID));
        return true;
    } else if (para == protocol::GROUPUSER_PARA_JOIN && ReadAs(record, join)) {
        // Gets the whole record, since the request may carry more than the fixed part read here.
        AskToJoinFlock(conn.dwUser, record);
        return true;
    } else {
        return false;
    }
    head.wCount = static_cast<uint16_t>(found.size());
    std::string reply = Bytes(head);
    for (const stDemoTeam* pFlock : found) {
        stSearchFlockInfo entry;
        entry.dwFlockID = pFlock->dwID;
        appCopyText(entry.szName, pFlock->name.c_str(), sizeof(entry.szName));
        // The creator of the run, which changes when the first one leaves the flock.
        entry.dwCreatorID = CreatorOf(*pFlock);
        entry.nMembers = static_cast<int32_t>(pFlock->members.size());
        reply += Bytes(entry);
    }
    Send(conn, reply);
    Log(Name(conn.dwUser) + ": " + std::to_string(found.size()) + " found flocks sent");
    return true;
}

namespace {
// A channel of the type a find asks (0: any), and of its game (0: any).
bool IsOfType(const stDemoChannel& channel, uint8_t byType, uint32_t dwGame)
{
    return (byType == 0 || channel.byType == byType) && (dwGame == 0 || channel.dwMainGame == dwGame);
}
} // namespace

// Answers the question for one channel's information and the three ways to find channels. A search
// by ID or name that finds nothing gets a record of its own, while the classified search sends an
// empty page.
bool CDemoServer::OnChannelFind(stConnection& conn, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stFindChannelIDCmd byID(0, 0, 0);
    stFindChannelByNameUserCmd byName;
    stFindChannelClassifiedUserCmd classified;
    std::vector<const stDemoChannel*> found;
    // Gathers the channels whose name contains the text, with case counting. An empty text is
    // contained in every name and so finds them all.
    const auto holding = [&](const char* pszText, size_t nField) {
        const std::string text(pszText, strnlen(pszText, nField));
        for (const stDemoChannel* pChannel : ChannelsNow())
            if (pChannel->name.find(text) != std::string::npos)
                found.push_back(pChannel);
    };
    if (cmd == protocol::CHANNEL_INFO_CMD && para == protocol::CHANNEL_INFO_PARA_REQUEST && ReadAs(record, byID)) {
        Log(Name(conn.dwUser) + " asked the information of channel " + std::to_string(byID.qwChannelID));
        // For an unknown channel the request goes back with its ID and nothing more, so the client
        // still gets an answer.
        if (const stDemoChannel* pChannel = FindChannel(byID.qwChannelID))
            SendChannelInfoReply(conn.dwUser, *pChannel);
        else
            Send(conn, Bytes(stFindChannelIDCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST, byID.qwChannelID)));
        return true;
    }
    // The remaining kinds share one command; any other record goes on to the next handler.
    if (cmd != protocol::FIND_VOICE_CMD)
        return false;
    std::string reply;
    if (para == protocol::FIND_VOICE_PARA_BY_ID && ReadAs(record, byID)) {
        // An unknown ID leaves found empty, and the reply is then chosen below.
        if (const stDemoChannel* pChannel = FindChannel(byID.qwChannelID)) {
            stFoundChannelOneHead head;
            head.cmd = protocol::FIND_VOICE_CMD;
            head.para = protocol::FIND_VOICE_PARA_FOUND_ONE;
            head.qwChannelID = pChannel->qwID;
            // The name goes out as a field of 41 bytes whatever its length, so the rest is zeroed
            // first.
            char szName[41] = {};
            appCopyText(szName, pChannel->name.c_str(), sizeof(szName));
            reply = Bytes(head) + std::string(szName, sizeof(szName));
            found.push_back(pChannel);
        }
    } else if (para == protocol::FIND_VOICE_PARA_BY_NAME && ReadAs(record, byName)) {
        holding(byName.szName, sizeof(byName.szName));
        stFoundChannelListHead head;
        head.cmd = protocol::FIND_VOICE_CMD;
        head.para = protocol::FIND_VOICE_PARA_FOUND_LIST;
        head.wCount = static_cast<uint16_t>(found.size());
        reply = Bytes(head);
        for (const stDemoChannel* pChannel : found)
            reply += std::string(reinterpret_cast<const char*>(&pChannel->qwID), sizeof(pChannel->qwID));
    } else if (para == protocol::FIND_VOICE_PARA_CLASSIFIED && ReadAs(record, classified)) {
        // A type asked names the channels of that type (and of its game when
        // one is asked), the demo's own channels being of every type; they
        // all fit the first page.
        if (classified.wPage == 0 && classified.szKeyword[0])
            holding(classified.szKeyword, sizeof(classified.szKeyword));
        else if (classified.wPage == 0)
            for (const stDemoChannel* pChannel : ChannelsNow())
                if (m_world.FindChannel(pChannel->qwID) || IsOfType(*pChannel, classified.byMainType, classified.dwSubType))
                    found.push_back(pChannel);
        stFoundChannelClassifiedHead head;
        head.cmd = protocol::FIND_VOICE_CMD;
        head.para = protocol::FIND_VOICE_PARA_CLASSIFIED_RESULT;
        head.wPage = classified.wPage;
        head.wCount = static_cast<uint16_t>(found.size());
        // Marks the page as the last one, since page 0 already holds all matches.
        head.byEnd = 1;
        reply = Bytes(head);
        for (const stDemoChannel* pChannel : found) {
            stFoundChannelItem item;
            item.qwChannelID = pChannel->qwID;
            appCopyText(item.szName, pChannel->name.c_str(), sizeof(item.szName));
            reply += Bytes(item);
        }
        Send(conn, reply);
        Log(Name(conn.dwUser) + ": page " + std::to_string(classified.wPage) + " of found channels sent");
        // Returns here so that an empty page is not replaced by the record for an empty search.
        return true;
    } else {
        return false;
    }
    // Replaces whatever was built: the search by name has made a head with a count of 0 by now,
    // the search by ID nothing at all.
    if (found.empty())
        reply = Bytes(stNullUserCmd(protocol::FIND_VOICE_CMD, protocol::VOICE_PARA_SEARCH_EMPTY));
    Send(conn, reply);
    Log(Name(conn.dwUser) + ": " + std::to_string(found.size()) + " found channels sent");
    return true;
}
