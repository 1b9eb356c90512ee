#pragma once
// The page "个性设置": five personal switches and the contact panel's style
// (tabs or the classic curtain). Saving rebuilds the contact panel in the
// chosen style at once.
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Setting/SettingPage.h"

#include <functional>

// Takes the place of the contact panel's rebuild (CIMFriendDlg::InitTabs,
// called when the panel has a window) while set; an empty function goes
// back to the panel. Answers the one it replaced.
std::function<void()> SetContactLayoutRebuild(std::function<void()> rebuild);

class CSysIndiSetDlg : public CSettingPage {
public:
    CSysIndiSetDlg();

    void InitData() override;
    bool SaveData() override;

    CSkinCheckBox m_chkAutoPopup;
    CSkinCheckBox m_chkNoOnlineTip;
    CSkinCheckBox m_chkBlockShake;
    CSkinCheckBox m_chkAutoPlay;
    CSkinCheckBox m_chkStrangerInvite;
    CSkinRadioButton m_radTabStyle;
    CSkinRadioButton m_radCurtainStyle;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
};
