#pragma once
// HKEY_CURRENT_USER "SOFTWARE\KestrinNet\KestrinIM" "InstallPath": where the
// updater and the link handler find the client.
#include <string>

// Writes the program folder (ending in a backslash) unless the value names
// it already, in any letter case. Silent when the key cannot be had.
void WriteInstallPath(const std::wstring& programFolder);
