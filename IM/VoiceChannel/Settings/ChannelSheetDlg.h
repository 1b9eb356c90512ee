#pragma once
// The tabbed settings windows of the voice channels (the channel's, a
// sub-channel's and the user's own, templates 350, 352 and 325), on the
// settings sheet: their size and pictures, pages that are channel pages
// (their own pictures again after a skin change), and the editing mode:
// OK waits for a change that a page reports, and saves only while
// editing. UI thread only.
#include "IM/Skin/SettingSheetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

#include <vector>

class CChannelSheetDlg : public CSettingSheetDlg {
public:
    enum { WIDTH = 524, HEIGHT = 430, COLUMN_WIDTH = 130 };
    // One tab: its text, its channel page and the page's template.
    struct stPage {
        const wchar_t* pszText;
        CChannelSetPageDlg* pPage;
        UINT nTemplate;
    };
    // What the channel windows set of the sheet's layout; the size, the
    // pictures and the column's width are the channels' own.
    struct stLayout {
        const wchar_t* pszCaption;
        EColumn column;
        int nStripTop;
        int nTabRight;
    };

protected:
    CChannelSheetDlg(UINT nIDTemplate, const stLayout& layout, std::vector<stPage> pages, int nTabs = -1);

    // Editing: the pages take input and OK stays greyed until a page
    // changes; viewing: the pages are read-only and OK only closes.
    template <class... TPages>
    void SetEditing(bool bEditing, TPages&... pages)
    {
        m_bEditing = bEditing;
        if (m_btnOK.GetSafeHwnd())
            m_btnOK.EnableWindow(!bEditing);
        (pages.SetEditMode(bEditing), ...);
    }
    bool IsEditingSheet() const { return m_bEditing; }
    // The saves of the pages that have a window, in order, stopping at the
    // first refusal.
    template <class... TPages>
    static bool SaveInOrder(TPages&... pages)
    {
        return (... && (!pages.GetSafeHwnd() || pages.SaveResult()));
    }
    // Whether one of the pages that have a window holds a wrong entry (its
    // balloon says which).
    template <class... TPages>
    static bool AnyWrongEntry(TPages&... pages)
    {
        return (... || (pages.GetSafeHwnd() && !pages.CheckInput()));
    }
    // OK in editing mode: what it saves; false keeps the window open.
    virtual bool SaveOnOK() = 0;
    // Cancel and the close button, before the window goes.
    virtual void OnDismiss() {}

    BOOL OnInitDialog() override;
    bool SaveForOK() final { return !m_bEditing || SaveOnOK(); }
    ECancel CancelChoice() final;
    void LoadSkinImage() override;

    afx_msg LRESULT OnPageChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    const std::vector<CChannelSetPageDlg*> m_channelPages;
    bool m_bEditing = false;
};

// The window of its kind, made once from make() on the parent, shown
// without taking the activation and brought forward; null when it could
// not be made.
template <class TDlg, class TMake>
TDlg* ShowSingleSheet(CWnd* pParent, TMake make)
{
    TDlg* pDlg = TDlg::GetSingleton();
    if (!pDlg) {
        pDlg = make();
        if (!pDlg->Create(TDlg::IDD, pParent)) {
            delete pDlg;
            return nullptr;
        }
    }
    if (!pDlg->GetSafeHwnd())
        return nullptr;
    pDlg->ShowWindow(SW_SHOWNOACTIVATE);
    pDlg->SetForegroundWindow();
    return pDlg;
}
