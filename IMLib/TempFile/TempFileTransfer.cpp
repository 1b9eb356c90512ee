/*
 * Runs the queue, worker thread and completion reports that the transfer managers share. Enqueue
 * starts the worker on first use and wakes it; Work lets the derived RunFile carry out one file,
 * and CompleteOnce closes that file, records its result and wakes the worker again if more are
 * queued. Within a file the UI thread releases m_hStepEvent once per answer and WaitStep consumes
 * one release per step. Results travel back through m_completions and a posted message to a hidden
 * window, so listeners are called on the thread that made the manager. m_lock guards the queue,
 * the flags, the connection and the completions, but not m_events, which belongs to that thread.
 */
#include "IMLib/TempFile/TempFileTransfer.h"

#include "IMLib/ClientApplication.h"
#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/Net/NetClock.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <climits>

namespace {
const wchar_t kNotifyClass[] = L"VornaTempFileNotify";
const UINT WM_TEMPFILE_COMPLETIONS = WM_APP + 15;

void RegisterNotifyClass(WNDPROC pfnProc)
{
    // The static runs the registration once per process, however many managers are made; a second
    // RegisterClassW with the same name would fail.
    static const ATOM s_atom = [pfnProc] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = pfnProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kNotifyClass;
        return RegisterClassW(&wc);
    }();
    (void)s_atom;
}
} // namespace

// Reduces a path to its file name in the OEM code page: "C:\pics\a.png" gives "a.png". The limit
// counts bytes, not characters, so a name in a double-byte code page reaches it sooner. On false,
// out is empty.
bool TempFileOemName(const std::wstring& path, std::string& out)
{
    const size_t nSlash = path.find_last_of(L"\\/");
    const std::wstring name = nSlash == std::wstring::npos ? path : path.substr(nSlash + 1);
    out.clear();
    if (name.empty())
        return false;
    const std::string oem = appWideToAnsi(name, CP_OEMCP);
    if (oem.empty() || oem.size() > protocol::kTempFileNameBytes)
        return false;
    out = oem;
    return true;
}

