/*
 * Runs the records manager window: a tree of friend groups, discussion groups, flocks and system
 * messages on the left, and on the right either a list describing a group node or a viewer with
 * the messages of one conversation. InitTree fills the tree and keeps a record for each item in
 * m_records; a selection goes through OnTreeSelChanged to ShowNode, which notes the node's kind
 * and id and fills one of the two panes. Search, refresh and delete are handed to the viewer,
 * export and import to modal dialogs. ShowInformationMgrDlg keeps a single instance in
 * s_pInstance, which deletes itself once its window is gone.
 */
#include "IM/Chat/Records/InformationMgrDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Chat/Records/ChatRecordTransferIds.h"
#include "IM/Chat/Records/ExportChatRecordDlg.h"
#include "IM/Chat/Records/InportChatRecordDlg.h"
#include "IM/ChatBase/ChatRecordPages.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Helpers/StrParseHelper.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <iterator>
#include <utility>

IMPLEMENT_DYNAMIC(CInformationMgrDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CInformationMgrDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_NCACTIVATE()
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_RECORDS_TREE, OnTreeSelChanged)
    ON_NOTIFY(NM_CLICK, IDC_RECORDS_TREE, OnTreeClick)
    ON_NOTIFY(NM_RCLICK, IDC_RECORDS_TREE, OnTreeRightClick)
    ON_BN_CLICKED(IDC_RECORDS_SEARCH, OnSearchCommand)
    ON_COMMAND(ID_RECORDS_SEARCH, OnSearchCommand)
    ON_BN_CLICKED(IDC_RECORDS_REFRESH, OnRefreshCommand)
    ON_COMMAND(ID_RECORDS_REFRESH, OnRefreshCommand)
    ON_BN_CLICKED(IDC_RECORDS_DELETE, OnDeleteCommand)
    ON_COMMAND(ID_RECORDS_DELETE, OnDeleteCommand)
    ON_COMMAND(ID_RECORDS_LIST_DELETE, OnDeleteCommand)
    ON_BN_CLICKED(IDC_RECORDS_INPORT, OnInportCommand)
    ON_BN_CLICKED(IDC_RECORDS_EXPORT, OnExportCommand)
END_MESSAGE_MAP()

CInformationMgrDlg* CInformationMgrDlg::s_pInstance = nullptr;

