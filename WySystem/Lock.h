#pragma once
#include "WySystem/WySystemDef.h"

#include <windows.h>

// Abstract lock. The two-argument Lock takes the caller's place for tracing
// builds; it behaves exactly like the plain one.
class WYSYSTEM_API iLock {
public:
    virtual ~iLock();
    virtual void Lock(const char* pszFile, int nLine) = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Recursive lock over one critical section: the owner may lock it again and
// must unlock it as often. Embedded in what it protects, never copied.
class WYSYSTEM_API zLock : public iLock {
public:
    zLock();
    ~zLock() override;
    zLock(const zLock&) = delete;
    zLock& operator=(const zLock&) = delete;

    void Lock(const char* pszFile, int nLine) override;
    void Lock() override;
    void Unlock() override;

private:
    CRITICAL_SECTION m_cs;
};

// Holds a lock for the lifetime of the guard.
class WYSYSTEM_API CSafeLock {
public:
    explicit CSafeLock(iLock* pLock);
    CSafeLock(iLock* pLock, const char* pszFile, int nLine);
    ~CSafeLock();
    CSafeLock(const CSafeLock&) = delete;
    CSafeLock& operator=(const CSafeLock&) = delete;

private:
    iLock* m_pLock;
};
