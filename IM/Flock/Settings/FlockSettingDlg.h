#pragma once
// The settings window of one flock: a tab strip in the left column and one
// of four pages on the right, the basic data, the members, the own card and
// the message and join settings. Each page asks the server for what it
// shows when it is first shown (the members every time); saving sends what
// the pages shown hold. The window lives until it is saved or closed; the
// settings window manager keeps it and is the only way to open one. UI
// thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Flock/Settings/FlockBaseSetDlg.h"
#include "IM/Flock/Settings/FlockCardSetDlg.h"
#include "IM/Flock/Settings/FlockMemberManageDlg.h"
#include "IM/Flock/Settings/FlockMsgNotifySetDlg.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"

#include <cstdint>

class CFlockSettingDlg : public CSkinDialog {
public:
    enum { IDD = IDD_FLOCK_SETTING, WIDTH = 495, HEIGHT = 420 };
    enum { TAB_BASE = 0, TAB_MEMBERS = 1, TAB_CARD = 2, TAB_NOTIFY = 3, TAB_COUNT = 4 };

    CFlockSettingDlg();

    // The window's flock, also the pages'; set before the window is made.
    void SetFlockID(uint32_t dwFlockID);
    uint32_t GetFlockID() const { return m_dwFlockID; }

    // The first call only: four tabs for a member, else "群资料" alone; the
    // requests of the basic data and of the message page may go again.
    void InitTab(bool bMember);
    void ShowBaseSetPage();
    // Asks for the members; the page shows when they came (OnMembersCame).
    void ShowMemberManagePage();
    void ShowCardSetPage();
    void ShowNotifySetPage();

    // The server's answers for the pages; an answer for another flock is
    // reported and changes nothing.
    void UpdateBaseDlgInfo(const stFlockInfoGroupUserCmd* pCmd);
    void UpdateAddWayDlgInfo(uint32_t dwFlockID, uint8_t byRule);
    void UpdateNotifySetDlgInfo(uint32_t dwFlockID, uint8_t byMode);
    // The own card came: the card page shows it.
    void UpdateCardInfo();
    // The own rights changed: the member page's buttons follow.
    void ApplyMemberRights();
    // Members may send pictures or not: the message page shows it.
    void UpdateEnableSendPic(bool bAllow);
    // A member changed: the member page shows him again.
    void UpdateFlockUser(uint32_t dwUserID);
    // The member data asked for by ShowMemberManagePage came: the member
    // page, filled anew.
    void OnMembersCame();

    // "群设置-" and the flock's name, "群设置" for an unknown flock.
    void LoadTitle();
    // Asks whether to save when a page was changed and the user is online;
    // "是" saves, the box's own close button keeps the window.
    void CloseDlg();
    // Sends what the shown pages hold and closes; a failed check of the
    // basic data keeps the window on that page.
    void Save();
    // A page with its window carries its modified mark.
    bool IsModified() const;

    CFlockBaseSetDlg m_baseSet;
    CFlockMemberManageDlg m_memberManage;
    CFlockCardSetDlg m_cardSet;
    CFlockMsgNotifySetDlg m_msgNotifySet;
    CSkinTab m_tab;
    CFreeUIButton m_btnSave;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnPicture;
    CFlockSetPageDlg* m_pCurPage = nullptr;

    bool m_bTabInited = false;
    bool m_bBaseRequested = false;
    bool m_bAddWayRequested = false;
    bool m_bRecvModeRequested = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { Save(); }
    void OnCancel() override { CloseDlg(); }
    void OnCloseBtn() override { CloseDlg(); }
    void LoadSkinImage() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    // The column picture and the pages take the scheme too.
    void ColourChildren(const CColourChange& change) override;
    void PostNcDestroy() override;

    afx_msg LRESULT OnTabClicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void SetTabs(int nCount);
    void SelectTab(int nTab);
    void PlacePage(CFlockSetPageDlg& page, UINT nTemplate);
    CRect PageArea();
    void LayOut();
    void CreateButtons();
    void Destroy();
    void DrawPicture(int x, int y);

    uint32_t m_dwFlockID = 0;
    CSettingListBack m_leftBack;
    CBitmap m_bmpPicture;
    CCommonDlgEntry m_liveEntry{this};
};
