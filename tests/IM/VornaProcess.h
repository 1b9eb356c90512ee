#pragma once
// The client program as its user starts it: a program folder of its own,
// made from the build's files, and a running Vorna.exe watched from the
// outside through its windows and its log. Every wait is bounded.
#include "IM/Shell/InstanceSlot.h"

#include "Support/GuardWait.h"

#include <windows.h>

#include <string>
#include <vector>

// The logon window's title.
const wchar_t kLogonTitle[] = L"Vorna－登录";

// A program folder holding Vorna.exe with the libraries it loads and an
// updater file (the start-up gate looks for it; nothing starts it here).
class CVornaFolder {
public:
    // Under the given parent folder, named name (which may hold blanks).
    CVornaFolder(const std::wstring& parent, const std::wstring& name = L"Vorna");

    const std::wstring& Path() const { return m_path; }
    void RemoveFile(const wchar_t* pszName) const;
    // The text of every log file the program wrote, CR LF read as LF.
    std::string ReadLogs() const;

private:
    std::wstring m_path;
};

// One box of the program's own dialogs, with the text of its static lines.
struct stProgramBox {
    HWND hWnd = nullptr;
    std::wstring text;
};

class CVornaProcess {
public:
    CVornaProcess() = default;
    // Ends the program if it still runs.
    ~CVornaProcess();
    CVornaProcess(const CVornaProcess&) = delete;
    CVornaProcess& operator=(const CVornaProcess&) = delete;

    // In the program folder, or in the working folder given.
    bool Start(const CVornaFolder& folder, const std::wstring& args = L"", const std::wstring& workingFolder = L"");
    // A copy started by someone else (the program restarting itself); one
    // followed before is let go.
    bool Attach(DWORD dwProcessID);
    DWORD GetProcessID() const { return m_pi.dwProcessId; }

    // A top-level window of the process with the title (any title when
    // null); bVisible asks for a shown one.
    HWND WaitForWindow(const wchar_t* pszTitle, bool bVisible, DWORD nWaitMs = kGuardWaitMs) const;
    // The hidden main frame.
    HWND WaitForFrame(DWORD nWaitMs = kGuardWaitMs) const { return WaitForWindow(L"KestrinIM", false, nWaitMs); }
    HWND WaitForLogonWindow(DWORD nWaitMs = kGuardWaitMs) const;
    // The next dialog box of the process other than the logon window;
    // false when none comes.
    bool WaitForBox(stProgramBox& box, DWORD nWaitMs = kGuardWaitMs) const;
    // Presses the box's button (IDOK, IDCANCEL ...).
    static void Answer(const stProgramBox& box, int nButton);

    bool WaitForExit(DWORD nWaitMs = kGuardWaitMs, DWORD* pdwExitCode = nullptr);
    // The full paths of the libraries the process has loaded, itself first.
    std::vector<std::wstring> LoadedModules() const;
    bool HasEnded() const;

private:
    PROCESS_INFORMATION m_pi = {};
};

// The processes of the program file at that path, started by anyone.
std::vector<DWORD> FindProcessesOf(const std::wstring& program);

// The slots of the shared instance table as other programs read them;
// empty when no client holds the table.
std::vector<stInstanceSlot> ReadInstanceSlots();
