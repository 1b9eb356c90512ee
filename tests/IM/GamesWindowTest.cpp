// The games tab's data and launcher: the catalogue and the user's program
// paths from their XML files, the web-game list rules and the 3/42 bytes,
// and client games started for real from folders the test makes.
#include "IM/Games/GameDialogs.h"
#include "IM/Games/GameLauncher.h"
#include "IM/Games/NetGameInfoManager.h"
#include "IM/Games/NetGamePanelDlg.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Shell/MainFrame.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "Support/GuardWait.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "IMLib/TestNetIO.h"
#include "IMTestSupport.h"
#include "ShellNotifyRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Many tests count on this content: two client games, one with all the attributes and one with
// just a name and a program, and a single web game. The last group checks that unknown groups are
// passed over.
const char kCatalogue[] =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
    "<CollectGames>\n"
    " <Mmo>\n"
    "  <g name=\"Alpha\" regkey=\"Software\\VornaTest\\Alpha\" image=\"a\" exename=\"alpha.exe\" "
    "officalloc=\"http://alpha.example/\"/>\n"
    "  <g name=\"Beta\" exename=\"beta.exe\"/>\n"
    " </Mmo>\n"
    " <Web>\n"
    "  <g name=\"Cards\" location=\"http://cards.example/\" image=\"c\"/>\n"
    " </Web>\n"
    " <Ignored><g name=\"Never\"/></Ignored>\n"
    "</CollectGames>\n";

// Expected Chinese text is converted here, because the XML files and the network records hold
// narrow characters.
std::string Narrow(const std::wstring& text) { return appWideToAnsi(text, CP_OEMCP); }

// A web game as the user would enter it, with a name and a link and the other fields at their
// defaults.
stGameItemInfo UserGame(const std::wstring& name, const std::wstring& link)
{
    stGameItemInfo game;
    game.strName = name;
    game.strLink = link;
    return game;
}

// Gives the manager a temporary program folder with a data subfolder, so that no real settings are
// read or written. The folder and the network are declared before the manager and are therefore
// destroyed after it.
class Games : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::CreateDirectoryW(m_dir.File(L"data").c_str(), nullptr);
        m_pManager.reset(new CNetGameInfoManager);
        // The folder has to be set before anything is loaded, since the catalogue and the user's
        // file are looked up in its data subfolder.
        m_pManager->SetProgramFolder(m_dir.Path());
        m_pManager->SetNetIO(&m_net);
    }
    void WriteCatalogue(const std::string& xml) { WriteWholeFile(m_dir.File(L"data\\CollectGames.xml"), xml); }
    // Gives an empty string while the file doesn't exist, which the tests use to show that nothing
    // was saved.
    std::string UserSet() const { return ReadWholeFile(m_dir.File(L"data\\MmoUserSet.xml")); }

    CTempDir m_dir;
    CRecordingNetIO m_net;
    std::unique_ptr<CNetGameInfoManager> m_pManager;
};

// Attributes missing from the XML come out as empty strings, as Beta's official site shows.
TEST_F(Games, CatalogueGivesClientAndWebGamesInOrder)
{
    WriteCatalogue(kCatalogue);
    m_pManager->LoadCatalogue();
    ASSERT_EQ(2u, m_pManager->GetClientGames().size());
    const stMmoGameInfo& alpha = m_pManager->GetClientGames()[0];
    EXPECT_EQ(L"Alpha", alpha.strName);
    EXPECT_EQ(L"Software\\VornaTest\\Alpha", alpha.strRegKey);
    EXPECT_EQ(L"alpha.exe", alpha.strExeName);
    EXPECT_EQ(L"http://alpha.example/", m_pManager->GetOfficialSite(L"Alpha"));
    EXPECT_EQ(L"", m_pManager->GetClientGames()[1].strOfficialSite);
    ASSERT_EQ(1u, m_pManager->GetWebGames().size());
    EXPECT_TRUE(m_pManager->IsCatalogueWebGame(L"Cards"));
    EXPECT_EQ(L"http://cards.example/", m_pManager->GetWebGameLink(L"Cards"));
    // Names are compared with case: "alpha" doesn't find "Alpha".
    EXPECT_EQ(nullptr, m_pManager->FindClientGame(L"alpha"));
}

// A missing web group leaves the client games usable, but with another root element nothing is
// read, not even a well-formed client group.
TEST_F(Games, CatalogueWithoutWebGroupOrRootAddsNoWebGames)
{
    WriteCatalogue("<CollectGames><Mmo><g name=\"Alpha\"/></Mmo></CollectGames>");
    m_pManager->LoadCatalogue();
    EXPECT_EQ(1u, m_pManager->GetClientGames().size());
    EXPECT_TRUE(m_pManager->GetWebGames().empty());

    // A second manager is needed because the first one already holds a game from the load above.
    CNetGameInfoManager other;
    other.SetProgramFolder(m_dir.Path());
    WriteCatalogue("<Games><Mmo><g name=\"Alpha\"/></Mmo></Games>");
    other.LoadCatalogue();
    EXPECT_TRUE(other.GetClientGames().empty());
}

