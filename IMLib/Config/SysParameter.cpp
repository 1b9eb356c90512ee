/*
 * Loads, holds and writes back the settings shared by all users of the installation. LoadParameter
 * reads the setup file before config.ini. Most setters change memory only, and the Save methods
 * write to config.ini; AddHistoryUser does both at once. Remembered accounts live in two lists,
 * newest first, and m_bLastVornaAccount picks the list a logon goes into, so it must be set before
 * AddHistoryUser runs.
 */
#include "IMLib/Config/SysParameter.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Config/LogonServerSelection.h"
#include "IMLib/Config/ProfileFile.h"
#include "IMLib/Net/ClientNetService.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace config {
const char kDefaultLoginAddress[] = "login.vorna.example";
} // namespace config

namespace {
// Where one page setting stands in the setup file, and the text used when its key is missing.
struct stPageKey {
    const char* pszSection;
    const char* pszKey;
    const char* pszDefault;
};

// Indexed by enSetupPage, so the rows must keep the enum's order: row 3, "Home", answers
// PAGE_HOME. A value added to the enum needs its row at the same place, or its key pointers would
// be null or belong to another page.
const stPageKey kPageKeys[SETUP_PAGE_COUNT] = {
    {"Glimmer", "GlimmerPath", "animation/animation.action?type=HTML_TEXT&hiddenTitle=yes&hiddenScroll=yes"},
    {"Glimmer", "GlimmerServerIP", "glimmer.vorna.example"},
    {"Glimmer", "GlimmerPort", "8080"},
    {"Setup", "Home", "http://www.vorna.example:93/"},
    {"Setup", "Register", "http://passport.vorna.example:8383/registe/register.jsp"},
    {"Setup", "Help", "http://www.vorna.example/html/service.shtml"},
    {"Setup", "ModifyPwd", "http://account.vorna.example/user_safeguard/account.jsp"},
    {"Setup", "GetBackPwd", "http://account.vorna.example/user_safeguard/account_v2.jsp"},
    {"Setup", "FlockAgreement", "http://www.vorna.example/html/qun/agreement.shtml"},
    {"Setup", "FreeTessalyPage", "http://free.tessaly.kestrin.example/"},
    {"Setup", "Tessaly2Page", "http://tessaly2.kestrin.example/"},
    {"Setup", "GreenTessalyPage", "http://green.tessaly.kestrin.example/"},
    {"Setup", "OldTessalyPage", "http://tessaly.kestrin.example/"},
    {"Setup", "Brennac3Page", "http://brennac3.kestrin.example/index.shtml"},
    {"Setup", "KestrinPage", "http://www.kestrin.example/index.shtml"},
    {"Setup", "PellorinRmLogonWebSite", "http://pellorin.kestrin.example/"},
    {"Setup", "GameHallWebSite", "http://hall.kestrin.example/"},
    {"Setup", "GuildMgrPage", "about:blank"},
    {"Setup", "NewPlayCardPage", "about:blank"},
    {"Setup", "SafeSiteCheckPage", "about:blank"},
    {"Setup", "OfficBBSPage", "http://bbs.vorna.example/"},
    {"Setup", "SecurityCenter", "http://safe.vorna.example/user_manage/login.jsp"},
    {"Setup", "ProtectPwd", "http://safe.vorna.example/user_manage/opt/sn.jsp"},
    {"Setup", "RegisteAccount", "http://passport.vorna.example/registe/register.jsp?scource=vorna_site"},
};

// Hosts whose Flash addresses chats may embed, unless imsetup.ini names others.
const char kDefaultFlashHosts[] = "video.vorna.example:clips.kestrin.example:tv.tessaly.example";
// One value holds several host names, so it gets more room than the 260 bytes of a page.
const size_t kFlashHostsBytes = 4095;

// The pass section belongs to m_passHistory, the number section to m_numberHistory; loading and
// saving must pair them the same way.
const char kPassSection[] = "HistoryUser";
const char kNumberSection[] = "HistoryVornaUser";

const int kDefaultWidth = 265;
const int kDefaultHeight = 640;
// Measured from the right edge of the work area to the window's left edge. With the default width
// of 265, 20 pixels stay free on the right: a work area ending at 1920 puts the window at 1635 to
// 1900.
const int kDefaultRightMargin = 285;
const int kDefaultTop = 30;

// Negative coordinates, such as those left of the primary monitor, become 1 as well.
int AtLeastOne(int n)
{
    return n < 1 ? 1 : n;
}

int DefaultMainPosX()
{
    // If the system call fails the rectangle stays zero and the result is -285, which AtLeastOne
    // in LoadConfigFile turns into 1.
    RECT rcWork = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    return rcWork.right - kDefaultRightMargin;
}

// "User" and 3 give "User3". The longest name used, "NetType", needs 18 bytes with ten digits and
// the terminator, so 32 are enough.
std::string IndexedKey(const char* pszName, size_t i)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%s%u", pszName, static_cast<unsigned>(i));
    return sz;
}

