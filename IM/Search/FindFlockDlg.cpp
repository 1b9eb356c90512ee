/*
 * Takes the conditions for finding flocks and sends the search request. Two radio buttons choose
 * between a number edit and a pair of category boxes, which share the same place on the page. The
 * first box is filled from the flock category list, and each choice in it refills the second. A
 * row of the first box also serves as the index into that list, so both must keep the same order.
 */
#include "IM/Search/FindFlockDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/ClassifyCombo.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/FlockFindIds.h"
#include "IM/Search/FlockFindResults.h"
#include "WySystem/Log.h"

#include <algorithm>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kNumberChars = 5;
const COLORREF kLine = RGB(200, 232, 242);

// Each rectangle is left, top, right, bottom, with the right side written as left plus width: the
// number edit runs from 110 to 269. The edit and the type box have the same rectangle, so
// OnExactSearch and OnTypeSearch must hide one when they show the other.
const struct {
    UINT nID;
    RECT rc;
} kLayout[] = {
    {IDC_FINDFLOCK_WAY, {24, 17, 24 + 50, 17 + 15}},
    {IDC_FINDFLOCK_EXACT, {47, 41, 47 + 75, 41 + 15}},
    {IDC_FINDFLOCK_BY_TYPE, {47, 66, 47 + 75, 66 + 15}},
    {IDC_FINDFLOCK_CONDITION, {24, 92, 24 + 50, 92 + 15}},
    {IDC_FINDFLOCK_NUMBER_LABEL, {48, 117, 48 + 55, 117 + 15}},
    {IDC_FINDFLOCK_TYPE_LABEL, {48, 117, 48 + 50, 117 + 15}},
    {IDC_FINDFLOCK_NUMBER, {110, 113, 110 + 159, 113 + 20}},
    {IDC_FINDFLOCK_TYPE, {110, 113, 110 + 159, 113 + 20}},
    {IDC_FINDFLOCK_SUBTYPE, {110, 145, 110 + 159, 145 + 20}},
};

// The list is loaded on first use; a failed load leaves the flag false, so the next call tries
// again. An index outside the list, such as the -1 of a box without a selection, gives null. The
// pointer leads into the shared list and holds only while its items stay in place.
const stClassifyInfo* LoadedCategory(int nIndex)
{
    stClassifyList& list = GetFlockClassifyList();
    if (!list.loaded && LoadFlockClassify())
        list.loaded = true;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= list.items.size())
        return nullptr;
    return &list.items[static_cast<size_t>(nIndex)];
}
} // namespace

BEGIN_MESSAGE_MAP(CFindFlockDlg, CFindPageDlg)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFindFlockDlg::CFindFlockDlg() : CFindPageDlg(IDD_FIND_FLOCK)
{
}

CFindFlockDlg::~CFindFlockDlg() = default;

void CFindFlockDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FINDFLOCK_NUMBER, m_edtNumber);
    DDX_Control(pDX, IDC_FINDFLOCK_EXACT, m_radExact);
    DDX_Control(pDX, IDC_FINDFLOCK_BY_TYPE, m_radByType);
    DDX_Control(pDX, IDC_FINDFLOCK_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_FINDFLOCK_SUBTYPE, m_cmbSubType);
}

BOOL CFindFlockDlg::OnInitDialog()
{
    CFindPageDlg::OnInitDialog();
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radByType}) {
        pRadio->UseDefaultImages();
        pRadio->ShowWindow(SW_SHOW);
    }
    // Checked before the boxes are filled, because OnFlockTypeSelected asks IsExactSearch whether
    // the sub-category box may show.
    m_radExact.SetCheck(BST_CHECKED);
    m_edtNumber.UseDefaultImages();
    m_edtNumber.SetLimitChars(kNumberChars);
    // A flock number has up to ten digits; in a font with wide digits the
    // width of five CJK characters would cut the largest ones.
    {
        CClientDC dc(&m_edtNumber);
        // A new device context measures with the system font, so the edit's own font has to be
        // selected first. The old one goes back before the context is released.
        CFont* pOld = dc.SelectObject(m_edtNumber.GetFont());
        const uint32_t nDigits = static_cast<uint32_t>(dc.GetTextExtent(L"8888888888", 10).cx);
        // The limit is only ever widened: if it is 60 and the digits measure 70 it becomes 70, but
        // a limit of 80 stays.
        m_edtNumber.m_nLimitWidth = std::max(m_edtNumber.m_nLimitWidth, nDigits);
        if (pOld)
            dc.SelectObject(pOld);
    }
    for (CFreeComboBox* pCombo : {&m_cmbType, &m_cmbSubType})
        pCombo->UseDefaultImages();
    for (UINT nID : {IDC_FINDFLOCK_WAY, IDC_FINDFLOCK_CONDITION, IDC_FINDFLOCK_NUMBER_LABEL, IDC_FINDFLOCK_TYPE_LABEL})
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
    for (const auto& item : kLayout)
        if (CWnd* pItem = GetDlgItem(item.nID))
            pItem->MoveWindow(&item.rc);
    FillFlockTypes();
    OnExactSearch();
    return TRUE;
}

bool CFindFlockDlg::IsExactSearch() const
{
    // Before the button has a window the answer is false.
    return m_radExact.GetSafeHwnd() && m_radExact.GetCheck() == BST_CHECKED;
}

void CFindFlockDlg::OnExactSearch()
{
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_cmbType), static_cast<CWnd*>(&m_cmbSubType), GetDlgItem(IDC_FINDFLOCK_TYPE_LABEL)})
        if (pWnd)
            pWnd->ShowWindow(SW_HIDE);
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_edtNumber), GetDlgItem(IDC_FINDFLOCK_NUMBER_LABEL)})
        if (pWnd)
            pWnd->ShowWindow(SW_SHOW);
}

