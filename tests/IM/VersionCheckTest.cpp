// The version check against HTTP servers on 127.0.0.1 that the test plays,
// the update gate that starts the updater through its hooks, and the copy
// of the updater's own files.
#include "IM/ShellServices/FileDigest.h"
#include "IM/Shell/UpdateGate.h"
#include "IM/Shell/VersionCheck.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/LogonServerSelection.h"

#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include "Support/LogCapture.h"
#include "Support/LoopbackPeer.h"
#include "Support/TempDir.h"
#include "Support/UpdateSigningKey.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
const char kRunning[] = "2.1.5.0";

std::string ProductList(const std::string& version, const std::string& extra = "")
{
    return "<?xml version=\"1.0\"?>\n<ProductList><Product name=\"Other\" version=\"9.9.9.9\"/>"
           "<Product name=\"KestrinIM\" version=\"" +
           version + "\">" + extra + "</Product></ProductList>\n";
}

// Answers every GET with the body until it is destroyed; counts requests.
class CListServer {
public:
    explicit CListServer(const std::string& body, const std::string& status = "200 OK") : m_body(body), m_status(status)
    {
        // Started in the constructor body, when the listener, the texts and both atomics are
        // already initialised, because the thread uses them at once. It serves one connection at a
        // time.
        m_thread = std::thread([this] {
            while (!m_bStop) {
                // The wait has a limit, so the loop comes back to look at m_bStop even when no
                // client connects.
                CLoopbackStream client = m_listener.Accept(200);
                if (!client.IsValid())
                    continue;
                // The blank line ends the request headers, and a GET carries nothing after them
                // that would have to be read.
                client.ReadUntil("\r\n\r\n");
                // Counted before the reply goes out, so a caller that has its answer already finds
                // its own request in Requests().
                ++m_nRequests;
                client.Write("HTTP/1.0 " + m_status + "\r\nContent-Length: " + std::to_string(m_body.size()) +
                             "\r\nConnection: close\r\n\r\n" + m_body);
            }
        });
    }
    ~CListServer()
    {
        // The flag must be set before the join, since the thread's loop ends on nothing else and
        // the join would wait forever.
        m_bStop = true;
        m_thread.join();
    }
    uint16_t Port() const { return m_listener.Port(); }
    int Requests() const { return m_nRequests; }

private:
    CLoopbackListener m_listener;
    std::string m_body;
    std::string m_status;
    // Both atomics are shared between the server thread and the test's thread without a lock.
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRequests{0};
    std::thread m_thread;
};

// A check whose servers nobody takes.
int Check(const stVersionCheckSetup& setup)
{
    stPublishedServers servers;
    return CheckProductVersion(setup, servers);
}

// A port nobody listens on.
uint16_t ClosedPort()
{
    // The port number is read while the listener still holds the port; the listener is destroyed
    // on return, so a later connection finds nobody there.
    CLoopbackListener listener;
    return listener.Port();
}

