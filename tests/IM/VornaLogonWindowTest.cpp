// A user's password logon in the client program itself: Vorna.exe started
// from a program folder of its own that names the scripted logon server
// and gateway on 127.0.0.1, the account and password typed into its logon
// window from outside, and the completed logon seen where other programs
// see it, in this client's slot of the shared instance table.
#include "IM/ShellServices/ShellMessages.h"
#include "IMTestSupport.h"
#include "LogonTestKit.h"
#include "Support/TempDir.h"
#include "VornaLogonSteps.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace logontest;

TEST(VornaLogon, PasswordTypedIntoTheLogonWindowLogsOnAndFillsTheInstanceSlot)
{
    CTempDir temp;
    CVornaFolder folder(temp.Path(), L"Vorna Logon");
    CFakeServer logon, gateway;
    ASSERT_TRUE(logon.Start());
    ASSERT_TRUE(gateway.Start());
    PrepareLogonFolder(folder, logon.GetPort());
    ScriptPasswordLogon(logon, gateway);

    CVornaProcess process;
    ASSERT_TRUE(process.Start(folder));
    ASSERT_TRUE(TypePasswordLogon(process, L"kestrin_user", L"secret7")) << folder.ReadLogs();

    ASSERT_TRUE(logon.WaitDone()) << logon.GetError() << "\n" << folder.ReadLogs();
    ASSERT_TRUE(gateway.WaitDone()) << gateway.GetError() << "\n" << folder.ReadLogs();
    const std::vector<std::string> toLogon = logon.Received();
    ASSERT_EQ(3u, toLogon.size());
    EXPECT_EQ("secret7", RecoverPassword(reinterpret_cast<const uint8_t*>(toLogon[2].data()) + 54, kChallenge));

    const bool bReady = WaitForReadySlot("kestrin_user");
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
