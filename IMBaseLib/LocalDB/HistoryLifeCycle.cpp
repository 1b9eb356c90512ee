/*
 * Opens, checks, loads, saves and closes a user's two local databases, the history and the faces.
 * OpenLocalDB is the way in: it opens both files, replaces one whose owner table names another
 * account, discards tables whose version in the user's config file is out of date, then reads the
 * model and starts the commit timer. SaveAllToLocalDB is the way out, writing contacts, faces and
 * buffered messages before it stops the timer and closes the connections. Both work on the shared
 * g_historyDB and g_faceDB, which two stDBFile records describe to the common open and owner code.
 */
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"

#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryDurability.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/LocalDB/TempChatTable.h"
#include "IMBaseLib/LocalDB/UserTable.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <string>

// Compared with the config file for equality only, so any change to one of these texts, even to an
// earlier number, discards the matching local data once for each user at the next login.
const wchar_t kSysFaceVersion[] = L"20091217";
const wchar_t kSpecialFaceVersion[] = L"20101013";
const wchar_t kSysFlockMsgVersion[] = L"20110323";
const wchar_t kUserInfoVersion[] = L"20110330";

namespace {
const char kOwnerTable[] = "owner";
const size_t kAccountBytes = 48;
const wchar_t kVersionSection[] = L"IMVersion";

// The id SetTimer returned, or 0 while no timer runs; StartCommitTimer and StopCommitTimer rely on
// this to be callable twice.
UINT_PTR g_commitTimer = 0;

// The account as the owner table holds it: system code page, at most 48
// bytes; empty when it does not convert.
std::string OwnerName(const std::wstring& account)
{
    if (account.empty())
        return std::string();
    // Set when a character has no counterpart in the code page and a default one was put in its
    // place. Such a name is refused, since different accounts could turn into the same text.
    BOOL bLossy = FALSE;
    const int n = WideCharToMultiByte(CP_OEMCP, 0, account.c_str(), static_cast<int>(account.size()), nullptr, 0, nullptr, &bLossy);
    if (n <= 0 || bLossy)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, account.c_str(), static_cast<int>(account.size()), &out[0], n, nullptr, nullptr);
    // The limit counts bytes, not characters: 30 double-byte characters make 60 bytes and are cut
    // to the first 24 characters. The stored row and the compared name both come from here, so a
    // cut account still matches its own file.
    if (out.size() > kAccountBytes)
        out.resize(kAccountBytes);
    return out;
}

// The main character's 8-bit account in UTF-16; a text that is not valid in
// the system code page gives an empty account.
std::wstring AccountOf(const CMainCharBase& mainChar)
{
    const std::string account = FieldText(mainChar.m_account);
    if (account.empty())
        return std::wstring();
    // With this flag an invalid byte makes the call return 0 instead of being replaced, which
    // leads to the empty account. The length is passed explicitly, so n counts no terminator.
    const int n = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, account.c_str(), static_cast<int>(account.size()), nullptr, 0);
    if (n <= 0 || n > 260)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, account.c_str(), static_cast<int>(account.size()), &out[0], n);
    return out;
}

std::string Log8(const wchar_t* pszText)
{
    return appWideToAnsi(pszText);
}

// Ties a connection to the function that gives its file's path for a user id, so OpenFile and
// CheckOwner serve both databases. It refers to the global handle and does not own it.
struct stDBFile {
    SQLiteDBConnHandle& db;
    std::wstring (*path)(uint32_t);
    const wchar_t* pszChangedLog;  // the log line's text before the account
};

const stDBFile kHistoryFile = {g_historyDB, GetIMDBPath, L"由于用户账号更改，删除本地基本信息数据库，最新账号为："};
const stDBFile kFaceFile = {g_faceDB, GetFaceDBPath, L"由于用户账号更改，删除本地表情信息数据库，最新账号为："};

bool InsertOwner(SQLiteDBConnHandle& db, const std::string& owner)
{
    CBoundRow row;
    row.Text(owner);
    return db.InsertWithBinds(kOwnerTable, row.Binds());
}

// Opens or creates the file and, only when it has no owner table yet, records this account as the
// owner. A table that exists is left alone whatever it names; judging it is CheckOwner's task.
void OpenFile(const stDBFile& file, const std::wstring& account, uint32_t dwUserID)
{
    const std::wstring path = file.path(dwUserID);
    if (path.empty() || !file.db.Open(appWideToAnsi(path, CP_UTF8).c_str()))
        return;
    const std::string owner = OwnerName(account);
    if (owner.empty() || file.db.IsTableExist(kOwnerTable, nullptr))
        return;
    if (file.db.CreateTable(kOwnerTable, {{"username", "VARCHAR(100)"}}, "username"))
        InsertOwner(file.db, owner);
}

