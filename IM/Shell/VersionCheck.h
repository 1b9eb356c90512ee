#pragma once
// The client's version against the one the update servers publish, and the
// start of the updater.
#include <string>

// 1 when the update servers publish another version of the client than the
// running one, 0 otherwise (also when no server answered).
int CheckProductVersion();
// "renewer.exe" in the program folder.
std::wstring RenewerPath();
bool RenewerExists();
// Starts the updater with "-pIM -runIM" in the program folder; does not wait.
bool StartRenewer();
