/*
 * Wraps Windows threads in two forms: CThread runs a plain function and can be looked up by thread
 * id, while zThreadObjectEx runs its own virtual method. Both create the thread suspended, store
 * its handle and id, and only then let it run. Stopping is a request through a flag that the body
 * must poll, followed by an unlimited wait. They differ in who closes the handle: CThread keeps it
 * until WaitEndThread, whereas zThreadObjectEx lets the ending thread and the waiter compete for
 * it.
 */
#include "WySystem/Thread.h"

#include "WySystem/Log.h"

#include <process.h>

std::map<uint32_t, CThread*> CThread::s_mapThread;
zLock CThread::s_Lock;

namespace {
// The runtime's thread start, so its per-thread data is set up. Always
// created suspended: the caller records the thread before it may run.
HANDLE StartSuspended(unsigned int(__stdcall* pfn)(void*), unsigned int nStackSize, void* pArg, uint32_t* pId)
{
    unsigned int id = 0;
    // _beginthreadex returns 0 on failure, which becomes the null handle that callers test for.
    uintptr_t h = _beginthreadex(nullptr, nStackSize, pfn, pArg, CREATE_SUSPENDED, &id);
    *pId = id;
    return reinterpret_cast<HANDLE>(h);
}

// The suspend calls return the previous count, or (DWORD)-1 on failure.
bool WasSuspended(DWORD dwPrevious)
{
    return dwPrevious != 0 && dwPrevious != static_cast<DWORD>(-1);
}
} // namespace

CThread::CThread() : m_hThread(nullptr), m_dwThreadID(0), m_bEndThread(false) {}

bool CThread::BeginThread(ThreadFunc pfnThread, unsigned int nStackSize, void* pArg, enumThreadInit eInit)
{
    // Cleared before the thread exists, so that a stop request meant for the previous run cannot
    // end the new one.
    m_bEndThread = false;
    uint32_t id = 0;
    HANDLE h = StartSuspended(pfnThread, nStackSize, pArg, &id);
    if (!h)
        return false;
    m_hThread = h;
    m_dwThreadID = id;
    {
        CSafeLock guard(&s_Lock);
        s_mapThread[id] = this;
    }
    // A thread left suspended has to be resumed before WaitEndThread, which would otherwise never
    // return.
    if (eInit != ThreadInit_Suspend)
        ::ResumeThread(h);
    return true;
}

bool CThread::EndThread()
{
    if (!m_hThread)
        return false;
    m_bEndThread = true;
    return true;
}

bool CThread::WaitEndThread()
{
    if (!m_hThread)
        return false;
    if (m_dwThreadID == GetCurrentThreadId()) {
        // Waiting for ourselves would never return.
        appAssertReleaseReport("m_dwThreadID != GetCurrentThreadId()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    m_bEndThread = true;
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    return true;
}

bool CThread::SuspendThread()
{
    return m_hThread && WasSuspended(::SuspendThread(m_hThread));
}

// True for a thread begun with ThreadInit_Suspend, whose previous count is 1; false for one
// already running, whose count is 0.
bool CThread::ResumeThread()
{
    return m_hThread && WasSuspended(::ResumeThread(m_hThread));
}

CThread* CThread::GetCurrentThread()
{
    CSafeLock guard(&s_Lock);
    auto it = s_mapThread.find(GetCurrentThreadId());
    return it == s_mapThread.end() ? nullptr : it->second;
}

void CThread::RemoveThread(uint32_t dwThreadID)
{
    CSafeLock guard(&s_Lock);
    s_mapThread.erase(dwThreadID);
}

zThreadObjectEx::zThreadObjectEx() : m_hThread(nullptr), m_dwThreadID(0), m_bRequestEnd(false) {}

zThreadObjectEx::~zThreadObjectEx()
{
    EndThread();
    WaitEndThread();
}

unsigned int zThreadObjectEx::ThreadMemberFunc()
{
    return 0;
}

bool zThreadObjectEx::BeginThread()
{
    if (m_hThread)
        return false;
    m_bRequestEnd = false;
    uint32_t id = 0;
    HANDLE h = StartSuspended(&zThreadObjectEx::ThreadProc, 0, this, &id);
    if (!h)
        return false;
    // Both fields are set before the resume. A very short body could otherwise finish and find no
    // handle to take, and the one stored afterwards would stay behind for a thread already gone.
    m_dwThreadID = id;
    m_hThread = h;
    ::ResumeThread(h);
    return true;
}

void zThreadObjectEx::EndThread()
{
    if (m_hThread)
        m_bRequestEnd = true;
}

// Whoever takes the handle first releases it: the ending thread or the waiter.
HANDLE zThreadObjectEx::TakeHandle()
{
    // The exchange is atomic, so just one side gets the handle and the other gets null. If the
    // ending thread wins, WaitEndThread returns false without waiting.
    return static_cast<HANDLE>(InterlockedExchangePointer(const_cast<PVOID*>(&m_hThread), nullptr));
}

bool zThreadObjectEx::WaitEndThread()
{
    // The id outlives the thread and Windows may give it to another, so the handle is tested as
    // well.
    if (m_dwThreadID == GetCurrentThreadId() && m_hThread) {
        appAssertReleaseReport("m_dwThreadID != GetCurrentThreadId()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    HANDLE h = TakeHandle();
    if (!h)
        return false;
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    return true;
}

void zThreadObjectEx::SuspendThread()
{
    if (m_hThread)
        ::SuspendThread(m_hThread);
}

void zThreadObjectEx::ResumeThread()
{
    if (m_hThread)
        ::ResumeThread(m_hThread);
}

unsigned int __stdcall zThreadObjectEx::ThreadProc(void* pArg)
{
    zThreadObjectEx* pThis = static_cast<zThreadObjectEx*>(pArg);
    unsigned int nCode = pThis->ThreadMemberFunc();
    // The object may be gone as soon as the handle is taken: touch it no more.
    HANDLE h = pThis->TakeHandle();
    if (h)
        CloseHandle(h);
    return nCode;
}
