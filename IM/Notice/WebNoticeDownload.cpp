/*
 * Fetches a page on a detached thread and hands its text over through a store that holds one page.
 * StartWebNoticeDownload gives a job to DownloadThread, which runs FetchWebNotice and stores the
 * result under the job's sequence number. Only a stored page is announced, by a posted message
 * that carries the number and not the text; the receiver then calls Take. The number must come
 * from NextSequence beforehand, and drawing a newer one makes older pages worthless.
 */
#include "IM/Notice/WebNoticeDownload.h"

#include "IM/Notice/WebHelper.h"
#include "WySystem/HttpFile.h"
#include "WySystem/Log.h"

#include <memory>
#include <vector>

namespace {
// Asks for the page from the server rather than from the cache, and keeps it out of the cache.
const DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_TRANSFER_ASCII;
const DWORD_PTR kContext = 1;
const DWORD kReadChunk = 8192;

struct stDownloadJob {
    std::wstring url;
    HWND hNotify;
    uint32_t dwSequence;
};

bool QueryStatus(HINTERNET hRequest, DWORD& dwStatus)
{
    // In and out: the size of the buffer goes in. The number flag below makes the answer a DWORD
    // instead of text.
    DWORD dwLength = sizeof(dwStatus);
    return HttpQueryInfoW(hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatus, &dwLength, nullptr) != FALSE;
}

// The whole body, or false when it would pass the cap or a read failed.
EWebNoticeFetch ReadBody(HINTERNET hRequest, std::string& body)
{
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        DWORD dwRead = 0;
        if (!InternetReadFile(hRequest, chunk.data(), kReadChunk, &dwRead)) {
            Release_WriteLogF("Internet Exception m_dwError:%u, m_dwContext:%u\n", static_cast<unsigned>(::GetLastError()),
                              static_cast<unsigned>(kContext));
            return EWebNoticeFetch::Network;
        }
        // A successful read of no bytes marks the end of the body.
        if (dwRead == 0)
            return EWebNoticeFetch::Ok;
        // Tested before appending, so the body never grows past the cap. Were the cap 10000, reads
        // of 8192 and 1808 bytes would pass and one more byte would be refused.
        if (body.size() + dwRead > kWebNoticeMaxBytes) {
            Release_WriteLogF("web notice over %u bytes dropped\n", static_cast<unsigned>(kWebNoticeMaxBytes));
            return EWebNoticeFetch::TooLarge;
        }
        body.append(chunk.data(), dwRead);
    }
}

bool Utf8ToWide(const std::string& bytes, std::wstring& text)
{
    text.clear();
    // MultiByteToWideChar fails on a length of 0, so an empty body is answered here as an empty
    // page.
    if (bytes.empty())
        return true;
    // The first call only counts the characters. The flag makes malformed UTF-8 fail, which ends
    // as BadText, instead of being replaced in the text.
    const int nChars = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (nChars <= 0)
        return false;
    text.resize(static_cast<size_t>(nChars));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &text[0], nChars);
    return true;
}

DWORD WINAPI DownloadThread(LPVOID pParam)
{
    // Takes over the job, so each return below frees it.
    std::unique_ptr<stDownloadJob> job(static_cast<stDownloadJob*>(pParam));
    // A window that is already gone spares the request.
    if (!::IsWindow(job->hNotify))
        return 0;
    std::wstring page;
    DWORD dwStatus = 0;
    if (FetchWebNotice(job->url, page, dwStatus) != EWebNoticeFetch::Ok)
        return 0;
    // Stored before posting, so the page is in place when the message is handled. A page overtaken
    // by a newer notice posts nothing.
    if (CWebNoticePages::Get().Store(job->dwSequence, std::move(page)))
        ::PostMessageW(job->hNotify, WM_WEBNOTICE_DOWNLOADED, job->dwSequence, 0);
    return 0;
}
} // namespace

