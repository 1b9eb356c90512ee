#include "IM/Shell/VersionCheck.h"

#include "IM/Shell/ProcessStart.h"
#include "PatchUpdate/ProductVersion.h"
#include "WySystem/FileHelper.h"
#include "WySystem/HttpFile.h"
#include "WySystem/Log.h"
#include "WySystem/Stream.h"
#include "WySystem/StringConv.h"
#include "WySystem/SystemInfo.h"

#include <tinyxml.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {
const int kKeepIndex = 100;
const uint16_t kDefaultPort = 80;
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

bool FetchFileFromServer(const stUpdateServer& server, const std::wstring& file)
{
    CHttpFile http;
    bool bDone = false;
    try {
        http.Connect(server.address.c_str(), server.port, nullptr, nullptr);
        FileStream stream;
        if (stream.open(file.c_str(), FileStream::Write)) {
            bDone = http.Get2(server.path.c_str(), &stream, -1, 1) == 1;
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

bool DownloadProductList(const std::vector<stUpdateServer>& servers, const std::wstring& file)
{
    if (servers.empty())
        return false;
    const int nFirst = ClampIndex(g_nServerIndex.load()) % static_cast<int>(servers.size());
    if (FetchFileFromServer(servers[nFirst], file))
        return true;
    for (int i = 0; i < static_cast<int>(servers.size()); ++i) {
        if (i == nFirst || !FetchFileFromServer(servers[i], file))
            continue;
        g_nServerIndex = i;
        return true;
    }
    return false;
}

const char* TextOf(const TiXmlElement& element, const char* pszName)
{
    const char* pszValue = element.Attribute(pszName);
    return pszValue ? pszValue : "";
}

// A server address the list carries but a plain download cannot vouch for.
void LogIgnoredServer(const TiXmlElement& product, const char* pszElement)
{
    const TiXmlElement* pServer = product.FirstChildElement(pszElement);
    if (!pServer || !*TextOf(*pServer, "addr") || !*TextOf(*pServer, "port"))
        return;
    const std::string addr = std::string(TextOf(*pServer, "addr")).substr(0, kMaxAddress);
    const std::string port = std::string(TextOf(*pServer, "port")).substr(0, kMaxAddress);
    Release_WriteLogF("productlist.xml %s %s:%s ignored: the list came over plain http\n", pszElement, addr.c_str(),
                      port.c_str());
}

// False when the list is unreadable; published is empty without the product.
bool ParseProductList(const std::wstring& file, std::string& published)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(appWideToAnsi(file, CP_OEMCP).c_str()))
        return false;
    const TiXmlElement* pRoot = doc.FirstChildElement("ProductList");
    if (!pRoot)
        return false;
    for (const TiXmlElement* pProduct = pRoot->FirstChildElement("Product"); pProduct;
         pProduct = pProduct->NextSiblingElement("Product")) {
        if (std::string(TextOf(*pProduct, "name")) != "KestrinIM")
            continue;
        published = TextOf(*pProduct, "version");
        LogIgnoredServer(*pProduct, "TokenVerifyServer");
        LogIgnoredServer(*pProduct, "VornaLoginServer");
        return true;
    }
    return true;
}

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
        uint16_t port = kDefaultPort;
        const size_t nColon = host.rfind(L':');
        if (nColon != std::wstring::npos) {
            port = static_cast<uint16_t>(wcstoul(host.c_str() + nColon + 1, nullptr, 10));
            host.resize(nColon);
        }
        servers.push_back({host, port ? port : kDefaultPort, kListPaths[i]});
    }
    return servers;
}

stVersionCheckSetup DefaultVersionCheckSetup()
{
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
    if (nIndex != kKeepIndex)
        g_nServerIndex = ClampIndex(nIndex);
}

bool IsNewerVersionText(const std::string& published, const std::string& running)
{
    std::vector<uint32_t> parts;
    return ParseProductVersion(running, parts) && IsNewerVersion(published, running);
}

int CheckProductVersion(const stVersionCheckSetup& setup)
{
    RefreshServerIndex(setup.programFolder + L"imsetup.ini");
    const std::wstring file = TempListFile(setup.programFolder);
    std::string published;
    const bool bRead = DownloadProductList(setup.servers, file) && ParseProductList(file, published);
    ::DeleteFileW(file.c_str());
    if (!bRead)
        return 0;
    if (!published.empty() && published != setup.runningVersion && !IsNewerVersionText(published, setup.runningVersion))
        Release_WriteLogF("productlist.xml names %s, not newer than %s: no update\n", published.c_str(),
                          setup.runningVersion.c_str());
    return IsNewerVersionText(published, setup.runningVersion) ? 1 : 0;
}

int CheckProductVersion()
{
    return CheckProductVersion(DefaultVersionCheckSetup());
}

std::wstring RenewerPath()
{
    return CFileHelper::GetModuleDir() + L"renewer.exe";
}

bool RenewerExists()
{
    const DWORD dwAttributes = ::GetFileAttributesW(RenewerPath().c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StartRenewer()
{
    return StartProgram(RenewerPath(), {L"-pIM", L"-runIM"}, CFileHelper::GetModuleDir());
}
