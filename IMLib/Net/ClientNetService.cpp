/*
 * Runs the main server connection: Init gives the socket its frame key and receive queue,
 * SetAddressList supplies the servers, and Connect or TryAsyncConnect tries them in order.
 * Outgoing records are copied and time-stamped before the socket gets them, while
 * NetSendCommandToMe puts a record straight into the receive queue as if it had arrived. Connect
 * fails until Init has run.
 */
#include "IMLib/Net/ClientNetService.h"

#include "IMLib/IMTimeManager.h"
#include "IMLib/NetParser/NetCommandManager.h"
#include "WySystem/Log.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Empty parts are dropped, so "a::b:" gives a and b, and an empty text gives an empty list.
void SplitAddressList(std::vector<std::string>& list, const std::string& text)
{
    list.clear();
    size_t nStart = 0;
    while (nStart <= text.size()) {
        size_t nEnd = text.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        if (nEnd > nStart)
            list.push_back(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

// Anything but a digit separates, so "80;443" gives 80 and 443, and "-5" gives 5 because the minus
// sign is skipped.
void SplitPortList(std::vector<int>& list, const std::string& text)
{
    list.clear();
    for (size_t i = 0; i < text.size();) {
        if (!isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t nEnd = i;
        while (nEnd < text.size() && isdigit(static_cast<unsigned char>(text[nEnd])))
            ++nEnd;
        // A run is read as at most 255 digits, and clamped to the int range.
        long nValue = strtol(text.substr(i, std::min<size_t>(nEnd - i, 255)).c_str(), nullptr, 10);
        list.push_back(nValue > INT32_MAX ? INT32_MAX : static_cast<int>(nValue));
        i = nEnd;
    }
}

CClientNetService::CClientNetService() : m_sessionKey(8, 0) {}

CClientNetService::~CClientNetService()
{
    if (m_bInitialised)
        Disconnect();
}

bool CClientNetService::Init()
{
    if (m_bInitialised)
        return true;
    m_rc5Key.assign(protocol::kFrameRc5Key, protocol::kFrameRc5Key + 16);
    m_socket.SetRc5Key(m_rc5Key.data());
    m_pQueue.reset(new CNetCommandManager(kReceiveQueueBytes));
    m_socket.SetReceiveQueue(m_pQueue.get());
    m_bInitialised = true;
    return true;
}

void CClientNetService::NetSendCommand(const stNullUserCmd* pCmd, int nLen)
{
    if (!pCmd) {
        appAssertReleaseReport("pCmd != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // A length of 4 is what sizeof gives for a pointer in a 32-bit build, so such a call is
    // reported and dropped.
    if (nLen <= 4) {
        static const std::string s_note = appWideToAnsi(L"bufferSize > 4 确定你没有对指针取sizeof");
        appAssertReleaseReport(s_note.c_str(), __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // The caller's record stays as it was; the copy carries the stamp.
    m_stamped.assign(reinterpret_cast<const uint8_t*>(pCmd), reinterpret_cast<const uint8_t*>(pCmd) + nLen);
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    // Server time is preferred; without its manager the stamp is the local counter in whole
    // seconds, so 5999 ms gives 5, and with neither it is 0.
    const uint32_t dwNow = pTime ? pTime->GetServerTime() : (pCounter ? pCounter->GetMilliseconds() / 1000 : 0);
    memcpy(m_stamped.data() + 2, &dwNow, sizeof(dwNow));
    if (m_socket.Send(m_stamped.data(), nLen) == 0)
        Release_WriteLogF("netservice send error!\n");
}

void CClientNetService::NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen)
{
    // The record is queued with the time it came with; only NetSendCommand stamps.
    if (!pCmd || nLen <= 0 || !m_pQueue)
        return;
    m_pQueue->PushCommand(pCmd, static_cast<uint32_t>(nLen));
}

int CClientNetService::PortOf(size_t nAddress) const
{
    if (m_ports.empty())
        return 0;
    // The last port serves the addresses beyond the list: with ports 80 and 443, the address at
    // index 2 gets 443.
    return nAddress < m_ports.size() ? m_ports[nAddress] : m_ports.back();
}

bool CClientNetService::Connect()
{
    if (!m_bInitialised)
        return false;
    const int nState = m_socket.GetState();
    if (nState == net::CSocket::eSocketState_Connection) {
        // An open connection counts only if its peer is still in the list, so after SetAddressList
        // names other servers the code goes on to connect anew.
        for (size_t i = 0; i < m_addresses.size(); ++i) {
            if (net::AddressToIP(m_addresses[i].c_str()) == m_socket.GetRemoteIP() &&
                static_cast<uint32_t>(PortOf(i)) == m_socket.GetRemotePort())
                return true;
        }
    }
    // In the proxy state no second attempt is started, and TryAsyncConnect reports it as pending.
    if (nState == net::CSocket::eSocketState_Proxy)
        return true;
    for (size_t i = 0; i < m_addresses.size(); ++i) {
        if (m_socket.Connect(m_addresses[i].c_str(), PortOf(i)))
            return true;
    }
    return false;
}

enAsyncConnectStep CClientNetService::TryAsyncConnect()
{
    if (!m_bAsync)
        appAssertReleaseReport("m_bAsync == true", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    // Read before Connect, which may change the state; WSAEISCONN counts as done if the socket was
    // connected then or is now.
    const bool bConnected = m_socket.GetState() == net::CSocket::eSocketState_Connection;
    if (Connect())
        return m_socket.GetState() == net::CSocket::eSocketState_Connection ? ASYNC_CONNECT_DONE : ASYNC_CONNECT_PENDING;
    const int nError = m_socket.GetError();
    switch (nError) {
    case WSAEINVAL:
    case WSAEWOULDBLOCK:
    case WSAEALREADY:
        return ASYNC_CONNECT_PENDING;
    case WSAEISCONN:
        return bConnected || m_socket.GetState() == net::CSocket::eSocketState_Connection ? ASYNC_CONNECT_DONE
                                                                                           : ASYNC_CONNECT_PENDING;
    default:
        Release_WriteLogF("connected failed, error code: %d.\n", nError);
        return ASYNC_CONNECT_FAILED;
    }
}

bool CClientNetService::IsDisconnect()
{
    return m_socket.GetState() == net::CSocket::eSocketState_Close;
}

void CClientNetService::Disconnect()
{
    m_socket.Disconnect();
    // Waiting commands are thrown away, so none from the old connection is parsed after a new one
    // opens.
    if (m_pQueue)
        m_pQueue->ClearCommands();
}

void CClientNetService::SetAddressList(const std::vector<std::string>& addresses, const std::vector<int>& ports)
{
    m_addresses = addresses;
    m_ports = ports;
}

void CClientNetService::SetSessionKey(const uint8_t* pKey)
{
    // Eight bytes are read from pKey, which must not be null.
    m_sessionKey.assign(pKey, pKey + 8);
    m_socket.SetSessionKey(pKey);
}

void CClientNetService::SetCipherModes(bool bRc5)
{
    // One flag sets both directions, so sending and receiving cannot be given different modes
    // through this call.
    m_socket.SetSendMode(bRc5);
    m_socket.SetReceiveMode(bRc5);
}
