// Magic emoticons end to end: the manager and the picker against python's
// http.server as the emoticon server (started by peers.sh), the scripted
// server for what is sent, and a stand-in player in the program folder
// that records the argument it was started with.
#include "FakeServer/FakeServer.h"
#include "IM/Face/GlimmerManager.h"
#include "IM/Face/ShowGlimmerDlg.h"
#include "IM/Shell/AppParsers.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"
#include "SentRecords.h"
#include "Support/MessagePump.h"
#include "Support/PeerServers.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The sender, contact and flock ids differ so that a mix-up shows in the expected records. The
// flock record carries both kFlockID and kOwnID, while the contact record carries just kPeerID.
const uint32_t kOwnID = 50001;
const uint32_t kPeerID = 70001;
const uint32_t kFlockID = 80001;
// Taken from the downloader itself, so the tests at the cap and one byte above it follow if the
// cap changes.
const uint32_t kMaxFile = CMagicDownLoadThread::kMaxFileBytes;

// Copies the value's bytes as they lie in memory, which on Windows is low byte first: 70001
// (0x00011171) becomes 71 11 01 00.
std::string U32(uint32_t dw)
{
    return std::string(reinterpret_cast<const char*>(&dw), 4);
}

// The two-byte counterpart for length fields. Callers cast the size down to 16 bits first, so a
// text must stay below 65536 bytes for the expected record to hold.
std::string U16(uint16_t w)
{
    return std::string(reinterpret_cast<const char*>(&w), 2);
}

// The manager takes received texts in the OEM code page and the expected records hold the same
// bytes. Lengths must therefore be counted after this conversion, because a Chinese character may
// take more than one byte.
std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

// A magic emoticon text as the picker page and the peers write it; the
// host is never used.
std::wstring Text(const std::wstring& stem, const std::wstring& name, bool bThumb = true)
{
    std::wstring text = L"http://any.example/m/" + stem + L".swf','";
    text += bThumb ? L"http://any.example/m/" + stem + L".gif" : L"none";
    return text + L"','1','" + name + L"'";
}

std::string Body(size_t n, char c)
{
    return std::string(n, c);
}

// Writes the handle as the decimal number expected in the player's argument. Windows keeps window
// handles within 32 significant bits, so the cast loses nothing in a 64-bit build.
std::wstring Handle(HWND hWnd)
{
    return std::to_wstring(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hWnd)));
}

std::wstring TestProgramFolder()
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path(szPath);
    // Cuts after the last backslash and keeps it, so a file name can be appended directly:
    // C:\t\a.exe gives C:\t\.
    return path.substr(0, path.rfind(L'\\') + 1);
}

bool FileExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool AnyPlayerRunning()
{
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    bool bFound = false;
    // The loop stops at the first match. The step expression still fetches one more entry, but
    // bFound is tested before it could be overwritten.
    for (BOOL b = ::Process32FirstW(hSnap, &entry); b && !bFound; b = ::Process32NextW(hSnap, &entry))
        bFound = _wcsicmp(entry.szExeFile, L"Glimmer.exe") == 0;
    ::CloseHandle(hSnap);
    return bFound;
}

// Stands in for the hidden main frame: records the emoticons it is told to
// show and, as the frame does, makes the chat window's display the target.
class CMainFrameRecorder : public CWnd {
public:
    // One show message as it arrived. dwID is the contact or the flock depending on nMessage, and
    // nKey is signed because the user's own emoticons arrive with -1.
    struct stShown {
        UINT nMessage;
        uint32_t dwID;
        int32_t nKey;
        // Whether both of the emoticon's files were there when it was shown.
        bool bFilesThere;
    };

    // A message-only window is enough here: it has a handle the manager can send to, but it never
    // appears on the screen or takes the focus.
    bool Create() { return CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr) != FALSE; }

    std::vector<stShown> m_shown;
    // While this is null the recorder leaves the manager's target alone, which lets a test choose
    // between a target passed in and one set by the frame.
    HWND m_hChatView = nullptr;
    // Must end in a backslash, because file names are appended to it as they are.
    std::wstring m_magicFolder;

