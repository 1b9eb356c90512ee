#pragma once
// Renewer's own log: "<executable name>.log" in the program folder, made
// anew (replacing an older one) when the first line of a run is written,
// with the local time as its first line. Texts go in unchanged, in the
// system's code page, and carry their own line feeds; any thread may write.
#include <string>

void RenewerLog(const std::wstring& text);
// The next line starts a new file (the program folder moved).
void CloseRenewerLog();
std::wstring GetRenewerLogPath();
