#pragma once
// The question a chat window asks when Esc would close it while its input
// box still holds text, with a check box that stops the question for good.
// Shown modally; IDOK closes the chat.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CCloseChatNotifyDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CCloseChatNotifyDlg)
public:
    explicit CCloseChatNotifyDlg(CWnd* pParent);
    ~CCloseChatNotifyDlg() override;

    // True when the logged-on user asked never to be asked again.
    static bool IsSuppressed();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    // Ends with IDOK, then keeps the check box's state as the user's flag.
    void OnOK() override;
    BOOL SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetChildrenBright(int nBright, int nContrast) override;

    CFreeUIStatic m_stcQuestion;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CSkinCheckBox m_chkNoAsk;
    CFreeIcon m_icon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CCommonDlgEntry m_liveEntry{this};
};
