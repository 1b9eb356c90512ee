#pragma once
// Starting a client game's program from the games tab.
#include <string>

struct stMmoGameInfo;

// The longest program path that is started.
const size_t kMaxGameProgramPath = 260;
// The most bytes of "InstallPath" read from a game's registry key.
const unsigned long kMaxInstallPathBytes = 1024;

// Starts the program (a full path) with the directory as its working
// directory. False, and nothing started, unless the path has at most
// kMaxGameProgramPath characters, ends in ".exe" (exactly: ".EXE" is not
// taken) and names an existing file.
bool LaunchGameProgram(const std::wstring& directory, const std::wstring& program);

// The directory and program file joined by one backslash.
std::wstring JoinGamePath(const std::wstring& directory, const std::wstring& exeName);

// The value "InstallPath" of the key under HKEY_LOCAL_MACHINE: empty when
// the key or a text value of at most kMaxInstallPathBytes is missing.
std::wstring ReadGameInstallPath(const std::wstring& regKey);

// Starts the game from its stored directory, else from the folder its
// registry key names. False when neither started it.
bool StartGameProgram(const stMmoGameInfo& game);
