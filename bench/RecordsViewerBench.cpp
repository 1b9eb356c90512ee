// The records viewer over a keyed history database holding 10,000 stored
// messages of one friend: the load that shows the newest page (page 200)
// should take under 0.5 s, and showing page 1 at most 1.5 times as long as
// showing page 200, so the oldest records cost no more to reach than the
// newest.
#include "Bench.h"
#include "BenchWindow.h"

#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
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

const int kMessages = 10000;
const uint32_t kPeer = 10001;
const uint32_t kOwn = 50005;
const int kRounds = 5;
const double kNewestBoundMs = 500;
const double kOldestRatio = 1.5;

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
        bench::Verdict("records viewer newest page of 200, load", newest * 1e3 / kRounds, "ms", kNewestBoundMs);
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
