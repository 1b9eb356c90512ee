#pragma once
// What the logon tests and the logon benchmark share: the client library
// started for real (hidden window, main connection, main character), a
// settings folder naming the scripted servers, a recorder standing in for
// the logon and main-character categories of the command bus, a driven
// clock and idle source, and builders of the servers' replies.
#include "DemoServer/Kit/ServerLogon.h"
#include "FakeServer/FakeServer.h"
#include "ProgramFolderKit.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Config/LogonServerSelection.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/NetParser/NetCommandManager.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "Support/GuardWait.h"
#include "Support/HiddenTestFrame.h"
#include "Support/MessagePump.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace logontest {

using serverlogon::ByteReply;
using serverlogon::FillGateway;
using serverlogon::RecoverPassword;

inline uint32_t& Clock()
{
    static uint32_t s_dwClock = 0;
    return s_dwClock;
}
inline uint32_t& LastInput()
{
    static uint32_t s_dwLastInput = 0;
    return s_dwLastInput;
}
inline uint32_t ClockSource() { return Clock(); }
inline uint32_t IdleSource() { return Clock() - LastInput(); }

const uint8_t kChallenge[16] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                                0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};

struct stEvent {
    unsigned nCategory, nSubId;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const stEvent& o) const
    {
        return nCategory == o.nCategory && nSubId == o.nSubId && wParam == o.wParam && lParam == o.lParam;
    }
};

// Keeps every event of its category. On the last logon step it does what the
// logon category does for the library: the session begins, the presence
// takes the initial state with its timer, parked commands are replayed and
// the client is online.
class CRecorder : public CAppCommandParser {
public:
    CRecorder(unsigned nCategory, std::vector<stEvent>* pEvents) : m_nCategory(nCategory), m_pEvents(pEvents) {}
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override
    {
        m_pEvents->push_back({m_nCategory, nSubId, wParam, lParam});
        if (m_nCategory == APPCMD_LOGON && nSubId == 0 && wParam == 5)
            FinishLogon();
        return true;
    }
    static void FinishLogon()
    {
        CClientApplication* pApp = CClientApplication::GetSingleton();
        CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
        pApp->m_nLogonFinishing = 1;
        pApp->BeginUserSession();
        pMainChar->ResetState(pMainChar->m_initialState);
        pMainChar->EnableStateTimer(true);
        pApp->ProcessDelayMessage();
        pApp->SetLogonStep(CClientApplication::LOGON_ONLINE);
        pApp->m_nLogonFinishing = 0;
    }

private:
    unsigned m_nCategory;
    std::vector<stEvent>* m_pEvents;
};

// The shell's hidden main frame: it drains the receive queue as the shell's
// does, except while the logon finishes.
class CFrame : public CHiddenTestFrame {
public:
    CFrame()
    {
        On(WM_NET_COMMANDS, [](WPARAM, LPARAM) {
            CClientApplication* pApp = CClientApplication::GetSingleton();
            if (pApp && pApp->m_nLogonFinishing == 0)
                pApp->ProcessNetCommand();
            return LRESULT(0);
        });
    }
};

// Runs the thread's messages and the shell's idle check of the main
// connection until done() holds; false after nMilliseconds.
inline bool Pump(const std::function<bool()>& done, DWORD nMilliseconds = kGuardWaitMs)
{
    return PumpUntil(
        [&] {
            if (CMainCharacter* p = CMainCharacter::GetSingleton())
                p->CheckMainConnection();
            return done();
        },
        nMilliseconds);
}

inline void WriteSetup(const char* pszKey, const std::string& value)
{
    WritePrivateProfileStringA("Server", pszKey, value.c_str(),
                               appWideToAnsi(GetConfigPath(L"imsetup.ini")).c_str());
}

// The client library as the shell starts it, in a settings folder of the
// caller's, with the bus recorder in categories 1, 2 and 9.
class CLogonRig {
public:
    explicit CLogonRig(const std::wstring& strFolder)
    {
        UseProgramFolder(strFolder);
        CLogonServerSelection::Get().Reset();
        NetInit();
        Clock() = 100000;
        LastInput() = Clock();
        CTimeCounter::SetClockSource(ClockSource);
        SetInputIdleSource(IdleSource);
        m_bus.SetParser(APPCMD_LOGON, new CRecorder(APPCMD_LOGON, &m_events));
        m_bus.SetParser(APPCMD_MAINCHAR, new CRecorder(APPCMD_MAINCHAR, &m_events));
        m_bus.SetParser(APPCMD_GAME, new CRecorder(APPCMD_GAME, &m_events));
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetCommandBus(&m_bus);
        m_pApp->SetMainFrame(m_frame.GetHwnd());
    }
    ~CLogonRig()
    {
        Singleton<CClientApplication>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        SetInputIdleSource(nullptr);
        NetUnInit();
        CLogonServerSelection::Get().Reset();
        LeaveProgramFolder();
    }

