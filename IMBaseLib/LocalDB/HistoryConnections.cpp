/*
 * Defines the three database connections that the other code shares.
 */
#include "IMBaseLib/LocalDB/HistoryConnections.h"

SQLiteDBConnHandle g_historyDB;
SQLiteDBConnHandle g_faceDB;
SQLiteDBConnHandle g_transferDB;
