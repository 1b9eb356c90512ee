#pragma once
// The winners of one past dice activity (template 1903): who launched it,
// when, and who won what. One at most, independent of the manager:
// ShowRollDiceCheckDetail makes it; it deletes itself when destroyed. UI
// thread only.
#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"
#include "IMLib/Protocol/DiceCmd.h"

#include <string>
#include <vector>

class CChannelUserRollDiceCheckDetail : public CSkinDialog {
    DECLARE_DYNAMIC(CChannelUserRollDiceCheckDetail)
public:
    enum { IDD = IDD_ROLLDICE_DETAIL, kWidth = 540, kHeight = 270 };
    static const COLORREF kTextColour = 0x02496E;
    static const COLORREF kFrameColour = 0xF2E9C8;

    CChannelUserRollDiceCheckDetail();
    ~CChannelUserRollDiceCheckDetail() override;

    void SetActivity(const std::wstring& initiator, const std::wstring& time);
    void OnRecvDetail(const std::vector<stRollDiceWinnerEntry>& winners);

    CFreeFlexListCtrl& List() { return m_list; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnDrawClient() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CFreeFlexListCtrl m_list;
};

// Creates the window when there is none (parent the desktop), then
// restores it, brings it to the front and focuses it.
CChannelUserRollDiceCheckDetail* ShowRollDiceCheckDetail();
// The window when it exists with a window handle, else null.
CChannelUserRollDiceCheckDetail* GetRollDiceCheckDetail();
