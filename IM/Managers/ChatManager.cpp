#include "IM/Managers/ChatManager.h"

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

CPrivateChatDlg2* CChatManager::FindPrivateChatDlg(uint32_t dwUserID) const
{
    return Find(m_private, dwUserID);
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

bool CChatManager::OpenFlockChatDlg(uint32_t dwFlockID) const
{
    return Open(FindFlockChatDlg(dwFlockID));
}
