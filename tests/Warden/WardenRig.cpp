#include "WardenRig.h"

#include <objbase.h>

#include <cstring>

namespace {
const DWORD kPollMs = 10;
const DWORD kStopWaitMs = 20000;
} // namespace

std::wstring BuiltProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    const std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

CFakeClient::~CFakeClient()
{
    if (m_process.IsValid() && ::WaitForSingleObject(m_process.Get(), 0) != WAIT_OBJECT_0)
        ::TerminateProcess(m_process.Get(), 1);
}

bool CFakeClient::Start(bool bAccept)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!::CreatePipe(&hRead, &hWrite, &sa, 0))
        return false;
    m_read.Reset(hRead);
    CKernelHandle write(hWrite);
    ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write.Get();
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    std::wstring command = L"\"" + BuiltProgramFolder() + L"Warden_FakeClient.exe\" " + (bAccept ? L"accept" : L"refuse");
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return false;
    m_process.Reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    m_dwThreadID = pi.dwThreadId;
    std::string line;
    if (!ReadLine(line) || line.compare(0, 8, "serving ") != 0)
        return false;
    const std::wstring text(line.begin() + 8, line.end());
    return SUCCEEDED(::CLSIDFromString(text.c_str(), &m_guid));
}

bool CFakeClient::ReadLine(std::string& line, DWORD nWaitMs)
{
    const ULONGLONG nEnd = ::GetTickCount64() + nWaitMs;
    for (;;) {
        const size_t nBreak = m_pending.find('\n');
        if (nBreak != std::string::npos) {
            line = m_pending.substr(0, nBreak);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_pending.erase(0, nBreak + 1);
            return true;
        }
        // Looked at before the pipe: what an ended client wrote is there.
        const bool bEnded = ::WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0;
        DWORD nAvailable = 0, nRead = 0;
        char sz[512];
        if (::PeekNamedPipe(m_read.Get(), nullptr, 0, nullptr, &nAvailable, nullptr) && nAvailable > 0 &&
            ::ReadFile(m_read.Get(), sz, nAvailable < sizeof(sz) ? nAvailable : sizeof(sz), &nRead, nullptr) && nRead > 0) {
            m_pending.append(sz, nRead);
            continue;
        }
        if (bEnded || ::GetTickCount64() > nEnd)
            return false;
        ::Sleep(kPollMs);
    }
}

std::vector<std::string> CFakeClient::Stop()
{
    std::vector<std::string> lines;
    ::PostThreadMessageW(m_dwThreadID, WM_QUIT, 0, 0);
    ::WaitForSingleObject(m_process.Get(), kStopWaitMs);
    std::string line;
    while (ReadLine(line, 0))
        lines.push_back(line);
    return lines;
}

CClientTable::CClientTable()
{
    m_mutex.Reset(::CreateMutexW(nullptr, FALSE, (std::wstring(kInstanceTableName) + L" Lock").c_str()));
    m_mapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kInstanceTableSize, kInstanceTableName));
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
    stInstanceSlot& slot = m_view[nIndex];
    memset(&slot, 0, sizeof(slot));
    slot.guid = guid;
    slot.byReady = bReady ? 1 : 0;
}

bool PlaceWarden(const std::wstring& folder)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring source = BuiltProgramFolder() + L"Warden.exe", target = folder + L"Warden.exe";
    return ::CreateHardLinkW(target.c_str(), source.c_str(), nullptr) || ::CopyFileW(source.c_str(), target.c_str(), FALSE);
}

bool StartWarden(const std::wstring& folder, const std::wstring& args, PROCESS_INFORMATION* pPi)
{
    const std::wstring program = folder + L"Warden.exe";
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
        return false;
    }
    ::GetExitCodeProcess(process.Get(), pdwExitCode);
    return true;
}
