#pragma once
// The accounts whose logon the client remembers, with the logon token that
// lets them log on again without the password and the choice of logging on
// automatically at start-up. The list lives in the enciphered file
// "data\AutoLogin.dat" of the program folder, the single source of truth:
// every reading function reloads it first. The tokens in it are protected
// for the Windows user who saved them (WySystem/UserSecret.h); a file that
// still holds one as it is, as older clients wrote it, is rewritten when it
// is first read. UI thread only.
#include "IMLib/Logon/AccountType.h"

#include <cstdint>
#include <string>
#include <vector>

struct stAutoLoginItem {
    std::string strAccount;
    // The account's logon token written as an unsigned decimal number; never
    // the password.
    std::string strPassword;
    bool bAutoLogin = false;
    int32_t nTokenType = ACCOUNT_KESTRIN_PASS;

    stAutoLoginItem() = default;
    stAutoLoginItem(const stAutoLoginItem&) = default;
    stAutoLoginItem& operator=(const stAutoLoginItem&) = default;
    // Wipes the token text.
    ~stAutoLoginItem();
};

class CAutoLoginHelper {
public:
    // Empties the list and reads the file; a missing, short, truncated or
    // damaged file gives an empty list.
    static void LoadLoginFile();
    // Auto-logon implies remember. With an account and a non-zero token: an
    // auto-logon save clears the flag elsewhere; a saved account (matched
    // ignoring letter case) takes the flag, or leaves when not remembered; a
    // new remembered account is appended. The file is written in every case.
    static void SaveLoginFile(bool bAutoLogin, bool bRemember, const char* pszAccount, uint32_t dwToken,
                              enumAccountType eType);
    // Exact, case-sensitive match; false for a null account.
    static bool IsAutoLogin(const char* pszAccount);
    // The first item with auto-logon set; false when none, or its account is empty.
    static bool GetAutoLoginItem(std::string& strAccount, std::string& strPassword, int& nTokenType);
    // The token of the first item matching ignoring letter case; 0 when none
    // matches, the account is null, or the text holds no leading digits.
    static uint32_t GetSavedToken(const char* pszAccount);
    // Removes the first exact match and writes the file; nothing otherwise.
    static void DeleteLoginItem(const char* pszAccount);
    // Clears every auto-logon flag; writes the file when one was set.
    static void ClearAutoLogin();

    // The list as last loaded, in file order.
    static const std::vector<stAutoLoginItem>& Items();

private:
    static void WriteLoginFile();
    static std::vector<stAutoLoginItem> s_items;
};