// Saves paths, reads the file as text and then loads it again with a second manager, so both the
// written form and the way back are covered.
TEST_F(Games, SavingPathCreatesThenUpdatesUserSet)
{
    WriteCatalogue(kCatalogue);
    m_pManager->LoadCatalogue();
    // A game that isn't in the catalogue is refused before anything is written, so the file isn't
    // even created.
    EXPECT_FALSE(m_pManager->SetGamePath(L"Nobody", L"C:\\x", L"x.exe", true));
    EXPECT_TRUE(UserSet().empty());

    ASSERT_TRUE(m_pManager->SetGamePath(L"Alpha", L"C:\\游戏\\Alpha", L"alpha.exe", true));
    std::string file = UserSet();
    EXPECT_NE(std::string::npos, file.find("<?xml version=\"1.0\" encoding=\"GB2312\" ?>")) << file;
    EXPECT_NE(std::string::npos, file.find("<CollectGames>")) << file;
    EXPECT_NE(std::string::npos, file.find("<MMoGames>")) << file;
    EXPECT_NE(std::string::npos,
              file.find("<item name=\"Alpha\" exename=\"alpha.exe\" defpath=\"" + Narrow(L"C:\\游戏\\Alpha") + "\" />"))
        << file;

    ASSERT_TRUE(m_pManager->SetGamePath(L"Beta", L"D:\\Beta", L"b.exe", true));
    // Saving Alpha again has to replace its item, not add another one. That the first and the last
    // find of its name give the same place proves there is just one.
    ASSERT_TRUE(m_pManager->SetGamePath(L"Alpha", L"E:\\A", L"a2.exe", true));
    file = UserSet();
    EXPECT_NE(std::string::npos, file.find("<item name=\"Alpha\" exename=\"a2.exe\" defpath=\"E:\\A\" />")) << file;
    EXPECT_NE(std::string::npos, file.find("<item name=\"Beta\" exename=\"b.exe\" defpath=\"D:\\Beta\" />")) << file;
    EXPECT_EQ(file.find("name=\"Alpha\""), file.rfind("name=\"Alpha\"")) << file;

    CNetGameInfoManager reader;
    reader.SetProgramFolder(m_dir.Path());
    // The catalogue comes first, because the user's paths are attached to games already in the
    // list.
    reader.LoadCatalogue();
    reader.LoadUserPaths();
    EXPECT_EQ(L"E:\\A", reader.FindClientGame(L"Alpha")->strDirectory);
    // The program name from the user's file wins over the catalogue's alpha.exe.
    EXPECT_EQ(L"a2.exe", reader.FindClientGame(L"Alpha")->strExeName);
    EXPECT_EQ(L"D:\\Beta", reader.FindClientGame(L"Beta")->strDirectory);
}

// The group element may have another name than the one the manager writes. An item for a game that
// isn't in the catalogue is ignored, so the user's file can't add games and the count stays at
// two.
TEST_F(Games, UserSetWithOtherGroupNameAndUnknownGamesIsRead)
{
    WriteCatalogue(kCatalogue);
    WriteWholeFile(m_dir.File(L"data\\MmoUserSet.xml"),
                   "<CollectGames><Other><item name=\"Ghost\" exename=\"g.exe\" defpath=\"C:\\g\"/>"
                   "<item name=\"Beta\" exename=\"b.exe\" defpath=\"C:\\b\"/></Other></CollectGames>");
    m_pManager->LoadCatalogue();
    m_pManager->LoadUserPaths();
    EXPECT_EQ(L"C:\\b", m_pManager->FindClientGame(L"Beta")->strDirectory);
    EXPECT_EQ(L"", m_pManager->FindClientGame(L"Alpha")->strDirectory);
    EXPECT_EQ(2u, m_pManager->GetClientGames().size());
}

// A new game must have both a name and a link that aren't in use yet, and the user can have five
// of his own at most.
TEST_F(Games, AddWebGameResults)
{
    WriteCatalogue(kCatalogue);
    m_pManager->LoadCatalogue();
    // The refusals open message boxes. They are answered automatically, as the test would
    // otherwise stop and wait for a click.
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    EXPECT_EQ(CNetGameInfoManager::ADD_NAME_TAKEN, m_pManager->AddWebGame(UserGame(L"Cards", L"http://x/"), true));
    EXPECT_EQ(CNetGameInfoManager::ADD_LINK_TAKEN,
              m_pManager->AddWebGame(UserGame(L"Other", L"http://cards.example/"), true));
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"您所要添加的网页游戏名字已经存在。", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
    EXPECT_EQ(L"您所要添加的网页游戏链接已经存在。", boxes.Shown()[1].text);
    EXPECT_TRUE(m_net.m_sent.empty());

    // The limit counts only the user's games. With the catalogue's Cards the list reaches six, and
    // the sixth game of the user's own is refused.
    for (int i = 0; i < 5; ++i) {
        const std::wstring n = std::to_wstring(i);
        EXPECT_EQ(CNetGameInfoManager::ADD_OK, m_pManager->AddWebGame(UserGame(L"G" + n, L"http://g" + n + L"/"), true));
    }
    // Each accepted game sends one record, since the last argument is true.
    EXPECT_EQ(5u, m_net.m_sent.size());
    EXPECT_EQ(CNetGameInfoManager::ADD_LIMIT, m_pManager->AddWebGame(UserGame(L"G9", L"http://g9/"), true));
    // Reaching the limit gives only the return value. The message for the user is shown elsewhere,
    // by the tree's menu command.
    EXPECT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(6u, m_pManager->GetWebGames().size());
    EXPECT_EQ(5u, m_net.m_sent.size());
}

