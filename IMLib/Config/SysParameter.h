#pragma once
// The settings of the installation rather than of a user: logon servers, web
// pages, the main window's place, the last account type, the network type,
// the voice engine's log switches, the Flash host list, the remembered
// accounts and the proxy. Read from the program folder's "imsetup.ini" (the
// setup file, written by the installer and the updater) and "config.ini"
// (state the client writes back). Created once at library start, read
// directly by windows through the singleton. UI thread only.
#include "IMLib/ProxyHelper.h"
#include "WySystem/Singleton.h"

#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// One remembered logon.
struct stHistoryUserInfo {
    std::string strAccount;
    uint32_t dwUserID = 0;
    uint8_t byNetType = 0;       // 0 or 1
    uint8_t byNetTypeKnown = 0;  // 0 or 1
};

typedef std::list<stHistoryUserInfo> HistoryUserList;

// The web pages and picker settings of the setup file, in its key order.
enum enSetupPage {
    PAGE_GLIMMER_PATH,
    PAGE_GLIMMER_SERVER_IP,
    PAGE_GLIMMER_PORT,
    PAGE_HOME,
    PAGE_REGISTER,
    PAGE_HELP,
    PAGE_MODIFY_PWD,
    PAGE_GET_BACK_PWD,
    PAGE_FLOCK_AGREEMENT,
    PAGE_FREE_TESSALY,
    PAGE_TESSALY2,
    PAGE_GREEN_TESSALY,
    PAGE_OLD_TESSALY,
    PAGE_BRENNAC3,
    PAGE_KESTRIN,
    PAGE_PELLORIN_RM_LOGON,
    PAGE_GAME_HALL,
    PAGE_GUILD_MGR,
    PAGE_NEW_PLAY_CARD,
    PAGE_SAFE_SITE_CHECK,
    PAGE_OFFIC_BBS,
    PAGE_SECURITY_CENTER,
    PAGE_PROTECT_PWD,
    PAGE_REGISTE_ACCOUNT,
    SETUP_PAGE_COUNT
};


class CSysParameter : public Singleton<CSysParameter> {
public:
    static const size_t kTextBytes = 260;   // longest text a field keeps
    static const size_t kHistoryLimit = 10; // entries a logon keeps per list

    // Registers the instance and loads the proxy settings.
    CSysParameter();
    ~CSysParameter() override;
    CSysParameter(const CSysParameter&) = delete;
    CSysParameter& operator=(const CSysParameter&) = delete;

    // Reads both files; missing files and keys give the defaults, values out
    // of range are clamped. Always true.
    bool LoadParameter();
    // [MainUIPos], [EngineLog] and, when asked, [LoginType] into config.ini.
    void SaveConfigFile(bool bWithAccountType);
    void SaveMainUIPos();
    // Writes a window rectangle as the main window's place, leaving the fields.
    void SaveMainUIPosByRect(const RECT& rc);
    // An x or y below 1 becomes 1.
    void SetMainUIPos(int32_t x, int32_t y, int32_t cx, int32_t cy);
    // Marks the network type known; a type above 1 becomes 0.
    void SetLoginNetType(uint8_t byType);
    // The network line that channel requests carry (a game may choose it);
    // values of 2 and above become 0.
    void SetNetLine(uint8_t byLine);

    // Remembered accounts. bVorna picks the number-account list ([HistoryVornaUser]),
    // else the pass-account list ([HistoryUser]); indexes count from the most
    // recent entry, and an index past the end reads as an empty list does.
    void LoadHistoryUsers(const std::wstring& strConfigPath);
    // After a successful logon: purges stale entries from both lists, drops the
    // oldest of the target when it is full, puts the account in front and writes
    // the sections that changed. A null account (no logged-on user) does nothing.
    void AddHistoryUser(const char* pszAccount, uint32_t dwUserID);
    // Removes each list's first entry with exactly this account.
    void DeleteHistoryUser(const char* pszAccount);
    // Rewrites both sections, deleting the keys one past each list's end.
    void SaveHistoryUsers();
    // Removes same-account entries under another (or no) id, the same entry
    // when bSameEntry, and entries with id 0 or no account. True when any went.
    static bool RemoveStaleHistoryUsers(HistoryUserList& list, const stHistoryUserInfo& entry, bool bSameEntry);

