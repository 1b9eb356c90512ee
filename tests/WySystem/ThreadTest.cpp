/*
 * Takes two thread wrappers through start, end request, wait and restart with real threads.
 * CThread is handed a function and an argument, while zThreadObjectEx runs an overridden method as
 * its body. The bodies count their runs in atomics that the tests poll to learn that a body has
 * begun. Ending is cooperative: a request raises a flag, the body has to look at it and return,
 * and the wait then releases the thread.
 */
#include "WySystem/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
struct stWorker {
    CThread thread;
    std::atomic<int> runs{0};
    std::atomic<CThread*> seenAsCurrent{nullptr};
};

// Polls the end flag the way the client's workers do.
unsigned int __stdcall PollUntilEnd(void* pArg)
{
    stWorker* w = static_cast<stWorker*>(pArg);
    // Stored before runs goes up, so a test that has seen the new count can read this value
    // without a further wait.
    w->seenAsCurrent = CThread::GetCurrentThread();
    ++w->runs;
    while (!w->thread.IsEndThread())
        Sleep(1);
    return 0;
}

unsigned int __stdcall ReturnAtOnce(void* pArg)
{
    ++static_cast<stWorker*>(pArg)->runs;
    return 7;
}

class CCountingThread : public zThreadObjectEx {
public:
    ~CCountingThread() override
    {
        // The body uses this class's members, so the thread has to be finished here, before they
        // are destroyed. Leaving it to the base destructor would be too late.
        EndThread();
        WaitEndThread();
    }
    unsigned int ThreadMemberFunc() override
    {
        ++m_runs;
        while (m_bWaitForEnd && !IsRequestEndThread())
            Sleep(1);
        return 3;
    }
    std::atomic<int> m_runs{0};
    // A plain bool read by the other thread, so set it before BeginThread.
    bool m_bWaitForEnd = true;
};
} // namespace

TEST(Thread, NeverStartedThreadRefusesEndAndWait)
{
    CThread t;
    EXPECT_FALSE(t.EndThread());
    EXPECT_FALSE(t.WaitEndThread());
    EXPECT_FALSE(t.IsThreadStart());
    EXPECT_FALSE(t.IsEndThread());
    EXPECT_FALSE(t.ResumeThread());
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResumeAndEndsOnRequest)
{
    stWorker w;
    ASSERT_TRUE(w.thread.BeginThread(&PollUntilEnd, 0, &w, CThread::ThreadInit_Suspend));
    EXPECT_TRUE(w.thread.IsThreadStart());
    // Still suspended: its one suspend count is what Resume finds.
    EXPECT_EQ(0, w.runs.load());
    EXPECT_TRUE(w.thread.ResumeThread());
    while (w.runs == 0)
        Sleep(1);
    EXPECT_EQ(&w.thread, w.seenAsCurrent.load());
    EXPECT_FALSE(w.thread.ResumeThread());  // running: nothing to resume

    EXPECT_TRUE(w.thread.EndThread());
    EXPECT_TRUE(w.thread.IsEndThread());
    EXPECT_TRUE(w.thread.WaitEndThread());
    EXPECT_FALSE(w.thread.IsThreadStart());
    EXPECT_EQ(nullptr, w.thread.GetHandle());
}

TEST(Thread, RunsAgainAfterWaitWithTheEndFlagCleared)
{
    stWorker w;
    ASSERT_TRUE(w.thread.BeginThread(&ReturnAtOnce, 0, &w, CThread::ThreadInit_Run));
    EXPECT_TRUE(w.thread.WaitEndThread());
    EXPECT_TRUE(w.thread.IsEndThread());
    ASSERT_TRUE(w.thread.BeginThread(&PollUntilEnd, 64 * 1024, &w, CThread::ThreadInit_Run));
    EXPECT_FALSE(w.thread.IsEndThread());
    // ReturnAtOnce already brought the count to 1, so 2 means the second body is running.
    while (w.runs < 2)
        Sleep(1);
    EXPECT_EQ(&w.thread, w.seenAsCurrent.load());
    // PollUntilEnd loops until the flag is up and nobody called EndThread here, so the wait itself
    // has to raise it or this call would hang.
    EXPECT_TRUE(w.thread.WaitEndThread());
    EXPECT_EQ(nullptr, CThread::GetCurrentThread());  // this thread was never registered
}

TEST(ThreadObject, BodyEndsOnRequestAndWaitReleasesIt)
{
    CCountingThread t;
    ASSERT_TRUE(t.BeginThread());
    EXPECT_TRUE(t.IsThreadStart());
    EXPECT_FALSE(t.IsRequestEndThread());
    t.EndThread();
    EXPECT_TRUE(t.IsRequestEndThread());
    EXPECT_TRUE(t.WaitEndThread());
    EXPECT_FALSE(t.IsThreadStart());
    EXPECT_EQ(1, t.m_runs.load());
}

TEST(ThreadObject, BodyThatReturnedReleasedItsOwnHandle)
{
    CCountingThread t;
    t.m_bWaitForEnd = false;
    ASSERT_TRUE(t.BeginThread());
    for (int i = 0; i < 5000 && t.IsThreadStart(); ++i)
        Sleep(1);
    EXPECT_FALSE(t.IsThreadStart());
    // The handle went when the body returned, so there is nothing left to wait for.
    EXPECT_FALSE(t.WaitEndThread());
    ASSERT_TRUE(t.BeginThread());  // and it can start again
    for (int i = 0; i < 5000 && t.m_runs < 2; ++i)
        Sleep(1);
    EXPECT_EQ(2, t.m_runs.load());
}
