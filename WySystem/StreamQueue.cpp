/*
 * Keeps variable-length messages in one allocated ring, with a deque of pointer and length entries
 * giving their order. Each message is contiguous: one that does not fit behind the tail starts
 * again at offset 0, and the unused gap is recorded nowhere. Push therefore places messages by
 * m_nHead and m_nTail, while Pop finds the wrap by comparing the next entry's pointer with the
 * head. When neither end has room, Grow copies the messages to a larger block and rewrites the
 * index.
 */
#include "WySystem/StreamQueue.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdlib>
#include <cstring>

namespace {
// Log lines are in the system code page.
void LogAllocationFailure(const wchar_t* pszLine)
{
    Release_WriteLogF("%s", appWideToAnsi(pszLine).c_str());
}
} // namespace

CStreamQueue::CStreamQueue() : m_pBuffer(nullptr), m_nHead(0), m_nTail(0), m_nCapacity(0), m_nGrowStep(0) {}

CStreamQueue::CStreamQueue(uint32_t nSize)
    : m_pBuffer(nullptr), m_nHead(0), m_nTail(0), m_nCapacity(nSize), m_nGrowStep(nSize)
{
    // At least one byte is requested, so a null result means failure even for size 0.
    m_pBuffer = static_cast<unsigned char*>(malloc(nSize ? nSize : 1));
    if (!m_pBuffer) {
        m_nCapacity = 0;
        LogAllocationFailure(L"CStreamQueue::CStreamQueue 内存分配失败\n");
    }
}

CStreamQueue::~CStreamQueue()
{
    free(m_pBuffer);
}

void CStreamQueue::Init(uint32_t nSize)
{
    WY_ASSERT(m_index.empty());
    m_index.clear();
    m_nHead = m_nTail = 0;
    m_nCapacity = m_nGrowStep = nSize;
    free(m_pBuffer);
    m_pBuffer = static_cast<unsigned char*>(malloc(nSize ? nSize : 1));
    if (!m_pBuffer) {
        m_nCapacity = 0;
        LogAllocationFailure(L"CStreamQueue::Init 内存分配失败\n");
    }
}

bool CStreamQueue::HasRoom(uint32_t nLength) const
{
    // Equal offsets mean a full ring unless both are 0, the state Pop and Clear restore when
    // nothing is queued.
    bool bFull = (m_nTail == m_nHead && m_nHead != 0) || (m_nTail == m_nCapacity && m_nHead == 0);
    if (bFull || !m_pBuffer)
        return false;
    if (m_nTail >= m_nHead)
        return m_nCapacity - m_nTail >= nLength || m_nHead >= nLength;
    return m_nHead - m_nTail >= nLength;
}

// Moves every queued message, in order, to the start of a larger ring.
bool CStreamQueue::Grow(uint32_t nLength)
{
    // The sum is made in 64 bits so that passing UINT32_MAX is caught instead of wrapping. With
    // capacity 100 and step 100, a push of 250 gives 350.
    uint64_t nNewCapacity = static_cast<uint64_t>(m_nCapacity) + (nLength > m_nGrowStep ? nLength : m_nGrowStep);
    unsigned char* pNew = nNewCapacity <= UINT32_MAX ? static_cast<unsigned char*>(malloc(nNewCapacity)) : nullptr;
    // Nothing has been changed yet, so after a failure the old ring and its index still hold.
    if (!pNew) {
        LogAllocationFailure(L"CStreamQueue::Resize 内存分配失败\n");
        return false;
    }
    uint32_t nUsed = 0;
    for (stMsg& msg : m_index) {
        memcpy(pNew + nUsed, msg.pData, msg.nLength);
        msg.pData = pNew + nUsed;
        nUsed += msg.nLength;
    }
    free(m_pBuffer);
    m_pBuffer = pNew;
    m_nCapacity = static_cast<uint32_t>(nNewCapacity);
    m_nHead = 0;
    m_nTail = nUsed;
    return true;
}

unsigned char* CStreamQueue::Push(uint32_t nLength)
{
    if (nLength == 0)
        return nullptr;
    if (!HasRoom(nLength) && !Grow(nLength))
        return nullptr;
    // With capacity 100, head 60 and tail 90, a push of 20 goes to offset 0 and leaves the tail at
    // 20.
    if (m_nTail >= m_nHead && m_nCapacity - m_nTail < nLength)
        m_nTail = 0;
    unsigned char* p = m_pBuffer + m_nTail;
    m_nTail += nLength;
    m_index.push_back(stMsg{p, nLength});
    return p;
}

bool CStreamQueue::Push(const void* pSource, uint32_t nLength)
{
    if (!pSource)
        return false;
    unsigned char* p = Push(nLength);
    if (!p)
        return false;
    memcpy(p, pSource, nLength);
    return true;
}

int CStreamQueue::Pop(stMsg& msg, uint32_t nMaxLength)
{
    if (m_index.empty())
        return Pop_Empty;
    msg = m_index.front();
    if (msg.nLength > nMaxLength)
        return Pop_TooLong;
    Pop();
    return Pop_Done;
}

bool CStreamQueue::Pop()
{
    if (m_index.empty())
        return true;
    m_nHead += m_index.front().nLength;
    m_index.pop_front();
    if (m_index.empty())
        m_nHead = m_nTail = 0;
    else if (m_index.front().pData != m_pBuffer + m_nHead)
        m_nHead = 0;  // the writer wrapped after the message just dropped
    return false;
}

unsigned char* CStreamQueue::GetFront() const
{
    if (m_index.empty()) {
        appAssertReleaseReport("!m_index.empty()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return nullptr;
    }
    return m_index.front().pData;
}

void CStreamQueue::Clear()
{
    m_index.clear();
    m_nHead = m_nTail = 0;
}
