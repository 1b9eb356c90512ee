#pragma once
// The strip of three tabs at the top of the channel window's left pane:
// "管理员", "看谁说话" and the channel mode with its drop-down arrow. It
// draws, follows the hover and tells its parent of every release
// (WM_USER+526, the tab under the cursor or -1); the pane decides what a
// click does. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "Platform/Afx/Afx.h"

#include <string>

class CChannelManagerModeBar : public CDialog, public CFreeColorizeCopies {
public:
    enum { IDD = IDD_CHANNEL_MODE_BAR };
    enum { kTabs = 3, kStates = 3, STATE_NORMAL = 0, STATE_HOVER = 1, STATE_CURRENT = 2 };
    enum { TAB_MANAGERS = 0, TAB_SPEAKERS = 1, TAB_MODE = 2 };
    static const UINT WM_TAB_RELEASED = WM_USER + 526;
    static const int kIconSize = 16;
    static const int kIconX = 5;
    static const int kTextX = 23;
    static const int kTextHeight = 10;

    CChannelManagerModeBar();

    // The background and tab bitmaps from the skin, the cap sizes, the tab
    // geometry and the recoloured copies.
    void LoadSkinImage();
    // Tab 2's text; repaints tab 2.
    void SetModeText(const wchar_t* pszText);
    // The tab becomes selectable and current; the old and the new tab are
    // repainted.
    void SetCurrentTab(int nTab);
    // The tab under a client point; -1 outside the tabs.
    int TabFromPoint(CPoint point) const;
    // As tall as the left cap.
    int BarHeight() const { return m_sizeLeft.cy; }

    CRect m_rcTab[kTabs];
    bool m_bSelectable[kTabs] = {true, true, true};
    int m_nHover = -1;
    int m_nCurrent = TAB_MANAGERS;
    COLORREF m_crText = 0;
    std::wstring m_strText[kTabs];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::vector<stColorizeCopy> ColorizeCopies() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC& dc, const CRect& rcClient);
    void ComputeTabs();
    void RepaintTab(int nTab);

    // Left cap, middle (stretched), right cap.
    CBitmap m_bmpBack[3], m_bmpBackPlain[3];
    CBitmap m_bmpTab[kStates][kTabs], m_bmpTabPlain[kStates][kTabs];
    SIZE m_sizeLeft = {0, 0};
    SIZE m_sizeRight = {0, 0};
    HICON m_hIcon[kTabs] = {};
    bool m_bTracking = false;
};
