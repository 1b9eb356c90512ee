/*
 * Holds outgoing chat messages back while the upload manager works through their pictures, and
 * turns picture results into a send or a window message. RegisterSendImage copies the record into
 * m_pending and queues the paths; later calls of OnUploadComplete count the entry down by path,
 * and at zero the message is sent or dropped. Completions arrive only between the constructor's
 * attach and the destructor's detach. m_pending has no lock, so the calls must stay on one thread.
 */
#include "IMLib/TempFile/ImageSendFacade.h"

#include "IMLib/ClientApplication.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "WySystem/Log.h"

namespace {
template <class T>
T* Make()
{
    return Singleton<T>::GetSingleton() ? Singleton<T>::GetSingleton() : Singleton<T>::NewInstance();
}
} // namespace

CImageSendFacade::CImageSendFacade()
{
    Make<CTempFileUploadManager>()->OnAttach(this);
    Make<CTempFileDownloadManager>()->OnAttach(this);
}

CImageSendFacade::~CImageSendFacade()
{
    // GetSingleton instead of Make, so that a manager already gone is not made anew just to detach
    // from it.
    if (CTempFileUploadManager* pUpload = CTempFileUploadManager::GetSingleton())
        pUpload->OnDetach(this);
    if (CTempFileDownloadManager* pDownload = CTempFileDownloadManager::GetSingleton())
        pDownload->OnDetach(this);
}

void CImageSendFacade::EnsureTempFileManagers()
{
    Make<CTempFileDownloadManager>();
    Make<CTempFileUploadManager>();
}

bool CImageSendFacade::RegisterSendImage(const stNullUserCmd* pCmd, int nLen, const wchar_t* const* ppszPaths,
                                         const uint32_t* pIDs, uint32_t nCount)
{
    if (!pCmd || nLen <= 0 || (nCount && !ppszPaths))
        return false;
    if (nCount == 0) {
        if (CClientNetService* pNet = CClientNetService::GetSingleton())
            pNet->NetSendCommand(pCmd, nLen);
        return true;
    }
    stPending entry;
    for (uint32_t i = 0; i < nCount; ++i)
        entry.paths.emplace_back(ppszPaths[i] ? ppszPaths[i] : L"");
    // The bytes are copied because the record goes out only after the uploads, when the caller's
    // buffer may be gone.
    entry.record.assign(reinterpret_cast<const uint8_t*>(pCmd), reinterpret_cast<const uint8_t*>(pCmd) + nLen);
    entry.nAwaited = static_cast<int>(nCount);
    entry.bFailed = false;
    // Added before the uploads are queued; if that fails, pop_back takes off just this entry,
    // which is still the last.
    m_pending.push_back(entry);
    EnsureTempFileManagers();
    CTempFileUploadManager* pUpload = CTempFileUploadManager::GetSingleton();
    if (pUpload && pUpload->AddUploadFiles(nCount, ppszPaths, pIDs))
        return true;
    m_pending.pop_back();
    return false;
}

void CImageSendFacade::OnUploadComplete(const wchar_t* pszFilePath, int nStatus)
{
    const std::wstring path = pszFilePath ? pszFilePath : L"";
    for (std::list<stPending>::iterator it = m_pending.begin(); it != m_pending.end(); ++it) {
        for (const std::wstring& waited : it->paths) {
            if (waited != path)
                continue;
            // With three pictures the count runs 3, 2, 1, 0. One failure on the way sets bFailed
            // for good, so the message is dropped even if the last upload succeeds.
            --it->nAwaited;
            it->bFailed = it->bFailed || nStatus == TEMPFILE_STATUS_FAILED;
        }
        CClientApplication* pApp = CClientApplication::GetSingleton();
        if (it->nAwaited > 0 || !pApp)
            continue;
        const bool bFailed = it->bFailed;
        if (!bFailed)
            FrameSendQueue::SendThroughFrame(pApp->GetMainFrame(), it->record.data(), it->record.size());
        // The entry goes before SendMessageW, which runs the window's handler before it returns; a
        // handler that calls back in here no longer finds the finished message.
        m_pending.erase(it);
        if (bFailed && m_hOwner)
            SendMessageW(m_hOwner, WM_IM_SEND_IMAGE_FAIL, 0, 0);
        return;
    }
}

void CImageSendFacade::OnDownloadComplete(const wchar_t* pszFileName, int nStatus)
{
    // SendMessageW returns only after the window has handled the message, so pszFileName stays
    // valid meanwhile; a window that needs the name later must copy it.
    if (nStatus == TEMPFILE_STATUS_FAILED && m_hOwner)
        SendMessageW(m_hOwner, WM_IM_WAIT_IMAGE_FAIL, 0, reinterpret_cast<LPARAM>(pszFileName));
}

// Makes no stPending entry, so no message is held back for these uploads.
bool CImageSendFacade::RegisterSendImage(uint32_t nCount, const wchar_t* const* ppszPaths, const uint32_t* pIDs)
{
    CTempFileUploadManager* pUpload = CTempFileUploadManager::GetSingleton();
    if (!pUpload) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return pUpload->AddUploadFiles(nCount, ppszPaths, pIDs);
}

bool CImageSendFacade::RegisterRecvImage(const wchar_t* pszFileName, uint32_t dwID)
{
    CTempFileDownloadManager* pDownload = CTempFileDownloadManager::GetSingleton();
    if (!pDownload) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return pDownload->AddDownloadFile(pszFileName ? pszFileName : L"", dwID);
}