// Each test gets a new fixture object and with it an empty program folder. The current server
// index is not part of the fixture and would carry over from test to test, so SetUp puts it back
// to 0.
class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        // The servers were tried from index 0 unless a test says otherwise.
        ::WritePrivateProfileStringW(L"Server", L"patchIndex", L"0", m_program.File(L"imsetup.ini").c_str());
        // The index is taken over while the key reads 0. The key is removed afterwards, so the
        // checks themselves run without a "patchIndex" entry unless a test writes one.
        RefreshServerIndex(m_program.File(L"imsetup.ini"));
        ::WritePrivateProfileStringW(L"Server", L"patchIndex", nullptr, m_program.File(L"imsetup.ini").c_str());
    }
    void TearDown() override { NetUnInit(); }

    // Servers keep the order of the ports, so a position in the argument is also the server index
    // a test expects from GetCurrentServerIndex.
    stVersionCheckSetup Setup(const std::vector<uint16_t>& ports) const
    {
        stVersionCheckSetup setup{m_program.Path(), kRunning, {}};
        for (uint16_t port : ports)
            setup.servers.push_back({L"127.0.0.1", port, "/autopatchimsrvlist/productlist.xml", false});
        return setup;
    }

    // Matches by prefix, because the rest of a downloaded list's temporary name is not fixed. True
    // means that a finished check, successful or not, left no such file in the program folder.
    bool NoListLeft() const
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((m_program.Path() + L"ProductList_tmp*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return true;
        ::FindClose(h);
        return false;
    }

    // A file list naming the updater with the digests of the given bytes;
    // without bSha256 with its md5 alone, as older lists did.
    static std::string HeldBackList(const std::string& renewer, bool bSha256 = true)
    {
        // The digest functions take a path, not bytes, so the content goes through a scratch
        // folder of its own and the renewer.exe in m_program stays untouched.
        CTempDir dir;
        WriteWholeFile(dir.File(L"renewer.exe"), renewer);
        // 32 hex digits of an MD5 and a terminating null; the SHA-256 buffer below holds 64 and a
        // null.
        char szMd5[33] = {};
        char szSha256[65] = {};
        GetFileMD5(appWideToAnsi(dir.File(L"renewer.exe")).c_str(), szMd5);
        GetFileSHA256(appWideToAnsi(dir.File(L"renewer.exe")).c_str(), szSha256);
        // The text begins with the quote that closes the md5 value and leaves its own value open.
        // The quote before "size" then closes whichever digest came last, so the XML is well
        // formed with and without sha256.
        const std::string sha256 = bSha256 ? std::string("\" sha256=\"") + szSha256 : std::string();
        return std::string("<?xml version=\"1.0\"?>\n<files><file path=\"\\renewer.exe\" md5=\"") + szMd5 + sha256 + "\" size=\"" +
               std::to_string(renewer.size()) +
               "\"/><file path=\"\\Renewerdll.dll\" md5=\"00000000000000000000000000000000\" sha256=\"" + std::string(64, '0') +
               "\" size=\"16\"/></files>\n";
    }
    // The list and its signature as the updater leaves them in "temp\".
    void HoldBack(const CUpdateSigningKey& publisher, const std::string& list) const
    {
        WriteWholeFile(m_program.File(L"temp\\flist.xml"), list);
        WriteWholeFile(m_program.File(L"temp\\flist.xml.sig"), publisher.Sign(list));
    }

    CTempDir m_program;
};
} // namespace


TEST(VersionText, ComparesNumbersPartByPart)
{
    struct stCase {
        const char* pszPublished;
        const char* pszRunning;
        bool bNewer;
    };
    const stCase cases[] = {
        {"2.1.5.0", "2.1.5.0", false}, {"2.1.10.0", "2.1.9.0", true}, {"2.1.5", "2.1.5.0", false},
        {"2.1.5.1", "2.1.5", true},    {"2.1.4.9", "2.1.5.0", false}, {"10.0.0.0", "9.9.9.9", true},
        {"", "2.1.5.0", false},        {"2.x.5.0", "2.1.5.0", false}, {"3..0", "2.1.5.0", false},
    };
    for (const stCase& c : cases)
        EXPECT_EQ(c.bNewer, IsNewerVersionText(c.pszPublished, c.pszRunning)) << c.pszPublished << " " << c.pszRunning;
}

TEST_F(VersionCheck, GateStartsTheUpdaterOnlyForANewerVersion)
{
    struct stCase {
        const char* pszPublished;
        int nChecked;
        int nStarted;
    };
    // An older version and an empty one both give 0, the same answer as an equal version, and
    // leave the updater alone.
    const stCase cases[] = {{"2.1.5.0", 0, 0}, {"2.1.6.0", 1, 1}, {"2.0.9.9", 0, 0}, {"", 0, 0}};
    for (const stCase& c : cases) {
        CListServer server(ProductList(c.pszPublished));
        int nStarted = 0;
        // Shows whether the hook ran at all: the expected answers are 0 and 1, so a gate that
        // skipped the check would leave -1 and fail the comparison.
        int nChecked = -1;
        stUpdateGateHooks hooks;
        // The assignment inside the return keeps a copy of the answer for the test while the gate
        // receives the same value.
        hooks.checkVersion = [&] { return nChecked = Check(Setup({server.Port()})); };
        hooks.isAnotherInstanceRunning = [] { return false; };
        // Counts the start and reports success, as the incremented count is above 0.
        hooks.startRenewer = [&] { return ++nStarted > 0; };
        bool bAfterLogon = false;
        EXPECT_EQ(c.nStarted, RunUpdateGate({}, hooks, bAfterLogon)) << c.pszPublished;
        EXPECT_EQ(c.nChecked, nChecked) << c.pszPublished;
        EXPECT_EQ(c.nStarted, nStarted) << c.pszPublished;
        EXPECT_FALSE(bAfterLogon);
        EXPECT_EQ(1, server.Requests()) << c.pszPublished;
        EXPECT_TRUE(NoListLeft()) << c.pszPublished;
    }
}

