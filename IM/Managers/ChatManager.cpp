#include "IM/Managers/ChatManager.h"

#include <algorithm>

namespace {
template <class T>
T* Find(const std::map<uint32_t, T*>& windows, uint32_t dwID)
{
    typename std::map<uint32_t, T*>::const_iterator it = windows.find(dwID);
    return it == windows.end() ? nullptr : it->second;
}

bool Open(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return false;
    pWnd->ShowWindow(SW_SHOW);
    return true;
}
} // namespace

void CChatPendingMsgs::QueueMsg(uint32_t dwNumber)
{
    if (std::find(m_pending.begin(), m_pending.end(), dwNumber) == m_pending.end())
        m_pending.push_back(dwNumber);
}

std::vector<uint32_t> CChatPendingMsgs::TakePendingMsgs()
{
    std::vector<uint32_t> taken;
    taken.swap(m_pending);
    return taken;
}

CPrivateChatDlg2* CChatManager::FindPrivateChatDlg(uint32_t dwUserID) const
{
    return Find(m_private, dwUserID);
}

CTempChatMainDlg* CChatManager::FindTempChatDlg(uint32_t dwUserID) const
{
    return Find(m_temp, dwUserID);
}

CFlockChatMainDlg* CChatManager::FindFlockChatDlg(uint32_t dwFlockID) const
{
    return Find(m_flock, dwFlockID);
}

CMutliChatMainDlg* CChatManager::FindMutliChatDlg(uint32_t dwGroupID) const
{
    return Find(m_discuss, dwGroupID);
}

bool CChatManager::OpenPrivateChatDlg(uint32_t dwUserID) const
{
    return Open(FindPrivateChatDlg(dwUserID));
}

bool CChatManager::OpenTempChatDlg(uint32_t dwUserID) const
{
    return Open(FindTempChatDlg(dwUserID));
}

bool CChatManager::OpenFlockChatDlg(uint32_t dwFlockID) const
{
    return Open(FindFlockChatDlg(dwFlockID));
}

bool CChatManager::OpenMutliChatDlg(uint32_t dwGroupID) const
{
    return Open(FindMutliChatDlg(dwGroupID));
}
