/*
 * Performs the client side of a proxy handshake (SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT) on a
 * socket supplied by the caller. The calls follow a fixed order: Proxy_SetProxy, Proxy_Connect,
 * Proxy_ClientSendData, then Proxy_ClientReadData with the received chunks until it answers
 * connected or failed. m_nStep tells which reply is awaited, and m_strReply gathers bytes until
 * that reply is whole. Bytes behind the final reply belong to the peer and wait there for
 * Proxy_TakePeerData.
 */
#include "WySystem/ProxyModule.h"

#include "WySystem/Log.h"
#include "WySystem/Net.h"

#include <windows.h>

// A macro, so that the function and line recorded are those of the place that uses it. It records
// and goes on, so the code behind it must still handle the bad case.
#define PROXY_ASSERT(text) appAssertReleaseReport(text, __PRETTY_FUNCTION__, __FILE__, __LINE__)

namespace {
const unsigned char kSocks4Version = 4;
const unsigned char kSocks4Granted = 90;
const unsigned char kSocks5Version = 5;
const unsigned char kSocksConnect = 1;
const unsigned char kMethodNone = 0;
const unsigned char kMethodUserPassword = 2;
const unsigned char kMethodRefused = 0xFF;
const unsigned char kUserPasswordVersion = 1;
const unsigned char kAddressIPv4 = 1;
const unsigned char kAddressName = 3;
const unsigned char kAddressIPv6 = 4;
const size_t kSocks4ReplySize = 8;
const size_t kSocks5ShortReply = 2;
// A proxy's answer to CONNECT is a short header; anything longer is not one.
const size_t kHttpHeadMax = 8192;

const char kHttpFixedHeaders[] =
    "Accept: */*\r\n Content-Type: text/html\r\n Proxy-Connection: Keep-Alive\r\n Content-length: 0\r\n";

// Clearing alone would leave the characters in the buffer, and a plain fill just before release
// may be optimised away; SecureZeroMemory is not. It must run before clear, which sets the size to
// 0.
void Wipe(std::string& text)
{
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size());
    text.clear();
}

void Wipe(std::vector<char>& bytes)
{
    if (!bytes.empty())
        SecureZeroMemory(bytes.data(), bytes.size());
    bytes.clear();
}

void Wipe(std::vector<unsigned char>& bytes)
{
    if (!bytes.empty())
        SecureZeroMemory(bytes.data(), bytes.size());
    bytes.clear();
}

// A null or empty value leaves both the field and the flag as they were. The old value is
// overwritten before the assignment, because storing a longer one may release the old buffer with
// its contents intact.
void StoreCredential(std::string& field, const char* pszValue, bool& bAuthenticate)
{
    if (!pszValue || !*pszValue)
        return;
    Wipe(field);
    field = pszValue;
    bAuthenticate = true;
}

void AppendBytes(std::string& out, const void* p, size_t n)
{
    out.append(static_cast<const char*>(p), n);
}

// A plain char may be signed: the byte 0xFF would then read as -1 and never equal kMethodRefused,
// which is 255.
unsigned char Byte(const std::string& s, size_t i)
{
    return static_cast<unsigned char>(s[i]);
}
} // namespace

namespace net {

CProxyModule::CProxyModule()
    : m_nError(0), m_nStep(0), m_bAsync(false), m_proxyData{PROXYTYPE_NOPROXY, {}, 0, {}, 0, 0, {}, {}, {}, false},
      m_nSendError(0)
{
}

CProxyModule::~CProxyModule()
{
    Wipe(m_proxyData.strProxyPassword);
}

void CProxyModule::Proxy_SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser,
                                  const char* pszPassword, const char* pszDomain)
{
    if (nType == PROXYTYPE_NOPROXY) {
        // Turning the proxy off changes the type alone; host, port and credentials stay stored.
        m_proxyData.nProxyType = nType;
        return;
    }
    // This check and the one for credentials below rest on the order of the type constants, so a
    // new type has to be placed with care.
    if (nType < PROXYTYPE_SOCKS4 || nType > PROXYTYPE_HTTP11)
        return;
    m_proxyData.nProxyType = nType;
    if (pszHost)
        m_proxyData.strProxyHost = pszHost;
    m_proxyData.nProxyPort = nPort;
    // The SOCKS4 requests built here carry an empty user field, so these types need no credentials
    // and stop at this point.
    if (nType < PROXYTYPE_SOCKS5)
        return;
    StoreCredential(m_proxyData.strProxyUser, pszUser, m_proxyData.bAuthenticate);
    StoreCredential(m_proxyData.strProxyPassword, pszPassword, m_proxyData.bAuthenticate);
    if (nType == PROXYTYPE_HTTP11)
        StoreCredential(m_proxyData.strProxyDomain, pszDomain, m_proxyData.bAuthenticate);
}

