#pragma once
// The client's command line: "-run" (the updater started it again),
// "-changeuser" (it restarted itself for another user) and "-Embedding" (a
// game started it). Words are matched whole and case-sensitively; of the
// first two the later one wins.
#include <string>
#include <vector>

enum enStartMode { START_NORMAL = 0, START_RUN = 1, START_CHANGE_USER = 2 };

struct stCommandLine {
    std::vector<std::wstring> args;
    enStartMode eStartMode = START_NORMAL;
    bool bEmbedding = false;
};

// Splits the text at blanks; other words are kept and otherwise ignored.
stCommandLine ParseCommandLine(const wchar_t* pszCommandLine);
