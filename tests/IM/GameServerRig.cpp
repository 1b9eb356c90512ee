/*
 * Lets a test act as the running client for a game in another process, and reads what that game
 * reports. The rig publishes a fresh class id in a private table; the table's name goes to the
 * game on its command line.
 */
#include "GameServerRig.h"

#include "IM/IMService/ClassFactory.h"
#include "IM/IMService/ComSecurity.h"
#include "WySystem/FileHelper.h"

namespace {
// The process id keeps the tables of test programs running side by side apart.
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
    // The slot is marked ready only after the factories are registered, so a game never sees a
    // ready id that COM can't serve yet.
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

bool CGameProcess::Start(const std::wstring& table, const wchar_t* pszMode, long nCount)
{
    return m_child.Start(L"\"" + CFileHelper::GetModuleDir() + L"IM_GameClient.exe\" \"" + table + L"\" " + pszMode + L" " +
                         std::to_wstring(nCount));
}

std::string CGameProcess::ReadUntil(const std::string& word, DWORD nWaitMs)
{
    std::string line;
    while (ReadLine(line, nWaitMs)) {
        // The blank matters: without it, waiting for "reserved5" would also accept a "reserved53"
        // line.
        if (line.compare(0, word.size() + 1, word + " ") == 0 || line == word)
            return line;
    }
    return std::string();
}
