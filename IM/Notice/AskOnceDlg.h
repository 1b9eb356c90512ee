#pragma once
// A close question on the message-box frame: an icon, the question, OK and
// Cancel, and a check box that stops the question for good. The main
// window's and a chat window's close questions are two of them; what
// differs is said in the layout and in the derived dialog (its own
// controls, where its check box's state is kept, what OK carries out).
// Shown modally. UI thread only.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CAskOnceDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAskOnceDlg)
public:
    struct stLayout {
        UINT nTemplate;
        UINT nQuestionID;
        UINT nNoAskID;
        // The dialog is 322 pixels wide; its height differs.
        int nHeight;
        // The question's line, 15 pixels high from the left edge 70.
        int nQuestionY;
        int nQuestionWidth;
        // The icon's left edge.
        int nIconX;
    };

    CAskOnceDlg(const stLayout& layout, CWnd* pParent);
    ~CAskOnceDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeUIStatic m_stcQuestion;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CSkinCheckBox m_chkNoAsk;
    CFreeIcon m_icon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The derived dialog's own controls, placed after the shared ones.
    virtual void PlaceOwnControls() {}
    // Before the frame is drawn: where the derived dialog lends its
    // controls the frame's colours under them (without, the check box
    // stays white).
    virtual void TakeFrameColours() {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    const stLayout m_layout;
    CCommonDlgEntry m_liveEntry{this};
};