namespace {
const wchar_t kCaption[] = L"Vorna提示";
// This table and the next two share one index, the system message kind 0 to 3: tree label, list
// row and band title. A kind added or moved in one must be added or moved in all three.
const wchar_t* const kSystemKinds[] = {L"广播消息", L"群(或讨论组)消息", L"好友验证消息", L"语音频道消息"};
const wchar_t* const kSystemRows[] = {L"广播信息", L"群(或讨论组)消息", L"好友验证消息", L"语音频道消息"};
const wchar_t* const kSystemBands[] = {L"广播消息", L"群(或讨论组)系统消息", L"好友验证消息", L"语音频道系统消息"};
const int kBandHeight = 25;
const int kWidth = 850;
const int kHeight = 600;

struct stScopeItem {
    const wchar_t* pszText;
    DWORD_PTR dwScope;
};
// The order counts: UpdateScope selects these rows by position, 1 for friends, 2 for flocks, 3 for
// discussion groups and 4 for system messages.
const stScopeItem kScopes[] = {{L"全部", CInformationMgrDlg::SCOPE_ALL},
                               {L"所有好友分组", CInformationMgrDlg::SCOPE_FRIENDS},
                               {L"群", CInformationMgrDlg::SCOPE_FLOCKS},
                               {L"讨论组", CInformationMgrDlg::SCOPE_DISCUSS},
                               {L"系统消息", CInformationMgrDlg::SCOPE_SYSTEM}};
// Not part of the table: UpdateScope appends this row while a friend's node is shown and removes
// it for other nodes.
const wchar_t kCurrentScope[] = L"当前联系人";

using im_context::Model;

std::wstring Printed(const wchar_t* pszFormat, const std::wstring& text, uint64_t nValue)
{
    // The format must take a wide string first and an unsigned long long second, in that order;
    // the cast below matches %llu.
    wchar_t out[160] = {};
    swprintf(out, 160, pszFormat, text.c_str(), static_cast<unsigned long long>(nValue));
    return out;
}

std::wstring Number(uint64_t nValue)
{
    return std::to_wstring(nValue);
}

int HeadIndex(uint32_t dwUserID, uint16_t wState)
{
    // Index 0 stands in while there is no head image manager.
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetUserHeadIndex(dwUserID, wState) : 0;
}

// Members by state (6, 3, 7, 5, 4 first, in that order), then shown
// account, then id.
int StateRank(uint16_t wState)
{
    static const uint16_t kOrder[] = {6, 3, 7, 5, 4};
    // A state that is not listed gives the end position, so rank 5, behind state 4 with its rank
    // 4.
    const auto* pAt = std::find(std::begin(kOrder), std::end(kOrder), wState);
    return static_cast<int>(pAt - std::begin(kOrder));
}

int CALLBACK CompareMembers(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    // The tree hands over the item data of two siblings, which AddItem set to the addresses of
    // their records.
    const auto* pFirst = reinterpret_cast<const CInformationMgrDlg::stTreeRecord*>(lParam1);
    const auto* pSecond = reinterpret_cast<const CInformationMgrDlg::stTreeRecord*>(lParam2);
    CRelationManager* pRelation = Model();
    const CIMUser* pA = pRelation ? pRelation->GetUser(pFirst->dwID) : nullptr;
    const CIMUser* pB = pRelation ? pRelation->GetUser(pSecond->dwID) : nullptr;
    // When the model lacks one of the two there is no state or account to compare, so the ids
    // decide: 5 against 9 gives -1, 9 against 5 gives 1, equal ids 0.
    if (!pA || !pB)
        return pFirst->dwID < pSecond->dwID ? -1 : pFirst->dwID > pSecond->dwID;
    const int nRankA = StateRank(pA->m_state);
    const int nRankB = StateRank(pB->m_state);
    if (nRankA != nRankB)
        return nRankA < nRankB ? -1 : 1;
    const int nText = pA->GetShowAccount().compare(pB->GetShowAccount());
    if (nText != 0)
        return nText < 0 ? -1 : 1;
    return pA->m_id < pB->m_id ? -1 : pA->m_id > pB->m_id;
}

void AddColumn(CFreeFlexListCtrl& list, int nPosition, const wchar_t* pszText, int nWidth, int nType)
{
    stCOLUMN column;
    column.strText = pszText;
    column.nWidth = nWidth;
    column.nPosition = nPosition;
    column.nType = nType;
    // DT_NOPREFIX keeps an "&" in a name visible instead of turning it into an underline; text too
    // long for its column ends in dots.
    column.uFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    list.InsertColumn(&column);
}

void AddRow(CFreeFlexListCtrl& list, const std::vector<std::wstring>& cells, int nImage = -1)
{
    // An image index of 0 or more asks for a cell kind that can carry an image; the default of -1
    // gives a plain text row.
    const int nRow = list.InsertItem(list.CreateItem(nImage >= 0 ? CFreeFlexBaseItem::KIND_IMAGE_TEXT : CFreeFlexBaseItem::KIND_TEXT), -1, 0);
    if (nRow < 0)
        return;
    for (size_t c = 0; c < cells.size(); ++c)
        list.SetItemText(nRow, static_cast<int>(c), cells[c].c_str(), 0);
    if (nImage >= 0)
        list.SetItemImage(nRow, 0, nImage, 0);
}

void DrawCutFrame(CDC& dc, const CRect& rc, COLORREF crFrame, COLORREF crBand, const std::wstring& band, CFont* pFont)
{
    CPen pen(PS_SOLID, 1, crFrame);
    CPen* pOldPen = dc.SelectObject(&pen);
    // The outline has its two top corners cut by two pixels and returns to its first point to
    // close. Right and bottom edges are drawn at minus 1 because a CRect ends one pixel past its
    // area.
    const POINT points[] = {{rc.left, rc.bottom - 1}, {rc.left, rc.top + 2},  {rc.left + 2, rc.top},
                            {rc.right - 3, rc.top},   {rc.right - 1, rc.top + 2}, {rc.right - 1, rc.bottom - 1},
                            {rc.left, rc.bottom - 1}};
    dc.Polyline(points, static_cast<int>(std::size(points)));
    // The old pen goes back before the local one is destroyed, as a GDI object must not be deleted
    // while selected; the font below is put back for the same device context.
    dc.SelectObject(pOldPen);
    CRect rcBand(rc.left + 2, rc.top + 1, rc.right - 2, rc.top + 1 + kBandHeight);
    dc.FillSolidRect(&rcBand, crBand);
    CFont* pOldFont = dc.SelectObject(pFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CRect rcText(rcBand.left + 10, rcBand.top + 5, rcBand.right, rcBand.bottom);
    dc.DrawText(band.c_str(), static_cast<int>(band.size()), &rcText, DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
}

// Lets other code open, aim and close the manager through an interface. It holds no state and
// looks the dialog up at each call, since the dialog can delete itself at any time between calls.
class CRecordsManagerWindow : public IRecordsManagerWindow {
public:
    void Show() override { CInformationMgrDlg::ShowInformationMgrDlg(); }
    void ShowConversation(int nType, uint32_t dwID) override
    {
        CInformationMgrDlg::ShowInformationMgrDlg();
        // The window is opened first; the pointer is still null if it could not be created.
        if (CInformationMgrDlg* pDlg = CInformationMgrDlg::GetInstance())
            pDlg->SelectUser(nType, dwID);
    }
    void Close() override
    {
        // The dialog deletes itself while its window is destroyed, so pDlg must not be used after
        // the call below.
        if (CInformationMgrDlg* pDlg = CInformationMgrDlg::GetInstance())
            if (pDlg->m_hWnd)
                pDlg->DestroyWindow();
    }
};
} // namespace

IRecordsManagerWindow& ChatAreaRecordsWindow()
{
    // One object for the program's life, so callers may keep the reference.
    static CRecordsManagerWindow s_window;
    return s_window;
}

CInformationMgrDlg::CInformationMgrDlg() : CSkinDialog(IDD_INFORMATION_MGR, nullptr, ExitButton | MaximizeButton | MinimizeButton)
{
}

CInformationMgrDlg::~CInformationMgrDlg()
{
    // The pointer may already belong to a newer dialog, which must not be unregistered here.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

int CInformationMgrDlg::ShowInformationMgrDlg()
{
    if (s_pInstance && s_pInstance->m_hWnd) {
        // SW_RESTORE would shrink a maximised window to its normal size, so that case is shown
        // maximised again; a minimised one is restored.
        s_pInstance->ShowWindow(s_pInstance->IsZoomed() ? SW_SHOWMAXIMIZED : SW_RESTORE);
        s_pInstance->SetFocus();
        return 1;
    }
    CInformationMgrDlg* pDlg = new CInformationMgrDlg();
    // Set before Create, so the pointer is already valid while OnInitDialog runs; it is taken back
    // if Create fails.
    s_pInstance = pDlg;
    if (!pDlg->Create(IDD_INFORMATION_MGR, nullptr)) {
        s_pInstance = nullptr;
        delete pDlg;
        return 1;
    }
    pDlg->ShowWindow(SW_SHOW);
    pDlg->SetFocus();
    // Selecting the root makes the tree report a change, which fills the right pane through
    // ShowNode.
    if (HTREEITEM hRoot = pDlg->m_tree.GetRootItem())
        pDlg->m_tree.SelectItem(hRoot);
    return 1;
}

void CInformationMgrDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORDS_TREE, m_tree);
    DDX_Control(pDX, IDC_RECORDS_SCOPE, m_comboScope);
    DDX_Control(pDX, IDC_RECORDS_KEYWORD, m_edtKeyword);
    DDX_Control(pDX, IDC_RECORDS_INPORT, m_btnInport);
    DDX_Control(pDX, IDC_RECORDS_EXPORT, m_btnExport);
    DDX_Control(pDX, IDC_RECORDS_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_RECORDS_REFRESH, m_btnRefresh);
    DDX_Control(pDX, IDC_RECORDS_SEARCH, m_btnSearch);
}

BOOL CInformationMgrDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    for (BOOL bBig : {TRUE, FALSE}) {
        const int nSize = ::GetSystemMetrics(bBig ? SM_CXICON : SM_CXSMICON);
        // Icons loaded with LR_SHARED belong to the system and must not be destroyed by the
        // dialog. The loop sets the large and the small one, each in the size the system asks for.
        if (HICON hIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(516), IMAGE_ICON, nSize, nSize, LR_SHARED)))
            SetIcon(hIcon, bBig);
    }
    m_nMinTrackWidth = MIN_WIDTH;
    m_nMinTrackHeight = MIN_HEIGHT;
    m_edtKeyword.SetLimitText(KEYWORD_LIMIT);
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        // The head lists must be set up before the tree takes one of them here and CreateList
        // takes it again for the list.
        pHeads->InitUserHeadLists();
        m_tree.SetImageList(pHeads->GetUserHeadList16(), TVSIL_NORMAL);
    }
    // Each row carries its scope as item data, so Search reads the scope from the row and not from
    // its position.
    for (const stScopeItem& scope : kScopes)
        m_comboScope.SetItemData(m_comboScope.AddString(scope.pszText), scope.dwScope);
    m_comboScope.SetCurSel(0);
    InitTree();
    CreateList();
    if (!m_viewer.m_hWnd)
        m_viewer.Create(this);
    m_btnInport.SetWindowText(L"导入");
    m_btnExport.SetWindowText(L"导出");
    m_btnDelete.SetWindowText(L"删除");
    m_btnRefresh.SetWindowText(L"刷新");
    SetButtonIcons();
    CreateLabels();
    SetTitle();
    RefreshColours();
    // Sized only now that list, viewer and labels exist, so an OnSize caused by this call finds
    // them all and LayOut can place them.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    ShowList(true);
    return TRUE;
}

