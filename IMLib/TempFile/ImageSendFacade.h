#pragma once
// Chat messages that carry pictures: a message waits until each picture it
// names has finished its upload, then goes out on the main connection; a
// message one of whose pictures failed to upload is dropped and its chat
// window told, since the peer could only show a broken picture; a picture
// that cannot be fetched is reported to its chat window. Every operation
// runs on the UI thread, completions included.
#include "IMLib/TempFile/RichMsgSendStrategy.h"
#include "IMLib/TempFile/TempFileCompleteEvent.h"

#include <windows.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The chat window learns, with lParam the file name, that a picture could
// not be fetched.
const UINT WM_IM_WAIT_IMAGE_FAIL = WM_USER + 504;
// The chat window learns that a message it showed as sent did not go: a
// picture of it could not be uploaded.
const UINT WM_IM_SEND_IMAGE_FAIL = WM_USER + 505;

class CImageSendFacade : public IRichMsgSendStrategy, public ITempFileCompleteEvent {
public:
    // Attaches to both managers, making them when missing.
    CImageSendFacade();
    // Detaches; messages still waiting are dropped unsent.
    ~CImageSendFacade() override;
    CImageSendFacade(const CImageSendFacade&) = delete;
    CImageSendFacade& operator=(const CImageSendFacade&) = delete;

    bool SendRichMessage(const stNullUserCmd* pCmd, int nLen, const wchar_t* const* ppszPaths, const uint32_t* pIDs,
                         uint32_t nCount) override
    {
        return RegisterSendImage(pCmd, nLen, ppszPaths, pIDs, nCount);
    }
    void SetOwnerWindow(HWND hWnd) override { m_hOwner = hWnd; }

    bool RegisterSendImage(const stNullUserCmd* pCmd, int nLen, const wchar_t* const* ppszPaths, const uint32_t* pIDs,
                           uint32_t nCount);

    void OnUploadComplete(const wchar_t* pszFilePath, int nStatus) override;
    void OnDownloadComplete(const wchar_t* pszFileName, int nStatus) override;

    size_t GetPendingCount() const { return m_pending.size(); }

    // The temporary chat's pictures, queued without a strategy.
    static bool RegisterSendImage(uint32_t nCount, const wchar_t* const* ppszPaths, const uint32_t* pIDs);
    // Queues a received picture for download.
    static bool RegisterRecvImage(const wchar_t* pszFileName, uint32_t dwID);
    // Makes the managers that are missing, download first.
    static void EnsureTempFileManagers();

private:
    struct stPending {
        std::vector<std::wstring> paths;
        std::vector<uint8_t> record;
        int nAwaited;
        bool bFailed;
    };

    HWND m_hOwner = nullptr;
    std::list<stPending> m_pending;
};

// The private chat window's strategy.
class CP2PRichMsgSendStrategy : public CImageSendFacade {};
// The strategy of the discussion-group and flock chat windows.
class CFlockRichMsgSendStrategy : public CImageSendFacade {};
