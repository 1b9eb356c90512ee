#pragma once
// One user's information window: his head, a page list on the left and the
// five pages, the buttons "更新", "加为好友", "取消" and "应用". The relation
// mode (0 a stranger who may be added, 1 a friend with a remark page, 2
// neither) and the group-card mode are fixed when it is made. The manager
// makes and deletes it. UI thread only.
#include "IM/Search/SeeUserInfoPages.h"
#include "IM/Skin/SkinDialog.h"
#include "IMBaseLib/CharBase.h"

#include <cstdint>
#include <vector>

class CSeeInformationDlg : public CSkinDialog {
public:
    enum { WIDTH = 540, HEIGHT = 430, LEFT_WIDTH = 140 };
    // The page list's items.
    enum EPage { PAGE_ATTRIBUTE, PAGE_JIAOYOU, PAGE_COMMUNITY, PAGE_REMARK, PAGE_FLOCK_CARD };

    CSeeInformationDlg(uint8_t byRelation, bool bFlockCard);
    ~CSeeInformationDlg() override;

    BOOL Open();
    BOOL OnInitDialog() override;
    void SetUserInfo(const CIMUser* pUser);
    // Draws the user's head again from the head-image manager.
    void RefreshHead();
    // The guild tab is not part of the client yet: the window keeps only
    // whether it was asked for.
    void ShowGuildPage(bool bShow) { m_bGuildPage = bShow; }
    void FillGroupCards(uint32_t dwFlockID, uint32_t dwUserID);
    // Shows the group card first, as a member list opens the window.
    void ShowFlockCardFirst();
    void EnableApply(bool bEnable);

    const CIMUser& GetUser() const { return m_user; }
    uint8_t GetRelation() const { return m_byRelation; }
    bool IsFlockCardMode() const { return m_bFlockCard; }
    bool IsGuildPageShown() const { return m_bGuildPage; }
    // The page list's items in order, and the one shown.
    std::vector<EPage> GetPageItems() const { return m_items; }
    EPage GetCurrentPage() const { return m_current; }
    void ShowPage(EPage page);

    void OnBnClickedInvilidateBtn();
    void OnBnClickAddFriendBtn();
    void OnBnClickApplyBtn();

protected:
    void OnDrawClient() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;

private:
    CSeeInfoPage& Page(EPage page);
    CRect PageArea() const;
    void LayOut();
    // False, after the box, while the own user is offline.
    bool CheckOnline();

    uint8_t m_byRelation;
    bool m_bFlockCard;
    bool m_bDataRequested = false;
    bool m_bGuildPage = false;
    CIMUser m_user;
    CBitmap m_bmpHead;
    std::vector<EPage> m_items;
    EPage m_current = PAGE_ATTRIBUTE;
    CSeeUserAttributeInofDLg m_attribute;
    CSeeUserJiaoyouInfoDlg m_jiaoyou;
    CSeeUserCommunityInfoDlg m_community;
    CSeeUserRemarkInfoDlg m_remark;
    CSeeUserFlockCardInfoDlg m_flockCard;
};
