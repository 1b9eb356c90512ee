#pragma once
// The settings window of one sub-channel of the channel the user is in
// (template 352, "子频道信息"): a vertical tab strip and one page at a time
// beside it, the base, extra and announcement pages and, when it was made
// with managers, the manager page. Its tabs are fixed when it is made and
// stay while it lives. Everyone may look; on OK in editing mode the base,
// extra and announcement pages send what changed, in that order, stopping
// at the first refusal. One window at a time on the desktop; its end
// deletes it. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"
#include "IM/VoiceChannel/Settings/SubChannelBaseSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelCommendSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelExtraSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelManagerInforDlg.h"
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <functional>

class CSubChannelSetMainDlg : public CSkinDialog, public Singleton<CSubChannelSetMainDlg>, public IChannelOwnedWindow {
public:
    enum { IDD = IDD_SUB_CHANNEL_SET_MAIN, WIDTH = 524, HEIGHT = 430, TAB_WIDTH = 130 };
    enum { TAB_BASE, TAB_EXTRA, TAB_COMMEND, TAB_MANAGERS };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CSubChannelSetMainDlg(bool bWithManagers, SendFn send = SendFn(), AskElementFn ask = AskElementFn());
    ~CSubChannelSetMainDlg() override;

    // Editing: the pages take input and OK starts greyed until a page
    // changes; viewing: the pages are read-only and OK only closes.
    void SetEditMode(bool bEditing);
    // The window's own copy of the record, then every page's.
    void InitChannelData(const SubChannel* pRecord);
    // The extra page in front, its dice box focused.
    void FocusExtraPage();
    // Runs the saves in order; false when a page keeps the window open.
    bool SaveAllPages();
    // Leaving the channel of its sub-channel closes it.
    void CloseForChannelExit(uint64_t qwChannelID) override;
    // Tab selected: refused (false) while the base or the extra page holds
    // a wrong entry, whichever page shows.
    bool SelectTab(int nTab);

    bool HasManagers() const { return m_bWithManagers; }
    bool IsEditing() const { return m_bEditing; }
    CWnd* CurrentPage() const { return m_pCurPage; }
    const SubChannel& Record() const { return m_record; }

    CSubChannelBaseSetDlg m_baseSet;
    CSubChannelExtraSetDlg m_extraSet;
    CSubChannelCommendSetDlg m_commendSet;
    CSubChannelManagerInforDlg m_managerPage;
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
    void SwitchToPage(CChannelSetPageDlg& page, UINT nTemplate);
    CRect PageArea() const;
    void LayOut();
    void OnBtnOK();
    template <class TFn>
    void ForEachColoured(TFn fn);

    const bool m_bWithManagers;
    bool m_bEditing = false;
    uint64_t m_qwChannelID = 0;
    SubChannel m_record;
    CChannelSetPageDlg* m_pCurPage = nullptr;
    CCommonDlgEntry m_liveEntry{this};
};

// Creates the window once with or without the manager page (later calls
// keep its tabs, whatever they ask) and shows it without activating it;
// with bOpenExtra the extra page comes in front with the focus in its dice
// box; then it comes forward. 0 when the window could not be made.
int ShowSubChannelSetMainDlg(bool bWithManagers, CWnd* pParent, bool bOpenExtra);

// The three steps of every opener: the window, its mode, the record.
void OpenSubChannelSetMainDlg(const SubChannel& room, bool bWithManagers, bool bEditing, bool bOpenExtra);
