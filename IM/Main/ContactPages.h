#pragma once
// The three pages of the contact panel: friends, groups (flocks and
// discussion groups) and recent contacts. Each is a child dialog with the
// search bar on top and its tree below; the trees fill themselves from the
// relation model (their own windows), the pages only host and place them.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkButton.h"
#include "FreeUI/wyRichTreeCtrl.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/Main/GroupTree.h"
#include "IM/Main/LatestTree.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/ObscureSearchFuncBaseDlg.h"
#include "IM/Main/RichFriendTree.h"

class CContactPageDlg : public CObscureSearchFuncBaseDlg, public IChildTabWnd {
public:
    enum { IDC_PAGE_TREE = 100 };

    // tree: the page's own tree member, of whatever tree class the page has.
    CContactPageDlg(UINT nIDTemplate, wyRichTreeCtrl& tree) : CObscureSearchFuncBaseDlg(nIDTemplate), m_tree(tree) {}

    // The page's tree; its window exists once the page's does.
    wyRichTreeCtrl& m_tree;

    // The search bar, then the tree under it (or over the whole page when
    // the bar is hidden).
    virtual void UpdateLayout();
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

protected:
    // The tree's window, empty at first; a page with its own tree class
    // creates and fills that.
    virtual BOOL CreateTree();
    virtual void PlaceTree(const CRect& rc) { m_tree.MoveWindow(&rc); }
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

// Friends by friend group, filled from the relation model when the page's
// window is made; a re-click of its tab collapses or restores every group.
class CFriendTreeDlg : public CContactPageDlg {
public:
    enum { IDD = IDD_FRIEND_TREE };
    // The host must outlive the page.
    explicit CFriendTreeDlg(CFriendTreeHost& host) : CContactPageDlg(IDD, m_friendTree), m_host(host) {}

    CRichFriendTree m_friendTree;
    CImageList m_groupImages;

protected:
    BOOL CreateTree() override;
    void PlaceTree(const CRect& rc) override { m_friendTree.MoveToRect(rc.left, rc.top, rc.Width(), rc.Height()); }
    afx_msg LRESULT OnReClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CFriendTreeHost& m_host;
};

// The groups page: the flock and discussion-group tree, or, while the
// user has neither, four hint rows that create and find them.
class CFlockTreeDlg : public CContactPageDlg {
public:
    enum { IDD = IDD_FLOCK_TREE };
    enum { ROW_COUNT = 4 };
    CFlockTreeDlg();

    // Hint rows or the tree, by what the model holds.
    void UpdateLayout() override;
    bool AreHintRowsShown() const;

    // A flock the model gained: its item, the hint rows or the tree, the
    // groups tab's counter.
    void FlockAdded(uint32_t dwFlockID, const char* pszName);
    void FlockRemoved(uint32_t dwFlockID);

    CGroupTree m_groupTree;
    wyRichTreeCtrlItem*& m_hDiscussRoot;
    CFreeUIButton m_rowIcons[ROW_COUNT];
    CLinkButton m_rowLinks[ROW_COUNT];

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The recent contacts, newest first when the page is made.
class CLatestTreeDlg : public CContactPageDlg {
public:
    enum { IDD = IDD_LATEST_TREE };
    CLatestTreeDlg() : CContactPageDlg(IDD, m_latestTree) {}

    CLatestTree m_latestTree;

protected:
    BOOL OnInitDialog() override;
};
