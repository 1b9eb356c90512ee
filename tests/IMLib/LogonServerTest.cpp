/*
 * Checks how the client chooses its logon servers from the product file, the setup file and
 * built-in defaults. The tests write small settings files into a temporary folder, load them
 * directly or through CSysParameter, and compare the resulting addresses and ports as text. The
 * selection is a single shared object, so it is reset around each fixture test, and a reset within
 * a test stands for a new run of the client. Picking moves the position on, which makes the order
 * of loading, picking and saving matter.
 */
#include "IMLib/Config/LogonServerSelection.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/SecureRandom.h"

#include "ConfigFolderFixture.h"
#include "IMLib/Net/ClientNetService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
uint32_t g_nRandom = 0;
// Clears the whole buffer, then copies in g_nRandom, cut to n bytes if the buffer is smaller than
// four. Larger requests get zeros after it, so the result is the same each time.
void FixedRandom(void* p, size_t n)
{
    memset(p, 0, n);
    memcpy(p, &g_nRandom, n < sizeof(g_nRandom) ? n : sizeof(g_nRandom));
}

class LogonServers : public ConfigFolderTest {
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        CLogonServerSelection::Get().Reset();
    }
    void TearDown() override
    {
        // Takes out the fixed source a test may have installed, which would otherwise go on
        // feeding later tests.
        SetLogonRandomSource(nullptr);
        CLogonServerSelection::Get().Reset();
        ConfigFolderTest::TearDown();
    }
    void WriteProduct(const std::string& text) const { WriteWholeFile(Path(L"data\\Product.ini"), text); }
    void WriteSetup(const std::string& text) const { WriteWholeFile(Path(L"imsetup.ini"), text); }
    CProfileFile Setup() const { return CProfileFile(Path(L"imsetup.ini")); }

    // Lists the pairs as "a:1 b:2". An address without a port shows "?", but surplus ports do not
    // appear, which is why the port count is checked separately.
    static std::string Servers()
    {
        const CLogonServerSelection& s = CLogonServerSelection::Get();
        std::string out;
        for (size_t i = 0; i < s.GetVerifyAddresses().size(); ++i)
            out += (out.empty() ? "" : " ") + s.GetVerifyAddresses()[i] + ":" +
                   (i < s.GetVerifyPorts().size() ? std::to_string(s.GetVerifyPorts()[i]) : "?");
        return out;
    }
    // Each call can move the shared position, so calling it twice need not give the same server.
    static std::string Pick()
    {
        std::string address, port;
        CLogonServerSelection::Get().PickVerifyServer(address, port);
        return address + ":" + port;
    }
};
std::vector<std::string> SplitAddressText(const std::string& text)
{
    std::vector<std::string> list;
    SplitAddressList(list, text);
    return list;
}

std::vector<int> SplitPortText(const std::string& text)
{
    std::vector<int> list;
    SplitPortList(list, text);
    return list;
}
} // namespace

TEST(ServerTexts, SplitIntoAddressesAndPorts)
{
    // Empty pieces between, before or after colons are dropped.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), SplitAddressText("a:b::c"));
    EXPECT_EQ((std::vector<std::string>{"x.example"}), SplitAddressText(":x.example:"));
    EXPECT_TRUE(SplitAddressText("").empty());
    // Each run of digits is a port and anything else separates, so the minus in "-9" is skipped
    // and 9 remains.
    EXPECT_EQ((std::vector<int>{7000, 8000, 9}), SplitPortText("7000;x8000 -9"));
    EXPECT_TRUE(SplitPortText("none").empty());
    // A number too large for an int is held at the largest value instead of wrapping round.
    EXPECT_EQ((std::vector<int>{INT32_MAX}), SplitPortText(std::string(300, '9')));
}

TEST_F(LogonServers, PortsAreFilledToMatchTheAddresses)
{
    struct Case {
        const char* setup;
        const char* expected;
        size_t ports;
    };
    // A single port serves all three addresses, and with ports 1 and 2 the third address gets 1
    // again. A text without digits counts as no port and gives 10521. Surplus ports are kept, so
    // one address can have three ports.
    const Case kCases[] = {
        {"verifyAddress=a:b:c\nverifyPort=9000", "a:9000 b:9000 c:9000", 3},
        {"verifyAddress=a:b:c", "a:10521 b:10521 c:10521", 3},
        {"verifyAddress=a:b:c\nverifyPort=none", "a:10521 b:10521 c:10521", 3},
        {"verifyAddress=a:b:c\nverifyPort=1:2", "a:1 b:2 c:1", 3},
        {"verifyAddress=a\nverifyPort=1:2:3", "a:1", 3},
    };
    for (const Case& c : kCases) {
        WriteSetup(std::string("[Server]\n") + c.setup + "\n");
        // There is no reset between cases, so each load must replace the previous lists rather
        // than add to them.
        CLogonServerSelection::Get().LoadVerifyServerList(Setup());
        EXPECT_EQ(c.expected, Servers()) << c.setup;
        EXPECT_EQ(c.ports, CLogonServerSelection::Get().GetVerifyPorts().size()) << c.setup;
    }
}

