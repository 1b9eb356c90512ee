#pragma once
// The tabbed settings windows (a voice channel's, a sub-channel's, the
// user's own in the channels, a flock's): a vertical tab strip in a left
// column, one page at a time beside it, "确定" and "取消" in the bottom
// band. The sheet owns what they share: the tabs made from the page table,
// each page's window made on first use, the switch that the window may
// refuse (the strip then shows the page still in front), OK that closes
// once the window's save took, Cancel and the close button that close
// unless the window keeps itself or saves first, the column's picture, the
// colour scheme handed to the column, the strip and the pages, and the
// window's end, which deletes it. Enter does nothing: only the button
// saves. A window gives its table, its layout and what OK and Cancel do.
// UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"
#include "IM/Skin/WhitePageDlg.h"

#include <vector>

class CSettingSheetDlg : public CSkinDialog {
public:
    // Every sheet's template puts its strip at IDC_SHEET_TAB; the sheet
    // makes the two buttons with these commands.
    enum { IDC_SHEET_OK = 1058, IDC_SHEET_CANCEL = 1089, IDC_SHEET_TAB = 1335 };
    // One tab: its text, its page and the page's template.
    struct stSheetPage {
        const wchar_t* pszText;
        CWhitePageDlg* pPage;
        UINT nTemplate;
    };
    // Where the picture of the tab column is drawn: on the window (the
    // strip may start lower, leaving room for a picture above it) or as the
    // strip's own background, its selection drawn over it.
    enum class EColumn { OnWindow, InStrip };
    struct stSheetLayout {
        // Null: the window sets its caption itself.
        const wchar_t* pszCaption;
        SIZE size;
        EColumn column;
        UINT nColumnPicture;
        // The selected tab's picture.
        UINT nTabPicture;
        // 0: the column picture's width.
        int nColumnWidth;
        // The strip's top below the top margin.
        int nStripTop;
        // The left and right edges of every tab inside the strip.
        int nTabLeft, nTabRight;
    };

    // The push buttons the sheets and the flock's transfer windows make
    // themselves: the size of Pixbank 333, its four state pictures, the
    // text at (20, 5) in the shared font.
    static void CreatePushButton(CFreeUIButton& button, CWnd* pParent, UINT nID, const wchar_t* pszText);
    // The four state pictures again, for a new skin.
    static void LoadPushButtonStates(CFreeUIButton& button);

    // The page in front (null before the window is made).
    CWnd* CurrentPage() const { return m_pCurPage; }
    // The tab opened and its tab selected; false, nothing changed, when
    // the window refuses to leave the page in front or the tab is not there.
    bool SelectTab(int nTab);

    CSkinTab m_tab;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    // What Cancel and the close button do.
    enum class ECancel { Close, Keep, SaveFirst };

    // pages: the table in tab order, the first shown when the window is
    // made; its pages are members of the derived window. The first nTabs
    // rows have tabs (all when negative); the others show only when the
    // window asks, and take the colour scheme as well.
    CSettingSheetDlg(UINT nIDTemplate, const stSheetLayout& layout, std::vector<stSheetPage> pages, int nTabs = -1);

    int TabCount() const { return m_nTabs; }
    // The first nTabs rows of the table have tabs; the selection stays
    // when its tab is still there.
    void SetTabCount(int nTabs);
    const std::vector<stSheetPage>& Pages() const { return m_pages; }
    // The page in front without asking the window; nothing when the tab is
    // not there.
    void ShowTab(int nTab);
    // The page in front, its window made on first use; its tab is selected
    // when the strip has it.
    void ShowPage(CWhitePageDlg& page, UINT nTemplate);
    // The tab's page in front with the focus in one of its boxes; nothing
    // when the tab is not there.
    void FocusTab(int nTab, CWnd& box);
    CRect PageArea();
    int ColumnWidth();
    // OK: closes once SaveForOK took. Cancel: as CancelChoice says.
    void Accept();
    void Dismiss();

    // The window refuses to leave the page in front (its balloon says why).
    virtual bool HoldsWrongEntry() { return false; }
    // What choosing a tab does: its page in front.
    virtual void OpenTab(int nTab) { ShowTab(nTab); }
    // After a tab was opened by a click or SelectTab; bNewPage when
    // another page was in front before.
    virtual void OnTabShown(int, bool) {}
    // OK: what it saves; false keeps the window open.
    virtual bool SaveForOK() = 0;
    virtual ECancel CancelChoice() { return ECancel::Close; }
    // The window's own parts beside the strip, after the sheet's.
    virtual void LayOutOwnParts() {}

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { Dismiss(); }
    void OnCloseBtn() override { Dismiss(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadSkinImage() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    // The column picture and the pages (their own controls) take the
    // scheme with the skinned children.
    void ColourChildren(const CColourChange& change) override;
    void PostNcDestroy() override;

    afx_msg LRESULT OnTabClicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CWhitePageDlg* m_pCurPage = nullptr;

private:
    void LayOut();
    void Close();
    int TabOf(const CWnd* pPage) const;

    const stSheetLayout m_layout;
    const std::vector<stSheetPage> m_pages;
    int m_nTabs;
    CSettingListBack m_column;
};
