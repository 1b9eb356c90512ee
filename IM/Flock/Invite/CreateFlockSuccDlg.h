#pragma once
// The notice that a flock was created: its name, number, creator and
// category, "确定" and "立刻邀请朋友加入", which opens the invite dialog for
// the flock and closes this one. One per created flock, tied to the flock
// with the window-life manager so that it closes with the flock. Modeless
// on the desktop; the window's end deletes it. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <cstdint>

class CCreateFlockSuccDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CCreateFlockSuccDlg)
public:
    enum { WIDTH = 475, HEIGHT = 401 };

    // Made on the desktop for the flock and shown; null (reported) when the
    // window was not made.
    static CCreateFlockSuccDlg* CreateAndShowDlg(uint32_t dwFlockID);

    ~CCreateFlockSuccDlg() override;

    // Fills the boxes from the flock's main data while the window is
    // visible; the flock then takes the receive-and-notify mode. A record
    // of another flock is reported and the dialog keeps its own.
    void SetInfomation(const stGroupMainDataGroupUserCmd* pCmdInfo);
    void InviteNow();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    uint32_t m_dwFlockID = 0;
    CEdit m_edtName;
    CEdit m_edtNumber;
    CEdit m_edtCreator;
    CEdit m_edtCategory;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnInvite;

protected:
    CCreateFlockSuccDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnOKButton();
    afx_msg void OnInviteButton();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brWhite;
    CCommonDlgEntry m_liveEntry{this};
};
