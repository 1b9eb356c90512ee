#pragma once
// Bytes placed flush against a page that may not be touched, so that any
// read past their end stops the program at once.
#include <windows.h>

#include <cstdint>
#include <cstring>

class CGuardedBuffer {
public:
    explicit CGuardedBuffer(size_t nCapacity)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        m_nPage = si.dwPageSize;
        m_nCapacity = (nCapacity + m_nPage - 1) / m_nPage * m_nPage;
        m_pBase = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_nCapacity + m_nPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD dwOld = 0;
        if (m_pBase)
            VirtualProtect(m_pBase + m_nCapacity, m_nPage, PAGE_NOACCESS, &dwOld);
    }
    ~CGuardedBuffer()
    {
        if (m_pBase)
            VirtualFree(m_pBase, 0, MEM_RELEASE);
    }
    CGuardedBuffer(const CGuardedBuffer&) = delete;
    CGuardedBuffer& operator=(const CGuardedBuffer&) = delete;

    bool IsValid() const { return m_pBase != nullptr; }
    // Copies n bytes (at most the capacity) so they end at the guard page.
    const uint8_t* Place(const void* p, size_t n)
    {
        uint8_t* pDest = m_pBase + m_nCapacity - n;
        if (n)
            memcpy(pDest, p, n);
        return pDest;
    }

private:
    size_t m_nPage = 0;
    size_t m_nCapacity = 0;
    uint8_t* m_pBase = nullptr;
};