void CInformationMgrDlg::CreateList()
{
    CRect rc;
    GetClientRect(&rc);
    // A starting place only; LayOut moves the list whenever the window takes a usable size.
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(248, 104, rc.right - 10, rc.bottom - 38), this, IDC_RECORDS_LIST);
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        m_list.m_pImageList = pHeads->GetUserHeadList16();
    m_list.m_clrRowEven = RGB(255, 255, 255);
    m_list.m_clrRowOdd = RGB(245, 250, 250);
}

void CInformationMgrDlg::SetButtonIcons()
{
    const std::pair<CFreeUIButton*, UINT> kIcons[] = {
        {&m_btnInport, 725}, {&m_btnExport, 724}, {&m_btnDelete, 465}, {&m_btnRefresh, 534}};
    for (const auto& icon : kIcons) {
        icon.first->SetIcon(g_AppResources.hPixbank, icon.second, icon.second);
        icon.first->RecalcContentPos();
    }
}

void CInformationMgrDlg::CreateLabels()
{
    // Both labels start in the corner and get their places from LayOut.
    m_stcScope.Create(L"查找范围：", WS_CHILD | WS_VISIBLE, CRect(0, 0, 63, 15), this, IDC_RECORDS_SCOPE_LABEL);
    m_stcKeyword.Create(L"查找内容：", WS_CHILD | WS_VISIBLE, CRect(0, 0, 63, 20), this, IDC_RECORDS_KEYWORD_LABEL);
    // The font is set after Create because it is sent to the label's window.
    for (CFreeUIStatic* pLabel : {&m_stcScope, &m_stcKeyword})
        pLabel->SetFont(GetFont());
}

void CInformationMgrDlg::SetTitle()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    const std::wstring account = appAnsiToWide(pMainChar->GetShowAccount(), CP_OEMCP);
    // With account "abc" and id 12 the title ends in "abc(12)"; without an account it ends in
    // "(12)".
    const std::wstring title = L"信息管理器－" + (account.empty() ? L"(" + Number(pMainChar->m_id) + L")"
                                                                  : Printed(L"%ls(%llu)", account, pMainChar->m_id));
    SetCaptionText(title.c_str());
}

HTREEITEM CInformationMgrDlg::AddItem(const std::wstring& text, int nImage, uint16_t wKind, uint32_t dwID, HTREEITEM hParent)
{
    const HTREEITEM hItem = m_tree.InsertItem(text.c_str(), nImage, nImage, hParent, TVI_LAST);
    // The tree item keeps the address of this record, so m_records has to be a container whose
    // push_back leaves earlier elements in place, and no record may go while the tree can still be
    // asked for it.
    m_records.push_back({wKind, dwID, hItem});
    m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(&m_records.back()));
    return hItem;
}

