#pragma once
// The logon dialog's and the logon sequence's view of the remembered
// accounts kept by the system settings. bVorna picks the list of numeric
// Vorna accounts, else the list of Kestrin pass accounts. A missing settings
// object is reported and the call does nothing else.
#include "IMLib/Config/SysParameter.h"

#include <cstdint>
#include <string>

class CHistoryUserHelper {
public:
    static int GetHistoryUserCount(bool bVorna);
    // 0 on an empty list.
    static void GetHistoryUserID(int nIndex, uint32_t& dwID, bool bVorna);
    // A single space on an empty list.
    static void GetHistoryUserKestrinAccount(int nIndex, std::string& strAccount, bool bVorna);
    // 0 on an empty list.
    static void GetHistoryUserNetType(int nIndex, uint8_t& byType, bool bVorna);
    // 0 unless an entry of the chosen list, or else of the other, has exactly
    // this account.
    static void GetHistoryUserIDByKestrinAccount(const char* pszAccount, uint32_t& dwID, bool bVorna);
    // "" unless an entry of the chosen list, or else of the other, has this id.
    static void GetHistoryUserKestrinAccountByID(uint32_t dwID, std::string& strAccount, bool bVorna);
};