protected:
    // Notes each show message while it is being handled. The manager's current emoticon and the
    // files on disk are read at that moment, so a message sent before a download ended would be
    // recorded with bFilesThere false.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_MAINFRAME_SHOW_GLIMMER && message != WM_MAINFRAME_SHOW_FLOCK_GLIMMER)
            return CWnd::WindowProc(message, wParam, lParam);
        CGlimmerManager* pManager = CGlimmerManager::GetSingleton();
        const stGlimmerText& current = pManager->GetCurrent();
        // An emoticon without a thumbnail has an empty thumbFile and needs just its movie to count
        // as complete.
        const bool bFiles = FileExists(m_magicFolder + current.movieFile) &&
                            (current.thumbFile.empty() || FileExists(m_magicFolder + current.thumbFile));
        m_shown.push_back({message, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam), bFiles});
        // The target is set before the message returns. With auto-play on, the player is then
        // started over this window, although the text was received without a target.
        if (m_hChatView)
            pManager->SetTargetWnd(CWnd::FromHandle(m_hChatView));
        return 0;
    }
};

// A plain window on the screen for the player to play over. It takes no
// activation, so that none arrives late for it while a test runs.
class CChatWindow {
public:
    explicit CChatWindow(const RECT& rc, bool bActivate = false)
    {
        // The extended style keeps the window from being activated by the system, and
        // SW_SHOWNOACTIVATE keeps the showing itself from doing so. With bActivate both are
        // dropped, which takes the activation away from the window that had it.
        m_hWnd = ::CreateWindowExW(bActivate ? 0 : WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, rc.left, rc.top,
                                   rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
        ::ShowWindow(m_hWnd, bActivate ? SW_SHOW : SW_SHOWNOACTIVATE);
    }
    ~CChatWindow() { ::DestroyWindow(m_hWnd); }
    // The destructor destroys the window, so a copy would destroy the same handle a second time.
    CChatWindow(const CChatWindow&) = delete;
    CChatWindow& operator=(const CChatWindow&) = delete;
    HWND Get() const { return m_hWnd; }
    // FromHandle may return a temporary object that MFC discards when idle, so the wrapper is
    // fetched anew for each use and the handle is what is kept.
    CWnd* Wnd() const { return CWnd::FromHandle(m_hWnd); }

private:
    HWND m_hWnd;
};

// Runs the real manager in a temporary program folder, with one server for the files and another
// for the sent records. Each test names its files with a stem of its own, since the served folder
// and the request log lie outside the temporary folder and are not cleared here.
class MagicEmoticon : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, so that a skipped test has made nothing. TearDown still runs then and
        // relies on the null pointers and the false flag.
        SKIP_WITHOUT_PEERS();
        m_root = appAnsiToWide(PeerSetting("VORNA_HTTP_ROOT")) + L"\\";
        ::CreateDirectoryW((m_root + L"m").c_str(), nullptr);
        ASSERT_EQ(1, NetInit());
        // Set only once NetInit has succeeded, so that TearDown pairs NetUnInit with it and does
        // not call it after a skip or a failed start.
        m_bNet = true;
        FillCommandBus(m_bus);
        m_pClient = Singleton<CClientApplication>::NewInstance();
        m_pClient->SetCommandBus(&m_bus);
        ASSERT_TRUE(m_pClient->StartLibrary());
        ASSERT_TRUE(m_server.Start());
        CClientNetService* pNet = CClientNetService::GetSingleton();
        // The port is known only after the server has started, so the address list is set between
        // the start and Connect.
        pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        ASSERT_TRUE(pNet->Connect());
        UseEmoticonServer();
        ASSERT_TRUE(::CopyFileW((TestProgramFolder() + L"IM_FakeGlimmer.exe").c_str(), m_program.File(L"Glimmer.exe").c_str(),
                                FALSE));
        m_magic = m_program.File(L"magic\\");
        ::CreateDirectoryW(m_magic.c_str(), nullptr);
        ASSERT_TRUE(m_frame.Create());
        m_frame.m_magicFolder = m_magic;
        m_pManager = Singleton<CGlimmerManager>::NewInstance();
        // Init is given the frame's handle, so the recorder window has to exist and know its
        // folder before this call.
        ASSERT_EQ(1, m_pManager->Init(m_program.Path(), m_frame.GetSafeHwnd()));
        m_pMe = CMainCharacter::GetSingleton();
        ASSERT_TRUE(m_pMe);
        m_pMe->m_id = kOwnID;
        // Auto-play starts off, and a test that needs it turns it on. This writes through m_pMe,
        // so it cannot come before the main character is fetched.
        SetAutoPlay(false);
    }
    // Undoes the set-up in reverse. The manager goes before the frame whose handle it was given,
    // and the network last. Each step is guarded because SetUp may have ended early at a skip or a
    // failed assertion.
    void TearDown() override
    {
        if (m_pManager)
            Singleton<CGlimmerManager>::RemoveInstance();
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
        if (m_pClient)
            Singleton<CClientApplication>::RemoveInstance();
        if (m_bNet)
            NetUnInit();
    }

    // [Glimmer] of a setup file of the test's own.
    void UseEmoticonServer()
    {
        WriteWholeFile(m_program.File(L"imsetup.ini"), "[Glimmer]\r\nGlimmerServerIP=127.0.0.1\r\nGlimmerPort=" +
                                                           PeerSetting("VORNA_HTTP_PORT") +
                                                           "\r\nGlimmerPath=picker/page.html\r\n");
        // The config folder is switched just around the load, so that the parameters come from the
        // file written above.
        SetConfigFolder(m_program.Path());
        CSysParameter::GetSingleton()->LoadParameter();
        SetConfigFolder(L"");
    }

    void SetAutoPlay(bool bOn) { m_pMe->m_sysSet.baseSet.byAutoPlayGlimmer = bOn ? 1 : 0; }
    void Serve(const std::wstring& name, const std::string& bytes) { WriteWholeFile(m_root + L"m\\" + name, bytes); }
    // The content "kept" differs from the bodies the tests serve, so a file that was fetched again
    // would be noticed by its bytes.
    void Keep(const std::wstring& name) { WriteWholeFile(m_magic + name, "kept"); }
    bool Has(const std::wstring& name) const { return FileExists(m_magic + name); }
    // A download in progress is expected under the final name with ".part" added, so a leftover of
    // that name means an unfinished file was not cleaned up.
    bool HasPart(const std::wstring& name) const { return FileExists(m_magic + name + L".part"); }

    // Hands over a text as if it had come from the peer. The ids, the key and the direction are
    // state of the manager rather than arguments, so they are set before the text. A flock id of 0
    // makes it a private message.
    void Receive(const std::wstring& text, uint32_t dwKey, uint32_t dwFlockID = 0, CWnd* pTarget = nullptr)
    {
        m_pManager->SetPeerID(kPeerID);
        m_pManager->SetFlockID(dwFlockID);
        m_pManager->SetMsgKey(dwKey);
        m_pManager->SetRecv(true);
        m_pManager->AddRecvFile(Oem(text).c_str(), pTarget);
    }
    // The sending counterpart of Receive. It sets no message key, and the emoticon is reported to
    // the frame with key -1. The result is 1 when the text was taken and 0 when it was refused,
    // for example during a download.
    int Pick(const std::wstring& text, uint32_t dwFlockID, CWnd* pTarget)
    {
        m_pManager->SetPeerID(kPeerID);
        m_pManager->SetFlockID(dwFlockID);
        m_pManager->SetRecv(false);
        return m_pManager->AddParseFile(text, pTarget, true);
    }
    bool WaitForDownloads()
    {
        // Messages are pumped while waiting, so that what the downloads report to this thread can
        // be handled.
        return PumpUntil([&] { return !m_pManager->IsDownloading(); });
    }

    // Requests the emoticon server logged for that file.
    static int Gets(const std::wstring& name)
    {
        const std::string log = ReadWholeFile(appAnsiToWide(PeerSetting("VORNA_HTTP_LOG")));
        // The trailing " HTTP/" ends the name, so a longer name that merely starts the same is not
        // counted. Failed requests count as well, since just the request part of the log line is
        // compared.
        const std::string request = "\"GET /m/" + appWideToAnsi(name) + " HTTP/";
        int n = 0;
        for (size_t at = log.find(request); at != std::string::npos; at = log.find(request, at + 1))
            ++n;
        return n;
    }

    // What every player started so far was given, once all have ended.
    std::vector<std::wstring> PlayerArguments() const
    {
        // A player that is still running might add its line later, so the file is read after the
        // last one has ended.
        EXPECT_TRUE(PumpUntil([] { return !AnyPlayerRunning(); }));
        const std::wstring lines = appAnsiToWide(ReadWholeFile(m_program.File(L"glimmer-args.txt")), CP_UTF8);
        std::vector<std::wstring> out;
        // Splits at line feeds: "a\nb\n" gives a and b with no empty entry at the end. A last line
        // without a line feed is kept too, because substr stops at the end of the string.
        for (size_t start = 0; start < lines.size();) {
            const size_t end = lines.find(L'\n', start);
            out.push_back(lines.substr(start, end - start));
            start = end == std::wstring::npos ? lines.size() : end + 1;
        }
        return out;
    }
    bool WaitForPlayerArguments(size_t n) const
    {
        return PumpUntil([&] {
            const std::string lines = ReadWholeFile(m_program.File(L"glimmer-args.txt"));
            // Counts line feeds rather than lines, so an argument that is only partly written does
            // not end the wait.
            return static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')) >= n;
        });
    }
    // The argument is the movie's full path, an asterisk and the decimal handle of the window to
    // play over.
    std::wstring PlayedOver(const wchar_t* pszMovie, HWND hWnd) const { return m_magic + pszMovie + L"*" + Handle(hWnd); }

    std::wstring m_root;
    std::wstring m_magic;
    bool m_bNet = false;
    CAppCommandParserManager m_bus;
    CClientApplication* m_pClient = nullptr;
    CFakeServer m_server;
    CTempDir m_program;
    CMainFrameRecorder m_frame;
    CGlimmerManager* m_pManager = nullptr;
    CMainCharacter* m_pMe = nullptr;
};

