#pragma once
// Opens a web address in the user's browser through the shell's "open"
// verb; logs and answers false when that fails.
bool OpenURL(const wchar_t* pszURL);