// A record is a six-byte header, a two-byte count and then, for each game, a name field of 33
// bytes and a link field of 256, which makes 289.
TEST_F(Games, WebGameRecordBytes)
{
    m_pManager->SendWebGames();
    // With no games the record still goes out, as eight bytes with a count of 0.
    ASSERT_EQ(1u, m_net.m_sent.size());
    EXPECT_EQ(std::string("\x03\x2a\0\0\0\0\0\0", 8), m_net.m_sent[0]);

    // A catalogue game is not the user's and is not sent.
    WriteCatalogue(kCatalogue);
    m_pManager->LoadCatalogue();
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"农场", L"http://farm.example/"), true));
    // Forty double-byte characters need 80 bytes and don't fit the field of 33, so the name has to
    // be cut.
    const std::wstring longName(40, L'长');
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(longName, L"https://" + std::wstring(300, L'a')), true));
    const std::string& record = m_net.m_sent.back();
    // The record holds the whole list of the user's games, not just the new one: 8 + 2 * 289 = 586
    // bytes. The count of 2 leaves out Cards.
    ASSERT_EQ(8u + 2 * 289, record.size());
    EXPECT_EQ(std::string("\x03\x2a\0\0\0\0\x02\0", 8), record.substr(0, 8));
    std::string name1 = Narrow(L"农场");
    EXPECT_EQ(name1 + std::string(33 - name1.size(), '\0'), record.substr(8, 33));
    std::string link1 = "http://farm.example/";
    EXPECT_EQ(link1 + std::string(256 - link1.size(), '\0'), record.substr(8 + 33, 256));
    // 16 double-byte characters fill 32 bytes; the field keeps its zero.
    EXPECT_EQ(Narrow(longName.substr(0, 16)) + '\0', record.substr(8 + 289, 33));
    EXPECT_EQ("https://" + std::string(247, 'a') + '\0', record.substr(8 + 289 + 33, 256));
}

// RenameWebGame takes the new name and link first, then the old pair that identifies the entry.
TEST_F(Games, RenameAndDeleteRules)
{
    WriteCatalogue(kCatalogue);
    m_pManager->LoadCatalogue();
    // With false as the last argument the game is added without a record, so the checks further
    // down count only what the renames send.
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"Mine", L"http://mine/"), false));
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"Two", L"http://two/"), false));
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // Giving an entry its own name and link again is accepted and doesn't clash with itself. As
    // nothing changes, nothing is sent.
    EXPECT_EQ(0, m_pManager->RenameWebGame(L"Mine", L"http://mine/", L"Mine", L"http://mine/"));
    EXPECT_TRUE(m_net.m_sent.empty());
    // Results 1 and 2 mean that another entry has the name or the link, and each shows a box. A
    // pair that isn't in the list gives -1 without a box, so two boxes are expected in all.
    EXPECT_EQ(1, m_pManager->RenameWebGame(L"Two", L"http://mine/", L"Mine", L"http://mine/"));
    EXPECT_EQ(2, m_pManager->RenameWebGame(L"Mine", L"http://two/", L"Mine", L"http://mine/"));
    EXPECT_EQ(-1, m_pManager->RenameWebGame(L"New", L"http://new/", L"Gone", L"http://gone/"));
    EXPECT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(0, m_pManager->RenameWebGame(L"New", L"http://new/", L"Mine", L"http://mine/"));
    EXPECT_EQ(L"http://new/", m_pManager->GetWebGameLink(L"New"));
    EXPECT_EQ(1u, m_net.m_sent.size());

    // The call returns true for a catalogue game but leaves it in place. At the end Cards and Two
    // remain.
    EXPECT_TRUE(m_pManager->DeleteWebGame(L"Cards"));
    EXPECT_TRUE(m_pManager->IsCatalogueWebGame(L"Cards"));
    EXPECT_TRUE(m_pManager->DeleteWebGame(L"New"));
    EXPECT_EQ(L"", m_pManager->GetWebGameLink(L"New"));
    EXPECT_EQ(2u, m_pManager->GetWebGames().size());
}

// A list from the server is treated as outside data: its count is not relied on, and nothing is
// shown to the user or sent back.
TEST_F(Games, ServerListIsAddedSilentlyAndBounded)
{
    CMessageBoxAnswerer boxes;
    std::string record("\x03\x2a\0\0\0\0\x09\0", 8);
    for (int i = 0; i < 7; ++i) {
        stWebGameEntry entry;
        // The second entry repeats the first one's name under another link, so that it is dropped
        // as a duplicate.
        const std::string name = i == 1 ? "g0" : "g" + std::to_string(i);
        memcpy(entry.szName, name.data(), name.size());
        const std::string link = "http://g" + std::to_string(i) + "/";
        memcpy(entry.szLink, link.data(), link.size());
        record.append(reinterpret_cast<const char*>(&entry), sizeof(entry));
    }
    // The count claims nine and six fit: five are read, a duplicate among them dropped.
    m_pManager->OnRecvWebGames(record.data(), record.size() - 100);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(m_net.m_sent.empty());
    ASSERT_EQ(4u, m_pManager->GetWebGames().size());
    EXPECT_EQ(L"g4", m_pManager->GetWebGames().back().strName);
    // Seven bytes are too few for the header and the count, so the list stays as it is.
    m_pManager->OnRecvWebGames(record.data(), 7);
    EXPECT_EQ(4u, m_pManager->GetWebGames().size());
}

