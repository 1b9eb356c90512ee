#pragma once
#include "IMBaseLib/LocalDB/SQLiteDBConnHandle.h"

// The only ways to the history databases; each lives for the whole process.
// users\<id>\IM.db of the logged-on user: contacts, numbering, messages.
extern SQLiteDBConnHandle g_historyDB;
// users\<id>\Face.db of the logged-on user.
extern SQLiteDBConnHandle g_faceDB;
// The user's own IM.db opened a second time by the chat-record import.
extern SQLiteDBConnHandle g_transferDB;