TEST_F(VersionCheck, GateArgumentsDecideWhetherTheAnswerCounts)
{
    // The one server publishes a version newer than kRunning for every case, so differences in the
    // result come from the arguments and the other instance alone.
    CListServer server(ProductList("3.0.0.0"));
    struct stCase {
        std::vector<std::wstring> args;
        bool bOtherRunning;
        int nResult;
        int nStarted;
        bool bAfterLogon;
    };
    // With "-run" alone the newer version starts nothing, but adding "-changeuser" makes the gate
    // act on it. "-Embedding" and a second running instance also start nothing, yet they set the
    // after-logon flag.
    const stCase cases[] = {
        {{L"-run"}, false, 0, 0, false},
        {{L"-Embedding"}, false, 0, 0, true},
        {{L"-run", L"-changeuser"}, false, 1, 1, false},
        {{}, true, 0, 0, true},
    };
    for (const stCase& c : cases) {
        int nStarted = 0;
        // Records whether the gate really called the hook, to be held against what
        // UpdateGateChecksVersion predicts from the same arguments.
        bool bChecked = false;
        stUpdateGateHooks hooks;
        hooks.checkVersion = [&] {
            bChecked = true;
            return Check(Setup({server.Port()}));
        };
        hooks.isAnotherInstanceRunning = [&] { return c.bOtherRunning; };
        hooks.startRenewer = [&] { return ++nStarted > 0; };
        bool bAfterLogon = false;
        EXPECT_EQ(c.nResult, RunUpdateGate(c.args, hooks, bAfterLogon));
        EXPECT_EQ(c.nStarted, nStarted);
        EXPECT_EQ(c.bAfterLogon, bAfterLogon);
        // The start asks the servers ahead exactly when the gate will want the answer.
        EXPECT_EQ(bChecked, UpdateGateChecksVersion(c.args));
    }
}

TEST_F(VersionCheck, ASecondServerAnswersWhenTheFirstIsDownAndIsTriedFirstNextTime)
{
    CListServer second(ProductList("2.2.0.0"));
    const stVersionCheckSetup setup = Setup({ClosedPort(), second.Port(), ClosedPort()});
    EXPECT_EQ(1, Check(setup));
    EXPECT_EQ(1, GetCurrentServerIndex());
    // "patchIndex" 100 keeps the server that answered.
    ::WritePrivateProfileStringW(L"Server", L"patchIndex", L"100", m_program.File(L"imsetup.ini").c_str());
    EXPECT_EQ(1, Check(setup));
    EXPECT_EQ(1, GetCurrentServerIndex());
    // One request for each of the two checks.
    EXPECT_EQ(2, second.Requests());
    EXPECT_TRUE(NoListLeft());
}

TEST_F(VersionCheck, ACheckThatGetsNoListFailsAndIsNotUpToDate)
{
    // Two ways to answer without a usable list: an error status with a body, and a 200 whose XML
    // breaks off in the middle of a tag.
    CListServer missing("<html>not here</html>", "404 Not Found"), broken("<ProductList><Product");
    EXPECT_EQ(VERSION_CHECK_FAILED, Check(Setup({ClosedPort(), ClosedPort()})));
    EXPECT_EQ(VERSION_CHECK_FAILED, Check(Setup({missing.Port()})));
    // The 404 was asked for once; the check does not repeat the request to the same server.
    EXPECT_EQ(1, missing.Requests());
    EXPECT_EQ(VERSION_CHECK_FAILED, Check(Setup({broken.Port()})));
    EXPECT_TRUE(NoListLeft());

    // The second list is well formed but does not name KestrinIM. That counts as up to date,
    // unlike a list that could not be fetched or parsed.
    CListServer current(ProductList(kRunning)), other("<ProductList><Product name=\"Tessaly\" version=\"9.0.0.0\"/></ProductList>");
    // A server answering 404 does not end the check: the next one supplies the list, and its
    // answer decides.
    EXPECT_EQ(VERSION_UP_TO_DATE, Check(Setup({missing.Port(), current.Port()})));
    EXPECT_EQ(VERSION_UP_TO_DATE, Check(Setup({other.Port()})));
}

