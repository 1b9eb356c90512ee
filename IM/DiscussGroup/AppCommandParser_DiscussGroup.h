#pragma once
// Category 7 of the command bus: discussion groups. Brings the groups tree,
// the latest contacts, the group's chat window, the tray and the notice
// queue up to date; where a new message goes follows the group's receive
// mode and the own setting "自动弹出消息" (mode 5 always pops the window
// up). Names handed over are
// read within their 33-byte field, member lists within their vector. Every
// sub-id, known or not, answers true. UI thread only; keeps no state.
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"

#include <cstdint>
#include <vector>

class CDiscussGroup;
class IMutliChatWnd;

class CAppCommandParser_DiscussGroup : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    static const stAppEventRow<CAppCommandParser_DiscussGroup> s_rows[];

    void OnAddDiscussGroup(uint32_t dwGroupID, const char* pszNameField);
    void OnUpdateDiscussGroup(uint32_t dwGroupID, const char* pszNameField);
    void OnDiscussGroupMessageNew(uint32_t dwGroupID, uint32_t dwNumber);
    void OnDelUser(uint32_t dwUserID, uint32_t dwGroupID);
    void OnAddUser(uint32_t dwGroupID, const std::vector<uint32_t>* pJoined);
    void OnUpdateUserInfo(uint32_t dwUserID);
    void OnUpdatePublicInfo(uint32_t dwGroupID);
    void OnCreateLimit();
    // Modes 1, 2 and 5 with a visible window: shown and flashed until the
    // window comes forward, or only queued. True when it was shown.
    bool PushToVisible(IMutliChatWnd& chat, CDiscussGroup& group, uint32_t dwNumber, DWORD dwFlash);
    // Modes 1 and 5 without a visible window.
    void PopOrNotify(const CDiscussGroup& group);
};
