#pragma once
#include "WySystem/WySystemDef.h"

#include <cstddef>

// The UI thread's stack-like scratch memory over one buffer: allocation is a
// bounds check and an addition, freeing is a no-op, and a SetFrameAllocator
// scope gives back everything allocated inside it at once. Requests that do
// not fit come from the heap and are released by _free. Not synchronised.
class WYSYSTEM_API FrameAllocator {
public:
    static void init(uint32_t nSize);
    static void destroy();

    // Rounds up to a multiple of 16 (at least 16); null only when the heap
    // fallback fails.
    static void* alloc(uint32_t nBytes);
    static void* allocNoAlign(uint32_t nBytes) { return alloc(nBytes); }
    // Ignores memory of the buffer (its scope reclaims it); frees the rest.
    static void _free(void* p);

    static uint32_t getWaterMark() { return smWaterMark; }
    static void setWaterMark(uint32_t nMark);
    static uint32_t getHighWaterMark() { return smHighWaterMark; }

private:
    static unsigned char* smBuffer;
    static uint32_t smWaterMark;
    static uint32_t smHighWaterMark;
};

// Releases, when it ends, everything taken from the frame buffer since it
// began. Scopes nest like a stack.
class WYSYSTEM_API SetFrameAllocator {
public:
    SetFrameAllocator() : m_nWaterMark(FrameAllocator::getWaterMark()) {}
    ~SetFrameAllocator() { FrameAllocator::setWaterMark(m_nWaterMark); }
    SetFrameAllocator(const SetFrameAllocator&) = delete;
    SetFrameAllocator& operator=(const SetFrameAllocator&) = delete;

private:
    uint32_t m_nWaterMark;
};
