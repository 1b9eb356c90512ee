#pragma once
// The voice channel a person is in, with the links "进入频道" and
// "查看频道". The user card sizes and places it, then fills and shows it;
// it hides itself a second after the pointer left both it and the card's
// channel line, or after a click on a link.
#include "FreeUI/SingleDialogTL.h"
#include "IM/Main/UserInforTipsIds.h"

#include <cstdint>
#include <string>

class CCurChannelInfoTipsDlg : public CDialog, public CSingleDialog<CCurChannelInfoTipsDlg> {
public:
    enum { IDD = IDD_CUR_CHANNEL_TIPS, TIMER_HIDE = 1, HIDE_CHECK_MS = 1000, HEIGHT = 66 };
    enum { HOVER_NONE = 0, HOVER_ENTER = 1, HOVER_VIEW = 2 };

    CCurChannelInfoTipsDlg() : CDialog(IDD) {}
    ~CCurChannelInfoTipsDlg() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }

    // Fills the texts, lays the links out, starts the hide check and shows
    // the window without activating it.
    void SetChannel(uint64_t qwChannelID, const std::wstring& name);
    void HideChannelTips();

    // The window's width for the wider of its two texts.
    static int WidthForText(int nTextWidth) { return nTextWidth < 141 ? 160 : nTextWidth + 20; }
    static std::wstring IdText(uint64_t qwChannelID);
    static std::wstring NameText(const std::wstring& name) { return L"频道名称: " + name; }

    const CRect& EnterRect() const { return m_rcEnter; }
    const CRect& ViewRect() const { return m_rcView; }
    int GetHover() const { return m_nHover; }
    uint64_t GetChannelID() const { return m_qwChannelID; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void DrawLink(CDC& dc, const CRect& rc, const wchar_t* pszText, bool bHover);

    int m_nHover = HOVER_NONE;
    CRect m_rcEnter{0, 0, 0, 0};
    CRect m_rcView{0, 0, 0, 0};
    uint64_t m_qwChannelID = 0;
    std::wstring m_strIdText;
    std::wstring m_strNameText;
};
