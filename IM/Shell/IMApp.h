#pragma once
// The client's application object. It starts the process in a fixed order
// (crash filter, COM, the command line, the updater gate, the resource
// libraries, the hidden main frame, the network core and the singletons of
// the windows, the instance table and the COM class object, the logon
// window), pumps the network layer in idle time, stops everything in a
// fixed order at the end and may start the program again with saved
// arguments. It holds the command bus and the game clients' callback sinks.
// One global instance, in the program. UI thread only.
#include "IM/Colorize/AppColorizeManager.h"
#include "IM/Shell/CommandLine.h"
#include "IM/Shell/InstanceTable.h"
#include "IM/Shell/ResourceLibraries.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "Platform/Afx/Afx.h"

#include <objbase.h>

#include <cstddef>
#include <string>
#include <vector>

class CVersionCheckAhead;

class CIMApp : public CWinApp {
    DECLARE_DYNAMIC(CIMApp)
public:
    CIMApp();
    ~CIMApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    void GetInstanceGUID(GUID& guid) const { guid = m_instanceGUID; }
    // Restarts the program with these arguments once it has ended.
    void SetRestartArgs(const std::vector<std::wstring>& args);

    // A game client's callback sink: a null sink is ignored, the sink is
    // kept (AddRef) and its number is its 1-based place. Removing leaves the
    // place empty, so the other numbers stay valid; 0 and numbers beyond
    // the list change nothing.
    void AddCallBackSink(IUnknown* pSink, LONG* pnNumber);
    void RemoveCallBackSink(LONG nNumber);
    // Sends the callback record's bytes to every sink as one BSTR.
    void SendCallBackMsg(const void* pCmd, size_t nLen);

    CAppCommandParserManager& GetCommandBus() { return m_commandBus; }
    CInstanceTable& GetInstanceTable() { return m_instanceTable; }
    CAppColorizeManager& GetColorizeManager() { return m_colorizeManager; }
    bool IsCheckAfterLogon() const { return m_bCheckAfterLogon; }
    void SetCheckAfterLogon(bool bCheck) { m_bCheckAfterLogon = bCheck; }

    // The part of start-up the logon window does not need, once it is on
    // the screen: the tray icon and the file-transfer library.
    void FinishStartUp();

    // The resource part of start-up; 0 when a library is missing.
    int LoadResource();
    // The updater gate: 1 when it started the updater, and start-up ends.
    // The update gate, with the version check already asked when there is one.
    int CheckUpdate(CVersionCheckAhead* pVersionCheck);

protected:
    afx_msg void OnHelp() {}
    DECLARE_MESSAGE_MAP()

private:
    bool StartUp();
    bool CreateMainFrame();
    bool StartClientLibrary();
    void RegisterInstance();
    void StopClientLibrary();
    void Restart();

    CAppCommandParserManager m_commandBus;
    CFont m_defaultFont;
    stCommandLine m_commandLine;
    std::vector<std::wstring> m_restartArgs;
    bool m_bSingletonsReady = false;
    bool m_bRestart = false;
    bool m_bCheckAfterLogon = false;
    stResourceLibraries m_libraries;
    CAppColorizeManager m_colorizeManager;
    CInstanceTable m_instanceTable;
    GUID m_instanceGUID = {};
    std::vector<IUnknown*> m_sinks;
};

// The running client's application object; null in programs without one.
CIMApp* GetIMApp();