// -- sending -----------------------------------------------------------------------

TEST_F(MagicEmoticon, PickedEmoticonReachesTheContactAndTheFlockByteForByte)
{
    // With both files already in the folder nothing has to be fetched, so the sending and the
    // showing happen within Pick.
    Keep(L"pick1.swf");
    Keep(L"pick1.gif");
    const std::wstring text = Text(L"pick1", L"亲亲");
    const std::string oem = Oem(text);
    // The terminating zero is sent and is included in the length field.
    const std::string withNul = oem + std::string(1, '\0');
    const uint16_t wLen = static_cast<uint16_t>(withNul.size());
    ExpectSentRecords(m_server, [&] { EXPECT_EQ(1, Pick(L"看这个 " + text, 0, nullptr)); },
                      {SentCmd(4, 5, U32(kPeerID) + U16(wLen) + withNul)}, "to the contact");
    ExpectSentRecords(m_server, [&] { EXPECT_EQ(1, Pick(text, kFlockID, nullptr)); },
                      {SentCmd(6, 95, U32(kFlockID) + U32(kOwnID) + U16(wLen) + withNul)}, "to the flock");
    ASSERT_EQ(2u, m_frame.m_shown.size());
    EXPECT_EQ(static_cast<UINT>(WM_MAINFRAME_SHOW_GLIMMER), m_frame.m_shown[0].nMessage);
    EXPECT_EQ(kPeerID, m_frame.m_shown[0].dwID);
    EXPECT_EQ(-1, m_frame.m_shown[0].nKey) << "the own emoticon";
    EXPECT_EQ(static_cast<UINT>(WM_MAINFRAME_SHOW_FLOCK_GLIMMER), m_frame.m_shown[1].nMessage);
    EXPECT_EQ(kFlockID, m_frame.m_shown[1].dwID);
    EXPECT_EQ(-1, m_frame.m_shown[1].nKey);
    EXPECT_EQ(L"亲亲", m_pManager->GetCurrent().displayName);
}