    int GetHistoryUserCount(bool bVorna) const;
    void GetHistoryUserID(int nIndex, uint32_t& dwID, bool bVorna) const;
    void GetHistoryUserAccount(int nIndex, std::string& strAccount, bool bVorna) const;
    void GetHistoryUserNetType(int nIndex, uint8_t& byType, bool bVorna) const;
    // Exact account match in the chosen list, then the other; out unchanged
    // when nothing matches.
    void GetHistoryUserIDByAccount(const char* pszAccount, uint32_t& dwID, bool bVorna) const;
    void GetHistoryUserAccountByID(uint32_t dwID, std::string& strAccount, bool bVorna) const;
    const HistoryUserList& GetHistoryList(bool bVorna) const { return bVorna ? m_numberHistory : m_passHistory; }

    // The hosts whose Flash addresses chats may embed: FlashHosts of the
    // setup file's [Setup], host names separated by ':', else a built-in list.
    void LoadFlashHostList();
    const std::vector<std::string>& GetFlashHosts() const { return m_vecFlashHosts; }
    // True for an http or https address whose host is a listed domain or
    // lies under one (letter case ignored, as in host names).
    bool IsFlashHostAddress(const char* pszAddress) const;

    const char* GetLoginAddress() const { return m_strLoginAddress.c_str(); }
    const char* GetLoginPort() const { return m_strLoginPort.c_str(); }
    int32_t GetGame() const { return m_nGame; }
    int32_t GetZone() const { return m_nZone; }
    const char* GetSetupPage(enSetupPage ePage) const;
    int32_t GetReCheckInterval() const { return m_nReCheckInterval; }
    bool IsLastVornaAccount() const { return m_bLastVornaAccount; }
    void SetLastVornaAccount(bool bVorna) { m_bLastVornaAccount = bVorna; }
    bool AreNoticesSettled() const { return m_bNoticesSettled; }
    bool AreTreeNoticesSettled() const { return m_bTreeNoticesSettled; }
    // Sets both notices-settled flags.
    void SetNoticesSettled(bool bSettled);
    int32_t GetMainPosX() const { return m_nMainPosX; }
    int32_t GetMainPosY() const { return m_nMainPosY; }
    int32_t GetMainPosCX() const { return m_nMainPosCX; }
    int32_t GetMainPosCY() const { return m_nMainPosCY; }
    uint8_t GetNetType() const { return m_byNetType; }
    bool IsNetTypeKnown() const { return m_bNetTypeKnown; }
    uint8_t GetServerNetType() const { return m_byServerNetType; }
    uint8_t GetFailedLogons() const { return m_byFailedLogons; }
    void AddFailedLogon() { ++m_byFailedLogons; }
    void ClearFailedLogons() { m_byFailedLogons = 0; }
    uint8_t GetEngineLogOutput() const { return m_byEngineLogOutput; }
    uint8_t GetEngineLogLevel() const { return m_byEngineLogLevel; }
    CProxyHelper& GetProxyHelper() { return *m_pProxy; }

    static std::wstring SetupFilePath();
    static std::wstring ConfigFilePath();

private:
    void LoadSetupFile();
    void LoadConfigFile();
    void WriteMainUIPos(int32_t x, int32_t y, int32_t cx, int32_t cy) const;
    HistoryUserList& List(bool bVorna) { return bVorna ? m_numberHistory : m_passHistory; }
    const stHistoryUserInfo* EntryAt(int nIndex, bool bVorna) const;

    std::string m_strLoginAddress;
    std::string m_strLoginPort;
    int32_t m_nGame = 11;
    int32_t m_nZone = 1;
    std::string m_strPages[SETUP_PAGE_COUNT];
    HistoryUserList m_passHistory;
    HistoryUserList m_numberHistory;
    std::vector<std::string> m_vecFlashHosts;
    int32_t m_nReCheckInterval = 0;
    bool m_bLastVornaAccount = false;
    bool m_bNoticesSettled = false;
    bool m_bTreeNoticesSettled = false;
    int32_t m_nMainPosX = 0;
    int32_t m_nMainPosY = 0;
    int32_t m_nMainPosCX = 0;
    int32_t m_nMainPosCY = 0;
    uint8_t m_byNetType = 0;
    bool m_bNetTypeKnown = false;
    uint8_t m_byServerNetType = 0;
    uint8_t m_byFailedLogons = 0;
    uint8_t m_byEngineLogOutput = 0;
    uint8_t m_byEngineLogLevel = 0;
    std::unique_ptr<CProxyHelper> m_pProxy;
};
