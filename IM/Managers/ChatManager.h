#pragma once
// The open chat windows by conversation. Windows register while they have
// their window; nothing here owns them. Made and deleted by the application
// object. UI thread only.
#include "IM/Managers/ChatWindows.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>

class CChatManager : public Singleton<CChatManager> {
public:
    void AddPrivateChatDlg(uint32_t dwUserID, CPrivateChatDlg2* pDlg) { m_private[dwUserID] = pDlg; }
    void RemovePrivateChatDlg(uint32_t dwUserID) { m_private.erase(dwUserID); }
    void AddTempChatDlg(uint32_t dwUserID, CTempChatMainDlg* pDlg) { m_temp[dwUserID] = pDlg; }
    void RemoveTempChatDlg(uint32_t dwUserID) { m_temp.erase(dwUserID); }
    void AddFlockChatDlg(uint32_t dwFlockID, CFlockChatMainDlg* pDlg) { m_flock[dwFlockID] = pDlg; }
    void RemoveFlockChatDlg(uint32_t dwFlockID) { m_flock.erase(dwFlockID); }
    void AddMutliChatDlg(uint32_t dwGroupID, CMutliChatMainDlg* pDlg) { m_discuss[dwGroupID] = pDlg; }
    void RemoveMutliChatDlg(uint32_t dwGroupID) { m_discuss.erase(dwGroupID); }

    // Null when the conversation has no window.
    CPrivateChatDlg2* FindPrivateChatDlg(uint32_t dwUserID) const;
    CTempChatMainDlg* FindTempChatDlg(uint32_t dwUserID) const;
    CFlockChatMainDlg* FindFlockChatDlg(uint32_t dwFlockID) const;
    CMutliChatMainDlg* FindMutliChatDlg(uint32_t dwGroupID) const;
    // Shows the conversation's window; false when it has none.
    bool OpenPrivateChatDlg(uint32_t dwUserID) const;
    bool OpenTempChatDlg(uint32_t dwUserID) const;
    bool OpenFlockChatDlg(uint32_t dwFlockID) const;
    bool OpenMutliChatDlg(uint32_t dwGroupID) const;

private:
    std::map<uint32_t, CPrivateChatDlg2*> m_private;
    std::map<uint32_t, CTempChatMainDlg*> m_temp;
    std::map<uint32_t, CFlockChatMainDlg*> m_flock;
    std::map<uint32_t, CMutliChatMainDlg*> m_discuss;
};
