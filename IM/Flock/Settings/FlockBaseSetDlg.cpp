/*
 * Turns a flock record into an editable page and the page back into one command. UpdateBaseDlgInfo
 * fills the boxes, keeps the flock's id and applies the user's rights; SaveBaseInfo reads the
 * boxes back and sends them under that id. The kind and sub-kind combos both draw on one category
 * table: a kind's row finds its table entry, while the item data of the rows holds the numbers
 * that are sent. Rights must be applied after the data, because loading the sub-kinds changes the
 * enabled state of their box.
 */
#include "IM/Flock/Settings/FlockBaseSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Skin/ClassifyCombo.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/DataList/DataList.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kNoName[] = L"请填写群的名称！";
const wchar_t kBadType[] = L"请选择正确的类型";
const int kBoxNotice = 4;
// Runs parallel to kLimitTexts: row i of the limit box stands for kLimits[i], so both arrays must
// keep the same length and order.
const uint32_t kLimits[] = {50, 100, 150, 200};
const wchar_t* const kLimitTexts[] = {L"50", L"100", L"150", L"200"};
const int kNameChars = 8;
const int kAreaChars = 64;

// The category table, read once when first needed.
const ClassifyList& Categories()
{
    // The flag is set only after a successful load, so a failed one is tried again at the next
    // call.
    stClassifyList& list = GetFlockClassifyList();
    if (!list.loaded && LoadFlockClassify())
        list.loaded = true;
    return list.items;
}

// The row counts as a position in the table, not as a category's index. No selection (-1) or a row
// past the end gives null.
const stClassifyInfo* CategoryAt(int nRow)
{
    const ClassifyList& items = Categories();
    if (nRow < 0 || static_cast<size_t>(nRow) >= items.size())
        return nullptr;
    return &items[static_cast<size_t>(nRow)];
}

// N is deduced from the array, so the length passed on is the field's own size; a plain pointer
// does not compile here.
template <size_t N>
std::wstring FieldText(const char (&field)[N])
{
    return appFieldToWide(field, N, CP_OEMCP);
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockBaseSetDlg, CFlockSetPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFlockBaseSetDlg::CFlockBaseSetDlg() : CFlockSetPageDlg(IDD) {}

CFlockBaseSetDlg::~CFlockBaseSetDlg() = default;

void CFlockBaseSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CFlockSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCKBASE_NAME, m_edtName);
    DDX_Control(pDX, IDC_FLOCKBASE_NUMBER, m_edtNumber);
    DDX_Control(pDX, IDC_FLOCKBASE_CREATOR, m_edtCreator);
    DDX_Control(pDX, IDC_FLOCKBASE_LIMIT, m_cmbLimit);
    DDX_Control(pDX, IDC_FLOCKBASE_KIND, m_cmbKind);
    DDX_Control(pDX, IDC_FLOCKBASE_SUBKIND, m_cmbSubKind);
    DDX_Control(pDX, IDC_FLOCKBASE_ANNOUNCEMENT, m_edtAnnouncement);
    DDX_Control(pDX, IDC_FLOCKBASE_INTRO, m_edtIntro);
}

BOOL CFlockBaseSetDlg::OnInitDialog()
{
    CFlockSetPageDlg::OnInitDialog();
    PlaceControls({{IDC_FLOCKBASE_NAME_LABEL, 15, 12, 50, 15},
                   {IDC_FLOCKBASE_NAME, 15, 28, 170, 20},
                   {IDC_FLOCKBASE_NUMBER_LABEL, 197, 12, 50, 15},
                   {IDC_FLOCKBASE_NUMBER, 197, 28, 170, 20},
                   {IDC_FLOCKBASE_CREATOR_LABEL, 15, 54, 50, 15},
                   {IDC_FLOCKBASE_CREATOR, 15, 71, 170, 20},
                   {IDC_FLOCKBASE_LIMIT_LABEL, 197, 54, 150, 15},
                   {IDC_FLOCKBASE_LIMIT, 197, 71, 170, 20},
                   {IDC_FLOCKBASE_KIND_LABEL, 15, 97, 50, 15},
                   {IDC_FLOCKBASE_KIND, 15, 113, 170, 20},
                   {IDC_FLOCKBASE_SUBKIND, 197, 113, 170, 20},
                   {IDC_FLOCKBASE_ANNOUNCEMENT_LABEL, 15, 146, 50, 15},
                   {IDC_FLOCKBASE_ANNOUNCEMENT, 15, 163, 352, 69},
                   {IDC_FLOCKBASE_INTRO_LABEL, 15, 244, 50, 15},
                   {IDC_FLOCKBASE_INTRO, 15, 261, 352, 69}},
                  {IDC_FLOCKBASE_NAME_LABEL, IDC_FLOCKBASE_NUMBER_LABEL, IDC_FLOCKBASE_CREATOR_LABEL,
                   IDC_FLOCKBASE_LIMIT_LABEL, IDC_FLOCKBASE_KIND_LABEL, IDC_FLOCKBASE_ANNOUNCEMENT_LABEL,
                   IDC_FLOCKBASE_INTRO_LABEL});
    // The casts give the braced list a single element type, without which the loop's type cannot
    // be deduced.
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtName), &m_edtNumber, &m_edtCreator,
                             static_cast<CSkinEdit*>(&m_edtAnnouncement), static_cast<CSkinEdit*>(&m_edtIntro)})
        pEdit->UseDefaultImages();
    for (CFreeComboBox* pCombo : {&m_cmbLimit, &m_cmbKind, &m_cmbSubKind})
        pCombo->UseDefaultImages();
    m_edtName.SetLimitChars(kNameChars);
    m_edtAnnouncement.SetLimitChars(kAreaChars);
    m_edtIntro.SetLimitChars(kAreaChars);
    // Added in the order of kLimits, since ShowData and SaveBaseInfo translate between row and
    // limit by position.
    for (const wchar_t* pszLimit : kLimitTexts)
        m_cmbLimit.AddString(pszLimit);
    return TRUE;
}

