#pragma once
// File-list paths come from the update server and become paths in the
// program folder and in its "temp\" folder, so each one is checked before
// it names a file: it must be relative and stay inside the folder.
#include <string>

// Longest file-list path, in bytes.
const size_t kMaxListPath = 259;

// The file-system form of a file-list path (system code page): one leading
// slash or backslash is dropped; empty, drive, UNC and stream (':') paths,
// ".." and device-name parts, control characters and paths longer than
// kMaxListPath are refused.
bool ListPathToRelative(const std::string& path, std::wstring& relative);
// folder + relative when its canonical form still lies inside the folder
// (which ends in a backslash).
bool ResolveInside(const std::wstring& folder, const std::wstring& relative, std::wstring& full);
// Both steps, against the program folder or its "temp\" folder.
bool InstalledPath(const std::string& path, std::wstring& full);
bool DownloadPath(const std::string& path, std::wstring& full);