// Entries are appended in file order, so index 0, the most recent logon, stays in front. An entry
// without keys gets the account " " and id 0, and the id makes RemoveStaleHistoryUsers drop it at
// the next logon.
void LoadSection(const CProfileFile& file, const char* pszSection, HistoryUserList& list)
{
    list.clear();
    int nCount = file.GetInt(pszSection, "UserCount", 0);
    // A UserCount of 25 reads 10 entries and one of -3 reads none. The upper bound equals
    // kHistoryLimit, so a loaded list never starts out longer than AddHistoryUser allows.
    nCount = nCount < 1 ? 0 : (nCount > 9 ? 10 : nCount);
    for (int i = 0; i < nCount; ++i) {
        stHistoryUserInfo entry;
        entry.strAccount = file.GetString(pszSection, IndexedKey("User", i).c_str(), " ");
        entry.dwUserID = file.GetUInt32(pszSection, IndexedKey("UserID", i).c_str(), 0);
        entry.byNetType = static_cast<uint8_t>(file.GetInt(pszSection, IndexedKey("NetType", i).c_str(), 0));
        entry.byNetTypeKnown = 1;
        list.push_back(entry);
    }
}

// A NetType key is written only for an entry whose type is known; an older
// one at the same index is removed so it cannot speak for the new entry.
void WriteSection(const CProfileFile& file, const char* pszSection, const HistoryUserList& list)
{
    // LoadSection stops at this count, so keys left over at higher indexes are not read back.
    file.WriteInt(pszSection, "UserCount", static_cast<int>(list.size()));
    size_t i = 0;
    for (const stHistoryUserInfo& entry : list) {
        char szID[16];
        // Ids use the whole unsigned range, so 4000000000 must be written as it is; LoadSection
        // reads it with GetUInt32.
        snprintf(szID, sizeof(szID), "%u", entry.dwUserID);
        file.WriteString(pszSection, IndexedKey("User", i).c_str(), entry.strAccount.c_str());
        file.WriteString(pszSection, IndexedKey("UserID", i).c_str(), szID);
        if (entry.byNetTypeKnown)
            file.WriteInt(pszSection, IndexedKey("NetType", i).c_str(), entry.byNetType);
        else
            file.DeleteKey(pszSection, IndexedKey("NetType", i).c_str());
        ++i;
    }
}

// Clears the three keys of one slot. Called with a list's size, it names the slot just past the
// last entry.
void DeleteEntryKeys(const CProfileFile& file, const char* pszSection, size_t i)
{
    file.DeleteKey(pszSection, IndexedKey("User", i).c_str());
    file.DeleteKey(pszSection, IndexedKey("UserID", i).c_str());
    file.DeleteKey(pszSection, IndexedKey("NetType", i).c_str());
}