bool IsOwner(SQLiteDBConnHandle& db, const std::string& owner)
{
    // The account goes in as a bound value, so quotes in it cannot change the condition.
    CBoundRow condition;
    condition.Text(owner);
    // A failed query keeps the file: an unreadable owner is no other owner.
    return db.GetCount(kOwnerTable, "username=?", true, condition.Binds());
}

void LogStoredOwners(SQLiteDBConnHandle& db)
{
    if (!db.SelectAll(kOwnerTable))
        return;
    const std::string text = Log8(L"数据库中存储的原始账号：");
    CResultRows rows(db);
    for (int32_t r = 0; r < rows.Count(); ++r)
        Release_WriteLogF("%s%s\n", text.c_str(), rows.Text(r, 0));
    // Released only after the loop, as the rows are read through the connection's current result.
    db.FreeResult();
}

// Removes the file, or moves it aside under a name of its own when it cannot
// be removed; false when it is still in the way.
bool RemoveForeignFile(const std::wstring& path)
{
    if (DeleteFileW(path.c_str()))
        return true;
    // The tick count keeps names apart, giving for example IM.db.foreign-123456 beside the
    // original.
    const std::wstring aside = path + L".foreign-" + std::to_wstring(GetTickCount64());
    // Without a replace flag the move fails if the target exists, so a file set aside earlier is
    // not overwritten.
    if (MoveFileExW(path.c_str(), aside.c_str(), 0)) {
        Release_WriteLogF("%s could not be deleted; it was set aside as %s\n", appWideToAnsi(path).c_str(),
                          appWideToAnsi(aside).c_str());
        return true;
    }
    Release_WriteLogF("%s belongs to another account and can be neither deleted nor set aside (%lu); it stays closed\n",
                      appWideToAnsi(path).c_str(), GetLastError());
    return false;
}

// Replaces a file that belongs to someone else: log the owners it holds, close it, get it out of
// the way, then open a fresh one. Nothing happens when the account is empty or the file is not
// open, because there is nothing to compare.
void CheckOwner(const stDBFile& file, const std::wstring& account, uint32_t dwUserID)
{
    const std::string owner = OwnerName(account);
    if (owner.empty() || !file.db.GetDB() || IsOwner(file.db, owner))
        return;
    Release_WriteLogF("%s%s\n", Log8(file.pszChangedLog).c_str(), owner.c_str());
    LogStoredOwners(file.db);
    file.db.Close();
    // The file may be removed only once the handle is gone; a connection that did not close ends
    // the replacement here.
    if (file.db.GetDB())
        return;
    const std::wstring path = file.path(dwUserID);
    if (!RemoveForeignFile(path))
        return;
    // What was remembered about the removed file's tables does not hold for the new, empty one, so
    // this comes before the reopening.
    CCheckedTables::Forget();
    OpenFile(file, account, dwUserID);
    // A fresh file holds exactly this account's row; anything else means the
    // file was not replaced, and a second owner is never added.
    if (file.db.GetDB() && !IsOwner(file.db, owner)) {
        Release_WriteLogF("%s still names another account; it stays closed\n", appWideToAnsi(path).c_str());
        file.db.Close();
    }
}

// A missing key or file reads as "0", which equals none of the version constants, so a user
// without an entry is treated as out of date.
std::wstring ReadVersion(uint32_t dwUserID, const wchar_t* pszKey)
{
    wchar_t szValue[64] = {};
    GetPrivateProfileStringW(kVersionSection, pszKey, L"0", szValue, 64, GetUserConfigPath(dwUserID).c_str());
    return szValue;
}

void WriteVersion(uint32_t dwUserID, const wchar_t* pszKey, const wchar_t* pszValue)
{
    WritePrivateProfileStringW(kVersionSection, pszKey, pszValue, GetUserConfigPath(dwUserID).c_str());
}

void LogVersion(const wchar_t* pszText, const std::wstring& oldVersion)
{
    Release_WriteLogF("%s%s\n", Log8(pszText).c_str(), appWideToAnsi(oldVersion).c_str());
}

void CALLBACK OnDBCommitTimer(HWND, UINT, UINT_PTR, DWORD)
{
    KeepHistoryDurable();
}