bool CProxyModule::Proxy_Connect(SOCKET& s, const char* pszAddress, int nPort)
{
    if (s == INVALID_SOCKET)
        return false;
    // Clearing the step and the buffered reply lets the same object begin a new handshake, with
    // nothing left over from the previous one.
    m_nError = 0;
    m_nStep = 0;
    m_strReply.clear();
    if (!pszAddress) {
        PROXY_ASSERT("pszAddress != NULL");
        return false;
    }
    // The name is kept as it was given, because the HTTP request names its target by text and the
    // SOCKS requests fall back on it when the address is 0.
    m_proxyData.szPeerHost = pszAddress;
    uint32_t dwPeer = AddressToIP(pszAddress);
    if (dwPeer == INADDR_NONE)
        return false;
    m_proxyData.dwPeerAddress = dwPeer;
    // The port is stored in network order so that the SOCKS requests can copy its first two bytes
    // as they lie in memory: 443 is 0x01BB and is stored as the bytes 01 BB.
    m_proxyData.dwPeerPort = htons(static_cast<u_short>(nPort));
    uint32_t dwProxy = AddressToIP(m_proxyData.strProxyHost.c_str());
    if (dwProxy == INADDR_NONE)
        return false;

    Proxy_CheckAsync(s);
    sockaddr_in proxy = {};
    proxy.sin_family = AF_INET;
    proxy.sin_addr.s_addr = dwProxy;
    proxy.sin_port = htons(static_cast<u_short>(m_proxyData.nProxyPort));
    if (connect(s, reinterpret_cast<sockaddr*>(&proxy), sizeof(proxy)) == SOCKET_ERROR) {
        // The error is fetched before the log is written, since writing the log can change it.
        int nError = Proxy_UpdateError();
        Release_WriteLogF("socket connect proxyserver error. ip:%s, port:%d \n", m_proxyData.strProxyHost.c_str(),
                          m_proxyData.nProxyPort);
        // A socket that is already connected counts as success, and the handshake can go on over
        // it.
        if (nError != WSAEISCONN)
            return false;
    }
    // The handshake needs a blocking socket: SendAll ends on WSAEWOULDBLOCK, which a non-blocking
    // socket gives when its buffer is full.
    Proxy_SetAsync(false);
    Proxy_CheckAsync(s);
    return true;
}

bool CProxyModule::Proxy_ClientSendData(SOCKET& s)
{
    if (s == INVALID_SOCKET)
        return false;
    m_nError = 0;
    // The opening request goes out once for each Proxy_Connect, which sets the step back to 0.
    if (m_nStep != 0)
        return false;
    std::string request;
    const char* pszFailure = nullptr;
    switch (m_proxyData.nProxyType) {
    case PROXYTYPE_NOPROXY:
        PROXY_ASSERT("nProxyType!=PROXYTYPE_NOPROXY");
        return false;
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        request = BuildSocks4Request();
        pszFailure = "socket send proxy[SOCKS4/SOCKS4A] initial msg error. dwLastError:%u\n";
        break;
    case PROXYTYPE_SOCKS5:
        // The greeting holds the version, the number of methods and the methods themselves. With
        // credentials it offers two, password and none; without them it offers one. The proxy's
        // choice arrives in OnSocks5MethodReply.
        if (m_proxyData.bAuthenticate)
            request = {char(kSocks5Version), 2, char(kMethodUserPassword), char(kMethodNone)};
        else
            request = {char(kSocks5Version), 1, char(kMethodNone)};
        pszFailure = "socket send proxy[SOCKS5] initial msg error. dwLastError:%u\n";
        break;
    case PROXYTYPE_HTTP11:
        request = BuildHttpRequest();
        Release_WriteLogF("send http1.1 proxy initial request.\n");
        pszFailure = "socket send proxy[HTTP11] initial msg error. dwLastError:%u\n";
        break;
    default:
        return false;
    }
    // The receiving thread already runs: a quick proxy answers before the
    // send returns, and its answer must find the request counted as sent.
    m_nStep = 1;
    if (!SendHandshake(s, request)) {
        // Back at step 0, Proxy_ClientReadData refuses incoming data, and the request may be sent
        // again.
        m_nStep = 0;
        m_nError = m_nSendError;
        Release_WriteLogF(pszFailure, static_cast<unsigned>(m_nSendError));
        return false;
    }
    return true;
}

