/*
 * A separate writer process is killed in the middle of its work, and the database it leaves behind
 * must be sound. CWriterChild starts the program and reads its progress lines from a pipe, which
 * tells the test how many messages were reported as committed. Once that number reaches 300 the
 * child is killed, the file is examined through a bare connection, and then it is opened the way a
 * logon does.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "WySystem/FileHelper.h"
#include "WySystem/ScopedHandle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Starts the writer with its output on a pipe; the handles close themselves.
class CWriterChild {
public:
    // When the pipe or the process cannot be created, m_process stays empty and IsRunning returns
    // false.
    explicit CWriterChild(const std::wstring& root)
    {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        HANDLE hRead = nullptr, hWrite = nullptr;
        if (!CreatePipe(&hRead, &hWrite, &sa, 0))
            return;
        m_read.Reset(hRead);
        // Both ends were created inheritable; the child is to get the write end alone.
        SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hWrite;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // Without its last backslash, which would escape the closing quote.
        const std::wstring folder = root.substr(0, root.find_last_not_of(L'\\') + 1);
        std::wstring command = L"\"" + CFileHelper::GetModuleDir() + L"IMBaseLib_HistoryWriterChild.exe\" \"" + folder + L"\"";
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer
        // rather than a constant.
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            m_process.Reset(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        // The child has its own copy. If this one stayed open, the pipe would never report its end
        // and NextCommit would block after the writer's death.
        CloseHandle(hWrite);
    }
    ~CWriterChild() { Kill(); }

    bool IsRunning() const { return m_process.Get() != nullptr; }

    // The next "committed <n>" line; -1 when the writer ended.
    int NextCommit()
    {
        std::string line;
        char c = 0;
        DWORD nRead = 0;
        while (ReadFile(m_read.Get(), &c, 1, &nRead, nullptr) && nRead == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            // Other output of the writer does not match and is skipped.
            int n = -1;
            if (sscanf(line.c_str(), "committed %d", &n) == 1)
                return n;
            line.clear();
        }
        return -1;
    }

    void Kill()
    {
        if (!m_process.Get())
            return;
        TerminateProcess(m_process.Get(), 9);
        // TerminateProcess returns before the process is gone. The database must not be opened
        // while the writer may still hold it.
        WaitForSingleObject(m_process.Get(), INFINITE);
        m_process.Reset();
    }

private:
    CKernelHandle m_process;
    CKernelHandle m_read;
};

TEST(HistoryCrashTest, AKilledWriterLosesAtMostItsOpenBatch)
{
    CTempDir root;
    int nCommitted = 0;
    {
        CWriterChild child(root.Path());
        ASSERT_TRUE(child.IsRunning());
        for (int nLines = 0; nCommitted < 300; ++nLines) {
            ASSERT_LT(nLines, 1000) << "the writer stores nothing";
            const int n = child.NextCommit();
            // The numbers may not fall, which also catches the -1 of a writer that ended.
            ASSERT_GE(n, nCommitted) << "the writer stopped by itself";
            nCommitted = n;
        }
        child.Kill();
    }
    const std::string path = Utf8(root.File(L"users\\4242\\IM.db"));
    long long nStored = 0;
    {
        CBareDB file(path);
        EXPECT_EQ((Rows{{"ok"}}), file.Query("PRAGMA integrity_check;"));
        nStored = file.Number("SELECT COUNT(*) FROM USERMSG_10001;");
        // The file may hold more than was read from the pipe, as the writer kept running until the
        // kill.
        EXPECT_GE(nStored, nCommitted) << "what was committed survives";
        EXPECT_EQ(0, nStored % 10) << "batches of ten are stored whole";
        // Numbering starts at 0, so 300 stored rows have IDs 0 to 299 and the next is 300.
        EXPECT_EQ(nStored, file.Number("SELECT NEXTID FROM INDEXID WHERE USERID='10001';")) << "rows and numbering agree";
        EXPECT_EQ(nStored - 1, file.Number("SELECT MAX(ID) FROM USERMSG_10001;"));
    }

    // The next logon reads the file and the ring goes on after the stored rows.
    SetUserPathRoot(root.Path());
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    {
        CMainCharBase mainChar;
        // Has to match the folder users\4242 that the writer filled.
        mainChar.m_id = 4242;
        snprintf(mainChar.m_account, sizeof(mainChar.m_account), "me");
        OpenLocalDB(mainChar);
        EXPECT_NE(nullptr, g_historyDB.GetDB());
        CIMUser* pPeer = CRelationManager::GetSingleton()->AddUserToFriendGroup(1, 10001);
        LoadMsgIndexInfo(10001, MSGKIND_USER);
        EXPECT_EQ(static_cast<uint32_t>(nStored), pPeer->m_msgIndex.GetNextNumber());
        SaveAllToLocalDB(mainChar);
        SetHistorySession(nullptr, nullptr);
    }
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
    SetUserPathRoot(L"");
}

} // namespace
