/*
 * Supplies the processes and shared memory the handler's tests run on. A CFakeClient starts first
 * and reports its class id, a CClientTable publishes that id in a slot, RunWarden lets the handler
 * walk the table, and Stop then collects what the client was asked.
 */
#include "WardenRig.h"

#include "IM/Shell/UserOnlySecurity.h"

#include <objbase.h>

#include <cstring>

std::wstring BuiltProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    const std::wstring path = sz;
    // The + 1 keeps the trailing backslash, so callers append a file name directly.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool CFakeClient::Start(bool bAccept)
{
    std::string line;
    if (!m_child.Start(L"\"" + BuiltProgramFolder() + L"Warden_FakeClient.exe\" " + (bAccept ? L"accept" : L"refuse")) ||
        !m_child.ReadLine(line) || line.compare(0, 8, "serving ") != 0)
        return false;
    // Skips the eight characters of "serving " and widens the rest; the class id text is plain
    // ASCII, braces included.
    const std::wstring text(line.begin() + 8, line.end());
    return SUCCEEDED(::CLSIDFromString(text.c_str(), &m_guid));
}

std::vector<std::string> CFakeClient::Stop()
{
    std::vector<std::string> lines;
    ::PostThreadMessageW(m_child.ThreadID(), WM_QUIT, 0, 0);
    // The client makes its message queue before it prints "serving", so after a successful Start
    // the WM_QUIT has a queue to land in. Once the process has ended no further line can be
    // written, and the loop below need not wait.
    m_child.WaitForExit(nullptr);
    std::string line;
    while (ReadLine(line, 0))
        lines.push_back(line);
    return lines;
}

CClientTable::CClientTable()
{
    // Owned by the user, as a client makes it: the handler reads no other.
    CUserOnlySecurity security;
    // FALSE leaves the mutex unowned, so the handler can take it while this object lives.
    m_mutex.Reset(::CreateMutexW(security.Get(), FALSE, (std::wstring(kInstanceTableName) + L" Lock").c_str()));
    m_mapping.Reset(
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, security.Get(), PAGE_READWRITE, 0, kInstanceTableSize, kInstanceTableName));
    if (m_mapping.IsValid())
        m_view = static_cast<stInstanceSlot*>(::MapViewOfFile(m_mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, kInstanceTableSize));
}

CClientTable::~CClientTable()
{
    if (m_view)
        ::UnmapViewOfFile(m_view);
}

void CClientTable::SetSlot(int nIndex, const GUID& guid, bool bReady)
{
    // Writes without taking the lock, so fill the slots before the handler starts. IsOpen() must
    // be true and nIndex inside the table; neither is checked here.
    stInstanceSlot& slot = m_view[nIndex];
    memset(&slot, 0, sizeof(slot));
    slot.guid = guid;
    slot.byReady = bReady ? 1 : 0;
}

bool PlaceWarden(const std::wstring& folder)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring source = BuiltProgramFolder() + L"Warden.exe", target = folder + L"Warden.exe";
    // A hard link fails across volumes or when the target exists; the copy then serves and
    // overwrites.
    return ::CreateHardLinkW(target.c_str(), source.c_str(), nullptr) || ::CopyFileW(source.c_str(), target.c_str(), FALSE);
}

bool StartWarden(const std::wstring& folder, const std::wstring& args, PROCESS_INFORMATION* pPi)
{
    const std::wstring program = folder + L"Warden.exe";
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring line = L"\"" + program + L"\"" + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    return ::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, pPi) != 0;
}

bool RunWarden(const std::wstring& folder, const std::wstring& args, DWORD* pdwExitCode, DWORD nWaitMs)
{
    PROCESS_INFORMATION pi = {};
    if (!StartWarden(folder, args, &pi))
        return false;
    CKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(process.Get(), nWaitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.Get(), 1);
        ::SetLastError(WAIT_TIMEOUT);
        // The error is set after TerminateProcess, which could change it; *pdwExitCode stays
        // untouched.
        return false;
    }
    ::GetExitCodeProcess(process.Get(), pdwExitCode);
    return true;
}
