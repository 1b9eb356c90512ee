#pragma once
// One user's information window: his head over the left column, a tab
// window there with the page list (and the guild list once the guild tab is
// added), one page at a time on the right, and the buttons "更新",
// "加为好友", "取消" and "应用". The relation mode (0 a stranger who may be
// added, 1 a friend with a remark page, 2 neither) and the group-card mode
// are fixed when it is made. The manager makes and deletes it. UI thread
// only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/Search/SeeGuildPage.h"
#include "IM/Search/SeeUserInfoPages.h"
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"
#include "IMBaseLib/CharBase.h"

#include <cstdint>
#include <vector>

class CSeeInformationDlg : public CSkinDialog {
public:
    enum { WIDTH = 540, HEIGHT = 430 };
    // The page list's items; the guild page stands beside them.
    enum EPage { PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY, PAGE_REMARK, PAGE_FLOCK_CARD, PAGE_GUILD };

    CSeeInformationDlg(uint8_t byRelation, bool bFlockCard);
    ~CSeeInformationDlg() override;

    BOOL Open();
    void SetUserInfo(const CIMUser* pUser);
    // Draws the user's head again from the head-image manager.
    void RefreshHead();
    // Adds the guild tab once (true) or takes it away (false).
    void ShowGuildPage(bool bShow);
    void FillGroupCards(uint32_t dwFlockID, uint32_t dwUserID);
    // Shows the group card first, as a member list opens the window.
    void ShowFlockCardFirst();
    void EnableApply(bool bEnable);

    const CIMUser& GetUser() const { return m_user; }
    uint8_t GetRelation() const { return m_byRelation; }
    bool IsFlockCardMode() const { return m_bFlockCard; }
    bool IsGuildPageShown() const { return m_guildList.GetSafeHwnd() && m_tab.m_nTabCount > 1; }
    // The guild page's list while it has its window; null otherwise.
    IChannelUnionPage* GuildPage() { return m_guild.GetSafeHwnd() ? m_guild.GuildPage() : nullptr; }
    int GetActiveTab() const { return m_tab.m_nActiveTab; }
    // The page list's items in order, and the page shown.
    std::vector<EPage> GetPageItems() const { return m_items; }
    EPage GetCurrentPage() const { return m_current; }
    void ShowPage(EPage page);

    void OnBnClickedInvilidateBtn();
    void OnBnClickAddFriendBtn();
    void OnBnClickApplyBtn();

protected:
    BOOL OnInitDialog() override;
    void OnDrawClient() override;
    void LoadSkinColor() override;
    void LoadSkinImage() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The column picture and the pages' edits take the scheme too; the
    // lists get their background again.
    void ColourChildren(const CColourChange& change) override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnTabChanging(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void InitButtons();
    void InitPageList();
    CSeeInfoPage& Page(EPage page);
    CRect PageArea() const;
    CRect LeftColumn() const;
    int ColumnWidth() const;
    void LayOut();
    void LoadTabImages();
    void GiveListsBackground();
    void SelectItem(CSettingListCtrl& list, int nItem);
    // The guild list's tab: its page shown and its data asked for.
    void OpenGuildTab();
    // False, after the box, while the own user is offline.
    bool CheckOnline();

    wyTabWnd m_tab;
    CSettingListCtrl m_pageList;
    CSettingListCtrl m_guildList;
    CBitmap m_bmpHead;
    CFreeUIButton m_btnUpdate;
    CFreeUIButton m_btnAdd;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnApply;
    CSettingListBack m_leftBack;
    CSeeUserAttributeInofDLg m_attribute;
    CSeeUserJiaoyouInfoDlg m_jiaoyou;
    CSeeUserCommunityInfoDlg m_community;
    CSeeUserRemarkInfoDlg m_remark;
    CSeeUserFlockCardInfoDlg m_flockCard;
    CSeeGuildPage m_guild;
    CFont m_fontTitle;
    CIMUser m_user;
    EPage m_current = PAGE_ATTRIBUTE;
    uint8_t m_byRelation;
    bool m_bFlockCard;
    bool m_bDataRequested = false;
    std::vector<EPage> m_items;
    int m_nLeftWidth = 130;
    COLORREF m_crTabText = 0;
};
