#pragma once
// The update worker: one run picks a patch server, reads the product list
// (its version history goes to the window), downloads and reads the file
// list and brings every listed file up to date in "temp\". However the run
// ends, it closes the HTTP connection and reports the end once.
//
// Both lists come with a detached signature ("<list>.sig" beside each on
// its server) by the key of CUpdateVerifier. A list without a valid one is
// not read: the run ends with the table's not-verified flag set, and
// nothing is installed.
#include "PatchUpdate/DownloadBase.h"
#include "PatchUpdate/ProductList.h"
#include "WySystem/HttpFile.h"
#include "WySystem/Thread.h"

#include <windows.h>

#include <atomic>

class CPatchServerTable;
class CUpdateVerifier;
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
    // Fetches a list uncompressed into file, at most kMaxListBytes; name is
    // for the log.
    bool FetchList(const std::string& object, const std::wstring& file, const wchar_t* pszName);
    // Fetches "<object>.sig" into "<file>.sig"; none is left when it fails.
    void FetchSignature(const std::string& listObject, const std::wstring& listFile);
    // Ends the run as not verified unless the file carries a valid signature;
    // keeps the bytes checked when asked.
    void RequireSignature(const CUpdateVerifier& verifier, const std::wstring& listFile, std::string* pData,
                          std::string* pSignature);
    // Ends the run as not verified unless the signed file list just checked
    // is the one whose SHA-256 the product list names.
    void RequireListOfProduct(const std::wstring& listFile);
    static void DeleteSigned(const std::wstring& listFile);
    void CheckProductVersion() const;
    bool DownloadFListWithReserve();
    bool DownloadFListOnce();
    void LoadFileList(const CUpdateVerifier& verifier);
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