TEST(WebGameLinks, OnlyWebAddressesAreOpened)
{
    // The lambda has to convert to a plain function pointer and can't capture anything, so the
    // counter is static.
    static int s_nOpened = 0;
    // The replacement counts the calls and starts nothing. It returns 42 because ShellExecute
    // reports success with values above 32.
    PFN_SHELLEXECUTEW pfnOld = SetShellExecuteForOpenURL(
        [](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) -> HINSTANCE {
            ++s_nOpened;
            return reinterpret_cast<HINSTANCE>(42);
        });
    // A file address, a local path, a script, a network share and an empty text are all refused
    // before the shell is called, so the counter stays at 0.
    for (const wchar_t* pszLink : {L"file:///C:/windows/system32/calc.exe", L"C:\\game.exe", L"javascript:alert(1)",
                                   L"\\\\host\\share\\x.exe", L""})
        EXPECT_FALSE(OpenURL(pszLink)) << pszLink;
    EXPECT_EQ(0, s_nOpened);
    EXPECT_TRUE(OpenURL(L"https://cards.example/play"));
    EXPECT_EQ(1, s_nOpened);
    // The hook is global, so the previous function is put back for the tests that follow.
    SetShellExecuteForOpenURL(pfnOld);
}

// Makes a game folder holding real programs, copies of a small stub that writes down the folder it
// was started in. Launches can then be checked by their effect and not just by the return value.
class GameLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t szSelf[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
        std::wstring stub = szSelf;
        // The stub is expected beside the test program. Keeping one character past the last
        // backslash leaves the separator in place.
        stub = stub.substr(0, stub.rfind(L'\\') + 1) + L"IM_GameStub.exe";
        // The blank in the name makes sure that paths with blanks survive the launch.
        m_folder = m_dir.File(L"Game Folder");
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        ASSERT_TRUE(::CopyFileW(stub.c_str(), (m_folder + L"\\alpha.exe").c_str(), FALSE));
        // The same program under an upper-case extension, for the rule that only ".exe" in lower
        // case is accepted.
        ASSERT_TRUE(::CopyFileW(stub.c_str(), (m_folder + L"\\ALPHA2.EXE").c_str(), FALSE));
        WriteWholeFile(m_folder + L"\\readme.txt", "text");
    }
    // The folder the stub wrote, once it has ended; empty when it never ran.
    std::wstring StartedIn()
    {
        const std::wstring marker = m_folder + L"\\started.txt";
        std::string bytes;
        // The game runs in its own process, so the marker is read again and again until it has
        // content or the wait runs out.
        WaitUntil([&] { return !(bytes = ReadWholeFile(marker)).empty(); });
        ::DeleteFileW(marker.c_str());
        // The stub writes the wide characters without a closing zero, so the length has to come
        // from the number of bytes.
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }
    // Changes the registry through reg.exe and gives true only when that tool ended with code 0.
    // If it is still running after 30 seconds, the code read is the one for a running process,
    // which also gives false.
    static bool RunReg(const std::wstring& arguments)
    {
        std::wstring command = L"reg.exe " + arguments;
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, so it needs the string's own buffer and
        // not a constant.
        if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
            return false;
        ::WaitForSingleObject(pi.hProcess, 30000);
        DWORD dwCode = 1;
        ::GetExitCodeProcess(pi.hProcess, &dwCode);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        return dwCode == 0;
    }

    CTempDir m_dir;
    std::wstring m_folder;
};

// The stored directory may end in a backslash or not. Both have to give the same program path,
// without a doubled separator.
TEST_F(GameLaunch, StoredDirectoryWithAndWithoutBackslash)
{
    stMmoGameInfo game;
    game.strExeName = L"alpha.exe";
    for (const std::wstring& directory : {m_folder, m_folder + L"\\"}) {
        EXPECT_EQ(m_folder + L"\\alpha.exe", JoinGamePath(directory, game.strExeName));
        game.strDirectory = directory;
        ASSERT_TRUE(StartGameProgram(game)) << Narrow(directory);
        const std::wstring started = StartedIn();
        // The folder the game sees may keep the trailing backslash it was given, so both forms are
        // accepted.
        EXPECT_TRUE(started == m_folder || started == m_folder + L"\\") << Narrow(started);
    }
}

// The path must be absolute, of a bounded length, end in ".exe" in lower case and name an existing
// file. Each call breaks one of these.
TEST_F(GameLaunch, NonProgramsAreRefused)
{
    EXPECT_FALSE(LaunchGameProgram(m_folder, m_folder + L"\\ALPHA2.EXE"));
    EXPECT_FALSE(LaunchGameProgram(m_folder, m_folder + L"\\readme.txt"));
    EXPECT_FALSE(LaunchGameProgram(m_folder, m_folder + L"\\missing.exe"));
    EXPECT_FALSE(LaunchGameProgram(m_folder, L"alpha.exe"));
    EXPECT_FALSE(LaunchGameProgram(m_folder, m_folder + L"\\" + std::wstring(260, L'a') + L".exe"));
    ::CreateDirectoryW((m_folder + L"\\dir.exe").c_str(), nullptr);
    // The name ends in ".exe", but it belongs to a folder, so an existence check alone would not
    // be enough.
    EXPECT_FALSE(LaunchGameProgram(m_folder, m_folder + L"\\dir.exe"));
    // Refused launches start nothing, so no program can write the marker later.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_folder + L"\\started.txt").c_str()));
}