TEST_F(VersionCheck, ServerAddressesOfAPlainListAreLoggedAndIgnored)
{
    CListServer server(ProductList("2.1.5.0", "<TokenVerifyServer addr=\"10.9.9.9\" port=\"9000\"/>"
                                              "<VornaLoginServer addr=\"10.8.8.8\" port=\"8000\"/>"));
    // Kept here instead of going through Check, which drops the servers, because the test has to
    // see that they stayed empty.
    stPublishedServers servers;
    const std::string log = LoggedBy([&] { EXPECT_EQ(0, CheckProductVersion(Setup({server.Port()}), servers)); });
    EXPECT_TRUE(servers.verifyAddress.empty() && servers.loginAddress.empty());
    EXPECT_NE(std::string::npos, log.find("TokenVerifyServer 10.9.9.9:9000 ignored"));
    EXPECT_NE(std::string::npos, log.find("VornaLoginServer 10.8.8.8:8000 ignored"));
    // The addresses must not reach the settings on disk either, so the check may not even create
    // the file.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_program.File(L"data\\Product.ini").c_str()));
}

TEST_F(VersionCheck, CopyRenewerCopiesOnceAndOnlyWhatTheSignedFileListVouchesFor)
{
    ASSERT_TRUE(::CreateDirectoryW(m_program.File(L"temp").c_str(), nullptr));
    WriteWholeFile(m_program.File(L"renewer.exe"), "old updater");
    WriteWholeFile(m_program.File(L"Renewerdll.dll"), "old library");
    WriteWholeFile(m_program.File(L"temp\\renewer.exe"), "new updater");
    // These are 16 bytes, the size HeldBackList gives for this file, so the size does not betray
    // the change and the digest has to.
    WriteWholeFile(m_program.File(L"temp\\Renewerdll.dll"), "tampered library");
    const CUpdateSigningKey publisher;
    publisher.Trust(m_program.File(L"imsetup.ini"));
    // The signed list carries the digest of exactly the bytes waiting in temp\renewer.exe, so that
    // file may be copied while the library next to it may not.
    HoldBack(publisher, HeldBackList("new updater"));
    const std::wstring config = m_program.File(L"config.ini");
    ::WritePrivateProfileStringW(L"Other", L"CopyRenewer", L"5", config.c_str());

    CopyRenewer(m_program.Path());
    EXPECT_EQ("new updater", ReadWholeFile(m_program.File(L"renewer.exe")));
    // The waiting file is gone after the copy, not left behind in "temp".
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_program.File(L"temp\\renewer.exe").c_str()));
    EXPECT_EQ("old library", ReadWholeFile(m_program.File(L"Renewerdll.dll")));
    // The value goes from 5 straight to 0 and is not counted down. The default of -1 tells a
    // written 0 from a key that is absent.
    EXPECT_EQ(0, static_cast<int>(::GetPrivateProfileIntW(L"Other", L"CopyRenewer", -1, config.c_str())));

    // Reset: a second start copies nothing, even with a new file waiting.
    WriteWholeFile(m_program.File(L"temp\\renewer.exe"), "new updater");
    WriteWholeFile(m_program.File(L"renewer.exe"), "kept");
    CopyRenewer(m_program.Path());
    EXPECT_EQ("kept", ReadWholeFile(m_program.File(L"renewer.exe")));
}

