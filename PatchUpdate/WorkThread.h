#pragma once
// The update worker: one run picks a patch server, reads the product list
// (its version history goes to the window), downloads and reads the file
// list and brings every listed file up to date in "temp\". However the run
// ends, it closes the HTTP connection and reports the end once.
#include "PatchUpdate/DownloadBase.h"
#include "PatchUpdate/ProductList.h"
#include "WySystem/HttpFile.h"
#include "WySystem/Thread.h"

#include <windows.h>

#include <atomic>

class CPatchServerTable;
struct PatchServerEntry;

// The worker's thread class.
typedef zThreadObjectEx CThreadObjectEx;

class CWorkThread : public CDownloadBase, public CThreadObjectEx, public IHttpEventHandle {
public:
    CWorkThread(UpdateFileTable& table, CPatchServerTable& servers);
    // Waits for a running thread.
    ~CWorkThread() override;

    // The window that receives the version history (sent messages).
    void SetWindow(HWND hWnd) { m_hWnd = hWnd; }
    unsigned int ThreadMemberFunc() override;

    const stProductInfo& GetProduct() const { return m_product; }
    // Set by the installation when it held back the updater's own files.
    bool IsUpdaterReplaced() const { return m_bUpdaterReplaced; }
    void SetUpdaterReplaced() { m_bUpdaterReplaced = true; }

    void OnBegin(int nStart, int nTotal) override;
    void OnFinish() override;
    void OnProgress(int nStart, int nDone) override;

private:
    // Steps of one run; a failed step throws force_exit.
    void Run();
    bool ChoosePatchServer();
    bool DownloadProductList(const PatchServerEntry& entry);
    // Fetches a list uncompressed into file; name is for the log.
    bool FetchList(const std::string& object, const std::wstring& file, const wchar_t* pszName);
    void CheckProductVersion() const;
    bool DownloadFListWithReserve();
    bool DownloadFListOnce();
    void LoadFileList();
    void ReportEnd();
    void QueueProgress(uint32_t nKind, uint32_t nPercent);

    UpdateFileTable& m_table;
    CPatchServerTable& m_servers;
    stProductInfo m_product;
    HWND volatile m_hWnd = nullptr;
    int m_nTransferTotal = 0;
    uint32_t m_dwLastReport = 0;
    bool m_bReported = false;
    bool m_bUpdaterReplaced = false;
};
