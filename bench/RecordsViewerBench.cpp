// The records viewer over a keyed history database holding 10,000 stored
// messages of one friend: the load that shows the newest page (page 200)
// should take under 0.5 s, and showing page 1 at most 1.5 times as long as
// showing page 200, so the oldest records cost no more to reach than the
// newest. Beside the load stands the same page read the plain way: the
// table's count and its newest 50 rows through one query each on the same
// connection, their lines written at once into a bare rich edit of the
// system as plain text, scrolled to the end and painted.
#include "Bench.h"
#include "BenchWindow.h"

#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const int kMessages = 10000;
const uint32_t kPeer = 10001;
const uint32_t kOwn = 50005;
const int kRounds = 5;
const double kNewestBoundMs = 500;
const double kOldestRatio = 1.5;
const int kPageRecords = 50;
// What the history keeps before a message's text: its font.
const size_t kFontHeaderChars = 70;

std::string Header()
{
    char header[80];
    snprintf(header, sizeof(header), "%32s%4d%8d%3d%3d%10d%10d", "SimSun", 180, 0, 134, 0, 0, 0);
    return header;
}

CChatMessageManager::stP2PChatMessage Message(int i)
{
    CChatMessageManager::stP2PChatMessage msg;
    msg.senderId = i % 2 ? kOwn : kPeer;
    msg.receiverId = i % 2 ? kPeer : kOwn;
    msg.senderName = appWideToAnsi(L"张三");
    msg.receiverName = "me";
    msg.text = Header() + appWideToAnsi(L"你好，今天的会议改到下午三点 ") + "message " + std::to_string(i) + " http://example.test/";
    const int nDay = i / 400;
    const int nSeconds = i % 400 * 60;
    msg.localTime = {nSeconds % 60, nSeconds / 60 % 60, 8 + nSeconds / 3600, 1 + nDay % 28, 1 + nDay / 28, 2011, 0};
    return msg;
}

std::wstring FreshFolder()
{
    wchar_t szTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, szTemp);
    const std::wstring folder = std::wstring(szTemp) + L"RecordsViewerBench" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void Seed()
{
    CIMUser* pUser = CRelationManager::GetSingleton()->AddUserToFriendGroup(1, kPeer);
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    for (int i = 0; i < kMessages; ++i) {
        pUser->m_msgIndex.AddMsg(Message(i));
        SaveMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    }
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    g_historyDB.CommitIfDue(true);
}

double TimePage(CWebChatRecordDlg& viewer, UINT nButton)
{
    const double start = bench::Seconds();
    viewer.SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    return bench::Seconds() - start;
}

struct stRow {
    std::string sender, time, msg;
};

// The table's count, as the page buttons need it, and its newest rows,
// newest first.
std::vector<stRow> NewestRows(sqlite3* pDB, const std::string& table, int& nCount)
{
    sqlite3_stmt* pCount = nullptr;
    sqlite3_prepare_v2(pDB, ("SELECT COUNT(*) FROM " + table + ";").c_str(), -1, &pCount, nullptr);
    nCount = sqlite3_step(pCount) == SQLITE_ROW ? sqlite3_column_int(pCount, 0) : 0;
    sqlite3_finalize(pCount);
    sqlite3_stmt* pPage = nullptr;
    const std::string page = "SELECT SRCUSERNAME, TIME, MSG FROM " + table + " ORDER BY ID DESC LIMIT ?;";
    sqlite3_prepare_v2(pDB, page.c_str(), -1, &pPage, nullptr);
    sqlite3_bind_int(pPage, 1, kPageRecords);
    std::vector<stRow> rows;
    auto column = [pPage](int n) {
        const unsigned char* pText = sqlite3_column_text(pPage, n);
        return pText ? std::string(reinterpret_cast<const char*>(pText)) : std::string();
    };
    while (sqlite3_step(pPage) == SQLITE_ROW)
        rows.push_back({column(0), column(1), column(2)});
    sqlite3_finalize(pPage);
    return rows;
}

