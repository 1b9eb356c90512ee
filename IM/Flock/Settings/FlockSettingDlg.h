#pragma once
// The settings window of one flock, on the settings sheet: four pages, the
// basic data, the members, the own card and the message and join settings,
// under the flock's picture in the left column. Each page asks the server
// for what it shows when it is first shown (the members every time, the
// page showing when they came); saving sends what the pages shown hold,
// and closing a changed window asks whether to save. The window lives
// until it is saved or closed; the settings window manager keeps it and is
// the only way to open one. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Flock/Settings/FlockBaseSetDlg.h"
#include "IM/Flock/Settings/FlockCardSetDlg.h"
#include "IM/Flock/Settings/FlockMemberManageDlg.h"
#include "IM/Flock/Settings/FlockMsgNotifySetDlg.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SettingSheetDlg.h"

#include <cstdint>

class CFlockSettingDlg : public CSettingSheetDlg {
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
    void CloseDlg() { Dismiss(); }
    // A page with its window carries its modified mark.
    bool IsModified() const;

    CFlockBaseSetDlg m_baseSet;
    CFlockMemberManageDlg m_memberManage;
    CFlockCardSetDlg m_cardSet;
    CFlockMsgNotifySetDlg m_msgNotifySet;
    CFreeUIButton m_btnPicture;
    // The page in front, for those who look.
    using CSettingSheetDlg::m_pCurPage;

    bool m_bTabInited = false;
    bool m_bBaseRequested = false;
    bool m_bAddWayRequested = false;
    bool m_bRecvModeRequested = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // A tab click, ignored while offline: the page's show operation.
    void OpenTab(int nTab) override;
    // Sends what the shown pages hold; a failed check of the basic data
    // keeps the window on that page.
    bool SaveForOK() override;
    ECancel CancelChoice() override;
    void LayOutOwnParts() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void DrawPicture(int x, int y);

    uint32_t m_dwFlockID = 0;
    CBitmap m_bmpPicture;
    CCommonDlgEntry m_liveEntry{this};
};
