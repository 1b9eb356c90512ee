#pragma once
// The client's one way to open a web address, from its own settings or from
// a peer's chat link alike, and the two other small process helpers of the
// update prompt: starting a program and the update-server index override.
#include <windows.h>

#include <string>
#include <vector>

// True for a well-formed absolute "http://" or "https://" address (scheme in
// any case): a host of letters, digits, '-' and '.', an optional port of at
// most 65535, then only URL characters (no blanks, quotes, angle brackets,
// backslashes or control characters; '%' followed by two hex digits), at
// most 2048 characters. File names, UNC paths and every other scheme are
// not web addresses.
bool IsWebAddress(const wchar_t* pszURL);

// Hands a web address to the shell's "open" verb as one argument and
// answers whether the shell accepted it. Anything that is not a web address
// (see above) is refused and logged without its text; nothing else is tried.
bool OpenURL(const wchar_t* pszURL);

// The call OpenURL hands an accepted address to: ShellExecuteW unless a
// test put its own in place. Returns the one it replaces; null restores
// ShellExecuteW.
using PFN_SHELLEXECUTEW = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
PFN_SHELLEXECUTEW SetShellExecuteForOpenURL(PFN_SHELLEXECUTEW pfnShellExecute);

// The longest command line the system starts a program with, the closing
// NUL not counted.
const size_t kMaxProcessCommandLine = 32766;

// Starts the program (full path) with the arguments in the current folder
// and does not wait. The program is named to the system on its own and its
// path leads the command line in quotes, so blanks in a folder name cannot
// start another program. A command line longer than kMaxProcessCommandLine
// is refused, never cut. False when nothing was started.
bool StartProcess(const std::wstring& program, const std::vector<std::wstring>& args,
                  const std::wstring& currentDirectory);

// The update server to try first: [Server] "patchIndex" of "imsetup.ini" in
// the folder (the program folder unless given; ends with a backslash)
// replaces nIndex unless it is 100 or missing; the result is clamped to
// 0 .. 5.
void GetPatchIndex(int& nIndex);
void GetPatchIndex(int& nIndex, const std::wstring& folder);
