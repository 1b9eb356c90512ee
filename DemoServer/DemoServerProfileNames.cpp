// The demo server's news of a profile saved in the settings window: a new
// nickname or signature in the base information (3/40) reaches those whose
// friend the user is, logged on, as the main window's inline editors'
// records do (3/18 and 3/3 with his id), so their trees and chat windows
// name him anew.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/MainCharCmd.h"

void CDemoServer::PassProfileNames(uint32_t dwUser, const stPersonBaseFields& before)
{
    const stPersonBaseFields& now = ProfileOf(dwUser).base.person;
    std::vector<std::string> news;
    const std::string nick = FieldText(now.szNickName), mood = FieldText(now.szMood);
    if (!nick.empty() && nick != FieldText(before.szNickName)) {
        stUserNickNameMainCharCmd told;
        told.dwUserID = dwUser;
        SetFieldText(told.szNickName, nick);
        news.push_back(Bytes(told));
    }
    if (mood != FieldText(before.szMood)) {
        stUserMoodMainCharCmd told;
        told.dwUserID = dwUser;
        SetFieldText(told.szMood, mood);
        news.push_back(Bytes(told));
    }
    for (const std::string& record : news) {
        for (uint32_t dwWatcher : WatchersOf(dwUser))
            Deliver(dwWatcher, record, dwUser);
    }
}