TEST_F(MagicEmoticon, PickedEmoticonWithoutThumbnailPlaysAndSendsNothing)
{
    Keep(L"solo1.swf");
    // A target window is passed, so that the missing thumbnail alone accounts for nothing being
    // sent or shown.
    CChatWindow chat({40, 40, 240, 200});
    ExpectSentRecords(m_server, [&] { EXPECT_EQ(1, Pick(Text(L"solo1", L"独舞", false), 0, chat.Wnd())); }, {},
                      "no thumbnail");
    EXPECT_TRUE(m_frame.m_shown.empty());
    ASSERT_TRUE(WaitForPlayerArguments(1));
    EXPECT_EQ(std::vector<std::wstring>{PlayedOver(L"solo1.swf", chat.Get())}, PlayerArguments());
}

// -- downloads ---------------------------------------------------------------------

TEST_F(MagicEmoticon, BothFilesMissingAreFetchedAndShownOnceAfterTheLaterEnd)
{
    Serve(L"both1.swf", Body(70000, 's'));
    Serve(L"both1.gif", Body(300, 'g'));
    Receive(Text(L"both1", L"双"), 7);
    EXPECT_TRUE(m_pManager->IsDownloading());
    // Checked before any message is pumped, while both downloads are still marked as pending.
    EXPECT_EQ(CGlimmerManager::kMovieBit | CGlimmerManager::kThumbBit, m_pManager->GetPendingDownloads());
    ASSERT_TRUE(WaitForDownloads());
    ASSERT_EQ(1u, m_frame.m_shown.size());
    EXPECT_EQ(kPeerID, m_frame.m_shown[0].dwID);
    EXPECT_EQ(7, m_frame.m_shown[0].nKey);
    EXPECT_TRUE(m_frame.m_shown[0].bFilesThere) << "shown only after both ended";
    // The key belongs to one message and is cleared after the showing, so that it cannot be
    // attached to a later emoticon.
    EXPECT_EQ(CGlimmerManager::kNoMessageKey, m_pManager->GetMsgKey());
    EXPECT_EQ(Body(70000, 's'), ReadWholeFile(m_magic + L"both1.swf"));
    EXPECT_EQ(Body(300, 'g'), ReadWholeFile(m_magic + L"both1.gif"));
    EXPECT_FALSE(HasPart(L"both1.swf") || HasPart(L"both1.gif"));
    EXPECT_EQ(1, Gets(L"both1.swf"));
    EXPECT_EQ(1, Gets(L"both1.gif"));
}

