#pragma once
// Custom faces and chat pictures are stored and named by the MD5 digest of
// their file; the updater the client installs is checked by its SHA-256
// as well.

// Writes the digest of the file at pszPath (system code page) into szOut
// as 32 lowercase hexadecimal characters and a NUL. False when the file
// cannot be opened or read to its end; szOut is then untouched.
bool GetFileMD5(const char* pszPath, char szOut[33]);
// The same with the SHA-256 digest, 64 characters and a NUL.
bool GetFileSHA256(const char* pszPath, char szOut[65]);