// Exact, case-sensitive match. The lists run from newest to oldest, so the first hit is the latest
// logon. The pointer leads into the list and lasts only until that entry is erased.
const stHistoryUserInfo* FindByAccount(const HistoryUserList& list, const char* pszAccount)
{
    for (const stHistoryUserInfo& entry : list) {
        if (entry.strAccount == pszAccount)
            return &entry;
    }
    return nullptr;
}

const stHistoryUserInfo* FindByID(const HistoryUserList& list, uint32_t dwID)
{
    for (const stHistoryUserInfo& entry : list) {
        if (entry.dwUserID == dwID)
            return &entry;
    }
    return nullptr;
}

// Changes only A to Z, whatever the locale, and leaves bytes above 127 alone.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the text is folded, so the prefix must be given in lower case.
bool StartsWithIgnoringCase(const std::string& s, const char* pszPrefix)
{
    size_t n = strlen(pszPrefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (AsciiLower(s[i]) != pszPrefix[i])
            return false;
    }
    return true;
}

// The host of an http or https address, in lower case; empty for any other.
std::string AddressHost(const char* pszAddress)
{
    std::string s = pszAddress;
    size_t nStart = 0;
    if (StartsWithIgnoringCase(s, "http://"))
        nStart = 7;
    else if (StartsWithIgnoringCase(s, "https://"))
        nStart = 8;
    else
        return std::string();
    size_t nEnd = s.find_first_of("/?#\\", nStart);
    std::string strAuthority = s.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
    // The user part has to go before the port is cut, because its own colon comes first: in
    // "user:pw@host" the colon search would leave "user".
    size_t nAt = strAuthority.rfind('@');
    if (nAt != std::string::npos)
        strAuthority.erase(0, nAt + 1);
    size_t nColon = strAuthority.find(':');
    if (nColon != std::string::npos)
        strAuthority.resize(nColon);
    for (char& c : strAuthority)
        c = AsciiLower(c);
    return strAuthority;
}
} // namespace

CSysParameter::CSysParameter() : m_pProxy(new CProxyHelper)
{
}

CSysParameter::~CSysParameter()
{
    m_passHistory.clear();
    m_numberHistory.clear();
    m_vecFlashHosts.clear();
}

std::wstring CSysParameter::SetupFilePath()
{
    return GetConfigPath(L"imsetup.ini");
}

std::wstring CSysParameter::ConfigFilePath()
{
    return GetConfigPath(L"config.ini");
}

bool CSysParameter::LoadParameter()
{
    LoadFlashHostList();
    LoadSetupFile();
    LoadConfigFile();
    // Loaded after LoadSetupFile, which has the server list read from the setup file.
    CLogonServerSelection::Get().LoadVerifyServerIndex();
    return true;
}

void CSysParameter::LoadSetupFile()
{
    config::LoadHistoryKey();
    CProfileFile setup(SetupFilePath());
    CLogonServerSelection& servers = CLogonServerSelection::Get();
    servers.LoadVerifyServerList(setup);
    m_nGame = setup.GetInt("Server", "game", 11);
    m_nZone = setup.GetInt("Server", "zone", 1);
    m_strLoginAddress = setup.GetString("Server", "loginAddress", config::kDefaultLoginAddress, kTextBytes - 1);
    m_strLoginPort = setup.GetString("Server", "loginPort", config::kDefaultLoginPort, kTextBytes - 1);
    servers.LoadVornaLoginServer(setup);
    for (int i = 0; i < SETUP_PAGE_COUNT; ++i) {
        const stPageKey& page = kPageKeys[i];
        m_strPages[i] = setup.GetString(page.pszSection, page.pszKey, page.pszDefault, kTextBytes);
    }
}

