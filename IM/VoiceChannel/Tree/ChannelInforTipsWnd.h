#pragma once
// The channel hover card (template 451) over the voice panel's trees and
// the channel window's head: the channel's icon, name, id, game type, main
// game, popularity rank and network line, with buttons to enter or collect
// it. It is filled from the cached record at once and asks the server for
// the extra values, which come later. One window for the process, without
// parent; it hides itself once the cursor has left it and the area it
// belongs to. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkButton.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Tree/ChannelTipsIds.h"
#include "IM/VoiceChannel/Tree/ChannelTipsWndBase.h"
#include "Platform/Afx/Afx.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <string>

class CChannelInforTipsWnd : public CChannelTipsWndBase, public CChannelInforTipsDlg {
public:
    enum { IDD = IDD_CHANNEL_INFOR_TIPS };
    static const UINT kHideCheckMs = 1000;
    static constexpr COLORREF kTextColour = RGB(150, 150, 150);
    static constexpr COLORREF kLinkColour = RGB(51, 102, 153);

    explicit CChannelInforTipsWnd(IWYNetworkIO* pNet = nullptr);

    void SetChannelInfo(const VoiceChannelInfo& info) override;
    void ShowTips(const RECT& rc, int nMode) override;
    void HideTips() override { HideTipsNow(); }
    bool IsShown() const override { return IsTipsShown(); }
    bool ContainsCursor() const override { return IsCursorOnTips(); }
    bool ShowsChannel(uint64_t qwChannelID) const override { return m_info.qwChannelID == qwChannelID; }
    void UpdateChannelExtrInfo(uint8_t byType, uint8_t byLine, uint32_t dwMainGame, uint32_t dwRank) override;

    const std::wstring& TypeText() const { return m_strType; }
    const std::wstring& MainGameText() const { return m_strMainGame; }
    uint32_t Rank() const { return m_dwRank; }
    uint8_t Line() const { return m_byLine; }
    int Mode() const { return m_nMode; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNameClicked();
    afx_msg void OnEnterClicked();
    afx_msg void OnCollectClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ComposeBack();
    void ShowIcon();
    void PrepareButton(CFreeUIButton& button, UINT nIcon, int x);
    void RepaintRows();

    VoiceChannelInfo m_info;
    std::wstring m_strType;
    std::wstring m_strMainGame;
    uint32_t m_dwRank = 1000;
    uint8_t m_byLine = 255;
    int m_nMode = MODE_PANEL;
    CRect m_rcID, m_rcType, m_rcGame, m_rcRank, m_rcLine;
    CLinkButton m_name;
    CFreeUIButton m_icon;
    CFreeUIButton m_enter;
    CFreeUIButton m_collect;
    CToolTipCtrl m_tooltip;
    CBitmap m_bmpBack;
    CBitmap m_bmpShown;
};
