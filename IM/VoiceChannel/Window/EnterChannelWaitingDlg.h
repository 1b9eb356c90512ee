#pragma once
// The box over the channel window while a channel is being entered
// (template 379): an animated picture, "正在进入频道，请稍后.....", the
// channel's id and "取消", which gives the entry up on a release inside it.
// Drawn from the skin's bitmaps; without the model nothing is drawn. UI
// thread only.
#include "FreeUI/WyImageDll.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>

class CEnterChannelWaitingDlg : public CDialog {
public:
    enum { IDD = IDD_ENTER_CHANNEL_WAITING };
    enum { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2 };
    enum : UINT_PTR { TIMER_ANIMATE = 1 };
    enum : UINT { BITMAP_BACK = 140, BITMAP_CANCEL = 333, BITMAP_CANCEL_HOVER = 335, BITMAP_CANCEL_PRESSED = 334, GIF_WAITING = 190 };
    static const UINT kAnimateMs = 200;
    // Where the background bitmap is missing.
    static const int kWidth = 271;
    static const int kHeight = 94;
    static const COLORREF kTextColour = RGB(55, 65, 75);

    // onCancel: leaves the channel without the leave request.
    explicit CEnterChannelWaitingDlg(std::function<void()> onCancel);

    // Creates the box when it has no window; a box not yet shown is shown
    // with the channel's id, at its size, centred and on top.
    void ShowFor(CWnd* pOwner, uint64_t qwChannelID);

    int CancelState() const { return m_nCancelState; }
    const CRect& CancelRect() const { return m_rcCancel; }
    const CRect& AnimationRect() const { return m_rcAnimation; }
    bool HasAnimation() const { return m_pImage != nullptr; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void LoadBitmaps();
    void StartAnimation();
    void SetCancelState(int nState);
    void Draw(CDC& dc, const CRect& rc);
    void GiveUp();

    CBitmap m_bmpBack;
    CRect m_rcCancel;
    CBitmap m_bmpCancel[3];
    CRect m_rcAnimation;
    WyImageObjectPtr m_pImage;
    int m_nCancelState = STATE_NORMAL;
    bool m_bAdvance = false;
    uint64_t m_qwChannelID = 0;
    std::function<void()> m_onCancel;
};
