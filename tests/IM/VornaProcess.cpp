/*
 * Runs the client as a separate process from a folder filled with the built program files, and
 * watches it from outside. The folder is made first, then the process is started in it or attached
 * to by id; from then on windows and modules are found through the process id, and waiting and
 * ending go through the process handle. Windows are found by enumerating the top-level ones and
 * filtering by process, visibility, title and class. Free functions list the processes of one
 * program path and copy the shared instance table.
 */
#include "VornaProcess.h"

#include <tlhelp32.h>

#include <cwchar>

namespace {
const wchar_t* const kProgramFiles[] = {L"Vorna.exe", L"Afx.dll", L"WySystem.dll", L"wyImage.dll", L"Pixbank.dll",
                                        L"Cameo.dll", L"Headpack.dll", L"Smileset.dll", L"Panelset.dll", L"Tunnelo.dll", L"wyP2PFileTrans.dll",
                                        L"Easel.dll", L"iceclientlib.dll", L"wyVoiceClientEx.dll", L"Voxmix.dll"};

std::wstring BuildFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    // Keeps the trailing backslash, so that file names can be appended directly.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::string ReadFile(const std::wstring& path)
{
    // Sharing for write and delete lets a log be read while the program still has it open for
    // writing; without it the open would fail.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string data;
    char buffer[4096];
    DWORD dwRead = 0;
    while (::ReadFile(h, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead > 0)
        data.append(buffer, dwRead);
    ::CloseHandle(h);
    return data;
}

// The criteria and the result of one window search, passed through EnumWindows. A null title or
// class matches any window, and bVisible false accepts hidden and visible ones alike.
struct stWindowSearch {
    DWORD dwProcess;
    const wchar_t* pszTitle;
    const wchar_t* pszClass;
    bool bVisible;
    HWND hFound;
    // A window with this title is passed over (the logon window is a
    // dialog too, but never one of the boxes looked for).
    const wchar_t* pszSkipTitle = nullptr;
};

BOOL CALLBACK FindWindowOf(HWND hWnd, LPARAM lParam)
{
    stWindowSearch* pSearch = reinterpret_cast<stWindowSearch*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != pSearch->dwProcess || (pSearch->bVisible && !::IsWindowVisible(hWnd)))
        return TRUE;
    wchar_t sz[256] = {};
    if (pSearch->pszSkipTitle) {
        ::GetWindowTextW(hWnd, sz, 256);
        if (wcscmp(sz, pSearch->pszSkipTitle) == 0)
            return TRUE;
    }
    if (pSearch->pszTitle) {
        ::GetWindowTextW(hWnd, sz, 256);
        if (wcscmp(sz, pSearch->pszTitle) != 0)
            return TRUE;
    }
    if (pSearch->pszClass) {
        ::GetClassNameW(hWnd, sz, 256);
        if (wcscmp(sz, pSearch->pszClass) != 0)
            return TRUE;
    }
    pSearch->hFound = hWnd;
    // FALSE stops the enumeration, so the first match is the one returned.
    return FALSE;
}

HWND FindTopWindow(DWORD dwProcess, const wchar_t* pszTitle, const wchar_t* pszClass, bool bVisible,
                   const wchar_t* pszSkipTitle = nullptr)
{
    stWindowSearch search = {dwProcess, pszTitle, pszClass, bVisible, nullptr, pszSkipTitle};
    ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// Appends the text of each static control in enumeration order, with nothing between them, so a
// box with two texts yields one joined string.
BOOL CALLBACK CollectStaticText(HWND hWnd, LPARAM lParam)
{
    wchar_t sz[64] = {};
    ::GetClassNameW(hWnd, sz, 64);
    if (_wcsicmp(sz, L"Static") != 0)
        return TRUE;
    wchar_t szText[1024] = {};
    ::GetWindowTextW(hWnd, szText, 1024);
    std::wstring* pText = reinterpret_cast<std::wstring*>(lParam);
    *pText += szText;
    return TRUE;
}

} // namespace

CVornaFolder::CVornaFolder(const std::wstring& parent, const std::wstring& name) : m_path(parent + name + L"\\")
{
    ::CreateDirectoryW(m_path.c_str(), nullptr);
    const std::wstring from = BuildFolder();
    for (const wchar_t* pszFile : kProgramFiles) {
        const std::wstring source = from + pszFile, target = m_path + pszFile;
        // A hard link needs both folders on the same volume; otherwise the file is copied. A
        // linked file shares its content with the build's own, so writing into it here would
        // change the build.
        if (!::CreateHardLinkW(target.c_str(), source.c_str(), nullptr))
            ::CopyFileW(source.c_str(), target.c_str(), FALSE);
    }
    HANDLE h = ::CreateFileW((m_path + L"renewer.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(h);
}

// For a hard-linked file this removes just the name in this folder; the build's file remains.
void CVornaFolder::RemoveFile(const wchar_t* pszName) const
{
    ::DeleteFileW((m_path + pszName).c_str());
}

std::string CVornaFolder::ReadLogs() const
{
    std::string text;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((m_path + L"log\\*.log").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return text;
    do {
        const std::string raw = ReadFile(m_path + L"log\\" + fd.cFileName);
        // Dropping the carriage returns lets callers search for text across lines with a plain \n.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\r')
                text.push_back(raw[i]);
        }
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return text;
}

CVornaProcess::~CVornaProcess()
{
    if (!m_pi.hProcess)
        return;
    // Termination is only requested by the call, so the wait gives the process time to be gone and
    // to release the files of its folder.
    if (!HasEnded()) {
        ::TerminateProcess(m_pi.hProcess, 1);
        ::WaitForSingleObject(m_pi.hProcess, 5000);
    }
    ::CloseHandle(m_pi.hProcess);
    if (m_pi.hThread)
        ::CloseHandle(m_pi.hThread);
}

bool CVornaProcess::Attach(DWORD dwProcessID)
{
    // A process followed before (the one that restarted itself) is let go.
    if (m_pi.hProcess)
        ::CloseHandle(m_pi.hProcess);
    if (m_pi.hThread)
        ::CloseHandle(m_pi.hThread);
    m_pi = {};
    // The rights match the later uses: SYNCHRONIZE for the waits, PROCESS_TERMINATE for the
    // destructor and PROCESS_QUERY_INFORMATION for the exit code. There is no thread handle after
    // attaching.
    m_pi.hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, dwProcessID);
    m_pi.dwProcessId = dwProcessID;
    return m_pi.hProcess != nullptr;
}

bool CVornaProcess::Start(const CVornaFolder& folder, const std::wstring& args, const std::wstring& workingFolder)
{
    const std::wstring program = folder.Path() + L"Vorna.exe";
    // The quotes keep a path with a blank, such as a folder named "Vorna Logon", together as one
    // argument. The string is not const because CreateProcessW may write into its command line.
    std::wstring line = L"\"" + program + L"\"" + (args.empty() ? L"" : L" " + args);
    const std::wstring working = workingFolder.empty() ? folder.Path() : workingFolder;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    return ::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, working.c_str(), &si, &m_pi) != 0;
}

std::vector<std::wstring> CVornaProcess::LoadedModules() const
{
    std::vector<std::wstring> modules;
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, m_pi.dwProcessId);
    if (hSnap == INVALID_HANDLE_VALUE)
        return modules;
    MODULEENTRY32W entry = {};
    // The size must be set before the first call, or Module32FirstW fails and the list stays
    // empty.
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Module32FirstW(hSnap, &entry); bMore; bMore = ::Module32NextW(hSnap, &entry))
        modules.push_back(entry.szExePath);
    ::CloseHandle(hSnap);
    return modules;
}

