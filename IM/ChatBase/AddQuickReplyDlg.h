#pragma once
// The small modeless dialog on the desktop in which the user adds one
// quick reply ("快捷回复（最多50个汉字）") to the own settings' list, which
// the private chat's quick-reply menu sends with one click. There is at
// most one; OpenAddQuickReplyDlg opens it or brings it forward. OK stores
// the text (cut to 100 bytes of the system code page) in the next slot and
// closes; an empty text is refused and the dialog stays; a full list
// stores nothing. The window deletes its object when it goes.
// UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

class CAddQuickReplyDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAddQuickReplyDlg)
public:
    CAddQuickReplyDlg();
    ~CAddQuickReplyDlg() override;

    // The one open dialog, or null.
    static CAddQuickReplyDlg* GetOpen();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCloseBtn() override;

    CFreeLimitedEdit m_edtText;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    std::wstring m_strInitText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    // The skinned controls that follow the colour scheme.
};

// Opens the dialog (modeless, the desktop its parent) or brings the open
// one forward, and gives it the focus; answers 1.
int OpenAddQuickReplyDlg();