    // Names the servers in the setup file and starts the library.
    bool Start(uint16_t wLogonPort, uint16_t wVerifyPort)
    {
        WriteSetup("loginAddress", "127.0.0.1");
        WriteSetup("loginPort", std::to_string(wLogonPort));
        WriteSetup("verifyAddress", "127.0.0.1");
        WriteSetup("verifyPort", std::to_string(wVerifyPort));
        if (m_pApp->StartLibrary() != 1 || !m_pApp->GetHideWindow() || !m_pApp->GetHideWindow()->GetHwnd())
            return false;
        // The counter starts at 0 with the library; the logon server's
        // request spacing would hold the first logon back otherwise.
        Clock() += CMainCharacter::kRequestSpacingMs;
        m_pSys = CSysParameter::GetSingleton();
        m_pMainChar = CMainCharacter::GetSingleton();
        return m_pMainChar != nullptr;
    }

    HWND HideWindow() const { return m_pApp->GetHideWindow()->GetHwnd(); }
    // What the hidden window's timer would do when it fires.
    void FireTimer(UINT nTimer) { SendMessageW(HideWindow(), WM_TIMER, nTimer, 0); }
    int Step() const { return m_pApp->GetLogonStep(); }
    bool Online() const { return Step() == CClientApplication::LOGON_ONLINE && m_pApp->IsUserSessionBegun(); }

    std::vector<stEvent> EventsOf(unsigned nCategory, unsigned nSubId) const
    {
        std::vector<stEvent> out;
        for (const stEvent& e : m_events)
            if (e.nCategory == nCategory && e.nSubId == nSubId)
                out.push_back(e);
        return out;
    }
    bool HasFailure() const { return !EventsOf(APPCMD_LOGON, 1).empty(); }

    CFrame m_frame;
    CAppCommandParserManager m_bus;
    std::vector<stEvent> m_events;
    CClientApplication* m_pApp = nullptr;
    CSysParameter* m_pSys = nullptr;
    CMainCharacter* m_pMainChar = nullptr;
};

// The protected password as the logon window hands it over: two bytes per
// character, enciphered under the logon session key, 65 bytes.
inline std::string ProtectPassword(const std::string& password)
{
    uint8_t block[65] = {};
    for (size_t i = 0; i < password.size() && i < 32; ++i)
        ScrambleLogonWord(password[i], block + 2 * i);
    uint32_t nLen = 64;
    EncryptLogonField(block, nLen, 64, 1, GetLogonSessionKey());
    return std::string(reinterpret_cast<const char*>(block), sizeof(block));
}

inline std::string Challenge(uint8_t cmd, uint8_t para)
{
    stLogonChallengeCmd rec;
    rec.cmd = cmd;
    rec.para = para;
    rec.dwTimestamp = 0;
    memcpy(rec.block, kChallenge, sizeof(rec.block));
    return std::string(reinterpret_cast<const char*>(&rec), sizeof(rec));
}

inline std::string LogonOK(uint16_t wGatewayPort, uint8_t byKeyOffset = 5)
{
    stLogonOKCmd rec = {};
    rec.cmd = protocol::LOGON_CMD;
    rec.para = protocol::LOGON_PARA_OK;
    rec.dwGatewayTicket = 0x0BADF00D;
    rec.dwSessionValue = 0x5E5510A1;
    FillGateway(rec.gateway, wGatewayPort, byKeyOffset);
    return std::string(reinterpret_cast<const char*>(&rec), sizeof(rec));
}

inline std::string TokenGateway(uint16_t wGatewayPort, uint8_t byKeyOffset = 9)
{
    stTokenGatewayCmd rec = {};
    rec.cmd = protocol::TOKEN_CMD;
    rec.para = protocol::TOKEN_PARA_GATEWAY;
    rec.dwGatewayTicket = 0x6A7E0001;
    rec.dwVerifyTicket = 0x7E81F100;
    FillGateway(rec.gateway, wGatewayPort, byKeyOffset);
    return std::string(reinterpret_cast<const char*>(&rec), sizeof(rec));
}

// The session key a gateway of FillGateway hands out at that offset.
inline std::vector<uint8_t> SessionKeyAt(uint8_t byKeyOffset)
{
    std::vector<uint8_t> key;
    for (int i = 0; i < 8; ++i)
        key.push_back(static_cast<uint8_t>(0xA0 + byKeyOffset + i));
    return key;
}

// The gateway's side after the gateway logon record: accepted (under RC5),
// then the six logon steps under DES in the same write, and the client's
// confirmation and logon-done records.
inline void ScriptGatewayAccepts(CFakeServer& gateway, const std::vector<uint8_t>& sessionKey)
{
    const stFrameCipherSpec des = stFrameCipherSpec::Des(sessionKey.data());
    gateway.UseReceiveCipherAfter(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_CONFIRM, des)
        .Reply(ByteReply(104, 6, 0))
        .UseSendCipher(des);
    for (uint8_t step = 0; step <= 5; ++step)
        gateway.Reply(ByteReply(104, 7, step));
    gateway.Flush().Expect(104, 24).Expect(20, 4);
}

// A password logon of a Kestrin account from the logon server to the gateway.
inline void ScriptPasswordLogon(CFakeServer& logon, CFakeServer& gateway, uint8_t byKeyOffset = 5)
{
    logon.Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2).Reply(LogonOK(gateway.GetPort(), byKeyOffset));
    gateway.Expect(104, 23);
    ScriptGatewayAccepts(gateway, SessionKeyAt(byKeyOffset));
}

} // namespace logontest
