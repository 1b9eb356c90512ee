#pragma once
// What the two contact choosers share (the discussion group's invitation
// and the flock's): the source rows above the tree ("<全部>", all friends,
// all flocks, each friend group shown, each flock), the tree filled from
// the chosen row with a record per person, what a click on the tree
// offers and which leaves an add takes. A chooser is configured by its
// sources (a flock left out, a chosen flock as a node or as its people)
// and by who may be offered; its dialog keeps the room on the list, how a
// leaf becomes a row and what OK does. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/DisGrpSelectList.h"
#include "IM/ChatBase/GroupSelcetTree.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CContactChooser {
public:
    enum ESource { SOURCE_FRIEND_GROUP = 0, SOURCE_FLOCK = 1, SOURCE_ALL_FRIENDS = 2, SOURCE_ALL_FLOCKS = 3, SOURCE_ALL = 4 };
    struct stSource {
        uint32_t dwID;
        uint32_t dwKind;
    };
    struct stConfig {
        // The flock invited into: no source row and no node.
        uint32_t dwSkipFlock = 0;
        // A single flock chosen shows as a node above its people (else its
        // people stand at the top).
        bool bFlockAsNode = false;
        // Each node's people in the tree's order (present first, by name).
        bool bSortLeaves = false;
        // Who is offered as a leaf; null offers everyone.
        std::function<bool(uint32_t dwUserID)> offered;
    };
    // Whether a person is already on the dialog's list.
    typedef std::function<bool(uint32_t dwUserID)> TakenFn;
    // What an add took: nothing for want of room, a part, or every leaf.
    enum class EAdd { Full, Part, All };

    CContactChooser(CGroupSelectTree& tree, CFreeComboBox& sources, stConfig config);

    // The flock invited into, from the next filling on.
    void SkipFlock(uint32_t dwFlockID) { m_config.dwSkipFlock = dwFlockID; }

    // The tree on the owner at rc, with the nodes' pictures and the heads.
    void CreateTree(CWnd& owner, const CRect& rc, UINT nID, CImageList* pHeads);
    // The three node pictures again (the flock icon, a friend group's open
    // and closed arrows), after the skin changed.
    void LoadNodeImages();
    // The source rows again, the first chosen; false when the box refused
    // a row (the rows it took stay).
    bool FillSources();
    // The tree again from the chosen row.
    void FillTree();
    // The tree emptied, its leaves' records with it.
    void ClearTree();

    // What a click on the tree offers (the two words of
    // WM_GROUPSELECT_CLICK): a leaf not taken, or a node with one.
    bool OffersAny(WPARAM wParam, LPARAM lParam, const TakenFn& taken) const;
    // The selected leaves not taken (with bWholeSubtrees the people under
    // a selected node too), each person once, the first nRoom of them to
    // take(); Full when nRoom is 0.
    EAdd AddSelection(bool bWholeSubtrees, size_t nRoom, const TakenFn& taken,
                      const std::function<void(wyCommonTreeCtrlItem*, const stGroupSelectRecord&)>& take);
    // The refusal box's text of an add, null for one that took all.
    static const wchar_t* RefusalOf(EAdd result);

    // The head picture of a person in a state: in colour while present.
    static int HeadIndex(uint32_t dwUserID, uint16_t wState);
    // "name(id)", the id alone when the name is empty.
    static std::wstring NameWithID(const std::wstring& name, uint32_t dwUserID);

    std::vector<stSource> m_sources;
    // Every person's leaf with its record.
    std::map<wyCommonTreeCtrlItem*, stGroupSelectRecord> m_itemMap;

private:
    void AddGroupNodes();
    void AddFlockNodes();
    void AddGroupLeaves(wyCommonTreeCtrlItem* hParent, uint16_t wGroupID);
    void AddFlockLeaves(wyCommonTreeCtrlItem* hParent, uint32_t dwFlockID);
    void AddLeaf(wyCommonTreeCtrlItem* hParent, uint32_t dwUserID, uint32_t dwFlockID, const std::wstring& name, uint16_t wState);
    void AddSource(const std::wstring& text, uint32_t dwID, uint32_t dwKind, bool& bAllTaken);

    CGroupSelectTree& m_tree;
    CFreeComboBox& m_cmbSources;
    stConfig m_config;
    CImageList m_nodeImages;
    std::vector<std::unique_ptr<stGroupSelectRecord>> m_records;
};

// A dialog built on a chooser and the list of the chosen: the tree's clicks
// (a click offers "添加" when it shows someone to add, a right click greys
// the two move buttons, a double click adds the chosen leaves), the list's
// clicks (a selected row that may go offers "删除"), the two move buttons,
// a double click on the list, OK that waits for enough rows, and the
// refusal boxes, and the buttons' and the tree's pictures. The dialog gives
// the room on the list and how a leaf becomes a row.
class CContactChooserDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CContactChooserDlg)
public:
    // The list's side of a dialog.
    struct stListSide {
        CDisGrpSelectList::stConfig list;
        // OK takes this many rows.
        int nMinRows;
        // An add that took only a part leaves the selections as they were
        // (else it ends as a whole add does).
        bool bPartKeepsSelection;
    };

    // The selected leaves onto the list (with bWholeSubtrees also the
    // people under a selected node), as far as there is room; a refusal
    // when not all fit.
    void AddSelectedUser(bool bWholeSubtrees);
    // The list's selected rows that may go, gone.
    void DelSelectedUser();

    CGroupSelectTree m_tree;
    CDisGrpSelectList m_list;
    CFreeUIButton m_btnAdd;
    CFreeUIButton m_btnDel;
    CFreeUIButton m_btnCancel;

protected:
    // sources and ok: the dialog's box of source rows and its OK button,
    // members of the dialog.
    CContactChooserDlg(UINT nIDTemplate, CWnd* pParent, int nTitleButton, CFreeComboBox& sources, CFreeUIButton& ok,
                       CContactChooser::stConfig config, const stListSide& side);

    // The rows the list may still take; false when no add may be tried
    // (the dialog reported why).
    virtual bool RoomLeft(size_t& nRoom) = 0;
    // A leaf the add took, onto the list.
    virtual void TakeLeaf(wyCommonTreeCtrlItem* pItem, const stGroupSelectRecord& record) = 0;
    // After rows came or went.
    virtual void OnRowsChanged() {}

    bool IsInvited(uint32_t dwUserID) const { return m_list.Holds(dwUserID); }
    // "添加" and "删除" greyed.
    void GreyMoveButtons();
    // OK once the list holds enough rows; greyed when it holds too few.
    void EnableOKWhenEnough();
    void GreyOKWhenTooFew();
    // Neither the tree nor the list keeps a selection.
    void ClearSelections();
    // A box with the text over the dialog; it stays open.
    void Refuse(const wchar_t* pszText);

    // The move buttons start greyed.
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;

    afx_msg LRESULT OnTreeClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTreeRightClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTreeDoubleClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListClick(WPARAM wParam, LPARAM lParam);
    afx_msg void OnListDoubleClick(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnAdd();
    afx_msg void OnDel();
    DECLARE_MESSAGE_MAP()

    CContactChooser m_chooser;

private:
    CFreeUIButton& m_btnConfirm;
    const int m_nMinRows;
    const bool m_bPartKeepsSelection;
};
