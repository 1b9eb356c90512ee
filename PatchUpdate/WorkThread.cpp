/*
 * Runs one update on a worker thread. The signed product list is fetched first and fills
 * m_product, whose address, path and hash then lead to the signed file list; the entries of that
 * list go one by one to UpdateEntry. A list is parsed only after its signature has passed, so the
 * order of steps in Run must stay. A step ends the run by throwing, and ThreadMemberFunc catches
 * it, disconnects and reports the end. Results travel through flags in the shared UpdateFileTable,
 * and the HTTP callbacks queue their progress there too.
 */
#include "PatchUpdate/WorkThread.h"

#include "PatchUpdate/FListHelper.h"
#include "PatchUpdate/FileDigest.h"
#include "PatchUpdate/FileOps.h"
#include "PatchUpdate/PatchServer.h"
#include "PatchUpdate/PatchUpdateException.h"
#include "WySystem/ProductVersion.h"
#include "PatchUpdate/RenewerEventHandler.h"
#include "PatchUpdate/RenewerFolder.h"
#include "PatchUpdate/RenewerLog.h"
#include "PatchUpdate/RenewerSettings.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "WySystem/Stream.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"
#include "WySystem/UpdateSignature.h"

namespace {
const uint32_t kProgressEveryMs = 1000;
// OnProgress sleeps this long after a report, inside the transfer's callback. The time of the
// report is taken before the sleep, so the pause counts towards kProgressEveryMs.
const DWORD kProgressPauseMs = 500;

std::wstring Wide(const std::string& text)
{
    return appAnsiToWide(text);
}

// Answers 0 without a clock; the difference in OnProgress then stays 0 and only its first call is
// reported.
uint32_t NowMs()
{
    CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return pClock ? pClock->GetMilliseconds() : 0;
}

// Closes the HTTP session and connection when a step is left, however.
class CDisconnectGuard {
public:
    explicit CDisconnectGuard(CHttpFile& http) : m_http(http) {}
    ~CDisconnectGuard() { m_http.Disconnect(); }
    CDisconnectGuard(const CDisconnectGuard&) = delete;
    CDisconnectGuard& operator=(const CDisconnectGuard&) = delete;

private:
    CHttpFile& m_http;
};

// The version history goes to the window as sent messages, which return
// once the window has copied the text.
class CHistoryToWindow : public IVersionHistorySink {
public:
    explicit CHistoryToWindow(HWND hWnd) : m_hWnd(hWnd) {}
    void OnVersionBegin(const char* pszName) override { Send(WM_RENEWER_VERSION_BEGIN, pszName); }
    void OnVersionText(const char* pszText) override { Send(WM_RENEWER_VERSION_TEXT, pszText); }
    void OnVersionEnd(const char* pszName) override { Send(WM_RENEWER_VERSION_END, pszName); }
    void OnHistoryEnd() override { Send(WM_RENEWER_VERSION_SHOW, nullptr); }

private:
    // The worker is blocked here until the window's thread has handled the message, so that thread
    // must not wait for the worker meanwhile. Without a window the history is dropped.
    void Send(UINT nMessage, const char* pszText)
    {
        if (m_hWnd)
            ::SendMessageW(m_hWnd, nMessage, reinterpret_cast<WPARAM>(pszText), 0);
    }
    HWND m_hWnd;
};

// A missing file or key gives an empty string, and a value longer than 63 characters is cut.
std::string InstalledVersion()
{
    wchar_t szVersion[64] = {};
    ::GetPrivateProfileStringW(L"KestrinIM", L"version", L"", szVersion, 64, ProgramFile(L"data\\Product.ini").c_str());
    return appWideToAnsi(szVersion);
}
} // namespace

// Both tables are held by reference and must outlive the worker.
CWorkThread::CWorkThread(UpdateFileTable& table, CPatchServerTable& servers) : m_table(table), m_servers(servers) {}

