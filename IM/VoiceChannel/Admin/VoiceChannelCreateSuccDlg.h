#pragma once
// The notice that a main channel was created (template 332): its id and
// name, and "确定", which enters it. Closing it otherwise leaves the channel
// model alone: the user may have entered a channel meanwhile. Modeless on
// the desktop, one at a time; the window's end deletes it. UI thread only.
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"
#include "WySystem/Singleton.h"

#include <cstdint>

class CVoiceChannelCreateSuccDlg : public CChannelPromptDlg, public Singleton<CVoiceChannelCreateSuccDlg> {
    DECLARE_DYNAMIC(CVoiceChannelCreateSuccDlg)
public:
    enum { kWidth = 316, kHeight = 162, kIcon = 471 };

    CVoiceChannelCreateSuccDlg();
    ~CVoiceChannelCreateSuccDlg() override;

    // name: 8-bit text of the system code page.
    void SetChannelInfo(uint64_t qwChannelID, const char* pszName);
    uint64_t GetChannelID() const { return m_qwChannelID; }
    BOOL OnInitDialog() override;

    CFreeUIButton m_btnOK;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    uint64_t m_qwChannelID = 0;
};

// Creates the dialog once and shows it without activating it.
void ShowVoiceChannelCreateSuccDlg();
