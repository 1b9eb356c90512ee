#pragma once
// What the temporary-file upload and download share: a queue of files
// taken one at a time by a worker thread, the steps of asking the gateway
// for a server and logging on to it over a secondary connection, the waits
// that the parser's replies end, and the completion events.
//
// The lock guards the queue, the connection, the token and the step flags.
// Nothing under it sends a window message or touches a socket. Completions
// are handed to the UI thread through a message of the manager's own window,
// so every completion event runs there; a manager is made on the UI thread.
// Replies are counted, not merely flagged, so a size and a result that
// arrive together both reach the worker.
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/TempFile/TempFileCompleteEvent.h"
#include "WySystem/Lock.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/Thread.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The name of a path, in the OEM code page, when it fits the 64 bytes of
// the records' name fields; false otherwise.
bool TempFileOemName(const std::wstring& path, std::string& out);

class CTempFileTransfer {
public:
    // Each step waits this long for the server.
    static constexpr uint32_t kStepTimeoutMs = 10000;

    CTempFileTransfer(const CTempFileTransfer&) = delete;
    CTempFileTransfer& operator=(const CTempFileTransfer&) = delete;

    // A null event is reported and ignored.
    void OnAttach(ITempFileCompleteEvent* pEvent);
    // Removes the first entry equal to it.
    void OnDetach(ITempFileCompleteEvent* pEvent);

    // The server of a 15/4 reply; takes the connection. One already held
    // keeps its place and the new one is deleted.
    void SetNetworkIOAndToken(IWYNetworkIO* pNetwork, uint32_t dwToken);
    // Wakes the worker for its next step; only while it works on a file.
    void GoNextStep();

    // The logged-on user, sent in the server logon.
    void SetUserID(uint32_t dwUserID) { m_dwUserID = dwUserID; }
    uint32_t GetUserID() const { return m_dwUserID; }
    bool IsWorking();

protected:
    struct stEntry {
        std::wstring name;    // the upload's path, the download's file name
        std::string oemName;  // what the records carry
        uint32_t dwID;
    };
    enum enStep { STEP_DONE, STEP_STOP, STEP_TIMEOUT };

    // pszLostConnection: the assertion of a time-out on a lost connection.
    CTempFileTransfer(uint8_t byService, const char* pszLostConnection);
    virtual ~CTempFileTransfer();

    // Called first by the derived destructor: the worker runs the derived
    // class's steps. It was started by the first Enqueue.
    void StopWorker();

    // One file, oldest in the queue: false when it failed. Runs on the
    // worker; an end request makes it return at once (the file is then not
    // finished).
    virtual bool RunFile() = 0;
    // Under the lock, before the entry leaves the queue: the file's final
    // result.
    virtual bool OnFileEndLocked(bool bFailed) { return bFailed; }
    // On the UI thread.
    virtual void Notify(ITempFileCompleteEvent* pEvent, const std::wstring& name, int nStatus) = 0;
    // After a file was finished and reported.
    virtual void OnFileEnded() {}

    // Appends under the lock and wakes the worker when it is idle, starting
    // it on the first call.
    void Enqueue(const stEntry& entry);
    bool PeekOldest(stEntry& out);
    // The 15/3 request through the main frame; false when it cannot go.
    bool ReqServer(const std::string& oemName);
    // Connects and logs on, or goes on at once on a connection still up.
    bool ReqLoginServer();
    // Waits for the next reply; a reply that ended the file gives STEP_DONE
    // with m_bFinished set.
    enStep WaitStep(uint32_t nMilliseconds, const wchar_t* pszTimeoutLog);
    // Ends the file with a result the parser gave.
    void FinishFromParser(bool bFailed);
    bool IsStopping() const { return m_thread.IsEndThread(); }
    // The connection the worker uses; the parser sets it while the worker
    // waits, and only the worker forgets it.
    IWYNetworkIO* Network();
    uint32_t Token();

    zLock m_lock;
    bool m_bFinished = false;
    bool m_bFinishFailed = false;

private:
    void StartWorker();
    static unsigned int __stdcall WorkerProc(void* pArg);
    static LRESULT CALLBACK NotifyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Work();
    void CompleteOnce(bool bFailed);
    void DeliverCompletions();

    struct stCompletion {
        std::wstring name;
        int nStatus;
    };

    const uint8_t m_byService;
    const char* m_pszKind;
    CKernelHandle m_hStepEvent;
    std::deque<stEntry> m_queue;
    std::unique_ptr<IWYNetworkIO> m_pNetwork;
    uint32_t m_dwToken = 0;
    std::atomic<uint32_t> m_dwUserID{0};
    std::vector<ITempFileCompleteEvent*> m_events;
    CThread m_thread;
    bool m_bThreadWorking = false;
    CKernelHandle m_hWakeEvent;
    HWND m_hNotify = nullptr;
    std::vector<stCompletion> m_completions;
};
