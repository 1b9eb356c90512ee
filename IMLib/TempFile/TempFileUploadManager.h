#pragma once
// Uploads the pictures of outgoing chat messages to a temporary-file
// server, one file at a time: 15/3 to the gateway, 15/1 to the server it
// names, the file in 15/10 chunks, then the server's result.
#include "IMLib/TempFile/TempFileTransfer.h"
#include "WySystem/Singleton.h"

class CTempFileUploadManager : public CTempFileTransfer, public Singleton<CTempFileUploadManager> {
    friend class Singleton<CTempFileUploadManager>;

public:
    ~CTempFileUploadManager() override;

    // Queues the files; false at once while a file's chunks are being sent.
    bool AddUploadFiles(uint32_t nCount, const wchar_t* const* ppszPaths, const uint32_t* pIDs);
    // A reply that ends the current file (true: it failed).
    void Finish(bool bFailed) { FinishFromParser(bFailed); }
    bool IsTransmitting() const { return m_bTransmitting; }

protected:
    CTempFileUploadManager();

private:
    bool RunFile() override;
    void Notify(ITempFileCompleteEvent* pEvent, const std::wstring& name, int nStatus) override;
    void OnFileEnded() override { m_bTransmitting = false; }
    // The file's chunks and the closing record.
    bool UploadTempFile(const stEntry& entry);
    // After a wait: true to go on with the next step; bOk the file's result
    // when it ended here.
    bool GoOn(enStep eStep, bool& bOk);

    std::atomic<bool> m_bTransmitting{false};
};
