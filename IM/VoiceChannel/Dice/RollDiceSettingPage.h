#pragma once
// The prize settings page of the dice manager (template 105): the number of
// prize kinds and, per kind, the winning points, the prize's name and how
// many there are. It checks the rows before the launch check goes out and,
// once the server allows the launch, sends it. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinEdit.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/VoiceChannel/Dice/RollDicePrizeRules.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"

#include <cstdint>
#include <string>
#include <vector>

class CChannelUserRollDiceSettingDlg : public CDialog {
public:
    enum { IDD = IDD_ROLLDICE_SETTING, ROWS = 5, kWidth = 525, kHeight = 400 };

    CChannelUserRollDiceSettingDlg();

    // The first failing row's message in the balloon beside its edit, and
    // false; true when the rows chosen pass.
    bool Validate();
    // Sends the launch with the ticket; false, with the refusal shown, when
    // my sub-channel is not found, and false without a channel.
    bool LaunchActivity(uint32_t dwTicket);

    // The chosen number of prize kinds, 1 to 5.
    size_t Kinds() const;
    std::vector<stDicePrizeRow> Rows() const;
    // Test and caller access to the row edits (row from 0).
    CSkinEdit& PointsEdit(int nRow) { return m_edtPoints[nRow]; }
    CFreeLimitedEdit& NameEdit(int nRow) { return m_edtNames[nRow]; }
    CSkinEdit& CountEdit(int nRow) { return m_edtCounts[nRow]; }
    CFreeComboBox& KindsCombo() { return m_cmbKinds; }
    // The balloon's text while it shows, else empty.
    std::wstring BalloonText() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnKindsChanged();
    DECLARE_MESSAGE_MAP()

private:
    void LayoutRows();
    void ShowRows(size_t nKinds);

    CFreeComboBox m_cmbKinds;
    CSkinEdit m_edtPoints[ROWS];
    CFreeLimitedEdit m_edtNames[ROWS];
    CSkinEdit m_edtCounts[ROWS];
    CBubbleTipsDlg m_tip;
    std::wstring m_tipText;
    CBrush m_brBack;
};
