/*
 * Keeps the remembered logons in one static list and mirrors it to an enciphered XML file.
 * LoadLoginFile replaces the list from the file, unprotecting each token, and WriteLoginFile
 * rebuilds the whole file from the list. The query, delete and clear methods load first and then
 * search or edit the list, writing back only after a change. SaveLoginFile edits the list as it
 * stands in memory, so the list has to be loaded before it runs. Plain tokens are wiped from item
 * strings, text buffers and XML documents once they are done with.
 */
#include "IMLib/AutoLoginHelper.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/EncipheredXmlFile.h"
#include "IMLib/Config/SecureWipe.h"
#include "WySystem/Log.h"
#include "WySystem/UserSecret.h"

#include <tinyxml.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<stAutoLoginItem> CAutoLoginHelper::s_items;

namespace {
const char kRoot[] = "AutoLogin";
const char kItem[] = "item";
// The token never lies in the file as it is: "password" stays empty and the
// token goes beside it, protected for this Windows user. A file of an older
// client holds it in "password"; it is read and written anew at once.
const char kSecret[] = "secret";

std::wstring LoginFilePath()
{
    return GetConfigPath(L"data\\AutoLogin.dat");
}

// Turns a missing attribute into an empty string, so callers can compare or convert the result
// without a null check.
std::string Attribute(const TiXmlElement* pElement, const char* pszName)
{
    const char* pszValue = pElement->Attribute(pszName);
    return pszValue ? pszValue : "";
}

unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only, and compares the two bytes of a double-byte
// character exactly, so a trail byte that looks like a letter is not folded.
bool SameIgnoringCase(const std::string& strA, const char* pszB)
{
    // The bytes are read as unsigned so that values of 0x80 and above compare and fold correctly.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(strA.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pszB);
    // b is never read past its end: its terminator differs from the non-zero byte in a, and the
    // mismatch returns before b moves on. "Bob" against "bo" stops at the third byte.
    while (*a) {
        if (IsDBCSLeadByte(*a)) {
            if (a[0] != b[0] || a[1] != b[1])
                return false;
            // A lead byte that is the last byte of the string has only the terminator after it.
            // Both strings end here, and stepping by two would jump over that end.
            if (!a[1])
                return true;
            a += 2;
            b += 2;
        } else {
            if (FoldAscii(*a++) != FoldAscii(*b++))
                return false;
        }
    }
    // a is used up; the strings match only if b ends here too, so "bob" does not match "bobby".
    return *b == 0;
}

// The leading decimal digits, as an unsigned 32-bit number.
uint32_t ParseToken(const std::string& strText)
{
    // The sum is kept in 64 bits and checked after each digit, so it cannot wrap: before a step it
    // is at most 4294967295. "123x" gives 123, "4294967296" gives 4294967295, and text without a
    // leading digit gives 0.
    uint64_t nValue = 0;
    for (char c : strText) {
        if (c < '0' || c > '9')
            break;
        nValue = nValue * 10 + static_cast<unsigned>(c - '0');
        if (nValue > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(nValue);
}
} // namespace

stAutoLoginItem::~stAutoLoginItem()
{
    SecureWipe(strPassword);
}

const std::vector<stAutoLoginItem>& CAutoLoginHelper::Items()
{
    return s_items;
}

void CAutoLoginHelper::LoadLoginFile()
{
    // Emptied before the read, so a failed load leaves no accounts of an earlier one behind.
    s_items.clear();
    TiXmlDocument doc;
    if (!LoadEncipheredXml(LoginFilePath(), doc))
        return;
    bool bOldForm = false;
    if (const TiXmlElement* pRoot = doc.FirstChildElement(kRoot)) {
        for (const TiXmlElement* p = pRoot->FirstChildElement(kItem); p; p = p->NextSiblingElement(kItem)) {
            stAutoLoginItem item;
            item.strAccount = Attribute(p, "account");
            item.strPassword = Attribute(p, "password");
            // An empty "password" means the token is in the protected attribute. A filled one is
            // the plain form and marks the file for rewriting.
            if (item.strPassword.empty())
                appUnprotectForUser(Attribute(p, kSecret), item.strPassword);
            else
                bOldForm = true;
            item.bAutoLogin = Attribute(p, "autoLogin") == "true";
            item.nTokenType = atoi(Attribute(p, "tokenType").c_str());
            // An item without an account, or whose token could not be recovered, is left out, and
            // the next write drops it from the file as well. The list gets a copy; the local item
            // wipes its own token when it goes out of scope.
            if (!item.strAccount.empty() && !item.strPassword.empty())
                s_items.push_back(item);
        }
    }
    // The document may hold plain tokens, so it is wiped before the rewrite, which builds a
    // document of its own from the list.
    WipeXmlDocument(doc);
    if (bOldForm)
        WriteLoginFile();
}

void CAutoLoginHelper::WriteLoginFile()
{
    TiXmlDocument doc;
    AddDataFileDeclaration(doc);
    // LinkEndChild hands the new element to the document, which frees it; the same goes for the
    // items linked to the root below.
    TiXmlElement* pRoot = static_cast<TiXmlElement*>(doc.LinkEndChild(new TiXmlElement(kRoot)));
    if (!pRoot) {
        appAssertReleaseReport("pRoot", __FUNCTION__, __FILE__, __LINE__);
    } else {
        for (const stAutoLoginItem& item : s_items) {
            TiXmlElement* pItem = new TiXmlElement(kItem);
            pItem->SetAttribute("account", item.strAccount.c_str());
            pItem->SetAttribute("password", "");
            pItem->SetAttribute(kSecret, appProtectForUser(item.strPassword).c_str());
            pItem->SetAttribute("autoLogin", item.bAutoLogin ? "true" : "false");
            pItem->SetAttribute("tokenType", item.nTokenType);
            pRoot->LinkEndChild(pItem);
        }
    }
    SaveEncipheredXml(LoginFilePath(), doc);
    WipeXmlDocument(doc);
}

void CAutoLoginHelper::SaveLoginFile(bool bAutoLogin, bool bRemember, const char* pszAccount, uint32_t dwToken,
                                     enumAccountType eType)
{
    if (bAutoLogin)
        bRemember = true;
    if (pszAccount && dwToken != 0) {
        // At most one account may log on automatically, so the other flags are cleared before this
        // account takes its own.
        if (bAutoLogin) {
            for (stAutoLoginItem& item : s_items)
                item.bAutoLogin = false;
        }
        auto it = s_items.begin();
        while (it != s_items.end() && !SameIgnoringCase(it->strAccount, pszAccount))
            ++it;
        if (it != s_items.end()) {
            if (bRemember)
                it->bAutoLogin = bAutoLogin;
            else
                s_items.erase(it);
        } else if (bRemember) {
            // Reached only for an account not yet in the list. The longest token, 4294967295,
            // takes ten digits and a terminator, which fits the 16 bytes; the buffer is wiped once
            // the text is copied.
            stAutoLoginItem item;
            item.strAccount = pszAccount;
            char szToken[16];
            snprintf(szToken, sizeof(szToken), "%u", dwToken);
            item.strPassword = szToken;
            SecureWipe(szToken, sizeof(szToken));
            item.bAutoLogin = bAutoLogin;
            item.nTokenType = eType;
            s_items.push_back(item);
        }
    }
    WriteLoginFile();
}

bool CAutoLoginHelper::IsAutoLogin(const char* pszAccount)
{
    LoadLoginFile();
    if (!pszAccount)
        return false;
    for (const stAutoLoginItem& item : s_items) {
        if (item.strAccount == pszAccount && item.bAutoLogin)
            return true;
    }
    return false;
}

bool CAutoLoginHelper::GetAutoLoginItem(std::string& strAccount, std::string& strPassword, int& nTokenType)
{
    LoadLoginFile();
    // The first flagged item in file order decides. The output arguments are written only when
    // true is returned.
    for (const stAutoLoginItem& item : s_items) {
        if (!item.bAutoLogin)
            continue;
        if (item.strAccount.empty())
            return false;
        strAccount = item.strAccount;
        strPassword = item.strPassword;
        nTokenType = item.nTokenType;
        return true;
    }
    return false;
}

uint32_t CAutoLoginHelper::GetSavedToken(const char* pszAccount)
{
    LoadLoginFile();
    if (!pszAccount)
        return 0;
    for (const stAutoLoginItem& item : s_items) {
        if (SameIgnoringCase(item.strAccount, pszAccount))
            return ParseToken(item.strPassword);
    }
    return 0;
}

void CAutoLoginHelper::DeleteLoginItem(const char* pszAccount)
{
    LoadLoginFile();
    if (!pszAccount)
        return;
    for (auto it = s_items.begin(); it != s_items.end(); ++it) {
        if (it->strAccount == pszAccount) {
            // The erase invalidates the iterator, so the function writes and returns at once
            // instead of going on with the loop.
            s_items.erase(it);
            WriteLoginFile();
            return;
        }
    }
}

void CAutoLoginHelper::ClearAutoLogin()
{
    LoadLoginFile();
    bool bChanged = false;
    for (stAutoLoginItem& item : s_items) {
        // The old flag is noted before it is cleared; the other way round, no change would ever be
        // seen and the file would not be written.
        bChanged = bChanged || item.bAutoLogin;
        item.bAutoLogin = false;
    }
    if (bChanged)
        WriteLoginFile();
}