void CInformationMgrDlg::AddFriendGroup(const void* pGroupData, HTREEITEM hRoot)
{
    // The parameter is untyped, so the compiler checks nothing: callers must pass the address of a
    // CFriendGroup.
    const CFriendGroup& group = *static_cast<const CFriendGroup*>(pGroupData);
    // Name and member count, such as "Work(3)" for a group of three.
    const std::wstring label = Printed(L"%ls(%llu)", appFieldToWide(group.m_name, sizeof(group.m_name), CP_OEMCP), group.GetUsers().size());
    const HTREEITEM hGroup = AddItem(label, 1, KIND_FRIEND_GROUP, group.m_id, hRoot);
    for (const auto& member : group.GetUsers()) {
        // A member without a name to show appears under his id, so no tree item is left blank.
        std::wstring name = CNameStringHelper::GetUIShowName(member.first);
        if (name.empty())
            name = Number(member.first);
        // The model may list a member id without a user object; state 1 then chooses the head
        // image.
        AddItem(name, HeadIndex(member.first, member.second ? member.second->m_state : 1), KIND_FRIEND, member.first, hGroup);
    }
    // Sorted once after all members are in, as later insertions go to the end and would not be
    // ordered.
    TVSORTCB sort = {hGroup, CompareMembers, 0};
    m_tree.SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

void CInformationMgrDlg::InitTree()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // Only reported: the tree is still built, with image 0 on the root item.
    if (!pMainChar)
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    m_tree.SetItemHeight(20);
    m_tree.SetBkColor(RGB(255, 255, 255));
    CRelationManager* pRelation = Model();
    // The four top items are made before any children, which fixes their order: all groups,
    // discussion groups, flocks, system messages.
    const HTREEITEM hRoot = AddItem(L"所有分组", pMainChar ? HeadIndex(pMainChar->m_id, pMainChar->m_state) : 0, KIND_ALL_GROUPS, 0, TVI_ROOT);
    const size_t nDiscuss = pRelation ? pRelation->GetDiscussGroups().size() : 0;
    const size_t nFlocks = pRelation ? pRelation->GetFlocks().size() : 0;
    const HTREEITEM hDiscuss = AddItem(L"讨论组(" + Number(nDiscuss) + L")", 1, KIND_DISCUSS_ROOT, 0, TVI_ROOT);
    const HTREEITEM hFlocks = AddItem(L"群(" + Number(nFlocks) + L")", 1, KIND_FLOCK_ROOT, 0, TVI_ROOT);
    const HTREEITEM hSystem = AddItem(L"系统消息", 1, KIND_SYSTEM_ROOT, 0, TVI_ROOT);
    if (pRelation) {
        for (const auto& group : pRelation->GetFriendGroups()) {
            // Strangers and blacklist are passed over here and added by the next loop, so they
            // stand below the other groups wherever the model keeps them.
            if (group.first != RELATIONGROUPID_SYSTEM_STRANGER && group.first != RELATIONGROUPID_SYSTEM_BLACKLIST)
                AddFriendGroup(&group.second, hRoot);
        }
        for (uint16_t wLast : {RELATIONGROUPID_SYSTEM_STRANGER, RELATIONGROUPID_SYSTEM_BLACKLIST}) {
            if (const CFriendGroup* pGroup = pRelation->GetFriendGroup(wLast))
                AddFriendGroup(pGroup, hRoot);
        }
        for (const auto& group : pRelation->GetDiscussGroups())
            AddItem(appFieldToWide(group.second.m_name, 33, CP_OEMCP), 5, KIND_DISCUSS, group.first, hDiscuss);
        for (const auto& flock : pRelation->GetFlocks())
            AddItem(appFieldToWide(flock.second.m_name, 33, CP_OEMCP), 6, KIND_FLOCK, flock.first, hFlocks);
    }
    // The index is stored as the record's id and serves later as system message kind for the
    // viewer, the band title and the export.
    for (uint32_t n = 0; n < std::size(kSystemKinds); ++n)
        AddItem(kSystemKinds[n], 2, KIND_SYSTEM, n, hSystem);
}

const CInformationMgrDlg::stTreeRecord* CInformationMgrDlg::RecordOf(HTREEITEM hItem) const
{
    // The record lives in m_records; the pointer is null for no item and dead once OnDestroy has
    // cleared the container.
    return hItem ? reinterpret_cast<const stTreeRecord*>(m_tree.GetItemData(hItem)) : nullptr;
}

const CInformationMgrDlg::stTreeRecord* CInformationMgrDlg::FindRecord(uint16_t wKind, uint32_t dwID) const
{
    // Returns the first match in the order of insertion, so a friend who stands in two groups is
    // found under the one added first.
    for (const stTreeRecord& record : m_records) {
        if (record.wKind == wKind && record.dwID == dwID)
            return &record;
    }
    return nullptr;
}

const CInformationMgrDlg::stTreeRecord* CInformationMgrDlg::GetCurrentNode() const
{
    // Looked up again by kind and id at each call; null as long as no matching node has been
    // shown.
    return FindRecord(m_wCurrentKind, m_dwCurrentID);
}

void CInformationMgrDlg::SelectUser(int nType, uint32_t dwID)
{
    // Callers count conversations as 0 friend, 1 discussion group, 2 flock; the table turns that
    // into the tree's kinds. A type outside 0 to 2, or an id that is not in the tree, changes
    // nothing.
    static const uint16_t kKinds[] = {KIND_FRIEND, KIND_DISCUSS, KIND_FLOCK};
    if (nType < 0 || nType > 2)
        return;
    const stTreeRecord* pRecord = FindRecord(kKinds[nType], dwID);
    if (!pRecord)
        return;
    m_tree.SelectItem(pRecord->hItem);
    // Selecting an item that is already selected sends no notification, so the node is shown
    // explicitly; otherwise results of a search would stay in the pane.
    ShowNode(*pRecord);
}

void CInformationMgrDlg::ShowList(bool bList)
{
    // Kept as a flag of its own, so IsViewerShown also answers correctly while the whole window is
    // hidden or a pane has no window yet.
    m_bListShown = bList;
    if (m_list.m_hWnd)
        m_list.ShowWindow(bList ? SW_SHOW : SW_HIDE);
    if (m_viewer.m_hWnd)
        m_viewer.ShowWindow(bList ? SW_HIDE : SW_SHOW);
}

bool CInformationMgrDlg::IsViewerShown() const
{
    return !m_bListShown;
}