TEST_F(MagicEmoticon, PresentMovieFetchesOnlyTheThumbnail)
{
    Keep(L"half1.swf");
    // The server offers a different movie under the same name, so both the request count and the
    // bytes would betray a needless download.
    Serve(L"half1.swf", Body(10, 's'));
    Serve(L"half1.gif", Body(10, 'g'));
    Receive(Text(L"half1", L"半"), 8);
    EXPECT_EQ(CGlimmerManager::kThumbBit, m_pManager->GetPendingDownloads());
    ASSERT_TRUE(WaitForDownloads());
    ASSERT_EQ(1u, m_frame.m_shown.size());
    EXPECT_EQ(8, m_frame.m_shown[0].nKey);
    EXPECT_EQ(0, Gets(L"half1.swf"));
    EXPECT_EQ(1, Gets(L"half1.gif"));
    EXPECT_EQ("kept", ReadWholeFile(m_magic + L"half1.swf"));
}

TEST_F(MagicEmoticon, FailedDownloadLeavesNoFileAndTheNextTextFetchesAgain)
{
    struct Case {
        const char* name;
        const wchar_t* stem;
        // Served before the first text; -1 serves nothing (404).
        long long nFirstBytes;
    };
    // The second case is one byte above the cap. The later download in each case is exactly at the
    // cap and must succeed, which pins the limit from both sides.
    const Case kCases[] = {{"not found", L"fail1", -1}, {"over the cap", L"fail2", kMaxFile + 1LL}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::wstring movie = std::wstring(c.stem) + L".swf";
        // The thumbnail is there from the start, so the movie is the one file whose download
        // decides the outcome.
        Keep(std::wstring(c.stem) + L".gif");
        if (c.nFirstBytes >= 0)
            Serve(movie, Body(static_cast<size_t>(c.nFirstBytes), 'x'));
        // The case before this one ended with a recorded emoticon, which would spoil the check for
        // an empty list.
        m_frame.m_shown.clear();
        Receive(Text(c.stem, L"败"), 9);
        ASSERT_TRUE(WaitForDownloads());
        EXPECT_FALSE(Has(movie));
        EXPECT_FALSE(HasPart(movie));
        EXPECT_TRUE(m_frame.m_shown.empty()) << "a failed download is neither shown nor played";
        EXPECT_EQ(0u, m_pManager->GetPendingDownloads());
        // One request in all: a failure is not retried until another text asks for the file.
        EXPECT_EQ(1, Gets(movie));
        // The largest movie there may be.
        Serve(movie, Body(kMaxFile, 'y'));
        Receive(Text(c.stem, L"败"), 10);
        ASSERT_TRUE(WaitForDownloads());
        // The count runs over both texts, so 2 means that the second one caused exactly one new
        // request.
        EXPECT_EQ(2, Gets(movie));
        EXPECT_TRUE(Has(movie));
        ASSERT_EQ(1u, m_frame.m_shown.size());
        EXPECT_EQ(10, m_frame.m_shown[0].nKey);
    }
}

