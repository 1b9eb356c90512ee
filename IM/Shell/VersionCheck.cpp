/*
 * Finds out whether a newer version is published: a product list is downloaded from the first
 * server that answers into a temporary file, parsed, and its version compared with the running
 * one. CheckProductVersion with a setup does this on any thread and hands the list's server
 * addresses back without using them. CVersionCheckAhead runs it in the background, and its Take
 * applies those addresses through TakePublishedServers on the UI thread. Checks running at once
 * share just the server index and the temporary file counter, both atomic.
 */
#include "IM/Shell/VersionCheck.h"

#include "IM/ShellServices/ProcessStart.h"
#include "IMLib/Config/LogonServerSelection.h"
#include "IMLib/Config/ProfileFile.h"
#include "IMLib/Config/SysParameter.h"
#include "WySystem/FileHelper.h"
#include "WySystem/HttpFile.h"
#include "WySystem/Log.h"
#include "WySystem/ProductVersion.h"
#include "WySystem/Stream.h"
#include "WySystem/StringConv.h"
#include "WySystem/SystemInfo.h"

#include <tinyxml.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
const int kKeepIndex = 100;
const uint16_t kDefaultPort = 80;
const uint16_t kDefaultSecurePort = 443;
const wchar_t kHttpsPrefix[] = L"https://";
const size_t kMaxAddress = 260;

const wchar_t* const kDefaultHosts[kUpdateServerCount] = {
    L"patch1.vorna.example", L"patch2.vorna.example", L"patch1.vorna.example",
    L"patch2.vorna.example", L"update.vorna.example", L"update.vorna.example",
};
const char* const kListPaths[kUpdateServerCount] = {
    "/autopatchimsrvlist/productlist.xml",
    "/autopatchimsrvlist/productlist.xml",
    "/autopatchimsrvlist/productlist.xml",
    "/autopatchimsrvlist/productlist.xml",
    "/IM/Orvane/KestrinIM/version/RenewerCenter/productlist.xml",
    "/IM/Orvane/KestrinIM/version/RenewerCenter2/productlist.xml",
};

std::atomic<int> g_nServerIndex{0};
std::atomic<unsigned> g_nTempCounter{0};

// Brings an index from the settings into the table: -3 becomes 0 and 9 becomes 5.
int ClampIndex(int nIndex)
{
    return nIndex < 0 ? 0 : (nIndex >= kUpdateServerCount ? kUpdateServerCount - 1 : nIndex);
}

std::string RunningVersion()
{
    Version32 version;
    version.FillMySelf();
    char szVersion[64] = {};
    version.Format(szVersion, sizeof(szVersion));
    return szVersion;
}

// A failure thrown as a const char* ends here as false, so the caller can go on to the next
// server. When the file cannot be opened, no request is made.
bool FetchFileFromServer(const stUpdateServer& server, const std::wstring& file)
{
    CHttpFile http;
    http.SetSecure(server.bSecure);
    http.SetMaxLength(kMaxUpdateListBytes);
    bool bDone = false;
    try {
        http.Connect(server.address.c_str(), server.port, nullptr, nullptr);
        FileStream stream;
        if (stream.open(file.c_str(), FileStream::Write)) {
            bDone = http.Get2(server.path.c_str(), &stream, -1, 1) == 1;
            // Closed before returning, because the caller opens the file again by its name to
            // parse it.
            stream.close();
            Release_WriteLogF(bDone ? "Download productlist.xml success! \n" : "Download productlist.xml false! \n");
        } else {
            Release_WriteLogF("Download flist.xml fail. Pause... \n");
        }
    } catch (const char*) {
        Release_WriteLogF("Download flist.xml fail. Pause... \n");
        bDone = false;
    }
    http.Disconnect();
    return bDone;
}

// The server that answered; null when none did.
const stUpdateServer* DownloadProductList(const std::vector<stUpdateServer>& servers, const std::wstring& file)
{
    if (servers.empty())
        return nullptr;
    // The index is kept for a table of six, but the setup may hold fewer servers: index 5 with two
    // servers starts at 5 % 2 = 1.
    const int nFirst = ClampIndex(g_nServerIndex.load()) % static_cast<int>(servers.size());
    if (FetchFileFromServer(servers[nFirst], file))
        return &servers[nFirst];
    for (int i = 0; i < static_cast<int>(servers.size()); ++i) {
        if (i == nFirst || !FetchFileFromServer(servers[i], file))
            continue;
        // The next check starts with the server that answered, unless "patchIndex" in the settings
        // sets the index again first.
        g_nServerIndex = i;
        return &servers[i];
    }
    return nullptr;
}

