/*
 * Edits two numbered lists held in m_lists: auto replies, of which away and busy each choose one,
 * and quick replies shown one at a time. Reply numbers start at 1 and 0 means none, while the
 * arrays and list lines start at 0, hence the many steps of one. ShownNumber picks the away or
 * busy choice by the state combo, and ShowNumber brings the combo, the list and the buttons into
 * line with it. InitData fills m_lists from the record, the handlers change it, and SaveData
 * writes it back.
 */
#include "IM/Setting/SysAutoReplySetDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Setting/AddAutoReplyDlg.h"
#include "IM/Setting/SettingIds.h"
#include "IMLib/Logon/MainCharacter.h"

#include <algorithm>
#include <cwchar>

namespace {
const int kQuickChars = 50;

// The live settings record of the logged-on character; InitData reads it and SaveData writes it,
// while the handlers leave it alone.
stSysAutoReplySetInfo& Record()
{
    return CMainCharacter::GetSingleton()->m_sysSet.autoReplySet;
}

std::wstring Number(int n)
{
    wchar_t sz[16] = {};
    swprintf(sz, 16, L"%d", n);
    return sz;
}
} // namespace

BEGIN_MESSAGE_MAP(CSysAutoReplySetDlg, CSettingPage)
    ON_CBN_SELCHANGE(IDC_REPLY_STATE, OnStateChanged)
    ON_CBN_SELCHANGE(IDC_REPLY_NUMBER, OnNumberChanged)
    ON_LBN_SELCHANGE(IDC_REPLY_LIST, OnReplySelChanged)
    ON_BN_CLICKED(IDC_REPLY_ADD, OnAddReply)
    ON_BN_CLICKED(IDC_REPLY_EDIT, OnEditReply)
    ON_BN_CLICKED(IDC_REPLY_DELETE, OnDeleteReply)
    ON_CBN_SELCHANGE(IDC_QUICK_NUMBER, OnQuickNumberChanged)
    ON_BN_CLICKED(IDC_QUICK_ADD, OnAddQuick)
    ON_BN_CLICKED(IDC_QUICK_DELETE, OnDeleteQuick)
END_MESSAGE_MAP()

CSysAutoReplySetDlg::CSysAutoReplySetDlg() : CSettingPage(IDD_SYS_AUTOREPLY_SET) {}

void CSysAutoReplySetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REPLY_STATE, m_cmbState);
    DDX_Control(pDX, IDC_REPLY_NUMBER, m_cmbNumber);
    DDX_Control(pDX, IDC_REPLY_LIST, m_lstReplies);
    DDX_Control(pDX, IDC_QUICK_NUMBER, m_cmbQuickNumber);
    DDX_Control(pDX, IDC_QUICK_TEXT, m_edtQuick);
}

BOOL CSysAutoReplySetDlg::OnInitDialog()
{
    // Attaches the control members to their windows now, because the lines below already use them.
    UpdateData(FALSE);
    LoadSkinImage();
    m_edtQuick.SetLimitChars(kQuickChars);
    // The order matters: ShownNumber takes index 1 as busy and anything else as away.
    m_cmbState.AddString(L"离开");
    m_cmbState.AddString(L"忙碌");
    return CSettingPage::OnInitDialog();
}

void CSysAutoReplySetDlg::LoadSkinImage()
{
    for (CFreeComboBox* pCombo : {&m_cmbState, &m_cmbNumber, &m_cmbQuickNumber})
        pCombo->UseDefaultImages();
    m_edtQuick.UseDefaultImages();
}

// The caller's array must have room for at least two IDs.
void CSysAutoReplySetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_REPLY_TITLE;
    pIDs[1] = IDC_QUICK_TITLE;
    nCount = 2;
}

// Returns a reference, so callers both read and change the choice of the state on show. With no
// state selected the away number is used.
int& CSysAutoReplySetDlg::ShownNumber()
{
    return m_cmbState.GetCurSel() == 1 ? m_lists.m_nBusyNo : m_lists.m_nAwayNo;
}

// The leading "[无]" entry makes the combo index equal the reply number, 0 being none. Emptying the
// combo drops its selection, so a caller has to select again afterwards.
void CSysAutoReplySetDlg::RebuildNumbers()
{
    m_cmbNumber.ResetContent();
    m_cmbNumber.AddString(L"[无]");
    for (int i = 1; i <= m_lists.m_nAutoCount; ++i)
        m_cmbNumber.AddString(Number(i).c_str());
}

void CSysAutoReplySetDlg::RebuildReplies()
{
    m_lstReplies.ResetContent();
    for (int i = 0; i < m_lists.m_nAutoCount; ++i)
        m_lstReplies.AddString((Number(i + 1) + L" " + m_lists.m_auto[i]).c_str());
}

