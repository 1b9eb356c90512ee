// The chat-record export and import over keyed history databases holding
// 20,000 stored messages (two friends of 10,000 each): the ".txt" export of
// their friend group through the export window, and the import of their
// ".bak" file into a fresh history of the same account, should each take
// under 5 s. Beside the export stands reading the same messages back from
// the history, which any export does; beside the import, writing them into
// the history as the chat windows do.
#include "Bench.h"
#include "BenchWindow.h"

#include "IM/Chat/Records/ExportChatRecordDlg.h"
#include "IM/Chat/Records/InportRecordTask.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The labels in main give the total as 20,000 messages, so this count and the two friends below
// must keep multiplying to that.
const int kPerFriend = 10000;
const uint32_t kFriends[] = {10001, 10002};
const uint32_t kOwn = 50005;
const double kBoundMs = 5000;

std::string Header()
{
    // The field widths add up to 32+4+8+3+3+10+10 = 70 characters, so the header and its
    // terminator fit the 80 bytes. A wider field has to keep within that.
    char header[80];
    snprintf(header, sizeof(header), "%32s%4d%8d%3d%3d%10d%10d", "SimSun", 180, 0, 134, 0, 0, 0);
    return header;
}

CChatMessageManager::stP2PChatMessage Message(uint32_t dwPeer, int i)
{
    // Odd messages go from the own account to the friend and even ones come the other way, so both
    // directions are stored in equal number.
    CChatMessageManager::stP2PChatMessage msg;
    msg.senderId = i % 2 ? kOwn : dwPeer;
    msg.receiverId = i % 2 ? dwPeer : kOwn;
    msg.senderName = appWideToAnsi(L"张三");
    msg.receiverName = "me";
    msg.text = Header() + appWideToAnsi(L"你好【/12】今天的会议改到下午三点 ") + "message " + std::to_string(i) + " http://example.test/";
    const int nDay = i / 400;
    // Each day holds 400 messages a minute apart, starting at 8:00; the last is 399 minutes in, at
    // 14:39. Message 1234 falls on nDay 3 with 34 * 60 = 2040 seconds, which gives 8:34:00 on 4
    // January. With 10,000 messages nDay reaches 24, so the month stays 1.
    const int nSeconds = i % 400 * 60;
    msg.localTime = {nSeconds % 60, nSeconds / 60 % 60, 8 + nSeconds / 3600, 1 + nDay % 28, 1 + nDay / 28, 2011, 0};
    return msg;
}

std::wstring FreshFolder(const wchar_t* pszName)
{
    wchar_t szTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, szTemp);
    // The process id keeps two runs at once out of each other's folders. The closing backslash
    // matters, because main appends file names directly to the result.
    const std::wstring folder = std::wstring(szTemp) + pszName + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void OpenHistory(const std::wstring& folder)
{
    // The root comes first, since the user's folder path is asked for after it. CreateDirectoryW
    // makes only the last folder of a path, so the users folder has to exist before the account's
    // own.
    SetUserPathRoot(folder);
    CreateUsersFolder();
    ::CreateDirectoryW(GetUserFolderPath(kOwn).c_str(), nullptr);
    OpenHistoryDB(L"me", kOwn);
}

// Seconds to write the messages as the chat windows keep them.
double Seed()
{
    const double start = bench::Seconds();
    for (uint32_t dwPeer : kFriends) {
        // Group 1 is the group TimeExport hands to the export window, so the friends have to be
        // added to it here.
        CIMUser* pUser = CRelationManager::GetSingleton()->AddUserToFriendGroup(1, dwPeer);
        LoadMsgIndexInfo(dwPeer, MSGKIND_USER);
        for (int i = 0; i < kPerFriend; ++i) {
            pUser->m_msgIndex.AddMsg(Message(dwPeer, i));
            SaveMsgCacheToLocalDB(dwPeer, MSGKIND_USER);
        }
        // The flush and the forced commit run before the clock is read, so their cost counts as
        // part of writing.
        FlushMsgCacheToLocalDB(dwPeer, MSGKIND_USER);
    }
    g_historyDB.CommitIfDue(true);
    return bench::Seconds() - start;
}

