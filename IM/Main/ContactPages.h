#pragma once
// The three pages of the contact panel: friends, groups (flocks and
// discussion groups) and recent contacts. Each is a child dialog with the
// search bar on top and its tree below; the trees fill themselves from the
// relation model (their own windows), the pages only host and place them.
#include "FreeUI/wyRichTreeCtrl.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/Main/MainIds.h"
#include "IM/Search/ObscureSearchFuncBaseDlg.h"

class CContactPageDlg : public CObscureSearchFuncBaseDlg, public IChildTabWnd {
public:
    enum { IDC_PAGE_TREE = 100 };

    explicit CContactPageDlg(UINT nIDTemplate) : CObscureSearchFuncBaseDlg(nIDTemplate) {}

    // The page's tree; its window exists once the page's does.
    wyRichTreeCtrl m_tree;

    // The search bar, then the tree under it (or over the whole page when
    // the bar is hidden).
    virtual void UpdateLayout();
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

// Friends by friend group: group nodes carry the group id, user items the
// user id.
class CFriendTreeDlg : public CContactPageDlg {
public:
    enum { IDD = IDD_FRIEND_TREE };
    CFriendTreeDlg() : CContactPageDlg(IDD) {}

    // Every group collapsed, or the remembered expansion back.
    void ToggleCollapseAll();

    CImageList m_groupImages;

protected:
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnReClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bCollapsedAll = false;
};

// Flocks at the top level (data: flock id) and one node of discussion
// groups whose children carry the discussion-group ids.
class CFlockTreeDlg : public CContactPageDlg {
public:
    enum { IDD = IDD_FLOCK_TREE };
    CFlockTreeDlg() : CContactPageDlg(IDD) {}

    wyRichTreeCtrlItem* m_hDiscussRoot = nullptr;
};

class CLatestTreeDlg : public CContactPageDlg {
public:
    enum { IDD = IDD_LATEST_TREE };
    CLatestTreeDlg() : CContactPageDlg(IDD) {}
};
