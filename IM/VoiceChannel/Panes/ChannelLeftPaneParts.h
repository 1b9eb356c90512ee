#pragma once
// The left pane's two upper panes as it creates and places them: the recent
// speakers list and the microphone-queue pane, each held by the channel
// window. UI thread only.
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneHooks.h"
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"

class CSpeakerPaneOfList : public IChannelSpeakerPane {
public:
    explicit CSpeakerPaneOfList(CLatestSpeakerList& list) : m_list(list) {}
    bool CreateIn(CWnd* pPane) override;
    CWnd* Window() override;
    uint32_t FirstSpeaker() override;
    void FitColumn(int nWidth) override;
    void SetBackColour(COLORREF cr) override;

private:
    CLatestSpeakerList& m_list;
};

class CMicPaneOfDialog : public IChannelMicPane {
public:
    explicit CMicPaneOfDialog(CChannelMicListDlg& pane) : m_pane(pane) {}
    bool CreateIn(CWnd* pPane) override;
    CWnd* Window() override;
    void ApplySkin() override;
    void SetBackColour(COLORREF cr) override;
    void FitColumns(int nWidth) override;
    void ReloadMicQueue() override;
    void ClearMicQueue() override;
    void StopMicTimer() override;
    void AddMicItem(uint32_t dwUserID, bool bMe) override;

private:
    CChannelMicListDlg& m_pane;
};