void CSysAutoReplySetDlg::RebuildQuickNumbers()
{
    m_cmbQuickNumber.ResetContent();
    for (int i = 1; i <= m_lists.m_nQuickCount; ++i)
        m_cmbQuickNumber.AddString(Number(i).c_str());
}

void CSysAutoReplySetDlg::ShowNumber(int nNumber)
{
    m_cmbNumber.SetCurSel(nNumber);
    m_lstReplies.SetCurSel(nNumber - 1);
    EnableReplyButtons();
}

void CSysAutoReplySetDlg::EnableReplyButtons()
{
    const BOOL bSelected = m_lstReplies.GetCurSel() >= 0;
    GetDlgItem(IDC_REPLY_EDIT)->EnableWindow(bSelected);
    GetDlgItem(IDC_REPLY_DELETE)->EnableWindow(bSelected);
}

void CSysAutoReplySetDlg::EnableQuick()
{
    const BOOL bAny = m_lists.m_nQuickCount > 0;
    GetDlgItem(IDC_QUICK_DELETE)->EnableWindow(bAny);
    m_edtQuick.EnableWindow(bAny);
}

// Overwrites the edit box without keeping what was typed there, so a caller that wants that text
// must pass it to SetQuickText first. Number 0 clears both the selection and the text.
void CSysAutoReplySetDlg::ShowQuick(int nNumber)
{
    m_lists.m_nQuickCurrent = nNumber;
    m_cmbQuickNumber.SetCurSel(nNumber - 1);
    m_edtQuick.SetWindowText(nNumber >= 1 ? m_lists.m_quick[nNumber - 1].c_str() : L"");
}

std::wstring CSysAutoReplySetDlg::QuickEditText() const
{
    CString text;
    m_edtQuick.GetWindowText(text);
    return text.GetString();
}

void CSysAutoReplySetDlg::Tell(const wchar_t* pszText)
{
    SysMsgBox(pszText, this, 4, L"Vorna提示", 0);
}

// The lists are refilled before anything is selected, since a selection needs its entry to exist.
// State 0 is away, which is why the away number is the one shown.
void CSysAutoReplySetDlg::InitData()
{
    m_lists.Load(Record());
    m_cmbState.SetCurSel(0);
    RebuildNumbers();
    RebuildReplies();
    ShowNumber(m_lists.m_nAwayNo);
    RebuildQuickNumbers();
    ShowQuick(m_lists.m_nQuickCurrent);
    EnableQuick();
}

// ShownNumber already follows the new state here, so this only displays that state's choice and
// changes neither.
void CSysAutoReplySetDlg::OnStateChanged()
{
    ShowNumber(ShownNumber());
}

void CSysAutoReplySetDlg::OnNumberChanged()
{
    // No selection gives -1, which is taken as 0, no reply.
    const int nNumber = std::max(m_cmbNumber.GetCurSel(), 0);
    ShownNumber() = nNumber;
    ShowNumber(nNumber);
}

void CSysAutoReplySetDlg::OnReplySelChanged()
{
    const int nNumber = m_lstReplies.GetCurSel() + 1;
    m_cmbNumber.SetCurSel(nNumber);
    // Compared before the choice is overwritten, so clicking the line already chosen does not mark
    // the settings as changed.
    if (nNumber != ShownNumber())
        NotifyModified();
    ShownNumber() = nNumber;
    EnableReplyButtons();
}

bool CSysAutoReplySetDlg::AskReplyText(std::wstring& text)
{
    CAddAutoReplyDlg dlg(this);
    dlg.SetText(text);
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.GetText();
    return true;
}

void CSysAutoReplySetDlg::OnAddReply()
{
    if (m_lists.m_nAutoCount >= CReplyLists::MAX_REPLIES) {
        Tell(L"最多只能添加10项自动回复，已达到上限。");
        EnableReplyButtons();
        return;
    }
    std::wstring text;
    // A cancelled dialog ends the test before AddAuto runs. After a successful add the count is
    // the new reply's number: the fourth reply is number 4, its text is m_auto[3], and it gets
    // combo index 4.
    if (AskReplyText(text) && m_lists.AddAuto(text)) {
        const int nNumber = m_lists.m_nAutoCount;
        m_lstReplies.SetCurSel(m_lstReplies.AddString((Number(nNumber) + L" " + m_lists.m_auto[nNumber - 1]).c_str()));
        m_cmbNumber.SetCurSel(m_cmbNumber.AddString(Number(nNumber).c_str()));
    }
    EnableReplyButtons();
}

