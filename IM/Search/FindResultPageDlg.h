#pragma once
// What the result dialogs of the find pages share: the list's place,
// (17, 14)-(391, 213), framed one pixel outside it; below it the page label
// and the text buttons "查看资料", "全部", "上页" and "下页", which stand on
// the picture the dialog paints and keeps for them. Each result dialog says
// what its buttons do. A child of the find window; UI thread only.
#include "IM/Search/FindPageDlg.h"
#include "IM/Skin/TextButton.h"
#include "Platform/Afx/Afx.h"

class CFindResultPageDlg : public CFindPageDlg {
public:
    static const RECT kListRect;

    virtual void OnSeeInfo() = 0;
    virtual void OnShowAll() = 0;
    virtual void OnPrePage() = 0;
    virtual void OnNextPage() = 0;

    CTextButton m_btnSeeInfo;
    CTextButton m_btnAll;
    CTextButton m_btnPrev;
    CTextButton m_btnNext;

protected:
    // The label's control id and the frame's colour before the scheme.
    CFindResultPageDlg(UINT nIDTemplate, UINT nPageLabelID, COLORREF crFrame);
    ~CFindResultPageDlg() override;

    // "当前第N页" with the 0-based page.
    void SetPageLabel(unsigned nPage);
    // Each button that has a window.
    void EnablePageButtons(bool bPrev, bool bNext);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nPageLabelID;
    COLORREF m_crFrame;
    CStatic m_stcPage;
    CBitmap m_bmpBack;
};
