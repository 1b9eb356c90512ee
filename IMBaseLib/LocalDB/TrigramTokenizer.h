#pragma once
#include <sqlite3.h>

// The tokenizer of the history's search index. A text's tokens are, at each
// of its characters, the run of three characters starting there, cut short
// at the text's end (so its last two characters and its last one are
// tokens too), byte for byte, upper and lower case apart (as the history's
// LIKE compares). A phrase of three characters therefore matches exactly the
// texts that hold it, and a prefix query of one or two characters (through
// the index's prefix indexes) exactly the texts that hold those. A query's
// text is one token, as it is given. A character is what LIKE and substr()
// step over: a byte from 0xC0 on with the continuation bytes after it, or
// any other single byte.
extern const char kTrigramTokenizerName[]; // "msgtrigram"

// The longest token, in characters.
const int kTrigramChars = 3;

// Where the character starting at byte i ends.
int NextCharStart(const char* pText, int nText, int i);

// Registers the tokenizer on the connection unless it has it already; false
// when the connection has no full-text search.
bool RegisterTrigramTokenizer(sqlite3* pDB);