// When the game isn't found in the stored directory, the folder comes from the InstallPath value
// under the game's key in HKLM.
TEST_F(GameLaunch, RegistryInstallPathIsTheFallback)
{
    const std::wstring key = L"Software\\VornaTest\\GameLaunch";
    ASSERT_TRUE(RunReg(L"add \"HKLM\\" + key + L"\" /v InstallPath /t REG_SZ /d \"" + m_folder + L"\" /f"));
    stMmoGameInfo game;
    game.strExeName = L"alpha.exe";
    game.strRegKey = key;
    // This folder is never made, so the start can only succeed through the registry.
    game.strDirectory = m_dir.File(L"elsewhere");
    EXPECT_EQ(m_folder, ReadGameInstallPath(key));
    ASSERT_TRUE(StartGameProgram(game));
    EXPECT_EQ(m_folder, StartedIn());

    // The rule on the extension holds for the fallback too: the file is there in the install
    // folder and is still refused.
    game.strExeName = L"ALPHA2.EXE";
    EXPECT_FALSE(StartGameProgram(game));

    // A value longer than the bound is not read at all.
    ASSERT_TRUE(RunReg(L"add \"HKLM\\" + key + L"\" /v InstallPath /t REG_SZ /d \"C:\\" + std::wstring(600, L'x') +
                       L"\" /f"));
    EXPECT_EQ(L"", ReadGameInstallPath(key));
    // A value of another type is not taken as a path, even though it has the right name.
    ASSERT_TRUE(RunReg(L"add \"HKLM\\" + key + L"\" /v InstallPath /t REG_DWORD /d 7 /f"));
    EXPECT_EQ(L"", ReadGameInstallPath(key));
    // Removes the key the test made. The same read then shows that a missing key gives an empty
    // path, as does an empty key name.
    RunReg(L"delete \"HKLM\\" + key + L"\" /f");
    EXPECT_EQ(L"", ReadGameInstallPath(key));
    EXPECT_EQ(L"", ReadGameInstallPath(L""));
}

// The tab, its menus and dialogs over the catalogue fixture.
class GamesTab : public Games {
protected:
    void SetUp() override
    {
        // The base comes first, because the catalogue below is written into the folder that it
        // prepares.
        Games::SetUp();
        LoadAppResources();
        Singleton<CHeadImageManager>::NewInstance();
        WriteCatalogue(kCatalogue);
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_host.CreateEx(WS_EX_TOOLWINDOW, pszClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100,
                                    240, 300, nullptr, nullptr));
        // The panel is a child of the host window made above, so TearDown deletes the panel before
        // it destroys the host.
        m_pPanel = CNetGamePanelDlg::GetSingleDialog(&m_host);
        ASSERT_TRUE(m_pPanel && m_pPanel->GetSafeHwnd());
        m_pPanel->MoveWindow(0, 0, 240, 300);
        m_pPanel->ShowWindow(SW_SHOW);
        // The online check is replaced by a flag of the fixture, so a test can go offline by
        // setting m_bOnline.
        m_pPanel->m_tree.m_isOnline = [this] { return m_bOnline; };
        // The counter is static, as the hook below can't capture the fixture, and so it has to be
        // reset for each test.
        s_nOpened = 0;
        m_pfnOldShell = SetShellExecuteForOpenURL([](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) -> HINSTANCE {
            ++s_nOpened;
            return reinterpret_cast<HINSTANCE>(42);
        });
    }
    void TearDown() override
    {
        SetShellExecuteForOpenURL(m_pfnOldShell);
        // A test that stops halfway can leave one of these dialogs open. They are closed here, as
        // their static pointers would otherwise carry over into the next test.
        for (CWnd* pDlg : {static_cast<CWnd*>(CAddNetGameDlg::s_pOpen), static_cast<CWnd*>(CLocateMmoDlg::s_pOpen),
                           static_cast<CWnd*>(CExecuteGameFailedDlg::s_pOpen)})
            if (pDlg)
                pDlg->DestroyWindow();
        delete m_pPanel;
        m_host.DestroyWindow();
        Singleton<CHeadImageManager>::RemoveInstance();
    }
    CNetGameCollectTree& Tree() { return m_pPanel->m_tree; }
    // Gives the n-th child of a group, counted from 0, or null when the group has fewer.
    wyRichTreeCtrlItem* Child(wyRichTreeCtrlItem* pGroup, int n)
    {
        wyRichTreeCtrlItem* p = Tree().GetChildItem(pGroup);
        while (p && n-- > 0)
            p = Tree().GetNextItem(p, true);
        return p;
    }
    // Builds the menu for an item and returns non-zero when the entry is greyed. Commands are
    // passed to OnMenuCommand directly in the tests, so no menu is ever shown.
    UINT MenuState(int nMenu, wyRichTreeCtrlItem* pItem, UINT nID)
    {
        CMenu menu;
        EXPECT_TRUE(Tree().BuildMenu(nMenu, pItem, menu));
        return menu.GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED;
    }

    static int s_nOpened;
    CWnd m_host;
    CNetGamePanelDlg* m_pPanel = nullptr;
    bool m_bOnline = true;
    PFN_SHELLEXECUTEW m_pfnOldShell = nullptr;
};
int GamesTab::s_nOpened = 0;

