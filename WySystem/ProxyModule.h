#pragma once
#include "WySystem/WySystemDef.h"

#include <winsock2.h>

#include <string>
#include <vector>

namespace net {

enum enumProxyType {
    PROXYTYPE_NOPROXY = 0,
    PROXYTYPE_SOCKS4 = 1,
    PROXYTYPE_SOCKS4A = 2,
    PROXYTYPE_SOCKS5 = 3,
    PROXYTYPE_HTTP11 = 4,
};

// The client side of the SOCKS4, SOCKS4A, SOCKS5 (with user and password)
// and HTTP CONNECT (with Basic credentials) handshakes. The owner connects
// to the proxy with Proxy_Connect, sends the first request with
// Proxy_ClientSendData and feeds every chunk the proxy sends back to
// Proxy_ClientReadData until it answers failed or connected. Replies may
// arrive in any number of chunks; bytes that follow the final reply belong
// to the peer and wait in Proxy_TakePeerData.
class WYSYSTEM_API CProxyModule {
public:
    enum enumProxyState {
        eProxyState_Pending = 0,
        eProxyState_Failed = 1,
        eProxyState_Connected = 2,
    };

    CProxyModule();
    virtual ~CProxyModule();
    CProxyModule(const CProxyModule&) = delete;
    CProxyModule& operator=(const CProxyModule&) = delete;

    // Records the Winsock error of a failed call and returns it.
    virtual int Proxy_UpdateError() = 0;

    // Type 0 sets only the type; 1 and 2 the host (when given) and port;
    // 3 also user and password, 4 also the domain. Each credential is kept,
    // and authentication turned on, only when it is given and not empty.
    void Proxy_SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword,
                        const char* pszDomain);
    // Resolves target and proxy, then connects the socket to the proxy
    // (without blocking when async is set; the caller repeats the call then).
    bool Proxy_Connect(SOCKET& s, const char* pszAddress, int nPort);
    bool Proxy_ClientSendData(SOCKET& s);
    enumProxyState Proxy_ClientReadData(SOCKET& s, const char* pData, int nLength);
    // The target: address in network byte order, port in host byte order.
    void Proxy_GetPeerHost(uint32_t& dwAddress, uint32_t& dwPort) const;
    int Proxy_GetProxyType() const { return m_proxyData.nProxyType; }
    // Bytes the proxy passed on from the peer right behind its final reply.
    std::string Proxy_TakePeerData();

protected:
    struct stProxyData {
        int nProxyType;
        std::string strProxyHost;
        int nProxyPort;
        // The target host as given; sent as a name by SOCKS4A, SOCKS5 and HTTP.
        std::string szPeerHost;
        uint32_t dwPeerAddress;
        // The first two bytes hold the port in network byte order.
        uint32_t dwPeerPort;
        std::string strProxyUser;
        std::string strProxyPassword;
        std::string strProxyDomain;
        bool bAuthenticate;
    };

    void Proxy_SetAsync(bool bAsync) { m_bAsync = bAsync; }
    void Proxy_CheckAsync(SOCKET& s);
    int Proxy_SendData(SOCKET& s, const char* pData, int nLength);
    bool Proxy_Base64CodingEncode(const std::vector<unsigned char>& in, std::vector<char>& out);

    int m_nError;
    int m_nStep;
    bool m_bAsync;
    stProxyData m_proxyData;

private:
    std::string BuildSocks4Request();
    bool BuildSocks5Auth(std::string& request);
    bool BuildSocks5Connect(std::string& request);
    std::string BuildHttpRequest();
    // Sends a handshake message whole and wipes it; false when cut short.
    bool SendHandshake(SOCKET& s, std::string& message);

    enumProxyState ReadSocks4Reply();
    enumProxyState ReadSocks5Reply(SOCKET& s);
    enumProxyState OnSocks5MethodReply(SOCKET& s);
    enumProxyState OnSocks5AuthReply(SOCKET& s);
    enumProxyState OnSocks5ConnectReply();
    enumProxyState ReadHttpReply();
    enumProxyState Fail(const char* pszLine);

    // Winsock error of the last send that was cut short.
    int m_nSendError;
    // Reply bytes not yet consumed by a handshake step.
    std::string m_strReply;
};

} // namespace net
