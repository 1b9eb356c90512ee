/*
 * Fills a tree with people from the chosen source row and moves selected people onto a dialog's
 * list. FillSources keeps m_sources parallel to the combo box rows, FillTree looks the chosen row
 * up there and hangs leaves under groups and flocks, and AddLeaf ties each leaf to a record that
 * clicks and adds read back. The tree holds plain pointers to records owned by m_records, so both
 * are emptied together. The dialog half turns messages into button states and hands IsInvited and
 * TakeLeaf to the chooser as callbacks, so the chooser itself does not know the list.
 */
#include "IM/ChatBase/ContactChooser.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"

#include <cwchar>
#include <set>

namespace {
// The node pictures: the flock icon, then a friend group's open and
// closed arrows.
const int kFlockNodeImage = 0, kGroupOpenImage = 1, kGroupClosedImage = 2;

using im_context::Model;

// No strangers, no black list, none without people.
bool IsShownGroup(uint16_t wGroupID, const CFriendGroup& group)
{
    return wGroupID != RELATIONGROUPID_SYSTEM_STRANGER && wGroupID != RELATIONGROUPID_SYSTEM_BLACKLIST && !group.GetUsers().empty();
}

// nSize is the size of the whole name field, not the length of the text in it. The fallback text
// applies to tree nodes only; the source rows convert the same field without it.
std::wstring NodeText(const char* pszName, size_t nSize)
{
    const std::wstring name = appFieldToWide(pszName, nSize, CP_OEMCP);
    return name.empty() ? std::wstring(L"未命名") : name;
}
} // namespace

CContactChooser::CContactChooser(CGroupSelectTree& tree, CFreeComboBox& sources, stConfig config)
    : m_tree(tree), m_cmbSources(sources), m_config(std::move(config))
{
}

// States 4 to 7 inclusive ask for kind 6 and any other state for kind 1, so state 3 gives kind 1
// and state 7 kind 6. Without a head manager the index is 0.
int CContactChooser::HeadIndex(uint32_t dwUserID, uint16_t wState)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetUserHeadIndex(dwUserID, wState >= 4 && wState <= 7 ? 6 : 1) : 0;
}

std::wstring CContactChooser::NameWithID(const std::wstring& name, uint32_t dwUserID)
{
    // The largest id makes "(4294967295)", 12 characters and a terminator, which fits in 24. The
    // tail is added in either case: id 123 with an empty name gives "123(123)".
    wchar_t szTail[24];
    swprintf(szTail, 24, L"(%u)", dwUserID);
    return (name.empty() ? std::to_wstring(dwUserID) : name) + szTail;
}

// -- the tree and its pictures -----------------------------------------------------------------

void CContactChooser::CreateTree(CWnd& owner, const CRect& rc, UINT nID, CImageList* pHeads)
{
    m_tree.m_metrics.nImageWidth = m_tree.m_metrics.nImageHeight = 16;
    m_tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, &owner, nID);
    m_tree.m_hNotifyWnd = owner.GetSafeHwnd();
    m_tree.SetImageList(&m_nodeImages);
    // Only the pointer is stored, so the head list has to live as long as the tree draws with it.
    m_tree.m_pImageList = pHeads;
}

void CContactChooser::LoadNodeImages()
{
    // The list is rebuilt from nothing, and the order of the three adds must match
    // kFlockNodeImage, kGroupOpenImage and kGroupClosedImage, which are used as plain indices.
    m_nodeImages.DeleteImageList();
    m_nodeImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
    m_nodeImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(480)));
    CFreeUIHelper::AddImageListBitmap(&m_nodeImages, g_AppResources.hPixbank, 338);
    CFreeUIHelper::AddImageListBitmap(&m_nodeImages, g_AppResources.hPixbank, 337);
    // Deleting the list destroyed the handle the tree was using, so an existing tree is given the
    // new one. Before the window exists this is skipped, and CreateTree passes the list on
    // instead.
    if (m_tree.GetSafeHwnd())
        m_tree.SetImageList(&m_nodeImages);
}

// -- the sources ---------------------------------------------------------------------------------

