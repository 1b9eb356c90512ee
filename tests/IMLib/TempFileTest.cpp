// Pictures up to and down from a temporary-file server, against a scripted
// gateway and a scripted temporary-file server on 127.0.0.1.
#include "TempFileRig.h"

#include "AssertProbe.h"
#include "IMLib/TempFile/ImageSendFacade.h"
#include "Support/HiddenTestFrame.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace rig;

namespace {
// The rig is a base class, so its members read as the fixture's own. TearDown also runs after a
// failed SetUp and removes what Start had created by then.
class TempFiles : public ::testing::Test, public CTempFileRig {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }

    uint16_t FilesPort() const { return m_files.GetPort(); }
    void UploadReplies(uint8_t byResult = protocol::TEMPFILE_SERVER_GIVEN)
    {
        // This scripts the gateway's part alone; what the file server expects is left to the test,
        // since a file may need a new logon, a reused connection or no connection at all.
        m_gateway.Expect(15, 3).Reply(ServerRet(protocol::TEMPFILE_SERVICE_UPLOAD, byResult, FilesPort()));
    }
    void DownloadReplies()
    {
        m_gateway.Expect(15, 3).Reply(
            ServerRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, protocol::TEMPFILE_SERVER_GIVEN, FilesPort()));
        // The script stops at the request for data, so a test goes on with m_files.Reply and its
        // own size, chunks and result.
        m_files.Expect(15, 1).Reply(LogonRet(protocol::TEMPFILE_SERVICE_DOWNLOAD)).Expect(15, 11);
    }
    bool Upload(const std::vector<std::wstring>& paths, const std::vector<uint32_t>& ids)
    {
        // The pointers refer to the strings in paths, which stay alive for the whole call. ids
        // needs as many entries as paths, because just one count is passed.
        std::vector<const wchar_t*> p;
        for (const std::wstring& s : paths)
            p.push_back(s.c_str());
        return m_pUpload->AddUploadFiles(static_cast<uint32_t>(p.size()), p.data(), ids.data());
    }
    // The workers' requests pass through this thread: keep pumping.
    void ExpectServersDone()
    {
        // WaitDone(0) only polls, which keeps this thread free to pump. The result of Pump is
        // dropped because the two checks below name the server that did not finish and its error.
        Pump([&] { return m_gateway.WaitDone(0) && m_files.WaitDone(0); });
        EXPECT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        EXPECT_TRUE(m_files.WaitDone()) << m_files.GetError();
    }
};

struct stChunkCase {
    const wchar_t* name;
    size_t nSize;
    std::vector<uint32_t> chunks;  // data bytes of each 15/10 before the closing one
};
} // namespace

