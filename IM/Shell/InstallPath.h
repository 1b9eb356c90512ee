#pragma once
// Where the running user's registry names the program folder: the
// updater's and the link handler's "InstallPath", and the shell's command
// for "vorna://" links. Both are written under HKEY_CURRENT_USER only, for
// the user who runs the client, never for the machine or other users.
#include <string>

// HKEY_CURRENT_USER "SOFTWARE\KestrinNet\KestrinIM" "InstallPath": writes
// the program folder (ending in a backslash) unless the value names it
// already, in any letter case. Silent when the key cannot be had.
void WriteInstallPath(const std::wstring& programFolder);

// The command the shell runs for a "vorna://" link: the folder's
// Warden.exe quoted, then the link unquoted, as the link handler takes it.
std::wstring LinkSchemeCommand(const std::wstring& programFolder);

// HKEY_CURRENT_USER "Software\Classes\vorna": the URL protocol whose
// "shell\open\command" is LinkSchemeCommand. Written only when the folder
// holds Warden.exe and the key is missing or its command names anything
// else (compared in any letter case); a key that names this folder already
// is left as it is. Silent when the key cannot be had.
void RegisterLinkScheme(const std::wstring& programFolder);