// Steps use a semaphore because its count keeps a release made before the worker begins to wait.
// The window receives its messages on the thread that runs this constructor, so that must be the
// UI thread. The worker is not started here, since RunFile of the derived class does not exist
// yet.
CTempFileTransfer::CTempFileTransfer(uint8_t byService, const char* pszKind)
    : m_byService(byService),
      m_pszKind(pszKind),
      m_hStepEvent(CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr)),
      m_hWakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    RegisterNotifyClass(&CTempFileTransfer::NotifyProc);
    m_hNotify = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    SetWindowLongPtrW(m_hNotify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CTempFileTransfer::~CTempFileTransfer()
{
    StopWorker();
    if (m_hNotify) {
        // Cleared first, so that messages still reaching the window during its destruction find no
        // object.
        SetWindowLongPtrW(m_hNotify, GWLP_USERDATA, 0);
        DestroyWindow(m_hNotify);
    }
}

void CTempFileTransfer::StartWorker()
{
    m_thread.BeginThread(&CTempFileTransfer::WorkerProc, 0, this, CThread::ThreadInit_Run);
}

void CTempFileTransfer::StopWorker()
{
    if (!m_thread.IsThreadStart())
        return;
    // The stop is requested before the two signals, because the worker looks at IsStopping right
    // after waking. Both are signalled since it may be asleep either between files or inside a
    // step.
    m_thread.EndThread();
    SetEvent(m_hWakeEvent.Get());
    ReleaseSemaphore(m_hStepEvent.Get(), 1, nullptr);
    // The worker may be inside a SendMessage to this thread's main frame:
    // answer those while waiting, or neither side would ever go on.
    HANDLE hThread = m_thread.GetHandle();
    do {
        MSG msg;
        // PeekMessageW runs the handlers of waiting sent messages as a side effect; posted ones
        // stay in the queue. The loop ends only when the thread handle itself is signalled.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } while (MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0);
    m_thread.WaitEndThread();
}

void CTempFileTransfer::OnAttach(ITempFileCompleteEvent* pEvent)
{
    if (!pEvent) {
        appAssertReleaseReport("pEvent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_events.push_back(pEvent);
}

void CTempFileTransfer::OnDetach(ITempFileCompleteEvent* pEvent)
{
    std::vector<ITempFileCompleteEvent*>::iterator it = std::find(m_events.begin(), m_events.end(), pEvent);
    if (it != m_events.end())
        m_events.erase(it);
}

void CTempFileTransfer::SetNetworkIOAndToken(IWYNetworkIO* pNetwork, uint32_t dwToken)
{
    // Declared outside the locked block, so a connection that is turned away is deleted after the
    // lock is released. Either way the caller gives up ownership.
    std::unique_ptr<IWYNetworkIO> pRefused;
    {
        CSafeLock guard(&m_lock);
        if (m_pNetwork || m_dwToken)
            appAssertReleaseReport("m_pNetwork == NULL && m_dwToken == 0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        if (m_pNetwork) {
            pRefused.reset(pNetwork);
        } else {
            m_pNetwork.reset(pNetwork);
            m_dwToken = dwToken;
        }
    }
}

bool CTempFileTransfer::IsWorking()
{
    CSafeLock guard(&m_lock);
    return m_bThreadWorking;
}

void CTempFileTransfer::GoNextStep()
{
    if (!IsWorking()) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    ReleaseSemaphore(m_hStepEvent.Get(), 1, nullptr);
}

void CTempFileTransfer::FinishFromParser(bool bFailed)
{
    {
        CSafeLock guard(&m_lock);
        // A reply for a file that already ended must not end the next one.
        if (m_bThreadWorking) {
            // Both flags are set before the semaphore is released, so the woken worker already
            // sees the verdict.
            m_bFinishFailed = bFailed;
            m_bFinished = true;
        }
    }
    GoNextStep();
}

// The plain pointer outlives the lock only for the worker: CompleteOnce, on that same thread, is
// what takes the connection away.
IWYNetworkIO* CTempFileTransfer::Network()
{
    CSafeLock guard(&m_lock);
    return m_pNetwork.get();
}

uint32_t CTempFileTransfer::Token()
{
    CSafeLock guard(&m_lock);
    return m_dwToken;
}

void CTempFileTransfer::Enqueue(const stEntry& entry)
{
    // The worker comes with the first file: most sessions send none, and
    // an idle thread keeps its stack for the whole session.
    if (!m_thread.IsThreadStart())
        StartWorker();
    CSafeLock guard(&m_lock);
    m_queue.push_back(entry);
    // A busy worker needs no signal, as CompleteOnce finds the new entry when the current file
    // ends.
    if (!m_bThreadWorking) {
        m_bThreadWorking = true;
        SetEvent(m_hWakeEvent.Get());
    }
}

// The entry stays in the queue until CompleteOnce removes it, so the front is the file in
// progress.
bool CTempFileTransfer::PeekOldest(stEntry& out)
{
    CSafeLock guard(&m_lock);
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    return true;
}

bool CTempFileTransfer::ReqServer(const std::string& oemName)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp || !pApp->GetMainFrame()) {
        appAssertReleaseReport("pApp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    stTempFileServerReqCmd cmd;
    cmd.byService = m_byService;
    SetFieldText(cmd.szFileName, oemName);
    FrameSendQueue::SendThroughFrame(pApp->GetMainFrame(), &cmd, sizeof(cmd));
    return true;
}

bool CTempFileTransfer::ReqLoginServer()
{
    IWYNetworkIO* pNetwork = Network();
    if (!pNetwork) {
        appAssertReleaseReport("m_pNetwork", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // A connection left open by an earlier file needs no new logon, and no answer will come; the
    // worker releases its own next wait instead.
    if (!pNetwork->IsDisconnect()) {
        GoNextStep();
        return true;
    }
    if (!pNetwork->Connect()) {
        appAssertReleaseReport("pNetwork->Connect()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    stTempFileLogonCmd cmd;
    cmd.dwUserID = m_dwUserID;
    cmd.dwToken = Token();
    cmd.byService = m_byService;
    if (cmd.dwToken == 0)
        appAssertReleaseReport("m_dwToken", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    pNetwork->NetSendCommand(cmd, sizeof(cmd));
    return true;
}

CTempFileTransfer::enStep CTempFileTransfer::WaitStep(uint32_t nMilliseconds, const wchar_t* pszTimeoutLog)
{
    const enNetWait eWait = WaitForNetTime(m_hStepEvent.Get(), nMilliseconds);
    // Asked before the wait result, because StopWorker releases the same semaphore and its signal
    // would otherwise pass for an answer.
    if (IsStopping())
        return STEP_STOP;
    if (eWait == NET_WAIT_SIGNALLED)
        return STEP_DONE;
    if (eWait == NET_WAIT_FAILED)
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    Release_WriteLogF("%s", appWideToAnsi(pszTimeoutLog).c_str());
    IWYNetworkIO* pNetwork = Network();
    if (pNetwork && pNetwork->IsDisconnect())
        appAssertReleaseReport(m_pszKind, __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return STEP_TIMEOUT;
}

unsigned int __stdcall CTempFileTransfer::WorkerProc(void* pArg)
{
    static_cast<CTempFileTransfer*>(pArg)->Work();
    return 0;
}

void CTempFileTransfer::Work()
{
    for (;;) {
        WaitForSingleObject(m_hWakeEvent.Get(), INFINITE);
        // Uses up releases left from the previous file. A single leftover would end the first wait
        // of the next file at once and put each later step one answer ahead.
        while (WaitForSingleObject(m_hStepEvent.Get(), 0) == WAIT_OBJECT_0) {
        }
        if (IsStopping())
            return;
        const bool bDone = RunFile();
        if (IsStopping())
            return;
        CompleteOnce(!bDone);
    }
}

void CTempFileTransfer::CompleteOnce(bool bFailed)
{
    std::unique_ptr<IWYNetworkIO> pNetwork;
    stCompletion done = {std::wstring(), TEMPFILE_STATUS_FAILED};
    {
        CSafeLock guard(&m_lock);
        // Called while the entry is still at the front of the queue, since the derived class looks
        // it up there.
        bFailed = OnFileEndLocked(bFailed);
        // Moved out under the lock, so that disconnecting and deleting happen without holding it.
        pNetwork = std::move(m_pNetwork);
        if (!m_queue.empty()) {
            done.name = m_queue.front().name;
            m_queue.pop_front();
        }
        m_bThreadWorking = false;
        m_bFinished = false;
        m_bFinishFailed = false;
        m_dwToken = 0;
    }
    // A connection that served a file well stays open for the next one.
    if (pNetwork && bFailed)
        pNetwork->Disconnect();
    pNetwork.reset();
    done.nStatus = bFailed ? TEMPFILE_STATUS_FAILED : TEMPFILE_STATUS_OK;
    {
        CSafeLock guard(&m_lock);
        m_completions.push_back(done);
    }
    // Posted, not sent: the worker does not wait for the listeners, and StopWorker cannot deadlock
    // on it.
    PostMessageW(m_hNotify, WM_TEMPFILE_COMPLETIONS, 0, 0);
    OnFileEnded();
    CSafeLock guard(&m_lock);
    // Between the two locked blocks Enqueue may already have set the flag and woken the worker;
    // then nothing is left to do here. With files A and B queued and no such call, the end of A
    // wakes the worker for B.
    if (!m_queue.empty() && !m_bThreadWorking) {
        m_bThreadWorking = true;
        SetEvent(m_hWakeEvent.Get());
    }
}

LRESULT CALLBACK CTempFileTransfer::NotifyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CTempFileTransfer* pThis = reinterpret_cast<CTempFileTransfer*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pThis && uMsg == WM_TEMPFILE_COMPLETIONS) {
        pThis->DeliverCompletions();
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

void CTempFileTransfer::DeliverCompletions()
{
    std::vector<stCompletion> completions;
    {
        CSafeLock guard(&m_lock);
        // Takes the whole list in one go, so listeners run without the lock and may queue new
        // files. If two results are taken by one message, the second message finds an empty list.
        completions.swap(m_completions);
    }
    for (const stCompletion& done : completions) {
        // A handler may detach itself or another event.
        const std::vector<ITempFileCompleteEvent*> events = m_events;
        for (ITempFileCompleteEvent* pEvent : events) {
            // The copy keeps the loop valid while handlers change m_events; this look at the live
            // list skips a listener that was detached, and perhaps destroyed, by an earlier
            // handler.
            if (std::find(m_events.begin(), m_events.end(), pEvent) != m_events.end())
                Notify(pEvent, done.name, done.nStatus);
        }
    }
}
