#pragma once
// How the chat windows learn that a picture finished its way to or from
// the temporary-file server. Both calls come on the UI thread.
enum { TEMPFILE_STATUS_OK = 1, TEMPFILE_STATUS_FAILED = 2 };

class ITempFileCompleteEvent {
public:
    virtual ~ITempFileCompleteEvent() = default;
    // The full path that was queued for upload.
    virtual void OnUploadComplete(const wchar_t* pszFilePath, int nStatus) = 0;
    // The file name that was queued for download.
    virtual void OnDownloadComplete(const wchar_t* pszFileName, int nStatus) = 0;
};
