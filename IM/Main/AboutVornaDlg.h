#pragma once
// The about box: a banner, the client's file version and the official web
// site as a link opened through OpenURL.
#include "FreeUI/LinkButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CAboutVornaDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAboutVornaDlg)
public:
    explicit CAboutVornaDlg(CWnd* pParent = nullptr);
    ~CAboutVornaDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    // The banner is drawn from the scheme.
    void ColourChildren(const CColourChange& change) override;

    CFreeUIStatic m_stcVersion;
    CFreeUIStatic m_stcSiteLabel;
    CFreeUIButton m_btnOK;
    CLinkButton m_lnkSite;
    CBitmap m_bmpBanner;
    CBitmap m_bmpBannerColorized;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSiteLink();
    DECLARE_MESSAGE_MAP()

private:
    void RemakeBanner();

    CCommonDlgEntry m_liveEntry{this};
};
