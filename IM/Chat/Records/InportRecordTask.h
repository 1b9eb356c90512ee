#pragma once
// The worker of the chat-record import: on a thread of its own it opens the
// file against the account, lists its conversations and merges them one by
// one into the user's history through the history's second connection,
// reporting to a window with posted messages only. The conversations'
// numbering in memory is the UI thread's business once the end arrives.
//
// The flags are read through IInportRecordTask between conversations: a
// pause holds the worker before its next conversation, a cancel ends it
// there.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

class IInportRecordTask {
public:
    virtual bool IsCancelled() const = 0;
    virtual bool IsPaused() const = 0;

protected:
    ~IInportRecordTask() = default;
};

class CInportRecordTask : public IInportRecordTask {
public:
    enum {
        // wParam tables of the file, lParam rows in them.
        WM_INPORT_BEGIN = WM_USER + 201,
        // wParam conversations done, lParam messages the last one added.
        WM_INPORT_STEP = WM_USER + 202,
        // wParam conversation id, lParam (next number << 16) | kind.
        WM_INPORT_INDEX = WM_USER + 203,
        // wParam the result.
        WM_INPORT_END = WM_USER + 204,
    };
    enum { RESULT_MISMATCH = 0, RESULT_CANCELLED = 2, RESULT_DONE = 3 };
    enum { PAUSE_STEP_MS = 100 };

    CInportRecordTask() = default;
    virtual ~CInportRecordTask();
    CInportRecordTask(const CInportRecordTask&) = delete;
    CInportRecordTask& operator=(const CInportRecordTask&) = delete;

    // Clears the flags and waits for an earlier thread, then starts one for
    // the file; the caller committed the UI connection first.
    bool Start(HWND hReport, const std::wstring& path, const std::string& account, uint32_t dwUserID);
    // Waits for the thread without a limit and lets its handle go.
    void Wait();

    bool IsCancelled() const override { return m_bCancelled; }
    bool IsPaused() const override { return m_bPaused; }
    bool IsRunning() const { return m_bRunning; }
    void SetCancelled(bool bCancelled) { m_bCancelled = bCancelled; }
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }

    static DWORD WINAPI InportRecordFunc(void* pParam);

private:
    void Run();
    // Holds while paused; true when the import is to end.
    bool StopBeforeNext() const;
    void Report(UINT nMessage, WPARAM wParam, LPARAM lParam) const;

    HWND m_hReport = nullptr;
    std::wstring m_path;
    std::string m_account;
    uint32_t m_dwUserID = 0;
    bool m_bValid = false;
    std::atomic<bool> m_bCancelled{false};
    std::atomic<bool> m_bPaused{false};
    std::atomic<bool> m_bRunning{false};
    HANDLE m_hThread = nullptr;
};
