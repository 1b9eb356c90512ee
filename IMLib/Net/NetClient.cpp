/*
 * Runs one secondary connection. CNetClient stamps a copy of each record and gives it to CBBNetIO,
 * which encodes it with the first layer and sends the frame through the transport. Received bytes
 * enter at OnRecv, are decoded by the last layer and are delivered when Dispatch is called.
 * CNetClient installs a single layer, so there both directions share one codec object.
 */
#include "IMLib/Net/NetClient.h"

#include "IMLib/IMTimeManager.h"
#include "IMLib/Net/NetClock.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <winsock2.h>

#include <cstring>

CBBNetIO::CBBNetIO() : m_dwPreUseTime(NetNowMs()) {}

CBBNetIO::~CBBNetIO()
{
    // The receive thread ends with the transport, before the codecs go.
    m_pNetConnecter.reset();
}

// Takes no lock, and the receive thread reads m_layers without one, so layers have to be added
// before connecting.
void CBBNetIO::AddLayer(IBBNetLayer* pLayer)
{
    m_layers.emplace_back(pLayer);
}

void CBBNetIO::SetConnecter(IBBNetConnecter* pConnecter)
{
    // A second transport is reported and deleted, so ownership passes to this object either way
    // and the first one stays in use.
    if (m_pNetConnecter) {
        appAssertReleaseReport("m_pNetConnecter == NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        delete pConnecter;
        return;
    }
    m_pNetConnecter.reset(pConnecter);
}

void CBBNetIO::Touch()
{
    m_dwPreUseTime = NetNowMs();
}

bool CBBNetIO::Connect(const char* pszHost, int nPort)
{
    CSafeLock guard(&m_lock);
    Touch();
    if (!m_pNetConnecter || !m_pNetConnecter->Create(0))
        return false;
    return m_pNetConnecter->Connect(pszHost, nPort);
}

int CBBNetIO::SendData(const void* pData, uint32_t nLen, bool bToMe)
{
    CSafeLock guard(&m_lock);
    if (m_layers.empty())
        return 0;
    const uint8_t* pFrame = nullptr;
    uint32_t nFrame = 0;
    // The frame is reached through a pointer the layer hands out, so the lock is held until it is
    // sent and no other sender can use the layer meanwhile. A failed encoding returns before Touch
    // and does not count as use.
    if (m_layers.front()->Encode(pData, nLen, &pFrame, &nFrame) == 0)
        return 0;
    Touch();
    // The looped frame is decoded on the caller's thread as if it had arrived, and needs no
    // transport. A Decode result of 0 is reported as the full frame length.
    if (bToMe)
        return OnRecv(pFrame, nFrame) == 0 ? static_cast<int>(nFrame) : 0;
    if (!m_pNetConnecter) {
        appAssertReleaseReport("m_pNetConnecter", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    }
    return m_pNetConnecter->Send(pFrame, static_cast<int>(nFrame));
}

void CBBNetIO::Disconnect()
{
    CSafeLock guard(&m_lock);
    if (!m_pNetConnecter)
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    else
        m_pNetConnecter->Disconnect();
    // The layers are reset after the transport has stopped, and even without one, so no part of an
    // old frame meets the next connection's bytes.
    for (std::unique_ptr<IBBNetLayer>& pLayer : m_layers)
        pLayer->Reset();
}

int CBBNetIO::GetState()
{
    CSafeLock guard(&m_lock);
    return m_pNetConnecter ? m_pNetConnecter->GetState() : IBBNetConnecter::STATE_NOT_CONNECTED;
}

void CBBNetIO::Dispatch()
{
    for (std::unique_ptr<IBBNetLayer>& pLayer : m_layers)
        pLayer->Dispatch();
}

int CBBNetIO::OnRecv(const void* pData, uint32_t nLen)
{
    if (m_layers.empty())
        return 0;
    const int nResult = m_layers.back()->Decode(pData, nLen);
    Touch();
    return nResult;
}

CNetClient::CNetClient(uint32_t dwIP, uint16_t wPort, IParserManager* pParsers) : m_dwIP(dwIP), m_wPort(wPort)
{
    // m_io owns both objects from here on. The parser manager and the receive target are set
    // before any Connect can bring data in.
    CWYClassicNetLayer* pLayer = new CWYClassicNetLayer;
    pLayer->GetQueue().m_pParserManager = pParsers;
    m_io.AddLayer(pLayer);
    CWYNetConnecter* pConnecter = new CWYNetConnecter;
    m_io.SetConnecter(pConnecter);
    pConnecter->SetNetParser(&m_io);
}

CNetClient::~CNetClient() = default;

bool CNetClient::Stamp(const stNullUserCmd* pCmd, int nLen, std::vector<uint8_t>& out)
{
    if (!pCmd) {
        appAssertReleaseReport("pCmd != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // A length of 4 is what sizeof gives for a 32-bit pointer, so this catches callers who
    // measured the pointer instead of the record.
    if (nLen <= 4) {
        static const std::string s_note = appWideToAnsi(L"bufferSize > 4 确定你没有对指针取sizeof");
        appAssertReleaseReport(s_note.c_str(), __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    out.assign(reinterpret_cast<const uint8_t*>(pCmd), reinterpret_cast<const uint8_t*>(pCmd) + nLen);
    // The length check keeps the four-byte write at offset 2 inside the copy; a shorter record
    // goes out unstamped. Without a time manager the stamp is the local counter in whole seconds,
    // so 65500 ms gives 65. The caller's record is not modified.
    if (nLen >= static_cast<int>(sizeof(stNullUserCmd)) && pCmd->dwTimestamp == 0) {
        CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
        const uint32_t dwNow = pTime ? pTime->GetServerTime() : NetNowMs() / 1000;
        memcpy(out.data() + 2, &dwNow, sizeof(dwNow));
    }
    return true;
}

void CNetClient::NetSendCommand(const stNullUserCmd* pCmd, int nLen)
{
    std::vector<uint8_t> stamped;
    if (Stamp(pCmd, nLen, stamped))
        m_io.SendData(stamped.data(), static_cast<uint32_t>(stamped.size()), false);
}

// A time field of 0 is filled in here as well, so the looped record can differ from the caller's
// in that field.
void CNetClient::NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen)
{
    std::vector<uint8_t> stamped;
    if (Stamp(pCmd, nLen, stamped))
        m_io.SendData(stamped.data(), static_cast<uint32_t>(stamped.size()), true);
}

bool CNetClient::Connect()
{
    if (!IsDisconnect())
        return true;
    // Any state but connected gets here, including an attempt under way, and is torn down first.
    // inet_ntoa returns a buffer that its next call on this thread overwrites, so the text is used
    // at once.
    m_io.Disconnect();
    in_addr address;
    address.s_addr = m_dwIP;
    return m_io.Connect(inet_ntoa(address), m_wPort);
}

bool CNetClient::IsDisconnect()
{
    return m_io.GetState() != IBBNetConnecter::STATE_CONNECTED;
}

void CNetClient::Disconnect()
{
    m_io.Disconnect();
}

void CNetClient::DispatchReceived()
{
    m_io.Dispatch();
}
