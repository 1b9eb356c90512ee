#pragma once
#include "WySystem/ScopedHandle.h"
#include "WySystem/WySystemDef.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <climits>

// The largest list an update server answers (the product list, the file
// list, their signatures), packed or not: the client's version check and
// the updater take none larger.
const long kMaxUpdateListBytes = 16 << 20;

class Stream;

// Told about a download's progress, on the downloading thread.
class WYSYSTEM_API IHttpEventHandle {
public:
    // Before the first read: start is 0, total the expected length.
    virtual void OnBegin(int nStart, int nTotal) = 0;
    // After the last byte went into the stream.
    virtual void OnFinish() = 0;
    // After every fourth non-empty read, with the bytes received so far.
    virtual void OnProgress(int nStart, int nDone) = 0;

protected:
    ~IHttpEventHandle() = default;
};

struct InternetHandleTraits {
    typedef HINTERNET Type;
    static HINTERNET Invalid() { return nullptr; }
    static void Close(HINTERNET h) { InternetCloseHandle(h); }
};
typedef CScopedHandle<InternetHandleTraits> CInternetHandle;

// Downloads objects by HTTP GET into a Stream over WinINet. Failures are
// thrown as a char* text "<step><server's answer>(<code>)" that stays valid
// until the same thread throws again; Get2 with report 0 returns 0 instead
// (Connect always throws). One thread uses an object at a time; any thread
// may call SetForceExit to stop a running download at its next read.
class WYSYSTEM_API CHttpFile {
public:
    CHttpFile();
    ~CHttpFile();
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;

    // Opens the session (first call only, with the system's proxy settings)
    // and a connection to the server; 1, or throws.
    int Connect(const wchar_t* pszServer, uint16_t nPort, const wchar_t* pszUser, const wchar_t* pszPassword);
    // Fetches pszObject into pStream: 1 when it was written, or when the
    // server's length equals nKnownLength (then nothing is fetched).
    int Get2(const char* pszObject, Stream* pStream, int nKnownLength, int nReport);
    void Disconnect();

    void SetEventHandle(IHttpEventHandle* pHandler) { m_pEventHandle = pHandler; }
    // Requests from now on go over TLS, the server's certificate checked by
    // the system (a certificate it does not trust fails the request).
    void SetSecure(bool bSecure) { m_bSecure = bSecure; }
    void SetForceExit(bool bForceExit) { m_bForceExit = bForceExit; }
    // Requests from now on refuse a body whose length is over nMaxLength
    // before a byte of it is read ("HTTP 文件过大。"); no byte past the
    // length the server named is taken either.
    void SetMaxLength(long nMaxLength) { m_nMaxLength = nMaxLength; }
    const char* GetLastFile() const { return m_szLastFile; }
    DWORD GetLastError() const { return m_dwLastError; }
    DWORD GetLastStatusCode() const { return m_dwLastStatusCode; }

    static void CALLBACK InternetStatusCallback(HINTERNET hInternet, DWORD_PTR dwContext, DWORD dwStatus,
                                                LPVOID pInfo, DWORD dwInfoLength);

private:
    bool Download(CInternetHandle& request, int nTotal, Stream* pStream, int nReport);
    // Takes the server's last answer into the response information and
    // throws the text; never returns.
    [[noreturn]] void ReportError(const char* pszMessage, DWORD dwCode);
    // Closes the request, logs, and throws or returns 0 as nReport says.
    int FailStep(CInternetHandle& request, const wchar_t* pszLog, const wchar_t* pszMessage, DWORD dwCode,
                 int nReport);

    CInternetHandle m_hInternet;
    CInternetHandle m_hConnection;
    IHttpEventHandle* m_pEventHandle;
    std::atomic<bool> m_bForceExit;
    bool m_bSecure = false;
    long m_nMaxLength = LONG_MAX;
    DWORD m_dwLastError;
    DWORD m_dwLastStatusCode;
    char m_szResponseInfo[256];
    char m_szLastFile[260];
};
