#include "WySystem/FrameAllocator.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdlib>

unsigned char* FrameAllocator::smBuffer = nullptr;
uint32_t FrameAllocator::smWaterMark = 0;
uint32_t FrameAllocator::smHighWaterMark = 0;

namespace {
const uint32_t kAlign = 16;

bool g_bAllocOverflowLogged = false;
bool g_bFreeOverflowLogged = false;

// Written once per kind in the process: a buffer too small for the working
// set would otherwise fill the log.
void LogOverflowOnce(bool& bLogged)
{
    if (bLogged)
        return;
    bLogged = true;
    Release_WriteLogF("%s", appWideToAnsi(L"FrameAlloccator的栈不够用, 使用了独立的内存分配\n").c_str());
}
} // namespace

void FrameAllocator::init(uint32_t nSize)
{
    free(smBuffer);
    smBuffer = static_cast<unsigned char*>(malloc(nSize ? nSize : 1));
    if (!smBuffer)
        Release_WriteLogF("%s", appWideToAnsi(L"FrameAllocator::init 内存分配失败\n").c_str());
    smWaterMark = 0;
    smHighWaterMark = nSize;
}

void FrameAllocator::destroy()
{
    free(smBuffer);
    smBuffer = nullptr;
    smWaterMark = 0;
    smHighWaterMark = 0;
}

void* FrameAllocator::alloc(uint32_t nBytes)
{
    uint64_t nRounded = (static_cast<uint64_t>(nBytes) + kAlign - 1) / kAlign * kAlign;
    if (nRounded == 0)
        nRounded = kAlign;  // a distinct block, so _free of it is always right
    // A buffer that failed to allocate has a size but no memory.
    if (smBuffer && smWaterMark + nRounded <= smHighWaterMark) {
        void* p = smBuffer + smWaterMark;
        smWaterMark += static_cast<uint32_t>(nRounded);
        return p;
    }
    LogOverflowOnce(g_bAllocOverflowLogged);
    return nRounded <= SIZE_MAX ? malloc(static_cast<size_t>(nRounded)) : nullptr;
}

void FrameAllocator::_free(void* p)
{
    if (!p)
        return;
    unsigned char* pByte = static_cast<unsigned char*>(p);
    if (smBuffer && pByte >= smBuffer && pByte < smBuffer + smHighWaterMark)
        return;
    LogOverflowOnce(g_bFreeOverflowLogged);
    free(p);
}

void FrameAllocator::setWaterMark(uint32_t nMark)
{
    smWaterMark = nMark;
}