void CFindFlockDlg::OnTypeSearch()
{
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_cmbType), static_cast<CWnd*>(&m_cmbSubType), GetDlgItem(IDC_FINDFLOCK_TYPE_LABEL)})
        if (pWnd)
            pWnd->ShowWindow(SW_SHOW);
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_edtNumber), GetDlgItem(IDC_FINDFLOCK_NUMBER_LABEL)})
        if (pWnd)
            pWnd->ShowWindow(SW_HIDE);
    // The sub-category box was shown above without looking at its content; this call refills it
    // and hides it again for a category without entries.
    OnFlockTypeSelected();
}

void CFindFlockDlg::FillFlockTypes()
{
    // Called only to get the list loaded; the result is not needed.
    LoadedCategory(0);
    m_cmbType.ResetContent();
    for (const stClassifyInfo& category : GetFlockClassifyList().items) {
        const int n = m_cmbType.AddString(ClassifyText(category.name).c_str());
        // The row is the category's place in the list, while the item data is the number that goes
        // into the request. The two may differ.
        m_cmbType.SetItemData(n, category.index);
    }
    m_cmbType.SetCurSel(0);
    // Fills the sub-category box for the preselected first row without waiting for a click.
    OnFlockTypeSelected();
}

void CFindFlockDlg::OnFlockTypeSelected()
{
    const int nSel = m_cmbType.GetCurSel();
    if (nSel < 0)
        return;
    const stClassifyInfo* pCategory = LoadedCategory(nSel);
    if (!WY_CHECK(pCategory, "0"))
        return;
    FillClassifyEntries(m_cmbSubType, m_groupList, *pCategory);
    const bool bHasItems = m_cmbSubType.GetCount() > 0;
    m_cmbSubType.EnableWindow(bHasItems);
    // The box shows only when it has entries and the search is by type. Without entries
    // SearchByType falls back on the category's default item.
    m_cmbSubType.ShowWindow(bHasItems && !IsExactSearch() ? SW_SHOW : SW_HIDE);
}

bool CFindFlockDlg::SearchByNumber()
{
    CString text;
    m_edtNumber.GetWindowText(text);
    uint32_t dwFlockID = 0;
    // Only Ok leads on to the request. The other results show their box and return false, and an
    // empty number also puts the focus back into the edit.
    switch (flockfind::ParseFlockNumber(text.GetString(), dwFlockID)) {
    case flockfind::ENumberInput::Empty:
        SysMsgBox(L"请输入要查找的群号码。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        m_edtNumber.SetFocus();
        return false;
    case flockfind::ENumberInput::Bad:
        SysMsgBox(L"您输入的群号码有误，请重新输入。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        return false;
    case flockfind::ENumberInput::Ok:
        break;
    }
    stSearchFlockByIDGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    SendRequest(&cmd, sizeof(cmd));
    return true;
}

bool CFindFlockDlg::SearchByType()
{
    const int nSel = m_cmbType.GetCurSel();
    const stClassifyInfo* pCategory = LoadedCategory(nSel);
    // Without a selection the lookup above was made with -1 and gave null, so nothing is read from
    // a missing row.
    if (nSel < 0 || !pCategory) {
        ShowBalloon(m_balloon, m_cmbType, L"请选择正确的类型", false);
        return false;
    }
    stSearchFlockByTypeGroupUserCmd cmd;
    cmd.wCategory = static_cast<uint16_t>(m_cmbType.GetItemData(nSel));
    // A category with entries needs one chosen; one without them sends its default item instead.
    if (m_cmbSubType.GetCount() > 0) {
        if (m_cmbSubType.GetCurSel() < 0) {
            ShowBalloon(m_balloon, m_cmbSubType, L"请选择正确的类型", false);
            return false;
        }
        cmd.wItem = static_cast<uint16_t>(m_cmbSubType.GetItemData(m_cmbSubType.GetCurSel()));
    } else {
        cmd.wItem = static_cast<uint16_t>(pCategory->defaultItem);
    }
    // Stored only once all conditions hold, so a refused search leaves the previous request in
    // GetTypeCmd.
    m_byTypeCmd = cmd;
    SendRequest(&m_byTypeCmd, sizeof(m_byTypeCmd));
    return true;
}

BOOL CFindFlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED && nID == IDC_FINDFLOCK_EXACT) {
        OnExactSearch();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDC_FINDFLOCK_BY_TYPE) {
        OnTypeSearch();
        return TRUE;
    }
    // A change in the sub-category box needs no handling here, since its selection is read when
    // the search is sent.
    if (nCode == CBN_SELCHANGE && nID == IDC_FINDFLOCK_TYPE) {
        OnFlockTypeSelected();
        return TRUE;
    }
    return CFindPageDlg::OnCommand(wParam, lParam);
}

BOOL CFindFlockDlg::PreTranslateMessage(MSG* pMsg)
{
    // A message that SearchOnEnter takes does not reach the base class and so is not handled
    // twice.
    return SearchOnEnter(pMsg) ? TRUE : CFindPageDlg::PreTranslateMessage(pMsg);
}

void CFindFlockDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPage(dc, kLine, {21, 98});
}

void CFindFlockDlg::OnSetFocus(CWnd* pOldWnd)
{
    CFindPageDlg::OnSetFocus(pOldWnd);
    // During a search by type the edit is hidden and must not take the keyboard.
    if (m_edtNumber.GetSafeHwnd() && m_edtNumber.IsWindowVisible())
        m_edtNumber.SetFocus();
}

std::vector<IColourTarget*> CFindFlockDlg::ColouredControls()
{
    return {&m_radExact, &m_radByType, &m_edtNumber, &m_cmbType, &m_cmbSubType};
}
