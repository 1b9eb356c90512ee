#pragma once
// The last handler of an exception nothing else caught. It commits the
// history's open transactions, then writes a crash section into the program
// log (time, exception, registers, call stack with symbols, loaded modules,
// the voice engine's log) and a minidump into a temporary "WYD" file, shows the log to the user in the notice dialog, and
// sends it to the server as the bug report 7/12 only when the user chooses
// "发送"; then it ends the process. Nothing in this path may keep the
// process from ending: what is missing only shortens the report.
#include <windows.h>

#include <string>

// Writes the crash section, asks, maybe sends, then ExitProcess(0).
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pInfo);

typedef void (*PFN_CrashOutput)(const char* pszFormat, ...);

// The crash section through the output function, and the minidump.
void WriteCrashReport(EXCEPTION_POINTERS* pInfo, PFN_CrashOutput pfnOutput);
// The minidump file of this process: "WYD" in the temporary folder, named
// once and kept for later crashes.
const std::wstring& CrashDumpFile();
// The debugging library the crash writer loads from the system folder;
// tests name a missing one.
void SetCrashDebugLibrary(const wchar_t* pszName);

class wyErrorDump {
public:
    // The program log as the report carries it: closed first, read whole
    // and cut to the longest text 7/12 holds (its NUL aside). When it cannot
    // be opened: "Open <path> file error <system message>".
    static std::string ReadReportText();
    // The 7/12 record of the text into the buffer (protocol::kBugReportBuffer
    // bytes); answers the length to send.
    static size_t BuildReport(const std::string& text, uint32_t dwUserID, const char* pszAccount, char* pBuffer);
    // Sends the text as 7/12 on the main connection; at most once a process.
    static void SendErrorCommand(const std::string& text);
};