void CSysParameter::LoadConfigFile()
{
    CProfileFile config(ConfigFilePath());
    LoadHistoryUsers(config.Path());
    int nInterval = config.GetInt("Debug", "ReCheckInterval", 3);
    // 0 becomes 1, 3 stays 3 and 25 becomes 10.
    m_nReCheckInterval = nInterval > 9 ? 10 : (nInterval < 1 ? 1 : nInterval);
    m_byEngineLogOutput = static_cast<uint8_t>(config.GetInt("EngineLog", "logOutput", 0));
    m_byEngineLogLevel = static_cast<uint8_t>(config.GetInt("EngineLog", "logLevel", 0));
    m_nMainPosX = AtLeastOne(config.GetInt("MainUIPos", "MainPosX", DefaultMainPosX()));
    m_nMainPosY = AtLeastOne(config.GetInt("MainUIPos", "MainPosY", kDefaultTop));
    m_nMainPosCX = config.GetInt("MainUIPos", "MainPosCX", kDefaultWidth);
    m_nMainPosCY = config.GetInt("MainUIPos", "MainPosCY", kDefaultHeight);
    // Only the value 1 selects the number accounts; a missing key or another number means pass
    // accounts.
    m_bLastVornaAccount = config.GetInt("LoginType", "LoginFlag", 0) == 1;
}

// Takes the values as arguments rather than from the fields, so that SaveMainUIPosByRect can store
// a rectangle without changing what the getters return.
void CSysParameter::WriteMainUIPos(int32_t x, int32_t y, int32_t cx, int32_t cy) const
{
    CProfileFile config(ConfigFilePath());
    config.WriteInt("MainUIPos", "MainPosX", x);
    config.WriteInt("MainUIPos", "MainPosY", y);
    config.WriteInt("MainUIPos", "MainPosCX", cx);
    config.WriteInt("MainUIPos", "MainPosCY", cy);
}

// The place comes from the fields. Calling this after SaveMainUIPosByRect overwrites the rectangle
// stored there, unless SetMainUIPos was given the new place too.
void CSysParameter::SaveConfigFile(bool bWithAccountType)
{
    SaveMainUIPos();
    CProfileFile config(ConfigFilePath());
    config.WriteInt("EngineLog", "logOutput", m_byEngineLogOutput);
    config.WriteInt("EngineLog", "logLevel", m_byEngineLogLevel);
    if (bWithAccountType)
        config.WriteString("LoginType", "LoginFlag", m_bLastVornaAccount ? "1" : "0");
}

void CSysParameter::SaveMainUIPos()
{
    WriteMainUIPos(m_nMainPosX, m_nMainPosY, m_nMainPosCX, m_nMainPosCY);
}

