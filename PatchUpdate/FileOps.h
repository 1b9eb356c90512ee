#pragma once
// Renewer's small file operations; failures are logged.
#include <string>

// Makes every folder on the way to the file (the part before each
// backslash) that does not exist yet.
void CreateFoldersOf(const std::wstring& path);
// Deletes the file when it exists, read-only or not.
void DeleteFileIfAny(const std::wstring& path);
// Moves source over target, replacing a file there.
bool MoveReplacing(const std::wstring& source, const std::wstring& target);
// True for an existing file (not a folder).
bool IsExistingFile(const std::wstring& path);
// Writes the bytes over the file; false when they are not all written.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
