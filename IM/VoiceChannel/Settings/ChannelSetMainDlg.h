#pragma once
// The settings window of a main voice channel (template 350, "频道设置"): a
// vertical tab strip under the channel's head picture and one page at a
// time beside it. Its level fixes the pages (3, 6 or 8); it shows the
// channel model of the channel the user is in, or a channel-information
// reply. Everyone may look; on OK in editing mode the base, extra and
// announcement pages send what changed, in that order, stopping at the
// first refusal. One window at a time on the desktop; its end deletes it.
// UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"
#include "IM/VoiceChannel/Settings/ChannelBaseSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelBlackListPages.h"
#include "IM/VoiceChannel/Settings/ChannelCommendSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelExtraSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelManagerInforDlg.h"
#include "IM/VoiceChannel/Settings/ChannelVIPInfoDlg.h"
#include "IM/VoiceChannel/Settings/GuildContributionInforDlg.h"
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <functional>

class CMainVoiceChannel;

class CChannelSetMainDlg : public CSkinDialog, public Singleton<CChannelSetMainDlg>, public IChannelOwnedWindow {
public:
    enum { IDD = IDD_CHANNEL_SET_MAIN, WIDTH = 524, HEIGHT = 430 };
    enum { TAB_BASE, TAB_EXTRA, TAB_COMMEND, TAB_GUILD, TAB_MANAGERS, TAB_VIP, TAB_BLACK_LIST, TAB_LOCKED };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CChannelSetMainDlg(int nLevel, SendFn send = SendFn(), AskElementFn ask = AskElementFn());
    ~CChannelSetMainDlg() override;

    void InitChannelData(CMainVoiceChannel* pModel);
    // A 28/17 reply: the base and announcement pages, no model.
    void InitChannelDataFromReply(const uint8_t* pReply, size_t nLen);
    void SetEditMode(bool bEditing);
    // The reply's viewing mode: OK only closes, the pages are read-only.
    void SetViewingFromReply();
    // A member's role changed: the manager and member pages drop his row.
    void UpdateMemberInfor(uint32_t dwUserID);
    void ShowBlackListPage(uint64_t qwChannelID);
    void UpdateChannelHead();
    // The extra page in front, its dice box focused.
    void FocusExtraPage();
    // Runs the saves in order; false when a page keeps the window open.
    bool SaveAllPages();
    // Leaving the channel whose model the window shows closes it.
    void CloseForChannelExit(uint64_t qwChannelID) override;

    int GetPageCount() const { return m_nPageCount; }
    uint64_t GetChannelID() const { return m_qwChannelID; }
    CMainVoiceChannel* GetModel() const { return m_pModel; }
    bool IsEditing() const { return m_bEditing; }
    CWnd* CurrentPage() const { return m_pCurPage; }

    CChannelBaseSetDlg m_baseSet;
    CChannelExtraSetDlg m_extraSet;
    CChannelCommendSetDlg m_commendSet;
    CGuildContributionInforDlg m_guildPage;
    CChannelManagerInforDlg m_managerPage;
    CChannelVIPInfoDlg m_vipPage;
    CChannelInfoBlackListDlg m_blackListPage;
    CLockedIDandMACListDlg m_lockedPage;
    CSkinTab m_tab;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnHead;
    CFreeUIButton m_btnChangeHead;

    // Tab selected: refused (false) while the base or the extra page holds
    // a wrong entry.
    bool SelectTab(int nTab);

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
    void InitTabs();
    void CreateButtons();
    void SwitchToPage(CChannelSetPageDlg& page, UINT nTemplate);
    CRect PageArea();
    SIZE TabColumn();
    void LayOut();
    void OnBtnOK();
    void OnBtnChangeHead();
    void ShowHead(CBitmap& bitmap);
    template <class TFn>
    void ForEachColoured(TFn fn);

    int m_nPageCount;
    bool m_bEditing = false;
    uint64_t m_qwChannelID = 0;
    CMainVoiceChannel* m_pModel = nullptr;
    CChannelSetPageDlg* m_pCurPage = nullptr;
    CSettingListBack m_tabColumn;
    CBitmap m_bmpHeadFrame;
    CBitmap m_bmpHead;
    CCommonDlgEntry m_liveEntry{this};
};

// Creates the window once (later calls keep its page set, whatever the
// level) and brings it forward without activating it; with bFocusExtra the
// extra page comes in front. 0 when the window could not be made.
int ShowChannelSetMainDlg(int nLevel, CWnd* pParent, bool bFocusExtra = false);
