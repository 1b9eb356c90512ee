// A user's password logon in the client program itself: Vorna.exe started
// from a program folder of its own that names the scripted logon server
// and gateway on 127.0.0.1, the account and password typed into its logon
// window from outside, and the completed logon seen where other programs
// see it, in this client's slot of the shared instance table.
#include "IM/ShellServices/ShellMessages.h"
#include "IMTestSupport.h"
#include "LogonTestKit.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "VornaProcess.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace logontest;

namespace {
const wchar_t kLogonTitle[] = L"Vorna－登录";

void WriteProgramSetup(const CVornaFolder& folder, uint16_t wPort)
{
    const std::wstring setup = folder.Path() + L"imsetup.ini";
    const std::wstring port = std::to_wstring(wPort);
    ::WritePrivateProfileStringW(L"Server", L"loginAddress", L"127.0.0.1", setup.c_str());
    ::WritePrivateProfileStringW(L"Server", L"loginPort", port.c_str(), setup.c_str());
    ::WritePrivateProfileStringW(L"Server", L"verifyAddress", L"127.0.0.1", setup.c_str());
    ::WritePrivateProfileStringW(L"Server", L"verifyPort", port.c_str(), setup.c_str());
}

bool SlotOf(const char* pszAccount, stInstanceSlot& found)
{
    for (const stInstanceSlot& slot : ReadInstanceSlots()) {
        if (strncmp(slot.szName, pszAccount, sizeof(slot.szName)) == 0) {
            found = slot;
            return true;
        }
    }
    return false;
}
} // namespace

TEST(VornaLogon, PasswordTypedIntoTheLogonWindowLogsOnAndFillsTheInstanceSlot)
{
    CTempDir temp;
    CVornaFolder folder(temp.Path(), L"Vorna Logon");
    CopyBuiltSkin(folder.Path());
    // What an installation carries for a session besides the skin.
    ::CreateDirectoryW((folder.Path() + L"data").c_str(), nullptr);
    ::CopyFileW((GeneratedDataFolder() + L"data\\animationface.xml").c_str(),
                (folder.Path() + L"data\\animationface.xml").c_str(), FALSE);
    CFakeServer logon, gateway;
    ASSERT_TRUE(logon.Start());
    ASSERT_TRUE(gateway.Start());
    WriteProgramSetup(folder, logon.GetPort());
    ScriptPasswordLogon(logon, gateway);

    CVornaProcess process;
    ASSERT_TRUE(process.Start(folder));
    HWND hLogon = process.WaitForLogonWindow();
    ASSERT_NE(nullptr, hLogon) << folder.ReadLogs();
    HWND hAccount = ::GetDlgItem(::GetDlgItem(hLogon, 1059), 1);
    HWND hPassword = ::GetDlgItem(hLogon, 1001);
    ASSERT_NE(nullptr, hAccount);
    ASSERT_NE(nullptr, hPassword);
    // The account's change reaches the window before the posted keys do.
    ::SendMessageW(hAccount, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"kestrin_user"));
    for (const wchar_t* p = L"secret7"; *p; ++p)
        ::PostMessageW(hPassword, WM_CHAR, *p, 1);
    ::PostMessageW(hLogon, WM_COMMAND, 1006, 0);

    ASSERT_TRUE(logon.WaitDone()) << logon.GetError() << "\n" << folder.ReadLogs();
    ASSERT_TRUE(gateway.WaitDone()) << gateway.GetError() << "\n" << folder.ReadLogs();
    const std::vector<std::string> toLogon = logon.Received();
    ASSERT_EQ(3u, toLogon.size());
    EXPECT_EQ("secret7", RecoverPassword(reinterpret_cast<const uint8_t*>(toLogon[2].data()) + 54, kChallenge));

    stInstanceSlot slot = {};
    const bool bReady = WaitUntil([&] { return SlotOf("kestrin_user", slot) && slot.byReady == 1; });
    stProgramBox box;
    EXPECT_TRUE(bReady) << (process.WaitForBox(box, 0) ? "a box: " + appWideToAnsi(box.text) : std::string("no box"));
    const std::string log = folder.ReadLogs();
    EXPECT_NE(std::string::npos, log.find("LOGINSTEP_DONE step4")) << log;
    EXPECT_EQ(nullptr, process.WaitForWindow(kLogonTitle, true, 0)) << "the logon window made way";

    HWND hFrame = process.WaitForFrame();
    ASSERT_NE(nullptr, hFrame);
    ::PostMessageW(hFrame, WM_MAINFRAME_QUIT, 0, 0);
    EXPECT_TRUE(process.WaitForExit());
}
