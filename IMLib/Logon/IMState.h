#pragma once
// The own presence as a small state machine: one object per state behind
// IIMState. A state object decides whether a change into it is accepted,
// tells the server, and runs timer 0 of the hidden window while it is
// current. UI thread only.
#include <cstdint>

class IIMState {
public:
    // Why a change happens.
    enum enChangeType {
        enUser = 1,          // by the user or the logon
        enIdle = 2,          // no input for the configured minutes
        enFullScreen = 3,    // an application in full screen
        enReConnectEnd = 5,  // the background reconnection ended
        enNoReConnect = 6,   // a logon failure after which no reconnection is wanted
    };

    virtual ~IIMState() = default;
    virtual bool OnChange(enChangeType eType) { return true; }
    virtual void EnableTimer() {}
    virtual void OnTimer(unsigned nTimer) {}
    virtual void OnFullScreen(bool bOn) {}
    virtual enChangeType GetChangeType() { return enUser; }
};

// Milliseconds since the last user input. The system's form asks
// GetLastInputInfo; tests put a source of their own in its place.
typedef uint32_t (*InputIdleSource)();
void SetInputIdleSource(InputIdleSource pfnSource);
uint32_t GetInputIdleMilliseconds();

// What every state shares: the change type that brought it in, sending 3/2,
// and the logon again when a state is chosen while offline.
class CIMStateBase : public IIMState {
public:
    explicit CIMStateBase(uint16_t wState) : m_wState(wState) {}
    enChangeType GetChangeType() override { return m_changeType; }
    uint16_t GetState() const { return m_wState; }

protected:
    static uint16_t OwnState();
    static bool IsOffline() { return OwnState() == 1; }
    static void StopTimer();
    static void StartTimer();
    void SendState() const;
    // A token logon that takes this state when it completes.
    void LogonAgain() const;

    uint16_t m_wState;
    enChangeType m_changeType = enUser;
};

class CIMOnlineState : public CIMStateBase {
public:
    static constexpr uint32_t kFullScreenDelayMs = 10000;

    CIMOnlineState() : CIMStateBase(6) {}
    bool OnChange(enChangeType eType) override;
    void EnableTimer() override { StartTimer(); }
    void OnTimer(unsigned nTimer) override;
    void OnFullScreen(bool bOn) override;

private:
    uint32_t m_dwFullScreenStart = 0;
};

// Away and busy: entered by the user, by idle time or by full screen, and
// left again for online when the cause ends.
class CIMAutoReturnState : public CIMStateBase {
public:
    static constexpr uint32_t kInputWithinSeconds = 3;

    explicit CIMAutoReturnState(uint16_t wState) : CIMStateBase(wState) {}
    bool OnChange(enChangeType eType) override;
    void EnableTimer() override;
    void OnTimer(unsigned nTimer) override;
    void OnFullScreen(bool bOn) override;

protected:
    // The answer to a change type this state does not expect.
    virtual void OnOtherType(enChangeType eType) = 0;
};

class CIMAwayState : public CIMAutoReturnState {
public:
    CIMAwayState() : CIMAutoReturnState(4) {}

protected:
    void OnOtherType(enChangeType eType) override;
};

class CIMBussyState : public CIMAutoReturnState {
public:
    CIMBussyState() : CIMAutoReturnState(7) {}

protected:
    void OnOtherType(enChangeType eType) override { m_changeType = enFullScreen; }
};

class CIMInvisibleState : public CIMStateBase {
public:
    CIMInvisibleState() : CIMStateBase(2) {}
    bool OnChange(enChangeType eType) override;
};

class CIMOffLineState : public CIMStateBase {
public:
    static constexpr uint32_t kRetryMs = 60000;

    CIMOffLineState() : CIMStateBase(1) {}
    bool OnChange(enChangeType eType) override;
    void EnableTimer() override { StartTimer(); }
    void OnTimer(unsigned nTimer) override;

    bool HasLastAttempt() const { return m_bAttempted; }
    uint16_t GetRetryState() const { return m_wRetryState; }

private:
    bool m_bAttempted = false;
    uint32_t m_dwLastAttempt = 0;
    uint16_t m_wRetryState = 6;
};
