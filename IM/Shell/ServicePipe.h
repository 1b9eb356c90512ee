#pragma once
// The outside service behind "\\.\pipe\IMServicepipe" hears of every client
// that starts: one message of the 16 bytes of its instance class id.
#include <windows.h>

// Silent when the pipe is not there; while it is busy, waits for it up to
// 20 s at a time, three times at most. The service may identify the client
// but not impersonate it.
void SendInstanceGUIDToService(const GUID& guid, const wchar_t* pszPipe = L"\\\\.\\pipe\\IMServicepipe");
