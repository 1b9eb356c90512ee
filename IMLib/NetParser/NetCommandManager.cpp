/*
 * Moves received commands from the locked ring to the dispatcher. ParaseCommand pops one command
 * at a time, copies it while holding the lock, and parses the copy after unlocking, so pushes are
 * not held up by a slow handler.
 */
#include "IMLib/NetParser/NetCommandManager.h"

#include "WySystem/FrameAllocator.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

#include <climits>
#include <cstring>

bool CNetCommandManager::PushCommand(const void* pCmd, uint32_t nLen)
{
    Lock();
    const bool bPushed = Push(pCmd, nLen);
    Unlock();
    return bPushed;
}

void CNetCommandManager::ClearCommands()
{
    Lock();
    Clear();
    Unlock();
}

bool CNetCommandManager::ParaseCommand(uint32_t nSliceMs)
{
    const CTimeCounter* pClock = CTimeCounter::GetSingleton();
    const uint32_t dwStart = pClock ? pClock->GetMilliseconds() : 0;
    for (;;) {
        // The time is checked between commands, so a command once begun is always finished.
        // Without a clock the slice has no effect and the queue is drained to its end.
        if (nSliceMs != UINT32_MAX && pClock && pClock->GetMilliseconds() - dwStart >= nSliceMs) {
            Lock();
            const bool bEmpty = Empty();
            Unlock();
            return bEmpty;
        }
        SetFrameAllocator scope;
        void* pCopy = nullptr;
        stMsg msg = {};
        Lock();
        const int nResult = Pop(msg, UINT_MAX);
        if (nResult == Pop_Done && msg.nLength > 0) {
            // msg.pData points into the ring, where a later push may overwrite it, so the copy
            // must be made before Unlock.
            pCopy = FrameAllocator::alloc(msg.nLength);
            if (pCopy)
                memcpy(pCopy, msg.pData, msg.nLength);
        }
        Unlock();
        if (nResult != Pop_Done)
            return true;
        if (msg.nLength == 0 || !pCopy) {
            Release_WriteLogF("Message is NULL! size: %d\n", static_cast<int>(msg.nLength));
        } else if (!m_pParserManager) {
            appAssertReleaseReport("m_pParserManager != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        } else {
            m_pParserManager->ParaseCommand(static_cast<const stNullUserCmd*>(pCopy), msg.nLength);
        }
        if (pCopy)
            FrameAllocator::_free(pCopy);
    }
}