TEST_F(TempFiles, UploadChunksAtTheLimitOverOneReusedConnection)
{
    // The limit is 64512 data bytes in a chunk. One byte more makes a second chunk of 1, and an
    // empty file has no data chunk, just the closing one.
    const stChunkCase kCases[] = {
        {L"exact.png", 64512, {64512}},
        {L"over.png", 64513, {64512, 1}},
        {L"empty.png", 0, {}},
    };
    std::vector<std::wstring> paths;
    std::vector<uint32_t> ids;
    std::vector<std::string> contents;
    // The logon is scripted once, ahead of the loop; a second logon would meet a script that
    // expects 15/10.
    m_files.Expect(15, 1).Reply(LogonRet(protocol::TEMPFILE_SERVICE_UPLOAD));
    for (size_t i = 0; i < 3; ++i) {
        contents.push_back(Pattern(kCases[i].nSize, static_cast<uint32_t>(i + 1)));
        paths.push_back(WriteFile(kCases[i].name, contents.back()));
        ids.push_back(900 + static_cast<uint32_t>(i));
        UploadReplies();
        // Only the first file logs on: the others find the connection up.
        for (size_t n = 0; n <= kCases[i].chunks.size(); ++n)
            m_files.Expect(15, 10);
        // The length is given because the record contains zero bytes, at which a plain C string
        // would end. Its first two bytes are 15 and 14, the answer that completes an upload.
        m_files.Reply(Record("\x0f\x0e\0\0\0\0", 6));
    }
    ASSERT_TRUE(Upload(paths, ids));
    ASSERT_TRUE(Completed(3));
    ExpectServersDone();

    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(m_completions.m_done[i].bUpload);
        EXPECT_EQ(paths[i], m_completions.m_done[i].name);
        EXPECT_EQ(TEMPFILE_STATUS_OK, m_completions.m_done[i].nStatus);
    }
    const std::vector<std::string> asks = m_gateway.Received();
    ASSERT_EQ(3u, asks.size());
    // Service 0 asks for an upload; a download asks with 1. The middle request shows that the
    // gateway is asked again for a later file although the file server's connection is up.
    EXPECT_EQ(0, As<stTempFileServerReqCmd>(asks[1]).byService);
    EXPECT_EQ("over.png", FieldText(As<stTempFileServerReqCmd>(asks[1]).szFileName));

    const std::vector<std::string> got = m_files.Received();
    const stTempFileLogonCmd logon = As<stTempFileLogonCmd>(got[0]);
    EXPECT_EQ(kUserID, logon.dwUserID);
    EXPECT_EQ(kToken, logon.dwToken);
    EXPECT_EQ(20090216u, logon.dwVersion);
    EXPECT_EQ(0, logon.byService);
    // Record 0 is the logon. The files then take 2, 3 and 1 records, so nRecord ends at 7, which
    // the last check compares with what arrived.
    size_t nRecord = 1;
    for (size_t i = 0; i < 3; ++i) {
        std::string joined;
        for (size_t n = 0; n <= kCases[i].chunks.size(); ++n, ++nRecord) {
            ASSERT_LT(nRecord, got.size());
            const stTempFileChunkCmd head = As<stTempFileChunkCmd>(got[nRecord]);
            // The end of a file is a chunk of its own with no data and byLast set; the last data
            // chunk still has byLast 0.
            const bool bClosing = n == kCases[i].chunks.size();
            const uint32_t nData = bClosing ? 0 : kCases[i].chunks[n];
            SCOPED_TRACE(testing::Message() << "file " << i << " chunk " << n);
            EXPECT_EQ(10, head.para);
            EXPECT_EQ(ids[i], head.dwPictureID);
            EXPECT_EQ(appWideToAnsi(kCases[i].name), FieldText(head.szFileName));
            EXPECT_EQ(bClosing ? 1 : 0, head.byLast);
            EXPECT_EQ(nData, head.dwLength);
            // The chunk header takes 80 bytes, so the data starts there: the first file's data
            // record is 80 + 64512 = 64592 bytes long.
            EXPECT_EQ(80 + nData, got[nRecord].size());
            joined += got[nRecord].substr(80, nData);
        }
        EXPECT_TRUE(joined == contents[i]) << "file " << i;
    }
    EXPECT_EQ(got.size(), nRecord);
}

TEST_F(TempFiles, FileTheServerHoldsIsNotUploaded)
{
    const std::wstring path = WriteFile(L"held.png", Pattern(5000, 7));
    UploadReplies(protocol::TEMPFILE_ALREADY_THERE);
    ASSERT_TRUE(Upload({path}, {31}));
    ASSERT_TRUE(Completed(1));
    ExpectServersDone();
    EXPECT_EQ(TEMPFILE_STATUS_OK, m_completions.m_done[0].nStatus);
    // The gateway's answer alone completes the file, without even a logon at the file server.
    EXPECT_TRUE(m_files.Received().empty());
    // A refusal of another kind fails the file.
    UploadReplies(2);
    // The same path is queued again under another id, so the outcome differs by the gateway's
    // answer and not by the file.
    ASSERT_TRUE(Upload({path}, {32}));
    ASSERT_TRUE(Completed(2));
    EXPECT_EQ(TEMPFILE_STATUS_FAILED, m_completions.m_done[1].nStatus);
}

namespace {
struct stTimeoutCase {
    const char* name;
    int nRepliesBeforeSilence;  // 0: the gateway, 1: the logon, 2: the result
    const wchar_t* log;
};

class UploadTimeouts : public TempFiles, public ::testing::WithParamInterface<stTimeoutCase> {};

const stTimeoutCase kTimeouts[] = {
    {"ServerAddress", 0, L"upload处理流程超时！(等待IM服务器返回临时文件服务器的登录地址)\n"},
    {"LogonAnswer", 1, L"upload处理流程超时！(等待IM等待返回登录临时文件服务器结果)\n"},
    {"Result", 2, L"upload处理流程超时！(等待临时文件返回上传结果)\n"},
};
} // namespace

