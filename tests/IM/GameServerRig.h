#pragma once
// The client's side of the games' COM tests: this process serves the class
// object under a fresh class id published, ready, in an instance table of
// its own, with the application object holding the games' sinks and the
// server lock the client holds for its whole run. And the test game, a
// child process whose report lines are read while this thread pumps the
// calls that reach its apartment.
#include "IM/Shell/IMApp.h"
#include "IM/Shell/InstanceTable.h"
#include "Support/ChildLines.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

#include <string>

class CGameServerRig {
public:
    // COM must be initialised (single-threaded) on the thread.
    CGameServerRig();
    ~CGameServerRig();
    CGameServerRig(const CGameServerRig&) = delete;
    CGameServerRig& operator=(const CGameServerRig&) = delete;

    bool IsServing() const { return m_bRegistered; }
    // The process's COM security as the client sets it at start-up.
    HRESULT SecurityResult() const { return m_hrSecurity; }
    const std::wstring& TableName() const { return m_tableName; }
    const GUID& ClassID() const { return m_guid; }

private:
    CIMApp m_app;
    std::wstring m_tableName;
    CInstanceTable m_table;
    HRESULT m_hrSecurity = E_FAIL;
    GUID m_guid = {};
    bool m_bRegistered = false;
};

class CGameProcess {
public:
    // Starts IM_GameClient.exe with the table, the mode and its count.
    bool Start(const std::wstring& table, const wchar_t* pszMode, long nCount);
    // The next report line, pumping meanwhile; false when the game ended
    // or nothing came within the wait.
    bool ReadLine(std::string& line, DWORD nWaitMs = kGuardWaitMs) { return m_child.ReadLine(line, nWaitMs); }
    // Reads lines up to the first that starts with the word; its text.
    std::string ReadUntil(const std::string& word, DWORD nWaitMs = kGuardWaitMs);
    bool WaitForExit(DWORD* pdwExitCode, DWORD nWaitMs = kGuardWaitMs) { return m_child.WaitForExit(pdwExitCode, nWaitMs); }

private:
    CChildLines m_child;
};
