/*
 * Keeps one group of proxy settings per type in memory and mirrors it in an enciphered XML file.
 * The constructor loads the file, SetProxyData changes memory alone, and SaveLocalProxyData must
 * follow for a change to outlast the program. Lookups are answered from the map, except for the
 * system type, which is read from the registry on each call and parsed into an HTTP proxy. The map
 * and the current type are the state that loading, saving and lookup share.
 */
#include "IMLib/ProxyHelper.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/EncipheredXmlFile.h"
#include "IMLib/Config/SecureWipe.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"
#include "WySystem/UserSecret.h"

#include <tinyxml.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {
const char kRoot[] = "localproxydata";
const char kCurType[] = "curproxytype";
const char kEntry[] = "proxydata";
// The password never lies in the file as it is: "proxypass" stays empty and
// the password goes beside it, protected for this Windows user. A file of an
// older client holds it in "proxypass"; it is read and written anew at once.
const char kSecret[] = "proxysecret";
const wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// The registry value is read into 100 bytes: 49 characters and the terminator.
const DWORD kSystemValueBytes = 100;

std::wstring ProxyFilePath()
{
    return GetConfigPath(L"data\\ProxyData.dat");
}

// TinyXML returns null for a missing attribute, and a std::string must not be built from null. A
// missing attribute therefore reads the same as an empty one.
std::string Attribute(const TiXmlElement* pElement, const char* pszName)
{
    const char* pszValue = pElement->Attribute(pszName);
    return pszValue ? pszValue : "";
}

struct RegKeyCloser {
    void operator()(HKEY h) const { RegCloseKey(h); }
};

bool ReadSystemProxyValue(std::string& strOut)
{
    HKEY hRaw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kInternetSettings, 0, KEY_READ, &hRaw) != ERROR_SUCCESS)
        return false;
    // From here the key is owned, so each return below closes it.
    std::unique_ptr<std::remove_pointer<HKEY>::type, RegKeyCloser> key(hRaw);
    // One unit more than the read may fill, so the text always ends.
    wchar_t szValue[kSystemValueBytes / sizeof(wchar_t) + 1] = {};
    // In and out: the room on entry, the bytes read on return. A longer value makes the query
    // fail, so it counts as no proxy rather than being cut short.
    DWORD nBytes = kSystemValueBytes;
    DWORD dwType = 0;
    if (RegQueryValueExW(key.get(), L"ProxyServer", nullptr, &dwType, reinterpret_cast<BYTE*>(szValue), &nBytes) !=
        ERROR_SUCCESS)
        return false;
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return false;
    char szText[kSystemValueBytes] = {};
    appToANSI(szText, sizeof(szText) - 1, szValue, static_cast<uint32_t>(wcslen(szValue)), CP_OEMCP);
    strOut = szText;
    return true;
}
} // namespace

// Runs for each copy, including the local one in the loop of LoadLocalProxyData, since every copy
// holds its own password text.
stLocalProxyData::~stLocalProxyData()
{
    SecureWipe(strPassword);
}

CProxyHelper::CProxyHelper()
{
    LoadLocalProxyData();
}

void CProxyHelper::LoadLocalProxyData()
{
    m_settings.clear();
    m_nCurType = LOCAL_PROXY_NONE;
    TiXmlDocument doc;
    // The members are reset above, so this return leaves the empty state and not the settings of
    // an earlier load.
    if (!LoadEncipheredXml(ProxyFilePath(), doc))
        return;
    bool bOldForm = false;
    if (const TiXmlElement* pRoot = doc.FirstChildElement(kRoot)) {
        if (const TiXmlElement* pCur = pRoot->FirstChildElement(kCurType)) {
            std::string strValue = Attribute(pCur, "value");
            // An empty value keeps type 0, and atoi also gives 0 for text that is no number.
            if (!strValue.empty())
                m_nCurType = atoi(strValue.c_str());
        }
        for (const TiXmlElement* p = pRoot->FirstChildElement(kEntry); p; p = p->NextSiblingElement(kEntry)) {
            stLocalProxyData data;
            data.nType = atoi(Attribute(p, "proxytype").c_str());
            data.strHost = Attribute(p, "proxyhost");
            data.nPort = atoi(Attribute(p, "proxyport").c_str());
            data.strUser = Attribute(p, "proxyuser");
            data.strPassword = Attribute(p, "proxypass");
            if (data.strPassword.empty())
                appUnprotectForUser(Attribute(p, kSecret), data.strPassword);
            else
                bOldForm = true;
            data.strDomain = Attribute(p, "proxydomain");
            // emplace does not overwrite: of two entries with type 4, the first in the file stays
            // and the second is dropped.
            m_settings.emplace(data.nType, data);
        }
    }
    // The settings are copied out by now, and SaveLocalProxyData builds a document of its own, so
    // this one can be wiped before the rewrite.
    WipeXmlDocument(doc);
    if (bOldForm)
        SaveLocalProxyData();
}

