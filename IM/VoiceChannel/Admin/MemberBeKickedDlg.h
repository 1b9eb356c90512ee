#pragma once
// The notice a kicked user sees: who put him out of which channel and for
// how many minutes he cannot come back. One exists for the process, made on
// first use over the desktop and shown without taking the focus; a second
// kick refills it. Its window deletes it. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>
#include <string>
#include <vector>

// One styled run of the notice; the link run carries the kicker's id.
struct stKickNoticeRun {
    std::wstring text;
    COLORREF cr = RGB(80, 80, 80);
    bool bLink = false;
};
// The whole minutes a ban of dwSeconds lasts, a part minute counting whole.
uint32_t KickBanMinutes(uint32_t dwSeconds);
std::vector<stKickNoticeRun> KickNoticeRuns(uint32_t dwKicker, const std::wstring& channel, const std::wstring& kicker,
                                            uint32_t dwSeconds);

class CMemberBeKickedDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CMemberBeKickedDlg)
public:
    enum { kWidth = 307, kHeight = 155 };

    CMemberBeKickedDlg();
    ~CMemberBeKickedDlg() override;

    // The one notice, null when none is open.
    static CMemberBeKickedDlg* GetInstance() { return s_pInstance; }

    BOOL Create();
    BOOL OnInitDialog() override;
    // The kicker's id, the channel's name, the kicker as "【name】" and the
    // ban's seconds (0: none).
    void SetKickInfo(uint32_t dwKicker, const std::wstring& channel, const std::wstring& kicker, uint32_t dwSeconds);

    CWYIMShowRichEdit m_view;
    CFreeUIButton m_btnOK;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static CMemberBeKickedDlg* s_pInstance;
};

// The one notice, made on first use and shown without activation; null
// when its window cannot be made.
CMemberBeKickedDlg* ShowMemberBeKickedDlg();
