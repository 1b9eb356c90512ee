#pragma once
// The owner of the own presence state objects, and the presence manager of
// other users: a user shown online only because a message came times out to
// his previous state. Created once at library start. UI thread only.
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/Logon/IMState.h"
#include "WySystem/Singleton.h"

class CIMStateManager : public CUserStateManager, public Singleton<CIMStateManager> {
    friend class Singleton<CIMStateManager>;

public:
    ~CIMStateManager() override;

    // Restores the user's previous state and raises category 2, sub-id 6.
    void OnUserTimeOut(uint32_t dwUserID) override;
    // [Debug] ReCheckInterval minutes of the system settings.
    uint32_t GetReCheckInterval() const override;

    // Makes the state's object current and asks it; on a refusal the object
    // of the present own state becomes current again. False for a code
    // without an object.
    bool OnChangeIMState(uint16_t wState, IIMState::enChangeType eType);

    // The object of a state code; null for a code without one.
    IIMState* GetState(uint16_t wState);
    IIMState* GetCurrentState() const { return m_pCurrent; }
    void SetCurrentState(IIMState* pState) { m_pCurrent = pState; }

    CIMOffLineState& GetOffline() { return m_offline; }

protected:
    CIMStateManager();

private:
    IIMState* m_pCurrent = nullptr;
    CIMAwayState m_away;
    CIMInvisibleState m_invisible;
    CIMOffLineState m_offline;
    CIMOnlineState m_online;
    CIMBussyState m_busy;
};
