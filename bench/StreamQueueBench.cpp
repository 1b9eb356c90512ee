#include "Bench.h"

#include "WySystem/StreamQueue.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Command-sized messages, as the frame codec pushes them.
const uint32_t kLengths[] = {16, 40, 120, 300, 64, 900, 24, 200};
const uint32_t kLengthCount = sizeof(kLengths) / sizeof(kLengths[0]);
const double kAverage = (16 + 40 + 120 + 300 + 64 + 900 + 24 + 200) / 8.0;
unsigned char g_source[1024];
unsigned char g_copy[1024];

// The plain alternative: one heap block per message behind a mutex.
struct CDequeQueue {
    std::mutex lock;
    std::deque<std::vector<unsigned char>> items;

    void Push(const unsigned char* p, uint32_t n)
    {
        std::lock_guard<std::mutex> guard(lock);
        items.emplace_back(p, p + n);
    }
    bool Pop(unsigned char* out)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (items.empty())
            return false;
        memcpy(out, items.front().data(), items.front().size());
        items.pop_front();
        return true;
    }
};

// The same deque behind the library's lock, to tell the lock from the queue.
struct CDequeZLockQueue {
    zLock lock;
    std::deque<std::vector<unsigned char>> items;

    void Push(const unsigned char* p, uint32_t n)
    {
        CSafeLock guard(&lock);
        items.emplace_back(p, p + n);
    }
    bool Pop(unsigned char* out)
    {
        CSafeLock guard(&lock);
        if (items.empty())
            return false;
        memcpy(out, items.front().data(), items.front().size());
        items.pop_front();
        return true;
    }
};

struct CRingQueue {
    CSafeStreamQueue q{1 << 20};

    void Push(const unsigned char* p, uint32_t n)
    {
        q.Lock();
        q.Push(p, n);
        q.Unlock();
    }
    bool Pop(unsigned char* out)
    {
        q.Lock();
        CStreamQueue::stMsg msg;
        bool ok = q.Pop(msg, sizeof(g_copy)) == CStreamQueue::Pop_Done;
        if (ok)
            memcpy(out, msg.pData, msg.nLength);
        q.Unlock();
        return ok;
    }
};

// One thread: batches of 64 pushes followed by 64 pops.
template <class Q>
void Batches(long rounds)
{
    static Q queue;
    for (long i = 0; i < rounds; ++i) {
        for (uint32_t k = 0; k < 64; ++k)
            queue.Push(g_source, kLengths[k % kLengthCount]);
        for (uint32_t k = 0; k < 64; ++k)
            queue.Pop(g_copy);
    }
}

// A receive thread pushes while the UI thread pops, 1,000 messages a round.
template <class Q>
void ProducerConsumer(long rounds)
{
    static Q queue;
    const long total = rounds * 1000;
    std::thread producer([&] {
        for (long i = 0; i < total; ++i)
            queue.Push(g_source, kLengths[i % kLengthCount]);
    });
    unsigned char out[1024];
    for (long popped = 0; popped < total;)
        if (queue.Pop(out))
            ++popped;
    producer.join();
}

const char kRingBatch[] = "CSafeStreamQueue 64 push + 64 pop";
const char kDequeBatch[] = "deque+mutex 64 push + 64 pop";
const char kRingThreads[] = "CSafeStreamQueue 2 threads, 1000 msgs";
const char kDequeThreads[] = "deque+mutex 2 threads, 1000 msgs";
bench::Register g_ringBatch(kRingBatch, Batches<CRingQueue>, 64 * kAverage);
bench::Register g_dequeBatch(kDequeBatch, Batches<CDequeQueue>, 64 * kAverage);
bench::Register g_ringThreads(kRingThreads, ProducerConsumer<CRingQueue>, 1000 * kAverage);
bench::Register g_dequeThreads(kDequeThreads, ProducerConsumer<CDequeQueue>, 1000 * kAverage);
bench::Register g_dequeZThreads("deque+zLock 2 threads, 1000 msgs", ProducerConsumer<CDequeZLockQueue>, 1000 * kAverage);

// The ring keeps its messages in one block, so on one thread it should stay
// well ahead of a heap block per message. With two threads the scheduler
// decides more than the queue, so that figure stands without a bound.
const double kBatchRatio = 0.75;
} // namespace

int main()
{
    const int rc = bench::RunAll();
    bench::Verdict("CSafeStreamQueue 64 push + 64 pop, against deque+mutex", bench::NsPerRound(kRingBatch) / 1e3, "us/round",
                   bench::NsPerRound(kDequeBatch) / 1e3, bench::RatioBound{kBatchRatio});
    bench::PrintBeside("CSafeStreamQueue 2 threads against deque+mutex", kRingThreads, kDequeThreads);
    return rc;
}
