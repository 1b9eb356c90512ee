// The temporary-file path inside a started client library: replies from
// the file server reach the parser through the application's own network
// pump, and ending the library stops the workers before what they use.
#include "TempFileRig.h"

#include "IMLib/TempFile/ImageSendFacade.h"

#include <gtest/gtest.h>

using namespace rig;

TEST(TempFileApp, DownloadRunsOnTheLibraryPumpAndShutDownStopsTheWorkersFirst)
{
    ASSERT_EQ(1, NetInit());
    g_dwClock = 1000;
    CTimeCounter::SetClockSource(DrivenClock);
    CTestMainFrame frame;
    frame.m_bUsePump = true;
    CClientApplication* pApp = Singleton<CClientApplication>::NewInstance();
    pApp->SetMainFrame(frame.GetHwnd());
    ASSERT_EQ(1, pApp->StartLibrary());
    ASSERT_NE(nullptr, CBBNetWorkIOManager::GetSingleton());

    CFakeServer gateway, files;
    ASSERT_TRUE(gateway.Start() && files.Start());
    CClientNetService::GetSingleton()->SetAddressList({"127.0.0.1"}, {gateway.GetPort()});
    ASSERT_TRUE(CClientNetService::GetSingleton()->Connect());

    CImageSendFacade::EnsureTempFileManagers();
    CTempFileDownloadManager* pDownload = CTempFileDownloadManager::GetSingleton();
    CTempDir dir;
    pDownload->SetReceiveFolder(dir.Path());
    pDownload->SetUserID(kUserID);
    CCompletions done;
    pDownload->OnAttach(&done);

    const std::string picture = Pattern(20000, 5);
    gateway.Expect(15, 3).Reply(
        ServerRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, protocol::TEMPFILE_SERVER_GIVEN, files.GetPort()));
    files.Expect(15, 1).Reply(LogonRet(protocol::TEMPFILE_SERVICE_DOWNLOAD)).Expect(15, 11);
    files.Reply(FileSize(20000)).Reply(DataChunk("p.png", picture, true)).Reply(TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 1));
    ASSERT_TRUE(CImageSendFacade::RegisterRecvImage(L"p.png", 1));
    // Only the main frame's messages run here: no dispatch by the test.
    ASSERT_TRUE(PumpUntil([&] { return !done.m_done.empty(); }));
    EXPECT_EQ(TEMPFILE_STATUS_OK, done.m_done[0].nStatus);
    EXPECT_TRUE(ReadWholeFile(dir.File(L"p.png")) == picture);

    // Both workers left waiting for the gateway, then the library ends.
    gateway.Expect(15, 3).Expect(15, 3);
    ASSERT_TRUE(pDownload->AddDownloadFile(L"q.png", 2));
    ASSERT_TRUE(CImageSendFacade::RegisterSendImage(1, std::vector<const wchar_t*>{L"C:\\none.png"}.data(), nullptr));
    ASSERT_TRUE(PumpUntil([&] { return gateway.WaitDone(0); }));
    Singleton<CClientApplication>::RemoveInstance();
    EXPECT_EQ(nullptr, CTempFileUploadManager::GetSingleton());
    EXPECT_EQ(nullptr, CTempFileDownloadManager::GetSingleton());
    EXPECT_EQ(nullptr, CBBNetWorkIOManager::GetSingleton());
    EXPECT_EQ(nullptr, CClientNetService::GetSingleton());
    EXPECT_TRUE(files.WaitDone()) << files.GetError();
    CTimeCounter::SetClockSource(nullptr);
    NetUnInit();
}