TEST_F(GamesTab, RefreshFillsTreeOnceAndAsksForWebGames)
{
    m_pPanel->Refresh();
    m_pPanel->Refresh();
    // Two refreshes send a single request, 3/41, and the groups are filled once.
    EXPECT_EQ(std::vector<std::string>{std::string("\x03\x29\0\0\0\0", 6)}, m_net.m_sent);
    EXPECT_EQ(L"网络游戏", std::wstring(Tree().GetItemText(Tree().ClientGroup())));
    EXPECT_EQ(L"Alpha", std::wstring(Child(Tree().ClientGroup(), 0)->m_strText));
    EXPECT_EQ(L"Beta", std::wstring(Child(Tree().ClientGroup(), 1)->m_strText));
    EXPECT_EQ(L"Cards", std::wstring(Child(Tree().WebGroup(), 0)->m_strText));
    EXPECT_EQ(L"http://cards.example/", std::wstring(Child(Tree().WebGroup(), 0)->m_strDescription));

    // The manager's changes reach the tree.
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"Mine", L"http://mine/"), false));
    // No refresh comes in between: the manager's add, rename and delete are expected to update the
    // tree on their own.
    ASSERT_EQ(L"Mine", std::wstring(Child(Tree().WebGroup(), 1)->m_strText));
    ASSERT_EQ(0, m_pManager->RenameWebGame(L"Ours", L"http://ours/", L"Mine", L"http://mine/"));
    EXPECT_EQ(L"Ours", std::wstring(Child(Tree().WebGroup(), 1)->m_strText));
    EXPECT_EQ(L"http://ours/", std::wstring(Child(Tree().WebGroup(), 1)->m_strDescription));
    m_pManager->DeleteWebGame(L"Ours");
    EXPECT_EQ(nullptr, Child(Tree().WebGroup(), 1));

    // Layout is forced before painting, so the captured picture has the items in their final
    // places.
    Tree().RecalcLayout_Do();
    m_pPanel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pPanel->m_hWnd), L"Games_tree", {8, 80}));
}

TEST_F(GamesTab, MenusAndTheirGreyedItems)
{
    m_pPanel->Refresh();
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"Mine", L"http://mine/"), false));
    wyRichTreeCtrlItem* pCards = Child(Tree().WebGroup(), 0);
    wyRichTreeCtrlItem* pMine = Child(Tree().WebGroup(), 1);
    // The menu depends on what was clicked: 466 for a client game, 467 for a web game, 471 for the
    // client group, and 470 for both the web group and the empty area.
    EXPECT_EQ(466, Tree().MenuFor(Child(Tree().ClientGroup(), 0)));
    EXPECT_EQ(467, Tree().MenuFor(pMine));
    EXPECT_EQ(471, Tree().MenuFor(Tree().ClientGroup()));
    EXPECT_EQ(470, Tree().MenuFor(Tree().WebGroup()));
    EXPECT_EQ(470, Tree().MenuFor(nullptr));

    EXPECT_EQ(0u, MenuState(467, pMine, CNetGameCollectTree::ID_WEB_RENAME));
    EXPECT_EQ(0u, MenuState(467, pMine, CNetGameCollectTree::ID_WEB_DELETE));
    // Cards comes from the catalogue, so it can be started but not renamed or deleted. Mine is the
    // user's own and allows both.
    EXPECT_NE(0u, MenuState(467, pCards, CNetGameCollectTree::ID_WEB_RENAME));
    EXPECT_NE(0u, MenuState(467, pCards, CNetGameCollectTree::ID_WEB_DELETE));
    EXPECT_EQ(0u, MenuState(467, pCards, CNetGameCollectTree::ID_WEB_START));
    // The entry for the current icon size is the greyed one; the tree starts with big icons here.
    EXPECT_NE(0u, MenuState(470, nullptr, CNetGameCollectTree::ID_BIG_ICONS));
    EXPECT_EQ(0u, MenuState(471, nullptr, CNetGameCollectTree::ID_SMALL_ICONS));
    EXPECT_EQ(0u, MenuState(470, nullptr, CNetGameCollectTree::ID_WEB_ADD));
    // Adding and renaming need a connection, because the changed list is sent to the server.
    m_bOnline = false;
    EXPECT_NE(0u, MenuState(470, nullptr, CNetGameCollectTree::ID_WEB_ADD));
    EXPECT_NE(0u, MenuState(467, pMine, CNetGameCollectTree::ID_WEB_RENAME));

    // A command on an item of the other group does nothing.
    Tree().OnMenuCommand(CNetGameCollectTree::ID_WEB_DELETE, Child(Tree().ClientGroup(), 0));
    Tree().OnMenuCommand(CNetGameCollectTree::ID_CLIENT_START, pMine);
    // If the start command had acted on the web game, it would have failed and opened this dialog.
    EXPECT_EQ(nullptr, CExecuteGameFailedDlg::s_pOpen);
    EXPECT_EQ(L"http://mine/", m_pManager->GetWebGameLink(L"Mine"));
}

// The manager stores a link of any kind. The check is made on opening, so each way of opening a
// game has to go through it.
TEST_F(GamesTab, WebGamesOpenOnlyWebAddresses)
{
    m_pPanel->Refresh();
    ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"Local", L"file:///C:/windows/notepad.exe"), false));
    // Tries a direct activation, the activation message and the menu's start command. None may
    // reach the shell with a file address.
    Tree().ActivateItem(Child(Tree().WebGroup(), 1));
    Tree().SendMessage(WM_GAME_ITEM_ACTIVATE, reinterpret_cast<WPARAM>(Child(Tree().WebGroup(), 1)));
    Tree().OnMenuCommand(CNetGameCollectTree::ID_WEB_START, Child(Tree().WebGroup(), 1));
    EXPECT_EQ(0, s_nOpened);
    Tree().SendMessage(WM_GAME_ITEM_ACTIVATE, reinterpret_cast<WPARAM>(Child(Tree().WebGroup(), 0)));
    Tree().OnMenuCommand(CNetGameCollectTree::ID_CLIENT_SITE, Child(Tree().ClientGroup(), 0));
    // One call comes from the web game Cards and one from Alpha's official site.
    EXPECT_EQ(2, s_nOpened);
}

