#pragma once
#include <cstdint>
#include <string>

class CMainCharBase;

// When the logged-on user's two databases (users\<id>\IM.db on g_historyDB,
// users\<id>\Face.db on g_faceDB) open and close, what is read into the
// model after logon and written back at logout, and the schema versions of
// section [IMVersion] of the user's config.ini. UI thread only.
//
// Each file's table "owner" names the account it belongs to. A file of
// another account is never used: it is deleted, or when that fails set
// aside, and a fresh one made; when neither works the connection stays
// closed. An account that is empty or cannot be converted is no owner: its
// databases open but are neither stamped nor checked, so a conversion
// failure never throws a history away.

// Version texts this build expects.
extern const wchar_t kSysFaceVersion[];          // "20091217"
extern const wchar_t kSpecialFaceVersion[];      // "20101013"
extern const wchar_t kSysFlockMsgVersion[];      // "20110323"
extern const wchar_t kUserInfoVersion[];         // "20110330"

// The whole logon sequence: folders, both databases and their owners, the
// version upgrades, the tables read into the model in order, MainChar.ini,
// the face rows, and the commit timer (every kDurabilityTickMs, the step of
// HistoryDurability.h). The main character becomes the history session's.
// Always true.
bool OpenLocalDB(CMainCharBase& mainChar);
// The whole logout sequence: contacts, faces, buffered messages, queued
// system messages, then both databases closed. Always true.
bool SaveAllToLocalDB(CMainCharBase& mainChar);

// Open the file, creating its owner row for the account when the table is
// missing. An account is UTF-16 and at most 48 bytes in the system code page.
void OpenHistoryDB(const std::wstring& account, uint32_t dwUserID);
void OpenFaceDB(const std::wstring& account, uint32_t dwUserID);
// Replace the file when its owner is another account.
void CheckHistoryDBOwner(const std::wstring& account, uint32_t dwUserID);
void CheckFaceDBOwner(const std::wstring& account, uint32_t dwUserID);

void CheckFaceVersion(uint32_t dwUserID);
void CheckSysFlockMsgVersion(uint32_t dwUserID);
void CheckUserInfoVersion(uint32_t dwUserID);

// A forced commit on both connections.
void CommitLocalDBs();
// True while the commit timer runs.
bool IsDBCommitTimerRunning();

// Commit, free the kept result and close; true when closed.
bool CloseHistoryDB();
bool CloseFaceDB();

// USER, STRANGER, BLACK, TEMPCHATGROUP and LATEST rewritten from the model,
// each followed by the batch commit step.
void WriteContactsToLocalDB();

// Every known user, discussion group and flock with buffered messages
// stored, then one batch commit step.
void FlushAllMsgCacheToLocalDB();
