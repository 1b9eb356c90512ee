#pragma once
// Category 2 of the command bus: events about the logged-on user (presence,
// replies to the own requests, the own data received at logon) and about
// single contacts whose own data changed. Records arrive as WPARAM with
// their length as LPARAM, except where a sub-id says otherwise; every read
// is bounded by that length.
#include "IMLib/AppCommand/AppCommandParser.h"

#include <cstddef>
#include <cstdint>

class CAppCommandParser_MainChar : public CAppCommandParser {
public:
    enum {
        SUB_STATE_CHANGE = 0, SUB_USER_SEARCH = 1, SUB_HEAD_CHANGE = 2, SUB_USERDEF_HEAD = 3, SUB_USERDEF_HEAD_DELETED = 4,
        SUB_OWN_DATA = 5, SUB_USER_STATE = 6, SUB_NOTE_TEXT = 7, SUB_NOTE_SAVED = 8, SUB_CHANNEL_USER_INFO = 9,
        SUB_HEAD_QUEUE = 10, SUB_HEAD_DROP = 11, SUB_CONDITION_SEARCH = 12, SUB_USER_NAME = 13, SUB_USER_SIGN = 14,
        SUB_USER_INFO = 15, SUB_RESIDENT_GUILD = 16, SUB_LEVEL_INFO = 17, SUB_WEB_GAMES = 18, SUB_GROUPS_CHANGED = 19,
        SUB_FRIEND_SEARCH = 20, SUB_USERS_STATE = 21,
    };

    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

    static void OnMainCharStateChange(uint16_t wNewState, uint16_t wOldState);
    static void OnChangeHeadResult(const void* pRecord, size_t nLen);
    static void OnUserDefHeadResult(const void* pRecord, size_t nLen);
    static void OnDelUserDefHeadResult(const void* pRecord, size_t nLen);
    static void OnUserStateChange(uint32_t dwUserID, bool bDelayRebuild);
    static void OnUsersStateChange(const void* pRecord, size_t nLen);
    static bool OnChannelUserInfo(const void* pRecord, size_t nLen);
    static void OnUserNameChange(uint32_t dwUserID);
    static void OnUserSignChange(uint32_t dwUserID);
    static void OnUserInfoChange(uint32_t dwUserID);
    static void OnSetResidentGuildResult(const void* pRecord, size_t nLen);
    static void OnWebGameList(const void* pRecord, size_t nLen);
};
