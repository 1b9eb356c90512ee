#pragma once
// Fetches the pictures of received chat messages from a temporary-file
// server into the user's received-pictures folder, one file at a time:
// 15/3 to the gateway, 15/1 and the 15/11 request to the server it names;
// the server answers with the size (15/13), the data (15/11) and the
// result (15/12), which the parser hands over on the UI thread. A file is
// written as "<name>.part" and takes its name only once it is whole; a
// size over kMaxFileBytes, or data past the size, fails it at once and
// leaves nothing.
#include "IMLib/TempFile/TempFileTransfer.h"
#include "WySystem/Singleton.h"
#include "WySystem/Stream.h"

class CTempFileDownloadManager : public CTempFileTransfer, public Singleton<CTempFileDownloadManager> {
    friend class Singleton<CTempFileDownloadManager>;

public:
    // The largest picture a chat window sends is 1 MiB; one from another
    // client may be larger (an 840 x 840 bitmap is 2 MiB), never past four
    // times that.
    static constexpr uint32_t kMaxFileBytes = 4 << 20;

    ~CTempFileDownloadManager() override;

    // Queues a bare file name (checked; at most 64 bytes in the records);
    // false for any other name.
    bool AddDownloadFile(const std::wstring& name, uint32_t dwID);
    // A reply that refuses or fails the current file.
    void Fail() { FinishFromParser(true); }
    // The size of the current file, from 15/13; one over kMaxFileBytes
    // fails the file.
    void SetFileSize(uint32_t dwSize);
    // One received chunk, UI thread. Only chunks of the file being fetched
    // are written; the first creates its part file, the last closes it, and
    // one that would pass the size fails the file unwritten.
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
    // Under the lock: false for a chunk that fails the file.
    bool WriteChunk(const std::string& oemName, const void* pData, uint32_t nLen, bool bLast);
    // Creates the entry's part file, under the lock.
    bool OpenPart(const stEntry& entry);

    // Guarded by the lock.
    uint32_t m_fileSize = 0;
    FileStream m_stream;
    std::wstring m_path;
    std::wstring m_partPath;
    bool m_bOpened = false;
    // No more chunks are taken: the last came, or one was refused.
    bool m_bClosed = false;
    uint32_t m_nWritten = 0;
    std::wstring m_receiveFolder;
};