void StartCommitTimer()
{
    ResetHistoryDurability();
    // Without a window SetTimer ignores the passed id 1 and returns a new one, which KillTimer
    // needs later. The ticks arrive through the message loop of the calling thread.
    if (!g_commitTimer)
        g_commitTimer = SetTimer(nullptr, 1, kDurabilityTickMs, OnDBCommitTimer);
}

void StopCommitTimer()
{
    if (g_commitTimer)
        KillTimer(nullptr, g_commitTimer);
    g_commitTimer = 0;
}

bool CloseConnection(SQLiteDBConnHandle& db)
{
    // A connection that is not open counts as closed, so closing twice succeeds.
    if (!db.GetDB())
        return true;
    return db.Close();
}

// Fills the model from the tables. The pairs of table and group number (2 and 3) must stay the
// same as in WriteContactsToLocalDB, or the two lists would change places.
void ReadModel(CMainCharBase& mainChar)
{
    LoadUsersFromTable(kUserTable);
    LoadFriendGroupFromTable(kStrangerTable, 2);
    LoadFriendGroupFromTable(kBlackTable, 3);
    LoadTempChatFromTable(kTempChatTable);
    LoadAllUserMsgIndex(kUserIndexTable);
    for (uint8_t byKind = 0; byKind < CSystemMessageManager::KIND_COUNT; ++byKind)
        LoadSysMsgIndex(kSysIndexTable, byKind);
    LoadLatestFromTable(kLatestTable);
    LoadMainCharSetting(mainChar);
    LoadFaceInfoFromLocalDB();
}

} // namespace

void WriteContactsToLocalDB()
{
    SaveUsersToTable(kUserTable);
    g_historyDB.CommitIfDue(false);
    SaveFriendGroupToTable(kStrangerTable, 2);
    g_historyDB.CommitIfDue(false);
    SaveFriendGroupToTable(kBlackTable, 3);
    g_historyDB.CommitIfDue(false);
    SaveTempChatToTable(kTempChatTable);
    g_historyDB.CommitIfDue(false);
    SaveLatestToTable(kLatestTable);
    g_historyDB.CommitIfDue(false);
}

void OpenHistoryDB(const std::wstring& account, uint32_t dwUserID)
{
    OpenFile(kHistoryFile, account, dwUserID);
}

void OpenFaceDB(const std::wstring& account, uint32_t dwUserID)
{
    OpenFile(kFaceFile, account, dwUserID);
}

void CheckHistoryDBOwner(const std::wstring& account, uint32_t dwUserID)
{
    CheckOwner(kHistoryFile, account, dwUserID);
}

void CheckFaceDBOwner(const std::wstring& account, uint32_t dwUserID)
{
    CheckOwner(kFaceFile, account, dwUserID);
}

void CheckFaceVersion(uint32_t dwUserID)
{
    CMainCharBase* pMainChar = GetHistoryMainChar();
    const std::string table = ToTableNameA(kFaceInfoTable);
    // The key's spelling is part of the users' config files; correcting it would make every stored
    // version read as "0".
    const std::wstring sysVersion = ReadVersion(dwUserID, L"SysFaceVerson");
    if (sysVersion != kSysFaceVersion && pMainChar) {
        CAssemblyFaceMap faces(*pMainChar);
        // The new version is stored only after a successful reset, so a failed one is tried again
        // at the next login.
        if (faces.ResetFaceMap(FACEINFO_MAP0, kFaceInfoTable))
            WriteVersion(dwUserID, L"SysFaceVerson", kSysFaceVersion);
        faces.SaveFaceMap(kFaceInfoTable, FACEINFO_MAP0);
        LogVersion(L"由于系统表情数据库版本号过期，删除本地数据库，过期版本号为：", sysVersion);
    }
    const std::wstring specialVersion = ReadVersion(dwUserID, L"SpecialFaceVerson");
    if (specialVersion != kSpecialFaceVersion && pMainChar) {
        pMainChar->ResetFaceMap(SYSANIMA_MAP2);
        // A missing table counts as already emptied. Otherwise only the rows of type 5 go and the
        // other faces stay.
        if (!g_faceDB.IsTableExist(table.c_str(), nullptr) || g_faceDB.Delete(table.c_str(), "TYPE=5"))
            WriteVersion(dwUserID, L"SpecialFaceVerson", kSpecialFaceVersion);
        CAssemblyFaceMap(*pMainChar).SaveFaceMap(kFaceInfoTable, FACEINFO_MAP2);
        LogVersion(L"由于特色表情数据库版本号过期，删除本地数据库，过期版本号为：", specialVersion);
    }
}

