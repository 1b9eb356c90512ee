#pragma once
// The download of a web notice page, on a worker of its own. The page is
// read whole (at most kWebNoticeMaxBytes) before it is converted from
// UTF-8, so a character split between two reads is kept. Every download
// carries a sequence number: only the newest download's page is kept, so a
// slow earlier page never replaces a later one. The worker stores the page
// under the lock and posts the notice message with the sequence number to
// the window handle it was given; the window takes the page on its own
// thread, checking the number.
#include <windows.h>

#include <cstdint>
#include <string>

// The posted message: wParam the download's sequence number.
const UINT WM_WEBNOTICE_DOWNLOADED = WM_USER + 1401;
const size_t kWebNoticeMaxBytes = 921600;

enum class EWebNoticeFetch {
    Ok,
    // Not an http or https address: nothing was fetched.
    Refused,
    // Answered with another status than 200.
    HttpStatus,
    Network,
    TooLarge,
    // Not UTF-8.
    BadText,
};

// Fetches the page synchronously on the calling thread (status: the HTTP
// status when one came, else 0).
EWebNoticeFetch FetchWebNotice(const std::wstring& url, std::wstring& page, DWORD& dwStatus);

// The pages the workers hand over; one for the process.
class CWebNoticePages {
public:
    static CWebNoticePages& Get();

    // UI thread: the number of a new download; earlier ones become stale.
    uint32_t NextSequence();
    // Worker: keeps the page when its download is still the newest.
    bool Store(uint32_t dwSequence, std::wstring page);
    // UI thread: the page of that download, when it is the one kept; it
    // is handed out once.
    bool Take(uint32_t dwSequence, std::wstring& page);

private:
    CWebNoticePages();
    ~CWebNoticePages();
    CWebNoticePages(const CWebNoticePages&) = delete;
    CWebNoticePages& operator=(const CWebNoticePages&) = delete;

    CRITICAL_SECTION m_lock;
    uint32_t m_dwNewest = 0;
    uint32_t m_dwStored = 0;
    std::wstring m_page;
};

// Starts a detached worker: fetch, store, post WM_WEBNOTICE_DOWNLOADED to
// hNotify when the page arrived (nothing is posted otherwise). False when
// no worker could be started.
bool StartWebNoticeDownload(const std::wstring& url, HWND hNotify, uint32_t dwSequence);
