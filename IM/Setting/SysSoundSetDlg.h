#pragma once
// The page "声音设置" ("系统提示音"): each sound event on or off, the wave
// file played for it, listening to it, and muting every sound at once.
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinEdit.h"
#include "IM/Setting/SettingPage.h"
#include "IM/Setting/SysPagesData.h"

#include <string>

class CSysSoundSetDlg : public CSettingPage {
public:
    CSysSoundSetDlg();

    void InitData() override;
    bool SaveData() override;

    // "关闭所有声音" set as given and applied as a click does: the main
    // window's presence menu calls it when the page is open.
    void SetCheckAndApply(bool bMute);

    CSkinCheckBox m_chkMuteAll;
    CSkinCheckBox m_chkRows[SOUND_ROW_COUNT];
    CSkinEdit m_edtPaths[SOUND_ROW_COUNT];

protected:
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
    // The file a browse button of the row picked; false when cancelled.
    virtual bool ChooseSoundFile(std::wstring& path);

    afx_msg void OnMuteAllClicked();
    // A row's listen or browse button.
    afx_msg void OnRowButton(UINT nID);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyMute();
};

// The open settings window's sound page, when it was made, follows the
// main window's "关闭所有声音".
void SetOpenSoundPageMute(bool bMute);