void CSysAutoReplySetDlg::OnEditReply()
{
    const int nLine = m_lstReplies.GetCurSel();
    if (nLine < 0) {
        Tell(L"请选中要编辑的项。");
        return;
    }
    std::wstring text = m_lists.m_auto[nLine];
    if (!AskReplyText(text))
        return;
    m_lists.EditAuto(nLine + 1, text);
    // The line's text includes its number, so the list is rebuilt; that loses the selection, which
    // is then set again.
    RebuildReplies();
    m_lstReplies.SetCurSel(nLine);
}

void CSysAutoReplySetDlg::OnDeleteReply()
{
    if (m_lists.m_nAutoCount == 0)
        return;
    const int nLine = m_lstReplies.GetCurSel();
    if (nLine < 0) {
        Tell(L"请选中要删除的项");
        return;
    }
    m_lists.DeleteAuto(nLine + 1);
    // Replies after the deleted one move up by a number, so both the list and the number combo are
    // rebuilt.
    RebuildReplies();
    RebuildNumbers();
    // The selection stays at the same place, and the shown state takes the
    // reply that is selected now, as a click on it would.
    const int nSelected = std::min(nLine, m_lists.m_nAutoCount - 1);
    ShownNumber() = nSelected + 1;
    ShowNumber(nSelected + 1);
    NotifyModified();
}

void CSysAutoReplySetDlg::OnQuickNumberChanged()
{
    // The combo has already moved, but the edit box still holds the text of m_nQuickCurrent. That
    // text is stored under the old number before ShowQuick replaces it.
    const int nChosen = m_cmbQuickNumber.GetCurSel() + 1;
    const std::wstring text = QuickEditText();
    // An empty reply cannot be left for another number: the combo goes back to the old one and the
    // focus returns to the text.
    if (text.empty() && nChosen != m_lists.m_nQuickCurrent) {
        Tell(L"快捷回复的内容不能为空。");
        m_cmbQuickNumber.SetCurSel(m_lists.m_nQuickCurrent - 1);
        m_edtQuick.SetFocus();
        return;
    }
    m_lists.SetQuickText(m_lists.m_nQuickCurrent, text);
    ShowQuick(nChosen);
    m_edtQuick.SetFocus();
}

void CSysAutoReplySetDlg::OnAddQuick()
{
    // The text on show must be stored before ShowQuick moves on to the new reply; with no replies
    // yet there is nothing to store.
    if (m_lists.m_nQuickCount >= 1) {
        const std::wstring text = QuickEditText();
        if (text.empty()) {
            Tell(L"快捷回复的内容不能为空。");
            m_edtQuick.SetFocus();
            return;
        }
        m_lists.SetQuickText(m_lists.m_nQuickCurrent, text);
    }
    if (m_lists.AddQuick()) {
        m_cmbQuickNumber.AddString(Number(m_lists.m_nQuickCount).c_str());
        ShowQuick(m_lists.m_nQuickCount);
    } else {
        Tell(L"最多只能添加10项快捷回复，已达到上限。");
    }
    EnableQuick();
    m_edtQuick.SetFocus();
}

void CSysAutoReplySetDlg::OnDeleteQuick()
{
    if (m_cmbQuickNumber.GetCount() > 0) {
        // The typed text is not stored first, since it belongs to the reply being deleted.
        m_lists.DeleteQuick(m_cmbQuickNumber.GetCurSel() + 1);
        RebuildQuickNumbers();
        ShowQuick(m_lists.m_nQuickCurrent);
        EnableQuick();
        NotifyModified();
    }
    m_edtQuick.SetFocus();
}

bool CSysAutoReplySetDlg::SaveData()
{
    // A quick reply left empty is dropped rather than stored. If it was number 3 of 3, min(3, 2)
    // shows number 2; if it was the only one, min(1, 0) shows none.
    if (m_lists.m_nQuickCount >= 1 && QuickEditText().empty()) {
        const int nCurrent = m_lists.m_nQuickCurrent;
        m_lists.DeleteQuick(nCurrent);
        RebuildQuickNumbers();
        ShowQuick(std::min(nCurrent, m_lists.m_nQuickCount));
    }
    // After a deletion above, the edit box already holds the text of the reply now current, so
    // this writes that reply's own text back.
    if (m_lists.m_nQuickCount >= 1)
        m_lists.SetQuickText(m_lists.m_nQuickCurrent, QuickEditText());
    // Picks up a reply that OnAddReply selected in the combo without writing it to the state's
    // choice.
    ShownNumber() = std::max(m_cmbNumber.GetCurSel(), 0);
    m_lists.Store(Record());
    EnableQuick();
    return true;
}