void CContactChooser::AddSource(const std::wstring& text, uint32_t dwID, uint32_t dwKind, bool& bAllTaken)
{
    // The source is recorded only after the box took its text. A refused row therefore leaves no
    // entry behind, and row n of the box still matches m_sources[n] as long as the box keeps rows
    // in the order they were added.
    if (m_cmbSources.AddString(text.c_str()) < 0) {
        bAllTaken = false;
        return;
    }
    m_sources.push_back({dwID, dwKind});
}

bool CContactChooser::FillSources()
{
    m_sources.clear();
    m_cmbSources.ResetContent();
    bool bAllTaken = true;
    AddSource(L"<全部>", 0, SOURCE_ALL, bAllTaken);
    AddSource(L"<所有好友列表>", 0, SOURCE_ALL_FRIENDS, bAllTaken);
    AddSource(L"<所有群列表>", 0, SOURCE_ALL_FLOCKS, bAllTaken);
    // Without a relation manager the box holds just the three fixed rows, and the result still
    // tells only whether the box took them.
    if (CRelationManager* pRelations = Model()) {
        for (const auto& group : pRelations->GetFriendGroups())
            if (IsShownGroup(group.first, group.second))
                AddSource(appFieldToWide(group.second.m_name, sizeof(group.second.m_name), CP_OEMCP), group.first, SOURCE_FRIEND_GROUP,
                          bAllTaken);
        for (const auto& flock : pRelations->GetFlocks())
            if (flock.first != m_config.dwSkipFlock)
                AddSource(appFieldToWide(flock.second.m_name, sizeof(flock.second.m_name), CP_OEMCP), flock.first, SOURCE_FLOCK, bAllTaken);
    }
    m_cmbSources.SetCurSel(0);
    return bAllTaken;
}

// -- the tree ------------------------------------------------------------------------------------

void CContactChooser::ClearTree()
{
    // The nodes go before the records, because each leaf's m_dwData points into m_records and
    // would dangle if the records were freed first.
    m_tree.DeleteAllNodes();
    m_itemMap.clear();
    m_records.clear();
}

void CContactChooser::FillTree()
{
    ClearTree();
    // The old tree is already gone here, so with no row chosen, or no relation manager, it stays
    // empty.
    const int nSel = m_cmbSources.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_sources.size()) || !Model())
        return;
    const stSource source = m_sources[static_cast<size_t>(nSel)];
    switch (source.dwKind) {
    case SOURCE_FRIEND_GROUP: AddGroupLeaves(CTI_ROOT, static_cast<uint16_t>(source.dwID)); break;
    case SOURCE_FLOCK: {
        // A flock that has gone since the sources were filled leaves hParent at the root, and
        // AddFlockLeaves then finds no flock and adds nothing.
        const CFlock* pFlock = Model()->GetFlock(source.dwID);
        wyCommonTreeCtrlItem* hParent = CTI_ROOT;
        if (pFlock && m_config.bFlockAsNode)
            hParent = m_tree.InsertRootItem(NodeText(pFlock->m_name, sizeof(pFlock->m_name)).c_str(), kFlockNodeImage, kFlockNodeImage,
                                            CTI_ROOT);
        // hParent is null only when inserting the flock's node failed; its people are then left
        // out rather than put at the top.
        if (hParent)
            AddFlockLeaves(hParent, source.dwID);
        break;
    }
    case SOURCE_ALL_FRIENDS: AddGroupNodes(); break;
    case SOURCE_ALL_FLOCKS: AddFlockNodes(); break;
    case SOURCE_ALL:
        // Someone who is both a friend and a flock member gets a leaf in each place. AddSelection
        // sorts out such doubles later, by user id.
        AddGroupNodes();
        AddFlockNodes();
        break;
    default: break;
    }
    m_tree.Invalidate();
}

void CContactChooser::AddGroupNodes()
{
    for (const auto& group : Model()->GetFriendGroups()) {
        if (!IsShownGroup(group.first, group.second))
            continue;
        // The node is inserted before its people are filtered, so a group whose people are all
        // turned down by m_config.offered remains as a node without leaves.
        wyCommonTreeCtrlItem* hNode = m_tree.InsertRootItem(NodeText(group.second.m_name, sizeof(group.second.m_name)).c_str(),
                                                            kGroupOpenImage, kGroupClosedImage, CTI_ROOT);
        if (hNode)
            AddGroupLeaves(hNode, group.first);
    }
}

