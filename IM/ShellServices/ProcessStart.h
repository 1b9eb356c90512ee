#pragma once
// Starting another program without letting its path be read as something
// else: the program is named to the system on its own, and its path leads
// the command line in quotes, so a folder with blanks in its name cannot
// turn part of the path into a different program or into arguments.
#include <string>
#include <vector>

// "\"<program>\"" followed, for each argument, by one blank and the argument.
std::wstring BuildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args);
// Starts the program in the folder; does not wait. False when it did not start.
bool StartProgram(const std::wstring& program, const std::vector<std::wstring>& args, const std::wstring& folder);