// The silent server takes the request of its step and does not answer. The clock then moves until
// the first file fails, and the gateway must see the request for the second.
TEST_P(UploadTimeouts, SilentStepFailsTheFileAfterTenSecondsAndTheNextStarts)
{
    const stTimeoutCase& c = GetParam();
    const std::wstring first = WriteFile(L"first.png", Pattern(100, 1));
    const std::wstring second = WriteFile(L"second.png", Pattern(100, 2));
    // The number of records the silent server must hold before the clock may move: 1 for a request
    // or a logon, 3 for the logon and the two chunks of a 100-byte file.
    size_t nAwaited = 1;
    if (c.nRepliesBeforeSilence == 0) {
        m_gateway.Expect(15, 3);
    } else {
        UploadReplies();
        m_files.Expect(15, 1);
        if (c.nRepliesBeforeSilence == 2) {
            m_files.Reply(LogonRet(protocol::TEMPFILE_SERVICE_UPLOAD)).Expect(15, 10).Expect(15, 10);
            nAwaited = 3;
        }
        // The failed file's connection is closed.
        m_files.ExpectClosed();
    }
    // The next queued file asks the gateway in turn.
    m_gateway.Expect(15, 3);
    // When the gateway is silent it is also the server being counted; in the other cases the
    // gateway has answered and the file server is the one awaited.
    CFakeServer& silent = c.nRepliesBeforeSilence == 0 ? m_gateway : m_files;
    ASSERT_TRUE(Upload({first, second}, {1, 2}));

    uint32_t nAdvanced = 0;
    std::string logged = LoggedBy([&] {
        // A failed ASSERT in here leaves just the lambda, which is why the count of completions is
        // asserted again after it.
        ASSERT_TRUE(Pump([&] {
            // Time stands still until the step under test is reached. Moved earlier, it would be
            // charged to a step before it, and another log line would appear.
            if (silent.Received().size() < nAwaited)
                return false;
            if (!m_completions.m_done.empty())
                return true;
            // Half a second for each round of the pump: at least 20 rounds pass before ten seconds
            // are up.
            g_dwClock += 500;
            nAdvanced += 500;
            return false;
        }));
    });
    // Exactly one completion: the second file is waiting for the gateway and must not have failed
    // along with the first.
    ASSERT_EQ(1u, m_completions.m_done.size());
    EXPECT_EQ(first, m_completions.m_done[0].name);
    EXPECT_EQ(TEMPFILE_STATUS_FAILED, m_completions.m_done[0].nStatus);
    // This is a lower bound only, since the clock may run on for some rounds before the failure is
    // reported.
    EXPECT_GE(nAdvanced, 10000u);
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(c.log))) << logged;
    ExpectServersDone();
}

INSTANTIATE_TEST_SUITE_P(EachWait, UploadTimeouts, ::testing::ValuesIn(kTimeouts),
                         [](const ::testing::TestParamInfo<stTimeoutCase>& info) { return info.param.name; });

TEST_F(TempFiles, DownloadInSeveralChunksEqualsTheSource)
{
    const std::string source = Pattern(150000, 99);
    DownloadReplies();
    // The picture comes as 60000, 60000 and 30000 bytes. Between its chunks stand two with other
    // names, which must neither be mixed into it nor create files.
    m_files.Reply(FileSize(150000))
        .Reply(DataChunk("pic.png", source.substr(0, 60000), false))
        .Reply(DataChunk("other.png", "not this one", false))
        .Reply(DataChunk("..\\escape.png", "nor this", false))
        .Reply(DataChunk("pic.png", source.substr(60000, 60000), false))
        .Flush(4000)
        .Reply(DataChunk("pic.png", source.substr(120000), true))
        .Reply(TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 1));
    ASSERT_TRUE(m_pDownload->AddDownloadFile(L"pic.png", 4242));
    ASSERT_TRUE(Completed(1));
    ExpectServersDone();

    EXPECT_FALSE(m_completions.m_done[0].bUpload);
    EXPECT_EQ(L"pic.png", m_completions.m_done[0].name);
    EXPECT_EQ(TEMPFILE_STATUS_OK, m_completions.m_done[0].nStatus);
    EXPECT_TRUE(ReadWholeFile(m_receive + L"pic.png") == source);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_receive + L"other.png").c_str()));
    // The search is in m_dir because the "..\" of that chunk leads from the receive folder to its
    // parent.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir.Path() + L"escape.png").c_str()));

    const std::vector<std::string> got = m_files.Received();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(1, As<stTempFileLogonCmd>(got[0]).byService);
    // The request for a file has the layout of a data chunk, with no data and byLast 0; the name
    // and the picture's id say what is wanted.
    const stTempFileChunkCmd ask = As<stTempFileChunkCmd>(got[1]);
    EXPECT_EQ(11, ask.para);
    EXPECT_EQ(4242u, ask.dwPictureID);
    EXPECT_EQ("pic.png", FieldText(ask.szFileName));
    EXPECT_EQ(0, ask.byLast);
    EXPECT_EQ(0u, ask.dwLength);
    EXPECT_EQ(1, As<stTempFileServerReqCmd>(m_gateway.Received()[0]).byService);
}

