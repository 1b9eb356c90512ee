#pragma once
#include <sqlite3.h>

// The tokenizer of the history's search index: every run of three
// characters of a UTF-8 text is one token, byte for byte, so a phrase of
// three or more characters matches exactly the texts that hold it as a
// substring, upper and lower case apart (as the history's LIKE compares).
// Shorter texts give no token. A character is a byte that is no UTF-8
// continuation byte together with the continuation bytes after it, the way
// LIKE steps through a text.
extern const char kTrigramTokenizerName[]; // "msgtrigram"

// Registers the tokenizer on the connection unless it has it already; false
// when the connection has no full-text search.
bool RegisterTrigramTokenizer(sqlite3* pDB);