CProxyModule::enumProxyState CProxyModule::Proxy_ClientReadData(SOCKET& s, const char* pData, int nLength)
{
    if (s == INVALID_SOCKET)
        return eProxyState_Failed;
    if (m_nStep == 0) {
        Release_WriteLogF("socket rcv proxy msg error. has not sent request to proxy server\n");
        return eProxyState_Failed;
    }
    // Chunks may split a reply anywhere, so they are joined before parsing. A null or empty chunk
    // adds nothing and merely has the buffered bytes examined again.
    if (pData && nLength > 0)
        m_strReply.append(pData, nLength);
    switch (m_proxyData.nProxyType) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        return ReadSocks4Reply();
    case PROXYTYPE_SOCKS5:
        return ReadSocks5Reply(s);
    case PROXYTYPE_HTTP11:
        return ReadHttpReply();
    default:
        return eProxyState_Pending;
    }
}

void CProxyModule::Proxy_GetPeerHost(uint32_t& dwAddress, uint32_t& dwPort) const
{
    dwAddress = m_proxyData.dwPeerAddress;
    dwPort = ntohs(static_cast<u_short>(m_proxyData.dwPeerPort));
}

// Meant for use after eProxyState_Connected, when the proxy's reply has been cut off and what
// remains came from the peer in the same chunk. Before that, the buffer may hold part of a reply
// that the handshake still needs.
std::string CProxyModule::Proxy_TakePeerData()
{
    std::string data;
    // The swap empties the member, so the same bytes are not handed out twice.
    data.swap(m_strReply);
    return data;
}

void CProxyModule::Proxy_CheckAsync(SOCKET& s)
{
    if (s == INVALID_SOCKET) {
        PROXY_ASSERT("0");
        return;
    }
    // FIONBIO takes 1 for non-blocking and 0 for blocking mode.
    u_long nNonBlocking = m_bAsync ? 1 : 0;
    int ret = ioctlsocket(s, FIONBIO, &nNonBlocking);
    if (ret == SOCKET_ERROR)
        PROXY_ASSERT("ret != SOCKET_ERROR");
}

int CProxyModule::Proxy_SendData(SOCKET& s, const char* pData, int nLength)
{
    if (s == INVALID_SOCKET) {
        Release_WriteLogF("TCP socket Send data error. the socket is INVALID_SOCKET. \n");
        return 0;
    }
    int nSent = SendAll(s, pData, nLength);
    // A short count means that SendAll stopped on an error. It is kept apart in m_nSendError, from
    // which Proxy_ClientSendData copies it when the opening request fails.
    if (nSent < nLength)
        m_nSendError = Proxy_UpdateError();
    return nSent;
}

bool CProxyModule::Proxy_Base64CodingEncode(const std::vector<unsigned char>& in, std::vector<char>& out)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.clear();
    // Room for four characters per started group of three bytes, plus the null: two bytes need 5.
    // Reserving it at once avoids a reallocation, which would leave a partial copy of the
    // credentials in released memory.
    out.reserve((in.size() + 2) / 3 * 4 + 1);
    for (size_t i = 0; i < in.size(); i += 3) {
        size_t n = in.size() - i < 3 ? in.size() - i : 3;
        // Three bytes form a 24-bit group that is read out as four 6-bit indexes, and missing
        // bytes become '='. For "ab" the group is 0x616200, its indexes are 24, 22 and 8, and the
        // result is "YWI=".
        uint32_t group = uint32_t(in[i]) << 16;
        if (n > 1)
            group |= uint32_t(in[i + 1]) << 8;
        if (n > 2)
            group |= in[i + 2];
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(n > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back(n > 2 ? kAlphabet[group & 63] : '=');
    }
    // The null lets BuildHttpRequest use the result as a C string; it also counts in the size of
    // out.
    out.push_back('\0');
    return true;
}

