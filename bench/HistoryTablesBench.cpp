// Saves the large account's contacts into IM.db the way the logout does and
// reads them back the way the next logon and the flock announcements do:
// USER, STRANGER, BLACK, TEMPCHATGROUP, LATEST, then every flock with its
// members. Each pass ends with its commit; the open (key derivation) is
// timed apart.
#include "Bench.h"
#include "LargeAccount.h"

#include "IMBaseLib/LocalDB/FlockTable.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/TempChatTable.h"
#include "IMBaseLib/LocalDB/UserTable.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
using namespace large_account;

const char kFile[] = "HistoryTablesBench.db";
const uint32_t kStrangers = 200;
const uint32_t kTempChats = 50;

// The rest of a large account: strangers, a black list, temporary chats and
// the profile texts the USER rows carry.
void AddTheRest(CRelationManager& relation)
{
    for (uint32_t i = 0; i < kStrangers; ++i)
        relation.AddUserToFriendGroup(i % 4 ? RELATIONGROUPID_SYSTEM_STRANGER : RELATIONGROUPID_SYSTEM_BLACKLIST, kFirstStranger + i);
    for (uint32_t i = 0; i < kTempChats; ++i)
        relation.AddUserToTempChat(kFirstStranger + kStrangers + i, kFirstFlock + i, TEMPCHAT_FROM_FLOCK)->dwLastReceiveTime =
            GetServerSeconds();
    for (const auto& entry : relation.GetUserList()) {
        CIMUser& user = *relation.GetUser(entry.first);
        snprintf(user.m_info.szName, sizeof(user.m_info.szName), "name %u", entry.first);
        snprintf(user.m_info.szMyWord, sizeof(user.m_info.szMyWord), "it's me, %u, with a longer line about myself", entry.first);
        snprintf(user.m_remarkName, sizeof(user.m_remarkName), "remark %u", entry.first);
    }
}

double Ms(double start)
{
    return (bench::Seconds() - start) * 1000;
}

void SaveAll(const CRelationManager& relation)
{
    SaveUsersToTable(kUserTable);
    SaveFriendGroupToTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    SaveFriendGroupToTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
    SaveTempChatToTable(kTempChatTable);
    SaveLatestToTable(kLatestTable);
    for (const auto& entry : relation.GetFlocks())
        SaveFlockToTables(kFlockTable, kFlockUserTable, kUserTable, entry.first, true);
    g_historyDB.CommitIfDue(true);
}

void LoadAll(CRelationManager& relation)
{
    LoadUsersFromTable(kUserTable);
    LoadFriendGroupFromTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    LoadFriendGroupFromTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
    LoadTempChatFromTable(kTempChatTable);
    LoadLatestFromTable(kLatestTable);
    for (uint32_t f = 0; f < kFlocks; ++f)
        LoadFlockFromTables(kFlockUserTable, kFlockTable, kFirstFlock + f);
    g_historyDB.CommitIfDue(true);
}

size_t MemberCount(const CRelationManager& relation)
{
    size_t n = 0;
    for (const auto& entry : relation.GetFlocks())
        n += entry.second.GetMembers().size();
    return n;
}

} // namespace

int main()
{
    const int kRuns = 5;
    std::vector<double> opens, saves, loads;
    size_t nUsers = 0, nMembers = 0, nLoadedUsers = 0, nLoadedMembers = 0;
    for (int run = 0; run < kRuns; ++run) {
        DeleteFileA(kFile);
        CCheckedTables::Forget();
        std::unique_ptr<CRelationManager> pModel = LoadModel(false);
        AddTheRest(*pModel);
        nUsers = pModel->GetUserList().size();
        nMembers = MemberCount(*pModel);

        double start = bench::Seconds();
        if (!g_historyDB.Open(kFile))
            return 1;
        opens.push_back(Ms(start));
        start = bench::Seconds();
        SaveAll(*pModel);
        saves.push_back(Ms(start));
        g_historyDB.Close();
        pModel.reset();

        // The next logon: the server's friend list is there before the tables
        // are read; the flocks come as the server announces them.
        std::unique_ptr<CRelationManager> pLoaded(new CRelationManager);
        AddFriends(*pLoaded);
        if (!g_historyDB.Open(kFile))
            return 1;
        start = bench::Seconds();
        LoadAll(*pLoaded);
        loads.push_back(Ms(start));
        g_historyDB.Close();
        nLoadedUsers = pLoaded->GetUserList().size();
        nLoadedMembers = MemberCount(*pLoaded);
    }
    DeleteFileA(kFile);
    printf("%zu users, %u flocks with %zu member rows; loaded back %zu users, %zu members\n", nUsers, kFlocks, nMembers, nLoadedUsers,
           nLoadedMembers);
    printf("%-38s first %7.1f ms, median of %d %7.1f ms\n", "open with the history key", opens[0], kRuns, bench::Median(opens));
    printf("%-38s first %7.1f ms, median of %d %7.1f ms\n", "save the contacts and flocks", saves[0], kRuns, bench::Median(saves));
    printf("%-38s first %7.1f ms, median of %d %7.1f ms\n", "load them back", loads[0], kRuns, bench::Median(loads));
    return nLoadedMembers == nMembers ? 0 : 1;
}
