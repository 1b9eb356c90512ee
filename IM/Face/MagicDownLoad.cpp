/*
 * Runs one download on a worker thread and tells the UI thread the outcome by a posted message.
 * BeginDownLoad marks the job busy, hands the worker its job and starts it; ThreadMemberFunc
 * leaves the transfer to Fetch and posts the result, and OnEnded joins the worker before the job
 * counts as idle again. The size cap is checked twice, on the announced length in OnBegin and on
 * each write in CCappedFileStream.
 */
#include "IM/Face/MagicDownLoad.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "WySystem/Log.h"
#include "WySystem/Stream.h"

namespace {
const int kIconKindError = 1;

// The stream refuses what would pass the cap, so a server that sends more
// than it announced cannot grow the file.
class CCappedFileStream : public FileStream {
protected:
    bool _write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten) override
    {
        // The sum is made in 64 bits, so a large nBytes cannot wrap past the check. The cap is
        // 4194304: at position 4194000 a write of 304 bytes passes and one of 305 is refused.
        if (getPosition() + static_cast<uint64_t>(nBytes) > CMagicDownLoadThread::kMaxFileBytes) {
            Stream::setStatus(StreamIOError);
            return false;
        }
        return FileStream::_write(pSrc, nBytes, pWritten);
    }
};
} // namespace

CMagicDownLoadThread::~CMagicDownLoadThread()
{
    // The worker uses m_job and m_http, so it must have ended before these members are destroyed.
    Stop();
    WaitEndThread();
}

void CMagicDownLoadThread::Stop()
{
    m_http.SetForceExit(true);
}

unsigned int CMagicDownLoadThread::ThreadMemberFunc()
{
    const std::wstring partPath = m_job.localPath + L".part";
    const bool bWhole = Fetch(partPath);
    if (bWhole && ::MoveFileExW(partPath.c_str(), m_job.localPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ::PostMessageW(m_job.hNotify, m_job.nMessage, m_eType, 1);
        return 0;
    }
    ::DeleteFileW(partPath.c_str());
    ::PostMessageW(m_job.hNotify, m_job.nMessage, m_eType, 0);
    return 0;
}

bool CMagicDownLoadThread::Fetch(const std::wstring& partPath)
{
    m_http.SetForceExit(false);
    m_http.SetEventHandle(this);
    bool bWhole = false;
    try {
        CCappedFileStream file;
        if (m_http.Connect(m_job.server.c_str(), m_job.nPort, L"", L"") && file.open(partPath.c_str(), FileStream::Write)) {
            // The stream's status and the flush count as well as the answer of Get2, so a refused
            // or failed write does not pass for a whole file.
            bWhole = m_http.Get2(m_job.object.c_str(), &file, -1, 0) != 0 && file.getStatus() == Stream::StreamOk &&
                     file.flush();
            file.close();
        }
    } catch (...) {
        bWhole = false;
    }
    // A try of its own keeps an exception here from leaving the thread or changing the result
    // already found.
    try {
        m_http.Disconnect();
    } catch (...) {
    }
    return bWhole;
}

void CMagicDownLoadThread::OnBegin(int, int nTotal)
{
    if (nTotal < 0 || static_cast<uint32_t>(nTotal) > kMaxFileBytes) {
        Release_WriteLogF("magic emoticon: %d bytes announced, more than a movie may have\n", nTotal);
        m_http.SetForceExit(true);
    }
}

CMagicDownLoadEvent::CMagicDownLoadEvent(enMagicDownloadType eType)
{
    m_magicThread.SetDownloadType(eType);
}

bool CMagicDownLoadEvent::BeginDownLoad(const stMagicDownloadJob& job)
{
    if (m_magicThread.GetDownloadType() == eMagicDownNone)
        appAssertReleaseReport("m_magicThread.GetDownloadType() != eMagicDownNone", __PRETTY_FUNCTION__, __FILE__,
                               __LINE__);
    m_bBusy = true;
    m_magicThread.SetJob(job);
    if (m_magicThread.BeginThread())
        return true;
    SysMsgBox(L"Flash下载失败！", nullptr, kIconKindError, L"Vorna提示", 0);
    m_bBusy = false;
    return false;
}

void CMagicDownLoadEvent::OnEnded()
{
    // The post is sent from inside ThreadMemberFunc, so the thread may still be running; after the
    // join SetJob may be called again.
    m_magicThread.WaitEndThread();
    m_bBusy = false;
}
