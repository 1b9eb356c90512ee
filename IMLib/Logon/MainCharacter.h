#pragma once
// The logged-on user. It runs the logon over the logon server, the
// token-verify server and the gateway, polls the asynchronous connects from
// timers of the hidden window, reconnects in the background when the
// gateway connection breaks while online, changes the own presence and
// sends the own profile records. UI thread only.
#include "IMBaseLib/MainCharBase.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/Logon/AccountType.h"
#include "IMLib/Logon/IMState.h"
#include "WySystem/Singleton.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct stUserMainDataMainCharCmd;

// Codes of a failed logon raised on the bus (category 1, sub-id 1).
enum enLogonFailure {
    LOGONFAIL_NO_TOKEN = 101,         // a token logon without a token text
    LOGONFAIL_GATEWAY_BROKEN = 103,   // a gateway reply the client cannot use
    LOGONFAIL_UNKNOWN = 104,          // verified, but no token is held
    LOGONFAIL_LOGON_UNREACHABLE = 105,
    LOGONFAIL_VERIFY_UNREACHABLE = 106,
    LOGONFAIL_TIME_UP = 107,
    LOGONFAIL_GATEWAY_REFUSED = 108,
};

// Whether a failure code means the saved logon and token are no good any
// more. Only refusals do; a server that cannot be reached says nothing about
// the account.
bool LogonFailureForgetsSavedLogon(unsigned nCode);

class CMainCharacter : public CMainCharBase, public Singleton<CMainCharacter> {
    friend class Singleton<CMainCharacter>;

public:
    enum enLoginMode { LOGIN_PASSWORD = 1, LOGIN_TOKEN = 2 };
    enum { RECONNECT_IDLE = 0, RECONNECT_RUNNING = 1, RECONNECT_REFUSED = 2, RECONNECT_GIVEN_UP = 3 };
    static constexpr uint8_t kReconnectAttempts = 5;
    static constexpr uint32_t kLoginTimeMs = 60000;
    static constexpr uint32_t kConnectPollMs = 10;
    static constexpr uint32_t kReconnectPollMs = 1000;
    static constexpr uint32_t kReconnectControlMs = 30000;
    static constexpr uint32_t kRequestSpacingMs = 3000;
    static constexpr uint32_t kStateTimerMs = 3000;

    ~CMainCharacter() override;

    // Store the value when it differs and rewrite the saved logons.
    void SetLogonToken(uint32_t dwToken) override;
    void SetAutoLogon(uint8_t byAutoLogon) override;
    // The logon window's choice for the account it is about to log on, not
    // the one logged on before: a saved logon of that account takes the flag
    // now, a new one when its token arrives. Set the remember flag first.
    void SetAutoLogon(uint8_t byAutoLogon, const char* pszAccount);

    // The logon window's and the offline state's way in. pszPassword is the
    // 65-byte protected password block (password mode) or the token in
    // decimal (token mode).
    bool Login(const char* pszAccount, const char* pszPassword, enumAccountType eType, enLoginMode eMode,
               uint16_t wInitialState, uint32_t nPasswordLength);
    bool DoPassLogin(bool bNumeric, const char* pszAccount, const char* pszPassword, uint32_t nLength);
    bool DoTokenLogin(const char* pszAccount, const char* pszToken);
    void ReLoginFormPlatform(const char* pszAccount);
    bool SaveAccountInfo(const char* pszAccount, enumAccountType eType);

    // Timers of the hidden window.
    void OnTryConnect();
    void OnLoginTimeUp();
    void OnCheckReConnect();
    void UpdateReConnectControl();
    void FireStateTimer(unsigned nTimer);

    // Background reconnection.
    bool IsReConnecting() const;
    void TryReConnect();
    void EndReConnect();
    // The shell's idle check: a broken gateway connection while online is
    // reconnected, or, once the attempts are used up, ends offline.
    void CheckMainConnection();

