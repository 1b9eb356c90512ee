#pragma once
// The conditions of the find of voice channels: exactly, by channel id or
// by name, or by category, by channel type and sub-type from the channel
// game list or by keyword. A refused entry is said in the balloon over its
// control and sends nothing. Enter inside it runs the find window's search.
// A child of the find window; UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Search/FindPageDlg.h"
#include "IM/Skin/GameListDropDownWnd.h"

#include <string>

class CFindVoiceChannelDlg : public CFindPageDlg {
public:
    CFindVoiceChannelDlg();
    ~CFindVoiceChannelDlg() override;

    // The checked way's request: true when one was sent.
    bool Search();
    bool SearchExact();
    bool SearchClassified();
    // The name of the last search by name, as typed.
    const std::wstring& SearchedName() const { return m_searchedName; }

    void OnExactMode();
    void OnClassifiedMode();
    void OnMainTypeSelected();

    CSkinRadioButton m_radExact;
    CSkinRadioButton m_radClassified;
    CSkinRadioButton m_radByID;
    CFreeLimitedEdit m_edtID;
    CSkinRadioButton m_radByName;
    CFreeLimitedEdit m_edtName;
    CSkinRadioButton m_radByType;
    CFreeComboBox m_cmbType;
    CFreeComboBox m_cmbSubType;
    CSkinRadioButton m_radByKeyword;
    CFreeLimitedEdit m_edtKeyword;
    // The sub-type box's list for a type with groups.
    CGameListDropDownWnd m_groupList;
    CBubbleTipsDlg m_balloon;

protected:
    std::vector<IColourTarget*> ColouredControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FillTypes();
    // The exact way's controls, or the classified way's.
    void ShowMode(bool bExact);
    void OnIDOrName(bool bByID);
    void OnTypeOrKeyword(bool bByType);

    std::wstring m_searchedName;
};
