#pragma once
// The page of a private or temporary chat's right pane that shows the two
// people of the conversation: the peer's big head near the top and the own
// big head near the bottom, each in its frame, with each person's level as
// a row of level icons under the tooltip "等级:%u级". The host sets
// friendId before creating it (dialog IDD_PERSONAL_SHOW as a child), sizes
// it and calls RefreshAll when heads or the own data change. A left-button
// press is handed on to the host, which drags the chat window with it.
// UI thread only.
#include "FreeUI/ColourTarget.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

class CPersonalShowDlg : public CDialog, public CSkinnedPane {
public:
    CPersonalShowDlg();
    ~CPersonalShowDlg() override;

    // The peer's user id; set before the window is created.
    uint32_t friendId = 0;

    BOOL OnInitDialog() override;
    // The width the pane is made with: the width its host gives it while it
    // shows, whatever the host stretched it to meanwhile; 0 before creation.
    int GetShowWidth() const { return m_nShowWidth; }
    // The big heads (size 3) of the own user and of the peer.
    void SetMyShowFace();
    void SetMyFriendShowFace();
    // The level rows: level max(level, 1), centred across the pane; the
    // peer's row stays as it was while the peer is no known user.
    void RefreshMyLevel();
    void RefreshFriendLevel();
    // Rebuilds the background and repaints.
    void RedrawBackground();
    // Both heads, both levels, the background, a repaint.
    void RefreshAll();
    // The colour scheme changed: the colourised images are drawn anew.
    void TakeScheme(const CColourChange&) override { RedrawBackground(); }

    // The tooltip a level row carries.
    static std::wstring LevelTipText(unsigned nLevel);

    CLevelPlayCtrl m_myLevel;
    CLevelPlayCtrl m_friendLevel;
    CToolTipCtrl m_tooltip;
    COLORREF m_crTabText = 0;
    int m_nShowWidth = 0;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct stSkinPos {
        int nHeadX = 0;
        int nHeadY = 0;
        int nMyLevelY = 0;
        int nFriendLevelY = 0;
        int nFriendX = 0;
        int nFriendY = 0;
        int nMyToBottom = 0;
    };
    void LoadSkin();
    void LoadImages();
    void BuildBackground();
    void DrawShow(CDC& dc, int y, CBitmap& head);
    void PlaceLevel(CLevelPlayCtrl& ctrl, int y, unsigned nLevel);

    stSkinPos m_pos;
    CBitmap m_bmpFrame;
    CBitmap m_bmpTop;
    CBitmap m_bmpMiddle;
    CBitmap m_bmpBottom;
    CBitmap m_bmpMyHead;
    CBitmap m_bmpFriendHead;
    CBitmap m_bmpBack;
};