void CInformationMgrDlg::ShowNode(const stTreeRecord& record)
{
    m_wCurrentKind = record.wKind;
    m_dwCurrentID = record.dwID;
    // Indexed by node kind. -1 marks the nodes that stand for a group and get the list; the even
    // kinds from 2 to 8 are single conversations for the viewer, so kind 4 gives
    // TYPE_DISCUSSGROUP.
    static const int kViewerTypes[] = {-1, -1, CChatRecordPages::TYPE_FRIEND, -1, CChatRecordPages::TYPE_DISCUSSGROUP, -1,
                                       CChatRecordPages::TYPE_FLOCK, -1, CChatRecordPages::TYPE_SYSTEM};
    const int nType = record.wKind < std::size(kViewerTypes) ? kViewerTypes[record.wKind] : -1;
    ShowList(nType < 0);
    if (nType < 0)
        FillList(record);
    else
        m_viewer.LoadConversation(nType, record.dwID);
    // Repainted after the load, because the band's text depends on the new current node and on
    // what the viewer holds.
    RepaintBands();
    UpdateScope(record.wKind);
}

void CInformationMgrDlg::FillList(const stTreeRecord& record)
{
    // The columns differ from node to node, so both rows and columns are dropped and built anew.
    m_list.DeleteAllItems();
    m_list.DeleteAllColumns();
    CRelationManager* pRelation = Model();
    switch (record.wKind) {
    case KIND_ALL_GROUPS:
        AddColumn(m_list, 0, L"   组名", 100, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 1, L"人数", 470, CFreeFlexBaseItem::KIND_TEXT);
        if (pRelation)
            for (const auto& group : pRelation->GetFriendGroups()) {
                const std::wstring name = appFieldToWide(group.second.m_name, sizeof(group.second.m_name), CP_OEMCP);
                // A group without a name is listed under its id.
                AddRow(m_list, {L"  " + (name.empty() ? Number(group.first) : name), Number(group.second.GetUsers().size())});
            }
        break;
    case KIND_FRIEND_GROUP: {
        AddColumn(m_list, 0, L"   昵称", 200, CFreeFlexBaseItem::KIND_IMAGE_TEXT);
        AddColumn(m_list, 1, L"帐号", 120, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 2, L"性别", 50, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 3, L"上线提示", 100, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 4, L"下线提示", 100, CFreeFlexBaseItem::KIND_TEXT);
        // The id is checked before it is cut to 16 bits, so a larger one finds no group instead of
        // a wrong one.
        const CFriendGroup* pGroup = pRelation && record.dwID <= 0xFFFF ? pRelation->GetFriendGroup(static_cast<uint16_t>(record.dwID)) : nullptr;
        const CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
        // One setting of the logged-on user, zero meaning that notices are on; it gives the same
        // answer for each row.
        const bool bOnlineTip = pMainChar && pMainChar->m_sysSet.baseSet.byNoOnlineNotice == 0;
        if (pGroup)
            for (const auto& member : pGroup->GetUsers()) {
                std::wstring name = CNameStringHelper::GetUIShowName(member.first);
                if (name.empty())
                    name = Number(member.first);
                std::wstring sex;
                CStrParseHelper::GetStringFromID(L"性别", member.second ? member.second->m_info.bySex : 0, sex);
                // An empty text from the lookup is shown as "不公开".
                AddRow(m_list, {L"  " + name, Number(member.first), sex.empty() ? L"不公开" : sex, bOnlineTip ? L"是" : L"否", L"否"},
                       HeadIndex(member.first, member.second ? member.second->m_state : 1));
            }
        break;
    }
    case KIND_DISCUSS_ROOT:
    case KIND_FLOCK_ROOT:
        AddColumn(m_list, 0, L"   名称", 100, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 1, L"帐号", 100, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 2, L"最后会话时间", 370, CFreeFlexBaseItem::KIND_TEXT);
        if (pRelation && record.wKind == KIND_DISCUSS_ROOT)
            for (const auto& group : pRelation->GetDiscussGroups())
                AddRow(m_list, {L"  " + appFieldToWide(group.second.m_name, 33, CP_OEMCP), Number(group.first), L"暂时不实现"});
        if (pRelation && record.wKind == KIND_FLOCK_ROOT)
            for (const auto& flock : pRelation->GetFlocks())
                AddRow(m_list, {L"  " + appFieldToWide(flock.second.m_name, 33, CP_OEMCP), Number(flock.first), L"暂时不实现"});
        break;
    case KIND_SYSTEM_ROOT:
        AddColumn(m_list, 0, L"   分组ID", 100, CFreeFlexBaseItem::KIND_TEXT);
        AddColumn(m_list, 1, L"分组名称", 470, CFreeFlexBaseItem::KIND_TEXT);
        for (uint32_t n = 0; n < std::size(kSystemRows); ++n)
            AddRow(m_list, {L"  " + Number(n), kSystemRows[n]});
        break;
    default:
        break;
    }
    // Laid out once, after all rows are in.
    m_list.RecalcLayout();
    m_list.Invalidate(FALSE);
}

void CInformationMgrDlg::UpdateScope(uint16_t wKind)
{
    // The row for the current contact, if present, is the last: with the five fixed rows nLast is
    // 4, with the added one 5.
    const int nLast = m_comboScope.GetCount() - 1;
    const bool bHasCurrent = nLast >= 0 && m_comboScope.GetItemData(nLast) == SCOPE_CURRENT;
    if (wKind == KIND_FRIEND) {
        if (bHasCurrent)
            m_comboScope.SetItemString(nLast, kCurrentScope);
        else
            m_comboScope.SetItemData(m_comboScope.AddString(kCurrentScope), SCOPE_CURRENT);
        // The row for the current contact has just been set or appended at the end, so the last
        // index selects it.
        m_comboScope.SetCurSel(m_comboScope.GetCount() - 1);
        return;
    }
    // Removed for other nodes, because Search passes m_dwCurrentID along with this scope and it
    // would no longer be a friend's id.
    if (bHasCurrent)
        m_comboScope.DeleteString(static_cast<UINT>(nLast));
    // Node kind to combo row, in the order of kScopes: kind 4, a discussion group, gives row 3 and
    // kind 6, a flock, row 2. The -1 belongs to the friend's node, which has returned above.
    static const int kSelections[] = {1, 1, -1, 3, 3, 2, 2, 4, 4};
    if (wKind < std::size(kSelections))
        m_comboScope.SetCurSel(kSelections[wKind]);
}