std::vector<IColourTarget*> CFlockBaseSetDlg::ColouredControls()
{
    return {&m_edtName, &m_edtNumber, &m_edtCreator, &m_edtAnnouncement, &m_edtIntro, &m_cmbLimit, &m_cmbKind, &m_cmbSubKind};
}

void CFlockBaseSetDlg::UpdateBaseDlgInfo(const stFlockInfoGroupUserCmd* pCmdInfo)
{
    if (!WY_CHECK(pCmdInfo, "pCmdInfo"))
        return;
    // A hidden page keeps its old texts, but still takes the new flock id and the rights below.
    if (IsWindowVisible())
        Fill([&] { ShowData(*pCmdInfo); });
    m_dwFlockID = pCmdInfo->dwFlockID;
    // Comes after ShowData: LoadSubType enables the sub-kind box whenever it has entries, and this
    // call disables it again for a user who is not a manager.
    ApplyRights();
}

void CFlockBaseSetDlg::ShowData(const stFlockInfoGroupUserCmd& info)
{
    m_edtName.SetWindowText(FieldText(info.szName).c_str());
    m_edtCreator.SetWindowText(std::to_wstring(static_cast<int32_t>(info.dwCreatorID)).c_str());
    m_edtNumber.SetWindowText(std::to_wstring(static_cast<int32_t>(info.dwFlockID)).c_str());
    m_edtAnnouncement.SetWindowText(FieldText(info.szAnnouncement).c_str());
    m_edtIntro.SetWindowText(FieldText(info.szIntro).c_str());
    // The position found is the row to select: a limit of 150 is at position 2, so row 2. A limit
    // outside the table leaves the selection as it was.
    const uint32_t* pLimit = std::find(std::begin(kLimits), std::end(kLimits), info.dwMemberLimit);
    if (WY_CHECK(pLimit != std::end(kLimits), "0"))
        m_cmbLimit.SetCurSel(static_cast<int>(pLimit - std::begin(kLimits)));
    LoadType(info.wKind, info.wSubKind);
}

// With no flock found both flags stay false, so everything is locked.
void CFlockBaseSetDlg::ApplyRights()
{
    const CFlock* pFlock = Flock();
    const uint32_t dwOwnID = im_context::MyID();
    const bool bCreator = pFlock && pFlock->IsCreator(dwOwnID);
    const bool bManager = bCreator || (pFlock && pFlock->IsAdmin(dwOwnID));
    m_edtName.SetReadOnly(!bCreator);
    m_edtAnnouncement.SetReadOnly(!bManager);
    m_edtIntro.SetReadOnly(!bManager);
    for (CFreeComboBox* pCombo : {&m_cmbLimit, &m_cmbKind, &m_cmbSubKind})
        pCombo->EnableWindow(bManager);
}

// Rebuilds the kind box with one row per category and the category's index as item data. The loop
// goes on after the match so that the later categories are listed too. A kind that no category has
// leaves the box without a selection.
void CFlockBaseSetDlg::LoadType(uint16_t wKind, uint32_t dwSubKind)
{
    const ClassifyList& items = Categories();
    m_cmbKind.ResetContent();
    for (size_t i = 0; i < items.size(); ++i) {
        const int nRow = m_cmbKind.AddString(ClassifyText(items[i].name).c_str());
        m_cmbKind.SetItemData(nRow, items[i].index);
        if (items[i].index != wKind)
            continue;
        m_cmbKind.SetCurSel(nRow);
        LoadSubType(nRow, dwSubKind);
    }
}

