#pragma once
// The player's one argument, as the client writes it: the movie's path,
// "*", and the handle of the window to cover in decimal.
#include <windows.h>

#include <string>

// Longest movie path the player takes, in UTF-16 units.
const size_t kMaxMoviePath = 255;

struct stPlayerCommand {
    std::wstring strPath;
    // False for a line without "*": the caller picks the window.
    bool bHasWindow = false;
    // The number after "*", read as a signed 64-bit decimal as far as it is
    // one (nothing readable: 0). Not checked to be a window.
    HWND hCovered = nullptr;
};

enum class EPlayerCommand {
    Play,
    // An empty line, or one beginning with "*": there is nothing to play.
    Nothing,
    // A path longer than kMaxMoviePath: the movie cannot be shown.
    TooLong,
};

// Splits the line at its first "*"; pOut is filled only for Play.
EPlayerCommand ParsePlayerCommandLine(const wchar_t* pszLine, stPlayerCommand* pOut);