TEST_F(MagicEmoticon, TextDuringADownloadIsDropped)
{
    Serve(L"busy1.swf", Body(1000, 'b'));
    Keep(L"busy2.swf");
    Keep(L"busy2.gif");
    // Without a thumbnail there is a single download, and it keeps the manager busy because no
    // message is pumped before the next texts.
    EXPECT_EQ(1, m_pManager->AddParseFile(Text(L"busy1", L"忙", false), nullptr, false));
    ASSERT_TRUE(m_pManager->IsDownloading());
    // Both files of the second emoticon are present, so it would be sent at once if the manager
    // were idle. The refusal therefore comes from the running download.
    ExpectSentRecords(m_server, [&] { EXPECT_EQ(0, Pick(Text(L"busy2", L"忙"), 0, nullptr)); }, {}, "picked while busy");
    EXPECT_EQ(0, m_pManager->AddParseFile(Text(L"busy2", L"忙"), nullptr, false));
    // A refused text must not replace the current emoticon, whose file is still on its way.
    EXPECT_EQ(L"busy1.swf", m_pManager->GetCurrent().movieFile);
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_TRUE(Has(L"busy1.swf"));
    EXPECT_EQ(0, Gets(L"busy2.swf"));
}

TEST_F(MagicEmoticon, TextWithoutAnAddressIsRefusedAndAMalformedOneIgnored)
{
    EXPECT_EQ(0, m_pManager->AddParseFile(L"no address here", nullptr, false));
    // The result 1 says that an address was found, not that the emoticon was accepted. The movie
    // name would lead out of the folder, so nothing is fetched or shown for it.
    EXPECT_EQ(1, m_pManager->AddParseFile(L"http://any.example/m/..\\evil.swf','x','1','a'", nullptr, false));
    EXPECT_FALSE(m_pManager->IsDownloading());
    EXPECT_TRUE(m_frame.m_shown.empty());
}

// -- the player ----------------------------------------------------------------------

TEST_F(MagicEmoticon, ReceivedPrivateEmoticonPlaysOverTheChatWindowOnlyWithAutoPlay)
{
    Keep(L"auto1.swf");
    Keep(L"auto1.gif");
    CChatWindow chat({60, 60, 300, 260});
    m_frame.m_hChatView = chat.Get();
    // Received with auto-play off and no target: it is shown, but no player may start. The same
    // text follows with auto-play on, so the setting and the key are all that differ.
    Receive(Text(L"auto1", L"自动"), 11);
    ASSERT_EQ(1u, m_frame.m_shown.size());
    EXPECT_EQ(11, m_frame.m_shown[0].nKey) << "shown with its key";
    SetAutoPlay(true);
    Receive(Text(L"auto1", L"自动"), 12);
    ASSERT_EQ(2u, m_frame.m_shown.size());
    EXPECT_EQ(12, m_frame.m_shown[1].nKey);
    ASSERT_TRUE(WaitForPlayerArguments(1));
    // The list is compared as a whole, so a player started by the first text would appear as an
    // extra entry.
    EXPECT_EQ(std::vector<std::wstring>{PlayedOver(L"auto1.swf", chat.Get())}, PlayerArguments())
        << "only the second played";
}

TEST_F(MagicEmoticon, ReceivedFlockEmoticonNeverPlaysHere)
{
    Keep(L"flock1.swf");
    Keep(L"flock1.gif");
    Keep(L"mark1.swf");
    CChatWindow chat({60, 60, 300, 260});
    SetAutoPlay(true);
    // Auto-play is on, the files are there and a target is given, so the flock id is the one thing
    // that keeps it from playing.
    Receive(Text(L"flock1", L"群"), 21, kFlockID, chat.Wnd());
    ASSERT_EQ(1u, m_frame.m_shown.size());
    EXPECT_EQ(static_cast<UINT>(WM_MAINFRAME_SHOW_FLOCK_GLIMMER), m_frame.m_shown[0].nMessage);
    EXPECT_EQ(kFlockID, m_frame.m_shown[0].dwID);
    EXPECT_EQ(21, m_frame.m_shown[0].nKey);
    // An own emoticon without a thumbnail plays at once: the mark after
    // which nothing else may have played.
    EXPECT_EQ(1, Pick(Text(L"mark1", L"标", false), 0, chat.Wnd()));
    ASSERT_TRUE(WaitForPlayerArguments(1));
    EXPECT_EQ(std::vector<std::wstring>{PlayedOver(L"mark1.swf", chat.Get())}, PlayerArguments());
}