TEST_F(TempFiles, EmptyFileArrivesAndAFailedOneLeavesNothing)
{
    DownloadReplies();
    // A size of 0 is followed directly by the result: no chunk comes, and the file must still be
    // created.
    m_files.Reply(FileSize(0)).Reply(TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 1));
    ASSERT_TRUE(m_pDownload->AddDownloadFile(L"empty.png", 1));
    ASSERT_TRUE(Completed(1));
    EXPECT_EQ(TEMPFILE_STATUS_OK, m_completions.m_done[0].nStatus);
    // One test for two things: a missing file gives INVALID_FILE_ATTRIBUTES, which has the
    // directory bit set too, so 0 means that the file exists and is no directory.
    EXPECT_EQ(0u, GetFileAttributesW((m_receive + L"empty.png").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ("", ReadWholeFile(m_receive + L"empty.png"));

    // Half a file, then the server gives up.
    m_gateway.Expect(15, 3).Reply(ServerRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, protocol::TEMPFILE_SERVER_GIVEN, FilesPort()));
    // There is no logon in this script, because the connection of the first download is still up
    // and is used again.
    m_files.Expect(15, 11)
        .Reply(FileSize(1000))
        .Reply(DataChunk("half.png", std::string(500, 'h'), false))
        .Reply(TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 0));
    ASSERT_TRUE(m_pDownload->AddDownloadFile(L"half.png", 2));
    ASSERT_TRUE(Completed(2));
    EXPECT_EQ(TEMPFILE_STATUS_FAILED, m_completions.m_done[1].nStatus);
    // The 500 bytes that did arrive must not be left under the picture's name, where they would
    // pass for the whole of it.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_receive + L"half.png").c_str()));
    ExpectServersDone();
}

TEST_F(TempFiles, DownloadNamesThatAreNotBareAreRefused)
{
    // These are a way up, a subfolder, a drive, a device name, an empty name and one of 65
    // characters, one more than the longest that is taken.
    const std::wstring kRefused[] = {L"..\\up.png", L"a/b.png", L"C:x.png", L"CON", L"", std::wstring(65, L'n')};
    for (const std::wstring& name : kRefused)
        EXPECT_FALSE(m_pDownload->AddDownloadFile(name, 1)) << appWideToAnsi(name);
    // The refusals happen in the call itself, so nothing has been queued for the worker.
    EXPECT_FALSE(m_pDownload->IsWorking());
    // 64 characters are still accepted, as many as the name field of a chunk holds.
    EXPECT_TRUE(m_pDownload->AddDownloadFile(std::wstring(64, L'n'), 1));
}

