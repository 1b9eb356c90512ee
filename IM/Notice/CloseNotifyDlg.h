#pragma once
// The question what the main window's close button shall do: hide the
// window to the tray or quit, with a do-not-ask-again check box. It starts
// from the logged-on user's stored choice; OK stores the new one and
// carries it out.
#include "FreeUI/SkinRadioButton.h"
#include "IM/Notice/AskOnceDlg.h"

class CCloseNotifyDlg : public CAskOnceDlg {
    DECLARE_DYNAMIC(CCloseNotifyDlg)
public:
    explicit CCloseNotifyDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CSkinRadioButton m_radioMinimize;
    CSkinRadioButton m_radioExit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PlaceOwnControls() override;
    // The boxes take the frame's colour where they stand, and the question
    // the frame's bitmap.
    void TakeFrameColours() override;
};