// A missing attribute reads as empty text, so callers can dereference the result or make a string
// of it without a null test.
const char* TextOf(const TiXmlElement& element, const char* pszName)
{
    const char* pszValue = element.Attribute(pszName);
    return pszValue ? pszValue : "";
}

// The address and port of a server element, both given; false otherwise.
bool ServerOf(const TiXmlElement& product, const char* pszElement, std::string& addr, std::string& port)
{
    const TiXmlElement* pServer = product.FirstChildElement(pszElement);
    if (!pServer || !*TextOf(*pServer, "addr") || !*TextOf(*pServer, "port"))
        return false;
    addr = std::string(TextOf(*pServer, "addr")).substr(0, kMaxAddress - 1);
    port = std::string(TextOf(*pServer, "port")).substr(0, kMaxAddress - 1);
    return true;
}

void ReadServers(const TiXmlElement& product, bool bVerified, stPublishedServers& servers)
{
    struct stNamed {
        const char* pszElement;
        std::string& addr;
        std::string& port;
    };
    // Ties each element name to the two fields it fills. They are references, so an assignment in
    // the loop writes straight into servers.
    const stNamed named[] = {{"TokenVerifyServer", servers.verifyAddress, servers.verifyPort},
                             {"VornaLoginServer", servers.loginAddress, servers.loginPort}};
    for (const stNamed& server : named) {
        // Read into locals first: an address from an unverified list can then be logged while the
        // fields in servers stay as they were.
        std::string addr, port;
        if (!ServerOf(product, server.pszElement, addr, port))
            continue;
        if (!bVerified) {
            Release_WriteLogF("productlist.xml %s %s:%s ignored: the list came over plain http\n", server.pszElement,
                              addr.c_str(), port.c_str());
            continue;
        }
        server.addr = addr;
        server.port = port;
    }
}
// The process id keeps two clients in the same folder apart, the counter two checks in the same
// process. Process 1234 gets "ProductList_tmp1234_1.xml" first, then "ProductList_tmp1234_2.xml".
std::wstring TempListFile(const std::wstring& programFolder)
{
    return programFolder + L"ProductList_tmp" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
           std::to_wstring(++g_nTempCounter) + L".xml";
}
} // namespace

std::vector<stUpdateServer> LoadUpdateServers(const std::wstring& setupIni)
{
    std::vector<stUpdateServer> servers;
    for (int i = 0; i < kUpdateServerCount; ++i) {
        wchar_t szHost[kMaxAddress] = {};
        const std::wstring key = L"PatchServer" + std::to_wstring(i);
        ::GetPrivateProfileStringW(L"Server", key.c_str(), kDefaultHosts[i], szHost, kMaxAddress, setupIni.c_str());
        std::wstring host = szHost;
        const bool bSecure = _wcsnicmp(host.c_str(), kHttpsPrefix, wcslen(kHttpsPrefix)) == 0;
        if (bSecure)
            host.erase(0, wcslen(kHttpsPrefix));
        uint16_t port = bSecure ? kDefaultSecurePort : kDefaultPort;
        const size_t nColon = host.rfind(L':');
        if (nColon != std::wstring::npos) {
            port = static_cast<uint16_t>(wcstoul(host.c_str() + nColon + 1, nullptr, 10));
            host.resize(nColon);
        }
        servers.push_back({host, port ? port : kDefaultPort, kListPaths[i], bSecure});
    }
    return servers;
}

stVersionCheckSetup DefaultVersionCheckSetup()
{
    // File names are appended to the folder without a separator, so it has to end in a backslash.
    const std::wstring folder = CFileHelper::GetModuleDir();
    return {folder, RunningVersion(), LoadUpdateServers(folder + L"imsetup.ini")};
}

int GetCurrentServerIndex()
{
    return g_nServerIndex.load();
}

void RefreshServerIndex(const std::wstring& setupIni)
{
    const int nIndex = static_cast<int>(::GetPrivateProfileIntW(L"Server", L"patchIndex", kKeepIndex, setupIni.c_str()));
    // 100 is also the default for a missing key, so both cases leave the index alone. The test
    // must come before clamping, which would turn 100 into 5.
    if (nIndex != kKeepIndex)
        g_nServerIndex = ClampIndex(nIndex);
}

bool IsNewerVersionText(const std::string& published, const std::string& running)
{
    std::vector<uint32_t> parts;
    return ParseProductVersion(running, parts) && IsNewerVersion(published, running);
}

