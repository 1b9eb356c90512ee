#pragma once
#include <string>

// The search index of the chat history: one full-text table, MSGSEARCH,
// beside the message tables, holding the text of every stored chat message
// behind its 70-character font header, as the search reads it. Its rows are
// numbered from the conversation (kind and id) and the message number, so
// one conversation's entries form a range. The message tables stay exactly
// as they are: the index is only ever derived from them, built in short
// steps that the window searching drives, and kept in step by every write
// and deletion of a message row here, the part built included. All on
// g_historyDB, UI thread only; every operation but the search and the build
// does nothing while no index exists.
//
// The index only narrows the rows: the search still applies its LIKE to the
// candidates, so it returns exactly the rows a scan returns.

// The condition, for SelectOrdered on the message table with the two binds
// match then pattern, that finds the rows through the index; false when the
// keyword holds no run of three characters between its wildcards (the index
// cannot narrow it), the table is no chat conversation's, or the index is
// not whole yet: the caller then scans.
bool IndexedSearchCondition(const std::string& table, const std::string& keyword, std::string& condition, std::string& match);

// Whether searches read the index: it is whole.
bool SearchIndexReady();
// One step of building the index of a history without it, for the UI
// thread between two messages: a few hundred rows copied, or a few pages of
// merging (at the least one trigram's whole list, the longest step on a
// large history). True while steps remain; false once the index is whole, or
// when it cannot be built (the searches then go on scanning; a later call
// starts over).
bool BuildSearchIndexStep();

// After the row of that number was written or deleted: its entry follows
// what the table now holds.
void IndexMsgRow(const std::string& table, unsigned int nNumber);
// Before the rows older than the time are deleted.
void UnindexMsgRowsBefore(const std::string& table, const std::string& time);
// Before the table is dropped.
void UnindexMsgTable(const std::string& table);
// After the table's rows were rewritten on another connection (an import).
void ReindexMsgTable(const std::string& table);