    void UpDateLoginTimer();
    void KillLoginTimer();
    void UpDataAsyncConnectTimer();
    void KillAsyncConnectTimer();
    // Sends the challenge request kRequestSpacingMs after the previous one
    // at the earliest: at once when that time has passed, else from hidden
    // timer 6, unless the logon ended or was cancelled meanwhile.
    void WaitLogonRequestSpacing();
    void OnRequestSpacingDone();

    void SendNetCommand(const void* pCmd, int nLen);

    // Presence.
    void ResetState(uint16_t wState);
    bool ChangeState(uint16_t wState, IIMState::enChangeType eType);
    void EnableStateTimer(bool bEnable);
    void OnChangeFullScreen(bool bOn);

    // Own profile records.
    bool SendUserBaseInfo();
    bool SendUserDetailInfo();
    bool SendUserSettings();
    bool SendChannelUserInfo(uint32_t dwLow, uint32_t dwHigh);
    void SetNickName(const char* pszNickName);
    // Copies reply 3/1 into the own data; false for a null record.
    bool ApplyMainData(const stUserMainDataMainCharCmd* pCmd);
    // The same into any main character, for the reader of category 3 once it
    // has read the whole record. A user-defined head image whose name is no
    // bare file name leaves the name empty.
    static void ApplyMainData(CMainCharBase& mainChar, const stUserMainDataMainCharCmd& data);

    uint32_t m_gatewayTicket = 0;
    uint32_t m_sessionValue = 0;
    uint32_t m_verifyTicket = 0;
    uint32_t m_passwordCheck = 0;
    uint16_t m_initialState = 6;
    uint32_t m_gameID = 11;
    int m_reconnectState = RECONNECT_IDLE;
    uint8_t m_reconnectControl = 0;
    uint8_t m_reconnectLeft = kReconnectAttempts;
    uint8_t m_firstStepSent = 0;
    uint8_t m_gatewayStepSent = 0;
    uint8_t m_logonInProgress = 0;
    uint8_t m_logonCancelled = 0;
    uint8_t m_numericAccount = 0;
    uint8_t m_logonKind = 0;
    uint8_t m_verifyConnected = 0;
    char m_channelNickName[33] = {};
    // Of the own channel user information (3/31); pending until it came.
    uint16_t m_channelUserValue = 0;
    bool m_bChannelInfoPending = true;
    // Non-zero: the user may enter voice channels invisibly.
    uint16_t m_wEnterHiddenRight = 0;
    // The channel window's switches: microphone and speakers muted, and the
    // voice broadcast, which lets the user talk whatever his room's mode.
    uint8_t m_byMicMuted = 0;
    uint8_t m_bySpeakerMuted = 0;
    uint8_t m_byVoiceBroadcast = 0;
    // Channel invitations are taken from friends only.
    uint8_t m_byFriendsOnly = 0;

protected:
    CMainCharacter();

private:
    void SendChallengeRequest();
    void OnConnect();
    // 20/13 or 20/14 by the account type.
    void SendTokenGatewayLogon();
    void OnConnectFail();
    // Closes the main connection and starts an asynchronous connect to the
    // address lists given.
    void StartConnect(const std::vector<std::string>& addresses, const std::vector<int>& ports);
    uint8_t LogonKind() const;
    void RewriteSavedLogon();

    uint32_t m_dwLastChallengeRequest = 0;
    bool m_bChallengeRequested = false;
};

// Timers 0 to 5 of the hidden window, handled by the main character.
void StartHideTimer(UINT nTimer, UINT nMilliseconds);
void StopHideTimer(UINT nTimer);

// Raises a logon failure (category 1, sub-id 1) with its code.
void RaiseLogonFailure(unsigned nCode);
// Raises any event of the bus of the client application.
void RaiseLogonEvent(unsigned nCategory, CAppSubId subId, WPARAM wParam, LPARAM lParam);

namespace main_character {
// The logged-on user's id, 0 without one: what every layer above tells
// the user's own rows, members and actions by.
uint32_t MyID();
} // namespace main_character
