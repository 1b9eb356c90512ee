/*
 * Turns the voice channel conditions into one request to the server. The exact way (id or name)
 * and the classified way (type or keyword) occupy the same area, and ShowMode shows one of them at
 * a time. Clicks reach OnCommand, which only shows, hides or enables controls; the choice itself
 * stays in the radio buttons, and Search reads it back from them. Each entry is checked before
 * sending, so a refused one ends in a balloon and false. The type combo and the sub-type lookup
 * work on the same list from ChannelTypes, so their order must agree.
 */
#include "IM/Search/FindVoiceChannelDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/ClassifyCombo.h"
#include "IM/Search/ChannelFindIds.h"
#include "IM/Search/ChannelFindResults.h"
#include "IMLib/DataList/DataList.h"
#include "WySystem/Log.h"

namespace {
const COLORREF kLine = RGB(200, 233, 242);
const int kIDChars = 10;
const int kNameChars = 20;
const wchar_t kBadType[] = L"您选择的频道类型不合法。";

// Positions in the page's client area, applied once by OnInitDialog. The two ways overlap on
// purpose: the type radio and the id radio both start at 47, 116, which works only because
// ShowMode hides one set.
const struct {
    UINT nID;
    int x, y, cx, cy;
} kLayout[] = {
    {IDC_FINDCHANNEL_WAY, 24, 17, 52, 15},
    {IDC_FINDCHANNEL_EXACT, 47, 41, 75, 15},
    {IDC_FINDCHANNEL_CLASSIFIED, 47, 66, 75, 15},
    {IDC_FINDCHANNEL_CONDITION, 24, 92, 52, 15},
    {IDC_FINDCHANNEL_BY_TYPE, 47, 116, 84, 15},
    {IDC_FINDCHANNEL_TYPE, 66, 133, 69, 20},
    {IDC_FINDCHANNEL_SUBTYPE, 149, 133, 124, 20},
    {IDC_FINDCHANNEL_BY_KEYWORD, 47, 166, 105, 15},
    {IDC_FINDCHANNEL_KEYWORD, 66, 183, 207, 20},
    {IDC_FINDCHANNEL_BY_ID, 47, 116, 99, 15},
    {IDC_FINDCHANNEL_ID, 66, 133, 245, 20},
    {IDC_FINDCHANNEL_BY_NAME, 47, 166, 110, 15},
    {IDC_FINDCHANNEL_NAME, 66, 183, 245, 20},
};

// The type combo's types, loaded once for the whole program.
stClassifyList& ChannelTypes()
{
    // The loaded flag is set only after a successful load, so a failed one is tried again at the
    // next call instead of leaving the list empty for good.
    stClassifyList& list = GetChannelGameList();
    if (!list.loaded && LoadChannelGameList())
        list.loaded = true;
    return list;
}

std::wstring TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

// A radio button without a window counts as unchecked, so Search answers false when the page has
// not been created yet.
bool IsChecked(const CButton& radio)
{
    return radio.GetSafeHwnd() && radio.GetCheck() == BST_CHECKED;
}

void Check(CButton& radio, bool bChecked)
{
    radio.SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void Show(CWnd& wnd, bool bShow)
{
    wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
} // namespace

// Only painting goes through the map; button and combo notifications are taken in the OnCommand
// override.
BEGIN_MESSAGE_MAP(CFindVoiceChannelDlg, CFindPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFindVoiceChannelDlg::CFindVoiceChannelDlg() : CFindPageDlg(IDD_FIND_VOICE_CHANNEL)
{
}

CFindVoiceChannelDlg::~CFindVoiceChannelDlg() = default;

// Binds the members to their dialog controls. OnInitDialog uses them right after its base call, so
// a control added to the class needs its line here too.
void CFindVoiceChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FINDCHANNEL_EXACT, m_radExact);
    DDX_Control(pDX, IDC_FINDCHANNEL_CLASSIFIED, m_radClassified);
    DDX_Control(pDX, IDC_FINDCHANNEL_BY_ID, m_radByID);
    DDX_Control(pDX, IDC_FINDCHANNEL_ID, m_edtID);
    DDX_Control(pDX, IDC_FINDCHANNEL_BY_NAME, m_radByName);
    DDX_Control(pDX, IDC_FINDCHANNEL_NAME, m_edtName);
    DDX_Control(pDX, IDC_FINDCHANNEL_BY_TYPE, m_radByType);
    DDX_Control(pDX, IDC_FINDCHANNEL_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_FINDCHANNEL_SUBTYPE, m_cmbSubType);
    DDX_Control(pDX, IDC_FINDCHANNEL_BY_KEYWORD, m_radByKeyword);
    DDX_Control(pDX, IDC_FINDCHANNEL_KEYWORD, m_edtKeyword);
}

BOOL CFindVoiceChannelDlg::OnInitDialog()
{
    CFindPageDlg::OnInitDialog();
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radClassified, &m_radByID, &m_radByName, &m_radByType, &m_radByKeyword})
        pRadio->UseDefaultImages();
    for (CFreeLimitedEdit* pEdit : {&m_edtID, &m_edtName, &m_edtKeyword}) {
        pEdit->UseDefaultImages();
        pEdit->SetFont(g_pDefaultFont);
    }
    for (CFreeComboBox* pCombo : {&m_cmbType, &m_cmbSubType}) {
        pCombo->UseDefaultImages();
        pCombo->SetFont(g_pDefaultFont);
    }
    for (UINT nID : {IDC_FINDCHANNEL_WAY, IDC_FINDCHANNEL_CONDITION})
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
    // The starting state has to agree with itself: classified is checked, and within each pair the
    // first choice is checked while the edit of the second is disabled. SetCheck runs none of the
    // click handlers, so the edits are disabled by hand here.
    Check(m_radExact, false);
    Check(m_radClassified, true);
    Check(m_radByID, true);
    Check(m_radByName, false);
    m_edtName.EnableWindow(FALSE);
    m_edtName.SetLimitChars(kNameChars);
    m_edtID.SetLimitChars(kIDChars);
    Check(m_radByType, true);
    Check(m_radByKeyword, false);
    m_edtKeyword.EnableWindow(FALSE);
    m_edtKeyword.SetLimitChars(kNameChars);
    FillTypes();
    for (const auto& item : kLayout)
        if (CWnd* pItem = GetDlgItem(item.nID))
            pItem->MoveWindow(item.x, item.y, item.cx, item.cy);
    // Comes last, when all the controls have their places, and hides the exact way's set that lies
    // over the classified one.
    OnClassifiedMode();
    return TRUE;
}