// -- the picker ----------------------------------------------------------------------

// The picker page as the emoticon server serves it: an emoticon, a page of
// the same server, a ".swf" link that is no emoticon text and a page
// elsewhere.
std::string PickerPage()
{
    // The order of the links matters, since the tests click them by index: 0 is the emoticon, 1
    // the second page, 2 the ".swf" link without the other fields and 3 the page elsewhere.
    const std::wstring page =
        L"<html><head><meta charset=\"utf-8\"></head><body><p>魔法表情</p>"
        L"<p><a href=\"http://any.example/m/pk1.swf','http://any.example/m/pk1.gif','1','飞吻'\">飞吻</a></p>"
        L"<p><a href=\"page2.html\">下一页</a></p>"
        L"<p><a href=\"http://elsewhere.example/m/not one.swf\">elsewhere</a> "
        L"<a href=\"http://elsewhere.example/page.html\">away</a></p></body></html>";
    return appWideToAnsi(page, CP_UTF8);
}
const char kSecondPage[] = "<html><body><p>page two</p></body></html>";

class MagicEmoticonPicker : public MagicEmoticon {
protected:
    void SetUp() override
    {
        MagicEmoticon::SetUp();
        // A skip or a failed assertion in the base leaves only the base's SetUp, so it has to be
        // checked here before anything is built on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        LoadAppResources();
        ::CreateDirectoryW((m_root + L"picker").c_str(), nullptr);
        WriteWholeFile(m_root + L"picker\\page.html", PickerPage());
        WriteWholeFile(m_root + L"picker\\page2.html", kSecondPage);
        // The emoticon behind link 0 is already in the folder, so a click sends it without a
        // download first.
        Keep(L"pk1.swf");
        Keep(L"pk1.gif");
        m_pPicker = new CShowGlimmerDlg;
        ASSERT_TRUE(m_pPicker->CreatePicker(CWnd::FromHandle(m_pane.Get())));
        ASSERT_TRUE(m_pPicker->GetView());
        // The view needs to know the receiver before a link is clicked. Flock id 0 directs the
        // emoticon to the contact.
        m_pPicker->GetView()->SetSendMode(true);
        m_pPicker->GetView()->SetUserID(kPeerID);
        m_pPicker->GetView()->SetFlockID(0);
    }
    void TearDown() override
    {
        // The picker goes before the base removes the manager and the client. The window is
        // checked as well as the pointer, because CreatePicker may have failed.
        if (m_pPicker && ::IsWindow(PickerWnd()))
            m_pPicker->DestroyWindow();
        MagicEmoticon::TearDown();
    }
    HWND PickerWnd() const { return m_pPicker ? m_pPicker->GetSafeHwnd() : nullptr; }
    CGlimmerView* View() const { return m_pPicker->GetView(); }

    bool OpenAndWaitForPage()
    {
        m_pPicker->OpenOver(kPaneRect, m_display.Wnd());
        // Waits for the four links of PickerPage and for the last picture, since character
        // positions and the captured image are settled only when the page is complete.
        return PumpUntil([&] { return View()->GetLayout().links.size() == 4 && View()->GetPendingPictures() == 0; });
    }
    // A left click on the middle of the link's first character.
    void ClickLink(size_t nLink)
    {
        // The position comes from the laid-out text, so the page must have been loaded before a
        // link can be clicked.
        const CPoint pt = View()->CharBox(View()->GetLayout().links[nLink].cpMin).CenterPoint();
        // The text is drawn by a child window of the view, and the mouse messages have to go to
        // that child.
        HWND hEdit = ::GetWindow(View()->GetSafeHwnd(), GW_CHILD);
        ::SendMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::SendMessageW(hEdit, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        // Handles what the click has posted before returning, so the caller can check the result
        // directly.
        PumpPending(AfxPreTranslateMessage);
    }

    static constexpr RECT kPaneRect = {100, 300, 500, 600};
    CChatWindow m_pane{kPaneRect};
    CChatWindow m_display{{100, 100, 500, 290}};
    CShowGlimmerDlg* m_pPicker = nullptr;
};

TEST_F(MagicEmoticonPicker, OpensOverThePaneWithTheServersPage)
{
    ASSERT_TRUE(OpenAndWaitForPage());
    EXPECT_TRUE(::IsWindowVisible(PickerWnd()));
    RECT rc = {};
    ::GetWindowRect(PickerWnd(), &rc);
    // The picker starts 25 pixels left of the pane, at 100 - 25 = 75. Its lower edge lies on the
    // pane's: top 339 plus height 261 is 600.
    EXPECT_EQ(75, rc.left);
    EXPECT_EQ(600 - 261, rc.top);
    EXPECT_EQ(420, rc.right - rc.left);
    EXPECT_EQ(261, rc.bottom - rc.top);
    EXPECT_EQ(L"http://127.0.0.1:" + appAnsiToWide(PeerSetting("VORNA_HTTP_PORT")) + L"/picker/page.html",
              View()->GetLocationURL());
    ::RedrawWindow(PickerWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(PickerWnd()), L"GlimmerPicker", {40, 60}));
}

