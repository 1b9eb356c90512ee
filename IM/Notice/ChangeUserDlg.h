#pragma once
// The question before the client logs off to let another user log on. IDOK
// when the user confirms. Not one of the registered skinned dialogs: it
// keeps the base's colour scheme hooks.
#include "FreeUI/FreeIcon.h"
#include "IM/Skin/SkinDialog.h"

class CChangeUserDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CChangeUserDlg)
public:
    explicit CChangeUserDlg(CWnd* pParent = nullptr);
    ~CChangeUserDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIStatic m_stcQuestion;
    CFreeIcon m_icon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// OK and Cancel at the bottom right of a question dialog, Cancel 15 pixels
// inside the right margin and OK 15 pixels left of it, both centred in the
// bottom margin.
void PlaceQuestionButtons(CSkinDialog& dlg, CWnd& ok, CWnd& cancel);
