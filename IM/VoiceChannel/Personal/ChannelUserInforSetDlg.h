#pragma once
// The personal channel settings window "设置" (template 325): a vertical
// tab strip with "基本设置", "热键设置" and "所属公会" and one page at a
// time beside it. OK saves the first page and then the hot-key page, those
// whose windows exist, and closes; Cancel and the close button put the
// registration of the channel hot keys back to the stored keys. One window
// at a time on the desktop; its end deletes it. UI thread only.
#include "IM/VoiceChannel/Personal/ChannelUnionInfo.h"
#include "IM/VoiceChannel/Personal/ChannelUserBaseInforSetDlg.h"
#include "IM/VoiceChannel/Personal/ChannelUserHotKeySetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSheetDlg.h"
#include "WySystem/Singleton.h"

class IWYNetworkIO;

class CChannelUserInforSetDlg : public CChannelSheetDlg, public Singleton<CChannelUserInforSetDlg> {
public:
    enum { IDD = IDD_CHANNEL_USER_INFOR_SET };
    enum { TAB_BASE, TAB_HOTKEY, TAB_GUILD };

    // pNet: where the guild requests go, null the main connection; holder:
    // the window of the hot keys, null the buddy list.
    explicit CChannelUserInforSetDlg(IWYNetworkIO* pNet = nullptr,
                                     CChannelUserHotKeySetDlg::HolderFn holder = CChannelUserHotKeySetDlg::HolderFn());

    // The first page in front, its tab selected and focused.
    void ShowBasePage();

    CChannelUserBaseInforSetDlg m_basePage;
    CChannelUserHotKeySetDlg m_hotKeyPage;
    CChannelUnionInfo m_unionPage;

protected:
    // An empty nickname keeps the first page.
    bool HoldsWrongEntry() override { return m_basePage.GetSafeHwnd() && !m_basePage.CheckNickName(); }
    // A page coming in front takes the focus; the guild tab asks the
    // server for the user's guilds every time.
    void OnTabShown(int nTab, bool bNewPage) override;
    // Offline, the window only closes; else the first page and then the
    // hot-key page save, those whose windows exist.
    bool SaveOnOK() override;
    // The registration of the channel hot keys back to the stored keys.
    void OnDismiss() override { m_hotKeyPage.RestoreStoredHotKeys(); }

private:
    void SendGuildRequest();

    IWYNetworkIO* m_pNet;
};
