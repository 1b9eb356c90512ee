/*
 * Fetches a body over WinINet in stages: Connect sets up the session and connection, Get2 sends a
 * request on it and judges the status and length, and Download copies the body to the stream in
 * pieces. Connect must therefore have succeeded before Get2. A failing step closes its request,
 * and then ReportError throws or the call returns 0, depending on the report argument. The thrown
 * text and the read buffer are kept per thread, so objects on different threads do not disturb
 * each other.
 */
#include "WySystem/HttpFile.h"

#include "WySystem/Log.h"
#include "WySystem/Stream.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const DWORD kReadChunk = 4096;
const DWORD kConnectTimeoutMs = 10000;
const DWORD kConnectRetries = 1;
const int kProgressEvery = 4;
const char kRequestHeaders[] = "Accept: */*\r\n";

// The text of the last thrown error and the read buffer, one of each per thread.
thread_local char t_szMsg[1024];
thread_local char t_readBuffer[kReadChunk];

void WriteLog(const wchar_t* pszText)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    Release_WriteLogF("%s", appWideToAnsi(pszText).c_str());
}

// A numeric header of the request, read as text; false when it is missing.
bool QueryNumber(HINTERNET hRequest, DWORD dwInfo, long& nValue)
{
    char sz[80] = {};
    DWORD dwLength = sizeof(sz) - 1;
    if (!HttpQueryInfoA(hRequest, dwInfo, sz, &dwLength, nullptr))
        return false;
    // Text that does not start with a number gives 0.
    nValue = atol(sz);
    return true;
}
} // namespace

CHttpFile::CHttpFile() : m_pEventHandle(nullptr), m_bForceExit(false), m_dwLastError(0), m_dwLastStatusCode(0)
{
    m_szResponseInfo[0] = '\0';
    m_szLastFile[0] = '\0';
}

CHttpFile::~CHttpFile()
{
    Disconnect();
}

