#pragma once
// The dialog in which a user describes the flock he creates: name,
// category and sub-category from "data\Flock.xml", introduction, join rule
// and the acceptance of the flock agreement, whose title opens the
// agreement page. "确定" refuses an unchecked agreement and a blank name
// with a box, else sends 6/2 and closes; the server's answer comes through
// the command bus. At most one exists; the window's end deletes it. UI
// thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/LinkStatic.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IM/Skin/SkinDialog.h"

class CCreateFlockDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CCreateFlockDlg)
public:
    enum { WIDTH = 475, HEIGHT = 370, NAME_CHARS = 8, INTRODUCTION_CHARS = 64, LINK_AGREEMENT = 1 };

    // Makes the dialog on the desktop when there is none, shows it and
    // gives it the focus; true.
    static bool ShowCreateFlockDlg();
    // The open dialog, or null.
    static CCreateFlockDlg* GetInstance() { return s_pDlg; }

    ~CCreateFlockDlg() override;

    // The sub-categories of the selected category.
    void OnFlockTypeSelend();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeLimitedEdit m_edtName;
    CFreeComboBox m_cmbCategory;
    CFreeComboBox m_cmbSubCategory;
    CGameListDropDownWnd m_subGroups;
    CFreeLimitedEdit m_edtIntroduction;
    CSkinRadioButton m_rdoAnybody;
    CSkinRadioButton m_rdoVerify;
    CSkinRadioButton m_rdoNobody;
    CSkinCheckBox m_chkAgree;
    CLinkStatic m_stcAgreement;
    CFreeUIStatic m_labels[6];
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    CCreateFlockDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnCategoryChange();
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillCategories();
    uint8_t JoinRule() const;

    static CCreateFlockDlg* s_pDlg;
    CCommonDlgEntry m_liveEntry{this};
    // The flock's picture beside the name.
    CBitmap m_bmpPicture;
};
