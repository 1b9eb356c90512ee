#pragma once
// The client library's application object: the bridge between the network
// core and the application shell. It creates the library's singletons in a
// fixed order, keeps the hidden timer window and the command dispatcher, runs
// the network pump on the UI thread and parks commands that arrive before the
// user session begins.
#include "IMLib/HelpHideWindow.h"
#include "IMLib/NetParser/ParserManager.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "WySystem/Singleton.h"
#include "WySystem/StreamQueue.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

class CMainCharacter;
class IAppCommandParserManager;

class CClientApplication : public Singleton<CClientApplication> {
    friend class Singleton<CClientApplication>;

public:
    static constexpr uint32_t kDelayQueueBytes = 0x400000;
    static constexpr uint32_t kDefaultFrameSize = 0x100000;
    static constexpr uint32_t kMaxFrameSize = 0x400000;
    static constexpr uint32_t kMinFrameSize = 1024;
    static constexpr UINT_PTR kPresenceTimerMs = 60000;
    static constexpr uint32_t kPumpSliceMs = 100;

    // Logon steps: where a logon stands, and so what the next connect, failed
    // connect or reply of the main connection means. Each is set by one
    // transition:
    //   NONE     no logon. Entered at start, by a change of the IM state
    //            (going offline, a lost connection) and by a gateway's
    //            refusal (logon failure).
    //   SERVER   CMainCharacter::DoLogon or ReLoginFormPlatform connects to
    //            the platform's logon server. Connected: the IP request goes,
    //            and the challenge 3,000 ms after the time counter started;
    //            a failed connect ends the logon ("unreachable").
    //   VERIFY   DoTokenLogin connects to the verify server. Connected: the
    //            token goes; a failed connect ends the logon.
    //   GATEWAY_PASSWORD, GATEWAY_TOKEN
    //            the logon server's "logon ok", or the verify server's
    //            gateway answer, reconnects to the gateway it names with the
    //            session key. Connected: the gateway logon of that kind goes;
    //            a failed connect leaves the logon to its time-out.
    //   DATA     the gateway's first logon step (0): the account's data
    //            arrives; step 5 hands over to the shell.
    //   ONLINE   the shell has built the user interface and parked records
    //            are parsed (the logon's last step).
    // Only the UI thread reads or sets the step.
    enum { LOGON_NONE = 0, LOGON_SERVER = 1, LOGON_VERIFY = 2, LOGON_GATEWAY_PASSWORD = 3, LOGON_GATEWAY_TOKEN = 4,
           LOGON_DATA = 5, LOGON_ONLINE = 6 };

    // Ends the session and deletes whatever the shell left of the library.
    ~CClientApplication() override;

    void SetCommandBus(IAppCommandParserManager* pBus) { m_pCommandBus = pBus; }
    IAppCommandParserManager* GetCommandBus() const { return m_pCommandBus; }
    void SetMainFrame(HWND hWnd) { m_hMainFrame = hWnd; }
    HWND GetMainFrame() const { return m_hMainFrame; }

    // Creates the library's objects (again, when already started).
    int StartLibrary();
    void CreateLibraryObjects();
    void DestroyLibraryObjects();
    // The objects that serve the logged-on user: settings, skin, secondary
    // connections, peer-to-peer bindings, sounds.
    void CreateUserObjects();
    void DestroyUserObjects();
    // The file-transfer library loads after the logon window shows, or as
    // a session begins; once.
    void StartFileTransfer();
    bool IsLibraryStarted() const { return (m_byFlags & FLAG_LIBRARY) != 0; }

    // After a complete logon: loads the main character's settings and opens
    // his history, once. Without a main character only the session begins.
    int BeginUserSession();
    // At exit: writes everything back and closes the history.
    void EndUserSession();
    bool IsUserSessionBegun() const { return (m_byFlags & FLAG_SESSION) != 0; }

    int GetLogonStep() const { return m_nLogonStep; }
    void SetLogonStep(int nStep) { m_nLogonStep = nStep; }
    // 1 while logging on, 2 online, else 0.
    int GetLogonPhase() const;
    // 1 while the shell builds the user interface after a logon.
    int m_nLogonFinishing = 0;

    // The network pump: drains the main receive queue (and the secondary
    // connections). 0 when the library has not started or the main
    // connection is broken while online, and 0 at once when it already runs
    // further down the stack: nothing nests. So no handler waits for the
    // user: the questions records raise are modeless boxes whose answers
    // go on with the handler later, and a modal loop inside a handler
    // (where the next WM_NET_COMMANDS arrives) would keep the records
    // behind it for the pump it interrupted until the loop ends. A
    // drain lasts about kPumpSliceMs: what is left is parsed after the
    // thread's waiting messages, from the WM_NET_COMMANDS the pump posts
    // itself, so that a flood of records leaves the windows answering.
    int ProcessNetCommand();
    // True while the pump runs: what happens now was raised by a received
    // record, not by the user.
    bool IsHandlingRecords() const { return m_bPumping; }
    // Parsers that must wait for the user interface park whole commands here
    // before the session begins; false when the session has begun (handle it
    // now) or the command could not be parked.
    bool ParkDelayedCommand(const stNullUserCmd* pCmd, unsigned nLen);
    // Hands the parked commands, oldest first, back to the main receive queue
    // and deletes the delayed queue; nothing is parked after that.
    void ProcessDelayMessage();
    bool HasDelayQueue() const { return m_pDelayQueue != nullptr; }

    CParserManager& GetParserManager() { return m_parsers; }
    CHelpHideWindow* GetHideWindow() { return m_pHideWindow.get(); }

    // The frame allocator's size from [Setting] FrameSize, clamped to
    // 1024..4 MiB; a profile file without a folder is looked up in the
    // Windows folder.
    static uint32_t ReadFrameSize(const wchar_t* pszProfile = L"test.ini");

    // Server time of a request the user made to another user.
    static void SetUserRequestTime(uint32_t dwUserID);
    static bool GetUserRequestTime(uint32_t dwUserID, uint32_t& dwTime);

    int m_nMode = 1;

protected:
    CClientApplication();

private:
    enum { FLAG_LIBRARY = 1, FLAG_SESSION = 2 };

    void CreateHideWindow();
    void DestroyHideWindow();
    void LoadUserSession(CMainCharacter& mainChar);

    IAppCommandParserManager* m_pCommandBus = nullptr;
    HWND m_hMainFrame = nullptr;
    int m_nLogonStep = LOGON_NONE;
    std::unique_ptr<CSafeStreamQueue> m_pDelayQueue;
    bool m_bPumping = false;

    // The library object.
    uint8_t m_byFlags = 0;
    std::unique_ptr<CHelpHideWindow> m_pHideWindow;
    CParserManager m_parsers;
    HINSTANCE m_hInstance = nullptr;

    static std::map<uint32_t, uint32_t> s_requestTimes;
};
