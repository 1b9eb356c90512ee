// The shell's start-up pieces that need no window: the command line, the
// restart's command line, the install path and the link scheme in the
// registry, the service pipe, the command bus's table, the game clients'
// callback sinks and the automatic replies.
#include "IM/Shell/AppParsers.h"
#include "IM/Shell/AutoReply.h"
#include "IM/Shell/CommandLine.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/InstallPath.h"
#include "IM/Shell/ProcessCheck.h"
#include "IM/Shell/ServicePipe.h"
#include "IM/ShellServices/ProcessStart.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
// Checks small start-up functions through tables of inputs and results, and through the real
// system where they act on it. The registry tests write under the running user's hive, so they
// clear their keys before each case or after each test. The pipe and process tests put a second
// thread or a second process on the other side and end it before they judge the result. The sink
// and command tests work on local objects, while the reply text is read from the CMainCharacter
// singleton, which has to exist before GetAutoReplyText is called.
TEST(CommandLine, WordsAreMatchedWholeAndTheLaterModeWins)
{
    // nArgs counts every word, also those that set the mode or the embedding flag: "  -run
    // -Embedding  other " gives 3, and the extra blanks add none.
    struct Case {
        const wchar_t* text;
        enStartMode eMode;
        bool bEmbedding;
        size_t nArgs;
    };
    // Matching is by exact letter case and by the whole word. "-RUN -ChangeUser -embedding"
    // therefore stays START_NORMAL with three arguments, and "-running" does not count as "-run".
    // With both modes present, the last one decides.
    const Case kCases[] = {
        {L"", START_NORMAL, false, 0},
        {L"-run", START_RUN, false, 1},
        {L"-run -changeuser", START_CHANGE_USER, false, 2},
        {L"-changeuser -run", START_RUN, false, 2},
        {L"-RUN -ChangeUser -embedding", START_NORMAL, false, 3},
        {L"-Embedding", START_NORMAL, true, 1},
        {L"  -run   -Embedding  other ", START_RUN, true, 3},
        {L"-running -changeuser2", START_NORMAL, false, 2},
    };
    for (const Case& c : kCases) {
        const stCommandLine line = ParseCommandLine(c.text);
        // The narrow copy is only for the failure message, so that it shows which row broke.
        const std::string name = appWideToAnsi(c.text);
        EXPECT_EQ(c.eMode, line.eStartMode) << name;
        EXPECT_EQ(c.bEmbedding, line.bEmbedding) << name;
        EXPECT_EQ(c.nArgs, line.args.size()) << name;
    }
}

// Only the program gets quotes; the arguments follow bare, one blank before each. With no
// arguments the line ends at the closing quote, without a trailing blank.
TEST(CommandLine, AProgramIsQuotedSoBlanksInItsPathStayInThePath)
{
    EXPECT_EQ(L"\"C:\\Program Files\\Vorna\\Vorna.exe\" -changeuser",
              BuildCommandLine(L"C:\\Program Files\\Vorna\\Vorna.exe", {L"-changeuser"}));
    EXPECT_EQ(L"\"C:\\Vorna\\renewer.exe\" -pIM -runIM", BuildCommandLine(L"C:\\Vorna\\renewer.exe", {L"-pIM", L"-runIM"}));
    EXPECT_EQ(L"\"C:\\Vorna\\Vorna.exe\"", BuildCommandLine(L"C:\\Vorna\\Vorna.exe", {}));
}

// Both tests share one value in the running user's hive. TearDown deletes it also after a failed
// check, so nothing is left for the next test to find.
class InstallPath : public ::testing::Test {
protected:
    void TearDown() override { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"InstallPath"); }

    // Writes the bytes with the type and count it is given and checks neither, so a case can plant
    // a number or a damaged string. A caller storing text has to count the closing NUL itself.
    static void Store(DWORD dwType, const void* pData, DWORD cbData)
    {
        HKEY hKey = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr);
        ::RegSetValueExW(hKey, L"InstallPath", 0, dwType, static_cast<const BYTE*>(pData), cbData);
        ::RegCloseKey(hKey);
    }
    static std::wstring Stored(DWORD* pdwType, DWORD* pcbData)
    {
        wchar_t sz[MAX_PATH + 1] = {};
        // The count offered is one character less than the buffer, so the last element stays zero
        // and the text is terminated whatever was stored.
        DWORD cb = MAX_PATH * sizeof(wchar_t);
        // RRF_NOEXPAND hands a REG_EXPAND_SZ value back as it is stored. Without it the text would
        // be expanded before the comparison.
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, L"InstallPath", RRF_RT_ANY | RRF_NOEXPAND, pdwType, sz, &cb) != ERROR_SUCCESS)
            return L"<none>";
        *pcbData = cb;
        return sz;
    }

    static constexpr const wchar_t* kKey = L"SOFTWARE\\KestrinNet\\KestrinIM";
};