CWorkThread::~CWorkThread()
{
    // The wait belongs in this destructor: the thread uses members and overrides of this class,
    // which are gone by the time a base destructor runs.
    WaitEndThread();
}

unsigned int CWorkThread::ThreadMemberFunc()
{
    // Set before the first request, so that the callbacks of every transfer in the run arrive
    // here.
    m_http.SetEventHandle(this);
    try {
        Run();
    } catch (const PatchUpdateException::force_exit&) {
    } catch (const char* pszError) {
        RenewerLog(L"Update stopped: " + Wide(pszError) + L"\n");
    } catch (...) {
        RenewerLog(L"Update stopped by an exception\n");
    }
    // The connection is closed before the end is reported, so whoever reacts to Finished finds the
    // transfer over.
    m_http.Disconnect();
    ReportEnd();
    return 0;
}

void CWorkThread::Run()
{
    if (!ChoosePatchServer())
        throw PatchUpdateException::force_exit();
    const CUpdateVerifier verifier(GetSetupIni());
    const std::wstring productList = ProgramFile(L"srvproductlist.xml");
    // The product list names the version recorded and where the files
    // come from: it is read only as its publisher signed it.
    RequireSignature(verifier, productList, nullptr, nullptr);
    // The window handle is copied here; a later SetWindow does not redirect this run's history.
    CHistoryToWindow history(m_hWnd);
    // Reading comes before the version check, so the window can receive the history of a version
    // that is then turned down.
    if (!ReadProductList(productList, m_product, history))
        throw PatchUpdateException::force_exit();
    // m_product now holds what the run needs, so the list and its signature can go.
    DeleteSigned(productList);
    CheckProductVersion();
    // Must precede the file downloads: DownloadFile is given names without the product path, as
    // "flist.xml" in DownloadFListOnce.
    SetProductPath(m_product.path);

    // From here on the server is the one the signed product list names; the patch server's
    // connection was closed when DownloadProductList returned.
    m_http.Connect(Wide(m_product.addr).c_str(), m_product.port, nullptr, nullptr);
    if (!DownloadFListWithReserve())
        throw PatchUpdateException::force_exit();
    LoadFileList(verifier);

    m_table.BuildOrder();
    RenewerLog(L"处理常规文件... \n");
    // No result is looked at here: an entry that fails without throwing does not stop the others,
    // and ReportEnd finds it by its downloaded flag.
    for (FListEntry* pEntry : m_table.GetOrder())
        UpdateEntry(*pEntry, m_table);
}

// Tries the current server first and then the others by index: with current index 1 the order is 0
// and then 2 after it. Success means only that the list arrived; its signature is checked later in
// Run, when the choice is already made.
bool CWorkThread::ChoosePatchServer()
{
    const int nCurrent = m_servers.GetIndex();
    if (DownloadProductList(m_servers.GetEntry(nCurrent)))
        return true;
    for (int i = 0; i < kPatchServerCount; ++i) {
        if (i != nCurrent && DownloadProductList(m_servers.GetEntry(i))) {
            // Saved only when another server than the current one delivered the list.
            m_servers.SavePatchIndex(i);
            return true;
        }
    }
    return false;
}

bool CWorkThread::DownloadProductList(const PatchServerEntry& entry)
{
    // A session or connection that cannot be made ends the whole run.
    m_http.Connect(Wide(entry.address).c_str(), static_cast<uint16_t>(entry.port), nullptr, nullptr);
    // Made after Connect, it closes the connection on both returns, before the next server is
    // tried or Run connects to the product's own address.
    CDisconnectGuard guard(m_http);
    const std::wstring list = ProgramFile(L"srvproductlist.xml");
    if (!FetchList(entry.listPath, list, L"productlist.xml"))
        return false;
    FetchSignature(entry.listPath, list);
    return true;
}

void CWorkThread::FetchSignature(const std::string& listObject, const std::wstring& listFile)
{
    // A list whose signature does not come is refused when it is checked.
    const std::wstring signature = listFile + L".sig";
    // The old signature goes first, so that one from an earlier run does not stand beside the new
    // list.
    DeleteFileIfAny(signature);
    FetchList(listObject + ".sig", signature, L"signature");
}