HWND CVornaProcess::WaitForWindow(const wchar_t* pszTitle, bool bVisible, DWORD nWaitMs) const
{
    HWND hFound = nullptr;
    WaitUntil([&] { return (hFound = FindTopWindow(m_pi.dwProcessId, pszTitle, nullptr, bVisible)) != nullptr; }, nWaitMs);
    return hFound;
}

HWND CVornaProcess::WaitForLogonWindow(DWORD nWaitMs) const
{
    return WaitForWindow(kLogonTitle, true, nWaitMs);
}

bool CVornaProcess::WaitForBox(stProgramBox& box, DWORD nWaitMs) const
{
    // Cleared first, so that after a timeout the caller finds no window and no text from an
    // earlier box.
    box = stProgramBox();
    if (!WaitUntil([&] { return (box.hWnd = FindTopWindow(m_pi.dwProcessId, nullptr, L"#32770", true, kLogonTitle)) != nullptr; },
                   nWaitMs))
        return false;
    ::EnumChildWindows(box.hWnd, CollectStaticText, reinterpret_cast<LPARAM>(&box.text));
    return true;
}

// The message is posted, so this returns before the box has closed; a caller that needs it gone
// must wait.
void CVornaProcess::Answer(const stProgramBox& box, int nButton)
{
    ::PostMessageW(box.hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
}

bool CVornaProcess::HasEnded() const
{
    return m_pi.hProcess && ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0;
}

// The exit code is written only when the process ended within the time; otherwise the caller's
// value stays untouched.
bool CVornaProcess::WaitForExit(DWORD nWaitMs, DWORD* pdwExitCode)
{
    if (!m_pi.hProcess || ::WaitForSingleObject(m_pi.hProcess, nWaitMs) != WAIT_OBJECT_0)
        return false;
    if (pdwExitCode)
        ::GetExitCodeProcess(m_pi.hProcess, pdwExitCode);
    return true;
}

// Compares the full path without regard to case, so a program of the same name in another folder
// is not counted. Processes that cannot be opened are passed over.
std::vector<DWORD> FindProcessesOf(const std::wstring& program)
{
    std::vector<DWORD> found;
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Process32FirstW(hSnap, &entry); bMore; bMore = ::Process32NextW(hSnap, &entry)) {
        HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!hProcess)
            continue;
        wchar_t sz[MAX_PATH] = {};
        // Holds the buffer size on the way in and the length on the way out, so it is set again
        // for each process.
        DWORD cch = MAX_PATH;
        if (::QueryFullProcessImageNameW(hProcess, 0, sz, &cch) && _wcsicmp(sz, program.c_str()) == 0)
            found.push_back(entry.th32ProcessID);
        ::CloseHandle(hProcess);
    }
    ::CloseHandle(hSnap);
    return found;
}

std::vector<stInstanceSlot> ReadInstanceSlots()
{
    std::vector<stInstanceSlot> slots;
    HANDLE hMapping = ::OpenFileMappingW(FILE_MAP_READ, FALSE, kInstanceTableName);
    if (!hMapping)
        return slots;
    if (const void* pView = ::MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, kInstanceTableSize)) {
        const stInstanceSlot* pSlots = static_cast<const stInstanceSlot*>(pView);
        // The slots are copied out because the view's memory is gone after the unmapping.
        slots.assign(pSlots, pSlots + kInstanceSlotCount);
        ::UnmapViewOfFile(pView);
    }
    ::CloseHandle(hMapping);
    return slots;
}
