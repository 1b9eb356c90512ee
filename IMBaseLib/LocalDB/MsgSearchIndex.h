#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The search index of the chat history: one full-text table, MSGSEARCH,
// beside the message tables, holding the text of every stored chat message
// behind its 70-character font header, as the search reads it, in runs of
// up to three characters with prefix indexes of one and two (see
// TrigramTokenizer.h), so a keyword of any length is looked up. Its rows
// are numbered from the conversation (kind and id) and the message number,
// so one conversation's entries form a range and one query finds the
// candidates of every conversation. The message tables stay exactly as
// they are: the index is only ever derived from them, built in short steps
// that the window searching drives, and kept in step, in the transaction of
// the write, by every write and deletion of a message row here, the part
// built included. All on g_historyDB, UI thread only; every operation but
// the search and the build does nothing while no index exists.
//
// The index only narrows the rows: the search still applies its LIKE to the
// candidates, so it returns exactly the rows a scan returns.

// The first entry number of a chat conversation's table; -1 for any other
// table (system kinds, tables of other names).
int64_t SearchEntryBase(const std::string& table);

// The numbers of the rows of each table, ascending, whose text may hold the
// keyword (UTF-8, "%" and "_" its wildcards), found through one query of the
// index. False when the index cannot narrow the search: it is not whole,
// the keyword holds no character outside its wildcards, or a table is no
// chat conversation's; the caller then scans.
bool FindSearchCandidates(const std::string& keyword, const std::vector<std::string>& tables,
                          std::vector<std::vector<unsigned int>>& numbers);

// Whether searches read the index: it is whole.
bool SearchIndexReady();
// One step of building the index of a history without it, for the UI
// thread between two messages: rows copied, or merging of what was copied,
// for at most a few tens of milliseconds and a few hundred rows. True while
// steps remain; false once the index is whole, or when it cannot be built
// (the searches then go on scanning; a later call starts over).
bool BuildSearchIndexStep();

// After the chat row of that number was written with that stored text
// (font header and all), in the same transaction: its entry holds the
// text. base is SearchEntryBase of the row's table.
void IndexStoredMsg(int64_t base, unsigned int nNumber, const std::string& storedText);
// After the row of that number was deleted (or rewritten elsewhere): its
// entry follows what the table now holds.
void IndexMsgRow(const std::string& table, unsigned int nNumber);
// Before the rows older than the time are deleted.
void UnindexMsgRowsBefore(const std::string& table, const std::string& time);
// Before the table is dropped.
void UnindexMsgTable(const std::string& table);
// After the table's rows were rewritten on another connection (an import).
void ReindexMsgTable(const std::string& table);
