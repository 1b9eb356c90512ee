#pragma once
#include "WySystem/Lock.h"
#include "WySystem/WySystemDef.h"

#include <cstdio>
#include <string>
#include <vector>

// A sink for log text. Every write holds the sink's lock.
class WYSYSTEM_API iLog {
public:
    virtual ~iLog();
    virtual void writeString(const char* pszText) = 0;
    virtual void close();

    iLog& operator<<(const char* pszText);
    // Writes the local time as "%H:%M, %B %d, %Y\n".
    void flagTime();

protected:
    zLock m_lock;
};

// Log into a file; each write is flushed at once so the log survives a crash.
// A file that cannot be opened makes every write a no-op.
class WYSYSTEM_API CFileLog : public iLog {
public:
    // A null path means log\<program>_<HH-MM-SS>.log in the program folder.
    CFileLog(const wchar_t* pszPath, bool bTruncate);
    ~CFileLog() override;

    bool create(const wchar_t* pszPath, bool bTruncate);
    void writeString(const char* pszText) override;
    void close() override;
    const wchar_t* GetFileName() const { return m_szFileName; }

private:
    wchar_t m_szFileName[MAX_PATH];
    FILE* m_pFile;
};

// A sink that discards everything.
class WYSYSTEM_API CConsoleLog : public iLog {
public:
    void writeString(const char*) override {}
};

// Ring of the most recent lines, dumped into the process log on request.
class WYSYSTEM_API CCachLog {
public:
    CCachLog(unsigned int nCapacity, const char* pszName);

    // Takes no lock of its own: writers hold GetLock().
    void WriteLogF(const char* pszFormat, ...);
    // Writes the slots in slot order, as one log call.
    void Output();
    static iLock* GetLock();

private:
    std::string m_strName;
    unsigned int m_nCapacity;
    int m_nNext;
    std::vector<std::string> m_vecLines;
    static zLock mLock;
};

// "[yy-mm-dd HH:MM:SS] " and the text, cut at 1,023 bytes, in one write.
WYSYSTEM_API void Release_WriteLogF(const char* pszFormat, ...);
WYSYSTEM_API iLog& Engine_GetFileLog();

// Records a broken invariant for the next dump and returns 0; never stops
// the program and never shows anything.
WYSYSTEM_API int appAssertReleaseReport(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine);
WYSYSTEM_API int appAssertDebugReport(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine);
WYSYSTEM_API void DumpCachLog();
WYSYSTEM_API int appMessageBox(const wchar_t* pszText, const wchar_t* pszCaption, unsigned int nStyle);
// Tests answer appMessageBox through this hook instead of the screen; null
// restores the system's box. Answers the previous hook.
typedef int (*APP_MESSAGEBOX_HOOK)(const wchar_t* pszText, const wchar_t* pszCaption, unsigned int nStyle);
WYSYSTEM_API APP_MESSAGEBOX_HOOK appSetMessageBoxHook(APP_MESSAGEBOX_HOOK pfnHook);
// The hook in place, null when none: boxes of the program's own make use it
// to let tests answer them too.
WYSYSTEM_API APP_MESSAGEBOX_HOOK appGetMessageBoxHook();
WYSYSTEM_API void MyOutputDebugString(const char* pszFormat, ...);

// Deletes log\*.log files last written more than an hour ago.
WYSYSTEM_API void ClearLogFiles();

// Checks a condition and, when it fails, records it and goes on.
#define WY_ASSERT(expr) \
    ((expr) ? (void)0 : (void)appAssertReleaseReport(#expr, __PRETTY_FUNCTION__, __FILE__, __LINE__))

// The same under a text of the caller's choice; gives the condition, so
// wrong use can be reported and refused in one step.
#define WY_CHECK(expr, text) \
    ((expr) ? true : (appAssertReleaseReport(text, __PRETTY_FUNCTION__, __FILE__, __LINE__), false))
