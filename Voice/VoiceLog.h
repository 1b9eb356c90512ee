#pragma once
// One line into the process log. The format is the program's own UTF-16
// text, turned into the system code page before the narrow arguments are
// put in, so log lines may carry Chinese without narrow literals.
void VoiceLogF(const wchar_t* pszFormat, ...);
