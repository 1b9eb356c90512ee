#pragma once
// The progress window of the channel list export, owned by the channel
// list management dialog. It asks the server for one sub-channel's
// announcement at a time (26/1), in the order of the export queue, and
// writes each sub-channel's lines when its answer arrives; each answer
// restarts the 30-second limit, measured on CTimeCounter. Hidden until its
// first tick. It ends itself: complete (the trailer, then WM_USER+200 to
// the owner), timed out, cut short by the owner or failed to write (the
// incomplete mark and the trailer, then a box; no WM_USER+200). One exists
// at a time; its window deletes it. UI thread only.
#include "IM/VoiceChannel/Admin/ChannelListExport.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <deque>
#include <string>

class IWYNetworkIO;
struct SubChannel;

class CExportChannelInfoDlg : public CDialog {
public:
    enum {
        kWidth = 183,
        kHeight = 80,
        TIMER_SHOW = 1,
        TIMER_WAIT = 2,
        kShowDelay = 200,
        kWaitTick = 1000,
        kAnswerLimit = 30000,
        WM_EXPORT_DONE = WM_USER + 200,
    };
    static constexpr COLORREF kBack = 0xFFF0E6;
    static constexpr COLORREF kFrame = 0xE6C8B4;

    // pNet: where the requests go; the main connection when null.
    explicit CExportChannelInfoDlg(CWnd* pOwner, IWYNetworkIO* pNet = nullptr);
    ~CExportChannelInfoDlg() override;

    static CExportChannelInfoDlg* GetInstance() { return s_pInstance; }

    // Template 414, hidden, owned by the owner given.
    BOOL Create();
    BOOL OnInitDialog() override;

    void SetChannelID(uint64_t qwChannelID) { m_qwChannelID = qwChannelID; }
    uint64_t GetChannelID() const { return m_qwChannelID; }
    // Nothing is written while the model is missing or another channel; a
    // file that cannot be created is reported and ends the window. True
    // when the export runs.
    bool StartExport(const std::wstring& path);
    // The answer for a sub-channel of this channel, its announcement stored
    // in the record: its lines, then the next request. A null record only
    // sends the next request. Nothing unless the export runs.
    void AppendChannelLine(const SubChannel* pRecord);
    // The owner closes before the end: the file is ended as incomplete and
    // the user is told.
    void CutShort();

    bool IsRunning() const { return m_file.IsOpen(); }
    uint32_t GetTotal() const { return m_dwTotal; }
    uint32_t GetDone() const { return m_dwDone; }
    size_t GetQueued() const { return m_queue.size(); }
    const std::wstring& GetPath() const { return m_path; }
    // "正在导出频道列表<percent>%".
    std::wstring ProgressText() const;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    enum class EEnd { Complete, Incomplete, WriteFailed };

    void SendNextRequest();
    void End(EEnd how);
    // Trailer and close; false when the file could not be written whole.
    bool FinishFile(bool bComplete);

    static CExportChannelInfoDlg* s_pInstance;
    CWnd* m_pOwner;
    IWYNetworkIO* m_pNet;
    uint64_t m_qwChannelID = 0;
    uint32_t m_dwTotal = 0;
    uint32_t m_dwDone = 0;
    uint32_t m_dwAskedAt = 0;
    std::wstring m_path;
    CChannelListFile m_file;
    std::deque<stExportQueueEntry> m_queue;
};