std::string CProxyModule::BuildSocks4Request()
{
    // The layout is version, command, two bytes of port, four of address, and a user field ended
    // by a null. With a known address and the empty user field that makes 9 bytes.
    std::string request = {char(kSocks4Version), char(kSocksConnect)};
    AppendBytes(request, &m_proxyData.dwPeerPort, 2);
    if (m_proxyData.dwPeerAddress != 0) {
        AppendBytes(request, &m_proxyData.dwPeerAddress, 4);
        request.push_back('\0');
        return request;
    }
    // Address 0.0.0.1 asks the proxy to resolve the name that follows.
    if (m_proxyData.nProxyType != PROXYTYPE_SOCKS4A)
        PROXY_ASSERT("nProxyType==PROXYTYPE_SOCKS4A");
    if (m_proxyData.szPeerHost.empty())
        PROXY_ASSERT("strlen(m_proxyData.szPeerHost)!=0");
    // The length 4 is needed because the literal begins with a null; without it the string would
    // come out empty.
    request += std::string("\0\0\0\1", 4);
    // This null ends the empty user field. The host name follows it and needs a null of its own.
    request.push_back('\0');
    request += m_proxyData.szPeerHost;
    request.push_back('\0');
    return request;
}

bool CProxyModule::BuildSocks5Auth(std::string& request)
{
    const std::string& user = m_proxyData.strProxyUser;
    const std::string& password = m_proxyData.strProxyPassword;
    // One length byte each: a longer value cannot be sent as it is.
    if (user.length() > 255) {
        PROXY_ASSERT("m_proxyData.strProxyUser.length()<=255");
        return false;
    }
    if (password.length() > 255) {
        PROXY_ASSERT("m_proxyData.strProxyPassword.length()<=255");
        return false;
    }
    // Each value follows its length: user "bob" with password "key1" gives 1, 3, "bob", 4, "key1",
    // which is 10 bytes.
    request = {char(kUserPasswordVersion), char(user.length())};
    request += user;
    request.push_back(char(password.length()));
    request += password;
    return true;
}

bool CProxyModule::BuildSocks5Connect(std::string& request)
{
    // The third byte is reserved and stays 0. The address type, the address and the port follow.
    request = {char(kSocks5Version), char(kSocksConnect), 0};
    if (m_proxyData.dwPeerAddress != 0) {
        request.push_back(char(kAddressIPv4));
        AppendBytes(request, &m_proxyData.dwPeerAddress, 4);
    } else {
        if (m_proxyData.szPeerHost.length() > 255) {
            PROXY_ASSERT("m_proxyData.szPeerHost.length()<=255");
            return false;
        }
        request.push_back(char(kAddressName));
        // The name is preceded by its length and has no closing null, unlike in the SOCKS4A
        // request. One byte holds the length, hence the limit of 255 above.
        request.push_back(char(m_proxyData.szPeerHost.length()));
        request += m_proxyData.szPeerHost;
    }
    // The port is already in network order, and on little-endian Windows its two bytes are the
    // first ones of the 32-bit field.
    AppendBytes(request, &m_proxyData.dwPeerPort, 2);
    return true;
}

std::string CProxyModule::BuildHttpRequest()
{
    const std::string target =
        m_proxyData.szPeerHost + ":" + std::to_string(ntohs(static_cast<u_short>(m_proxyData.dwPeerPort)));
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n" + kHttpFixedHeaders;
    if (m_proxyData.bAuthenticate) {
        const std::string& domain = m_proxyData.strProxyDomain;
        std::string credential = domain.empty() ? std::string() : domain + "\\ ";
        credential += m_proxyData.strProxyUser + ":" + m_proxyData.strProxyPassword;
        std::vector<unsigned char> plain(credential.begin(), credential.end());
        std::vector<char> encoded;
        Proxy_Base64CodingEncode(plain, encoded);
        const char* pszEncoded = encoded.data();
        request = request + "Authorization: Basic " + pszEncoded + "\r\n" + "Proxy-Authorization: Basic " +
                  pszEncoded + "\r\n";
        if (!domain.empty())
            request += "WWW-Authenticate: Negotiate\r\nWWW-Authenticate: NTLM\r\nWWW-Authenticate: Basic realm=" +
                       domain + "\r\n";
        // Base64 is easily reversed, so the encoded copy is wiped like the plain ones. This has to
        // come after the request is built, because pszEncoded points into encoded. The request
        // itself is wiped by SendHandshake.
        Wipe(credential);
        Wipe(plain);
        Wipe(encoded);
    }
    // The empty line ends the header; without it the proxy would go on waiting for more fields.
    request += "\r\n";
    return request;
}