TEST(DownloadTime, OneSecondPerKiB)
{
    const struct {
        // The time is size * 1000 / 1024, rounded down: 1000 bytes give 976.56 and so 976 ms, and
        // a single byte gives 0.
        uint32_t dwSize, dwMs;
    } kCases[] = {{102400, 100000}, {1000, 976}, {1024, 1000}, {1, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.dwMs, CTempFileDownloadManager::DownLoadTimeFor(c.dwSize)) << c.dwSize;
}

namespace {
// A chat window: keeps the names of the pictures it is told failed and
// counts the messages it is told did not go.
class CChatWindow : public CHiddenTestFrame {
public:
    CChatWindow()
    {
        On(WM_IM_WAIT_IMAGE_FAIL, [this](WPARAM, LPARAM lParam) {
            // The message carries a pointer to the name, which is copied while the message is
            // being handled.
            m_failed.push_back(reinterpret_cast<const wchar_t*>(lParam));
            return LRESULT(0);
        });
        On(WM_IM_SEND_IMAGE_FAIL, [this](WPARAM, LPARAM) {
            ++m_nUnsent;
            return LRESULT(0);
        });
    }
    std::vector<std::wstring> m_failed;
    int m_nUnsent = 0;
};
} // namespace

// The peer of a message whose picture failed to upload could only show a
// broken picture: the message is dropped once its last picture finished,
// and its window told, once.
TEST_F(TempFiles, MessageWithAPictureThatFailedToUploadIsNotSentAndItsWindowIsTold)
{
    CChatWindow window;
    CP2PRichMsgSendStrategy strategy;
    strategy.SetOwnerWindow(window.GetHwnd());
    // Messages 4/2 and 4/1 differ in their second byte, so the script can tell the plain one from
    // the one with pictures.
    const std::string plain = Cmd(4, 2, std::string(40, 'p'));
    const std::string message = Cmd(4, 1, std::string(120, 'm'));
    const std::wstring a = WriteFile(L"a.png", Pattern(3000, 1)), b = WriteFile(L"b.png", Pattern(3000, 2)),
                       c = WriteFile(L"c.png", Pattern(3000, 3));
    const wchar_t* paths[] = {a.c_str(), b.c_str(), c.c_str()};
    const uint32_t ids[] = {11, 12, 13};

    // The order is the point: the plain message, three requests for an address, then the marker. A
    // 4/1 in between would break the script.
    m_gateway.Expect(4, 2);
    UploadReplies();
    UploadReplies(2);  // b is refused
    UploadReplies();
    m_gateway.Expect(3, 34);
    // The file server sees a and c but not b, which the gateway refuses. Each of the two is one
    // data chunk of 3000 bytes and a closing one, over a single logon.
    m_files.Expect(15, 1).Reply(LogonRet(0)).Expect(15, 10).Expect(15, 10).Reply(Record("\x0f\x0e\0\0\0\0", 6));
    m_files.Expect(15, 10).Expect(15, 10).Reply(Record("\x0f\x0e\0\0\0\0", 6));

    // Without pictures it goes at once.
    ASSERT_TRUE(strategy.SendRichMessage(AsCmd(plain), static_cast<int>(plain.size()), nullptr, nullptr, 0));
    ASSERT_TRUE(strategy.SendRichMessage(AsCmd(message), static_cast<int>(message.size()), paths, ids, 3));
    // Just the message with pictures waits; the plain one has already gone.
    EXPECT_EQ(1u, strategy.GetPendingCount());
    ASSERT_TRUE(Completed(3));
    // Files finish in the order they were queued, so entry 1 is b.
    EXPECT_EQ(TEMPFILE_STATUS_FAILED, m_completions.m_done[1].nStatus);
    // The recorder and the strategy are told separately, so the count is awaited here and not read
    // at once.
    ASSERT_TRUE(Pump([&] { return strategy.GetPendingCount() == 0; }));
    EXPECT_EQ(1, window.m_nUnsent);
    // The message, sent after all, would stand where this marker is expected.
    m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    ExpectServersDone();

    const std::vector<std::string> sent = m_gateway.Received();
    // The plain message, three requests and the marker make five; the message with pictures would
    // be a sixth.
    ASSERT_EQ(5u, sent.size());
    // The six header bytes are left out of the comparison, which is about the body.
    EXPECT_EQ(plain.substr(6), sent[0].substr(6));
    EXPECT_EQ(std::string("\x03\x22", 2), sent[4].substr(0, 2));
}

TEST_F(TempFiles, OneCompletionCountsDownEveryMessageUpToTheFirstThatIsComplete)
{
    CFlockRichMsgSendStrategy strategy;
    // Both are 6/8 records of equal length, so the filler bytes are what tells them apart at the
    // gateway.
    const std::string first = Cmd(6, 8, std::string(50, '1')), second = Cmd(6, 8, std::string(50, '2'));
    const std::wstring a = WriteFile(L"a.png", "aaaa"), b = WriteFile(L"b.png", "bbbb");
    const wchar_t* both[] = {a.c_str(), b.c_str()};
    const wchar_t* onlyA[] = {a.c_str()};
    const uint32_t ids[] = {1, 2};
    // The upload stays at its first step; the completions are the test's.
    m_gateway.Expect(15, 3).Expect(6, 8).Expect(6, 8);
    // The first message waits for a and b, the second for a alone. When a completes, the first
    // goes from 2 to 1 and the second from 1 to 0, so the later message is sent first.
    ASSERT_TRUE(strategy.SendRichMessage(AsCmd(first), static_cast<int>(first.size()), both, ids, 2));
    ASSERT_TRUE(strategy.SendRichMessage(AsCmd(second), static_cast<int>(second.size()), onlyA, ids, 1));
    // Once its request is at the gateway, which stays silent, the upload cannot complete by itself
    // and disturb the counts. It also makes that request record 0.
    ASSERT_TRUE(Pump([&] { return m_gateway.Received().size() == 1; }));
    strategy.OnUploadComplete(a.c_str(), TEMPFILE_STATUS_OK);
    EXPECT_EQ(1u, strategy.GetPendingCount());
    strategy.OnUploadComplete(b.c_str(), TEMPFILE_STATUS_OK);
    EXPECT_EQ(0u, strategy.GetPendingCount());
    ExpectServersDone();
    const std::vector<std::string> sent = m_gateway.Received();
    ASSERT_EQ(3u, sent.size());
    // The second message must arrive ahead of the first, although it was queued after it.
    EXPECT_EQ(second.substr(6), sent[1].substr(6));
    EXPECT_EQ(first.substr(6), sent[2].substr(6));
}

TEST_F(TempFiles, FailedPictureDownloadIsShownInItsChatWindow)
{
    CChatWindow window;
    CP2PRichMsgSendStrategy strategy;
    strategy.SetOwnerWindow(window.GetHwnd());
    // With result 0 the gateway gives no server to use, so the download fails without a connection
    // to one.
    m_gateway.Expect(15, 3).Reply(ServerRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 0, FilesPort()));
    // The strategy is not called here: having an owner window set is enough for the failure of a
    // download to reach that window.
    ASSERT_TRUE(CImageSendFacade::RegisterRecvImage(L"gone.png", 5));
    ASSERT_TRUE(Pump([&] { return !window.m_failed.empty(); }));
    EXPECT_EQ(L"gone.png", window.m_failed[0]);
    ExpectServersDone();
}