// Drops system message table 1 when the stored version differs, for example "0" against
// "20110323". It has to run before ReadModel, so that the index is not loaded from the outdated
// table first.
void CheckSysFlockMsgVersion(uint32_t dwUserID)
{
    const std::wstring version = ReadVersion(dwUserID, L"DBSysFlockMsgVersion");
    if (version == kSysFlockMsgVersion)
        return;
    g_historyDB.DropTable(ToTableNameA(MakeMsgTableName(kSysMsgPrefix, 1).c_str()).c_str());
    WriteVersion(dwUserID, L"DBSysFlockMsgVersion", kSysFlockMsgVersion);
    LogVersion(L"群系统消息过期，删除群系统消息：", version);
}

void CheckUserInfoVersion(uint32_t dwUserID)
{
    const std::wstring version = ReadVersion(dwUserID, L"DBUserInfoVersion");
    if (version == kUserInfoVersion)
        return;
    g_historyDB.DropTable(ToTableNameA(kUserTable).c_str());
    WriteVersion(dwUserID, L"DBUserInfoVersion", kUserInfoVersion);
    LogVersion(L"本地好友数据过期，删除本地好于数据：", version);
}

bool OpenLocalDB(CMainCharBase& mainChar)
{
    // CheckFaceVersion takes the main character from the session, so it must be set before the
    // checks below; the state manager already there is kept.
    if (GetHistoryMainChar() != &mainChar)
        SetHistorySession(&mainChar, GetHistoryStateManager());
    CreateUsersFolder();
    const std::wstring account = AccountOf(mainChar);
    const uint32_t dwUserID = mainChar.m_id;
    const std::wstring folder = GetUserFolderPath(dwUserID);
    // SQLite creates a missing file but not a missing folder, so this precedes the opening.
    if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(folder.c_str(), nullptr);
    if (account.empty())
        Release_WriteLogF("the account of user %u does not convert; the history's owner is neither set nor checked\n", dwUserID);
    // Another user's files may have been open on these connections.
    CCheckedTables::Forget();
    // Opening comes before the owner check because it writes the owner row of a new file, which
    // then passes. The version checks follow, so that they act on the file that is kept, and the
    // model is read last.
    OpenHistoryDB(account, dwUserID);
    OpenFaceDB(account, dwUserID);
    CheckHistoryDBOwner(account, dwUserID);
    CheckFaceDBOwner(account, dwUserID);
    CheckFaceVersion(dwUserID);
    CheckSysFlockMsgVersion(dwUserID);
    CheckUserInfoVersion(dwUserID);
    ReadModel(mainChar);
    StartCommitTimer();
    return true;
}

void FlushAllMsgCacheToLocalDB()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (pRelation) {
        for (const auto& entry : pRelation->GetUserList()) {
            if (entry.second.m_msgIndex.GetBufferedCount() > 0)
                FlushMsgCacheToLocalDB(entry.first, MSGKIND_USER);
        }
        for (const auto& entry : pRelation->GetDiscussGroups())
            FlushMsgCacheToLocalDB(entry.first, MSGKIND_DISCUSSGROUP);
        for (const auto& entry : pRelation->GetFlocks()) {
            if (entry.second.m_msgIndex.GetBufferedCount() > 0)
                FlushMsgCacheToLocalDB(entry.first, MSGKIND_FLOCK);
        }
    }
    g_historyDB.CommitIfDue(false);
}

// All writing comes before the closing, and the timer stops first so that no tick finds the
// connections closed. The result is true even if a step fails.
bool SaveAllToLocalDB(CMainCharBase&)
{
    WriteContactsToLocalDB();
    SaveAllFaceInfoToLocalDB();
    FlushAllMsgCacheToLocalDB();
    FlushSysMsgToLocalDB();
    StopCommitTimer();
    CloseHistoryDB();
    CloseFaceDB();
    return true;
}

// Passes true where the saving steps pass false and leave it to the connection whether a commit is
// due.
void CommitLocalDBs()
{
    g_historyDB.CommitIfDue(true);
    g_faceDB.CommitIfDue(true);
}

bool IsDBCommitTimerRunning()
{
    return g_commitTimer != 0;
}

bool CloseHistoryDB()
{
    return CloseConnection(g_historyDB);
}

bool CloseFaceDB()
{
    return CloseConnection(g_faceDB);
}
