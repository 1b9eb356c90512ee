/*
 * Builds a command line with the quoted program in front and starts the program without waiting
 * for it.
 */
#include "IM/ShellServices/ProcessStart.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

std::wstring BuildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args)
{
    std::wstring line = L"\"" + program + L"\"";
    // Arguments are added as they are, so one with blanks must bring its own quotes.
    for (const std::wstring& arg : args)
        line += L" " + arg;
    return line;
}

bool StartProgram(const std::wstring& program, const std::vector<std::wstring>& args, const std::wstring& folder)
{
    // CreateProcessW may write into the command line, so it gets a modifiable string.
    std::wstring line = BuildCommandLine(program, args);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        Release_WriteLogF("Could not start %s (%lu)\n", appWideToAnsi(program).c_str(), ::GetLastError());
        return false;
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}
