#pragma once
// What the player leaves behind when it crashes: a minidump for whoever
// looks into it, and no error box in front of the user.
#include <windows.h>

// The dump's name, in the current folder.
const wchar_t kCrashDumpName[] = L"PatchUpdate.dmp";

// Writes a normal minidump of the process, with the exception of the
// calling thread, into kCrashDumpName (made anew each time). The debugging
// library is taken from the system folder only, never from the program's
// folder or the current one. False when no dump was written.
bool WriteCrashDump(EXCEPTION_POINTERS* pException);

// The process's filter for unhandled exceptions: writes the dump and
// answers that the exception is handled, so the process ends quietly.
LONG WINAPI GlimmerCrashFilter(EXCEPTION_POINTERS* pException);