// Each entry carries the type's own index as item data, which is what the search sends; its
// position in the combo is what OnMainTypeSelected uses. The two numbers need not be equal.
void CFindVoiceChannelDlg::FillTypes()
{
    m_cmbType.ResetContent();
    for (const stClassifyInfo& type : ChannelTypes().items) {
        const int n = m_cmbType.AddString(ClassifyText(type.name).c_str());
        m_cmbType.SetItemData(n, type.index);
    }
    m_cmbType.SetCurSel(0);
    // Called directly so that the sub-types match the first type from the start, without waiting
    // for the user to change the selection.
    OnMainTypeSelected();
}

// Refills the sub-types for the selected type. The selection is used as an index into the type
// list, so the combo must keep the order in which FillTypes added the entries.
void CFindVoiceChannelDlg::OnMainTypeSelected()
{
    const int nSel = m_cmbType.GetCurSel();
    const ClassifyList& types = ChannelTypes().items;
    // Covers no selection (-1) and an empty list: the sub-type box is emptied, and a search by
    // type is then refused for lack of a sub-type.
    if (nSel < 0 || static_cast<size_t>(nSel) >= types.size()) {
        m_cmbSubType.ResetContent();
        return;
    }
    FillClassifyEntries(m_cmbSubType, m_groupList, types[static_cast<size_t>(nSel)]);
}

void CFindVoiceChannelDlg::OnExactMode()
{
    ShowMode(true);
}

void CFindVoiceChannelDlg::OnClassifiedMode()
{
    ShowMode(false);
}

// Changes visibility only. What is checked, typed or enabled in the hidden set stays, and is there
// again when the user switches back.
void CFindVoiceChannelDlg::ShowMode(bool bExact)
{
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_radByType), static_cast<CWnd*>(&m_radByKeyword), static_cast<CWnd*>(&m_edtKeyword),
                       static_cast<CWnd*>(&m_cmbType), static_cast<CWnd*>(&m_cmbSubType)})
        Show(*pWnd, !bExact);
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_radByID), static_cast<CWnd*>(&m_edtID), static_cast<CWnd*>(&m_radByName),
                       static_cast<CWnd*>(&m_edtName)})
        Show(*pWnd, bExact);
    Invalidate();
}

// Enables the edit of the chosen way and disables the other; the texts in both are kept.
void CFindVoiceChannelDlg::OnIDOrName(bool bByID)
{
    m_edtID.EnableWindow(bByID);
    m_edtName.EnableWindow(!bByID);
}

// Type and sub-type are enabled together, since a search by type needs both.
void CFindVoiceChannelDlg::OnTypeOrKeyword(bool bByType)
{
    m_cmbType.EnableWindow(bByType);
    m_cmbSubType.EnableWindow(bByType);
    m_edtKeyword.EnableWindow(!bByType);
}

// Goes by the checked radio button, not by what is visible; with neither way checked nothing is
// sent.
bool CFindVoiceChannelDlg::Search()
{
    if (IsChecked(m_radExact))
        return SearchExact();
    if (IsChecked(m_radClassified))
        return SearchClassified();
    return false;
}

