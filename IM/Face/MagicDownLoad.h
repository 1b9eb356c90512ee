#pragma once
// The download of one file of a magic emoticon from the emoticon server.
// The worker only fetches: it writes the body beside the file as
// "<file>.part", renames it into place once the whole body arrived (at most
// kMaxFileBytes), deletes it otherwise, and posts its end to the window it
// was given (wParam the download type, lParam 1 for a whole file). The
// busy state, and all that follows a download, stays on the UI thread.
#include "WySystem/HttpFile.h"
#include "WySystem/Thread.h"

#include <windows.h>

#include <cstdint>
#include <string>

enum enMagicDownloadType {
    eMagicDownNone = 0,
    eMagicDownSwf = 1,
    eMagicDownGif = 2,
};

struct stMagicDownloadJob {
    std::wstring server;
    uint16_t nPort = 0;
    // The GET object, already encoded.
    std::string object;
    std::wstring localPath;
    HWND hNotify = nullptr;
    UINT nMessage = 0;
};

class CMagicDownLoadThread : public zThreadObjectEx, private IHttpEventHandle {
public:
    static constexpr uint32_t kMaxFileBytes = 4 * 1024 * 1024;

    CMagicDownLoadThread() = default;
    // Stops a running download at its next read and waits for the worker.
    ~CMagicDownLoadThread() override;

    void SetDownloadType(enMagicDownloadType eType) { m_eType = eType; }
    enMagicDownloadType GetDownloadType() const { return m_eType; }
    // Only while no worker runs.
    void SetJob(const stMagicDownloadJob& job) { m_job = job; }
    void Stop();

    unsigned int ThreadMemberFunc() override;

private:
    bool Fetch(const std::wstring& partPath);
    void OnBegin(int nStart, int nTotal) override;
    void OnFinish() override {}
    void OnProgress(int, int) override {}

    enMagicDownloadType m_eType = eMagicDownNone;
    stMagicDownloadJob m_job;
    CHttpFile m_http;
};

// One of the manager's two download jobs (movie, thumbnail). UI thread only.
class CMagicDownLoadEvent {
public:
    explicit CMagicDownLoadEvent(enMagicDownloadType eType);

    // Starts the worker; false when it cannot start (then "Flash下载失败！"
    // was shown and the job stays idle).
    bool BeginDownLoad(const stMagicDownloadJob& job);
    // The worker's post arrived: it has ended or is about to.
    void OnEnded();
    bool IsBusy() const { return m_bBusy; }
    enMagicDownloadType GetType() const { return m_magicThread.GetDownloadType(); }

private:
    CMagicDownLoadThread m_magicThread;
    bool m_bBusy = false;
};
