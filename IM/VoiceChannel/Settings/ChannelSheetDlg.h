#pragma once
// The tabbed settings windows of the voice channels (the channel's, a
// sub-channel's and the user's own, templates 350, 352 and 325): a
// vertical tab strip on the left, one page at a time beside it, "确定" and
// "取消" in the bottom band. The sheet owns what they share: the tabs made
// from the page table, each page's window made on first use, the switch
// that a page holding a wrong entry refuses (the strip then shows the page
// still in front), OK waiting for a change, the colour scheme handed to
// the column, the buttons, the strip and the pages, and the window's end,
// which deletes it. A window gives its table, its layout and what its OK
// saves. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

#include <vector>

class CChannelSheetDlg : public CSkinDialog {
public:
    enum { WIDTH = 524, HEIGHT = 430, COLUMN_WIDTH = 130 };
    // One tab: its text, its page and the page's template.
    struct stPage {
        const wchar_t* pszText;
        CChannelSetPageDlg* pPage;
        UINT nTemplate;
    };
    // Where the picture of the tab column is drawn: on the window (the
    // strip may start lower, leaving room for a head picture above it) or
    // as the strip's own background, its selection drawn over it.
    enum class EColumn { OnWindow, InStrip };
    struct stLayout {
        const wchar_t* pszCaption;
        EColumn column;
        // The strip's top below the top margin.
        int nStripTop;
        // The right edge of every tab inside the strip.
        int nTabRight;
    };


    // The page in front (null before the window is made).
    CWnd* CurrentPage() const { return m_pCurPage; }
    // The tab's page in front and its tab selected; false, nothing changed,
    // when the page in front refuses to be left or the tab is not there.
    bool SelectTab(int nTab);

    CSkinTab m_tab;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    // pages: the table in tab order, the first shown when the window is
    // made; its pages are members of the derived window. The first nTabs
    // rows have tabs (all when negative); the others show only when the
    // window asks, and take the colour scheme as well.
    CChannelSheetDlg(UINT nIDTemplate, const stLayout& layout, std::vector<stPage> pages, int nTabs = -1);

    int TabCount() const { return m_nTabs; }
    // The page in front without asking the one shown; nothing when the tab
    // is not there.
    void ShowTab(int nTab);
    // The page in front, its window made on first use; its tab is selected
    // when the table has it.
    void ShowPage(CChannelSetPageDlg& page, UINT nTemplate);
    // The tab's page in front with the focus in one of its boxes; nothing
    // when the tab is not there.
    void FocusTab(int nTab, CWnd& box);
    CRect PageArea();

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
    // The page in front refuses to be left (its balloon says why).
    virtual bool HoldsWrongEntry() { return false; }
    // After a tab's page came in front by a click or SelectTab; bNewPage
    // when another page was in front before.
    virtual void OnTabShown(int, bool) {}
    // OK in editing mode: what it saves; false keeps the window open.
    virtual bool SaveOnOK() = 0;
    // Cancel and the close button, before the window goes.
    virtual void OnDismiss() {}
    // The window's own parts beside the strip, after the sheet's.
    virtual void LayOutOwnParts() {}

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnCloseBtn() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadSkinImage() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    // The column picture and the pages (their own controls) take the
    // scheme with the skinned children.
    void ColourChildren(const CColourChange& change) override;
    void PostNcDestroy() override;

    afx_msg LRESULT OnTabClicked(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void CreateButtons();
    void InitTabs();
    void LayOut();
    void OnBtnOK();
    int TabOf(const CWnd* pPage) const;

    const stLayout m_layout;
    const std::vector<stPage> m_pages;
    const int m_nTabs;
    bool m_bEditing = false;
    CChannelSetPageDlg* m_pCurPage = nullptr;
    CSettingListBack m_column;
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
