/*
 * Forwards each query about remembered accounts to the system settings singleton, fetched anew on
 * each call. Without the singleton the count is 0 and the out parameters keep what the caller put
 * in them.
 */
#include "IMLib/HistoryUserHelper.h"

#include "WySystem/Log.h"

namespace {
// Asserts on a missing singleton but still returns the null, so callers test the pointer
// themselves.
CSysParameter* Settings()
{
    CSysParameter* pSysParam = CSysParameter::GetSingleton();
    WY_ASSERT(pSysParam);
    return pSysParam;
}
} // namespace

int CHistoryUserHelper::GetHistoryUserCount(bool bVorna)
{
    CSysParameter* p = Settings();
    return p ? p->GetHistoryUserCount(bVorna) : 0;
}

void CHistoryUserHelper::GetHistoryUserID(int nIndex, uint32_t& dwID, bool bVorna)
{
    if (CSysParameter* p = Settings())
        p->GetHistoryUserID(nIndex, dwID, bVorna);
}

void CHistoryUserHelper::GetHistoryUserKestrinAccount(int nIndex, std::string& strAccount, bool bVorna)
{
    if (CSysParameter* p = Settings())
        p->GetHistoryUserAccount(nIndex, strAccount, bVorna);
}

void CHistoryUserHelper::GetHistoryUserNetType(int nIndex, uint8_t& byType, bool bVorna)
{
    if (CSysParameter* p = Settings())
        p->GetHistoryUserNetType(nIndex, byType, bVorna);
}

void CHistoryUserHelper::GetHistoryUserIDByKestrinAccount(const char* pszAccount, uint32_t& dwID, bool bVorna)
{
    if (CSysParameter* p = Settings()) {
        // Cleared before the look-up, so an old id in the caller's variable cannot pass for a
        // match.
        dwID = 0;
        p->GetHistoryUserIDByAccount(pszAccount, dwID, bVorna);
    }
}

void CHistoryUserHelper::GetHistoryUserKestrinAccountByID(uint32_t dwID, std::string& strAccount, bool bVorna)
{
    if (CSysParameter* p = Settings()) {
        strAccount.clear();
        p->GetHistoryUserAccountByID(dwID, strAccount, bVorna);
    }
}
