/*
 * Puts a critical section behind an abstract lock, with a guard that locks in its constructor and
 * unlocks in its destructor, so early returns still release it.
 */
#include "WySystem/Lock.h"

#include "WySystem/Log.h"

iLock::~iLock() = default;

zLock::zLock()
{
    if (!InitializeCriticalSectionAndSpinCount(&m_cs, 0))
        Release_WriteLogF("zLock::InitializeCriticalSection exception.\n");
}

zLock::~zLock()
{
    DeleteCriticalSection(&m_cs);
}

void zLock::Lock(const char*, int)
{
    EnterCriticalSection(&m_cs);
}

void zLock::Lock()
{
    EnterCriticalSection(&m_cs);
}

void zLock::Unlock()
{
    LeaveCriticalSection(&m_cs);
}

// The pointer is used unchecked: it must not be null and must outlive the guard.
CSafeLock::CSafeLock(iLock* pLock) : m_pLock(pLock)
{
    m_pLock->Lock();
}

CSafeLock::CSafeLock(iLock* pLock, const char* pszFile, int nLine) : m_pLock(pLock)
{
    m_pLock->Lock(pszFile, nLine);
}

CSafeLock::~CSafeLock()
{
    m_pLock->Unlock();
}