// The newest page's lines as plain text, oldest first: a date line where
// the day changes, the sender and the time, the text behind its font
// header.
std::wstring NewestPageText(sqlite3* pDB, const std::string& table)
{
    int nCount = 0;
    const std::vector<stRow> rows = NewestRows(pDB, table, nCount);
    std::wstring text, day;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const std::wstring thisDay = appAnsiToWide(it->time.substr(0, 10), CP_UTF8);
        if (thisDay != day)
            text += L"日期:" + thisDay + L"\r\n";
        day = thisDay;
        text += appAnsiToWide(it->sender, CP_UTF8) + L"  " + appAnsiToWide(it->time, CP_UTF8) + L"\r\n" +
                appAnsiToWide(it->msg.substr(std::min(it->msg.size(), kFontHeaderChars)), CP_UTF8) + L"\r\n";
    }
    return text;
}

// Milliseconds a load of the newest page into the bare rich edit takes, of
// kRounds loads; negative when the rich edit could not be made.
double BareLoadMs(HWND hParent, sqlite3* pDB)
{
    HWND hEdit = bench::CreateBareRichEdit(hParent, 420, 293);
    if (!hEdit)
        return -1;
    const std::string table = appWideToAnsi(MakeMsgTableName(kUserMsgPrefix, kPeer));
    const double start = bench::Seconds();
    for (int i = 0; i < kRounds; ++i) {
        const std::wstring text = NewestPageText(pDB, table);
        ::SetWindowTextW(hEdit, text.c_str());
        ::SendMessageW(hEdit, WM_VSCROLL, SB_BOTTOM, 0);
        ::UpdateWindow(hEdit);
    }
    const double ms = (bench::Seconds() - start) * 1e3 / kRounds;
    ::DestroyWindow(hEdit);
    return ms;
}

} // namespace

int main()
{
    int nExit = 0;
    HWND hParent = bench::OpenControlParent("RecordsViewerBench", nExit);
    if (!hParent)
        return nExit;
    ::OleInitialize(nullptr);
    const std::wstring folder = FreshFolder();
    SetUserPathRoot(folder);
    CreateUsersFolder();
    CMainCharacter::NewInstance()->m_id = kOwn;
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    g_historyDB.Open(appWideToAnsi(folder + L"IM.db", CP_UTF8).c_str());
    Seed();
    const double bareMs = BareLoadMs(hParent, g_historyDB.GetDB());
    if (bareMs < 0) {
        fprintf(stderr, "RecordsViewerBench could not make the system's rich edit\n");
        return 1;
    }
    {
        CWebChatRecordDlg viewer;
        viewer.Create(CWnd::FromHandle(hParent));
        viewer.MoveWindow(0, 0, 420, 320);
        viewer.ShowWindow(SW_SHOW);
        viewer.LoadConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
        double start = bench::Seconds();
        viewer.Load();
        const double first = bench::Seconds() - start;
        double newest = 0;
        for (int i = 0; i < kRounds; ++i) {
            start = bench::Seconds();
            viewer.Load();
            newest += bench::Seconds() - start;
        }
        double oldest_s = 0, newest_s = 0;
        for (int i = 0; i < kRounds; ++i) {
            oldest_s += TimePage(viewer, IDC_RECORD_PAGE_FIRST);
            newest_s += TimePage(viewer, IDC_RECORD_PAGE_LAST);
        }
        printf("%-40s %12.1f ms\n", "newest page of 200, first load", first * 1e3);
        bench::Verdict("records viewer newest page of 200, load, against a bare rich edit", newest * 1e3 / kRounds, "ms", bareMs,
                       bench::FigureBound{kNewestBoundMs});
        printf("%-40s %12.1f ms/page\n", "page 1", oldest_s * 1e3 / kRounds);
        printf("%-40s %12.1f ms/page\n", "page 200", newest_s * 1e3 / kRounds);
        bench::Verdict("records viewer page 1 against page 200", oldest_s * 1e3 / kRounds, "ms/page", newest_s * 1e3 / kRounds,
                       bench::RatioBound{kOldestRatio});
        viewer.DestroyWindow();
    }
    g_historyDB.Close();
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
    CMainCharacter::RemoveInstance();
    SetUserPathRoot(L"");
    ::DestroyWindow(hParent);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