// Seconds to read every message of both friends back.
double TimeReadBack()
{
    const double start = bench::Seconds();
    size_t nRead = 0;
    for (uint32_t dwPeer : kFriends) {
        // A fresh list for each friend, so filling and releasing it both fall within the measured
        // time.
        LocalMsgList all;
        LoadAllLocalMsgRecords(dwPeer, MSGKIND_USER, all);
        nRead += all.size();
    }
    const double seconds = bench::Seconds() - start;
    // Printed after the clock has stopped; 20,000 here shows that the reading covered everything
    // Seed wrote.
    printf("%-40s %12zu\n", "  messages read back", nRead);
    return seconds;
}

double TimeExport(const std::wstring& path)
{
    const double start = bench::Seconds();
    CExportChatRecordDlg dialog(nullptr, CExportChatRecordDlg::NODE_FRIEND_GROUP, 1, path.c_str());
    // Nothing here presses a button: DoModal returns once the dialog ends itself, and creating and
    // closing the window count in the time.
    dialog.DoModal();
    return bench::Seconds() - start;
}

double TimeImport(HWND hReport, const std::wstring& path)
{
    const double start = bench::Seconds();
    CInportRecordTask task;
    g_historyDB.CommitIfDue(true);
    task.Start(hReport, path, "me", kOwn);
    // This blocks the thread that takes hReport's messages, so index reports posted to it stay
    // queued until the loop below.
    task.Wait();
    const double seconds = bench::Seconds() - start;
    MSG msg;
    // The loop renumbers each reported conversation after the time was taken. wParam carries the
    // conversation's id, the low byte of lParam its kind and the bits from 16 up a number:
    // 0x00050001 means kind 1 and number 5. Other messages for this window are dropped without
    // being dispatched.
    while (::PeekMessageW(&msg, hReport, 0, 0, PM_REMOVE)) {
        if (msg.message == CInportRecordTask::WM_INPORT_INDEX)
            RenumberImportedConversation(static_cast<uint32_t>(msg.wParam), static_cast<uint8_t>(msg.lParam & 0xFF),
                                         static_cast<int>(msg.lParam >> 16));
    }
    return seconds;
}

} // namespace

int main()
{
    int nExit = 0;
    HWND hParent = bench::OpenControlParent("RecordsExportBench", nExit);
    if (!hParent)
        return nExit;
    const std::wstring first = FreshFolder(L"RecordsExportBenchA");
    const std::wstring second = FreshFolder(L"RecordsExportBenchB");
    CMainCharacter* pMe = CMainCharacter::NewInstance();
    pMe->m_id = kOwn;
    snprintf(pMe->m_account, sizeof(pMe->m_account), "me");
    // The session gets the character only after its id and account are filled in.
    SetHistorySession(pMe, nullptr);
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    OpenHistory(first);
    const double seedSeconds = Seed();
    const double readSeconds = TimeReadBack();
    const std::wstring text = first + L"records.txt";
    const std::wstring bak = first + L"records.bak";
    const double textSeconds = TimeExport(text);
    // Only the file matters here, so the time is dropped. It has to be written before the first
    // history closes, as the import reads it later.
    TimeExport(bak);
    g_historyDB.Close();

    OpenHistory(second);
    // The friends Seed added are still in the relation manager, so only their indexes are loaded
    // again, now from the fresh history.
    for (uint32_t dwPeer : kFriends)
        LoadMsgIndexInfo(dwPeer, MSGKIND_USER);
    const double importSeconds = TimeImport(hParent, bak);
    LocalMsgList all;
    LoadAllLocalMsgRecords(kFriends[0], MSGKIND_USER, all);
    bench::Verdict(".txt export of 20,000 messages, against reading them back", textSeconds * 1e3, "ms", readSeconds * 1e3,
                   bench::FigureBound{kBoundMs});
    bench::Verdict(".bak import of 20,000 messages, against writing them", importSeconds * 1e3, "ms", seedSeconds * 1e3,
                   bench::FigureBound{kBoundMs});
    printf("%-40s %12zu\n", "  messages of the first friend after", all.size());
    // Windows does not delete a database file that is still open, so closing comes before the
    // folders are removed.
    g_historyDB.Close();

    // The session lets go of the character before RemoveInstance destroys it.
    SetHistorySession(nullptr, nullptr);
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
    CMainCharacter::RemoveInstance();
    SetUserPathRoot(L"");
    ::DestroyWindow(hParent);
    std::error_code error;
    std::filesystem::remove_all(first, error);
    std::filesystem::remove_all(second, error);
    return 0;
}