TEST_F(InstallPath, OnlyAValueNamingAnotherFolderIsRewritten)
{
    const std::wstring folder = L"C:\\Games\\Vorna\\";
    struct Case {
        const char* name;
        DWORD dwType;
        std::wstring stored;  // empty: no value
        std::wstring expected;
    };
    // The "other case" row expects its own spelling back, which shows that the value was left
    // alone and not rewritten with equal text. The expandable row checks text and size only, not
    // the type.
    const Case kCases[] = {
        {"missing", REG_SZ, L"", folder},
        {"same", REG_SZ, folder, folder},
        {"other case", REG_SZ, L"c:\\GAMES\\vorna\\", L"c:\\GAMES\\vorna\\"},
        {"expandable, same", REG_EXPAND_SZ, folder, folder},
        {"another folder", REG_SZ, L"D:\\Old\\", folder},
        {"a number", REG_DWORD, L"", folder},
    };
    for (const Case& c : kCases) {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"InstallPath");
        // The number row has no text in the table either, so it must be told from the "missing"
        // row by its type before the empty text is looked at.
        if (c.dwType == REG_DWORD) {
            const DWORD dw = 7;
            Store(REG_DWORD, &dw, sizeof(dw));
        } else if (!c.stored.empty()) {
            Store(c.dwType, c.stored.c_str(), static_cast<DWORD>((c.stored.size() + 1) * sizeof(wchar_t)));
        }
        WriteInstallPath(folder);
        DWORD dwType = 0, cbData = 0;
        EXPECT_EQ(c.expected, Stored(&dwType, &cbData)) << c.name;
        // Two bytes for each character and two for the NUL: the 15 characters of the folder give
        // 32. A number left in place would show 4.
        EXPECT_EQ(2 * c.expected.size() + 2, cbData) << c.name;
    }
}

TEST_F(InstallPath, AnOddByteCountCountsAsNoValue)
{
    const std::wstring folder = L"C:\\Vorna\\";
    // Nine characters take 18 bytes, and the one added byte is half of the closing NUL: 19 in all.
    // The text itself already names the right folder, so only the odd count can cause the rewrite
    // to 20 bytes checked below.
    Store(REG_SZ, folder.c_str(), static_cast<DWORD>(folder.size() * sizeof(wchar_t) + 1));
    WriteInstallPath(folder);
    DWORD dwType = 0, cbData = 0;
    EXPECT_EQ(folder, Stored(&dwType, &cbData));
    EXPECT_EQ(2 * folder.size() + 2, cbData);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), dwType);
}

