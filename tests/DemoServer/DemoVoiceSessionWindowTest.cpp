// Two users in the demo server's voice channel, each a program of its own
// (DemoVoiceClient.exe, the client and voice libraries without the
// program's windows) beside the demo server's program: both log on and
// enter the channel, each model holds both, the second arrival reaches the
// first as 13/34, both engines link on the server's voice relay and a tone
// from Alice reaches Bob, her input level makes her tell the server she
// speaks and Bob's model marks her speaking, both links read good, and
// when Bob leaves Alice's model loses him while
// he is still logged on. The client library's hidden window needs a
// display, so the programs run in a window lane.
#include "Support/ChildLines.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
const wchar_t kChannel[] = L"88001";

std::wstring SourceFile(const wchar_t* pszRelative)
{
    wchar_t sz[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", sz, MAX_PATH);
    std::wstring path = std::wstring(L"Z:") + sz + L"/" + pszRelative;
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

// The number behind the text in the line, 0 without it.
uint16_t PortAfter(const std::string& line, const std::string& text)
{
    const size_t n = line.find(text);
    return n == std::string::npos ? 0 : static_cast<uint16_t>(std::stoul(line.substr(n + text.size())));
}

// Reads the child's next lines; each must be the one expected.
void ExpectLines(CChildLines& child, const char* pszWho, const std::vector<std::string>& expected)
{
    for (const std::string& want : expected) {
        std::string line;
        ASSERT_TRUE(child.ReadLine(line)) << pszWho << " ended or fell silent before \"" << want << "\"";
        ASSERT_EQ(want, line) << pszWho;
    }
}

class CReleaseEvent {
public:
    CReleaseEvent()
        : m_name(L"VornaDemoVoiceRelease" + std::to_wstring(GetCurrentProcessId())),
          m_hEvent(CreateEventW(nullptr, TRUE, FALSE, m_name.c_str()))
    {
    }
    ~CReleaseEvent() { CloseHandle(m_hEvent); }
    CReleaseEvent(const CReleaseEvent&) = delete;
    CReleaseEvent& operator=(const CReleaseEvent&) = delete;
    const std::wstring& Name() const { return m_name; }
    void Set() { SetEvent(m_hEvent); }

private:
    std::wstring m_name;
    HANDLE m_hEvent;
};

class DemoVoiceSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(L"VornaDemoServer.exe \"" + SourceFile(L"DemoServer/demo-accounts.txt") + L"\""));
        std::string line;
        while (m_server.ReadLine(line) && line != "demo server: ready") {
            if (const uint16_t wLogon = PortAfter(line, "logon server 127.0.0.1:")) {
                m_wLogonPort = wLogon;
                m_wVerifyPort = PortAfter(line, "verify server 127.0.0.1:");
            }
        }
        ASSERT_EQ("demo server: ready", line);
        ASSERT_NE(0, m_wLogonPort);
        ASSERT_NE(0, m_wVerifyPort);
    }

    bool StartUser(CChildLines& child, const wchar_t* pszAccount, const wchar_t* pszPassword, const wchar_t* pszPart)
    {
        const std::wstring folder = m_dir.File(pszAccount);
        return child.Start(L"DemoVoiceClient.exe \"" + folder + L"\" " + std::to_wstring(m_wLogonPort) + L" " +
                           std::to_wstring(m_wVerifyPort) + L" " + pszAccount + L" " + pszPassword + L" " + kChannel +
                           L" " + pszPart + L" " + m_release.Name());
    }

    static void ExpectEnded(CChildLines& child, const char* pszWho)
    {
        DWORD dwCode = ~0u;
        ASSERT_TRUE(child.WaitForExit(&dwCode)) << pszWho << " did not end";
        EXPECT_EQ(0u, dwCode) << pszWho;
    }

    CChildLines m_server;
    CTempDir m_dir;
    CReleaseEvent m_release;
    uint16_t m_wLogonPort = 0, m_wVerifyPort = 0;
};

} // namespace

TEST_F(DemoVoiceSession, TwoUsersMeetSpeakAndPartInTheDemoChannel)
{
    CChildLines alice, bob;
    ASSERT_TRUE(StartUser(alice, L"alice", L"alice123", L"speaker"));
    ASSERT_NO_FATAL_FAILURE(ExpectLines(alice, "alice", {"online 10001", "entered"}));
    ASSERT_TRUE(StartUser(bob, L"bob", L"bob123", L"listener"));
    // The demo channel's residents sit in its rooms beside the two users.
    const std::string residents = " 30001 30002 30003 30004 30005 30006 30007 30008";
    ASSERT_NO_FATAL_FAILURE(ExpectLines(bob, "bob", {"online 10002", "entered", "members 10001 10002" + residents}));
    ASSERT_NO_FATAL_FAILURE(ExpectLines(alice, "alice", {"arrival seen", "members 10001 10002" + residents, "linked"}));
    ASSERT_NO_FATAL_FAILURE(
        ExpectLines(bob, "bob", {"linked", "heard the tone in order", "saw the speaker speaking", "network good", "left"}));
    ASSERT_NO_FATAL_FAILURE(ExpectLines(alice, "alice", {"speaking", "network good", "leave seen", "members 10001" + residents, "done"}));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(alice, "alice"));
    m_release.Set();
    ASSERT_NO_FATAL_FAILURE(ExpectLines(bob, "bob", {"done"}));
    ExpectEnded(bob, "bob");
}