TEST_F(MagicEmoticonPicker, EmoticonLinkSendsAndThePageStays)
{
    ASSERT_TRUE(OpenAndWaitForPage());
    const std::wstring location = View()->GetLocationURL();
    const std::string withNul = Oem(Text(L"pk1", L"飞吻")) + std::string(1, '\0');
    ExpectSentRecords(m_server, [&] { ClickLink(0); },
                      {SentCmd(4, 5, U32(kPeerID) + U16(static_cast<uint16_t>(withNul.size())) + withNul)},
                      "the picked emoticon");
    EXPECT_EQ(location, View()->GetLocationURL());
    EXPECT_EQ(4u, View()->GetLayout().links.size());
    // The user's own emoticon plays over the chat display at once.
    ASSERT_TRUE(WaitForPlayerArguments(1));
    // The target is the display window given to OpenOver, not the pane the picker lies over.
    EXPECT_EQ(std::vector<std::wstring>{PlayedOver(L"pk1.swf", m_display.Get())}, PlayerArguments());
}

TEST_F(MagicEmoticonPicker, PagingLinkNavigatesAndOtherServersAreIgnored)
{
    ASSERT_TRUE(OpenAndWaitForPage());
    const std::wstring first = View()->GetLocationURL();
    // Link 2 ends in ".swf" yet is no emoticon text, and link 3 is an ordinary page of another
    // server. Neither may send anything or change the address.
    ExpectSentRecords(m_server, [&] {
        ClickLink(2);
        ClickLink(3);
    }, {}, "links of other servers");
    EXPECT_EQ(first, View()->GetLocationURL());
    ExpectSentRecords(m_server, [&] {
        ClickLink(1);
        // The wait is inside the recorded block, so that anything sent while the second page loads
        // would be caught too.
        EXPECT_TRUE(PumpUntil([&] { return View()->GetLayout().text.find(L"page two") != std::wstring::npos; }));
    }, {}, "paging");
    // The relative link is resolved against the folder of the first page: /picker/page.html leads
    // to /picker/page2.html.
    EXPECT_EQ(first.substr(0, first.rfind(L'/') + 1) + L"page2.html", View()->GetLocationURL());
}

TEST_F(MagicEmoticonPicker, RightClickShowsNoMenuAndDeactivationHides)
{
    ASSERT_TRUE(OpenAndWaitForPage());
    const CPoint pt = View()->CharBox(0).CenterPoint();
    HWND hEdit = ::GetWindow(View()->GetSafeHwnd(), GW_CHILD);
    ::PostMessageW(hEdit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hEdit, WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PumpPending(AfxPreTranslateMessage);
    // "#32768" is the window class of Windows' own menus, so a visible window of that class would
    // be a context menu.
    EXPECT_FALSE(::FindWindowW(L"#32768", nullptr) && ::IsWindowVisible(::FindWindowW(L"#32768", nullptr)));
    EXPECT_TRUE(::IsWindowVisible(PickerWnd()));
    // The user turns to another window.
    CChatWindow other({600, 100, 700, 200}, true);
    // Hiding follows from the other window's activation, whose messages may still have to be
    // pumped.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(PickerWnd()); }));
    EXPECT_TRUE(::IsWindow(PickerWnd())) << "hidden, not destroyed";
    ASSERT_TRUE(OpenAndWaitForPage()) << "opened again, it navigates again";
    EXPECT_TRUE(::IsWindowVisible(PickerWnd()));
}
} // namespace