// Needs exactly one of id and name checked; both or neither sends nothing and shows no balloon.
bool CFindVoiceChannelDlg::SearchExact()
{
    const bool bByID = IsChecked(m_radByID), bByName = IsChecked(m_radByName);
    if (bByID && !bByName) {
        stFindChannelIDCmd cmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_ID, 0);
        // BuildByID both checks the text and fills the command, so the command may be sent only
        // after Ok.
        switch (channelfind::BuildByID(TextOf(m_edtID), cmd)) {
        case channelfind::EInput::Empty: ShowBalloon(m_balloon, m_edtID, L"查找的频道id不能为空", true); return false;
        case channelfind::EInput::Bad: ShowBalloon(m_balloon, m_edtID, L"您输入的id不合法，请重新输入", true); return false;
        case channelfind::EInput::Ok: break;
        }
        SendRequest(&cmd, sizeof(cmd));
        return true;
    }
    if (bByName && !bByID) {
        // Kept before the check, so a refused name also replaces the one SearchedName gave before.
        m_searchedName = TextOf(m_edtName);
        stFindChannelByNameUserCmd cmd;
        if (channelfind::BuildByName(m_searchedName, cmd) != channelfind::EInput::Ok) {
            ShowBalloon(m_balloon, m_edtName, L"所查找的频道名称不能为空", true);
            return false;
        }
        SendRequest(&cmd, sizeof(cmd));
        return true;
    }
    return false;
}

// Fills one condition from either the type pair or the keyword, then keeps it and sends it. The
// parts not chosen stay as the condition's constructor left them.
bool CFindVoiceChannelDlg::SearchClassified()
{
    channelfind::stClassifiedCondition condition;
    if (IsChecked(m_radByType)) {
        // Both selections are checked before any item data is read, because GetItemData has no
        // valid entry for -1. The balloon points at the combo that lacks a selection.
        if (m_cmbType.GetCurSel() < 0) {
            ShowBalloon(m_balloon, m_cmbType, kBadType, true);
            return false;
        }
        if (m_cmbSubType.GetCurSel() < 0) {
            ShowBalloon(m_balloon, m_cmbSubType, kBadType, true);
            return false;
        }
        condition.byMainType = static_cast<uint8_t>(m_cmbType.GetItemData(m_cmbType.GetCurSel()));
        condition.dwSubType = static_cast<uint32_t>(m_cmbSubType.GetItemData(m_cmbSubType.GetCurSel()));
    } else if (IsChecked(m_radByKeyword)) {
        if (channelfind::BuildKeyword(TextOf(m_edtKeyword), condition) != channelfind::EInput::Ok) {
            ShowBalloon(m_balloon, m_edtKeyword, L"请输入需要匹配的关键字。", true);
            return false;
        }
    } else {
        // Reached only when neither radio button of the classified way is checked, a state the
        // page does not set up itself.
        WY_CHECK(false, "0");
        return false;
    }
    // Stored only once the entry has passed, so a refused search leaves the previous condition in
    // place for its other users.
    channelfind::LastClassifiedCondition() = condition;
    const stFindChannelClassifiedUserCmd cmd = channelfind::BuildClassified(condition, 0);
    SendRequest(&cmd, sizeof(cmd));
    return true;
}

BOOL CFindVoiceChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
    // The selection change has to be picked out before the test for clicks below, which hands
    // every other notification code to the base class.
    if (nCode == CBN_SELCHANGE && nID == IDC_FINDCHANNEL_TYPE) {
        OnMainTypeSelected();
        return TRUE;
    }
    if (nCode != BN_CLICKED)
        return CFindPageDlg::OnCommand(wParam, lParam);
    switch (nID) {
    case IDC_FINDCHANNEL_EXACT: OnExactMode(); return TRUE;
    case IDC_FINDCHANNEL_CLASSIFIED: OnClassifiedMode(); return TRUE;
    case IDC_FINDCHANNEL_BY_ID: OnIDOrName(true); return TRUE;
    case IDC_FINDCHANNEL_BY_NAME: OnIDOrName(false); return TRUE;
    case IDC_FINDCHANNEL_BY_TYPE: OnTypeOrKeyword(true); return TRUE;
    case IDC_FINDCHANNEL_BY_KEYWORD: OnTypeOrKeyword(false); return TRUE;
    default: return CFindPageDlg::OnCommand(wParam, lParam);
    }
}

// The visibility test keeps a hidden page from taking Enter; other messages go on to the base
// class.
BOOL CFindVoiceChannelDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IsWindowVisible() && SearchOnEnter(pMsg))
        return TRUE;
    return CFindPageDlg::PreTranslateMessage(pMsg);
}

void CFindVoiceChannelDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPage(dc, kLine, {21, 98});
}

// Lists the controls that take part in a colour change; a new control of that kind has to be added
// here as well.
std::vector<IColourTarget*> CFindVoiceChannelDlg::ColouredControls()
{
    return {&m_radExact, &m_radClassified, &m_radByID, &m_radByName, &m_radByType, &m_radByKeyword,
            &m_edtID, &m_edtName, &m_edtKeyword, &m_cmbType, &m_cmbSubType};
}