void CContactChooser::AddFlockNodes()
{
    for (const auto& flock : Model()->GetFlocks()) {
        if (flock.first == m_config.dwSkipFlock)
            continue;
        wyCommonTreeCtrlItem* hNode = m_tree.InsertRootItem(NodeText(flock.second.m_name, sizeof(flock.second.m_name)).c_str(),
                                                            kFlockNodeImage, kFlockNodeImage, CTI_ROOT);
        if (hNode)
            AddFlockLeaves(hNode, flock.first);
    }
}

void CContactChooser::AddGroupLeaves(wyCommonTreeCtrlItem* hParent, uint16_t wGroupID)
{
    const CFriendGroup* pGroup = Model()->GetFriendGroup(wGroupID);
    if (!pGroup)
        return;
    // Friend leaves carry flock id 0 in their records, which tells them apart from leaves added
    // through a flock.
    for (const auto& user : pGroup->GetUsers())
        if (const CIMUser* pUser = user.second)
            AddLeaf(hParent, pUser->m_id, 0, CNameStringHelper::GetUIShowName(pUser->m_id), pUser->m_state);
    if (!m_config.bSortLeaves)
        return;
    // The compare callback is passed without any context, so the mode is set on the tree right
    // before each sort. One fill can sort friend groups and flocks in turn, and a mode left from
    // the previous parent would not fit.
    m_tree.m_bFlockMode = false;
    m_tree.SortChildrenCB(hParent, CGroupSelectTree::S_TreeCompare);
}

void CContactChooser::AddFlockLeaves(wyCommonTreeCtrlItem* hParent, uint32_t dwFlockID)
{
    const CFlock* pFlock = Model()->GetFlock(dwFlockID);
    if (!pFlock)
        return;
    for (const auto& member : pFlock->GetMembers())
        if (const CIMUser* pUser = member.second.pUser)
            AddLeaf(hParent, pUser->m_id, dwFlockID, CNameStringHelper::GetFlockShowName(dwFlockID, pUser->m_id), pUser->m_state);
    if (!m_config.bSortLeaves)
        return;
    // Both fields are set anew for every flock, since filling all flocks sorts one parent after
    // another.
    m_tree.m_bFlockMode = true;
    m_tree.m_dwFlockID = dwFlockID;
    m_tree.SortChildrenCB(hParent, CGroupSelectTree::S_TreeCompare);
}

void CContactChooser::AddLeaf(wyCommonTreeCtrlItem* hParent, uint32_t dwUserID, uint32_t dwFlockID, const std::wstring& name, uint16_t wState)
{
    if (m_config.offered && !m_config.offered(dwUserID))
        return;
    wyCommonTreeCtrlItem* hItem = m_tree.InsertItem(COMMONTREE_MASK_HEAD | COMMONTREE_MASK_TEXT, NameWithID(name, dwUserID).c_str(), 0,
                                                    HeadIndex(dwUserID, wState), hParent != CTI_ROOT, hParent);
    if (!WY_CHECK(hItem, "hItem"))
        return;
    // Each record is allocated on its own, so its address stays the same when the vector grows.
    // Storing the records by value would leave earlier leaves pointing at freed memory.
    m_records.emplace_back(new stGroupSelectRecord{dwUserID, dwFlockID});
    hItem->m_dwData = reinterpret_cast<DWORD_PTR>(m_records.back().get());
    // The map holds a copy of the record, so a change to one does not show in the other.
    m_itemMap[hItem] = *m_records.back();
}

// -- choosing --------------------------------------------------------------------------------------

bool CContactChooser::OffersAny(WPARAM wParam, LPARAM lParam, const TakenFn& taken) const
{
    // Items without a record offer nobody, and a person already on the list does not count.
    auto offers = [&](wyCommonTreeCtrlItem* pItem) {
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pItem);
        return pRecord && !taken(pRecord->dwUserID);
    };
    bool bAny = false;
    // With lParam 1, wParam is the clicked person's id, and the other selected leaves count as
    // well: if clicked person 10 is taken but selected person 11 is not, the answer is true. With
    // wParam -1 the direct children of the selected nodes are looked at. Any other pair offers
    // nothing.
    if (lParam == 1) {
        bAny = !taken(static_cast<uint32_t>(wParam));
        for (wyCommonTreeCtrlItem* pItem : m_tree.m_vecSelItems)
            bAny = bAny || offers(pItem);
    } else if (wParam == static_cast<WPARAM>(-1)) {
        for (wyCommonTreeCtrlItem* pNode : m_tree.SelectedItems())
            for (wyCommonTreeCtrlItem* pChild : pNode->m_listItems)
                bAny = bAny || offers(pChild);
    }
    return bAny;
}

