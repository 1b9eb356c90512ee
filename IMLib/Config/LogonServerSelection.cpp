/*
 * Holds one logon server and two parallel lists of verify servers and their ports, and hands out
 * one verify server per token logon. The loaders fill the record from profile files;
 * PickVerifyServer then moves the shared position, which outlives the run only if
 * SaveVerifyServerIndex follows. SetVornaLoginServer has to run before LoadVornaLoginServer to
 * spare the file read, because a complete pair is kept.
 */
#include "IMLib/Config/LogonServerSelection.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Logon/SecureRandom.h"
#include "WySystem/Log.h"

#include <cstdlib>

namespace config {
const char kDefaultVornaLoginAddress[] = "vlogin.vorna.example";
const char kDefaultVerifyAddress[] = "verify.vorna.example";
} // namespace config

namespace {

CProfileFile ProductFile()
{
    return CProfileFile(GetConfigPath(L"data\\Product.ini"));
}

std::string Bounded(const char* psz)
{
    std::string s(psz);
    CutAnsiText(s, CLogonServerSelection::kTextBytes - 1);
    return s;
}
} // namespace

CLogonServerSelection& CLogonServerSelection::Get()
{
    static CLogonServerSelection s_selection;
    return s_selection;
}

void CLogonServerSelection::Reset()
{
    m_vecVerifyAddresses.clear();
    m_vecVerifyPorts.clear();
    m_nPosition = -1;
    m_strVornaAddress.clear();
    m_strVornaPort.clear();
}

void CLogonServerSelection::SetVornaLoginServer(const char* pszAddress, const char* pszPort)
{
    // An incomplete pair is dropped whole and leaves the held values as they were, so address and
    // port change together.
    if (!pszAddress || !pszPort || !*pszAddress || !*pszPort)
        return;
    m_strVornaAddress = Bounded(pszAddress);
    m_strVornaPort = Bounded(pszPort);
}

void CLogonServerSelection::LoadVornaLoginServer(const CProfileFile& setup)
{
    // If either half is missing, both are read again, which keeps the pair from one source.
    if (!m_strVornaAddress.empty() && !m_strVornaPort.empty())
        return;
    m_strVornaAddress = setup.GetString("Server", "vornaLoginAddress", config::kDefaultVornaLoginAddress,
                                        kTextBytes - 1);
    m_strVornaPort = setup.GetString("Server", "vornaLoginPort", config::kDefaultLoginPort, kTextBytes - 1);
}

void CLogonServerSelection::LoadVerifyServerList(const CProfileFile& setup)
{
    CProfileFile product = ProductFile();
    const CProfileFile* pSource = &product;
    std::string strAddresses = product.GetString("Server", "verifyAddress", "", 4095);
    if (strAddresses.empty()) {
        // The ports must come from the file that supplied the addresses, because the two lists are
        // matched by index.
        pSource = &setup;
        strAddresses = setup.GetString("Server", "verifyAddress", config::kDefaultVerifyAddress, 4095);
    }
    SplitAddressList(m_vecVerifyAddresses, strAddresses);
    SplitPortList(m_vecVerifyPorts, pSource->GetString("Server", "verifyPort", config::kDefaultVerifyPort, 4095));
    if (m_vecVerifyPorts.size() >= m_vecVerifyAddresses.size())
        return;
    if (m_vecVerifyPorts.empty())
        m_vecVerifyPorts.push_back(config::kDefaultVerifyPortNumber);
    // Gaps take the first port: three addresses with ports 7001 and 7002 end up with 7001, 7002,
    // 7001.
    m_vecVerifyPorts.resize(m_vecVerifyAddresses.size(), m_vecVerifyPorts.front());
}

void CLogonServerSelection::LoadVerifyServerIndex()
{
    // The default of -1 is out of range, so the first pick is random.
    m_nPosition = ProductFile().GetInt("VerifyAddress", "verifyAddressinx", -1);
}

void CLogonServerSelection::SaveVerifyServerIndex() const
{
    ProductFile().WriteInt("VerifyAddress", "verifyAddressinx", m_nPosition);
}

void CLogonServerSelection::PickVerifyServer(std::string& strAddress, std::string& strPort)
{
    const int nCount = static_cast<int>(m_vecVerifyAddresses.size());
    if (nCount == 0) {
        strAddress = config::kDefaultVerifyAddress;
        strPort = config::kDefaultVerifyPort;
        return;
    }
    // The range test also catches a saved position that no longer fits because the list has become
    // shorter.
    if (m_nPosition < 0 || m_nPosition >= nCount) {
        uint32_t nRandom = 0;
        LogonRandomBytes(&nRandom, sizeof(nRandom));
        m_nPosition = static_cast<int>(nRandom % static_cast<uint32_t>(nCount));
    } else {
        // With three servers, position 1 moves to 2, and position 2 wraps to (2 + 1) % 3 = 0.
        m_nPosition = (m_nPosition + 1) % nCount;
        Release_WriteLogF("verify server: %s\n", m_vecVerifyAddresses[m_nPosition].c_str());
    }
    strAddress = m_vecVerifyAddresses[m_nPosition];
    const size_t nPort = static_cast<size_t>(m_nPosition);
    strPort = std::to_string(nPort < m_vecVerifyPorts.size() ? m_vecVerifyPorts[nPort] : config::kDefaultVerifyPortNumber);
}
