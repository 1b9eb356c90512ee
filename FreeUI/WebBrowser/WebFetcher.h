#pragma once
// Fetches http and https addresses over WinINet, each on a worker of its
// own, keeping at most a given number of bytes of the answer. Workers never
// touch the page or the window: they leave what they fetched in a locked
// mailbox shared with the fetcher and post the fetcher's message to its
// window. A blocked WinINet call cannot be cut short, so the fetcher does
// not wait for its workers when it goes: it cancels the mailbox (a
// cancelled worker keeps nothing and posts nothing) and lets them end on
// their own, within the time-outs.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct stWebFetched {
    unsigned nSeq = 0;
    // The caller's tag: what the bytes are for.
    int nTag = 0;
    // HTTP status; 0 when no answer came (dwError tells why).
    DWORD dwStatus = 0;
    DWORD dwError = 0;
    std::wstring contentType;
    // Kept only for status 200.
    std::string bytes;
    // The answer had more bytes than the cap.
    bool bCut = false;
};

class CWebFetcher {
public:
    // Connection and receive time-outs of each worker.
    static constexpr DWORD kTimeoutMs = 15000;

    CWebFetcher(HWND hNotify, UINT nMessage);
    // Cancels the workers; those still running end by themselves.
    ~CWebFetcher();
    CWebFetcher(const CWebFetcher&) = delete;
    CWebFetcher& operator=(const CWebFetcher&) = delete;

    // url must be an http or https address.
    void Start(const std::wstring& url, size_t nCap, unsigned nSeq, int nTag);
    // On the window's thread: what the workers left since the last call.
    std::vector<stWebFetched> TakeFetched();

private:
    struct stMailbox;
    struct stWorker;

    void JoinEnded();

    HWND m_hNotify;
    UINT m_nMessage;
    std::shared_ptr<stMailbox> m_mailbox;
    std::vector<std::unique_ptr<stWorker>> m_workers;
};
