#pragma once
// The proxy through which the client reaches its servers: one set of
// settings per proxy type, the type chosen, and the option to take the proxy
// from the system's Internet settings. Kept in the enciphered file
// "data\ProxyData.dat" of the program folder, the passwords protected for
// the Windows user who saved them (WySystem/UserSecret.h); a file that still
// holds one as it is, as older clients wrote it, is rewritten when it is
// read. UI thread only.
#include <cstdint>
#include <map>
#include <string>

// Proxy types: the socket's numbering plus the system-settings choice.
enum enLocalProxyType {
    LOCAL_PROXY_NONE = 0,
    LOCAL_PROXY_SOCKS4 = 1,
    LOCAL_PROXY_SOCKS4A = 2,
    LOCAL_PROXY_SOCKS5 = 3,
    LOCAL_PROXY_HTTP = 4,
    // The proxy of the system's Internet settings, used as an HTTP proxy.
    LOCAL_PROXY_SYSTEM = 5,
};

struct stLocalProxyData {
    int32_t nType = LOCAL_PROXY_NONE;
    std::string strHost;
    int32_t nPort = 0;
    std::string strUser;
    std::string strPassword;
    std::string strDomain;

    stLocalProxyData() = default;
    stLocalProxyData(const stLocalProxyData&) = default;
    stLocalProxyData& operator=(const stLocalProxyData&) = default;
    // Wipes the password.
    ~stLocalProxyData();
};

class CProxyHelper {
public:
    // Loads the file at once.
    CProxyHelper();

    // Empties the settings and reads the file; a missing or damaged file
    // leaves no settings and the type 0 (no proxy).
    void LoadLocalProxyData();
    // Writes the current type and every setting over the file.
    void SaveLocalProxyData() const;

    // Makes the type current and stores the values under it. A new type takes
    // the values given (a null text stays empty); a known type takes the port
    // and every text given, keeping those passed as null.
    void SetProxyData(int32_t nType, const char* pszHost, int32_t nPort, const char* pszUser, const char* pszPassword,
                      const char* pszDomain);

    // The setting of the current type; see GetProxyDataByType.
    void GetCurProxyData(stLocalProxyData& out) const;
    // Copies the stored setting of the type, leaving out unchanged when there
    // is none. Type 5 reads the system's proxy instead: when the registry
    // value "ProxyServer" holds host:port, out becomes an HTTP proxy (type 4)
    // with that host and port, its user, password and domain untouched.
    void GetProxyDataByType(stLocalProxyData& out, int32_t nType) const;

    int32_t GetCurProxyType() const { return m_nCurType; }
    const std::map<int32_t, stLocalProxyData>& Settings() const { return m_settings; }

    // The system proxy rule on one value of "ProxyServer" (8-bit text): true,
    // with host, port and type 4 set, when a colon follows a non-empty host.
    // A per-protocol value ("http=h:p;https=...") is read for its http entry.
    static bool ParseSystemProxy(const std::string& strValue, stLocalProxyData& out);
    // The http entry of a per-protocol value (empty when it has none), or
    // the value itself when it names one proxy for every protocol.
    static std::string HttpEntryOf(const std::string& strValue);

private:
    int32_t m_nCurType = LOCAL_PROXY_NONE;
    std::map<int32_t, stLocalProxyData> m_settings;
};
