#pragma once
// Category 2 of the command bus: events about the logged-on user (presence,
// replies to the own requests, the own data received at logon) and about
// single contacts whose own data changed. Records arrive as WPARAM with
// their length as LPARAM, except where a sub-id says otherwise; every read
// is bounded by that length.
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"

#include <cstddef>
#include <cstdint>

class CAppCommandParser_MainChar : public CAppCommandParser {
public:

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
    // The own level arrived: the base-info page of a visible settings
    // window shows it.
    static void OnLevelInfo();
    static void OnSetResidentGuildResult(const void* pRecord, size_t nLen);
    static void OnWebGameList(const void* pRecord, size_t nLen);

private:
    static const stAppEventRow<CAppCommandParser_MainChar> s_rows[];
};
