#pragma once
#include "WySystem/Lock.h"
#include "WySystem/WySystemDef.h"

#include <map>

// A worker thread running a plain function. The owner stops it cooperatively:
// EndThread raises the end flag that the body polls, WaitEndThread raises it
// and waits without time limit. The object must outlive its thread.
class WYSYSTEM_API CThread {
public:
    enum enumThreadInit {
        ThreadInit_Run = 0,
        ThreadInit_Suspend = 1,
    };
    typedef unsigned int(__stdcall* ThreadFunc)(void* pArg);

    CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // False when the thread cannot be created. The object is registered
    // under the new thread's id before the body runs.
    bool BeginThread(ThreadFunc pfnThread, unsigned int nStackSize, void* pArg, enumThreadInit eInit);
    // Raises the end flag; false when no thread was started.
    bool EndThread();
    // Raises the end flag, waits for the thread and releases it; false when
    // no thread was started or when called by the thread itself.
    bool WaitEndThread();
    // True when the system reports a non-zero previous suspend count.
    bool SuspendThread();
    bool ResumeThread();

    bool IsThreadStart() const { return m_hThread != nullptr; }
    bool IsEndThread() const { return m_bEndThread; }
    HANDLE GetHandle() const { return m_hThread; }

    // The CThread registered under the calling thread's id, or null.
    static CThread* GetCurrentThread();
    static void RemoveThread(uint32_t dwThreadID);

private:
    HANDLE m_hThread;
    uint32_t m_dwThreadID;
    volatile bool m_bEndThread;

    static std::map<uint32_t, CThread*> s_mapThread;
    static zLock s_Lock;
};

// A thread whose body is the object's own ThreadMemberFunc. When the body
// returns the thread releases its handle itself, so a later WaitEndThread
// finds nothing to wait for. Derived classes end and wait in their own
// destructor, before their members go away.
class WYSYSTEM_API zThreadObjectEx {
public:
    zThreadObjectEx();
    virtual ~zThreadObjectEx();
    zThreadObjectEx(const zThreadObjectEx&) = delete;
    zThreadObjectEx& operator=(const zThreadObjectEx&) = delete;

    // The thread's body; its result is the thread's exit code.
    virtual unsigned int ThreadMemberFunc();

    bool BeginThread();
    void EndThread();
    // False when no thread runs; else waits for it and releases it.
    bool WaitEndThread();
    void SuspendThread();
    void ResumeThread();

    bool IsThreadStart() const { return m_hThread != nullptr; }
    bool IsRequestEndThread() const { return m_bRequestEnd; }

private:
    static unsigned int __stdcall ThreadProc(void* pArg);
    HANDLE TakeHandle();

    HANDLE volatile m_hThread;
    uint32_t m_dwThreadID;
    volatile bool m_bRequestEnd;
};