// Turns edges into a size: left 100 and right 365 are stored as width 265. A negative left or top
// is written unchanged and raised to 1 when LoadConfigFile reads it.
void CSysParameter::SaveMainUIPosByRect(const RECT& rc)
{
    WriteMainUIPos(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void CSysParameter::SetMainUIPos(int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    m_nMainPosX = AtLeastOne(x);
    m_nMainPosY = AtLeastOne(y);
    m_nMainPosCX = cx;
    m_nMainPosCY = cy;
}

// Sets the line in use and the server's type together; SetNetLine may later move the first away
// from the second.
void CSysParameter::SetLoginNetType(uint8_t byType)
{
    if (byType > 1)
        byType = 0;
    m_bNetTypeKnown = true;
    m_byNetType = byType;
    m_byServerNetType = byType;
}

// Leaves m_byServerNetType and the known flag alone, so GetServerNetType still answers with the
// type set at logon. AddHistoryUser records m_byNetType, the value changed here.
void CSysParameter::SetNetLine(uint8_t byLine)
{
    m_byNetType = byLine > 1 ? 0 : byLine;
}

void CSysParameter::SetNoticesSettled(bool bSettled)
{
    m_bNoticesSettled = bSettled;
    m_bTreeNoticesSettled = bSettled;
}

// A value outside the enum, SETUP_PAGE_COUNT included, gives an empty text. The pointer leads into
// the stored page and must not be kept across another load.
const char* CSysParameter::GetSetupPage(enSetupPage ePage) const
{
    if (ePage < 0 || ePage >= SETUP_PAGE_COUNT)
        return "";
    return m_strPages[ePage].c_str();
}

void CSysParameter::LoadFlashHostList()
{
    const CProfileFile setup(SetupFilePath());
    SplitAddressList(m_vecFlashHosts, setup.GetString("Setup", "FlashHosts", kDefaultFlashHosts, kFlashHostsBytes));
    // Lowered once here because AddressHost returns lower case and IsFlashHostAddress compares the
    // two byte by byte.
    for (std::string& strHost : m_vecFlashHosts) {
        for (char& c : strHost)
            c = AsciiLower(c);
    }
}

bool CSysParameter::IsFlashHostAddress(const char* pszAddress) const
{
    if (!pszAddress)
        return false;
    const std::string strHost = AddressHost(pszAddress);
    if (strHost.empty())
        return false;
    for (const std::string& strDomain : m_vecFlashHosts) {
        if (strHost == strDomain)
            return true;
        // The host must be longer than the domain, which also keeps the index of the character
        // before the suffix from going below zero. With "video.vorna.example" listed,
        // "a.video.vorna.example" passes, while "myvideo.vorna.example" fails because that
        // character is 'y' and not a dot.
        if (strHost.size() > strDomain.size() &&
            strHost.compare(strHost.size() - strDomain.size(), strDomain.size(), strDomain) == 0 &&
            strHost[strHost.size() - strDomain.size() - 1] == '.')
            return true;
    }
    return false;
}

// Replaces both lists in memory, so deletions not yet written by SaveHistoryUsers are lost.
void CSysParameter::LoadHistoryUsers(const std::wstring& strConfigPath)
{
    CProfileFile config(strConfigPath);
    LoadSection(config, kPassSection, m_passHistory);
    LoadSection(config, kNumberSection, m_numberHistory);
}

// For a new entry "ann" with id 7, an old "ann" with id 5 goes, "ann" with id 7 goes only when
// bSameEntry is set, and "bob" with id 7 stays. If the new entry has id 0, bSameID is false
// throughout and each "ann" goes.
bool CSysParameter::RemoveStaleHistoryUsers(HistoryUserList& list, const stHistoryUserInfo& entry, bool bSameEntry)
{
    bool bRemoved = false;
    for (auto it = list.begin(); it != list.end();) {
        const bool bSameAccount = !entry.strAccount.empty() && !it->strAccount.empty() &&
                                  it->strAccount == entry.strAccount;
        const bool bSameID = it->dwUserID == entry.dwUserID && entry.dwUserID != 0;
        const bool bStale = (bSameAccount && (!bSameID || it->dwUserID == 0)) || (bSameAccount && bSameEntry) ||
                            it->dwUserID == 0 || it->strAccount.empty();
        if (bStale) {
            // erase returns the following entry, so only the other branch may advance the
            // iterator.
            it = list.erase(it);
            bRemoved = true;
        } else {
            ++it;
        }
    }
    return bRemoved;
}

void CSysParameter::AddHistoryUser(const char* pszAccount, uint32_t dwUserID)
{
    if (!pszAccount)
        return;
    stHistoryUserInfo entry;
    entry.strAccount = pszAccount;
    // Cut before the lists are searched, so that an overlong account is compared in the same form
    // in which an earlier logon stored it.
    CutAnsiText(entry.strAccount, kTextBytes - 1);
    entry.dwUserID = dwUserID;
    entry.byNetType = m_byNetType;
    entry.byNetTypeKnown = m_bNetTypeKnown ? 1 : 0;

    const bool bVornaTarget = m_bLastVornaAccount;
    // Only the target list gets bSameEntry: the account's old place there is removed because it is
    // put in front again below. The other list keeps its entry if account and id both match.
    const bool bNumberPurged = RemoveStaleHistoryUsers(m_numberHistory, entry, bVornaTarget);
    const bool bPassPurged = RemoveStaleHistoryUsers(m_passHistory, entry, !bVornaTarget);
    HistoryUserList& target = List(bVornaTarget);
    // Checked after the purge, so an account already in a full list frees its own slot: ten
    // entries become nine, then ten again, and nobody else is pushed out.
    if (target.size() >= kHistoryLimit)
        target.pop_back();
    target.push_front(entry);

    CProfileFile config(ConfigFilePath());
    // The target list has changed in any case; the other one is written only if the purge removed
    // something from it.
    if (bVornaTarget || bNumberPurged)
        WriteSection(config, kNumberSection, m_numberHistory);
    if (!bVornaTarget || bPassPurged)
        WriteSection(config, kPassSection, m_passHistory);
}

// Changes memory only; SaveHistoryUsers must follow for the deletion to reach config.ini.
void CSysParameter::DeleteHistoryUser(const char* pszAccount)
{
    if (!pszAccount)
        return;
    for (HistoryUserList* pList : {&m_passHistory, &m_numberHistory}) {
        for (auto it = pList->begin(); it != pList->end(); ++it) {
            if (it->strAccount == pszAccount) {
                pList->erase(it);
                // The iterator is no longer valid after erase. This leaves the inner loop only, so
                // the second list is still searched.
                break;
            }
        }
    }
}

// After a deletion that takes a list from four entries to three, slots 0 to 2 are rewritten with a
// count of 3, and the keys of slot 3 are deleted.
void CSysParameter::SaveHistoryUsers()
{
    CProfileFile config(ConfigFilePath());
    WriteSection(config, kPassSection, m_passHistory);
    DeleteEntryKeys(config, kPassSection, m_passHistory.size());
    WriteSection(config, kNumberSection, m_numberHistory);
    DeleteEntryKeys(config, kNumberSection, m_numberHistory.size());
}

// The null result for an index out of range is what the three getters by index turn into their
// defaults. A valid pointer lasts until its entry is erased.
const stHistoryUserInfo* CSysParameter::EntryAt(int nIndex, bool bVorna) const
{
    const HistoryUserList& list = GetHistoryList(bVorna);
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= list.size())
        return nullptr;
    auto it = list.begin();
    // A list has no direct access by index, so the entry is reached by walking from the newest.
    std::advance(it, nIndex);
    return &*it;
}

int CSysParameter::GetHistoryUserCount(bool bVorna) const
{
    return static_cast<int>(GetHistoryList(bVorna).size());
}

void CSysParameter::GetHistoryUserID(int nIndex, uint32_t& dwID, bool bVorna) const
{
    const stHistoryUserInfo* p = EntryAt(nIndex, bVorna);
    dwID = p ? p->dwUserID : 0;
}

void CSysParameter::GetHistoryUserAccount(int nIndex, std::string& strAccount, bool bVorna) const
{
    const stHistoryUserInfo* p = EntryAt(nIndex, bVorna);
    // The same blank that LoadSection gives for a missing account, not an empty text.
    strAccount = p ? p->strAccount : " ";
}

void CSysParameter::GetHistoryUserNetType(int nIndex, uint8_t& byType, bool bVorna) const
{
    const stHistoryUserInfo* p = EntryAt(nIndex, bVorna);
    byType = p ? p->byNetType : 0;
}

// Unlike the getters by index, this one leaves dwID alone when it finds nothing, so callers must
// set it beforehand.
void CSysParameter::GetHistoryUserIDByAccount(const char* pszAccount, uint32_t& dwID, bool bVorna) const
{
    if (!pszAccount)
        return;
    const stHistoryUserInfo* p = FindByAccount(GetHistoryList(bVorna), pszAccount);
    if (!p)
        p = FindByAccount(GetHistoryList(!bVorna), pszAccount);
    if (p)
        dwID = p->dwUserID;
}

// When both lists hold the id under different accounts, the chosen list wins. strAccount keeps its
// old text if neither has it.
void CSysParameter::GetHistoryUserAccountByID(uint32_t dwID, std::string& strAccount, bool bVorna) const
{
    const stHistoryUserInfo* p = FindByID(GetHistoryList(bVorna), dwID);
    if (!p)
        p = FindByID(GetHistoryList(!bVorna), dwID);
    if (p)
        strAccount = p->strAccount;
}