void TakePublishedServers(const stPublishedServers& servers, const std::wstring& programFolder)
{
    // The two servers are independent: an empty address leaves the one in use as it is, and the
    // files are touched only for a verify server.
    if (!servers.loginAddress.empty())
        CLogonServerSelection::Get().SetVornaLoginServer(servers.loginAddress.c_str(), servers.loginPort.c_str());
    if (servers.verifyAddress.empty())
        return;
    const std::wstring productIni = programFolder + L"data\\Product.ini";
    ::CreateDirectoryW((programFolder + L"data").c_str(), nullptr);
    ::WritePrivateProfileStringW(L"Server", L"verifyAddress", appAnsiToWide(servers.verifyAddress).c_str(), productIni.c_str());
    ::WritePrivateProfileStringW(L"Server", L"verifyPort", appAnsiToWide(servers.verifyPort).c_str(), productIni.c_str());
    // The record may have read the file already: it reads it again, so the
    // next logon asks the servers just published.
    CLogonServerSelection::Get().LoadVerifyServerList(CProfileFile(CSysParameter::SetupFilePath()));
}

bool ReadProductList(const std::wstring& file, bool bVerified, std::string& published, stPublishedServers& servers)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(appWideToAnsi(file, CP_OEMCP).c_str()))
        return false;
    const TiXmlElement* pRoot = doc.FirstChildElement("ProductList");
    if (!pRoot)
        return false;
    // The first "KestrinIM" product decides; a later one of the same name is not looked at.
    for (const TiXmlElement* pProduct = pRoot->FirstChildElement("Product"); pProduct;
         pProduct = pProduct->NextSiblingElement("Product")) {
        if (std::string(TextOf(*pProduct, "name")) != "KestrinIM")
            continue;
        published = TextOf(*pProduct, "version");
        ReadServers(*pProduct, bVerified, servers);
        return true;
    }
    // A readable list without the product is no failure: published stays as passed in, empty in
    // CheckProductVersion, which then answers up to date.
    return true;
}

enVersionCheck CheckProductVersion(const stVersionCheckSetup& setup, stPublishedServers& servers)
{
    RefreshServerIndex(setup.programFolder + L"imsetup.ini");
    const std::wstring file = TempListFile(setup.programFolder);
    std::string published;
    const stUpdateServer* pServer = DownloadProductList(setup.servers, file);
    // Whether the answering server was reached over HTTPS decides if the list's addresses are
    // kept. The result is held in a variable so the temporary file is deleted on success and
    // failure alike.
    const bool bRead = pServer && ReadProductList(file, pServer->bSecure, published, servers);
    ::DeleteFileW(file.c_str());
    if (!bRead)
        return VERSION_CHECK_FAILED;
    // Logs a published version that is older or not comparable; an equal one is the normal case
    // and stays silent.
    if (!published.empty() && published != setup.runningVersion && !IsNewerVersionText(published, setup.runningVersion))
        Release_WriteLogF("productlist.xml names %s, not newer than %s: no update\n", published.c_str(),
                          setup.runningVersion.c_str());
    return IsNewerVersionText(published, setup.runningVersion) ? VERSION_NEWER : VERSION_UP_TO_DATE;
}

enVersionCheck CheckProductVersion()
{
    // Take waits at once, so this blocks like a direct call but also applies the servers. The
    // temporary lives until the answer is back.
    return CVersionCheckAhead().Take();
}

// The thread uses m_setup and m_servers through this, so both must be declared before m_answer to
// exist when it starts. The async policy makes it start now instead of inside Take.
CVersionCheckAhead::CVersionCheckAhead()
    : m_setup(DefaultVersionCheckSetup()),
      m_answer(std::async(std::launch::async, [this] { return CheckProductVersion(m_setup, m_servers); }))
{
}

enVersionCheck CVersionCheckAhead::Take()
{
    // Waiting here also makes the thread's writes to m_servers visible. It empties the future, so
    // a second Take has no answer to get; an exception from the check comes out here.
    const enVersionCheck eResult = m_answer.get();
    TakePublishedServers(m_servers, m_setup.programFolder);
    return eResult;
}

std::wstring RenewerPath()
{
    return CFileHelper::GetModuleDir() + L"renewer.exe";
}

bool RenewerExists()
{
    const DWORD dwAttributes = ::GetFileAttributesW(RenewerPath().c_str());
    // A folder of that name does not count as the updater.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StartRenewer()
{
    return StartProgram(RenewerPath(), {L"-pIM", L"-runIM"}, CFileHelper::GetModuleDir());
}
