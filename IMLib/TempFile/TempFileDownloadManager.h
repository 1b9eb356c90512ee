#pragma once
// Fetches the pictures of received chat messages from a temporary-file
// server into the user's received-pictures folder, one file at a time:
// 15/3 to the gateway, 15/1 and the 15/11 request to the server it names;
// the server answers with the size (15/13), the data (15/11) and the
// result (15/12), which the parser hands over on the UI thread.
#include "IMLib/TempFile/TempFileTransfer.h"
#include "WySystem/Singleton.h"
#include "WySystem/Stream.h"

class CTempFileDownloadManager : public CTempFileTransfer, public Singleton<CTempFileDownloadManager> {
    friend class Singleton<CTempFileDownloadManager>;

public:
    ~CTempFileDownloadManager() override;

    // Queues a bare file name (checked; at most 64 bytes in the records);
    // false for any other name.
    bool AddDownloadFile(const std::wstring& name, uint32_t dwID);
    // A reply that refuses or fails the current file.
    void Fail() { FinishFromParser(true); }
    // The size of the current file, from 15/13.
    void SetFileSize(uint32_t dwSize);
    // One received chunk, UI thread. Only chunks of the file being fetched
    // are written; the first creates it, the last closes it.
    void DownloadTempFile(const std::string& oemName, const void* pData, uint32_t nLen, bool bLast);
    // One second per KiB of the current size.
    uint32_t GetDownLoadTime();
    static uint32_t DownLoadTimeFor(uint32_t dwSize) { return static_cast<uint32_t>(dwSize * 1000.0 / 1024.0); }

    // The folder files are written to, ending in a backslash. Empty (the
    // default): "users\<id>\SRImage\" in the program folder.
    void SetReceiveFolder(const std::wstring& folder);
    std::wstring GetReceiveFolder();

protected:
    CTempFileDownloadManager();

private:
    bool RunFile() override;
    bool OnFileEndLocked(bool bFailed) override;
    void Notify(ITempFileCompleteEvent* pEvent, const std::wstring& name, int nStatus) override;
    bool ReqDownloadTempFile(const stEntry& entry);
    bool Failed();
    // The folder, made when missing.
    std::wstring MakeReceiveFolder();

    // Guarded by the lock.
    uint32_t m_fileSize = 0;
    FileStream m_stream;
    std::wstring m_openPath;
    bool m_bOpened = false;
    bool m_bClosedByLast = false;
    uint32_t m_nWritten = 0;
    std::wstring m_receiveFolder;
};