bool CInformationMgrDlg::IsKeywordTipShown() const
{
    return m_tips.m_hWnd && m_tips.IsWindowVisible();
}

void CInformationMgrDlg::Search()
{
    CString keyword;
    m_edtKeyword.GetWindowText(keyword);
    // An empty keyword starts no search: the tip appears at the edit field and the pane keeps what
    // it shows.
    if (keyword.IsEmpty()) {
        m_tips.ShowBubbleTips(&m_edtKeyword, false);
        m_tips.SetWindowText(L"请输入查找关键词");
        m_tips.Invalidate();
        return;
    }
    if (m_tips.m_hWnd)
        m_tips.ShowWindow(SW_HIDE);
    // The viewer comes to the front even if a group's list was open, since the hits are shown
    // there.
    ShowList(false);
    RepaintBands();
    const int nSel = m_comboScope.GetCurSel();
    // With no row selected, the search covers everything.
    const int nScope = nSel >= 0 ? static_cast<int>(m_comboScope.GetItemData(nSel)) : SCOPE_ALL;
    m_viewer.Search(nScope, static_cast<LPCWSTR>(keyword), nScope == SCOPE_CURRENT ? m_dwCurrentID : 0);
    // Repainted once more, because the band shows the number of hits and that is known only now.
    RepaintBands();
}

void CInformationMgrDlg::Refresh()
{
    // Does nothing while a group's list is shown, since only the viewer holds records to load
    // again.
    if (IsViewerShown())
        m_viewer.Refresh();
}

void CInformationMgrDlg::DeleteRecords()
{
    // Acts on the messages selected in the viewer; with the list in front, nothing is deleted.
    if (IsViewerShown())
        m_viewer.DeleteSelectedRecords();
}

std::wstring CInformationMgrDlg::SafeFileName(const std::wstring& name)
{
    std::wstring safe = name;
    for (wchar_t& c : safe) {
        // wcschr also finds the string's closing zero, so a zero character needs its own test.
        // These are the characters Windows forbids in file names: "a:b?" becomes "a_b_".
        if (wcschr(L"\\/:*?\"<>|", c) && c != L'\0')
            c = L'_';
    }
    return safe;
}

std::wstring CInformationMgrDlg::ExportPathFor(const std::wstring& chosen, int nFilter)
{
    // Filter 2 is the text entry of the save dialog: "a" gives "a.txt" there and "a.bak"
    // otherwise. CExportChatRecordDlg chooses its format by this ending.
    return chosen + (nFilter == 2 ? L".txt" : L".bak");
}

std::wstring CInformationMgrDlg::NodeName(const stTreeRecord& record, bool& bFound) const
{
    // Stays true for each return inside the switch; a break means the model no longer holds the
    // entry, or the kind is unknown, and reaches the false at the end. A found entry may still
    // have an empty name.
    bFound = true;
    CRelationManager* pRelation = Model();
    switch (record.wKind) {
    case KIND_ALL_GROUPS:
        return L"所有分组";
    case KIND_FRIEND_GROUP:
        if (const CFriendGroup* pGroup = pRelation && record.dwID <= 0xFFFF ? pRelation->GetFriendGroup(static_cast<uint16_t>(record.dwID)) : nullptr)
            return appFieldToWide(pGroup->m_name, sizeof(pGroup->m_name), CP_OEMCP);
        break;
    case KIND_FRIEND:
        if (const CIMUser* pUser = pRelation ? pRelation->GetUser(record.dwID) : nullptr)
            return appAnsiToWide(pUser->GetShowAccount(), CP_OEMCP);
        break;
    case KIND_DISCUSS_ROOT:
        return L"讨论组";
    case KIND_DISCUSS:
        if (const CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(record.dwID) : nullptr)
            return appFieldToWide(pGroup->m_name, 33, CP_OEMCP);
        break;
    case KIND_FLOCK_ROOT:
        return L"群";
    case KIND_FLOCK:
        if (const CFlock* pFlock = pRelation ? pRelation->GetFlock(record.dwID) : nullptr)
            return appFieldToWide(pFlock->m_name, 33, CP_OEMCP);
        break;
    case KIND_SYSTEM_ROOT:
        return L"系统消息";
    case KIND_SYSTEM:
        if (record.dwID < std::size(kSystemKinds))
            return kSystemKinds[record.dwID];
        break;
    default:
        break;
    }
    bFound = false;
    return L"";
}

std::wstring CInformationMgrDlg::DefaultExportName() const
{
    const stTreeRecord* pRecord = RecordOf(m_tree.GetSelectedItem());
    bool bFound = false;
    const std::wstring name = pRecord ? NodeName(*pRecord, bFound) : std::wstring();
    // Cleaned because group and account names may hold characters that a file name cannot.
    return bFound ? SafeFileName(name) : std::wstring();
}