// Follows the add command through its outcomes: offline, missing input, a name in use, success and
// the limit.
TEST_F(GamesTab, AddingWebGames)
{
    m_pPanel->Refresh();
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    m_bOnline = false;
    Tree().OnMenuCommand(CNetGameCollectTree::ID_WEB_ADD, nullptr);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"您目前处于离线状态，请上线后再次尝试。", boxes.Shown()[0].text);
    // Offline the command ends with its message box, and the dialog isn't opened at all.
    EXPECT_EQ(nullptr, CAddNetGameDlg::s_pOpen);

    m_bOnline = true;
    Tree().OnMenuCommand(CNetGameCollectTree::ID_WEB_ADD, nullptr);
    // The dialog is modeless: the command returns at once and the static pointer gives access to
    // the open window.
    CAddNetGameDlg* pDlg = CAddNetGameDlg::s_pOpen;
    ASSERT_NE(nullptr, pDlg);
    // The fields are checked in turn, first the name and then the link, and only one error is
    // shown at a time.
    pDlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(L"请您输入网页游戏名字。", pDlg->m_strError);
    pDlg->SetDlgItemText(IDC_GAME_NAME_EDIT, L"Cards");
    pDlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(L"请您输入网页游戏链接。", pDlg->m_strError);
    // The balloon over the link's field says it.
    EXPECT_TRUE(pDlg->m_balloon.GetSafeHwnd() && pDlg->m_balloon.IsWindowVisible());
    pDlg->SetDlgItemText(IDC_GAME_LINK_EDIT, L"http://new/");
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->m_hWnd), L"Games_add_web_game", {8, 120}));
    pDlg->SendMessage(WM_COMMAND, IDOK);
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"您所要添加的网页游戏名字已经存在。", boxes.Shown()[1].text);
    // A refused name leaves the dialog open with its input, so the user can correct it and try
    // again.
    EXPECT_EQ(pDlg, CAddNetGameDlg::s_pOpen);
    pDlg->SetDlgItemText(IDC_GAME_NAME_EDIT, L"New");
    // Cleared so that the count below covers this one addition.
    m_net.m_sent.clear();
    pDlg->SendMessage(WM_COMMAND, IDOK);
    // Success closes the dialog and resets the static pointer, so pDlg must not be used after
    // this.
    EXPECT_EQ(nullptr, CAddNetGameDlg::s_pOpen);
    EXPECT_EQ(1u, m_net.m_sent.size());
    EXPECT_EQ(L"New", std::wstring(Child(Tree().WebGroup(), 1)->m_strText));

    // With New these make five games of the user's own, the limit. The next command shows a
    // message in place of the dialog.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(0, m_pManager->AddWebGame(UserGame(L"G" + std::to_wstring(i), L"http://g" + std::to_wstring(i)), false));
    Tree().OnMenuCommand(CNetGameCollectTree::ID_WEB_ADD, nullptr);
    ASSERT_EQ(3u, boxes.Shown().size());
    EXPECT_EQ(L"您可添加的网页游戏数量已达上限，请删除一个网页游戏后再进行添加。", boxes.Shown()[2].text);
    EXPECT_EQ(nullptr, CAddNetGameDlg::s_pOpen);
}

TEST_F(GamesTab, FailedStartOpensPathDialogWhichStoresACheckedPath)
{
    m_pPanel->Refresh();
    // An unknown name is ignored. Only a catalogue game that fails to start, such as Beta with no
    // stored folder, opens the dialog.
    Tree().StartClientGame(L"Nobody");
    EXPECT_EQ(nullptr, CExecuteGameFailedDlg::s_pOpen);
    Tree().StartClientGame(L"Beta");
    CExecuteGameFailedDlg* pDlg = CExecuteGameFailedDlg::s_pOpen;
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(L"Beta", pDlg->m_strGameName);
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->m_hWnd), L"Games_execute_failed", {8, 120}));

    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // The four are refused for having no folder, an upper-case extension, no file name and another
    // extension. Each shows a box and leaves the dialog open.
    for (const wchar_t* pszBad : {L"beta.exe", L"C:\\Games\\beta.EXE", L"C:\\Games\\", L"C:\\Games\\beta.txt"}) {
        pDlg->SetDlgItemText(IDC_GAME_PATH_EDIT, pszBad);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }
    ASSERT_EQ(4u, boxes.Shown().size());
    EXPECT_EQ(L"错误的游戏路径，请重新输入。", boxes.Shown()[0].text);
    EXPECT_EQ(pDlg, CExecuteGameFailedDlg::s_pOpen);
    // The test never makes this file: the path is accepted for its form. It is then split at the
    // last backslash into the folder and the program name, and both are written to the user's
    // file.
    pDlg->SetDlgItemText(IDC_GAME_PATH_EDIT, L"C:\\Games\\Beta\\b2.exe");
    pDlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(nullptr, CExecuteGameFailedDlg::s_pOpen);
    EXPECT_EQ(L"C:\\Games\\Beta", m_pManager->FindClientGame(L"Beta")->strDirectory);
    EXPECT_NE(std::string::npos, UserSet().find("<item name=\"Beta\" exename=\"b2.exe\" defpath=\"C:\\Games\\Beta\" />"));

    // The path dialog shows what is stored, or a lone backslash.
    CLocateMmoDlg* pLocate = ShowLocateMmoDlg(&m_host);
    ASSERT_NE(nullptr, pLocate);
    pLocate->SetMmoName(L"Beta");
    CString text;
    pLocate->GetDlgItemText(IDC_GAME_PATH_EDIT, text);
    EXPECT_EQ(L"C:\\Games\\Beta\\b2.exe", std::wstring(text));
    // Alpha has no stored folder, so its program name alone isn't shown either.
    pLocate->SetMmoName(L"Alpha");
    pLocate->GetDlgItemText(IDC_GAME_PATH_EDIT, text);
    EXPECT_EQ(L"\\", std::wstring(text));
    pLocate->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(nullptr, CLocateMmoDlg::s_pOpen);
}


