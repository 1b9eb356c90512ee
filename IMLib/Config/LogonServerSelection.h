#pragma once
// Where the logon finds the logon server of numeric Vorna accounts and the
// token-verify servers, and which verify server each token logon takes:
// round robin from a position saved in "data\Product.ini", so that the next
// logon, in this run or the next, takes the next server. One process-wide
// record, filled while the system settings load. UI thread only.
#include "IMLib/Config/ProfileFile.h"

#include <string>
#include <vector>

namespace config {
// Values of an installation; the setup file normally names its own.
extern const char kDefaultVornaLoginAddress[];
extern const char kDefaultVerifyAddress[];
const char kDefaultLoginPort[] = "7000";
const char kDefaultVerifyPort[] = "10521";
const int kDefaultVerifyPortNumber = 10521;
} // namespace config


class CLogonServerSelection {
public:
    static const size_t kTextBytes = 260;

    // The process-wide record.
    static CLogonServerSelection& Get();

    // Back to the state before start-up: no servers, no position.
    void Reset();

    // Stores the product list's logon server when both texts are given and
    // not empty (each cut to 259 bytes).
    void SetVornaLoginServer(const char* pszAddress, const char* pszPort);
    // Reads [Server] vornaLoginAddress and vornaLoginPort of the setup file
    // unless both are already held.
    void LoadVornaLoginServer(const CProfileFile& setup);
    // [Server] verifyAddress of "data\Product.ini", else of the setup file;
    // the ports from [Server] verifyPort of the same file. Missing ports are
    // filled with the first one, or 10521 when there is none.
    void LoadVerifyServerList(const CProfileFile& setup);
    // [VerifyAddress] verifyAddressinx of "data\Product.ini", -1 by default.
    void LoadVerifyServerIndex();
    void SaveVerifyServerIndex() const;

    // The verify server of the next token logon. Without any: the built-in
    // server and "10521". Without a valid position: a random one. Otherwise
    // the next after the position, wrapping. The position is then set to it;
    // the caller saves it.
    void PickVerifyServer(std::string& strAddress, std::string& strPort);

    const std::string& GetVornaLoginAddress() const { return m_strVornaAddress; }
    const std::string& GetVornaLoginPort() const { return m_strVornaPort; }
    const std::vector<std::string>& GetVerifyAddresses() const { return m_vecVerifyAddresses; }
    const std::vector<int>& GetVerifyPorts() const { return m_vecVerifyPorts; }
    int GetPosition() const { return m_nPosition; }

private:
    CLogonServerSelection() = default;

    std::vector<std::string> m_vecVerifyAddresses;
    std::vector<int> m_vecVerifyPorts;
    int m_nPosition = -1;
    std::string m_strVornaAddress;
    std::string m_strVornaPort;
};