CContactChooser::EAdd CContactChooser::AddSelection(bool bWholeSubtrees, size_t nRoom, const TakenFn& taken,
                                                    const std::function<void(wyCommonTreeCtrlItem*, const stGroupSelectRecord&)>& take)
{
    if (nRoom == 0)
        return EAdd::Full;
    // One person shown in two places is taken once, from the first.
    std::vector<wyCommonTreeCtrlItem*> candidates;
    // taken() knows only who was on the list before this add, and nothing is taken until all
    // candidates are gathered, so doubles within the selection need a set of their own.
    std::set<uint32_t> seen;
    auto consider = [&](wyCommonTreeCtrlItem* pItem) {
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pItem);
        if (pRecord && !taken(pRecord->dwUserID) && seen.insert(pRecord->dwUserID).second)
            candidates.push_back(pItem);
    };
    for (wyCommonTreeCtrlItem* pItem : m_tree.SelectedItems()) {
        // A selected node is passed over unless whole subtrees are asked for, and then only its
        // direct children are considered.
        if (!pItem->m_bRoot)
            consider(pItem);
        else if (bWholeSubtrees)
            for (wyCommonTreeCtrlItem* pChild : pItem->m_listItems)
                consider(pChild);
    }
    // Candidates are plain pointers into the tree, so take() must leave the tree's items in place.
    // RecordOf cannot be null here, because consider() lets in only items with a record.
    for (size_t i = 0; i < candidates.size() && i < nRoom; ++i)
        take(candidates[i], *CGroupSelectTree::RecordOf(candidates[i]));
    // With room for 2 and leaves of persons 1, 2, 1 and 3 selected, there are three candidates,
    // two are taken and the result is Part. An empty selection gives All, with nothing taken.
    return candidates.size() > nRoom ? EAdd::Part : EAdd::All;
}

const wchar_t* CContactChooser::RefusalOf(EAdd result)
{
    switch (result) {
    case EAdd::Full: return L"添加失败，已经达到最大人数！";
    case EAdd::Part: return L"部分成员添加失败，已经达到最大人数！";
    default: return nullptr;
    }
}

// -- the dialog ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CContactChooserDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CContactChooserDlg, CSkinDialog)
    ON_MESSAGE(WM_GROUPSELECT_CLICK, OnTreeClick)
    ON_MESSAGE(WM_GROUPSELECT_RCLICK, OnTreeRightClick)
    ON_MESSAGE(WM_GROUPSELECT_DBLCLK, OnTreeDoubleClick)
    ON_MESSAGE(WM_DISGRPSELECT_CLICK, OnListClick)
END_MESSAGE_MAP()

CContactChooserDlg::CContactChooserDlg(UINT nIDTemplate, CWnd* pParent, int nTitleButton, CFreeComboBox& sources, CFreeUIButton& ok,
                                       CContactChooser::stConfig config, const stListSide& side)
    : CSkinDialog(nIDTemplate, pParent, nTitleButton), m_list(side.list), m_chooser(m_tree, sources, std::move(config)),
      m_btnConfirm(ok), m_nMinRows(side.nMinRows), m_bPartKeepsSelection(side.bPartKeepsSelection)
{
}

BOOL CContactChooserDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    // The buttons need their windows to be disabled, so this follows the base class's
    // initialisation.
    GreyMoveButtons();
    return TRUE;
}

void CContactChooserDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The skin can be loaded before the controls have windows; the OK button stands for all of
    // them in this test.
    if (!m_btnConfirm.GetSafeHwnd())
        return;
    for (CFreeUIButton* pButton : {&m_btnAdd, &m_btnDel, &m_btnConfirm, &m_btnCancel})
        LoadPushButtonImages(*pButton);
    m_chooser.LoadNodeImages();
}

void CContactChooserDlg::GreyMoveButtons()
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
}

