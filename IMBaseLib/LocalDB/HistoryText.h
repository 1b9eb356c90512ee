#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Names and value forms shared by the message tables and their readers.

// Message tables are the prefix and the conversation id (or system kind).
extern const wchar_t kUserMsgPrefix[];         // "USERMSG_"
extern const wchar_t kFlockMsgPrefix[];        // "FLOCKMSG_"
extern const wchar_t kDiscussGroupMsgPrefix[]; // "DISCUSSGROUPMSG_"
extern const wchar_t kSysMsgPrefix[];          // "SYSMSG_"
extern const wchar_t kUserIndexTable[];        // "INDEXID"
extern const wchar_t kFlockIndexTable[];       // "INDEXID_FLOCK"
extern const wchar_t kDiscussGroupIndexTable[]; // "INDEXID_DISCUSSGROUP"
extern const wchar_t kSysIndexTable[];         // "INDEXID_SYS"

// The prefix followed by the id in unsigned decimal. Ids below 2^31 give the
// names a signed format would; larger ones stay plain identifiers instead of
// names with a minus sign, which no statement could use.
std::wstring MakeMsgTableName(const wchar_t* pszPrefix, uint32_t nId);
// A UTF-16 table name as the connection takes it (system code page, at most
// 259 bytes).
std::string ToTableNameA(const wchar_t* pszName);

// The stored time text "%Y-%m-%d %H:%M:%S" of a local date, through CTimeEx
// (daylight flag -1).
std::string FormatHistoryTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
// Reads a stored time text with "%d-%d-%d %d:%d:%d"; fields not found stay 0.
void ParseHistoryTime(const char* pszText, int& nYear, int& nMonth, int& nDay, int& nHour, int& nMinute, int& nSecond);
// A UTF-16 time text as the conditions take it (at most 20 bytes).
std::string ToTimeTextA(const wchar_t* pszTime);

// Texts are kept in the system code page in memory and as UTF-8 in the file.
// Both conversions keep the whole text; a byte sequence the code page does
// not know becomes the code page's default character instead of losing the
// text.
std::string CodePageToUtf8(const std::string& text);
std::string Utf8ToCodePage(const std::string& text);
std::string WideToUtf8(const wchar_t* pszText);

// A system message's payload as stored: its first 5,000 bytes with every 0
// byte written as a line feed; reading turns every line feed back into 0, so
// a payload's own line feeds come back as 0 bytes.
std::string PayloadToStored(const std::vector<uint8_t>& payload);
std::vector<uint8_t> StoredToPayload(const char* pszStored);