TEST_F(VersionCheck, CopyRenewerTakesNothingByAListThatDoesNotVerify)
{
    ASSERT_TRUE(::CreateDirectoryW(m_program.File(L"temp").c_str(), nullptr));
    // Both keys can sign, but the program folder is told to trust the publisher's alone, which
    // makes the stranger's signature well formed and still worthless.
    const CUpdateSigningKey publisher, stranger;
    publisher.Trust(m_program.File(L"imsetup.ini"));
    const std::string kChanged = HeldBackList("changed updater"), kSigned = HeldBackList("new updater");
    const std::string kMd5Only = HeldBackList("changed updater", false);
    const char kNotVerified[] = "CopyRenewer: the update could not be verified";
    struct Case {
        const char* name;
        std::string list;
        std::string signature;
        const char* logged;
    };
    // In the first and last case the signature is good and the file fails against the list: the
    // first list pins "new updater" while "changed updater" is waiting, the last has no SHA-256.
    // In the three between, the list would match the waiting file, so the signature alone stops
    // the copy.
    const Case kCases[] = {
        {"the updater changed after the list was signed", kSigned, publisher.Sign(kSigned),
         "CopyRenewer: renewer.exe does not match the file list"},
        {"the list changed after signing", kChanged, publisher.Sign(kSigned), kNotVerified},
        {"another key's signature", kChanged, stranger.Sign(kChanged), kNotVerified},
        {"no signature", kChanged, "", kNotVerified},
        {"a list pinning the updater by MD5 alone", kMd5Only, publisher.Sign(kMd5Only),
         "CopyRenewer: renewer.exe does not match the file list"},
    };
    for (const Case& c : kCases) {
        // Both updaters, the list, its signature and the CopyRenewer value are written anew for
        // each case, so no case depends on what the one before left.
        WriteWholeFile(m_program.File(L"renewer.exe"), "old updater");
        WriteWholeFile(m_program.File(L"temp\\renewer.exe"), "changed updater");
        WriteWholeFile(m_program.File(L"temp\\flist.xml"), c.list);
        WriteWholeFile(m_program.File(L"temp\\flist.xml.sig"), c.signature);
        ::WritePrivateProfileStringW(L"Other", L"CopyRenewer", L"1", m_program.File(L"config.ini").c_str());
        const std::string log = LoggedBy([&] { CopyRenewer(m_program.Path()); });
        EXPECT_EQ("old updater", ReadWholeFile(m_program.File(L"renewer.exe"))) << c.name;
        // The log tells a failed signature from a failed digest, so a case refused for the wrong
        // reason fails here.
        EXPECT_NE(std::string::npos, log.find(c.logged)) << c.name << "\n" << log;
    }
}

TEST_F(VersionCheck, ChecksRunningAtOnceEachReadTheirOwnList)
{
    CListServer server(ProductList("2.2.0.0"));
    // All threads read this one setup and share its program folder, so their downloaded lists must
    // not collide there.
    const stVersionCheckSetup setup = Setup({server.Port()});
    std::atomic<int> nNewer{0};
    std::vector<std::thread> checks;
    for (int i = 0; i < 4; ++i)
        checks.emplace_back([&] { nNewer += Check(setup); });
    for (std::thread& check : checks)
        check.join();
    EXPECT_EQ(4, nNewer.load());
    EXPECT_EQ(4, server.Requests());
    EXPECT_TRUE(NoListLeft());
}

TEST_F(VersionCheck, ServerAddressesOfAVerifiedListAreTakenWhenHandedOver)
{
    const std::wstring list = m_program.File(L"list.xml");
    WriteWholeFile(list, ProductList("2.1.5.0", "<TokenVerifyServer addr=\"10.9.9.9\" port=\"9000\"/>"
                                                "<VornaLoginServer addr=\"10.8.8.8\" port=\"8000\"/>"));
    // The selection is a process-wide singleton; emptying it first makes the later check for an
    // empty login address mean something.
    CLogonServerSelection::Get().Reset();
    std::string published;
    stPublishedServers servers;
    // The second argument says whether the list was verified. It decides whether the addresses are
    // handed out, not whether the version is read.
    ASSERT_TRUE(ReadProductList(list, true, published, servers));
    EXPECT_EQ("2.1.5.0", published);
    // Reading changes nothing: a background check hands the servers to the
    // UI thread, which takes them.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_program.File(L"data\\Product.ini").c_str()));
    EXPECT_TRUE(CLogonServerSelection::Get().GetVornaLoginAddress().empty());
    // The two servers go different ways: the verify server is written to data\Product.ini, the
    // login server is kept in the selection.
    TakePublishedServers(servers, m_program.Path());
    wchar_t szValue[64] = {};
    ::GetPrivateProfileStringW(L"Server", L"verifyAddress", L"", szValue, 64, m_program.File(L"data\\Product.ini").c_str());
    EXPECT_STREQ(L"10.9.9.9", szValue);
    ::GetPrivateProfileStringW(L"Server", L"verifyPort", L"", szValue, 64, m_program.File(L"data\\Product.ini").c_str());
    EXPECT_STREQ(L"9000", szValue);
    EXPECT_EQ("10.8.8.8", CLogonServerSelection::Get().GetVornaLoginAddress());
    EXPECT_EQ("8000", CLogonServerSelection::Get().GetVornaLoginPort());

    // The same list unverified names no server.
    stPublishedServers unverified;
    ASSERT_TRUE(ReadProductList(list, false, published, unverified));
    EXPECT_TRUE(unverified.verifyAddress.empty() && unverified.loginAddress.empty());
}