TEST_F(TempFiles, ClosingAChatWindowDropsItsWaitingMessage)
{
    const std::wstring a = WriteFile(L"a.png", "aaaa");
    const wchar_t* paths[] = {a.c_str()};
    const uint32_t ids[] = {1};
    {
        // The strategy lives in this inner scope, and its end stands for the closing of the window
        // while the upload is still waiting.
        CP2PRichMsgSendStrategy strategy;
        m_gateway.Expect(15, 3);
        const std::string message = Cmd(4, 1, std::string(40, 'm'));
        ASSERT_TRUE(strategy.SendRichMessage(AsCmd(message), static_cast<int>(message.size()), paths, ids, 1));
        // The request must be at the gateway before the scope ends, so that the message is dropped
        // with its upload under way.
        ASSERT_TRUE(Pump([&] { return m_gateway.Received().size() == 1; }));
    }
    // The upload now succeeds, which would have released the message. The completion must find no
    // strategy to call.
    m_gateway.Reply(ServerRet(protocol::TEMPFILE_SERVICE_UPLOAD, protocol::TEMPFILE_ALREADY_THERE, FilesPort()));
    ASSERT_TRUE(Completed(1));
    // The marker again: had the message been sent on completion, it would reach the gateway before
    // this and not match the 3/34 expected there.
    m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    m_gateway.Expect(3, 34);
    ExpectServersDone();
}

TEST_F(TempFiles, ManagerGoesAwayWhileItsWorkerAsksTheMainFrame)
{
    m_gateway.Expect(15, 3);
    const std::wstring a = WriteFile(L"a.png", "aaaa");
    ASSERT_TRUE(Upload({a}, {1}));
    // The worker's request waits for this thread, which goes into the
    // manager's destructor instead of pumping.
    ASSERT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE));
    // The worker is blocked in a message sent to this very thread. A destructor that waited for
    // the worker without letting that message through would hang both.
    Singleton<CTempFileUploadManager>::RemoveInstance();
    EXPECT_EQ(nullptr, CTempFileUploadManager::GetSingleton());
    // The script still has the 15/3 in it, so the request has to have reached the gateway although
    // the manager was going away.
    ExpectServersDone();
}

