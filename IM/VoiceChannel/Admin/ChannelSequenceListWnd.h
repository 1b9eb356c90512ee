#pragma once
// The list of the channel-order dialog: one row per first-level
// sub-channel of my channel, with its number, its name and an up and a
// down button, 22 pixels a row; a manager moves rows (the first row's up
// and the last row's down wrap round) and Save sends the order shown as
// 13/161. The window scrolls its rows itself. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeScrollWnd.h"
#include "FreeUI/wyTabWnd.h"

#include <cstdint>
#include <functional>
#include <vector>

class IWYNetworkIO;

struct stChannelOrderEntry {
    char szName[41] = {};
    uint32_t dwSubChannelID = 0;
    uint32_t dwPosition = 0;       // 1-based, after the last sort
    uint16_t wOrder = 0;           // 0 in the model counts as 51
    uint32_t dwSecondaryKey = 0;   // the sub-channel's creation time
};

class CChannelSequenceListWnd : public CFreeScrollWnd, public CFreeColorizeCopies, public IChildTabWnd {
public:
    static constexpr int kRowHeight = 22;
    static constexpr uint16_t kUnorderedOrder = 51;
    static constexpr int kUpLeft = 280, kUpRight = 331, kDownLeft = 341, kDownRight = 392, kButtonHeight = 16;
    static constexpr COLORREF kBack = 0xFFFBF0;
    static constexpr COLORREF kLine = 0xF2E9C8;
    static constexpr COLORREF kFrameInner = 0xD9927C;
    static constexpr COLORREF kFrameOuter = 0xDFA492;
    enum { IDB_UP = 223, IDB_DOWN = 222 };

    explicit CChannelSequenceListWnd(IWYNetworkIO* pNet = nullptr);

    BOOL Create(CWnd* pParent, const RECT& rc, UINT nID);
    // The rows from the model; nothing without one.
    void InitChannelPara();
    // 1-based rows.
    void MoveUp(int nRow);
    void MoveDown(int nRow);
    // Sends the order; false, and nothing sent, without a model.
    bool Save();

    const std::vector<stChannelOrderEntry>& Rows() const { return m_rows; }
    int ScrollOffset() const { return m_nOffset; }
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

    uint64_t m_qwChannelID = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    std::vector<stColorizeCopy> ColorizeCopies() override;

private:
    void UpdateScrollBar();
    void MakeButtonRects();
    void LoadImages();
    int ContentHeight() const { return static_cast<int>(m_rows.size()) * kRowHeight; }
    int ViewHeight();
    void ScrollTo(int nOffset);
    static int RowAt(const std::vector<CRect>& rects, CPoint pt);
    void DrawRow(CDC& dc, int nRow, int y, int cx);
    void DrawButton(CDC& dc, const CRect& rc, CBitmap& image, bool bPressed);

    IWYNetworkIO* m_pNet;
    std::vector<stChannelOrderEntry> m_rows;
    std::vector<CRect> m_upRects;
    std::vector<CRect> m_downRects;
    int m_nOffset = 0;
    int m_nPressedUp = 0;
    int m_nPressedDown = 0;
    CFont m_font;
    CBitmap m_up, m_upCopy, m_down, m_downCopy;
};
