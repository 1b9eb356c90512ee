#pragma once
// The channel member's hover card (template 416) over the member tree: his
// channel nickname, account, identity, level and resident guild, and his
// contribution when that guild is this channel; links to his information
// and the guild's, buttons to add him as a friend and his test medal. The
// member tree fills, places and shows it; it hides itself once the cursor
// has left it and the tree. One window for the process, without parent.
// UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkButton.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Tree/ChannelTipsIds.h"
#include "IM/VoiceChannel/Tree/ChannelTipsWndBase.h"
#include "Platform/Afx/Afx.h"

#include <string>

class CChannelMemberInforTipsWnd : public CChannelTipsWndBase, public CChannelMemberInforTipsDlg {
public:
    enum { IDD = IDD_CHANNEL_MEMBER_TIPS };
    static const UINT kHideCheckMs = 200;
    static constexpr COLORREF kTextColour = RGB(90, 90, 90);
    static constexpr COLORREF kLinkColour = RGB(51, 102, 153);

    struct stChannelMemberTipsInfo {
        uint32_t dwUserID = 0;
        uint8_t byRole = 0;
        uint8_t byStaffKind = 0;
        uint8_t byLevel = 1;
        uint32_t dwMedal = 0;
        uint64_t qwGuildID = 0;
        uint32_t dwContribution = 0;
        std::wstring strNickName;
        std::wstring strGuildName;
    };

    explicit CChannelMemberInforTipsWnd(IWYNetworkIO* pNet = nullptr);

    void SetMemberLevel(uint16_t wLevel) override;
    void SetMedalVisible(bool bShow) override;
    void SetMemberInfo(uint32_t dwUserID, uint8_t byRole, uint8_t byStaffKind, const std::wstring& nickName) override;
    void SetGuildInfo(uint64_t qwGuildID, const std::wstring& name, uint32_t dwContribution) override;
    void AdjustLayout() override;
    SIZE TipsSize() const override { return {m_nWidth, m_nHeight}; }
    bool ShowsMember(uint32_t dwUserID) const override { return m_info.dwUserID == dwUserID; }
    bool IsShown() const override { return IsTipsShown(); }
    void ShowAt(POINT pt, bool bForeground) override;
    void HideTips() override { HideTipsNow(); }
    bool ContainsCursor() const override { return IsCursorOnTips(); }

    const stChannelMemberTipsInfo& Info() const { return m_info; }
    // Whether the member's guild is the channel he is in: the
    // contribution row shows.
    bool ShowsContribution() const;
    CLinkButton& NickNameLink() { return m_nick; }
    CFreeUIButton& AddFriendButton() { return m_addFriend; }
    CFreeUIButton& MedalButton() { return m_medal; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNickNameClicked();
    afx_msg void OnGuildClicked();
    afx_msg void OnAddFriendClicked();
    DECLARE_MESSAGE_MAP()

private:
    void LayoutRows();
    void ComposeBack();
    void PlaceMedal();
    bool IsMe() const;
    bool IsFriend() const;

    stChannelMemberTipsInfo m_info;
    int m_nWidth = 235;
    int m_nHeight = 131;
    CRect m_rcNick, m_rcAccount, m_rcIdentity, m_rcGuild, m_rcContribution, m_rcLevel;
    CLinkButton m_nick;
    CLinkButton m_guild;
    CFreeUIButton m_addFriend;
    CFreeUIButton m_medal;
    CLevelPlayCtrl m_level;
    CToolTipCtrl m_tooltip;
    CBitmap m_bmpParts[3];
    CBitmap m_bmpBack;
};
