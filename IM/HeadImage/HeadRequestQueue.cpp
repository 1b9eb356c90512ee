// The head-image manager's request queues: custom head files asked for at
// most one per tick of timer 1333, ten in a row, then a pause of ten
// ticks; channel icons one per tick of timer 1337 while any is queued.
#include "IM/HeadImage/HeadImageManager.h"

#include "IM/ShellServices/ShellMessages.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/ChannelCmd.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// A queued insertion goes out at the second tick after it.
const uint32_t kTicksAfterInsertion = 9;
// m_nTickCounter has to reach this before a request may leave. A counter set to 0 uses up ten
// ticks on counting and sends at the eleventh.
const uint32_t kPauseTicks = 10;
const uint32_t kBurstTicks = 10;

bool IsOnline(uint16_t wState)
{
    // States 3 to 7 count as online. The rest, such as 0, 1, 2 or 8, are treated as offline when
    // the queue is ordered.
    return wState >= 3 && wState <= 7;
}

CCharBase* KnownUser(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetUser(dwUserID) : nullptr;
}
} // namespace

// The newest request is served first: the user goes to the front, and an older entry of his is
// erased before that, so he is queued once at most. A user who cannot be found loses his entry
// instead.
void CHeadImageManager::QueueHeadRequest(uint32_t dwUserID, bool bUrgent)
{
    CSafeLock guard(&m_lock);
    const auto entry = std::find(m_headQueue.begin(), m_headQueue.end(), dwUserID);
    const bool bOwn = CMainCharacter::GetSingleton() && CMainCharacter::GetSingleton()->m_id == dwUserID;
    const CCharBase* pUser = bOwn ? CMainCharacter::GetSingleton() : KnownUser(dwUserID);
    if (!pUser) {
        if (entry != m_headQueue.end())
            m_headQueue.erase(entry);
        return;
    }
    // Without bUrgent a user in state 1 or 2 is not queued, and an entry he already has keeps its
    // place.
    if (pUser->m_state == 1 || pUser->m_state == 2) {
        if (!bUrgent)
            return;
    }
    if (entry != m_headQueue.end())
        m_headQueue.erase(entry);
    m_headQueue.push_front(dwUserID);
    // This also cuts a running pause short: a counter at 3 jumps to 9, so the new entry need not
    // wait for the remaining ticks.
    m_nTickCounter = kTicksAfterInsertion;
}

void CHeadImageManager::OnDownloadTimer()
{
    uint32_t dwUserID = 0;
    std::string fileName;
    {
        CSafeLock guard(&m_lock);
        if (m_nTickCounter < kPauseTicks) {
            ++m_nTickCounter;
            return;
        }
        // This counts ticks that get past the pause, even when the queue turns out to be empty.
        // The tenth resets both counters but still goes on to send its own request.
        if (++m_nRequestCounter >= kBurstTicks) {
            m_nTickCounter = 0;
            m_nRequestCounter = 0;
        }
        CMainCharacter* pMe = CMainCharacter::GetSingleton();
        // A user nobody knows any more leaves the queue at once, so that the
        // users behind him are still served.
        while (!m_headQueue.empty() && !dwUserID) {
            const uint32_t dwFirst = m_headQueue.front();
            m_headQueue.pop_front();
            if (const CCharBase* pUser = pMe && pMe->m_id == dwFirst ? pMe : KnownUser(dwFirst)) {
                dwUserID = dwFirst;
                // The name is copied while the lock is held because it is used after the lock is
                // released. strnlen stops at the field's size in case no terminator is stored.
                fileName.assign(pUser->m_userDefHead, strnlen(pUser->m_userDefHead, sizeof(pUser->m_userDefHead)));
            }
        }
    }
    // The request leaves outside the lock.
    if (dwUserID)
        SendHeadRequest(dwUserID, fileName.c_str());
}

// Reorders the queue without sending: online users first, the others behind them, each group in
// its former order. Users no longer known are dropped. With A offline, B online, C unknown and D
// online the result is B, D, A.
void CHeadImageManager::ProcessDownloadQueue()
{
    CSafeLock guard(&m_lock);
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    std::list<uint32_t> online, offline;
    for (uint32_t dwUserID : m_headQueue) {
        const CCharBase* pUser = pMe && pMe->m_id == dwUserID ? pMe : KnownUser(dwUserID);
        if (!pUser)
            continue;
        (IsOnline(pUser->m_state) ? online : offline).push_back(dwUserID);
    }
    m_headQueue.swap(online);
    m_headQueue.splice(m_headQueue.end(), offline);
}

// A known, queued user stays in the queue and only changes place: to the front when online, to the
// back otherwise. An unknown or unqueued user leaves the queue untouched.
void CHeadImageManager::RemoveFromDownloadQueue(uint32_t dwUserID)
{
    CSafeLock guard(&m_lock);
    const auto entry = std::find(m_headQueue.begin(), m_headQueue.end(), dwUserID);
    const CCharBase* pUser = KnownUser(dwUserID);
    if (entry == m_headQueue.end() || !pUser)
        return;
    m_headQueue.erase(entry);
    if (IsOnline(pUser->m_state))
        m_headQueue.push_front(dwUserID);
    else
        m_headQueue.push_back(dwUserID);
}

std::vector<uint32_t> CHeadImageManager::GetQueuedUsers()
{
    CSafeLock guard(&m_lock);
    return std::vector<uint32_t>(m_headQueue.begin(), m_headQueue.end());
}

void CHeadImageManager::QueueChannelIconRequest(const VoiceChannelInfo* pChannel)
{
    if (!pChannel)
        return;
    // The first queued copy of a channel wins. Another icon name for the same channel is not taken
    // up until that copy has left the queue.
    for (const VoiceChannelInfo& queued : m_channelQueue) {
        if (queued.qwChannelID == pChannel->qwChannelID)
            return;
    }
    m_channelQueue.push_back(*pChannel);
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->GetMainFrame())
        ::PostMessageW(pApp->GetMainFrame(), WM_MAINFRAME_HEAD_DOWNLOAD, 0, 0);
}

void CHeadImageManager::RequestMissingHeads()
{
    if (m_channelQueue.empty())
        return;
    const VoiceChannelInfo& channel = m_channelQueue.front();
    // Other icon kinds send nothing, yet their entry is still removed below and uses up this call.
    if (channel.byIconKind == 1) {
        ChannelIconDownloadCmd request;
        request.qwChannelID = channel.qwChannelID;
        memcpy(request.szIconName, channel.szIconName, strnlen(channel.szIconName, sizeof(channel.szIconName)));
        Send(&request, sizeof(request));
    }
    // The entry goes last because channel refers to the list's front element and would dangle
    // after the removal.
    m_channelQueue.pop_front();
}
