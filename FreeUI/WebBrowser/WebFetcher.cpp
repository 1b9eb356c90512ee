/*
 * Downloads web addresses with blocking WinINet calls on separate threads and hands the results
 * back to a window's thread. Start launches a thread that runs Fetch into a local result, moves it
 * into the shared mailbox and posts a message; the receiver of that message is expected to call
 * TakeFetched. The mailbox lock guards the results and the cancel flag together. The mailbox and
 * each end flag are shared by pointer, so a detached thread can outlive the fetcher.
 */
#include "FreeUI/WebBrowser/WebFetcher.h"

#include <wininet.h>

#include <atomic>
#include <mutex>
#include <thread>

struct CWebFetcher::stMailbox {
    std::mutex lock;
    std::vector<stWebFetched> fetched;
    bool bCancelled = false;
};

// A thread and its end flag. The flag tells whether join would return almost at once, which
// std::thread itself cannot report.
struct CWebFetcher::stWorker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> pEnded = std::make_shared<std::atomic<bool>>(false);
};

namespace {

// Closes its WinINet handle on scope exit. Copying is deleted because two owners would close the
// same handle twice.
class CInternetHandle {
public:
    explicit CInternetHandle(HINTERNET h = nullptr) : m_h(h) {}
    ~CInternetHandle()
    {
        if (m_h)
            ::InternetCloseHandle(m_h);
    }
    CInternetHandle(const CInternetHandle&) = delete;
    CInternetHandle& operator=(const CInternetHandle&) = delete;
    HINTERNET Get() const { return m_h; }

private:
    HINTERNET m_h;
};

// Gives an empty string when the header is absent or does not fit the buffer.
std::wstring QueryText(HINTERNET hRequest, DWORD dwInfo)
{
    wchar_t buffer[256] = {};
    DWORD cb = sizeof(buffer) - sizeof(wchar_t);
    if (!::HttpQueryInfoW(hRequest, dwInfo, buffer, &cb, nullptr))
        return L"";
    return buffer;
}

void SetTimeouts(HINTERNET h)
{
    DWORD dwTimeout = CWebFetcher::kTimeoutMs;
    for (DWORD dwOption : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        ::InternetSetOptionW(h, dwOption, &dwTimeout, sizeof(dwTimeout));
}

void ReadAnswer(HINTERNET hRequest, size_t nCap, stWebFetched& out)
{
    char chunk[64 * 1024];
    for (;;) {
        DWORD nRead = 0;
        if (!::InternetReadFile(hRequest, chunk, sizeof(chunk), &nRead)) {
            out.dwError = ::GetLastError();
            return;
        }
        if (nRead == 0)
            return;
        // Cannot wrap below zero, since no append exceeds the room left. With a cap of 100000 and
        // two reads of 65536, the second finds room for 34464, keeps that much and sets bCut. An
        // answer of exactly the cap is not cut: the next read returns 0 bytes.
        size_t room = nCap - out.bytes.size();
        out.bytes.append(chunk, std::min<size_t>(room, nRead));
        if (nRead > room) {
            out.bCut = true;
            return;
        }
    }
}

void Fetch(const std::wstring& url, size_t nCap, stWebFetched& out)
{
    wchar_t szHost[256] = {}, szPath[2048] = {};
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = szHost;
    parts.dwHostNameLength = ARRAYSIZE(szHost);
    parts.lpszUrlPath = szPath;
    parts.dwUrlPathLength = ARRAYSIZE(szPath);
    // A host or path too long for its buffer also fails here and is reported as an invalid
    // address.
    if (!::InternetCrackUrlW(url.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        out.dwError = ERROR_INTERNET_INVALID_URL;
        return;
    }
    // The query stays with the path: InternetCrackUrl without extra info buffer keeps it there.
    CInternetHandle session(::InternetOpenW(L"Vorna", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.Get()) {
        out.dwError = ::GetLastError();
        return;
    }
    SetTimeouts(session.Get());
    CInternetHandle connection(::InternetConnectW(session.Get(), szHost, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
    if (!connection.Get()) {
        out.dwError = ::GetLastError();
        return;
    }
    SetTimeouts(connection.Get());
    // The secure flag has to be set for https; the port number alone does not turn on encryption.
    DWORD dwFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                    (parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
    LPCWSTR accept[] = {L"*/*", nullptr};
    CInternetHandle request(::HttpOpenRequestW(connection.Get(), L"GET", szPath[0] ? szPath : L"/", nullptr, nullptr, accept, dwFlags, 1));
    if (!request.Get()) {
        out.dwError = ::GetLastError();
        return;
    }
    SetTimeouts(request.Get());
    if (!::HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) {
        out.dwError = ::GetLastError();
        return;
    }
    DWORD dwStatus = 0, cb = sizeof(dwStatus);
    if (!::HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatus, &cb, nullptr)) {
        out.dwError = ::GetLastError();
        return;
    }
    out.dwStatus = dwStatus;
    out.contentType = QueryText(request.Get(), HTTP_QUERY_CONTENT_TYPE);
    // Any other status leaves bytes empty with dwError still 0, so callers must check dwStatus
    // too. A read that breaks off keeps status 200 and the bytes so far, with dwError set.
    if (dwStatus == 200)
        ReadAnswer(request.Get(), nCap, out);
}

} // namespace

CWebFetcher::CWebFetcher(HWND hNotify, UINT nMessage)
    : m_hNotify(hNotify), m_nMessage(nMessage), m_mailbox(std::make_shared<stMailbox>())
{
}

CWebFetcher::~CWebFetcher()
{
    {
        std::lock_guard<std::mutex> guard(m_mailbox->lock);
        m_mailbox->bCancelled = true;
    }
    // Destroying a std::thread that is neither joined nor detached ends the program, so each one
    // gets one or the other.
    for (auto& worker : m_workers) {
        if (*worker->pEnded)
            worker->thread.join();
        else
            worker->thread.detach();
    }
}

void CWebFetcher::Start(const std::wstring& url, size_t nCap, unsigned nSeq, int nTag)
{
    JoinEnded();
    auto worker = std::make_unique<stWorker>();
    std::shared_ptr<std::atomic<bool>> pEnded = worker->pEnded;
    // Locals are copied for the lambda because naming the members inside it would capture this,
    // which may be gone before the thread ends.
    std::shared_ptr<stMailbox> mailbox = m_mailbox;
    HWND hNotify = m_hNotify;
    UINT nMessage = m_nMessage;
    worker->thread = std::thread([=]() {
        stWebFetched out;
        out.nSeq = nSeq;
        out.nTag = nTag;
        Fetch(url, nCap, out);
        {
            // Posted under the lock: once cancelled, the window may be gone.
            std::lock_guard<std::mutex> guard(mailbox->lock);
            if (!mailbox->bCancelled) {
                mailbox->fetched.push_back(std::move(out));
                ::PostMessageW(hNotify, nMessage, 0, 0);
            }
        }
        *pEnded = true;
    });
    m_workers.push_back(std::move(worker));
}

std::vector<stWebFetched> CWebFetcher::TakeFetched()
{
    // Swapping empties the mailbox in one step. One call may collect the results of several posts,
    // so a later message can find nothing.
    std::lock_guard<std::mutex> guard(m_mailbox->lock);
    std::vector<stWebFetched> fetched;
    fetched.swap(m_mailbox->fetched);
    return fetched;
}

void CWebFetcher::JoinEnded()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (*(*it)->pEnded) {
            (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}