void CProxyHelper::SaveLocalProxyData() const
{
    TiXmlDocument doc;
    AddDataFileDeclaration(doc);
    // LinkEndChild hands the new element to the document, which deletes it; the elements below are
    // passed on the same way and need no delete.
    TiXmlElement* pRoot = static_cast<TiXmlElement*>(doc.LinkEndChild(new TiXmlElement(kRoot)));
    if (!pRoot) {
        appAssertReleaseReport("0", "CProxyHelper::SaveLocalProxyData", __FILE__, __LINE__);
    } else {
        TiXmlElement* pCur = new TiXmlElement(kCurType);
        pCur->SetAttribute("value", m_nCurType);
        pRoot->LinkEndChild(pCur);
        for (const auto& entry : m_settings) {
            const stLocalProxyData& data = entry.second;
            TiXmlElement* p = new TiXmlElement(kEntry);
            p->SetAttribute("proxytype", entry.first);
            p->SetAttribute("proxyhost", data.strHost.c_str());
            p->SetAttribute("proxyport", data.nPort);
            p->SetAttribute("proxyuser", data.strUser.c_str());
            p->SetAttribute("proxypass", "");
            p->SetAttribute(kSecret, appProtectForUser(data.strPassword).c_str());
            p->SetAttribute("proxydomain", data.strDomain.c_str());
            pRoot->LinkEndChild(p);
        }
    }
    SaveEncipheredXml(ProxyFilePath(), doc);
    WipeXmlDocument(doc);
}

void CProxyHelper::SetProxyData(int32_t nType, const char* pszHost, int32_t nPort, const char* pszUser,
                                const char* pszPassword, const char* pszDomain)
{
    m_nCurType = nType;
    auto it = m_settings.find(nType);
    if (it == m_settings.end())
        it = m_settings.emplace(nType, stLocalProxyData()).first;
    stLocalProxyData& data = it->second;
    data.nType = nType;
    data.nPort = nPort;
    if (pszHost)
        data.strHost = pszHost;
    if (pszUser)
        data.strUser = pszUser;
    if (pszPassword) {
        // Wiped before the assignment, which may move the text to a new buffer or leave the tail
        // of a longer password behind. An empty text replaces the stored password, while null
        // skips this block.
        SecureWipe(data.strPassword);
        data.strPassword = pszPassword;
    }
    if (pszDomain)
        data.strDomain = pszDomain;
}

void CProxyHelper::GetCurProxyData(stLocalProxyData& out) const
{
    GetProxyDataByType(out, m_nCurType);
}

void CProxyHelper::GetProxyDataByType(stLocalProxyData& out, int32_t nType) const
{
    // The map is not consulted for the system type, so values stored under type 5 are not what a
    // caller gets back.
    if (nType != LOCAL_PROXY_SYSTEM) {
        auto it = m_settings.find(nType);
        if (it != m_settings.end())
            out = it->second;
        return;
    }
    std::string strValue;
    // A failed read or parse leaves out as it was; ParseSystemProxy writes to it only after its
    // checks have passed.
    if (ReadSystemProxyValue(strValue))
        ParseSystemProxy(strValue, out);
}

// Without an equals sign the whole value is the proxy. Otherwise the entries between semicolons
// are tried in turn: in "ftp=f:21;http=h:80" the first ends at 8, the second runs from 9 to 18,
// and "h:80" is returned.
std::string CProxyHelper::HttpEntryOf(const std::string& strValue)
{
    if (strValue.find('=') == std::string::npos)
        return strValue;
    size_t nStart = 0;
    while (nStart <= strValue.size()) {
        // find gives npos, the largest size_t, when no semicolon is left; min turns that into the
        // end of the text. nStart then becomes size + 1, which ends the loop.
        const size_t nEnd = std::min(strValue.find(';', nStart), strValue.size());
        const std::string entry = strValue.substr(nStart, nEnd - nStart);
        // More than five characters means something must follow "http=". An "https=" entry does
        // not match, as its fifth character is "s".
        if (entry.size() > 5 && _strnicmp(entry.c_str(), "http=", 5) == 0)
            return entry.substr(5);
        nStart = nEnd + 1;
    }
    return std::string();
}

bool CProxyHelper::ParseSystemProxy(const std::string& strValue, stLocalProxyData& out)
{
    const std::string entry = HttpEntryOf(strValue);
    size_t nColon = entry.find(':');
    // Also rejects the empty text HttpEntryOf returns when there is no http entry. "proxy:8080"
    // has its colon at 5 and gives host "proxy" and port 8080.
    if (nColon == std::string::npos || nColon == 0)
        return false;
    out.strHost = entry.substr(0, nColon);
    out.nPort = atoi(entry.c_str() + nColon + 1);
    out.nType = LOCAL_PROXY_HTTP;
    return true;
}
