#pragma once
// What the link handler's tests and bench share: the fake clients as
// processes whose report lines are read, the shared instance table as the
// clients hold it, and the handler run from a folder of its own.
#include "IM/Shell/InstanceSlot.h"
#include "Support/ChildLines.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

#include <string>
#include <vector>

// The build's folder of programs, ending in a backslash.
std::wstring BuiltProgramFolder();

// A fake client (Warden_FakeClient.exe) serving under a fresh class id.
class CFakeClient {
public:
    // bAccept: how it answers CanJoinChannel. True once it serves.
    bool Start(bool bAccept);
    const GUID& ClassID() const { return m_guid; }
    // The next line it printed; false when none came within the wait.
    bool ReadLine(std::string& line, DWORD nWaitMs = kGuardWaitMs) { return m_child.ReadLine(line, nWaitMs); }
    // Ends its message loop and waits for it; every line it printed
    // after "serving", "end" last.
    std::vector<std::string> Stop();

private:
    CChildLines m_child;
    GUID m_guid = {};
};

// The instance table under the clients' own name, as a client holds it
// (mapping and lock), empty until slots are written.
class CClientTable {
public:
    CClientTable();
    bool IsOpen() const { return m_view != nullptr; }
    void SetSlot(int nIndex, const GUID& guid, bool bReady);
    ~CClientTable();
    CClientTable(const CClientTable&) = delete;
    CClientTable& operator=(const CClientTable&) = delete;

private:
    CKernelHandle m_mutex;
    CKernelHandle m_mapping;
    stInstanceSlot* m_view = nullptr;
};

// Warden.exe linked into the folder (ending in a backslash), which is made.
bool PlaceWarden(const std::wstring& folder);
// Starts the folder's Warden.exe with the command line after its name.
bool StartWarden(const std::wstring& folder, const std::wstring& args, PROCESS_INFORMATION* pPi);
// Runs it to its end; false when it did not end within the wait (the last
// error WAIT_TIMEOUT) or did not start (the last error the start's).
bool RunWarden(const std::wstring& folder, const std::wstring& args, DWORD* pdwExitCode, DWORD nWaitMs = kGuardWaitMs);
