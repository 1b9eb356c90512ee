#pragma once
// A bare client of the demo server on the frame codec, without the client
// program: one connection, records out and in, every wait bounded; the
// password logon through the logon server and the gateway, and the steps of
// the temporary-file server.
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "IMLib/Protocol/TempFileCmd.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

template <class T>
inline std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}

inline std::string Last(const std::vector<std::string>& records)
{
    return records.empty() ? std::string() : records.back();
}

template <class T>
inline T As(const std::string& record)
{
    T out{};
    memcpy(&out, record.data(), std::min(sizeof(T), record.size()));
    return out;
}

inline bool Is(const std::string& record, uint8_t cmd, uint8_t para)
{
    return record.size() >= 2 && static_cast<uint8_t>(record[0]) == cmd && static_cast<uint8_t>(record[1]) == para;
}

// A client of one connection: records out and in, every wait bounded.
class CBareClient : public IFrameSink {
public:
    // nReceiveBuffer, when given, is the socket's whole receive buffer: a
    // client that stops reading then holds back little of what is sent.
    explicit CBareClient(uint16_t wPort, int nReceiveBuffer = 0) : m_decoder(this)
    {
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (nReceiveBuffer > 0)
            setsockopt(m_s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&nReceiveBuffer), sizeof(nReceiveBuffer));
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        m_bConnected = connect(m_s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~CBareClient() override { Disconnect(); }
    void Disconnect()
    {
        if (m_s != INVALID_SOCKET)
            closesocket(m_s);
        m_s = INVALID_SOCKET;
    }

    stFrameCipherSpec GetReceiveCipher() override { return m_receive; }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override
    {
        m_inbox.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
        if ((Is(m_inbox.back(), protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_RESULT) && pCmd[6] == 0) ||
            Is(m_inbox.back(), protocol::LOGON_CMD, protocol::LOGON_PARA_RECONNECT_OK))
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
inline void FillPassword(uint8_t (&field)[33], const std::string& password, const uint8_t* pChallenge)
{
    memset(field, 0, sizeof(field));
    field[0] = static_cast<uint8_t>(password.size() * 2);
    for (size_t i = 0; i < password.size(); ++i)
        ScrambleLogonWord(password[i], field + 1 + 2 * i);
    ScrambleWithChallenge(field, field[0] + 1u, pChallenge);
}

// 104/15, then 104/2 with the challenge: the server's answer.
inline std::string PasswordLogon(CBareClient& logon, const char* pszAccount, const std::string& password)
{
    logon.Send(stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_REQUEST_CHALLENGE));
    const stLogonChallengeCmd challenge = As<stLogonChallengeCmd>(logon.Read(protocol::LOGON_CMD, protocol::LOGON_PARA_ADDRESS));
    stPassLogonCmd cmd;
    appCopyText(cmd.szAccount, pszAccount, sizeof(cmd.szAccount));
    FillPassword(cmd.id.password, password, challenge.block);
    logon.Send(cmd);
    return logon.ReadOf(protocol::LOGON_CMD);
}

// The gateway logon (104/23) of the logon server's acceptance, at the
// state: whether the gateway answered it.
inline bool EnterGateway(CBareClient& gateway, const stLogonOKCmd& ok, uint16_t wState)
{
    gateway.UseDesAfterAcceptance(ok.gateway.keyBlock + ok.gateway.byKeyOffset);
    stGatewayLogonCmd cmd;
    cmd.dwGatewayTicket = ok.dwGatewayTicket;
    cmd.dwSessionValue = ok.dwSessionValue;
    cmd.wState = wState;
    gateway.Send(cmd);
    return !gateway.Read(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_RESULT).empty();
}

// A whole password logon of the account on the server: the records the
// gateway sent up to logon step 5.
inline std::vector<std::string> LogOnGateway(CBareClient& gateway, const CDemoServer& server, const char* pszAccount,
                                             const std::string& password)
{
    CBareClient logon(server.GetLogonPort());
    const stLogonOKCmd ok = As<stLogonOKCmd>(PasswordLogon(logon, pszAccount, password));
    EXPECT_EQ(protocol::LOGON_PARA_OK, ok.para);
    EXPECT_EQ(server.GetGatewayPort(), ok.gateway.wPort);
    EXPECT_TRUE(EnterGateway(gateway, ok, IMSTATE_ONLINE));
    gateway.Send(stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_CONFIRM));
    gateway.SendUnderDes();
    return gateway.ReadUntil([](const std::string& r) {
        return Is(r, protocol::LOGON_CMD, protocol::LOGON_PARA_STEP) && r.size() > 6 && r[6] == 5;
    });
}

// The demo's temporary-file server as the gateway names it: 15/3 of the
// logged-on user, answered 15/4.
inline stTempFileServerRetCmd AskFileServer(CBareClient& gateway, uint8_t byService, const std::string& name)
{
    stTempFileServerReqCmd ask;
    ask.byService = byService;
    memcpy(ask.szFileName, name.data(), std::min<size_t>(name.size(), protocol::kTempFileNameBytes));
    gateway.Send(ask);
    return As<stTempFileServerRetCmd>(gateway.Read(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_SERVER_RET));
}

// 15/1 on a connection of its own: the 15/2 result, -1 without one.
inline int LogOnFileServer(CBareClient& files, uint32_t dwUser, uint32_t dwToken, uint8_t byService)
{
    stTempFileLogonCmd logon;
    logon.dwUserID = dwUser;
    logon.dwToken = dwToken;
    logon.byService = byService;
    files.Send(logon);
    const std::string reply = files.Read(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_LOGON_RET);
    return reply.empty() ? -1 : As<stTempFileLogonRetCmd>(reply).byResult;
}

// The file as the client sends it: 15/10 chunks, then the closing one; the
// server's answer (15/14, or 15/12 with its result).
inline std::string UploadFile(CBareClient& files, const std::string& name, const std::string& data)
{
    stTempFileChunkCmd head;
    memcpy(head.szFileName, name.data(), std::min<size_t>(name.size(), protocol::kTempFileNameBytes));
    for (size_t nAt = 0; nAt < data.size(); nAt += protocol::kTempFileChunkBytes) {
        const std::string piece = data.substr(nAt, protocol::kTempFileChunkBytes);
        head.dwLength = static_cast<uint32_t>(piece.size());
        files.Send(Bytes(head) + piece);
    }
    head.byLast = 1;
    head.dwLength = 0;
    files.Send(head);
    return Last(files.ReadUntil([](const std::string& r) {
        return Is(r, protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_UPLOAD_DONE) ||
               Is(r, protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_TRANSFER_RET);
    }));
}