// The link scheme of the running user: written when it is missing or names
// another folder, left alone when it names this folder in any letter case,
// and never written from a folder without the link handler.
TEST(LinkScheme, OnlyAKeyNamingAnotherFolderIsRewrittenAndOnlyBesideTheHandler)
{
    const wchar_t kScheme[] = L"Software\\Classes\\vorna";
    const wchar_t kCommand[] = L"Software\\Classes\\vorna\\shell\\open\\command";
    auto text = [](const wchar_t* pszKey, const wchar_t* pszName) {
        wchar_t sz[1024] = {};
        DWORD cb = sizeof(sz);
        if (::RegGetValueW(HKEY_CURRENT_USER, pszKey, pszName, RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
            return std::wstring(L"<none>");
        return std::wstring(sz);
    };
    // Creates the key if needed and sets its default value, the place where both the description
    // and the command are kept.
    auto store = [](const wchar_t* pszKey, const std::wstring& value) {
        HKEY hKey = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr);
        ::RegSetValueExW(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(hKey);
    };
    CTempDir temp;
    // The handler is an empty file created in the first folder, since only its presence matters
    // here. The test never creates "Bare", so no handler can be found there.
    const std::wstring withHandler = temp.Path(), withoutHandler = temp.Path() + L"Bare\\";
    ::CloseHandle(::CreateFileW((withHandler + L"Warden.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    const std::wstring own = L"\"" + withHandler + L"Warden.exe\" %1";
    // The same command in capitals names the same file. As it differs from the generated text,
    // finding it unchanged afterwards proves that nothing was written.
    std::wstring ownUpper = own;
    ::CharUpperBuffW(&ownUpper[0], static_cast<DWORD>(ownUpper.size()));
    const std::wstring other = L"\"D:\\Old\\Warden.exe\" %1";
    EXPECT_EQ(own, LinkSchemeCommand(withHandler));

    struct Case {
        const char* name;
        std::wstring folder;
        std::wstring stored;  // empty: no key
        std::wstring command;
        std::wstring description;
    };
    // "kept" is planted as the description beside each stored command. It survives only if the
    // whole key is left alone; a rewrite replaces it together with the command.
    const Case kCases[] = {
        {"missing", withHandler, L"", own, L"URL:Vorna Protocol"},
        {"another folder", withHandler, other, own, L"URL:Vorna Protocol"},
        {"this folder, other case", withHandler, ownUpper, ownUpper, L"kept"},
        {"no handler, missing", withoutHandler, L"", L"<none>", L"<none>"},
        {"no handler, another folder", withoutHandler, other, other, L"kept"},
    };
    // Each case starts without the scheme's tree, so no row sees what the row before it wrote.
    for (const Case& c : kCases) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kScheme);
        if (!c.stored.empty()) {
            store(kScheme, L"kept");
            store(kCommand, c.stored);
        }
        RegisterLinkScheme(c.folder);
        EXPECT_EQ(c.command, text(kCommand, nullptr)) << c.name;
        EXPECT_EQ(c.description, text(kScheme, nullptr)) << c.name;
        EXPECT_EQ(c.description == L"URL:Vorna Protocol" ? L"" : L"<none>", text(kScheme, L"URL Protocol")) << c.name;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kScheme);
}

TEST(ServicePipe, TheServiceGetsTheClassIdAsOneMessage)
{
    const wchar_t kPipe[] = L"\\\\.\\pipe\\VornaShellTestPipe";
    // The pipe has to exist before the client thread starts, or there would be nothing to open. It
    // is inbound only, and in message mode a read ends where the client's write ended.
    HANDLE hPipe = ::CreateNamedPipeW(kPipe, PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0,
                                      4096, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hPipe);
    GUID guid;
    ::CoCreateGuid(&guid);
    // The client needs its own thread, because connecting and reading block this one.
    std::thread client([&] { SendInstanceGUIDToService(guid, kPipe); });
    ::ConnectNamedPipe(hPipe, nullptr);
    char buffer[64] = {};
    DWORD dwRead = 0;
    // The buffer has room for 64 bytes, more than the 16 of a GUID. Reading exactly 16 in one call
    // shows that the id came as a single message and with nothing behind it.
    EXPECT_TRUE(::ReadFile(hPipe, buffer, sizeof(buffer), &dwRead, nullptr));
    client.join();
    ::CloseHandle(hPipe);
    // This check can leave the test, so it comes after the join: destroying a thread that is still
    // joinable ends the program.
    ASSERT_EQ(sizeof(GUID), dwRead);
    EXPECT_EQ(0, memcmp(&guid, buffer, sizeof(guid)));
}

TEST(CommandBus, TheShellFillsTheFifteenCategories)
{
    CAppCommandParserManager bus;
    // Taken before the bus is filled, as the mark of a category nobody has claimed: an unfilled
    // slot hands out this same parser.
    CAppCommandParser* pDefault = bus.GetParser(300);
    FillCommandBus(bus);
    for (unsigned nCategory = 0; nCategory < CAppCommandParserManager::kSlots; ++nCategory) {
        // Categories 0 to 15 without 6 make the fifteen.
        const bool bFilled = nCategory <= 15 && nCategory != 6;
        EXPECT_EQ(bFilled, bus.GetParser(nCategory) != pDefault) << nCategory;
        // The game, voice and dice categories answer false for sub-ids
        // they do not know.
        const bool bOwnSubIdsOnly = nCategory == APPCMD_GAME || nCategory == APPCMD_VOICEACCESS ||
                                    nCategory == APPCMD_APPLICATION || nCategory == APPCMD_VOICEPOWER ||
                                    nCategory == APPCMD_VOICENORMAL || nCategory == APPCMD_VOICEINFO ||
                                    nCategory == APPCMD_VOICEGUILD;
        // An unknown sub-id is answered with true by the other parsers, the default one in the
        // unfilled slots included.
        EXPECT_EQ(!bOwnSubIdsOnly, bus.GetParser(nCategory)->Parse(12345, 0, 0)) << nCategory;
    }
}

// A game client's callback sink: counts its references and keeps the
// records it was given.
class CSink : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are only kept, never acted on: the sinks live on the test's stack, so Release
    // must not delete them.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_nRefs; }
    // Declared as the first virtual method after the three of IUnknown, so it takes the fourth
    // slot of the table. Another virtual method placed before it would move it.
    virtual HRESULT STDMETHODCALLTYPE OnCallBackMsg(BSTR bstr)
    {
        // A record is bytes and may hold zeros, so its length comes from the BSTR's byte count.
        // Read as a wide string, {1, 0, 0, 0, 0x67} would end after one character.
        records.emplace_back(reinterpret_cast<const char*>(bstr), ::SysStringByteLen(bstr));
        return S_OK;
    }

    // Starts at 1 for the test's own hold, so 2 means that the application has added its
    // reference.
    ULONG m_nRefs = 1;
    std::vector<std::string> records;
};

TEST(CallBackSinks, NumbersStayWhenSinksGoAndEverySinkGetsTheRecord)
{
    CIMApp app;
    CSink a, b, c;
    LONG nA = 0, nB = 0, nC = 0;
    app.AddCallBackSink(&a, &nA);
    // A null sink gets no number and uses none up: nC stays 0 and the next sink is given 2.
    app.AddCallBackSink(nullptr, &nC);
    app.AddCallBackSink(&b, &nB);
    EXPECT_EQ(1, nA);
    EXPECT_EQ(2, nB);
    EXPECT_EQ(0, nC);
    EXPECT_EQ(2u, a.m_nRefs);

    // At this point only 1 and 2 are given out. Removing any other number must do nothing, neither
    // fail nor release a sink.
    for (LONG nBad : {0L, 3L, -1L})
        app.RemoveCallBackSink(nBad);
    app.RemoveCallBackSink(nA);
    EXPECT_EQ(1u, a.m_nRefs);
    app.AddCallBackSink(&c, &nC);
    // The number 1 is free again but is not reused, so a client that still holds an old number
    // cannot remove somebody else's sink.
    EXPECT_EQ(3, nC);

    const char record[] = {1, 0, 0, 0, 0x67};
    app.SendCallBackMsg(record, sizeof(record));
    // A null record reaches no sink, whatever length comes with it, so b and c still hold one
    // record each below.
    app.SendCallBackMsg(nullptr, 5);
    EXPECT_TRUE(a.records.empty());
    ASSERT_EQ(1u, b.records.size());
    EXPECT_EQ(std::string(record, sizeof(record)), b.records[0]);
    EXPECT_EQ(1u, c.records.size());
}

// Run only as the second copy of this program that the next test starts.
TEST(ProcessCheck, DISABLED_StayUntilEnded)
{
    ::Sleep(60000);
}

TEST(ProcessCheck, AnotherCopyOfThisProgramIsFoundWhileItRuns)
{
    // Needs a machine on which no other copy of the test program is running.
    EXPECT_FALSE(IsAnotherInstanceRunning());
    wchar_t szProgram[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szProgram, MAX_PATH);
    // The filter picks the one sleeping test, and the other switch is needed because disabled
    // tests are otherwise skipped.
    std::wstring line = L"\"" + std::wstring(szProgram) +
                        L"\" --gtest_also_run_disabled_tests --gtest_filter=ProcessCheck.DISABLED_StayUntilEnded";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    ASSERT_TRUE(::CreateProcessW(szProgram, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // The new process may take a moment to show up, hence the polling. The answer is only kept
    // here and checked after the copy has been ended, so a failure does not leave it sleeping for
    // its minute.
    const bool bFound = WaitUntil([] { return IsAnotherInstanceRunning(); });
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_TRUE(bFound);
    EXPECT_FALSE(IsAnotherInstanceRunning());
}

// GetAutoReplyText takes no arguments and reads the main character, so each test gets a new
// instance. m_pMainChar only borrows it and is invalid after TearDown.
class AutoReply : public ::testing::Test {
protected:
    void SetUp() override { m_pMainChar = Singleton<CMainCharacter>::NewInstance(); }
    void TearDown() override { Singleton<CMainCharacter>::RemoveInstance(); }

    void SetReply(int nIndex, const std::wstring& text)
    {
        // The replies are kept as bytes in the OEM code page. At most REPLY_TEXT_SIZE - 1 of them
        // are copied, which leaves the last byte of the slot untouched.
        const std::string bytes = appWideToAnsi(text, CP_OEMCP);
        strncpy(m_pMainChar->m_sysSet.autoReplySet.szAutoReply[nIndex], bytes.c_str(), REPLY_TEXT_SIZE - 1);
    }

    CMainCharacter* m_pMainChar = nullptr;
};

TEST_F(AutoReply, ThePresenceChoosesTheReplyBehindTheFontHeader)
{
    SetReply(0, L"工作中，请勿打扰");
    SetReply(2, L"我去吃饭了");
    m_pMainChar->m_sysSet.autoReplySet.dwAutoReplyInUse = 1;
    m_pMainChar->m_sysSet.autoReplySet.dwAutoReplyState = 3;
    const std::wstring kHeader = std::wstring(30, L' ') + L"宋体 180       0134 34         0-134217665";
    // 30 blanks and 40 characters. The reply text starts right behind them, so the blanks inside
    // the header count as well.
    ASSERT_EQ(70u, kHeader.size());
    struct Case {
        uint16_t wState;
        uint32_t dwAway;
        uint32_t dwBusy;
        std::wstring expected;
    };
    // State 4 reads dwAutoReplyInUse and state 7 reads dwAutoReplyState. Both count from one: 1
    // picks slot 0 and 3 picks slot 2. Another state, a 0 or the 11 gives no reply at all, not
    // even the header.
    const Case kCases[] = {
        {4, 1, 3, kHeader + L"工作中，请勿打扰"},
        {7, 1, 3, kHeader + L"我去吃饭了"},
        {6, 1, 3, L""},
        {4, 0, 3, L""},
        {7, 1, 11, L""},
    };
    for (const Case& c : kCases) {
        m_pMainChar->m_state = c.wState;
        m_pMainChar->m_sysSet.autoReplySet.dwAutoReplyInUse = c.dwAway;
        m_pMainChar->m_sysSet.autoReplySet.dwAutoReplyState = c.dwBusy;
        EXPECT_EQ(c.expected, GetAutoReplyText()) << c.wState << " " << c.dwAway << " " << c.dwBusy;
    }
}

TEST(AutoReplyRecords, HeadsCarryThePeerAndALimitedText)
{
    const std::string reply = MakePrivateAutoReply(0x01020304, 2, L"忙");
    ASSERT_EQ(13u + 3u, reply.size());
    // In order: command 4 and 6, four zero bytes, the peer 0x01020304 with its low byte first, the
    // type 2, and the length 3 in two bytes. The length is the two bytes of the character and the
    // NUL. The explicit 13 keeps the zeros in the expected string.
    EXPECT_EQ(std::string("\x04\x06\0\0\0\0\x04\x03\x02\x01\x02\x03\x00", 13), reply.substr(0, 13));
    EXPECT_EQ(appWideToAnsi(L"忙", CP_OEMCP) + '\0', reply.substr(13));

    stTempChatMsgChatUserCmd received;
    received.dwSenderID = 55;
    received.dwGroupID = 66;
    received.byChatType = 1;
    const std::string temp = MakeTempAutoReply(received, L"ok");
    ASSERT_EQ(17u + 3u, temp.size());
    // The head is copied out, since the bytes of a string cannot be relied on to be aligned for
    // the struct.
    stTempChatMsgChatUserCmd head;
    memcpy(&head, temp.data(), sizeof(head));
    EXPECT_EQ(4, head.cmd);
    EXPECT_EQ(11, head.para);
    // Sender, group and chat type come back just as received; only the command bytes and the
    // length are new. "ok" and its NUL give the 3.
    EXPECT_EQ(55u, head.dwSenderID);
    EXPECT_EQ(66u, head.dwGroupID);
    EXPECT_EQ(1, head.byChatType);
    EXPECT_EQ(3, head.wTextLen);

    // A long text stops at 8,000 bytes, NUL included, between characters.
    const std::string longReply = MakePrivateAutoReply(1, 0, std::wstring(5000, L'忙'));
    // 5,000 characters would need 10,001 bytes. 3,999 of them take 7,998 and the NUL makes 7,999;
    // the one byte left under the limit cannot hold another two-byte character.
    EXPECT_EQ(13u + 7999u, longReply.size());
    EXPECT_EQ('\0', longReply.back());
    stSendChatMsgChatUserCmd longHead;
    memcpy(&longHead, longReply.data(), sizeof(longHead));
    EXPECT_EQ(7999, longHead.wTextLen);
}
} // namespace