std::wstring CInformationMgrDlg::AskExportPath(const std::wstring& name)
{
    // The dialog is not told to ask about overwriting, as the final name exists only after
    // ExportPathFor has added the ending; that question is put below.
    CFileDialog dialog(FALSE, nullptr, name.c_str(), OFN_HIDEREADONLY,
                       L"加密文件(*.bak，支持导入)|*.bak|文本文件(*.txt，不支持导入)|*.txt||", this);
    if (dialog.DoModal() != IDOK) {
        // The code is zero when the user simply cancelled, so only a real failure of the dialog is
        // logged. Both return an empty path, which ends the export.
        if (const DWORD dwError = ::CommDlgExtendedError())
            Release_WriteLogF("%s", appWideToAnsi(L"调用系统保存文件对话框失败，错误码：" + std::to_wstring(dwError) + L"！\n").c_str());
        return L"";
    }
    // The filter index counts from 1; anything other than 2 is treated as the first entry, ".bak".
    const int nFilter = dialog.m_ofn.nFilterIndex == 2 ? 2 : 1;
    const std::wstring path = ExportPathFor(static_cast<LPCWSTR>(dialog.GetPathName()), nFilter);
    // Asked only when the final path exists already; any answer other than 1 gives up the export.
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && SysMsgBox(path + L" 已存在，要替换它吗？", this, 2, kCaption, 1) != 1)
        return L"";
    return path;
}

void CInformationMgrDlg::Export()
{
    const HTREEITEM hItem = m_tree.GetSelectedItem();
    const stTreeRecord* pRecord = RecordOf(hItem);
    if (!pRecord) {
        SysMsgBox(L"请选择要导出的要导出的项。 ", this, 4, kCaption, 0);
        return;
    }
    const std::wstring name = DefaultExportName();
    if (name.empty())
        return;
    const std::wstring path = AskExportPath(name);
    if (path.empty())
        return;
    uint16_t wFriendGroup = 0;
    // The same friend can stand under several groups, so the group is taken from the parent of the
    // selected item; the text export lists him under it.
    if (pRecord->wKind == KIND_FRIEND)
        if (const stTreeRecord* pParent = RecordOf(m_tree.GetParentItem(hItem)))
            wFriendGroup = static_cast<uint16_t>(pParent->dwID);
    // Record kinds are passed on as the export dialog's node kinds, so the two sets of numbers
    // must stay equal.
    CExportChatRecordDlg dialog(this, pRecord->wKind, pRecord->dwID, path.c_str(), wFriendGroup);
    dialog.DoModal();
}

void CInformationMgrDlg::Inport()
{
    CInportChatRecordDlg dialog(this);
    dialog.DoModal();
}

std::wstring CInformationMgrDlg::RightBandText() const
{
    // Both tests are needed: the viewer still holds its hits after a group node has brought the
    // list to the front.
    if (m_viewer.GetPages().GetType() == CChatRecordPages::TYPE_SEARCH && IsViewerShown()) {
        wchar_t text[64] = {};
        swprintf(text, 64, L"已搜索到%u条消息记录", static_cast<unsigned>(m_viewer.GetPages().GetHits().size()));
        return text;
    }
    const stTreeRecord* pRecord = GetCurrentNode();
    if (!pRecord)
        return L"消息记录";
    bool bFound = false;
    const std::wstring name = NodeName(*pRecord, bFound);
    switch (pRecord->wKind) {
    // For these three kinds the band stays empty once the contact model has lost the entry, rather
    // than showing a title without a name.
    case KIND_FRIEND:
        return bFound ? Printed(L"与 %ls(%llu)的消息记录", name, pRecord->dwID) : L"";
    case KIND_DISCUSS:
        return bFound ? Printed(L"在讨论组 %ls(%llu)中的消息记录", name, pRecord->dwID) : L"";
    case KIND_FLOCK:
        return bFound ? Printed(L"在群 %ls(%llu)中的消息记录", name, pRecord->dwID) : L"";
    case KIND_SYSTEM:
        return pRecord->dwID < std::size(kSystemBands) ? kSystemBands[pRecord->dwID] : L"系统消息";
    default:
        return L"消息记录";
    }
}

void CInformationMgrDlg::RepaintBands()
{
    Invalidate(FALSE);
}

void CInformationMgrDlg::RefreshColours()
{
    // The frame and band colours are derived from fixed base colours each time, so repeated scheme
    // changes do not build on one another.
    m_crFrame = CFreeUIHelper::ColorizeColor(RGB(84, 180, 217));
    m_crBand = CFreeUIHelper::ColorizeColor(RGB(231, 241, 251));
}

void CInformationMgrDlg::OnDrawClient()
{
    for (CFreeUIStatic* pLabel : {&m_stcScope, &m_stcKeyword}) {
        const COLORREF crBack = pLabel->m_hWnd ? PlainFrameColourUnder(*pLabel) : pLabel->m_crBack;
        // Only a changed background repaints a label; otherwise each paint of the window would
        // cause another for both labels.
        if (crBack != pLabel->m_crBack) {
            pLabel->m_crBack = crBack;
            pLabel->Invalidate(FALSE);
        }
    }
    CRect rc;
    GetClientRect(&rc);
    CFont* pFont = GetFont();
    DrawCutFrame(m_MemDC, CRect(9, 75, 243, rc.bottom - 36), m_crFrame, m_crBand, LeftBandText(), pFont);
    // Only the viewer gets a frame with a title band; the list has a plain rectangle, which is why
    // LayOut starts the list higher.
    if (IsViewerShown()) {
        DrawCutFrame(m_MemDC, CRect(248, 76, rc.right - 9, rc.bottom - 37), m_crFrame, m_crBand, RightBandText(), pFont);
    } else {
        CBrush brush(m_crFrame);
        CRect rcList(247, 75, rc.right - 8, rc.bottom - 36);
        m_MemDC.FrameRect(&rcList, &brush);
    }
    CSkinDialog::OnDrawClient();
}