void CWorkThread::RequireSignature(const CUpdateVerifier& verifier, const std::wstring& listFile, std::string* pData,
                                   std::string* pSignature)
{
    // The caller gets the very bytes that were checked, when it passes strings for them;
    // LoadFileList does, and RequireListOfProduct hashes those bytes instead of reading the file
    // again.
    if (verifier.VerifyFile(listFile, listFile + L".sig", pData, pSignature))
        return;
    RenewerLog(L"The update could not be verified: " + listFile + L" carries no valid signature\n");
    // Set before the throw, because force_exit carries no reason and ThreadMemberFunc logs nothing
    // for it.
    m_table.m_bUnverified = true;
    DeleteSigned(listFile);
    throw PatchUpdateException::force_exit();
}

// A signature shows who published a file list, not which version it belongs to: an older list is
// validly signed as well. The hash in the signed product list ties the two together.
void CWorkThread::RequireListOfProduct(const std::wstring& listFile)
{
    FileDigest digest;
    Sha256Digest named{};
    // A hash in the product list that does not parse refuses the file list just as a different one
    // does.
    if (ParseHexDigest(m_product.flistSha256, named) &&
        DigestOfBytes(m_table.m_signedList.data(), m_table.m_signedList.size(), digest) && digest.sha256 == named)
        return;
    RenewerLog(L"The update could not be verified: " + listFile + L" is not the file list of version " + Wide(m_product.version) + L"\n");
    m_table.m_bUnverified = true;
    // The refused bytes were already stored in the table by RequireSignature, so they are taken
    // out again.
    m_table.m_signedList.clear();
    m_table.m_listSignature.clear();
    DeleteSigned(listFile);
    throw PatchUpdateException::force_exit();
}

void CWorkThread::DeleteSigned(const std::wstring& listFile)
{
    DeleteFileIfAny(listFile);
    DeleteFileIfAny(listFile + L".sig");
}

// A file that cannot be opened and a thrown text both become false, which lets the caller try
// another source; other exceptions pass through and end the run.
bool CWorkThread::FetchList(const std::string& object, const std::wstring& file, const wchar_t* pszName)
{
    FileStream out;
    if (!out.open(file.c_str(), FileStream::Write)) {
        RenewerLog(L"Download flist.xml fail. Pause... \n");
        return false;
    }
    try {
        bool bOk = GetBounded(object, &out, kMaxListBytes);
        // Closed before returning, since the callers go on to open the file by its name.
        out.close();
        RenewerLog(std::wstring(L"Download ") + pszName + (bOk ? L" success! \n" : L" false! \n"));
        return bOk;
    } catch (const char*) {
        RenewerLog(L"Download flist.xml fail. Pause... \n");
        return false;
    }
}

void CWorkThread::CheckProductVersion() const
{
    // A list that names no newer version than the one installed is never
    // installed: an old or wrong server could otherwise roll files back.
    std::string installed = InstalledVersion();
    if (IsNewerVersion(m_product.version, installed))
        return;
    RenewerLog(L"Product version " + Wide(m_product.version) + L" is not newer than the installed " + Wide(installed) + L"\n");
    throw PatchUpdateException::force_exit();
}

bool CWorkThread::DownloadFListWithReserve()
{
    RenewerLog(L"Try domain patch address. address is:" + Wide(m_product.addr) + L"\n");
    if (DownloadFListOnce())
        return true;
    RenewerLog(L"Change to try reverse patch address. reverse patch ip is:" + Wide(m_product.reserveAddr) + L"\n");
    // The reserve address replaces the first one for the rest of the run, and the connection made
    // here also serves the listed files.
    m_product.addr = m_product.reserveAddr;
    m_http.Connect(Wide(m_product.addr).c_str(), m_product.port, nullptr, nullptr);
    return DownloadFListOnce();
}

