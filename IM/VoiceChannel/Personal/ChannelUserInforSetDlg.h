#pragma once
// The personal channel settings window "设置" (template 325): a vertical
// tab strip with "基本设置", "热键设置" and "所属公会" and one page at a
// time beside it. OK saves the first page and then the hot-key page, those
// whose windows exist, and closes; Cancel and the close button put the
// registration of the channel hot keys back to the stored keys. One window
// at a time on the desktop; its end deletes it. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"
#include "IM/VoiceChannel/Personal/ChannelUnionInfo.h"
#include "IM/VoiceChannel/Personal/ChannelUserBaseInforSetDlg.h"
#include "IM/VoiceChannel/Personal/ChannelUserHotKeySetDlg.h"
#include "WySystem/Singleton.h"

class IWYNetworkIO;

class CChannelUserInforSetDlg : public CSkinDialog, public Singleton<CChannelUserInforSetDlg> {
public:
    enum { IDD = IDD_CHANNEL_USER_INFOR_SET, WIDTH = 524, HEIGHT = 430 };
    enum { TAB_BASE, TAB_HOTKEY, TAB_GUILD };

    // pNet: where the guild requests go, null the main connection; holder:
    // the window of the hot keys, null the buddy list.
    explicit CChannelUserInforSetDlg(IWYNetworkIO* pNet = nullptr,
                                     CChannelUserHotKeySetDlg::HolderFn holder = CChannelUserHotKeySetDlg::HolderFn());

    // The first page in front, its tab selected and focused.
    void ShowBasePage();
    // The page in front, its window made from the template on first use.
    void ShowPage(CChannelSetPageDlg& page, UINT nTemplate);
    // A click on the tab: refused while the nickname box is empty; the
    // guild tab asks the server for the user's guilds every time.
    void SelectTab(int nTab);

    CWnd* CurrentPage() const { return m_pCurPage; }

    CChannelUserBaseInforSetDlg m_basePage;
    CChannelUserHotKeySetDlg m_hotKeyPage;
    CChannelUnionInfo m_unionPage;
    CSkinTab m_tab;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnCloseBtn() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadSkinImage() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    BOOL SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetChildrenBright(int nBright, int nContrast) override;
    void PostNcDestroy() override;

    afx_msg LRESULT OnTabClicked(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CRect PageArea();
    void LayOut();
    void OnBtnOK();
    void SendGuildRequest();
    template <class TFn>
    void ForEachColoured(TFn fn);

    IWYNetworkIO* m_pNet;
    CChannelSetPageDlg* m_pCurPage = nullptr;
    CSettingListBack m_tabColumn;
};
