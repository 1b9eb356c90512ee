#pragma once
// What the small dialogs of a channel's owner share (its password, its
// transfer, its creation): a skinned dialog registered with the common
// dialog manager, an optional icon of the general image library drawn 40 x
// 40 at the left, push buttons with the common look, and labels drawn over
// the dialog's picture. The colour scheme reaches the buttons and the edits
// a derived dialog names. UI thread only.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <initializer_list>
#include <string>
#include <vector>


class CChannelPromptDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CChannelPromptDlg)
public:
    CChannelPromptDlg(UINT nIDTemplate, CWnd* pParent, int nTitleButton);
    ~CChannelPromptDlg() override;

    void LoadSkinImage() override;
    void OnDrawClient() override;

    // A password box's text, wiped from the CString it passed through.
    static std::wstring TakeSecretText(CWnd& edit);

    // The icon drawn, 0 for none.
    UINT GetIconID() const { return m_nIconID; }

protected:
    // Called from OnInitDialog: "Vorna提示"-style caption, the size, centred
    // on the desktop, the buttons styled.
    void PlaceWindow(const wchar_t* pszCaption, int cx, int cy);
    void SetIcon(UINT nIconID, CPoint ptIcon = CPoint(12, 45));
    // The buttons that take the common look; set before OnInitDialog.
    void AddPushButton(CFreeUIButton& button) { m_buttons.push_back(&button); }
    // The bottom margin's middle for a button of height cy.
    int ButtonTop(int cy) const;
    // The buttons in a row at the bottom right, the last one rightmost, 10
    // pixels apart, in the bottom margin's middle.
    void PlaceButtonsRight(std::initializer_list<CFreeUIButton*> buttons);
    // One button alone in the middle of the bottom margin.
    void CentreButton(CFreeUIButton& button);

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CCommonDlgEntry m_liveEntry{this};
    std::vector<CFreeUIButton*> m_buttons;
    UINT m_nIconID = 0;
    CPoint m_ptIcon{12, 45};
    CFreeIcon m_icon;
};