// The panel passes each colour operation on to the tree, and the new look has to be on screen
// without a separate paint request.
TEST_F(GamesTab, ColourOperationsRecolourTheTreeAndRepaintThePanel)
{
    m_pPanel->Refresh();
    m_pPanel->SetShiftRGB(0, 0, 120);
    EXPECT_EQ(120, Tree().m_colorizeParam.nShiftB);
    // The panel must still clip its children after the operation, or painting its background would
    // cover the tree.
    EXPECT_NE(0u, m_pPanel->GetStyle() & WS_CLIPCHILDREN);

    // The hover colour follows the tint, and the panel shows it without
    // another paint. The test skin has no tree colours: a light blue one.
    Tree().SetColors(RGB(200, 230, 255), RGB(120, 180, 230), RGB(255, 255, 255), RGB(0, 0, 0));
    // Hovering is set by hand, as there is no mouse in the test. It gives the tree a coloured area
    // whose change can be seen.
    Tree().m_hHoverItem = Child(Tree().ClientGroup(), 0);
    Tree().m_hHoverItem->m_bHover = true;
    Tree().RecalcLayout_Do();
    m_pPanel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const CPixelBuffer plain = CaptureWindow(m_pPanel->m_hWnd);
    m_pPanel->SetColorize(0, 255, 1.0f);
    EXPECT_EQ(255, Tree().m_colorizeParam.bySaturation);
    // No redraw is asked for between the two captures, so the more than 200 changed pixels come
    // from SetColorize's own repaint.
    EXPECT_GT(CompareImages(plain, CaptureWindow(m_pPanel->m_hWnd), 8).nDiffering, 200);
    EXPECT_NE(0u, m_pPanel->GetStyle() & WS_CLIPCHILDREN);

    m_pPanel->SetBright(30, -10);
    EXPECT_EQ(30, Tree().m_colorizeParam.nBright);
    EXPECT_EQ(-10, Tree().m_colorizeParam.nContrast);
}

// The tab under a main frame, with the small-icon option set before the
// panel is made.
class GamesTabInFrame : public GamesTab {
protected:
    void SetUp() override
    {
        // The option and the frame have to exist before the base SetUp runs, because the panel is
        // created there and takes its icon size from the option.
        m_pMe = CMainCharacter::NewInstance();
        m_pMe->m_displayMode = 1;
        CClientApplication* pApp = Singleton<CClientApplication>::NewInstance();
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->CreateHidden());
        m_pFrame->AddTrayIcon();
        pApp->SetMainFrame(m_pFrame->GetSafeHwnd());
        GamesTab::SetUp();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the panel goes first, while the frame and the main character
        // still exist.
        GamesTab::TearDown();
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
    }
    // Checks the tree's view mode and, in both group menus, that the entry of the current size is
    // greyed and the other can be chosen.
    void ExpectIconSize(bool bSmall, const char* pszCase)
    {
        EXPECT_EQ(bSmall ? wyRichTreeCtrl::VIEW_SMALL : wyRichTreeCtrl::VIEW_BIG, Tree().m_nViewMode) << pszCase;
        const UINT nCurrent = bSmall ? CNetGameCollectTree::ID_SMALL_ICONS : CNetGameCollectTree::ID_BIG_ICONS;
        const UINT nOther = bSmall ? CNetGameCollectTree::ID_BIG_ICONS : CNetGameCollectTree::ID_SMALL_ICONS;
        for (int nMenu : {CNetGameCollectTree::MENU_WEB_GROUP, CNetGameCollectTree::MENU_CLIENT_GROUP}) {
            EXPECT_NE(0u, MenuState(nMenu, nullptr, nCurrent)) << pszCase << ", menu " << nMenu;
            EXPECT_EQ(0u, MenuState(nMenu, nullptr, nOther)) << pszCase << ", menu " << nMenu;
        }
    }

    CShellNotifyRecorder m_tray;
    CMainCharacter* m_pMe = nullptr;
    CMainFrame* m_pFrame = nullptr;
};

TEST_F(GamesTabInFrame, IconSizeFollowsTheOptionAndTheFramesHeadSizeMessage)
{
    m_pPanel->Refresh();
    ExpectIconSize(true, "made with the option set");

    // The menu entries go through the frame, which switches every tree and
    // keeps the option.
    Tree().OnMenuCommand(CNetGameCollectTree::ID_BIG_ICONS, nullptr);
    // Messages are pumped until the option has changed, so the checks after it see the finished
    // switch.
    EXPECT_TRUE(PumpUntil([&] { return m_pMe->m_displayMode == 0; }));
    ExpectIconSize(false, "big entry");
    Tree().OnMenuCommand(CNetGameCollectTree::ID_SMALL_ICONS, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return m_pMe->m_displayMode == 1; }));
    ExpectIconSize(true, "small entry");

    // In WM_MAINFRAME_HEAD_SIZE only 1 gives small icons here; 0 and 2 both give big ones. Each
    // round starts by sending 1, so that the change to big icons really takes place and isn't left
    // over from the round before.
    for (WPARAM wParam : {0, 2}) {
        m_pFrame->SendMessage(WM_MAINFRAME_HEAD_SIZE, 1);
        m_pFrame->SendMessage(WM_MAINFRAME_HEAD_SIZE, wParam);
        ExpectIconSize(false, ("WPARAM " + std::to_string(wParam)).c_str());
    }
}

} // namespace
