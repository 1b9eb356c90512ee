#pragma once
// The client started from a given program file, found among the running
// processes through PSAPI (loaded from the system folder). Where PSAPI is
// missing, or on the 9x family, no client counts as running.
#include <string>

bool IsClientRunning(const std::wstring& path);
// Terminates every process started from that program file.
void CloseClientByForce(const std::wstring& path);
