#pragma once
// The value range of the chat bar's dice (template 1881): two numbers
// checked on "保存", kept by the channel window and sent for my sub-channel.
// One at most: ShowRollDiceSettingDlg makes it; it deletes itself when
// destroyed. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"

#include <cstdint>

class CRollDiceSettingDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CRollDiceSettingDlg)
public:
    enum { IDD = IDD_DICE_RANGE, kWidth = 290, kHeight = 140 };

    CRollDiceSettingDlg();
    ~CRollDiceSettingDlg() override;

    // Both values as "%u" into the two edits.
    void SetRange(uint32_t nMin, uint32_t nMax);

    CFreeLimitedEdit& MinEdit() { return m_edtMin; }
    CFreeLimitedEdit& MaxEdit() { return m_edtMax; }

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;

    uint32_t m_nMin = 0;
    uint32_t m_nMax = 100;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnSave();
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    // The edits and buttons, which follow the colour scheme.

    CFreeLimitedEdit m_edtMin;
    CFreeLimitedEdit m_edtMax;
    CFreeUIButton m_btnSave;
    CFreeUIButton m_btnCancel;
};

// Creates the dialog when there is none (parent the desktop), then
// restores it, brings it to the front and focuses it.
CRollDiceSettingDlg* ShowRollDiceSettingDlg();
// The dialog when it exists with a window handle, else null.
CRollDiceSettingDlg* GetRollDiceSettingDlg();