// Wipes the message whether or not the send succeeded, since it may carry a password. A caller
// that wants to send again has to build it anew.
bool CProxyModule::SendHandshake(SOCKET& s, std::string& message)
{
    int nLength = static_cast<int>(message.size());
    bool bWhole = Proxy_SendData(s, message.data(), nLength) == nLength;
    Wipe(message);
    return bWhole;
}

CProxyModule::enumProxyState CProxyModule::Fail(const char* pszLine)
{
    // Callers pass null when they have already logged the details themselves.
    if (pszLine)
        Release_WriteLogF("%s", pszLine);
    // Makes sure that a failure leaves a nonzero error, without replacing one that is already set.
    if (m_nError == 0)
        m_nError = 1;
    return eProxyState_Failed;
}

CProxyModule::enumProxyState CProxyModule::ReadSocks4Reply()
{
    if (m_nStep != 1 || m_strReply.size() < kSocks4ReplySize)
        return eProxyState_Pending;
    // A SOCKS4 reply begins with 0 and not with the protocol version 4; the second byte holds the
    // verdict.
    bool bGranted = Byte(m_strReply, 0) == 0 && Byte(m_strReply, 1) == kSocks4Granted;
    // Exactly the reply is removed, so peer data that came in the same chunk stays in the buffer.
    m_strReply.erase(0, kSocks4ReplySize);
    if (!bGranted)
        return Fail("socket rcv proxy[SOCKS4/SOCKS4A] msg error. not valid msg\n");
    Release_WriteLogF("proxy[SOCKS4/SOCKS4A] connect success.\n");
    return eProxyState_Connected;
}

CProxyModule::enumProxyState CProxyModule::ReadSocks5Reply(SOCKET& s)
{
    // One chunk may carry the replies of several steps; go on while a step
    // completes and the next one has its reply buffered.
    for (;;) {
        int nStep = m_nStep;
        enumProxyState state;
        switch (nStep) {
        case 1:
            state = OnSocks5MethodReply(s);
            break;
        case 2:
            state = OnSocks5AuthReply(s);
            break;
        case 3:
            state = OnSocks5ConnectReply();
            break;
        default:
            return eProxyState_Pending;
        }
        // Pending with an unchanged step means that the reply is still incomplete. A changed step
        // means that the next reply may already be buffered: after the bytes 5, 0 the step goes
        // from 1 to 3, and the loop goes straight on to the connect reply.
        if (state != eProxyState_Pending || m_nStep == nStep)
            return state;
    }
}

CProxyModule::enumProxyState CProxyModule::OnSocks5MethodReply(SOCKET& s)
{
    if (m_strReply.size() < kSocks5ShortReply)
        return eProxyState_Pending;
    Release_WriteLogF(
        "proxy[SOCKS5] response to client, that now can send peer host info or the proxy auth info\n");
    unsigned char version = Byte(m_strReply, 0), method = Byte(m_strReply, 1);
    // Each step removes its own reply, so the next one can read its fields from index 0 again.
    m_strReply.erase(0, kSocks5ShortReply);
    if (version != kSocks5Version || method == kMethodRefused)
        return Fail("socket rcv proxy[SOCKS5] msg error. not valid msg\n");
    std::string request;
    // Without authentication the connect request goes out at once, and step 2 is skipped.
    if (method == kMethodNone) {
        if (!BuildSocks5Connect(request) || !SendHandshake(s, request))
            return Fail("send proxy[SOCKS5] connect request msg error.\n");
        m_nStep = 3;
        return eProxyState_Pending;
    }
    if (method != kMethodUserPassword)
        return Fail("socket rcv proxy[SOCKS5] msg error. unknow auth type\n");
    // A proxy may ask for a password although the greeting did not offer that method; with no
    // credentials stored there is nothing to answer.
    if (!m_proxyData.bAuthenticate)
        return Fail("socket rcv proxy[SOCKS5] msg error. no auth info\n");
    if (!BuildSocks5Auth(request) || !SendHandshake(s, request)) {
        Wipe(request);
        return Fail("send proxy[SOCKS5] auth msg error.\n");
    }
    m_nStep = 2;
    return eProxyState_Pending;
}