int CHttpFile::Connect(const wchar_t* pszServer, uint16_t nPort, const wchar_t* pszUser, const wchar_t* pszPassword)
{
    // A later Connect reuses the session and replaces just the connection; after Disconnect a new
    // session is opened.
    if (!m_hInternet.IsValid()) {
        m_hInternet.Reset(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        if (!m_hInternet.IsValid()) {
            // Taken before logging, since calls made there could replace the thread's last error.
            DWORD dwError = ::GetLastError();
            WriteLog(L"Connect创建 HTTP 会话失败。\n");
            ReportError(appWideToAnsi(L"创建 HTTP 会话失败。").c_str(), dwError);
        }
    }
    m_hConnection.Reset(InternetConnectW(m_hInternet.Get(), pszServer, nPort, pszUser, pszPassword,
                                         INTERNET_SERVICE_HTTP, 0, 1));
    if (!m_hConnection.IsValid()) {
        DWORD dwError = ::GetLastError();
        WriteLog(L"Connect创建 HTTP 连接失败。\n");
        ReportError(appWideToAnsi(L"创建 HTTP 连接失败。").c_str(), dwError);
    }
    return 1;
}

void CHttpFile::Disconnect()
{
    // The connection was opened from the session, so it is closed first.
    m_hConnection.Reset();
    m_hInternet.Reset();
}

// The error code comes in as a value, so the caller has read it before the request is closed and
// the log written, either of which could change it. The 0 is returned only when nReport is 0,
// because ReportError does not return.
int CHttpFile::FailStep(CInternetHandle& request, const wchar_t* pszLog, const wchar_t* pszMessage, DWORD dwCode,
                        int nReport)
{
    request.Reset();
    if (pszLog)
        WriteLog(pszLog);
    if (nReport)
        ReportError(appWideToAnsi(pszMessage).c_str(), dwCode);
    return 0;
}

int CHttpFile::Get2(const char* pszObject, Stream* pStream, int nKnownLength, int nReport)
{
    strncpy(m_szLastFile, pszObject ? pszObject : "", sizeof(m_szLastFile) - 1);
    m_szLastFile[sizeof(m_szLastFile) - 1] = '\0';
    // A request that fails before an answer arrives leaves 0 here, not the code of the request
    // before it.
    m_dwLastStatusCode = 0;

    CInternetHandle request(HttpOpenRequestA(m_hConnection.Get(), "GET", pszObject, nullptr, nullptr, nullptr,
                                             INTERNET_FLAG_DONT_CACHE | (m_bSecure ? INTERNET_FLAG_SECURE : 0), 1));
    if (!request.IsValid())
        return FailStep(request, L"HttpOpenRequestA失败！\n", L"创建 HTTP 请求失败。", ::GetLastError(), nReport);

    DWORD dwTimeout = kConnectTimeoutMs;
    if (!InternetSetOptionA(request.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &dwTimeout, sizeof(dwTimeout)))
        return FailStep(request, L"InternetSetOption失败！\n", L"InternetSetOption set time out false",
                        ::GetLastError(), nReport);
    DWORD dwRetries = kConnectRetries;
    if (!InternetSetOptionA(request.Get(), INTERNET_OPTION_CONNECT_RETRIES, &dwRetries, sizeof(dwRetries)))
        return FailStep(request, L"InternetSetOption失败！\n", L"InternetSetOption set connect retry false",
                        ::GetLastError(), nReport);
    // sizeof counts the terminating zero, which is not part of the headers: 14 - 1 = 13
    // characters.
    const DWORD dwHeaders = sizeof(kRequestHeaders) - 1;
    if (!HttpAddRequestHeadersA(request.Get(), kRequestHeaders, dwHeaders, HTTP_ADDREQ_FLAG_ADD))
        return FailStep(request, L"HttpAddRequestHeadersA失败！\n", L"添加 HTTP 请求头失败。", ::GetLastError(),
                        nReport);

    if (!HttpSendRequestA(request.Get(), kRequestHeaders, dwHeaders, nullptr, 0)) {
        DWORD dwError = ::GetLastError();
        request.Reset();
        WriteLog(L"HttpSendRequest 失败! \n");
        if (nReport) {
            // The number is put into the message here and added again by ReportError, so error
            // 12007 ends the text with "LastError: 12007(12007)".
            std::string text = appWideToAnsi(L"发送 HTTP 请求失败。LastError: ") + std::to_string(dwError);
            ReportError(text.c_str(), dwError);
        }
        return 0;
    }

    long nStatus = 0;
    if (!QueryNumber(request.Get(), HTTP_QUERY_STATUS_CODE, nStatus))
        return FailStep(request, L"HttpQueryInfo失败！\n", L"查询 HTTP 文件状态失败。", ::GetLastError(), nReport);
    m_dwLastStatusCode = static_cast<DWORD>(nStatus);
    // The HTTP status takes the place of a system error in the report: a missing object gives a
    // text ending in "(404)".
    if (nStatus < 200 || nStatus > 299) {
        request.Reset();
        if (nReport)
            ReportError(appWideToAnsi(L"HTTP 文件错误。").c_str(), m_dwLastStatusCode);
        WriteLog(L"HTTP 文件错误！\n");
        return 0;
    }

    long nLength = 0;
    // An answer without a Content-Length header is a failure, because Download counts down from
    // that length.
    if (!QueryNumber(request.Get(), HTTP_QUERY_CONTENT_LENGTH, nLength)) {
        DWORD dwError = ::GetLastError();
        request.Reset();
        if (nReport)
            ReportError(appWideToAnsi(L"获取 HTTP 文件长度失败。").c_str(), dwError);
        WriteLog(L"获取 HTTP 文件长度失败！\n");
        return 0;
    }
    // Only the lengths are compared. The stream and the event handler are not touched, and the
    // request is closed as it goes out of scope.
    if (nLength == nKnownLength)
        return 1;
    // A body of exactly m_nMaxLength bytes is still accepted. The check precedes Download, so
    // OnBegin is not called for a refused body.
    if (nLength > m_nMaxLength) {
        request.Reset();
        WriteLog(L"HTTP 文件过大！\n");
        if (nReport)
            ReportError(appWideToAnsi(L"HTTP 文件过大。").c_str(), 0);
        return 0;
    }
    return Download(request, static_cast<int>(nLength), pStream, nReport) ? 1 : 0;
}

// nRemaining and nReceived always add up to nTotal. A length of 0 skips the loop and calls OnBegin
// and then OnFinish. When a download fails or is stopped, OnFinish is not called.
bool CHttpFile::Download(CInternetHandle& request, int nTotal, Stream* pStream, int nReport)
{
    int nRemaining = nTotal;
    int nReceived = 0;
    int nReads = 0;
    if (m_pEventHandle)
        m_pEventHandle->OnBegin(0, nTotal);
    while (nRemaining > 0) {
        // A stop is no error: it gives 0 without a throw even when nReport is set. The flag is not
        // cleared here, so later downloads stop too until SetForceExit(false).
        if (m_bForceExit) {
            request.Reset();
            WriteLog(L"Get2_Imp下载 HTTP 文件强制退出！\n");
            return false;
        }
        DWORD dwRead = 0;
        if (!InternetReadFile(request.Get(), t_readBuffer, kReadChunk, &dwRead)) {
            DWORD dwError = ::GetLastError();
            request.Reset();
            if (nReport)
                ReportError(appWideToAnsi(L"下载 HTTP 文件失败。").c_str(), dwError);
            WriteLog(L"Get2_Imp下载 HTTP 文件失败！\n");
            return false;
        }
        // A successful read of 0 bytes means the data has ended, and since nRemaining is above 0
        // the body is shorter than announced.
        if (dwRead == 0) {
            request.Reset();
            char szText[256];
            snprintf(szText, sizeof(szText),
                     appWideToAnsi(L"HTTP下载失败. dwReadLen is 0. File Size is : %d, already read length is %d.").c_str(),
                     nTotal, nReceived);
            WriteLog(L"Get2_ImpHTTP下载失败！\n");
            if (nReport)
                ReportError(szText, 0);
            return false;
        }
        // A server that sends more than it named gets no more written.
        const DWORD dwTake = std::min<DWORD>(dwRead, static_cast<DWORD>(nRemaining));
        uint32_t nWritten = 0;
        // A partial write counts as a failure, since the loop does not offer the rest again.
        if (!pStream->write(t_readBuffer, dwTake, &nWritten) || nWritten != dwTake) {
            request.Reset();
            if (nReport)
                ReportError(appWideToAnsi(L"写入文件失败。").c_str(), 0);
            WriteLog(L"Get2_Imp写入文件失败！\n");
            return false;
        }
        nRemaining -= static_cast<int>(dwTake);
        nReceived += static_cast<int>(dwTake);
        // With full reads of 4096 bytes the first call reports 16384. A body that takes three
        // reads goes from OnBegin to OnFinish with no progress in between.
        if (++nReads % kProgressEvery == 0 && m_pEventHandle)
            m_pEventHandle->OnProgress(0, nReceived);
    }
    request.Reset();
    if (m_pEventHandle)
        m_pEventHandle->OnFinish();
    return true;
}

void CHttpFile::ReportError(const char* pszMessage, DWORD dwCode)
{
    DWORD dwError = 0;
    DWORD dwLength = sizeof(m_szResponseInfo);
    // Fails, for one, when the answer does not fit the buffer; the message then goes out without
    // the server's text.
    if (!InternetGetLastResponseInfoA(&dwError, m_szResponseInfo, &dwLength)) {
        dwError = 0;
        m_szResponseInfo[0] = '\0';
    }
    m_szResponseInfo[sizeof(m_szResponseInfo) - 1] = '\0';
    // This keeps the code that came with the server's answer; dwCode appears only in the thrown
    // text.
    m_dwLastError = dwError;
    // Callers pass text held by temporary strings that end as the exception leaves them, so it is
    // copied to the thread's buffer, cut to 1023 characters. Handlers catch a char*, must not free
    // it, and must copy it to keep it past the next error.
    snprintf(t_szMsg, sizeof(t_szMsg), "%s%s(%u)", pszMessage, m_szResponseInfo, static_cast<unsigned>(dwCode));
    throw static_cast<char*>(t_szMsg);
}

void CALLBACK CHttpFile::InternetStatusCallback(HINTERNET, DWORD_PTR, DWORD, LPVOID, DWORD) {}
