#pragma once
// The bar between the left pane's upper pane and the member tree: "找人"
// opens the member search, "我的位置" selects the user in the tree, and the
// third button expands or collapses all channels. The actions are the
// pane's; the bar draws, lays out and reports. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "Platform/Afx/Afx.h"

class CVoiceChannelChatLeftDlg;

class CChannelFindAndLocMyPosBarDlg : public CDialog, public CColourTargetWithParts<CFreeColorizeCopies> {
public:
    enum { IDD = IDD_CHANNEL_FIND_BAR };
    enum : UINT { ICON_MY_POS = 517, ICON_FIND = 439, ICON_COLLAPSED = 457, ICON_EXPANDED = 476 };
    static const COLORREF kTextColour = RGB(40, 60, 80);

    CChannelFindAndLocMyPosBarDlg() : CDialog(IDD) {}

    // The pane whose actions the buttons run.
    void SetPane(CVoiceChannelChatLeftDlg* pPane) { m_pPane = pPane; }
    // The three background bitmaps, the cap sizes and their copies.
    void LoadSkinImage();
    // The text colour of the two text buttons, normal and hover.
    void SetButtonTextColour(COLORREF cr);
    // Screen coordinates; false while the button has no window.
    bool IsPointOnFindButton(int x, int y) const;
    // The icon of the expand button for the pane's state.
    void ShowExpandState(bool bExpanded);
    UINT ExpandIcon() const { return m_nExpandIcon; }
    // The text the expand button's tip shows.
    const wchar_t* ExpandTip() const;
    int BarHeight() const { return m_sizeLeft.cy; }

    CFreeUIButton m_btnMyPos;
    CFreeUIButton m_btnFind;
    CFreeUIButton m_btnExpand;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override {}
    void OnCancel() override {}
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // The buttons take the bar's scheme.
    void ColourParts(const CColourChange& change) override { ColourSkinnedChildren(*this, change); }

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMyPosClicked();
    afx_msg void OnFindClicked();
    afx_msg void OnExpandClicked();
    DECLARE_MESSAGE_MAP()

private:
    void Layout(int cx, int cy);
    void ComposeBackground(int cx, int cy);
    bool HasPane();

    CBitmap m_bmpBack[3], m_bmpBackPlain[3];
    CBitmap m_bmpComposed;
    SIZE m_sizeLeft = {0, 0};
    SIZE m_sizeRight = {0, 0};
    CToolTipCtrl m_toolTip;
    CVoiceChannelChatLeftDlg* m_pPane = nullptr;
    UINT m_nExpandIcon = ICON_COLLAPSED;
};