bool CWorkThread::DownloadFListOnce()
{
    const std::wstring list = ProgramFile(L"srvflist.xml");
    uint8_t downloaded = 0;
    // The plain fetch by full path runs only when DownloadFile fails. Either way the list ends up
    // in the same file, and the signature is fetched for it afterwards.
    if (!DownloadFile("flist.xml", list, -1, nullptr, downloaded) && !FetchList(m_product.path + "/flist.xml", list, L"flist.xml"))
        return false;
    FetchSignature(m_product.path + "/flist.xml", list);
    return true;
}

void CWorkThread::LoadFileList(const CUpdateVerifier& verifier)
{
    const std::wstring list = ProgramFile(L"srvflist.xml");
    // Cleared before the signature check, which writes the checked bytes into the same table.
    m_table.Clear();
    RequireSignature(verifier, list, &m_table.m_signedList, &m_table.m_listSignature);
    RequireListOfProduct(list);
    if (!CFListHelper::LoadFList(list, m_table)) {
        m_table.m_bListLoaded = false;
        throw PatchUpdateException::force_exit();
    }
    // An empty list still counts as loaded, although the run ends just below.
    m_table.m_bListLoaded = true;
    DeleteSigned(list);
    if (m_table.IsEmpty()) {
        RenewerLog(L"需要下载的文件个数为0, 应该是flist.xml文件的问题 \n");
        throw PatchUpdateException::force_exit();
    }
}

void CWorkThread::ReportEnd()
{
    // A run that fetched no list, or an empty one, has downloaded nothing.
    bool bAll = !m_table.GetOrder().empty();
    // The first entry not downloaded settles the result, so only that one is logged.
    for (const FListEntry* pEntry : m_table.GetOrder()) {
        if (!pEntry->downloaded) {
            RenewerLog(L"处理常规文件阶段: " + Wide(pEntry->path) + L" no downloadSucceeded" + L"\n");
            bAll = false;
            break;
        }
    }
    m_table.m_bAllDownloaded = bAll;
    // Finished gets true however the run ended; the outcome is in the table's flags, which are
    // therefore set before this call.
    if (m_pEventHandler)
        m_pEventHandler->Finished(true);
}

void CWorkThread::QueueProgress(uint32_t nKind, uint32_t nPercent)
{
    ProgressItem item;
    item.kind = nKind;
    item.fileName = m_strCurrentFile;
    item.percent = nPercent;
    // Queued before the handler is told, so that it finds the item when it looks.
    m_table.PushProgress(item);
    if (m_pEventHandler)
        m_pEventHandler->Progress();
}

void CWorkThread::OnBegin(int, int nTotal)
{
    // Kept as the divisor for the percentages in OnProgress.
    m_nTransferTotal = nTotal;
    QueueProgress(ProgressItem::Begun, 0);
}

void CWorkThread::OnFinish()
{
    QueueProgress(ProgressItem::Done, 100);
}

void CWorkThread::OnProgress(int, int nDone)
{
    uint32_t dwNow = NowMs();
    // The first call passes whatever the clock reads. The unsigned difference survives a wrap of
    // the clock: from 4294967000 to 500 it is 796, still too soon. OnBegin does not reset the
    // time, so a short file may show only its begin and its end.
    if (m_bReported && dwNow - m_dwLastReport < kProgressEveryMs)
        return;
    m_bReported = true;
    m_dwLastReport = dwNow;
    // The product needs 64 bits: 30,000,000 bytes times 100 exceeds a 32-bit int, and of
    // 40,000,000 gives 75. An unknown total of 0 gives 0 instead of a division by zero.
    uint32_t nPercent = m_nTransferTotal ? static_cast<uint32_t>(static_cast<int64_t>(nDone) * 100 / m_nTransferTotal) : 0;
    QueueProgress(ProgressItem::Progress, nPercent);
    ::Sleep(kProgressPauseMs);
}