TEST_F(TempFiles, SmallFileHasTheStepTimeForItsDataAndLeavesNothingWhenItRunsOut)
{
    DownloadReplies();
    // The chunk holds the whole file and is marked last, but the result record does not follow, so
    // the download is not yet finished.
    m_files.Reply(FileSize(1000)).Reply(DataChunk("small.png", std::string(1000, 's'), true));
    ASSERT_TRUE(m_pDownload->AddDownloadFile(L"small.png", 3));
    // The .part file shows that the data step has begun. The clock stays put until then, so the
    // time is not charged to the logon or the request.
    ASSERT_TRUE(Pump([&] { return GetFileAttributesW((m_receive + L"small.png.part").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    uint32_t nAdvanced = 0;
    const std::string logged = LoggedBy([&] {
        ASSERT_TRUE(Pump([&] {
            if (!m_completions.m_done.empty())
                return true;
            g_dwClock += 500;
            nAdvanced += 500;
            return false;
        }));
    });
    EXPECT_EQ(TEMPFILE_STATUS_FAILED, m_completions.m_done[0].nStatus);
    // By its size the file would get 976 ms; the step must nevertheless last ten seconds.
    EXPECT_GE(nAdvanced, 10000u);
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"download处理流程超时！(等待数据下载完毕)\n"))) << logged;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_receive + L"small.png").c_str()));
    // The data stays in the .part file while the result is awaited, so both names must be gone
    // after the failure.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_receive + L"small.png.part").c_str()));
    ExpectServersDone();
}

// A hostile server answers a picture code with more than a picture: the
// file fails at once, the connection goes, and the picture the user had
// under that name stays as it was.
TEST_F(TempFiles, APictureAnswerPastItsBoundIsRefusedAndKeepsNothing)
{
    // The bound is read from the manager, so the cases at and just above it follow when it
    // changes.
    const uint32_t kMax = CTempFileDownloadManager::kMaxFileBytes;
    const std::string kPiece(60000, 'b');
    std::vector<std::string> whole = {FileSize(kMax)};
    for (uint32_t nSent = 0; nSent < kMax; nSent += static_cast<uint32_t>(kPiece.size())) {
        // The last piece is cut to what is left, so the pieces add up to exactly kMax and byLast
        // is set on that piece alone.
        const std::string piece = kPiece.substr(0, std::min<size_t>(kPiece.size(), kMax - nSent));
        whole.push_back(DataChunk("largest.png", piece, nSent + piece.size() == kMax));
    }
    whole.push_back(RecordOf(TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 1)));
    struct Case {
        const char* name;
        const wchar_t* file;
        std::vector<std::string> answer;
        int nStatus;
    };
    // The third case names 1000 bytes and sends 600, then 60000. Its last chunk brings 400, so a
    // client that merely skipped the oversized one would reach 600 + 400 = 1000 and take the file
    // as complete.
    const Case kCases[] = {
        {"a 100 MiB picture", L"huge.png",
         {FileSize(100u << 20), DataChunk("huge.png", kPiece, false), DataChunk("huge.png", kPiece, false)},
         TEMPFILE_STATUS_FAILED},
        {"one byte more than the largest", L"over.png", {FileSize(kMax + 1), DataChunk("over.png", kPiece, false)},
         TEMPFILE_STATUS_FAILED},
        {"data past the size it named", L"past.png",
         {FileSize(1000), DataChunk("past.png", std::string(600, 'p'), false), DataChunk("past.png", kPiece, false),
          DataChunk("past.png", std::string(400, 'q'), true), RecordOf(TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 1))},
         TEMPFILE_STATUS_FAILED},
        {"the largest picture", L"largest.png", whole, TEMPFILE_STATUS_OK},
    };
    // The folder has to exist before a picture can be put there; Start only names it.
    CreateDirectoryW(m_receive.c_str(), nullptr);
    uint32_t nID = 0;
    for (const Case& c : kCases) {
        const std::wstring path = m_receive + c.file;
        // An older picture stands under the name in each case, so a failure can be seen to leave
        // it alone and a success to replace it.
        WriteWholeFile(path, "the picture there was");
        m_gateway.Expect(15, 3).Reply(
            ServerRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, protocol::TEMPFILE_SERVER_GIVEN, FilesPort()));
        // From the second case on, the failure before it has closed the connection, so the script
        // must accept a new one before the logon.
        if (nID)
            m_files.Accept();
        m_files.Expect(15, 1).Reply(LogonRet(protocol::TEMPFILE_SERVICE_DOWNLOAD)).Expect(15, 11);
        for (const std::string& record : c.answer)
            m_files.Reply(record);
        if (c.nStatus == TEMPFILE_STATUS_FAILED)
            m_files.ExpectClosed();
        ASSERT_TRUE(m_pDownload->AddDownloadFile(c.file, ++nID)) << c.name;
        // nID serves as picture id and as the number of completions so far, since each case adds
        // exactly one.
        ASSERT_TRUE(Completed(nID)) << c.name;
        EXPECT_EQ(c.nStatus, m_completions.m_done.back().nStatus) << c.name;
        const std::string kept = ReadWholeFile(path);
        if (c.nStatus == TEMPFILE_STATUS_FAILED) {
            EXPECT_EQ("the picture there was", kept) << c.name;
        } else {
            // The size alone is compared here, which is enough to show that the older picture was
            // replaced.
            EXPECT_EQ(kMax, kept.size()) << c.name;
        }
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((path + L".part").c_str())) << c.name;
        // The script of this case, including the closing of the connection, must have run out
        // before the next case adds to it.
        Pump([&] { return m_files.WaitDone(0); });
    }
    ExpectServersDone();
}