void CInformationMgrDlg::LayOut(int cx, int cy)
{
    int x = 10;
    // Each button keeps its own size and starts where the one before ends; x runs on through the
    // labels, the combo box and the keyword field.
    for (CFreeUIButton* pButton : {&m_btnInport, &m_btnExport, &m_btnDelete, &m_btnRefresh}) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        pButton->MoveWindow(x, 35, rc.Width(), rc.Height());
        x += rc.Width();
    }
    if (m_stcScope.m_hWnd) {
        m_stcScope.MoveWindow(x + 10, 43, 63, 15);
        // A gap of 10 and the label's width of 63: with x at 250 the label covers 260 to 323, and
        // the combo box starts at 323.
        x += 73;
    }
    m_comboScope.MoveWindow(x, 41, 153, 20);
    x += 153;
    if (m_stcKeyword.m_hWnd) {
        m_stcKeyword.MoveWindow(x + 10, 43, 63, 20);
        x += 73;
    }
    m_edtKeyword.MoveWindow(x, 41, 150, 20);
    x += 150;
    CRect rcSearch;
    m_btnSearch.GetWindowRect(&rcSearch);
    m_btnSearch.MoveWindow(x + 4, 41, rcSearch.Width(), rcSearch.Height());
    // The frame drawn by OnDrawClient starts at 75; one pixel of line and the 25 of the band put
    // the tree at 101. Changing kBandHeight means changing this number too.
    m_tree.MoveWindow(10, 101, 231, cy - 139);
    if (m_list.m_hWnd)
        m_list.MoveWindow(248, 76, cx - 258, cy - 114);
    // Directly under the right band: the frame's top at 76, one pixel of line and 25 of band give
    // 102.
    if (m_viewer.m_hWnd)
        m_viewer.MoveWindow(249, 102, cx - 260, cy - 141);
}

void CInformationMgrDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    // Sizes also arrive before the controls are attached and, with zero extent, when the window is
    // minimised; the last layout is kept then.
    if (!m_tree.m_hWnd || cx < MIN_WIDTH || cy < MIN_HEIGHT)
        return;
    LayOut(cx, cy);
    Invalidate(FALSE);
}

BOOL CInformationMgrDlg::PreTranslateMessage(MSG* pMsg)
{
    // Caught before the dialog's own key handling, which would take Enter as a press of the
    // default button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_edtKeyword.m_hWnd) {
        Search();
        return TRUE;
    }
    return CSkinDialog::PreTranslateMessage(pMsg);
}

void CInformationMgrDlg::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMTREEVIEWW* pTree = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    // The new item is null when the selection is merely cleared; the pane is then left as it is.
    if (const stTreeRecord* pRecord = RecordOf(pTree->itemNew.hItem))
        ShowNode(*pRecord);
}

void CInformationMgrDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Clicking the item already selected changes no selection, so OnTreeSelChanged stays silent.
    // This handler leaves the search results and brings the clicked node back; in other states the
    // selection change is enough.
    if (!IsViewerShown() || m_viewer.GetPages().GetType() != CChatRecordPages::TYPE_SEARCH)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The notification carries no position, so the cursor's is taken and turned into the tree's
    // own coordinates for the hit test.
    m_tree.ScreenToClient(&pt);
    if (const stTreeRecord* pRecord = RecordOf(m_tree.HitTest(pt)))
        ShowNode(*pRecord);
}

void CInformationMgrDlg::OnTreeRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    const HTREEITEM hItem = m_tree.HitTest(pt);
    if (!hItem)
        return;
    // A right click folds an open branch and selects any other item; the selection then shows the
    // node as a left click would.
    if (m_tree.GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED)
        m_tree.Expand(hItem, TVE_COLLAPSE);
    else
        m_tree.SelectItem(hItem);
}

void CInformationMgrDlg::OnSearchCommand()
{
    Search();
}

void CInformationMgrDlg::OnRefreshCommand()
{
    Refresh();
}

void CInformationMgrDlg::OnDeleteCommand()
{
    DeleteRecords();
}

void CInformationMgrDlg::OnInportCommand()
{
    Inport();
}

void CInformationMgrDlg::OnExportCommand()
{
    Export();
}

void CInformationMgrDlg::OnCloseBtn()
{
    ShowWindow(SW_MINIMIZE);
    // Leads to PostNcDestroy, which deletes the object, so nothing may touch a member after this
    // call.
    DestroyWindow();
}

void CInformationMgrDlg::OnClose()
{
    // WM_CLOSE takes the same way as the caption's button instead of the base's handling, since
    // this modeless dialog has to be destroyed and not merely ended.
    OnCloseBtn();
}

BOOL CInformationMgrDlg::OnNcActivate(BOOL)
{
    // The base is not called, so Windows draws no standard caption over the skin. TRUE lets the
    // change go ahead; FALSE would keep the window from being deactivated.
    Invalidate(FALSE);
    return TRUE;
}

void CInformationMgrDlg::OnDestroy()
{
    if (m_viewer.m_hWnd)
        m_viewer.DestroyWindow();
    if (m_tips.m_hWnd)
        m_tips.DestroyWindow();
    CSkinDialog::OnDestroy();
    // From here on the tree's item data points at nothing, so RecordOf must not be used any more.
    m_records.clear();
    // Cleared together with the window, so the next ShowInformationMgrDlg creates a new dialog.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CInformationMgrDlg::PostNcDestroy()
{
    // The counterpart of the new in ShowInformationMgrDlg, reached after the last message; the
    // dialog must therefore live on the heap.
    delete this;
}

void CInformationMgrDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnInport, &m_btnExport, &m_btnDelete, &m_btnRefresh})
        pButton->SetImageID(g_AppResources.hVeneer, 468, 469, 467, 468, TRUE);
    m_btnSearch.SetImageID(g_AppResources.hVeneer, 471, 472, 470, 471, TRUE);
    // Run after the new images are set, since a button's content is placed anew for them.
    for (CFreeUIButton* pButton : {&m_btnInport, &m_btnExport, &m_btnDelete, &m_btnRefresh, &m_btnSearch})
        pButton->RecalcContentPos();
    m_viewer.LoadSkin();
}

void CInformationMgrDlg::ColourChildren(const CColourChange& change)
{
    // The window's own two colours come first, so the repaint at the end draws frames and bands in
    // the new scheme.
    RefreshColours();
    CSkinDialog::ColourChildren(change);
    Invalidate(FALSE);
}