void CFlockBaseSetDlg::LoadSubType(int nRow, uint32_t dwSubKind)
{
    const stClassifyInfo* pCategory = CategoryAt(nRow);
    if (!pCategory)
        return;
    FillClassifyEntries(m_cmbSubKind, m_groupList, *pCategory);
    // Cleared first, so a sub-kind that is not among the entries ends as no selection, which
    // SaveBaseInfo refuses, instead of an unrelated row.
    m_cmbSubKind.SetCurSel(-1);
    for (int i = 0; i < m_cmbSubKind.GetCount(); ++i)
        if (m_cmbSubKind.GetItemData(i) == dwSubKind)
            m_cmbSubKind.SetCurSel(i);
    // Enabled and shown go together; SaveBaseInfo takes a box that is empty or disabled as a kind
    // without a choice of sub-kinds.
    const bool bHasItems = m_cmbSubKind.GetCount() > 0;
    m_cmbSubKind.EnableWindow(bHasItems);
    m_cmbSubKind.ShowWindow(bHasItems ? SW_SHOW : SW_HIDE);
}

// The balloon is anchored to the kind box for a missing sub-kind as well.
void CFlockBaseSetDlg::ShowTypeTip()
{
    m_balloon.ShowBubbleTips(&m_cmbKind, false);
    m_balloon.SetWindowText(kBadType);
    m_balloon.Invalidate();
}

// The name is checked before the rights, so a blank one returns false for any user. The command is
// sent only at the end, after every check has passed, so a refusal sends nothing.
bool CFlockBaseSetDlg::SaveBaseInfo()
{
    std::wstring name = WindowText(m_edtName);
    // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased. "Abc  " has its last other character at 2 and is cut from 3.
    name.erase(name.find_last_not_of(L" \t\r\n") + 1);
    if (name.empty()) {
        SysMsgBox(kNoName, this, kBoxNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
        m_edtName.SetFocus();
        return false;
    }
    const int nLimit = m_cmbLimit.GetCurSel();
    // Row 1 gives 100; row 3 and no selection (-1) both give 200.
    const uint32_t dwLimit = nLimit >= 0 && nLimit < 3 ? kLimits[nLimit] : kLimits[3];
    if (!IsManager())
        return true;
    stFlockInfoGroupUserCmd cmd;
    cmd.dwFlockID = m_dwFlockID;
    appFillAnsiField(cmd.szName, sizeof(cmd.szName), WindowText(m_edtName), CP_OEMCP);
    appFillAnsiField(cmd.szAnnouncement, sizeof(cmd.szAnnouncement), WindowText(m_edtAnnouncement), CP_OEMCP);
    appFillAnsiField(cmd.szIntro, sizeof(cmd.szIntro), WindowText(m_edtIntro), CP_OEMCP);
    cmd.dwMemberLimit = dwLimit;
    const int nKindRow = m_cmbKind.GetCurSel();
    // May run before the row is checked, since CategoryAt takes -1 and returns null.
    const stClassifyInfo* pCategory = CategoryAt(nKindRow);
    if (nKindRow < 0) {
        ShowTypeTip();
        return false;
    }
    cmd.wKind = static_cast<uint16_t>(m_cmbKind.GetItemData(nKindRow));
    if (m_cmbSubKind.GetCount() > 0 && m_cmbSubKind.IsWindowEnabled()) {
        const int nSubRow = m_cmbSubKind.GetCurSel();
        if (nSubRow < 0) {
            ShowTypeTip();
            return false;
        }
        cmd.wSubKind = static_cast<uint16_t>(m_cmbSubKind.GetItemData(nSubRow));
    } else {
        // The selected kind's own default: its index need not be its
        // place in the table.
        cmd.wSubKind = static_cast<uint16_t>(pCategory ? pCategory->defaultItem : 0);
    }
    Send(cmd, sizeof(cmd));
    return true;
}

// Another kind reloads the sub-kinds with that kind's default selected. The base class does not
// see this notification.
BOOL CFlockBaseSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FLOCKBASE_KIND && HIWORD(wParam) == CBN_SELCHANGE) {
        const int nRow = m_cmbKind.GetCurSel();
        if (const stClassifyInfo* pCategory = CategoryAt(nRow))
            LoadSubType(nRow, pCategory->defaultItem);
        return TRUE;
    }
    return CFlockSetPageDlg::OnCommand(wParam, lParam);
}

void CFlockBaseSetDlg::OnPaint()
{
    CPaintDC dc(this);
    // Two strips one unit high, starting at x 65 where the announcement and introduction labels
    // end (15 + 50).
    PaintPage(dc, {CRect(65, 151, 366, 152), CRect(65, 248, 366, 249)});
}