CProxyModule::enumProxyState CProxyModule::OnSocks5AuthReply(SOCKET& s)
{
    if (m_strReply.size() < kSocks5ShortReply)
        return eProxyState_Pending;
    Release_WriteLogF("client receive message for proxy auth info\n");
    unsigned char status = Byte(m_strReply, 1);
    m_strReply.erase(0, kSocks5ShortReply);
    // A status of 0 means that the credentials were accepted. The connect request follows, the
    // same one that is sent when no authentication is asked for.
    if (status != 0)
        return Fail("proxy[SOCKS5] auth verify failed.\n");
    std::string request;
    if (!BuildSocks5Connect(request) || !SendHandshake(s, request))
        return Fail("send proxy[SOCKS5] auth verify response failed.\n");
    m_nStep = 3;
    return eProxyState_Pending;
}

CProxyModule::enumProxyState CProxyModule::OnSocks5ConnectReply()
{
    if (m_strReply.size() < kSocks5ShortReply)
        return eProxyState_Pending;
    // The signed values serve the log, where a byte of 0xFF shows as -1; the comparisons with 5
    // and 0 come out the same either way.
    int nVersion = static_cast<signed char>(m_strReply[0]);
    int nReply = static_cast<signed char>(m_strReply[1]);
    // Judged from the first two bytes, so a refusal is reported even when the proxy sends nothing
    // more.
    if (nVersion != kSocks5Version || nReply != 0) {
        Release_WriteLogF("proxy server notify client the connection of the peer host\n");
        Release_WriteLogF("proxy[SOCKS5] response connection request failed[%d:%d].\n", nVersion, nReply);
        m_strReply.clear();
        return Fail(nullptr);
    }
    // The bound address is not used, but its length tells where the peer's
    // own bytes begin.
    if (m_strReply.size() < 5)
        return eProxyState_Pending;
    // Four bytes of header come before the address and two bytes of port after it: 10 bytes for
    // IPv4, 22 for IPv6, and 4 + 1 + 11 + 2 = 18 for a name of 11 characters. The five bytes
    // required above cover the length of a name at index 4.
    size_t nReplySize;
    switch (Byte(m_strReply, 3)) {
    case kAddressIPv4:
        nReplySize = 4 + 4 + 2;
        break;
    case kAddressIPv6:
        nReplySize = 4 + 16 + 2;
        break;
    case kAddressName:
        nReplySize = 4 + 1 + Byte(m_strReply, 4) + 2;
        break;
    default:
        m_strReply.clear();
        return Fail("socket rcv proxy[SOCKS5] msg error. not valid msg\n");
    }
    // Nothing has been removed yet, so the next call reads the same header again from its start.
    if (m_strReply.size() < nReplySize)
        return eProxyState_Pending;
    Release_WriteLogF("proxy server notify client the connection of the peer host\n");
    m_strReply.erase(0, nReplySize);
    Release_WriteLogF("proxy[SOCKS5] connect success.\n");
    return eProxyState_Connected;
}

CProxyModule::enumProxyState CProxyModule::ReadHttpReply()
{
    if (m_nStep != 1)
        return eProxyState_Pending;
    static const char kHead[] = "HTTP/";
    const size_t nHead = sizeof(kHead) - 1;
    // Compares no more than has arrived: "HT" is checked against two characters and waits for the
    // rest, while a reply that starts differently fails at once.
    if (m_strReply.compare(0, nHead, kHead, m_strReply.size() < nHead ? m_strReply.size() : nHead) != 0) {
        Release_WriteLogF(
            "send proxy[HTTP11] Request failed, response has no head as \"HTTP/\", the response info: %s.\n",
            m_strReply.c_str());
        m_strReply.clear();
        return Fail(nullptr);
    }
    size_t nEnd = m_strReply.find("\r\n\r\n");
    // Waits for the empty line that ends the header. Past 8,192 bytes without one the waiting
    // stops, and the reply fails below because nEnd is still npos.
    if (nEnd == std::string::npos && m_strReply.size() <= kHttpHeadMax)
        return eProxyState_Pending;
    std::string head = nEnd == std::string::npos ? m_strReply : m_strReply.substr(0, nEnd + 4);
    // The header goes together with its closing empty line, the four characters added to nEnd. On
    // success whatever is left is the peer's data.
    m_strReply.erase(0, head.size());
    if (nEnd != std::string::npos && (head.find("HTTP/1.1 200 Connection established") != std::string::npos ||
                                      head.find("HTTP/1.0 200 Connection established") != std::string::npos)) {
        Release_WriteLogF("proxy[HTTP11] connect success.\n");
        return eProxyState_Connected;
    }
    Release_WriteLogF("send proxy[HTTP11] Request failed, the response info: %s.\n", head.c_str());
    m_strReply.clear();
    return Fail(nullptr);
}

} // namespace net
