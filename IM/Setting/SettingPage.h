#pragma once
// What every page of the settings window shares: the three data operations
// the window calls, the change notice, the refused-value balloon, the white
// page with its separator lines, Enter doing nothing and Esc closing the
// window as its "取消" does, and dragging the window by the page.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "Platform/Afx/Afx.h"

#include <string>

class CSettingDlg;

// The balloon over the control whose value a page refuses; it stays until
// the page hides it, the focus left where it was.
class CSettingBalloon {
public:
    void Show(CWnd* pControl, const std::wstring& text);
    void Hide();
    bool IsShown() const { return m_tip.GetSafeHwnd() && (m_tip.GetStyle() & WS_VISIBLE); }
    const std::wstring& GetText() const { return m_text; }

private:
    CBubbleTipsDlg m_tip;
    std::wstring m_text;
};

class CSettingPage : public CDialog, public CSchemeTaker {
    DECLARE_DYNAMIC(CSettingPage)
public:
    explicit CSettingPage(UINT nIDTemplate);
    ~CSettingPage() override;

    // The page's window as a child of the settings window.
    virtual BOOL CreatePage(CWnd* pParent);
    // Controls from the stored values.
    virtual void InitData() = 0;
    // True when every value may be stored; otherwise the page shows why.
    virtual bool CheckData() { return true; }
    // Controls into the stored values; false ends the window's save there.
    virtual bool SaveData() = 0;

    // Passed on to every skinned control of the page, then the page and
    // its controls are painted again.
    void TakeScheme(const CColourChange& change) override;
    // The page's controls take their pictures from the current skin again;
    // the window calls it when the skin changes.
    virtual void LoadSkinImage() {}

    // InitData, with the change notices its own control updates post
    // taken as no change.
    void LoadData();
    bool IsLoading() const { return m_bLoading; }

    // Enables "应用" and marks the settings as changed.
    static void NotifyModified();

    CSettingBalloon m_balloon;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    // Section titles whose right hand carries a separator line.
    virtual void GetSeparatorTitles(UINT* /*pIDs*/, int& nCount) const { nCount = 0; }

    afx_msg LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLoaded(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTemplate;
    bool m_bLoading = false;
    CBrush m_brBack;
    COLORREF m_crBrush = 0;
};