namespace {
struct stUploadRefusal {
    const char* name;
    std::string reply;  // the file server's answer once the chunks are in
    const wchar_t* log;
};
} // namespace

TEST_F(TempFiles, RefusalsFailTheUploadWithTheirLogLine)
{
    const stUploadRefusal kCases[] = {
        {"transfer failed", RecordOf(TransferRet(0, 0)), L"上传失败!\n"},
        {"logon refused", RecordOf(LogonRet(0, 1)), L"上传服务登录申请失败\n"},
    };
    const std::wstring path = WriteFile(L"r.png", Pattern(10, 1));
    size_t nCase = 0;
    for (const stUploadRefusal& c : kCases) {
        SCOPED_TRACE(c.name);
        UploadReplies();
        // Each refusal closes the connection: every case logs on anew.
        m_files.Accept().Expect(15, 1);
        // The first case needs an accepted logon and two chunks before its refusal. The second is
        // refused at the logon itself, so no chunk may be expected.
        if (nCase == 0)
            m_files.Reply(LogonRet(0)).Expect(15, 10).Expect(15, 10);
        m_files.Reply(c.reply);
        const std::string logged = LoggedBy([&] {
            ASSERT_TRUE(Upload({path}, {1}));
            // The increment comes after nCase has chosen the script and turns it into the total of
            // completions to wait for.
            ASSERT_TRUE(Completed(++nCase));
        });
        EXPECT_EQ(TEMPFILE_STATUS_FAILED, m_completions.m_done.back().nStatus);
        EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(c.log))) << logged;
    }
    ExpectServersDone();
}

TEST_F(TempFiles, PicturesAreRefusedWhileChunksGoOutAndTakenBetweenFiles)
{
    CP2PRichMsgSendStrategy strategy;
    // 200000 bytes are three chunks of 64512 and one of 6464; with the closing chunk that makes
    // the five expected below.
    const std::wstring big = WriteFile(L"big.png", Pattern(200000, 4)), next = WriteFile(L"next.png", "n");
    const wchar_t* paths[] = {next.c_str()};
    const uint32_t ids[] = {7};
    const std::string message = Cmd(4, 1, std::string(40, 'm'));
    UploadReplies();
    m_files.Expect(15, 1).Reply(LogonRet(0));
    for (int i = 0; i < 5; ++i)
        m_files.Expect(15, 10);
    ASSERT_TRUE(Upload({big}, {1}));
    // The server holds its result back: the file stays in transmission.
    ASSERT_TRUE(Pump([&] { return m_files.WaitDone(0); }));
    EXPECT_TRUE(m_pUpload->IsTransmitting());
    // The call returns false and keeps nothing: the message must not remain pending, as the caller
    // has been told that it was not taken.
    EXPECT_FALSE(strategy.SendRichMessage(AsCmd(message), static_cast<int>(message.size()), paths, ids, 1));
    EXPECT_EQ(0u, strategy.GetPendingCount());

    m_files.Reply(RecordOf(TransferRet(0, 1)));
    ASSERT_TRUE(Completed(1));
    EXPECT_EQ(TEMPFILE_STATUS_OK, m_completions.m_done[0].nStatus);
    // The completion may be recorded before the manager leaves transmission, so that is awaited
    // separately; sending at once could be refused again.
    ASSERT_TRUE(Pump([&] { return !m_pUpload->IsTransmitting(); }));
    // The server already holds next.png, so its upload ends without chunks and the waiting message
    // is released by that alone.
    UploadReplies(protocol::TEMPFILE_ALREADY_THERE);
    m_gateway.Expect(4, 1);
    EXPECT_TRUE(strategy.SendRichMessage(AsCmd(message), static_cast<int>(message.size()), paths, ids, 1));
    ASSERT_TRUE(Completed(2));
    ExpectServersDone();
}
