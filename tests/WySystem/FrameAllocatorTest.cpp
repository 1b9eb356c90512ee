/*
 * Checks an allocator that hands out blocks from one fixed buffer by moving a water mark, and goes
 * to the heap when a request does not fit. Each test starts with a 1,024-byte buffer from SetUp
 * and gives it back in TearDown. The state is static and shared by all callers, so the water mark
 * is what the tests read to see where a block came from. Space in the buffer returns when a
 * SetFrameAllocator scope ends, while heap blocks need _free.
 */
#include "WySystem/FrameAllocator.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
// How often the overflow line stands in the whole process log so far.
int OverflowLines()
{
    // Gives null when the process log is no CFileLog, and the count is then 0.
    CFileLog* pLog = dynamic_cast<CFileLog*>(&Engine_GetFileLog());
    std::string text = pLog ? ReadWholeFile(pLog->GetFileName()) : std::string();
    std::string line = appWideToAnsi(L"FrameAlloccator的栈不够用, 使用了独立的内存分配");
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

class FrameAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override { FrameAllocator::init(1024); }
    void TearDown() override { FrameAllocator::destroy(); }

    static bool InBuffer(void* p, void* base)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(base);
        // Takes base as the start of the buffer, so it must be the first block handed out after
        // init.
        return a >= b && a < b + FrameAllocator::getHighWaterMark();
    }
};
} // namespace

TEST_F(FrameAllocatorTest, RoundsTo16AndOverflowsToTheHeapLoggingOncePerKind)
{
    void* base = FrameAllocator::alloc(1);
    EXPECT_EQ(16u, FrameAllocator::getWaterMark());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(base) % 16);

    // The first block took 16 bytes, so 1,008 are left.
    void* big = FrameAllocator::alloc(1009);  // 1,024 after rounding: no longer fits
    ASSERT_NE(nullptr, big);
    EXPECT_FALSE(InBuffer(big, base));
    EXPECT_EQ(16u, FrameAllocator::getWaterMark());
    int afterFirst = OverflowLines();
    // At least one and not exactly one, because an earlier test in the same process may have
    // caused a line already.
    EXPECT_GE(afterFirst, 1);

    void* again = FrameAllocator::alloc(2000);
    EXPECT_EQ(afterFirst, OverflowLines());  // a second overflow writes nothing

    FrameAllocator::_free(base);  // from the buffer: ignored
    EXPECT_EQ(16u, FrameAllocator::getWaterMark());
    FrameAllocator::_free(big);
    FrameAllocator::_free(again);
    // alloc and _free each write the line once in the process.
    EXPECT_EQ(2, OverflowLines());
}

TEST_F(FrameAllocatorTest, ScopesGiveBackWhatTheyTookAndNest)
{
    FrameAllocator::alloc(32);
    {
        SetFrameAllocator outer;
        for (int i = 0; i < 3; ++i)
            FrameAllocator::alloc(100);
        // Each 100 is rounded up to 112, so the mark stands at 32 + 336 = 368; the inner 64 then
        // makes it 432.
        EXPECT_EQ(32u + 3 * 112u, FrameAllocator::getWaterMark());
        {
            SetFrameAllocator inner;
            FrameAllocator::alloc(64);
            EXPECT_EQ(432u, FrameAllocator::getWaterMark());
        }
        // The inner scope put the mark back to where it stood when the scope began, leaving the
        // outer blocks alone.
        EXPECT_EQ(368u, FrameAllocator::getWaterMark());
    }
    EXPECT_EQ(32u, FrameAllocator::getWaterMark());
}

TEST_F(FrameAllocatorTest, ZeroAndHugeRequestsNeverHandOutSharedOrBogusMemory)
{
    void* a = FrameAllocator::alloc(0);
    // A request for 0 still takes 16 bytes, which keeps the two addresses apart and brings the
    // mark to 32.
    void* b = FrameAllocator::alloc(0);
    EXPECT_NE(a, b);
    EXPECT_EQ(32u, FrameAllocator::getWaterMark());
    // Rounding must not wrap to a small size and hand out the buffer.
    void* huge = FrameAllocator::alloc(0xFFFFFFF1u);
    // 0xFFFFFFF1 + 15 is 0 in 32 bits. Null and a real heap block are both accepted, as the heap
    // may or may not have that much.
    EXPECT_FALSE(huge && InBuffer(huge, a));
    EXPECT_EQ(32u, FrameAllocator::getWaterMark());
    FrameAllocator::_free(huge);
}

TEST_F(FrameAllocatorTest, WithoutABufferEverythingComesFromTheHeap)
{
    // TearDown calls destroy again, so it has to bear a call without a buffer.
    FrameAllocator::destroy();
    EXPECT_EQ(0u, FrameAllocator::getHighWaterMark());
    void* p = FrameAllocator::alloc(10);
    ASSERT_NE(nullptr, p);
    memset(p, 0x5A, 10);
    FrameAllocator::_free(p);
    EXPECT_EQ(0u, FrameAllocator::getWaterMark());
}