EWebNoticeFetch FetchWebNotice(const std::wstring& url, std::wstring& page, DWORD& dwStatus)
{
    page.clear();
    // Stays 0 when the fetch fails before a status was read; with HttpStatus it holds the server's
    // code.
    dwStatus = 0;
    if (!IsWebAddress(url.c_str())) {
        Release_WriteLogF("web notice address refused\n");
        return EWebNoticeFetch::Refused;
    }
    CInternetHandle session(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.IsValid())
        return EWebNoticeFetch::Network;
    CInternetHandle request(InternetOpenUrlW(session.Get(), url.c_str(), nullptr, 0, kOpenFlags, kContext));
    if (!request.IsValid()) {
        Release_WriteLogF("Internet Exception m_dwError:%u, m_dwContext:%u\n", static_cast<unsigned>(::GetLastError()),
                          static_cast<unsigned>(kContext));
        return EWebNoticeFetch::Network;
    }
    if (!QueryStatus(request.Get(), dwStatus)) {
        Release_WriteLogF("QueryInfoStatusCode ErrorCode: %d\n", static_cast<int>(::GetLastError()));
        return EWebNoticeFetch::Network;
    }
    if (dwStatus != HTTP_STATUS_OK)
        return EWebNoticeFetch::HttpStatus;
    std::string body;
    const EWebNoticeFetch eRead = ReadBody(request.Get(), body);
    if (eRead != EWebNoticeFetch::Ok)
        return eRead;
    return Utf8ToWide(body, page) ? EWebNoticeFetch::Ok : EWebNoticeFetch::BadText;
}

CWebNoticePages& CWebNoticePages::Get()
{
    // Constructed by the first call; the language makes other threads wait until that is done.
    static CWebNoticePages s_pages;
    return s_pages;
}

CWebNoticePages::CWebNoticePages()
{
    ::InitializeCriticalSection(&m_lock);
}

CWebNoticePages::~CWebNoticePages()
{
    ::DeleteCriticalSection(&m_lock);
}

uint32_t CWebNoticePages::NextSequence()
{
    ::EnterCriticalSection(&m_lock);
    const uint32_t dwSequence = ++m_dwNewest;
    ::LeaveCriticalSection(&m_lock);
    return dwSequence;
}

bool CWebNoticePages::Store(uint32_t dwSequence, std::wstring page)
{
    ::EnterCriticalSection(&m_lock);
    // After 4 and 5 have been drawn, a late page 4 is turned down and cannot overwrite page 5.
    const bool bNewest = dwSequence == m_dwNewest;
    if (bNewest) {
        m_dwStored = dwSequence;
        m_page = std::move(page);
    }
    ::LeaveCriticalSection(&m_lock);
    return bNewest;
}

bool CWebNoticePages::Take(uint32_t dwSequence, std::wstring& page)
{
    ::EnterCriticalSection(&m_lock);
    // Both tests are needed: if page 4 is stored and 5 is drawn before the message is handled,
    // Take(4) still matches m_dwStored but no longer m_dwNewest.
    const bool bKept = dwSequence == m_dwStored && dwSequence == m_dwNewest;
    if (bKept) {
        page = std::move(m_page);
        // A moved-from string has no specified content, so it is emptied explicitly.
        m_page.clear();
        // Marks the store as empty, so a second Take of the same number fails.
        m_dwStored = 0;
    }
    ::LeaveCriticalSection(&m_lock);
    return bKept;
}

bool StartWebNoticeDownload(const std::wstring& url, HWND hNotify, uint32_t dwSequence)
{
    std::unique_ptr<stDownloadJob> job(new stDownloadJob{url, hNotify, dwSequence});
    HANDLE hThread = ::CreateThread(nullptr, 0, DownloadThread, job.get(), 0, nullptr);
    // Without a thread the job still belongs to the unique_ptr and is freed here.
    if (!hThread)
        return false;
    // The thread owns the job from here on and may already have freed it; release only lets go of
    // the pointer and does not touch the job.
    job.release();
    // Runs detached.
    ::CloseHandle(hThread);
    return true;
}
