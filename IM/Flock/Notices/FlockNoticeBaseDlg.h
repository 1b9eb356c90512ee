#pragma once
// What the flock notices share: a skinned box captioned "Vorna提示" with an
// icon at the left, OK and Cancel at the bottom (one button centred, two at
// the right), the colour scheme on its buttons. Modeless, made with new;
// any button or the caption's close button destroys the window and the
// object deletes itself with it.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CFlockNoticeBaseDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CFlockNoticeBaseDlg)
public:
    CFlockNoticeBaseDlg(UINT nIDTemplate, CWnd* pParent);
    ~CFlockNoticeBaseDlg() override;

    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeIcon m_icon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The caption, the size and the buttons' places; centres the window.
    void PlaceWindow(int cx, int cy, bool bTwoButtons);
    void SetIcon(UINT nIconID);
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    UINT m_nIconID = 473;
    CCommonDlgEntry m_liveEntry{this};
};
