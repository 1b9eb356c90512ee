/*
 * Merges one export file per thread. Start copies the parameters into members before the thread
 * exists and Run reads them without a lock, so they must stay unchanged until Wait has joined.
 * Each way out of Run closes the import database before it posts WM_INPORT_END.
 */
#include "IM/Chat/Records/InportRecordTask.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "WySystem/Log.h"

#include <vector>

CInportRecordTask::~CInportRecordTask()
{
    Wait();
}

bool CInportRecordTask::Start(HWND hReport, const std::wstring& path, const std::string& account, uint32_t dwUserID)
{
    // Joined before the flags are cleared: clearing m_bCancelled first would let a cancelled
    // earlier run carry on with its merge.
    Wait();
    m_bCancelled = false;
    m_bPaused = false;
    m_hReport = hReport;
    m_path = path;
    m_account = account;
    m_dwUserID = dwUserID;
    m_bValid = true;
    m_bRunning = true;
    m_hThread = ::CreateThread(nullptr, 0, InportRecordFunc, this, 0, nullptr);
    if (!m_hThread)
        m_bRunning = false;
    return m_hThread != nullptr;
}

void CInportRecordTask::Wait()
{
    if (m_hThread) {
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    // Run doesn't clear this, so IsRunning stays true after WM_INPORT_END until Wait is called.
    m_bRunning = false;
}

DWORD WINAPI CInportRecordTask::InportRecordFunc(void* pParam)
{
    CInportRecordTask* pTask = static_cast<CInportRecordTask*>(pParam);
    if (!pTask || !pTask->m_bValid) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    }
    pTask->Run();
    return 0;
}

void CInportRecordTask::Report(UINT nMessage, WPARAM wParam, LPARAM lParam) const
{
    ::PostMessageW(m_hReport, nMessage, wParam, lParam);
}

bool CInportRecordTask::StopBeforeNext() const
{
    // A cancel ends a pause as well, within one sleep step.
    while (IsPaused() && !IsCancelled())
        ::Sleep(PAUSE_STEP_MS);
    return IsCancelled();
}

void CInportRecordTask::Run()
{
    if (!CheckImportDBOwner(m_account.c_str(), m_path, m_dwUserID)) {
        CloseImportDB();
        Report(WM_INPORT_END, RESULT_MISMATCH, 0);
        return;
    }
    std::vector<stImportTable> tables;
    uint32_t dwRows = 0;
    const bool bListed = GetImportMsgTables(tables, dwRows);
    // A listed file without rows ends as RESULT_DONE with no WM_INPORT_BEGIN before it.
    if (!bListed || dwRows == 0) {
        CloseImportDB();
        Report(WM_INPORT_END, IsCancelled() ? RESULT_CANCELLED : bListed ? RESULT_DONE : RESULT_MISMATCH, 0);
        return;
    }
    Report(WM_INPORT_BEGIN, tables.size(), dwRows);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (StopBeforeNext())
            break;
        int nRows = 0;
        int nMerged = 0;
        // A conversation that fails is skipped without a step: if the second of three fails, steps
        // 1 and 3 are posted.
        if (!ImportLocalMsgTables(tables[i].dwID, nRows, nMerged, tables[i].byKind))
            continue;
        Report(WM_INPORT_STEP, i + 1, nMerged);
        if (nMerged > 0)
            Report(WM_INPORT_INDEX, tables[i].dwID, (static_cast<LPARAM>(nRows) << 16) | tables[i].byKind);
    }
    CloseImportDB();
    Report(WM_INPORT_END, IsCancelled() ? RESULT_CANCELLED : RESULT_DONE, 0);
}
