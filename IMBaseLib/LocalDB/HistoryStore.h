#pragma once
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/SystemMessageManager.h"

// The rest of the family: faces (SaveFaceInfoToLocalDB), the settings file
// (SaveMainCharSetting) and the chat-record export and import entry points.
#include "IMBaseLib/LocalDB/HistoryExport.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharSettingsFile.h"

#include <cstdint>
#include <list>

struct stMsgIndexInfo;

// The one way the rest of the client stores and reads its history: each
// function picks the tables of the conversation or object it is given, runs
// the table code, and, where said, reports its write to g_historyDB's batch
// commit (a commit at about every eleventh report). UI thread only, except
// the export and import entry points, which their workers call. A kind
// outside the listed ones does nothing and gives false or 0.

// The byte that selects a conversation's tables.
enum {
    MSGKIND_SYSTEM = 5,          // SYSMSG_n, INDEXID_SYS; the id is the table number 0 to 3
    MSGKIND_USER = 6,            // USERMSG_id, INDEXID
    MSGKIND_FLOCK = 7,           // FLOCKMSG_id, INDEXID_FLOCK
    MSGKIND_DISCUSSGROUP = 8,    // DISCUSSGROUPMSG_id, INDEXID_DISCUSSGROUP
    MSGKIND_SYSTEM_TRANSFER = 9, // system tables in export and import
};

// Where SearchLocalMsgRecords looks.
enum {
    MSGSEARCH_ALL = 1,           // users, then discussion groups, then flocks
    MSGSEARCH_USERS = 2,
    MSGSEARCH_FLOCKS = 3,
    MSGSEARCH_ONE_USER = 6,
    MSGSEARCH_ONE_FLOCK = 7,
    MSGSEARCH_ONE_DISCUSSGROUP = 8,
    MSGSEARCH_DISCUSSGROUPS = 10,
};

// One found message and the conversation it was found in.
struct stLocalMsgSearchHit {
    enum { USER = 0, DISCUSSGROUP = 1, FLOCK = 2 };
    uint8_t byKind;
    uint32_t dwID;
    CChatMessageManager::stP2PChatMessage msg;
};

typedef std::list<CChatMessageManager::stP2PChatMessage> LocalMsgList;
typedef std::list<CSystemMessageManager::SystemMessage> LocalSysMsgList;
typedef std::list<stLocalMsgSearchHit> LocalMsgHitList;

// Contacts and groups. Loads never create tables; saves report one write.
void LoadUserInfoFromLocalDB(uint32_t dwUserID);
bool LoadDiscussGroupFromLocalDB(uint32_t dwGroupID);
bool LoadDiscussUserFromLocalDB(uint32_t dwGroupID, bool bAddAll);
bool LoadFlockFromLocalDB(uint32_t dwFlockID);
// byKind: 1 user, 2 discussion group, 3 flock, 4 temporary chat.
void LoadLatestItemFromLocalDB(uint32_t dwID, uint8_t byKind);
void SaveUserInfoToLocalDB(uint32_t dwUserID);
void SaveDiscussGroupToLocalDB(uint32_t dwGroupID, bool bWithMembers);
void SaveDiscussGroupUserToLocalDB(uint32_t dwGroupID, uint32_t dwUserID);
void SaveFlockToLocalDB(uint32_t dwFlockID, bool bWithMembers);
// bMember set writes the member's row, clear deletes it.
void SaveFlockUserToLocalDB(uint32_t dwFlockID, uint32_t dwUserID, bool bMember);

// Chat history. A conversation's buffered messages reach its table once ten
// or more are buffered; the flush stores whatever is buffered (none: only the
// index row). Kinds 6 to 8; each call reports one write.
void SaveMsgCacheToLocalDB(uint32_t dwID, uint8_t byKind);
void FlushMsgCacheToLocalDB(uint32_t dwID, uint8_t byKind);
// Stores one system message under its type's table number; a write is
// reported when it was stored. Nothing without a system-message manager.
void SaveSysMsgToLocalDB(CSystemMessageManager::SystemMessage msg);
// Stores the manager's queued system messages, oldest first, and reports one
// write at the end. A message the history refuses stays queued.
void FlushSysMsgToLocalDB();
// Kinds 6 to 8: hands the index row to the conversation's numbering,
// creating the row when missing.
void LoadMsgIndexInfo(uint32_t dwID, uint8_t byKind);
// Kinds 6 to 8, and 9 with the system table number as the id.
void SaveMsgIndexInfo(uint32_t dwID, uint8_t byKind);
// The numbering of a conversation the model holds (kinds 6 to 8); null for
// an unknown one or another kind.
stMsgIndexInfo* FindMsgIndexInfo(uint32_t dwID, uint8_t byKind);
bool LoadMsgRecord(uint32_t dwID, uint8_t byKind, uint32_t dwNumber, CChatMessageManager::stP2PChatMessage& msg);
// One page (from 1) of nPageCount, in ring order; the last page also carries
// the buffered messages. True when the list grew.
bool LoadLocalMsgRecords(uint32_t dwID, uint8_t byKind, LocalMsgList& list, uint32_t nPage, uint32_t nPageCount);
bool LoadSysMsgRecords(uint8_t byTable, LocalSysMsgList& list, uint32_t nPage);
bool LoadAllLocalMsgRecords(uint32_t dwID, uint8_t byKind, LocalMsgList& list);
bool LoadAllSysMsgRecords(uint8_t byTable, LocalSysMsgList& list);
// Pages of 50, at least 1, also put in dwPageCount; kinds 5 to 8.
uint32_t GetLocalMsgCount(uint32_t dwID, uint8_t byKind, uint32_t& dwPageCount);
// Time texts in the stored form "%Y-%m-%d %H:%M:%S"; kinds 5 to 8.
uint32_t GetLocalMsgCountBetween(uint32_t dwID, uint8_t byKind, const wchar_t* pszFrom, const wchar_t* pszTo);
uint32_t GetLocalMsgCountBefore(uint32_t dwID, uint8_t byKind, const wchar_t* pszTime);
// dwID is used by the scopes of one conversation. Conversations are visited
// in ascending id order; hits stay grouped by conversation. A visited
// conversation's buffered messages are stored first, so every message its
// records show can be found.
void SearchLocalMsgRecords(LocalMsgHitList& hits, int nScope, const wchar_t* pszText, uint32_t dwID);
// Deletes the row of that number and time; for kinds 6 to 8 the numbering
// of a known conversation also drops the number from its buffer. Reports a
// write.
void DeleteLocalMsgRecord(uint32_t dwID, uint8_t byKind, uint32_t dwNumber, const wchar_t* pszTime);
// Reports a write only for kind 6.
void DeleteLocalMsgBefore(uint32_t dwID, uint8_t byKind, const wchar_t* pszTime);
// Drops the conversation's table and index row; reports a write for any kind.
void DeleteLocalMsgTable(uint32_t dwID, uint8_t byKind);