TEST_F(LogonServers, ProductFileGivesAddressesAndTheirPorts)
{
    WriteSetup("[Server]\nverifyAddress=setup.example\nverifyPort=1111\n");
    WriteProduct("[Server]\nverifyAddress=p1:p2\n");
    CLogonServerSelection::Get().LoadVerifyServerList(Setup());
    EXPECT_EQ("p1:10521 p2:10521", Servers());  // the setup file's port is not read

    // Without the product file the setup file's own address and port apply; once that is deleted
    // too, the built-in address is used.
    DeleteFileW(Path(L"data\\Product.ini").c_str());
    CLogonServerSelection::Get().LoadVerifyServerList(Setup());
    EXPECT_EQ("setup.example:1111", Servers());

    DeleteFileW(Path(L"imsetup.ini").c_str());
    CLogonServerSelection::Get().LoadVerifyServerList(Setup());
    EXPECT_EQ(std::string(config::kDefaultVerifyAddress) + ":10521", Servers());
}

TEST_F(LogonServers, RoundRobinContinuesFromTheSavedPosition)
{
    WriteSetup("[Server]\nverifyAddress=a:b:c\nverifyPort=1:2:3\n");
    // The saved value is the position last used, and a pick steps forward first: from 2 in a list
    // of three it wraps to 0, giving a:1, and 0 is what gets saved. The next run therefore starts
    // with b:2.
    WriteProduct("[VerifyAddress]\nverifyAddressinx=2\n");
    CSysParameter sys;
    sys.LoadParameter();
    CLogonServerSelection& servers = CLogonServerSelection::Get();
    EXPECT_EQ(2, servers.GetPosition());
    EXPECT_EQ("a:1", Pick());
    servers.SaveVerifyServerIndex();
    EXPECT_EQ("0", CProfileFile(Path(L"data\\Product.ini")).GetString("VerifyAddress", "verifyAddressinx", "-"));

    // The next run goes on from there.
    servers.Reset();
    CSysParameter next;
    next.LoadParameter();
    EXPECT_EQ("b:2", Pick());
    EXPECT_EQ("c:3", Pick());
    EXPECT_EQ("a:1", Pick());
}

TEST_F(LogonServers, WithoutAValidPositionTheStartIsRandom)
{
    WriteSetup("[Server]\nverifyAddress=a:b:c\n");
    // An empty text, a negative number, 3 (one past the last index of three addresses) and 99 are
    // all unusable positions.
    for (const char* saved : {"", "-1", "3", "99"}) {
        WriteProduct(std::string("[VerifyAddress]\nverifyAddressinx=") + saved + "\n");
        CLogonServerSelection& servers = CLogonServerSelection::Get();
        servers.Reset();
        servers.LoadVerifyServerList(Setup());
        servers.LoadVerifyServerIndex();
        // 7 modulo 3 is 1, hence address b and position 1. The source is first installed after
        // loading, so the draw has to happen in the pick.
        g_nRandom = 7;
        SetLogonRandomSource(FixedRandom);
        EXPECT_EQ("b:10521", Pick()) << saved;
        EXPECT_EQ(1, servers.GetPosition()) << saved;
    }
}

TEST_F(LogonServers, NoVerifyAddressGivesTheBuiltInServer)
{
    // Only separators, so the address list comes out empty; the pick then falls back to the
    // built-in server and leaves the position at -1.
    WriteSetup("[Server]\nverifyAddress=:::\n");
    CLogonServerSelection::Get().LoadVerifyServerList(Setup());
    EXPECT_EQ(std::string(config::kDefaultVerifyAddress) + ":10521", Pick());
    EXPECT_EQ(-1, CLogonServerSelection::Get().GetPosition());
}

TEST_F(LogonServers, ProductListLogonServerWinsOverTheSetupFile)
{
    WriteSetup("[Server]\nvornaLoginAddress=setup.example\nvornaLoginPort=7100\n");
    CLogonServerSelection& servers = CLogonServerSelection::Get();
    // The address alone is not enough: with an empty port the pair is dropped, and loading fills
    // in the setup file's values.
    servers.SetVornaLoginServer("list.example", "");  // incomplete: ignored
    CSysParameter sys;
    sys.LoadParameter();
    EXPECT_EQ("setup.example", servers.GetVornaLoginAddress());
    EXPECT_EQ("7100", servers.GetVornaLoginPort());

    servers.Reset();
    // Set before loading, a complete pair must survive LoadParameter although the setup file names
    // another server.
    servers.SetVornaLoginServer("list.example", "7200");
    sys.LoadParameter();
    EXPECT_EQ("list.example", servers.GetVornaLoginAddress());
    EXPECT_EQ("7200", servers.GetVornaLoginPort());

    // The reset forgets the product list's server, so with the setup file gone only the built-in
    // address and port 7000 remain.
    servers.Reset();
    DeleteFileW(Path(L"imsetup.ini").c_str());
    sys.LoadParameter();
    EXPECT_EQ(config::kDefaultVornaLoginAddress, servers.GetVornaLoginAddress());
    EXPECT_EQ("7000", servers.GetVornaLoginPort());
}
