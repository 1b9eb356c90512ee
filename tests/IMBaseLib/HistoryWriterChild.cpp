// A logged-on user who receives messages without end, started and killed by
// the crash test. Arguments: the program folder to use. After every commit
// of the history it prints "committed <n>" with the number of messages the
// file holds from then on.
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMBaseLib/UserPaths.h"

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    SetUserPathRoot(argv[1]);
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    CMainCharBase mainChar;
    mainChar.m_id = 4242;
    snprintf(mainChar.m_account, sizeof(mainChar.m_account), "me");
    OpenLocalDB(mainChar);
    const uint32_t dwPeer = 10001;
    CIMUser* pPeer = CRelationManager::GetSingleton()->AddUserToFriendGroup(1, dwPeer);
    LoadMsgIndexInfo(dwPeer, MSGKIND_USER);
    for (uint32_t i = 0;; ++i) {
        CChatMessageManager::stP2PChatMessage msg;
        msg.senderId = dwPeer;
        msg.receiverId = mainChar.m_id;
        msg.senderName = "peer";
        msg.receiverName = "me";
        msg.text = std::string(70, ' ') + "message " + std::to_string(i) + std::string(2000, 'x');
        msg.localTime.year = 2011;
        msg.localTime.month = 3;
        msg.localTime.day = 1 + static_cast<int>(i / 86400 % 28);
        msg.localTime.hour = static_cast<int>(i / 3600 % 24);
        msg.localTime.minute = static_cast<int>(i / 60 % 60);
        msg.localTime.second = static_cast<int>(i % 60);
        pPeer->m_msgIndex.AddMsg(msg);
        SaveMsgCacheToLocalDB(dwPeer, MSGKIND_USER);
        if (g_historyDB.GetWriteCount() == 0) {
            printf("committed %d\n", pPeer->m_msgIndex.GetLastStored() + 1);
            fflush(stdout);
        }
    }
}