// The logon's record has read its verify servers before the answer comes:
// the servers the answer hands over are the ones the next logon asks.
TEST_F(VersionCheck, VerifyServersHandedOverAfterTheSettingsWereReadAreAskedNext)
{
    // The configuration folder is process-wide. It has to point at the test's folder before the
    // selection loads the verify servers written there.
    SetConfigFolder(m_program.Path());
    ::CreateDirectoryW(m_program.File(L"data").c_str(), nullptr);
    ::WritePrivateProfileStringW(L"Server", L"verifyAddress", L"10.1.1.1", m_program.File(L"data\\Product.ini").c_str());
    ::WritePrivateProfileStringW(L"Server", L"verifyPort", L"1000", m_program.File(L"data\\Product.ini").c_str());
    CLogonServerSelection& selection = CLogonServerSelection::Get();
    selection.Reset();
    selection.LoadVerifyServerList(CProfileFile(m_program.File(L"imsetup.ini")));
    stPublishedServers servers;
    servers.verifyAddress = "10.9.9.9";
    servers.verifyPort = "9000";
    TakePublishedServers(servers, m_program.Path());
    std::string address, port;
    selection.PickVerifyServer(address, port);
    // The shared folder and selection are put back before the results are compared; address and
    // port already hold what was picked.
    SetConfigFolder(L"");
    selection.Reset();
    EXPECT_EQ("10.9.9.9", address);
    EXPECT_EQ("9000", port);
}

TEST(UpdateServers, HttpsHostsAreReachedSecurely)
{
    CTempDir folder;
    const std::wstring ini = folder.File(L"imsetup.ini");
    ::WritePrivateProfileStringW(L"Server", L"PatchServer0", L"https://secure.example", ini.c_str());
    ::WritePrivateProfileStringW(L"Server", L"PatchServer1", L"https://secure.example:8443", ini.c_str());
    ::WritePrivateProfileStringW(L"Server", L"PatchServer2", L"plain.example:8080", ini.c_str());
    const std::vector<stUpdateServer> servers = LoadUpdateServers(ini);
    // The file names three servers and the list still has six, the rest being built in. The
    // assertion stops the test before a shorter list is indexed.
    ASSERT_EQ(6u, servers.size());
    EXPECT_EQ(L"secure.example", servers[0].address);
    // Without a port in the entry, https gives 443; the next entry's explicit 8443 wins over it.
    // An entry without a scheme is not secure.
    EXPECT_EQ(443, servers[0].port);
    EXPECT_TRUE(servers[0].bSecure);
    EXPECT_EQ(8443, servers[1].port);
    EXPECT_TRUE(servers[1].bSecure);
    EXPECT_EQ(L"plain.example", servers[2].address);
    EXPECT_EQ(8080, servers[2].port);
    EXPECT_FALSE(servers[2].bSecure);
    // Entry 5 is not in the file, so this is a built-in server with the plain HTTP port and its
    // own path.
    EXPECT_EQ(80, servers[5].port);
    EXPECT_EQ("/IM/Orvane/KestrinIM/version/RenewerCenter2/productlist.xml", servers[5].path);
}