void CContactChooserDlg::Refuse(const wchar_t* pszText)
{
    SysMsgBox(pszText, this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}

// This only ever enables and GreyOKWhenTooFew only ever disables, so the first suits adding and
// the second removing. With m_nMinRows 2, a first row changes nothing and the second enables OK.
void CContactChooserDlg::EnableOKWhenEnough()
{
    if (m_list.GetItemCount() >= m_nMinRows)
        m_btnConfirm.EnableWindow(TRUE);
}

void CContactChooserDlg::GreyOKWhenTooFew()
{
    if (m_list.GetItemCount() < m_nMinRows)
        m_btnConfirm.EnableWindow(FALSE);
}

void CContactChooserDlg::ClearSelections()
{
    m_tree.ClearSelection();
    m_list.ClearSelection();
    m_tree.Invalidate(FALSE);
}

// -- adding and removing ---------------------------------------------------------------------

void CContactChooserDlg::AddSelectedUser(bool bWholeSubtrees)
{
    size_t nRoom = 0;
    // When RoomLeft says no, the rows, selections and buttons all stay as they were.
    if (!RoomLeft(nRoom))
        return;
    const CContactChooser::EAdd result = m_chooser.AddSelection(
        bWholeSubtrees, nRoom, [this](uint32_t dwUserID) { return IsInvited(dwUserID); },
        [this](wyCommonTreeCtrlItem* pItem, const stGroupSelectRecord& record) { TakeLeaf(pItem, record); });
    // Full means that no leaf was passed to TakeLeaf, so there is no change of rows to report.
    if (result != CContactChooser::EAdd::Full) {
        OnRowsChanged();
        EnableOKWhenEnough();
    }
    // After Full the selections and the add button stay, so the user can make room and try again.
    // After Part that depends on m_bPartKeepsSelection; otherwise the add ends like a complete
    // one. With room for 3 and five people chosen, three are on the list before the box appears.
    if (const wchar_t* pszRefusal = CContactChooser::RefusalOf(result)) {
        Refuse(pszRefusal);
        if (result == CContactChooser::EAdd::Full || m_bPartKeepsSelection)
            return;
    }
    m_btnAdd.EnableWindow(FALSE);
    ClearSelections();
}

void CContactChooserDlg::DelSelectedUser()
{
    m_btnDel.EnableWindow(FALSE);
    m_list.RemoveSelected();
    OnRowsChanged();
    // The count is read after RemoveSelected, so it covers only the rows that remain.
    GreyOKWhenTooFew();
    ClearSelections();
}

// -- clicks ------------------------------------------------------------------------------------

LRESULT CContactChooserDlg::OnTreeClick(WPARAM wParam, LPARAM lParam)
{
    // Both buttons are greyed and the list's selection dropped first, so that only one side holds
    // a selection; the add button then comes back if the click offers someone.
    GreyMoveButtons();
    m_list.ClearSelection();
    const bool bAddable = m_chooser.OffersAny(wParam, lParam, [this](uint32_t dwUserID) { return IsInvited(dwUserID); });
    m_btnAdd.EnableWindow(bAddable ? TRUE : FALSE);
    m_tree.Invalidate();
    return 0;
}

LRESULT CContactChooserDlg::OnTreeRightClick(WPARAM, LPARAM)
{
    GreyMoveButtons();
    Invalidate(FALSE);
    return 0;
}

LRESULT CContactChooserDlg::OnTreeDoubleClick(WPARAM, LPARAM)
{
    // A double click takes selected leaves only, while the add button also takes the people under
    // a selected node.
    AddSelectedUser(false);
    return 0;
}

LRESULT CContactChooserDlg::OnListClick(WPARAM wParam, LPARAM)
{
    m_btnAdd.EnableWindow(FALSE);
    // The list reports through wParam whether the delete button may be used. Clearing the tree's
    // selection here mirrors what OnTreeClick does to the list.
    m_btnDel.EnableWindow(wParam ? TRUE : FALSE);
    m_tree.ClearSelection();
    return 0;
}

void CContactChooserDlg::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    DelSelectedUser();
    if (pResult)
        *pResult = 0;
}

void CContactChooserDlg::OnAdd()
{
    AddSelectedUser(true);
}

void CContactChooserDlg::OnDel()
{
    DelSelectedUser();
}
