#pragma once
// A user's password logon in the client program itself, as the end-to-end
// tests drive it from outside: a program folder that names the scripted
// logon server on 127.0.0.1, and the account and password typed into the
// logon window of the running program.
#include "VornaProcess.h"

#include <cstdint>

// The built skin and a session's data files into the folder, and [Server]
// of its imsetup.ini naming the logon and verify server at the port.
void PrepareLogonFolder(const CVornaFolder& folder, uint16_t wLogonPort);

// Types the account and password into the program's logon window and
// presses its logon button; false when the window or a field is missing.
bool TypePasswordLogon(const CVornaProcess& process, const wchar_t* pszAccount, const wchar_t* pszPassword);

// Whether the account's slot of the shared instance table is ready; waits
// for it at most nWaitMs.
bool WaitForReadySlot(const char* pszAccount, DWORD nWaitMs = kGuardWaitMs);
