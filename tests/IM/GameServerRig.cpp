#include "GameServerRig.h"

#include "IM/IMService/ClassFactory.h"
#include "IM/IMService/ComSecurity.h"
#include "Support/MessagePump.h"
#include "WySystem/FileHelper.h"

namespace {
std::wstring OwnTableName()
{
    return L"Local\\Vorna game test " + std::to_wstring(::GetCurrentProcessId());
}
} // namespace

CGameServerRig::CGameServerRig() : m_tableName(OwnTableName()), m_table(m_tableName)
{
    // Once per process; later calls are refused by COM and change nothing.
    m_hrSecurity = InitUserOnlyComSecurity();
    SetServerMainThread(::GetCurrentThreadId());
    LockServerCount();
    if (!m_table.OpenInstanceTable() || FAILED(::CoCreateGuid(&m_guid)))
        return;
    m_table.RegisterInstanceSlot("", m_guid);
    m_bRegistered = CFactory::RegisterAll(m_guid) && m_table.SetInstanceSlotReady(1, m_guid);
}

CGameServerRig::~CGameServerRig()
{
    CFactory::RevokeAll();
    m_table.ClearInstanceSlot(m_guid);
    UnlockServerCount();
    SetServerMainThread(0);
}

CGameProcess::~CGameProcess()
{
    if (m_process.IsValid() && ::WaitForSingleObject(m_process.Get(), 0) != WAIT_OBJECT_0)
        ::TerminateProcess(m_process.Get(), 1);
}

bool CGameProcess::Start(const std::wstring& table, const wchar_t* pszMode, long nCount)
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
    std::wstring command = L"\"" + CFileHelper::GetModuleDir() + L"IM_GameClient.exe\" \"" + table + L"\" " + pszMode + L" " +
                           std::to_wstring(nCount);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return false;
    m_process.Reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    return true;
}

bool CGameProcess::ReadLine(std::string& line, DWORD nWaitMs)
{
    line.clear();
    bool bLine = false;
    PumpUntil(
        [&] {
            // Looked at before the pipe: what an ended game wrote is there.
            const bool bEnded = ::WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0;
            DWORD nAvailable = 0;
            char sz[512];
            DWORD nRead = 0;
            while (::PeekNamedPipe(m_read.Get(), nullptr, 0, nullptr, &nAvailable, nullptr) && nAvailable > 0 &&
                   ::ReadFile(m_read.Get(), sz, nAvailable < sizeof(sz) ? nAvailable : sizeof(sz), &nRead, nullptr) && nRead)
                m_pending.append(sz, nRead);
            const size_t nEnd = m_pending.find('\n');
            if (nEnd != std::string::npos) {
                line = m_pending.substr(0, nEnd);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                m_pending.erase(0, nEnd + 1);
                bLine = true;
            }
            return bLine || bEnded;
        },
        nWaitMs);
    return bLine;
}

std::string CGameProcess::ReadUntil(const std::string& word, DWORD nWaitMs)
{
    std::string line;
    while (ReadLine(line, nWaitMs)) {
        if (line.compare(0, word.size() + 1, word + " ") == 0 || line == word)
            return line;
    }
    return std::string();
}

bool CGameProcess::WaitForExit(DWORD* pdwExitCode, DWORD nWaitMs)
{
    const bool bEnded = PumpUntil([&] { return ::WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0; }, nWaitMs);
    if (bEnded && pdwExitCode)
        ::GetExitCodeProcess(m_process.Get(), pdwExitCode);
    return bEnded;
}
